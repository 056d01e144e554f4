// vek-bench query: the win query of a bet file against one issue's draw, timed.
//
//   vek-bench query --db DIR --lottery ID --issue ISSUE --in FILE [--dump OUT]
//                   [--cancel-at S1,S2,…]
//
// Every prize grade of the lottery takes part, as with "所有奖项". The bet
// file is only read. Prints
// "bets=N winners=W g1=… g2=… … seconds=S": one g<GradeID>= per prize grade
// in GradeID order; S the query as the window runs it (the work table
// emptied, the file matched, the summary made from the winners in memory).
// --dump first writes the winners into the program folder's work table
// (which the window does not do: it lists them from memory) and prints
// "store=T", the seconds that took, then writes the result set as the work
// table holds it (one line per
// row: ChipID, ChipStr, WinName, WinGrade, WinBonus, tab-separated, in
// ChipID order) followed by the summary message, so two builds' result sets
// can be compared with cmp; it also checks that the winners and the summary
// kept in memory (what the window shows) are what the table holds.
// --cancel-at then runs the query once more for each S, cancelling it from
// another thread S seconds after it starts as the progress dialog's button
// does, and prints one line "cancel_at=S answer=A checked=C winners=W": A
// the seconds from the cancel until the query returned. An
// issue without a draw, a lottery without prize grades or a file that cannot
// be read prints the reason on stderr and exits with 1.

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "bench_command.h"
#include "engine/common/file_util.h"
#include "engine/common/progress.h"
#include "engine/data/dm_lottery.h"
#include "engine/data/sqlite_db.h"
#include "engine/stat/shot_query.h"

namespace vek::bench {
namespace {

int RunQuery(const TArgs& args) {
    TProgramFolderData folder(args.Require("db"));
    const int lotteryId = args.RequireInt("lottery");
    const TLotteryInfo lottery = folder.Lottery(lotteryId);
    const std::string issue = args.Require("issue");
    std::error_code ec;
    const std::string input = std::filesystem::absolute(args.Require("in"), ec).lexically_normal().string();
    if (!FileExists(input)) {
        std::fprintf(stderr, "%s\n", std::string(kShotNoBetFile).c_str());
        return 1;
    }

    TArrWinMod grades;
    if (!TShotQuery::LoadGrades(folder.Data(), lotteryId, grades)) {
        std::fprintf(stderr, "%s\n", std::string(kShotNoGrades).c_str());
        return 1;
    }
    const std::string draw = TShotQuery::DrawOfIssue(folder.Data(), lotteryId, issue);
    if (draw.empty()) {
        std::fprintf(stderr, "对不起，第 %s 期没有开奖号码！\n", issue.c_str());
        return 1;
    }

    const double start = NowSeconds();
    TShotQueryResult r;
    const std::string message = TShotQuery::RunQuery(folder.Data(), input, draw, grades, lottery, nullptr, &r);
    const double seconds = NowSeconds() - start;

    double store = -1;
    if (args.Has("dump")) {
        const double storing = NowSeconds();
        TShotQuery::StoreResults(folder.Data(), r);
        store = NowSeconds() - storing;
        const std::vector<TShotQueryRow> table = TShotQuery::LoadResults(folder.Data());
        std::string out;
        for (const TShotQueryRow& row : table)
            out += std::to_string(row.ChipID) + '\t' + row.ChipStr + '\t' + row.WinName + '\t' +
                   std::to_string(row.WinGrade) + '\t' + std::to_string(row.WinBonus) + '\n';
        const std::string summary = TShotQuery::SummaryMessage(folder.Data());
        out += summary;
        WriteFileAtomic(args.Get("dump"), out);
        // What the window shows (the winners and the summary in memory) must
        // be what the work table holds.
        bool same = summary == message && table.size() == r.Size();
        for (size_t i = 0; same && i < table.size(); ++i) {
            const TShotQueryRow mem = r.Row(i);
            same = mem.ChipID == table[i].ChipID && mem.ChipStr == table[i].ChipStr &&
                   mem.WinName == table[i].WinName && mem.WinGrade == table[i].WinGrade &&
                   mem.WinBonus == table[i].WinBonus;
        }
        if (!same) {
            std::fprintf(stderr, "the winners in memory differ from the work table\n");
            return 1;
        }
    }

    // The table as the window leaves it: empty, so that the next run's query
    // does not pay for emptying it.
    if (store >= 0) folder.Data().conShare().Prepare("DELETE FROM tmp_ShotQueryResult").Exec();

    std::map<int32_t, int64_t> perGrade;
    const std::vector<int64_t> counts = r.PerGrade();
    for (size_t g = 0; g < counts.size(); ++g) perGrade[r.Grades[g].GradeID] += counts[g];
    std::printf("bets=%lld winners=%lld", static_cast<long long>(r.Checked), static_cast<long long>(r.Size()));
    for (const TWinMod& g : grades)
        std::printf(" g%d=%lld", g.GradeID, static_cast<long long>(perGrade[g.GradeID]));
    if (store >= 0) std::printf(" store=%.3f", store);
    std::printf(" seconds=%.3f\n", seconds);
    std::fflush(stdout);

    std::stringstream times(args.Get("cancel-at"));
    for (std::string at; std::getline(times, at, ',');) {
        if (at.empty()) continue;
        const double after = std::stod(at);
        AtomicProgress progress;
        std::atomic<double> cancelled{0};
        std::thread canceller([&] {
            std::this_thread::sleep_for(std::chrono::duration<double>(after));
            cancelled = NowSeconds();
            progress.Cancel();
        });
        const TShotQueryResult c = TShotQuery::MatchBetFile(input, draw, grades, lottery, &progress);
        const double returned = NowSeconds();
        canceller.join();
        std::printf("cancel_at=%s answer=%.3f checked=%lld winners=%lld\n", at.c_str(),
                    c.Cancelled ? returned - cancelled.load() : 0.0, static_cast<long long>(c.Checked),
                    static_cast<long long>(c.Size()));
    }
    return 0;
}

const TRegisterCommand kQuery{{"query", "--db DIR --lottery ID --issue ISSUE --in FILE [--dump OUT] [--cancel-at S1,S2,...]", RunQuery}};

}  // namespace
}  // namespace vek::bench
