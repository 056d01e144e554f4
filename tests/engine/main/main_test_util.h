#pragma once
// Helpers of the main-road tests: a program folder per test, bet files
// written from texts and read back, the 双色球 lottery, and a filter whose
// count the test reads off the bet.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/chip/chip_file.h"
#include "engine/common/lottery_types.h"
#include "engine/common/paths.h"
#include "engine/filter/filter.h"

namespace vek::maintest {

// A folder of its own, made the program folder while the test runs.
class ProgramDir {
public:
    ProgramDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = "vek_main_";
        if (info) name += std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        static int serial = 0;
        m_path = std::filesystem::temp_directory_path() /
                 (name + "_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
        ProgramFolder::Set(m_path.string());
    }
    ~ProgramDir() {
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(m_path, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    ProgramDir(const ProgramDir&) = delete;
    ProgramDir& operator=(const ProgramDir&) = delete;

    std::string File(const std::string& name) const { return (m_path / name).string(); }
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// 双色球 with its first zone only (6 of 01-33), or with the second zone too.
inline TLotteryInfo Ssq(bool withB = false) {
    TLotteryInfo lot;
    lot.LotteryID = 1;
    lot.LotteryName = "双色球";
    lot.ACount = 6;
    lot.ZoneA.RuleID = 1;
    lot.ZoneA.CodeMin = 1;
    lot.ZoneA.CodeMax = 33;
    lot.ZoneA.CodeCount = 6;
    if (withB) {
        lot.BCount = 1;
        lot.HasZoneB = true;
        lot.ZoneB.RuleID = 2;
        lot.ZoneB.CodeMin = 1;
        lot.ZoneB.CodeMax = 16;
        lot.ZoneB.CodeCount = 1;
    }
    return lot;
}

inline TFilterContext Context(const TLotteryInfo& lot = Ssq()) {
    TFilterContext ctx;
    ctx.Lottery = lot;
    return ctx;
}

inline void WriteBets(const std::string& path, const std::vector<std::string>& bets) {
    SaveChipRecords(path, TChipRecords::FromLines(bets));
}

inline std::vector<std::string> ReadBets(const std::string& path) {
    std::vector<std::string> out;
    const TChipRecords r = LoadChipRecords(path, TLotteryInfo{});
    for (size_t i = 0; i < r.Count(); ++i) out.emplace_back(r.Text(i));
    return out;
}

// The header as written, whatever follows it.
inline TChipFileHeader HeaderOf(const std::string& path) {
    std::string raw = ReadFileBytes(path);
    raw.resize(TChipFileHeader::kSize, '\0');
    return TChipFileHeader::Decode(raw.data());
}

inline std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// `n` distinct 6-of-33 bets in lexicographic order.
inline std::vector<std::string> FirstBets(size_t n) {
    std::vector<std::string> out;
    int c[6] = {1, 2, 3, 4, 5, 6};
    while (out.size() < n) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%02d %02d %02d %02d %02d %02d", c[0], c[1], c[2], c[3], c[4], c[5]);
        out.emplace_back(buf);
        int i = 5;
        while (i >= 0 && c[i] == 33 - 5 + i) --i;
        if (i < 0) break;
        ++c[i];
        for (int j = i + 1; j < 6; ++j) c[j] = c[j - 1] + 1;
    }
    return out;
}

// Reports, for every bet, its smallest number minus `offset` (never below
// 0): bets starting 01, 02, 03 … count 0, 1, 2 … with offset 1.
class CountByFirstFilter : public TFilter {
public:
    explicit CountByFirstFilter(std::string name, int offset = 1, bool threadSafe = true)
        : m_offset(offset), m_threadSafe(threadSafe) {
        Name = std::move(name);
        UseTolerance = false;
    }
    int32_t Execute(const TChipView& bet) const override {
        const int v = bet.ACount > 0 ? bet.A[0] - m_offset : 0;
        return v > 0 ? v : 0;
    }
    void Debug(const TChipView& bet, bool, TDebugResult& r) const override { r.ErrCount = Execute(bet); }
    bool Prepare(const TFilterContext&) override {
        ++prepares;
        return m_prepares;
    }
    bool IsThreadSafe() const override { return m_threadSafe; }

    bool m_prepares = true;
    int prepares = 0;

private:
    int m_offset;
    bool m_threadSafe;
};

}  // namespace vek::maintest
