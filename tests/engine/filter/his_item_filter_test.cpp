#include "engine/filter/his_item_filter.h"

#include <gtest/gtest.h>

#include "cond2_test_util.h"
#include "engine/filter/filter_factory.h"
#include "engine/filter/tol_assistant.h"

namespace vek {
namespace {

using filtertest::HistoryContext;
using filtertest::MakeHistory;
using filtertest::View;

TDrawHistory History() {
    return MakeHistory({{"2024001", "01 02 03 04 05 06"},   // sum 21, three odd
                        {"2024002", "03 11 25 28 30 33"},   // sum 130, four odd
                        {"2024003", ""}});                  // the issue bet on
}

TEST(HisItemFilter, AFeatureOfARecentDraw) {
    const TDrawHistory h = History();
    THisItemFilter f;
    f.CondText = "G0:号码和值";
    ASSERT_TRUE(f.ResetAndPrepare(HistoryContext(h, "2024003")));
    ASSERT_EQ(f.Items.size(), 1u);
    EXPECT_EQ(f.Items[0].Value, 130);
    EXPECT_EQ(f.Execute(View("10 13 20 25 30 32")), 1);  // sums to 130
    EXPECT_EQ(f.Execute(View("10 13 20 25 30 33")), 0);

    f.CondText = "G1:号码和值";
    ASSERT_TRUE(f.ResetAndPrepare(HistoryContext(h, "2024003")));
    EXPECT_EQ(f.Items[0].Value, 21);
}

TEST(HisItemFilter, TheDrawIsFoundAgainAtEachPrepare) {
    const TDrawHistory later = MakeHistory({{"2024001", "01 02 03 04 05 06"},
                                            {"2024002", "03 11 25 28 30 33"},
                                            {"2024003", "02 04 06 08 10 12"},
                                            {"2024004", ""}});
    THisItemFilter f;
    f.CondText = "G0:号码和值";
    ASSERT_TRUE(f.ResetAndPrepare(HistoryContext(later, "2024004")));
    EXPECT_EQ(f.Items[0].Value, 42);
}

TEST(HisItemFilter, EarlyStopWithoutOwnTolerance) {
    const TDrawHistory h = History();
    THisItemFilter f;
    f.CondText = "G0:奇号个数;G0:号码和值";
    ASSERT_TRUE(f.ResetAndPrepare(HistoryContext(h, "2024003")));
    EXPECT_EQ(f.Execute(View("03 11 25 28 30 33")), 1);
    f.CondText = "E|0-5;G0:奇号个数;G0:号码和值";
    ASSERT_TRUE(f.ResetAndPrepare(HistoryContext(h, "2024003")));
    EXPECT_EQ(f.Execute(View("03 11 25 28 30 33")), 2);
    TDebugResult r;
    f.DebugChip(View("03 11 25 28 31 34"), true, r);
    ASSERT_EQ(r.Items.size(), 2u);
    EXPECT_EQ(r.Items[0].Value, "4");
    EXPECT_EQ(r.Items[0].State, 1);
    EXPECT_EQ(r.Items[1].Value, "132");
    EXPECT_EQ(r.Items[1].State, 0);
}

TEST(HisItemFilter, RefusedLines) {
    const TDrawHistory h = History();
    THisItemFilter f;
    for (const char* cond : {"G2:号码和值",        // beyond the draws before the issue
                             "Gx:号码和值", "G-1:号码和值", ":号码和值", "G0号码和值",
                             "G0:不是特征",         // unknown
                             "G0:号码遗漏总值"}) {  // no value of a draw's own numbers
        f.CondText = cond;
        EXPECT_FALSE(f.ResetAndPrepare(HistoryContext(h, "2024003"))) << cond;
    }
    f.CondText = "G0:号码和值";
    TFilterContext none = HistoryContext(h, "2024003");
    none.History = nullptr;
    EXPECT_FALSE(f.ResetAndPrepare(none));
}

TEST(HisItemFilter, AMissingDrawWarns) {
    const TDrawHistory holed = MakeHistory({{"2024001", ""}, {"2024002", "03 11 25 28 30 33"}, {"2024003", ""}});
    THisItemFilter f;
    f.CondText = "G1:AC值";
    TFilterContext ctx = HistoryContext(holed, "2024003");
    std::vector<std::string> warnings;
    ctx.Warn = [&](const std::string& w) { warnings.push_back(w); };
    EXPECT_FALSE(f.ResetAndPrepare(ctx));
    EXPECT_EQ(warnings, (std::vector<std::string>{"对不起，历史开奖结果不完整，请检查！"}));
}

TEST(HisItemFilter, ADamagedDrawIsNamedAndOnlyItsLinesAreLeftOut) {
    const TDrawHistory damaged = MakeHistory({{"2024001", "01 02 03 04 05 06"},
                                              {"2024002", "03 11 2x 28 30 33"},  // typed in wrongly
                                              {"2024003", ""}});
    THisItemFilter f;
    f.CondText = "G0:号码和值;G0:奇号个数;G1:号码和值";
    TFilterContext ctx = HistoryContext(damaged, "2024003");
    std::vector<std::string> warnings;
    ctx.Warn = [&](const std::string& w) { warnings.push_back(w); };
    ASSERT_TRUE(f.ResetAndPrepare(ctx));
    // One warning, naming the draw once although two lines refer to it.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("第 2024002 期开奖结果有误（03 11 2x 28 30 33）"), std::string::npos) << warnings[0];
    EXPECT_EQ(warnings[0].find("2024001"), std::string::npos);
    EXPECT_EQ(warnings[0].find("第 2024002 期", warnings[0].find("2024002") + 1), std::string::npos);
    // The draw before it still judges: a bet summing to 21 violates G1 only.
    EXPECT_EQ(f.Execute(View("01 02 03 04 05 06")), 1);
    EXPECT_EQ(f.Execute(View("01 02 03 04 05 07")), 0);
    TDebugResult r;
    f.DebugChip(View("01 02 03 04 05 06"), true, r);
    ASSERT_EQ(r.Items.size(), 3u);
    EXPECT_EQ(r.Items[0].State, 0);
    EXPECT_EQ(r.Items[1].State, 0);
    EXPECT_EQ(r.Items[2].State, 1);
}

TEST(HisItemFilter, ReplayAtAnOldIssueUsesTheDrawBeforeIt) {
    const TDrawHistory h = History();
    THisItemFilter f;
    f.CondText = "G0:号码和值";
    ASSERT_TRUE(f.ResetAndPrepare(HistoryContext(h, "2024003")));
    const TChipView sum21 = View("01 02 03 04 05 06");
    EXPECT_EQ(f.Execute(sum21), 0);
    EXPECT_EQ(f.ExecuteAtIssue(sum21, "2024002"), 1);  // the draw before 2024002 sums to 21
    EXPECT_EQ(f.ExecuteAtIssue(View("10 13 20 25 30 32"), "2024002"), 0);
    EXPECT_EQ(f.ExecuteAtIssue(sum21, "2024001"), 0);  // nothing before the first draw

    TDebugResult r;
    f.DebugChipAtIssue(sum21, "2024002", false, r);
    ASSERT_EQ(r.Items.size(), 1u);
    EXPECT_EQ(r.TotalErr, 1);
    f.DebugChip(sum21, false, r);
    EXPECT_TRUE(r.Items.empty());
    EXPECT_EQ(r.TotalErr, 0);

    // The tolerance assistant's replays give the same counts.
    EXPECT_EQ(f.ExecuteTwoLevelAtIssue(sum21, "2024002"), 1);
    EXPECT_EQ(f.ExecuteTwoLevel(sum21), 0);
    EXPECT_EQ(f.ExecuteUnlimited(sum21, "2024002", 1), 1);
}

TEST(HisItemFilter, TheToleranceAssistantReplaysEachDrawAtItsIssue) {
    const TDrawHistory h = History();
    TFilterFactory set;
    set.FindOrCreate("历史排除过滤")->CondText = "G0:号码和值";
    ASSERT_TRUE(set.PrepareAll(HistoryContext(h, "2024003"), nullptr));
    std::vector<const TStatDraw*> draws;
    for (const TStatDraw& d : h.Rows())
        if (d.HasResult()) draws.push_back(&d);
    TFltErrAssistant total;
    total.SetTotal(set);
    total.Compute(draws);
    ASSERT_EQ(total.IssueVals().size(), 2u);
    // 2024002's draw sums to 130 like itself, but the draw before it to 21.
    EXPECT_EQ(total.IssueVals()[1].Value, 0);
    TFltErrAssistant single;
    single.SetFilter(*set.GetFilter(0), HistoryContext(h, "2024003"));
    single.Compute(draws);
    EXPECT_EQ(single.IssueVals()[1].Value, 0);
}

}  // namespace
}  // namespace vek
