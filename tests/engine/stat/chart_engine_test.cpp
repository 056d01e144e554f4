#include "engine/stat/chart_engine.h"

#include <gtest/gtest.h>

#include "engine/chip/vek_result.h"
#include "engine/common/errors.h"
#include "stat_test_util.h"

namespace vek {
namespace {

using stattest::History;
using stattest::Ssq;

TChartRun Chart(const TStatHistory& h, int code, const std::string& arg, int mode = ChartTrend,
              const std::string& param = {}) {
    TChartRequest req;
    req.Code = code;
    req.Arg = arg;
    req.Param = param;
    req.Mode = mode;
    req.Title = "测试";
    return BuildChartSeries(req, h, "", "9999999");
}

// Sums 120, 130, 125.
const std::vector<std::string> kSums = {"2024001|10 15 20 22 25 28|01", "2024002|10 15 20 22 30 33|02",
                                        "2024003|10 15 20 22 28 30|03"};

TEST(ChartEngine, ValueAndChangeStatistics) {
    const TChartRun r = Chart(History(Ssq(), kSums), 21, "");
    ASSERT_TRUE(r.Parsed);
    ASSERT_EQ(r.StatPoints.size(), 3u);
    EXPECT_EQ(r.StatPoints[0].Caption, "24001");  // the issue from its third character
    EXPECT_EQ(r.StatPoints[0].Value, 120);
    EXPECT_EQ(r.ValueMin, 120);
    EXPECT_EQ(r.ValueMax, 130);
    EXPECT_DOUBLE_EQ(r.ValueAvg, 125.0);
    EXPECT_EQ(r.ChangeMin, 5);
    EXPECT_EQ(r.ChangeMax, 10);
    EXPECT_DOUBLE_EQ(r.ChangeAvg, 7.5);
    EXPECT_EQ(r.Series[0].size(), 3u);
    EXPECT_EQ(r.ChartTitle, "测试\n ");

    const TChartRun one = Chart(History(Ssq(), {kSums[0]}), 21, "");
    EXPECT_DOUBLE_EQ(one.ValueAvg, 120.0);
    EXPECT_DOUBLE_EQ(one.ChangeAvg, 0.0);
    EXPECT_EQ(one.ChangeMin, kNoChange);
    EXPECT_EQ(one.ChangeMax, kNoChange);

    const TChartRun none = Chart(History(Ssq(), {}), 21, "");
    EXPECT_EQ(none.ValueMin, 0);
    EXPECT_EQ(none.ValueMax, 0);
    EXPECT_DOUBLE_EQ(none.ValueAvg, 0.0);
}

TEST(ChartEngine, ADamagedDrawIsLeftOutAndListed) {
    const TStatHistory h = History(Ssq(), {kSums[0], "2024002|10 15 2x 22 30 33|02", kSums[2]});
    const TChartRun r = Chart(h, 21, "");
    ASSERT_EQ(r.StatPoints.size(), 2u);
    EXPECT_EQ(r.StatPoints[1].Value, 125);
    EXPECT_EQ(r.ValueCount, 2);
    EXPECT_EQ(r.ChangeMax, 5);  // 120 to 125: the damaged draw is no value
    ASSERT_EQ(r.DamagedDraws.size(), 1u);
    EXPECT_EQ(r.DamagedDraws[0].Issue, "2024002");
    const std::vector<TIssueText> all = DamagedDraws(h);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].Issue, "2024002");
    const std::string warning = DamagedDrawWarning("统计", all);
    EXPECT_EQ(warning.rfind("对不起，第 2024002 期开奖结果有误（10 15 2x 22 30 33", 0), 0u) << warning;
}

TEST(ChartEngine, TableModeShowsTheAverageWithTwoDecimals) {
    const TChartRun r = Chart(History(Ssq(), kSums), 21, "", ChartTable, "号码和值");
    ASSERT_EQ(r.StatPoints.size(), 3u);
    EXPECT_EQ(r.StatPoints[1].Caption, "2024002");
    EXPECT_EQ(r.StatPoints[1].Result, "10 15 20 22 30 33");
    EXPECT_NE(r.TableRows.find("最小值：120  最大值：130  平均值：125.00"), std::string::npos);
    EXPECT_NE(r.TableRows.find("<font color=\"#000080\">130</font>"), std::string::npos);
    EXPECT_NE(r.TableRows.find(">号码和值<"), std::string::npos);
}

TEST(ChartEngine, HistogramCategoriesInTextOrder) {
    // The first number: 02, 10, 02.
    const TChartRun r = Chart(History(Ssq(), {"2024001|02 11 13 15 17 19|01", "2024002|10 11 13 15 17 19|01",
                                            "2024003|02 11 13 15 17 19|01"}),
                            1011, "", ChartHistogram);
    ASSERT_EQ(r.StatPoints.size(), 2u);
    EXPECT_EQ(r.StatPoints[0].Caption, "10");
    EXPECT_EQ(r.StatPoints[0].Value, 1);
    EXPECT_EQ(r.StatPoints[1].Caption, "2");
    EXPECT_EQ(r.StatPoints[1].Value, 2);
    ASSERT_EQ(r.Series[kBarSeries].size(), 2u);
    EXPECT_EQ(r.Series[kBarSeries][1].Label, "2");
    EXPECT_TRUE(r.Series[0].empty());
}

TEST(ChartEngine, PositionCodes) {
    const TStatHistory h = History(Ssq(), {"2024001|01 16 17 51 57 59|01"});
    struct Case {
        int code;
        int value;
    } cases[] = {
        {1010, 1}, {1012, 16}, {1013, 17},
        {1032, 0},  // 16 is small for a zone 1..33 (BigCodeMin 17)
        {1033, 1},  // 17 is big
        {1041, 1},  // 1 counts as prime
        {1045, 1},  // 57 counts as prime
        {1044, 0},  // 51 does not
        {1022, 0}, {1021, 1},
        // The positional entry's trends: tail digit, 0/1/2 route, tail size.
        {1052, 6}, {1056, 9}, {1061, 1}, {1063, 2}, {1066, 2}, {1064, 0},
        {1071, 0}, {1072, 1}, {1075, 1}, {1073, 1}, {1074, 0},
        {1099, 0},  // a code outside the table charts 0
    };
    for (const Case& c : cases) {
        const TChartRun r = Chart(h, c.code, "");
        ASSERT_EQ(r.StatPoints.size(), 1u) << c.code;
        EXPECT_EQ(r.StatPoints[0].Value, c.value) << c.code;
    }
    // 1010 puts the other positions into the next series, without labels.
    const TChartRun r = Chart(h, 1010, "");
    EXPECT_EQ(r.Series[1].size(), 1u);
    EXPECT_EQ(r.Series[1][0].Value, 16);
    EXPECT_EQ(r.Series[5][0].Value, 59);
    EXPECT_EQ(r.Series[1][0].Label, "");
    // 1031..: the number itself as the auxiliary point.
    EXPECT_EQ(Chart(h, 1033, "").Series[1][0].Value, 17);
    EXPECT_EQ(Chart(h, 1064, "").Series[1][0].Value, 51);
}

TEST(ChartEngine, MaskedRangeKeepsTheWholeParameter) {
    // "YYYYYNN:0-5": how many of the first five positions hold 0..5.
    const TStatHistory h = History(Ssq(), {"2024001|01 03 05 06 07 08|01", "2024002|01 02 10 20 30 33|01"});
    const TChartRun r = Chart(h, 562, "YYYYYNN:0-5");
    ASSERT_EQ(r.StatPoints.size(), 2u);
    EXPECT_EQ(r.StatPoints[0].Value, 3);
    EXPECT_EQ(r.StatPoints[1].Value, 2);
}

TEST(ChartEngine, UnreadableParameters) {
    const TStatHistory h = History(Ssq(), kSums);
    // A missing separator charts nothing and keeps the start values.
    for (auto [code, arg] : {std::pair{562, "YYYYYY"}, {562, ":0-5"}, {502, "YYYYYY"}, {561, "3"}, {561, "/1,2"},
                             {551, "冷号"}, {551, "X期冷号"}}) {
        const TChartRun r = Chart(h, code, arg);
        EXPECT_FALSE(r.Parsed) << code << " " << arg;
        EXPECT_TRUE(r.StatPoints.empty());
        EXPECT_EQ(r.ChangeMin, kNoChange);
    }
    // Bounds and moduli that are not integers are conversion errors.
    EXPECT_THROW(Chart(h, 562, "YYYYYY:a-5"), ConversionError);
    EXPECT_THROW(Chart(h, 561, "x/1,2"), ConversionError);
    EXPECT_THROW(Chart(h, 802, "[a,5]"), ConversionError);
}

TEST(ChartEngine, RemainderAndClassCodes) {
    const TStatHistory h = History(Ssq(), {"2024001|03 07 12 20 25 31|01"});
    EXPECT_EQ(Chart(h, 561, "3/0,2").StatPoints[0].Value, 3);  // 03 12 20 (mod 3 in {0, 2})
    // Nothing before the draw: the average count is 0 and every class empty.
    EXPECT_EQ(Chart(h, 551, "10期冷号").StatPoints[0].Value, 0);

    // 01..06 drawn twice before: cold (below half the average) are 07..33.
    const TStatHistory h2 = History(Ssq(), {"2024001|01 02 03 04 05 06|01", "2024002|01 02 03 04 05 06|01",
                                            "2024003|01 02 07 08 09 10|01"});
    const TChartRun cold = Chart(h2, 551, "10期冷号");
    ASSERT_EQ(cold.StatPoints.size(), 3u);
    EXPECT_EQ(cold.StatPoints[2].Value, 4);
    EXPECT_EQ(cold.Series[1][2].Value, 27);  // how many numbers the class holds
    EXPECT_EQ(Chart(h2, 551, "10期热号").StatPoints[2].Value, 2);
}

TEST(ChartEngine, HotLinesSkipTheFirstDrawAndItDoesNotPullTheAverage) {
    const TStatHistory h = History(Ssq(), {"2024001|01 02 03 04 05 06|07", "2024002|01 02 03 04 05 06|07",
                                           "2024003|01 02 03 04 05 06|07", "2024004|01 02 03 04 05 06|07"});
    const TChartRun r = Chart(h, 572, "热线码命中(不含特码)");
    EXPECT_EQ(r.DrawCount, 4);
    ASSERT_EQ(r.StatPoints.size(), 3u);  // n draws, n - 1 points
    EXPECT_EQ(r.Series[1].size(), 3u);   // the hot-line numbers per point
    // The same draw repeats: every value is the same, so is the average.
    EXPECT_DOUBLE_EQ(r.ValueAvg, r.StatPoints[0].Value);
    EXPECT_GT(r.StatPoints[0].Value, 0);
}

// "(含特码)" puts the previous draw's special numbers on the spiral by their
// value, whichever zone draws them: 双色球's blue number and 大乐透's back
// numbers as well as 七乐彩's special number. The previous draws below hold
// no hot line or fewer without them.
TEST(ChartEngine, HotLinesWithSpecialNumbersPutThemOnTheSpiral) {
    struct Case {
        TLotteryInfo Lot;
        std::string Prev, Next;
        int HotWith, HotWithout, HitsWith, HitsWithout;
    } cases[] = {
        // 02 joins 01's row and 03's column.
        {Ssq(), "2024001|01 03 07 13 21 31|02", "2024002|02 06 09 11 14 24|05", 11, 0, 6, 0},
        // 02 as above; 12 joins 03's row and 13's column. 35 lies on none.
        {stattest::Dlt(), "2024001|01 03 07 13 21|02 12", "2024002|04 05 10 25 35|01 02", 20, 0, 4, 0},
        // 07 makes 08's row a hot line: 10 is on it.
        {stattest::Qlc(), "2024001|01 02 03 04 05 06 08|07", "2024002|09 10 11 12 13 14 15|16", 24, 21, 6, 5},
    };
    for (const Case& c : cases) {
        const TStatHistory h = History(c.Lot, {c.Prev, c.Next});
        const TChartRun with = Chart(h, 572, "热线码命中(含特码)"), without = Chart(h, 572, "热线码命中(不含特码)");
        ASSERT_EQ(with.StatPoints.size(), 1u) << c.Lot.LotteryName;
        ASSERT_EQ(without.StatPoints.size(), 1u) << c.Lot.LotteryName;
        EXPECT_EQ(with.Series[1][0].Value, c.HotWith) << c.Lot.LotteryName;
        EXPECT_EQ(without.Series[1][0].Value, c.HotWithout) << c.Lot.LotteryName;
        EXPECT_EQ(with.StatPoints[0].Value, c.HitsWith) << c.Lot.LotteryName;
        EXPECT_EQ(without.StatPoints[0].Value, c.HitsWithout) << c.Lot.LotteryName;
    }
}

// Over the shipped 大乐透 history the back numbers move the hot lines of
// many draws: the two options chart different histories.
TEST(ChartEngine, HotLinesWithSpecialNumbersOnTheShippedHistory) {
    stattest::ScratchDir dir;
    TdmLottery dm(stattest::FullDb(dir));
    ASSERT_TRUE(dm.Connected()) << dm.OpenError();
    TLotteryInfo dlt;
    dm.GetLotteryInfo(2, dlt);
    TStatHistory h;
    h.Load(dm, dlt);
    const std::vector<std::string> issues = h.IssueList();
    const std::vector<const TStatDraw*> draws = h.WindowDraws(issues[99], issues[0]);
    ASSERT_EQ(draws.size(), 100u);
    auto run = [&](const std::string& arg) {
        TChartRequest req;
        req.Code = 572;
        req.Arg = arg;
        return BuildChartSeries(req, h, issues[99], issues[0]);
    };
    const TChartRun with = run("热线码命中(含特码)"), without = run("热线码命中(不含特码)");
    ASSERT_EQ(with.StatPoints.size(), 99u);
    ASSERT_EQ(without.StatPoints.size(), 99u);
    int moved = 0;  // draws whose hot lines the back numbers change
    for (size_t i = 0; i < 99; ++i) {
        const TStatDraw& prev = *draws[i];
        const std::string hot = stattest::HotCodes(dlt, prev.ResultA1 + " " + prev.ResultA2);
        EXPECT_EQ(with.Series[1][i].Value, TVekResult::GetCodeCount(hot)) << draws[i + 1]->Issue;
        EXPECT_EQ(without.Series[1][i].Value, TVekResult::GetCodeCount(stattest::HotCodes(dlt, prev.ResultA1)))
            << draws[i + 1]->Issue;
        moved += with.Series[1][i].Value != without.Series[1][i].Value;
    }
    EXPECT_GT(moved, 30);
}

TEST(ChartEngine, PartnerCodeSkipsDrawsWithoutTheKey) {
    const TStatHistory h = History(Ssq(), {"2024001|01 02 03 04 05 06|07", "2024002|08 09 10 11 12 13|07",
                                           "2024003|01 02 10 11 12 13|07"});
    const TChartRun r = Chart(h, 581, "01 02 10 11");
    ASSERT_EQ(r.StatPoints.size(), 2u);
    EXPECT_EQ(r.StatPoints[0].Value, 1);
    EXPECT_EQ(r.StatPoints[1].Value, 3);
    EXPECT_EQ(r.DrawCount, 3);
    EXPECT_DOUBLE_EQ(r.ValueAvg, 2.0);  // over the two draws that hold the key, not three
    EXPECT_DOUBLE_EQ(r.ChangeAvg, 2.0);
}

// Three draws for the codes that look at the grid, the omissions or the draw
// before: 01-06, then 01 08 13 22 30 33, then 02 08 14 25 31 33.
const std::vector<std::string> kThree = {"2024001|01 02 03 04 05 06|01", "2024002|01 08 13 22 30 33|02",
                                         "2024003|02 08 14 25 31 33|03"};

std::vector<int32_t> Values(const TChartRun& r) {
    std::vector<int32_t> v;
    for (const TStatRec& p : r.StatPoints) v.push_back(p.Value);
    return v;
}

TEST(ChartEngine, CodesOverTheGridOmissionsAndTheDrawBefore) {
    TStatHistory h = History(Ssq(), kThree);
    h.AssignMissRows(stattest::MissRowsOf(h));
    struct Case {
        int code;
        const char* arg;
        const char* param;
        std::vector<int32_t> values;
    } cases[] = {
        // Omission sum of the numbers as of the draw before; none for the first.
        // After 2024001 the numbers 01-06 stand at 0, the rest at 1; after
        // 2024002 its own numbers at 0, 02-06 at 1, the rest at 2.
        {501, "YYYYYY", "", {0, 5, 7}},
        {501, "YNNNNN", "", {0, 0, 1}},
        // Masked positions whose number's omission lies in the range.
        {502, "YYYYYY:1-1", "", {0, 5, 1}},
        {502, "YYYYYY:2-2", "", {0, 0, 3}},
        // Inheritance against the draw `depth` rows before: same numbers,
        // same parity by position; depth 2 reaches only the third draw.
        {552, "YYYYYY:G1YC", "", {0, 1, 2}},
        {552, "YYYYYY:G1JO", "", {0, 4, 2}},
        {552, "YYYYYY:G2YC", "", {0, 0, 1}},
        // Plain grid of side 6 (rows 1-6, 7-12, ...): empty rows, empty
        // columns, numbers on row 1 or column 1.
        {571, "R0", "", {5, 0, 1}},
        {571, "C0", "", {0, 1, 3}},
        {571, "R1C1", "", {6, 2, 3}},
        // Spiral grid of side 6 around 1; row 1 holds 31 32 33, column 1
        // 31 30 29 28 27 26.
        {572, "R0", "", {4, 1, 1}},
        {572, "C0", "", {3, 1, 2}},
        {572, "R1C1", "", {0, 2, 2}},
        // Grade sums: 01-03 grade 1, 08 and 33 grade 2.
        {573, "1=01 02 03,2=08 33", "", {3, 5, 5}},
        // Last digits of the draw before (1-6 for the second draw); with "\"
        // a repeated digit counts again; "遗漏": the digits missing from it
        // (all ten before the first draw).
        {602, "", "", {0, 3, 4}},
        {602, "\\", "", {0, 4, 4}},
        {602, "遗漏", "", {6, 2, 2}},
        // |..|1 - 2| - 3|... and the plain sum over the masked positions.
        {603, "YYYYYY", "", {3, 19, 19}},
        {604, "YYYYYY", "", {21, 107, 113}},
        // Positions whose number mod 3 is in the position's set.
        {605, "", "3/1,2,0,1,2,0", {6, 4, 3}},
        // Gaps (the wrap-around gap first) in the set.
        {606, "", "0", {5, 1, 0}},
        {606, "", "0,27", {6, 1, 0}},
    };
    for (const Case& c : cases) {
        const TChartRun r = Chart(h, c.code, c.arg, ChartTrend, c.param);
        EXPECT_TRUE(r.Parsed) << c.code << " " << c.arg;
        EXPECT_EQ(Values(r), c.values) << c.code << " " << c.arg << " " << c.param;
    }
}

TEST(ChartEngine, DeviationAndTailsStartFromTheDrawBeforeTheWindow) {
    const TStatHistory h = History(Ssq(), kThree);
    TChartRequest req;
    req.Code = 601;
    req.Arg = "YYYYYY";
    // From the second draw: its deviation is taken against the first.
    EXPECT_EQ(Values(BuildChartSeries(req, h, "2024002", "2024003")), (std::vector<int32_t>{27, 3}));
    // Over the whole history the first draw has nothing before it.
    EXPECT_EQ(Values(BuildChartSeries(req, h, "", "9")), (std::vector<int32_t>{1000, 27, 3}));
    req.Code = 602;
    req.Arg.clear();
    EXPECT_EQ(Values(BuildChartSeries(req, h, "2024002", "2024003")), (std::vector<int32_t>{3, 4}));
}

TEST(ChartEngine, ValueProvider) {
    struct Count : IHelp {
        int GetValue(const TByteArrayChip& codes) override { return static_cast<int32_t>(codes.size()) * 10; }
    } provider;
    TChartRequest req;
    req.Code = 20000;
    req.ValueCallback = &provider;
    const TChartRun r = BuildChartSeries(req, History(Ssq(), kSums), "", "9");
    ASSERT_EQ(r.StatPoints.size(), 3u);
    EXPECT_EQ(r.StatPoints[0].Value, 60);
    EXPECT_EQ(r.Series[1][0].Value, 60);
}

}  // namespace
}  // namespace vek
