#include "engine/stat/stat_history.h"

#include <gtest/gtest.h>

#include "engine/common/errors.h"
#include "engine/data/sqlite_db.h"
#include "engine/stat/chart_engine.h"
#include "engine/stat/smart_chip.h"
#include "engine/stat/stat_tables.h"
#include "stat_test_util.h"

namespace vek {
namespace {

using stattest::History;
using stattest::Ssq;

std::vector<std::string> Issues(int count) {
    std::vector<std::string> newestFirst;
    for (int i = count; i >= 1; --i) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "2024%03d", i);
        newestFirst.emplace_back(buf);
    }
    return newestFirst;
}

int Held(const TIssueWindow& w) { return w.FromIndex() - w.ToIndex() + 1; }

TEST(IssueWindow, FillIssueRange) {
    TIssueWindow w;
    w.SetIssues(Issues(40));
    w.FillIssueRange("2024035", 30);
    EXPECT_EQ(w.ToIssue(), "2024034");  // the issue before the current one
    EXPECT_EQ(w.FromIssue(), "2024005");
    EXPECT_EQ(Held(w), 30);

    w.FillIssueRange("2030001", 10);  // not listed: "to" is the newest
    EXPECT_EQ(w.ToIssue(), "2024040");
    EXPECT_EQ(w.FromIssue(), "2024031");

    w.FillIssueRange("2024035", 0);  // a count of 0 still holds one issue
    EXPECT_EQ(w.FromIssue(), "2024034");
    EXPECT_EQ(w.ToIssue(), "2024034");

    w.FillIssueRange("2024035", 50);  // too short: no lower bound
    EXPECT_EQ(w.FromIndex(), -1);
    EXPECT_EQ(w.FromIssue(), "");

    w.FillIssueRange("2024001", 5);  // the oldest has no issue before it
    EXPECT_EQ(w.ToIssue(), "2024001");
}

TEST(IssueWindow, KeyboardMoves) {
    TIssueWindow w;
    w.SetIssues(Issues(40));
    w.FillIssueRange("2024035", 30);
    w.Zoom();  // F12
    EXPECT_EQ(Held(w), 28);
    EXPECT_EQ(w.ToIssue(), "2024033");
    w.UnZoom();  // F11
    EXPECT_EQ(Held(w), 30);
    EXPECT_EQ(w.ToIssue(), "2024034");

    w.FillIssueRange("2030001", 30);  // "to" on the newest
    const std::string from = w.FromIssue();
    w.Pri();  // F9 changes nothing
    EXPECT_EQ(w.ToIssue(), "2024040");
    EXPECT_EQ(w.FromIssue(), from);
    w.Next();  // F10: both one issue earlier
    EXPECT_EQ(w.ToIssue(), "2024039");
    EXPECT_EQ(w.FromIssue(), "2024010");
    w.Pri();
    EXPECT_EQ(w.ToIssue(), "2024040");
    EXPECT_EQ(w.FromIssue(), "2024011");

    // Two adjacent issues cross, a further F12 leaves one issue.
    w.SetFromIndex(5);
    w.SetToIndex(4);
    w.Zoom();
    EXPECT_EQ(w.FromIndex(), 4);
    EXPECT_EQ(w.ToIndex(), 5);
    w.Zoom();
    EXPECT_EQ(w.FromIndex(), 5);
    EXPECT_EQ(w.ToIndex(), 5);
}

TEST(StatHistory, LookupsCountEveryRowLikeTheDatabase) {
    // 2024004 has no result yet: it counts as a row but never as a draw.
    const TStatHistory h = History(Ssq(), {"2024003|03 04 05 06 07 08|09", "2024001|01 02 03 04 05 06|07",
                                           "2024004||", "2024002|02 03 04 05 06 07|08"});
    ASSERT_EQ(h.Draws().front().Issue, "2024001");
    EXPECT_EQ(h.IssueList(), (std::vector<std::string>{"2024004", "2024003", "2024002", "2024001"}));
    EXPECT_EQ(h.WindowDraws("2024002", "2024004").size(), 2u);
    EXPECT_TRUE(h.WindowDraws("2024003", "2024002").empty());  // crossed
    EXPECT_EQ(h.WindowDraws("", "2024009").size(), 3u);          // no lower bound

    EXPECT_EQ(h.GetPrevIssue("2024003"), "2024002");
    EXPECT_EQ(h.GetPrevIssue("2024001"), "");
    EXPECT_EQ(h.GetDrawResult("2024003", 0, false), "03 04 05 06 07 08");
    EXPECT_EQ(h.GetDrawResult("2024003", 1, true), "02 03 04 05 06 07 08");
    EXPECT_EQ(h.GetDrawResult("2024004", 1, false), "03 04 05 06 07 08");
    EXPECT_EQ(h.GetDrawResult("2024001", 1, false), "");
    EXPECT_EQ(h.GetDrawResult("2024099", 0, false), "");  // the newest row has no result

    TArrInteger counts;
    h.CountFrequency("2024004", 2, counts);  // the two newest draws below it
    EXPECT_EQ(counts[2], 2);                 // 03 in both
    EXPECT_EQ(counts[1], 1);                 // 02 only in 2024002
    EXPECT_EQ(counts[0], 0);
    EXPECT_EQ(counts[8], 0);                 // special numbers are not counted
}

TEST(StatHistory, FrequencyWindowLeavesOutADamagedDraw) {
    // 2024003 typed in wrongly: the two newest draws below 2024005 are
    // counted as if it had not been stored, and the smart pick over them is
    // the pick over the history without it; the draw is handed back to name.
    const TStatHistory h = History(Ssq(), {"2024001|01 02 03 04 05 06|07", "2024002|07 08 09 10 11 12|01",
                                           "2024003|13 1x 15 16 17 18|02", "2024004|19 20 21 22 23 24|03",
                                           "2024005||"});
    const TStatHistory without = History(Ssq(), {"2024001|01 02 03 04 05 06|07", "2024002|07 08 09 10 11 12|01",
                                                 "2024004|19 20 21 22 23 24|03", "2024005||"});
    TArrInteger mine, theirs;
    std::vector<TIssueText> damaged;
    h.CountFrequency("2024005", 2, mine, &damaged);
    without.CountFrequency("2024005", 2, theirs);
    EXPECT_EQ(mine, theirs);
    EXPECT_EQ(mine[6], 1);  // 07 of 2024002, one draw further back
    ASSERT_EQ(damaged.size(), 1u);
    EXPECT_EQ(damaged[0].Issue, "2024003");
    EXPECT_EQ(damaged[0].Result, "13 1x 15 16 17 18");
    damaged.clear();
    EXPECT_EQ(TSmartChip::GoldenSection(h, "2024005", 3, 9, &damaged), TSmartChip::GoldenSection(without, "2024005", 3, 9));
    EXPECT_EQ(damaged.size(), 1u);
}

TEST(StatHistory, DamagedDrawNamesItsIssue) {
    const TStatHistory h = History(Ssq(), {"2024001|01 02 0x 04 05 06|07"});
    try {
        StatDrawNumbers(h.Draws()[0].ResultA1, h.Draws()[0].Issue);
        FAIL();
    } catch (const ConversionError& e) {
        EXPECT_NE(std::string(e.what()).find("2024001"), std::string::npos);
    }
}

// The shipped 双色球 history in a scratch database, loaded with its omission
// rows as the statistics window loads it.
struct ShippedSsq {
    stattest::ScratchDir dir;
    TdmLottery dm{stattest::FullDb(dir)};
    TLotteryInfo lot;
    TStatHistory h;
    ShippedSsq() {
        if (!dm.Connected()) return;
        dm.GetLotteryInfo(1, lot);
        dm.SetCurLottery(lot);
        h.Load(dm, lot);
        h.LoadMissStats(dm);
    }
};

// The statistics in memory answer what the data module's queries answer.
TEST(StatHistory, AgreesWithTheDataModuleOnTheShippedHistory) {
    ShippedSsq s;
    ASSERT_TRUE(s.dm.Connected()) << s.dm.OpenError();
    TdmLottery& dm = s.dm;
    TStatHistory& h = s.h;
    ASSERT_GT(h.AllResultDraws().size(), 3000u);

    for (const std::string& issue : {h.Draws()[10].Issue, h.Draws()[1500].Issue, h.Draws().back().Issue}) {
        TArrInteger mine, theirs;
        h.CountFrequency(issue, 30, mine);
        dm.CountFrequency(1, issue, 30, 1, theirs);
        EXPECT_EQ(mine, theirs) << issue;
        EXPECT_EQ(h.PickByGoldenSection(issue, 20, "1,3,5,7", 9, 33),
                  dm.PickByGoldenSection(1, issue, 20, "1,3,5,7", 9, 33));
        EXPECT_EQ(h.GetCodesByFrequency(issue, 50, 15, 10000), dm.GetCodesByFrequency(1, issue, 50, 15, 10000));
        EXPECT_EQ(h.GetPrevIssue(issue), dm.GetPrevIssue(1, issue));
        EXPECT_EQ(h.GetDrawResult(issue, 2, true), dm.GetDrawResult(1, issue, 2, true));
        TArrInteger stored;
        dm.ReadMissStat(1, issue, stored);
        std::vector<uint32_t> weights;
        h.ReadMissStat(issue, weights);
        for (size_t n = 0; n < 33; ++n) EXPECT_EQ(weights[n], static_cast<uint32_t>(stored[n])) << issue << " " << n;
    }
}

// A special number typed in wrongly: the draw is named and left out of the
// tables that mark special numbers and of the charts, like any damaged draw.
TEST(StatHistory, DamagedSpecialNumberLeavesOutItsDraw) {
    const TStatHistory h = History(Ssq(), {"2024001|01 02 03 04 05 06|07", "2024002|07 08 09 10 11 12|1x",
                                           "2024003|13 14 15 16 17 18|09"});
    const std::vector<TIssueText> damaged = DamagedDraws(h);
    ASSERT_EQ(damaged.size(), 1u);
    EXPECT_EQ(damaged[0].Issue, "2024002");
    EXPECT_EQ(damaged[0].Result, "07 08 09 10 11 12 1x");
    TStatTableArgs args;
    args.FromIssue = "2024001";
    args.ToIssue = "2024003";
    std::string rows;
    ASSERT_NO_THROW(rows = BuildStatTable(5, h, args));
    EXPECT_EQ(rows.find(">2024002<"), std::string::npos);
    EXPECT_NE(rows.find(">2024003<"), std::string::npos);
    TChartRequest req;
    req.Code = 1;
    req.Arg = "YYYYYY";
    req.Title = "奇号个数";
    const TChartRun run = BuildChartSeries(req, h, "2024001", "2024003");
    EXPECT_EQ(run.Series[0].size(), 2u);
    ASSERT_EQ(run.DamagedDraws.size(), 1u);
    EXPECT_EQ(run.DamagedDraws[0].Issue, "2024002");
}

// A stored draw typed in wrongly in the middle of the history: the omission
// rows leave out that draw only, every row after it is a recount of the
// history without it, and the charts and tables over a window holding it use
// those rows.
TEST(StatHistory, DamagedDrawIsLeftOutOfTheOmissionRows) {
    ShippedSsq s;  // the cache is whole before the damage
    ASSERT_TRUE(s.dm.Connected()) << s.dm.OpenError();
    TdmLottery& dm = s.dm;
    const TLotteryInfo& lot = s.lot;
    TStatHistory& h = s.h;
    const std::vector<const TStatDraw*> all = h.AllResultDraws();
    const size_t count = all.size();
    ASSERT_GT(count, 200u);
    const std::string bad = all[count - 20]->Issue;
    const std::string from = all[count - 30]->Issue, to = all[count - 10]->Issue;
    auto st = dm.conShare().Prepare("UPDATE LotteryIssue SET ResultA1 = ? WHERE LotteryID = 1 AND Issue = ?");
    st.Bind(1, "06 1x 13 14 20 28").Bind(2, bad).Exec();

    h.Load(dm, lot);
    h.LoadMissStats(dm);
    ASSERT_EQ(h.MissLeftOut().size(), 1u);
    EXPECT_EQ(h.MissLeftOut()[0].Issue, bad);
    EXPECT_EQ(h.MissLeftOut()[0].Result, "06 1x 13 14 20 28");
    EXPECT_EQ(h.FindMissRow(bad), nullptr);
    ASSERT_EQ(h.MissRows().size(), count - 1);

    // The recount: every draw but the damaged one, from the first.
    int32_t running[34] = {};
    std::vector<int> prev;
    for (const TStatDraw* d : h.AllResultDraws()) {
        if (d->Issue == bad) continue;
        std::vector<int> cur;
        for (uint8_t n : StatDrawNumbers(d->ResultA1, d->Issue)) cur.push_back(n);
        int32_t sum = 0, repeats = 0;
        for (int n : cur) {
            sum += running[n];
            repeats += static_cast<int32_t>(std::count(prev.begin(), prev.end(), n));
        }
        for (int n = 1; n <= 33; ++n) running[n] = std::count(cur.begin(), cur.end(), n) ? 0 : running[n] + 1;
        const TStatMissRow* row = h.FindMissRow(d->Issue);
        ASSERT_NE(row, nullptr) << d->Issue;
        ASSERT_EQ(row->MissSumA, sum) << d->Issue;
        ASSERT_EQ(row->InheritNumA, repeats) << d->Issue;
        for (int n = 1; n <= 33; ++n) ASSERT_EQ(row->Miss[n], static_cast<uint32_t>(running[n])) << d->Issue << " " << n;
        prev = cur;
    }

    // Over a window holding it: the omission sum of each draw (chart 501)
    // is its row's, also for the draw after the damaged one.
    TChartRequest req;
    req.Code = 501;
    req.Arg = "YYYYYY";
    req.Title = "遗漏总值";
    const TChartRun run = BuildChartSeries(req, h, from, to);
    ASSERT_EQ(run.Series[0].size(), 20u);
    size_t k = 0;
    for (const TStatMissRow* r : h.WindowMissRows(from, to))
        EXPECT_EQ(run.Series[0][k++].Value, r->MissSumA) << r->Issue;

    // Every table kind draws its page without the damaged draw.
    TStatTableArgs args;
    args.FromIssue = from;
    args.ToIssue = to;
    for (int kind : {1, 2, 3, 4, 5, 6, 10, 11, 12, 13, 23, 29, 31}) {
        std::string rows;
        ASSERT_NO_THROW(rows = BuildStatTable(kind, h, args)) << kind;
        EXPECT_EQ(rows.find(">" + bad + "<"), std::string::npos) << kind;
        if (kind != 12 && kind != 13 && kind != 31) {
            EXPECT_NE(rows.find(">" + to + "<"), std::string::npos) << kind;
        }
    }
}

}  // namespace
}  // namespace vek
