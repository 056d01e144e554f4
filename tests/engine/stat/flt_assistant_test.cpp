#include "engine/stat/flt_assistant.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/stat/smart_chip.h"
#include "engine/stat/stat_engine.h"
#include "engine/stat/stat_html.h"
#include "stat_test_util.h"

namespace vek {
namespace {

using stattest::History;
using stattest::Ssq;

TEST(FltAssistant, IndicatorFromNameAndParameter) {
    struct Case {
        const char* name;
        const char* param;
        const char* title;
        const char* arg;
        int kind;
    } cases[] = {
        {"号码和值", "号码和值", "号码和值-号码和值", "号码和值", 10021},
        {"常用过滤", "号码和值", "常用过滤-号码和值", "号码和值", 10021},
        {"号码区间过滤", "YYYYYNN:0-5", "号码区间过滤-YYYYYNN:0-5", "YYYYYNN:0-5", 10562},  // kept whole
        {"奇号个数", "奇号个数:YYYNNN", "奇号个数-奇号个数:YYYNNN", "YYYNNN", 10001},
        {"余数过滤", "3/0,1", "余数过滤-3/0,1", "3/0,1", 10561},  // code by the name
        {"号码等级和过滤", "1=01 02,2=03", "号码等级和过滤", "1=01 02,2=03", 10573},
        {"黄金分割选号", "[20,5]", "黄金分割选号-[20,5]", "[20,5]", 10802},
        {"江恩螺旋热码选号", "热线码命中(含特码)", "江恩螺旋热码选号-热线码命中(含特码)", "热线码命中(含特码)", 10572},
        {"不存在", "也不存在", "不存在-也不存在", "也不存在", -1},
    };
    for (const Case& c : cases) {
        const TIndicatorSetting s = ParseIndicator(c.name, c.param, false, false);
        EXPECT_EQ(s.StatTitle, c.title) << c.name;
        EXPECT_EQ(s.IndicatorArg, c.arg) << c.name;
        EXPECT_EQ(s.StatKind, c.kind) << c.name;
        EXPECT_EQ(s.FltName, std::string(c.name) + " (" + c.param + ")");
    }
    EXPECT_EQ(ParseIndicator("号码和值", "", false, false).IndicatorParam, "号码和值-");
    EXPECT_EQ(ParseIndicator("号码和值", "x", true, false).StatKind, 30000);
    EXPECT_EQ(ParseIndicator("号码和值", "x", true, true).StatKind, 30);  // the match provider wins
}

TEST(FltAssistant, RangeAndLabels) {
    EXPECT_EQ(FormatRangeText(3, 12), "3-12");
    const TStatHistory h = History(Ssq(), {"2024001|10 15 20 22 25 28|01"});
    TStatEngine e(h);
    e.FillIssueRange("2099001", 30);
    SetIndicator(e, "常用过滤", "号码和值");
    const TStatView v = e.ShowStat(e.StatKind);
    ASSERT_TRUE(v.IsChart);
    const TFltAssistantLabels l = FormatAssistantLabels(v.Chart);
    EXPECT_EQ(l.FltMin, "120");  // the plain sum: "常用过滤" charts without a mask
    EXPECT_EQ(l.FltAvg, "120.00");
    // One draw gives no change: blank, not the start value 99999 nor 0.00.
    EXPECT_EQ(l.MinChange, "");
    EXPECT_EQ(l.MaxChange, "");
    EXPECT_EQ(l.AvgChange, "");
    const TFltAssistantLabels none = EmptyAssistantLabels();
    for (const std::string* t : {&none.FltMin, &none.FltMax, &none.FltAvg, &none.MinChange, &none.MaxChange,
                                 &none.AvgChange})
        EXPECT_EQ(*t, "");
}

TEST(FltAssistant, AWindowWithoutDrawsCountsNothingAndSaysWhy) {
    const std::string noHistory = "历史数据不存在：当前彩票还没有开奖数据，无法统计！\r\n"
                                  "请先通过“数据维护”录入或导入开奖数据，或通过“在线升级”下载历史数据。";
    const TStatHistory none = History(Ssq(), {});
    // Issues 2024002..2024004 are stored without a result.
    const TStatHistory some = History(Ssq(), {"2024001|10 15 20 22 25 28|01", "2024002||", "2024003||", "2024004||",
                                              "2024005|01 02 03 04 05 06|02"});
    const struct {
        const char* Name;
        const TStatHistory* H;
        int Kind;
        const char *From, *To;  // empty: the window as filled
        std::string Says;
    } cases[] = {
        {"no draw: a chart", &none, 10000 + 1, "", "", noHistory},  // the chart of the sum
        {"no draw: a table", &none, 3, "", "", noHistory},          // 号码和值统计
        {"no draw: omission table", &none, 10, "", "", noHistory},
        {"an empty range", &some, 3, "2024002", "2024004", "第2024002期到第2024004期之间没有开奖数据，无法统计！"},
        {"a reversed range", &some, 10001, "2024005", "2024001", "起始期号 2024005 大于结束期号 2024001，请重新选择期号范围！"},
    };
    for (const auto& c : cases) {
        TStatEngine e(*c.H);
        e.FillIssueRange("2099001", 30);
        if (*c.From) {
            const auto& issues = e.Window().Issues();
            e.Window().SetFromIndex(static_cast<int>(std::find(issues.begin(), issues.end(), c.From) - issues.begin()));
            e.Window().SetToIndex(static_cast<int>(std::find(issues.begin(), issues.end(), c.To) - issues.begin()));
        }
        SetIndicator(e, "常用过滤", "号码和值");
        const TStatView v = e.ShowStat(c.Kind);
        EXPECT_TRUE(v.NoDraws) << c.Name;
        EXPECT_FALSE(v.IsChart) << c.Name;
        EXPECT_NE(v.Rows.find(ReplaceAll(HtmlEscape(c.Says), "\r\n", "<br>")), std::string::npos) << c.Name << v.Rows;
        EXPECT_EQ(v.Rows.find("99999"), std::string::npos) << c.Name;
        EXPECT_EQ(v.Rows.find("0.00"), std::string::npos) << c.Name;
    }
    // A window holding draws counts them as before.
    TStatEngine e(some);
    e.FillIssueRange("2099001", 30);
    EXPECT_FALSE(e.ShowStat(3).NoDraws);
}

TEST(FltAssistant, PositionTrendKinds) {
    const struct {
        const char* Item;
        int Position, Kind;
    } cases[] = {{"号码走势", 1, 11011}, {"号码走势", 7, 11017}, {"尾数走势", 2, 11052}, {"奇偶走势", 3, 11023},
                 {"质合走势", 4, 11044},  {"012路走势", 5, 11065}, {"尾数大小", 6, 11076}, {"号码走势", 0, -1},
                 {"号码走势", 8, -1},     {"第1位", 1, -1}};
    for (const auto& c : cases) EXPECT_EQ(PositionTrendKind(c.Item, c.Position), c.Kind) << c.Item << c.Position;
    // Every kind charts something over a draw (no kind that shows nothing).
    const TStatHistory h = History(Ssq(), {"2024001|01 16 17 51 57 59|01"});
    TStatEngine e(h);
    e.FillIssueRange("2099001", 30);
    for (const char* item : {"号码走势", "尾数走势", "奇偶走势", "质合走势", "012路走势", "尾数大小"}) {
        e.IndicatorArg.clear();
        const TStatView v = e.ShowStat(PositionTrendKind(item, 4));
        ASSERT_TRUE(v.IsChart) << item;
        EXPECT_EQ(v.Chart.ValueCount, 1) << item;
    }
    EXPECT_EQ(e.ShowStat(PositionTrendKind("尾数走势", 4)).Chart.ValueMax, 1);   // 51
    EXPECT_EQ(e.ShowStat(PositionTrendKind("012路走势", 5)).Chart.ValueMax, 0);  // 57
}

TEST(SmartChip, Proposals) {
    const TStatHistory h = History(Ssq(), {"2024001|01 02 03 04 05 06|07", "2024002|01 02 08 09 10 11|12",
                                           "2024003||"});
    // No draw before the first issue: no numbers.
    EXPECT_EQ(TSmartChip::SpiralHotCodes(h, "2024001", true), "");
    const std::string hot = TSmartChip::SpiralHotCodes(h, "2024003", false);
    EXPECT_FALSE(hot.empty());
    // A hot line holds two or more of the previous draw's numbers.
    int drawn = 0;
    for (const char* n : {"01", "02", "08", "09", "10", "11"}) drawn += hot.find(n) != std::string::npos;
    EXPECT_GE(drawn, 2);
    EXPECT_EQ(TSmartChip::PickCountOf(5), 9);
    EXPECT_EQ(TSmartChip::PickCountOf(1), 5);
    EXPECT_EQ(TSmartChip::PickCountOf(10), 14);
    EXPECT_EQ(GoldenSectionParam(20, 5), "[20,5]");
    EXPECT_EQ(SpiralHotParam(false), "热线码命中(不含特码)");
}

// "江恩螺旋选号（含特别码）" puts the previous draw's special numbers on the
// spiral by their value, whichever zone draws them.
TEST(SmartChip, SpiralWithSpecialNumbersPutsThemOnTheSpiral) {
    const std::pair<TLotteryInfo, std::string> cases[] = {
        {Ssq(), "2024001|01 03 07 13 21 31|02"},  // 02 joins 01's row and 03's column
        {stattest::Dlt(), "2024001|01 03 07 13 21|02 12"},
        {stattest::Qlc(), "2024001|01 02 03 04 05 06 08|07"},
    };
    for (const auto& [lot, prev] : cases) {
        const TStatHistory h = History(lot, {prev, "2024002||"});
        const TStatDraw& d = h.Draws().front();
        const std::string with = TSmartChip::SpiralHotCodes(h, "2024002", true);
        EXPECT_EQ(with, stattest::HotCodes(lot, d.ResultA1 + " " + d.ResultA2)) << lot.LotteryName;
        EXPECT_EQ(TSmartChip::SpiralHotCodes(h, "2024002", false), stattest::HotCodes(lot, d.ResultA1))
            << lot.LotteryName;
        EXPECT_GT(TVekResult::GetCodeCount(with),
                  TVekResult::GetCodeCount(TSmartChip::SpiralHotCodes(h, "2024002", false)))
            << lot.LotteryName;
    }

    // The shipped 大乐透 history: the back numbers change many proposals.
    stattest::ScratchDir dir;
    TdmLottery dm(stattest::FullDb(dir));
    ASSERT_TRUE(dm.Connected()) << dm.OpenError();
    TLotteryInfo dlt;
    dm.GetLotteryInfo(2, dlt);
    TStatHistory h;
    h.Load(dm, dlt);
    const std::vector<std::string> issues = h.IssueList();
    int moved = 0;
    for (size_t i = 0; i < 30; ++i) {
        const std::string prev = h.GetDrawResult(issues[i], 1, true);
        const std::string with = TSmartChip::SpiralHotCodes(h, issues[i], true);
        EXPECT_EQ(with, stattest::HotCodes(dlt, prev)) << issues[i];
        moved += with != TSmartChip::SpiralHotCodes(h, issues[i], false);
    }
    EXPECT_GT(moved, 5);
}

TEST(SmartChip, GoldenSectionOnTheShippedHistory) {
    stattest::ScratchDir dir;
    TdmLottery dm(stattest::FullDb(dir));
    TLotteryInfo lot;
    dm.GetLotteryInfo(1, lot);
    TStatHistory h;
    h.Load(dm, lot);
    const std::string issue = h.IssueList()[0];
    const std::string codes = TSmartChip::GoldenSection(h, issue, 20, TSmartChip::PickCountOf(5));
    EXPECT_EQ(codes, dm.PickByGoldenSection(1, issue, 20, "1,3,5,7", 9, 33));
    EXPECT_GE((codes.size() + 1) / 3, 9u);

    // The history view charts how many drawn numbers each proposal held.
    TStatEngine e(h);
    e.FillIssueRange(issue, 30);
    SetIndicator(e, std::string(kGoldenSectionName), GoldenSectionParam(20, 5));
    const TStatView v = e.ShowStat(e.StatKind);
    ASSERT_EQ(v.Chart.StatPoints.size(), 30u);
    for (const TChartPoint& p : v.Chart.Series[1]) EXPECT_GE(p.Value, 9);
}

}  // namespace
}  // namespace vek
