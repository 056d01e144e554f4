#include "bench_command.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "engine/common/file_util.h"
#include "engine/common/paths.h"
#include "engine/data/db_ini.h"
#include "engine/data/dm_lottery.h"
#include "engine/data/qv_db.h"
#include "engine/filter/draw_history.h"

namespace vek::bench {

namespace {

std::vector<TCommand>& Registry() {
    static std::vector<TCommand> commands;
    return commands;
}

}  // namespace

bool TArgs::Parse(const std::vector<std::string>& words, std::string* error) {
    for (size_t i = 0; i < words.size(); i += 2) {
        const std::string& key = words[i];
        if (key.size() < 3 || key.compare(0, 2, "--") != 0) {
            if (error) *error = "unexpected argument: " + key;
            return false;
        }
        if (i + 1 >= words.size()) {
            if (error) *error = "missing value after " + key;
            return false;
        }
        m_values[key.substr(2)] = words[i + 1];
    }
    return true;
}

std::string TArgs::Get(const std::string& key, const std::string& def) const {
    const auto it = m_values.find(key);
    return it == m_values.end() ? def : it->second;
}

std::string TArgs::Require(const std::string& key) const {
    const auto it = m_values.find(key);
    if (it == m_values.end()) throw std::runtime_error("missing option --" + key);
    return it->second;
}

int TArgs::RequireInt(const std::string& key) const {
    const std::string text = Require(key);
    size_t used = 0;
    int value = 0;
    try {
        value = std::stoi(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used == 0 || used != text.size()) throw std::runtime_error("--" + key + " is not an integer: " + text);
    return value;
}

const std::vector<TCommand>& Commands() { return Registry(); }

TRegisterCommand::TRegisterCommand(const TCommand& command) { Registry().push_back(command); }

TProgramFolderData::TProgramFolderData(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    m_folder = fs::absolute(folder, ec).lexically_normal().string();
    try {
        ProgramFolder::Seed(m_folder, ProgramFolder::ResourceDir());
    } catch (const std::exception& e) {
        throw std::runtime_error("cannot seed the program folder " + m_folder + ": " + e.what());
    }
    ProgramFolder::Set(m_folder);
    m_data = std::make_unique<TdmLottery>();
    if (!m_data->OpenError().empty())
        throw std::runtime_error("cannot open the draw database: " + m_data->OpenError());
}

TProgramFolderData::~TProgramFolderData() = default;

TQvDB& TProgramFolderData::Config() {
    if (!m_config) m_config = std::make_unique<TQvDB>();
    return *m_config;
}

TLotteryInfo TProgramFolderData::Lottery(int id) {
    TLotteryInfo info;
    m_data->GetLotteryInfo(id, info);
    if (info.ACount <= 0) throw std::runtime_error("no lottery with id " + std::to_string(id));
    m_data->SetCurLottery(info);
    return info;
}

double NowSeconds() {
    using clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

void EndProcess(int status) {
    // The replaced outputs' blocks are freed by a process of their own, not
    // by this one's end.
    HandOffRemovals();
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}

void PrintRunFigures(bool finished, const std::string& message, int64_t before, int64_t after, double seconds) {
    if (!finished) {
        std::fprintf(stderr, "%s\n", message.c_str());
        EndProcess(1);
    }
    std::printf("before=%lld after=%lld seconds=%.3f\n", static_cast<long long>(before),
                static_cast<long long>(after), seconds);
    EndProcess(0);
}

std::string AbsolutePath(const std::string& path) {
    std::error_code ec;
    return std::filesystem::absolute(path, ec).lexically_normal().string();
}

std::string IssueAfterNewest(const TDrawHistory& history) {
    const std::string newest = history.NewestIssue();
    if (newest.empty()) return {};
    try {
        return std::to_string(std::stoll(newest) + 1);
    } catch (const std::exception&) {
        return newest;
    }
}

TFilterContext RunContext(const TLotteryInfo& lottery, const TDrawHistory& history, const std::string& issue) {
    TFilterContext ctx;
    ctx.Lottery = lottery;
    ctx.Issue = issue.empty() ? IssueAfterNewest(history) : issue;
    ctx.History = &history;
    ctx.Warn = [](const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); };
    return ctx;
}

bool RefuseQuestion(const std::string& question) {
    std::fprintf(stderr, "%s\n", question.c_str());
    return false;
}

}  // namespace vek::bench
