#pragma once
// The commands of vek-bench. Each command lives in its own file and registers
// itself with a static TRegisterCommand, so adding one touches nothing else:
//
//   namespace { int RunFilter(const vek::bench::TArgs& args) { ... }
//   const vek::bench::TRegisterCommand reg{{"filter", "--db DIR ...", RunFilter}}; }

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/common/lottery_types.h"

namespace vek {
struct TFilterContext;
class TDrawHistory;
class TdmLottery;
class TQvDB;
}  // namespace vek

namespace vek::bench {

// "--key value" pairs after the command name. A key given twice keeps the
// last value.
class TArgs {
public:
    // False (and *error) for a word that is not "--key" followed by a value.
    bool Parse(const std::vector<std::string>& words, std::string* error);
    bool Has(const std::string& key) const { return m_values.count(key) != 0; }
    std::string Get(const std::string& key, const std::string& def = {}) const;
    // The value; throws std::runtime_error naming the missing option.
    std::string Require(const std::string& key) const;
    // The value as an integer; throws std::runtime_error when it is not one.
    int RequireInt(const std::string& key) const;

private:
    std::map<std::string, std::string> m_values;
};

struct TCommand {
    const char* Name;
    const char* Usage;  // the options, shown by "vek-bench help"
    int (*Run)(const TArgs& args);
};

const std::vector<TCommand>& Commands();

struct TRegisterCommand {
    explicit TRegisterCommand(const TCommand& command);
};

// A program folder opened the way the program opens it at its first start:
// created and seeded from the resources when missing or empty (never
// overwriting what it holds), then the draw database (built from the
// resources when missing) and the configuration store qv.cfg.
class TProgramFolderData {
public:
    // Throws std::runtime_error with the reason when the folder cannot be
    // seeded or the database not opened.
    explicit TProgramFolderData(const std::string& folder);
    ~TProgramFolderData();
    TProgramFolderData(const TProgramFolderData&) = delete;
    TProgramFolderData& operator=(const TProgramFolderData&) = delete;

    const std::string& Folder() const { return m_folder; }
    TdmLottery& Data() { return *m_data; }
    // Opened on first use.
    TQvDB& Config();
    // The lottery's definition; throws std::runtime_error for an unknown id.
    TLotteryInfo Lottery(int id);

private:
    std::string m_folder;
    std::unique_ptr<TdmLottery> m_data;
    std::unique_ptr<TQvDB> m_config;
};

// Seconds since an arbitrary start, for timing.
double NowSeconds();

// The end of a run over a bet file: "before=N after=M seconds=S" and exit
// status 0 when it finished, else its message on stderr and 1. The process
// ends there, as the window goes on at that point: the database is not
// closed, and the removal of the replaced outputs goes on in a process of
// its own, so that the whole process times what the user waits for.
[[noreturn]] void PrintRunFigures(bool finished, const std::string& message, int64_t before, int64_t after,
                                  double seconds);
// Flushes the output and ends the process with `status`, without running
// destructors.
[[noreturn]] void EndProcess(int status);

// A path of the command line made absolute against the current folder.
std::string AbsolutePath(const std::string& path);
// The issue after the newest draw, counted on within its year's numbering:
// the issue a run over the whole history bets on.
std::string IssueAfterNewest(const TDrawHistory& history);
// The context a set is prepared in: the lottery, `issue` (empty: the one
// after the newest draw), the history, warnings on stderr.
TFilterContext RunContext(const TLotteryInfo& lottery, const TDrawHistory& history, const std::string& issue);
// The answer to a filter's question in a run without a user: the question on
// stderr, and No.
bool RefuseQuestion(const std::string& question);

}  // namespace vek::bench
