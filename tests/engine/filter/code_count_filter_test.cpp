#include "engine/filter/code_count_filter.h"

#include <gtest/gtest.h>

#include "cond2_test_util.h"
#include "engine/chip/features.h"

namespace vek {
namespace {

using filtertest::HistoryContext;
using filtertest::MakeHistory;
using filtertest::SsqContext;
using filtertest::View;

TDrawHistory Small() {
    return MakeHistory({{"2024001", "01 02 03 04 05 06"},
                        {"2024002", "07 08 09 10 11 12"},
                        {"2024003", "01 07 13 14 15 16"},
                        {"2024004", ""}});
}

TBatFltSet Set(std::vector<std::string> draws, std::string from = "2024002", std::string to = "2024003") {
    TBatFltSet set;
    set.Draws = std::move(draws);
    set.DrawChips.resize(set.Draws.size());
    set.OverlayRate = 10000;
    set.IssueMin = std::move(from);
    set.IssueMax = std::move(to);
    return set;
}

TEST(CodeCountFilter, KindsAndNames) {
    const TCodeCountFilter count;
    const TCodeSumFilter sum;
    const TSeqCodeCountFilter seq;
    const TCodeMissFilter miss;
    const TDisperseFilter disperse;
    const std::pair<const TCodeCountFilter*, const char*> kinds[] = {
        {&count, "号码个数过滤"}, {&sum, "号码和值过滤"}, {&seq, "连续号码过滤"},
        {&miss, "遗漏总值过滤"}, {&disperse, "散度偏度过滤"}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(kinds[i].first->Name, kinds[i].second);
        EXPECT_EQ(kinds[i].first->FuncKind, static_cast<int32_t>(i));
    }
}

TEST(CodeCountFilter, LinesOverPositionGroups) {
    struct Case {
        const char* cond;
        const char* bet;
        int32_t want;
    } const cases[] = {
        // Seven numbers: 110 lies in 100-120, 99 does not.
        {"D|YYYYYYY:号码和值:100-120", "02 05 10 15 20 28 30", 1},
        {"D|YYYYYYY:号码和值:100-120", "01 05 10 15 20 21 27", 0},
        {"K|YYYYYYY:号码和值:100-120", "02 05 10 15 20 28 30", 0},
        {"K|YYYYYYY:号码和值:100-120", "01 05 10 15 20 21 27", 1},
        // Odd numbers among the first four positions: 01 03 05.
        {"D|YYYYnnn:奇号个数:1-3", "01 03 05 08 09 11", 1},
        {"D|nnnnYYn:奇号个数:1-3", "01 03 05 08 10 12", 0},
        {"K|YYYYYYn:连号个数:2-2", "01 02 05 06 10 20", 0},
        // Sums of large numbers are not cut to a small table.
        {"K|YYYYYYY:号码和值:390-399", "54 55 56 57 58 59 60", 0},
    };
    for (const Case& c : cases) {
        TCodeCountFilter f;
        f.CondText = c.cond;
        ASSERT_TRUE(f.ResetAndPrepare(SsqContext())) << c.cond;
        EXPECT_EQ(f.Execute(View(c.bet)), c.want) << c.cond << " / " << c.bet;
    }
}

TEST(CodeCountFilter, EarlyStopButTheOmissionFilterCountsEveryLine) {
    const TDrawHistory h = Small();
    const std::string cond = "K|YYYYYYn:奇号个数:6-6;K|YYYYYYn:号码和值:0-1";
    TCodeCountFilter count;
    count.CondText = cond;
    ASSERT_TRUE(count.ResetAndPrepare(HistoryContext(h, "2024004")));
    EXPECT_EQ(count.Execute(View("02 04 06 08 10 12")), 1);
    TCodeMissFilter miss;
    miss.CondText = "K|YYYYYYn:号码遗漏总值:100-200;K|YYYYYYn:奇号个数:100-200";  // any name: the omission sum
    ASSERT_TRUE(miss.ResetAndPrepare(HistoryContext(h, "2024004")));
    EXPECT_EQ(miss.Execute(View("02 04 06 08 10 12")), 2);
    TDebugResult r;
    miss.DebugChip(View("02 04 06 08 10 12"), false, r);
    ASSERT_EQ(r.Items.size(), 2u);
    EXPECT_EQ(r.Items[0].Value, "9");  // 02 04 06 two each, 08 10 12 one each
    // Numbers above 60 have no omission.
    miss.DebugChip(View("02 61 62 63 64 65"), true, r);
    EXPECT_EQ(r.Items[0].Value, "2");
}

TEST(CodeCountFilter, RefusedLines) {
    const TDrawHistory h = Small();
    const std::pair<const char*, const char*> cases[] = {
        {"号码个数过滤", "D|YYYYYYn:不是特征:1-3"},
        {"号码个数过滤", "D|YYYYYYn:号码遗漏总值:1-3"},  // not a number feature of the bet
        {"号码个数过滤", "D|YYYYYYn:奇号个数:1"},
        {"号码个数过滤", "D|YYYYYYn:奇号个数:a-3"},
        {"号码个数过滤", "D|YYYYYYn奇号个数:1-3"},
        {"散度偏度过滤", "D|YYYYYYn:奇号个数:1-3"},  // neither dispersion nor deviation
    };
    for (const auto& [kind, cond] : cases) {
        std::unique_ptr<TCodeCountFilter> f;
        if (std::string(kind) == "散度偏度过滤") f = std::make_unique<TDisperseFilter>();
        else f = std::make_unique<TCodeCountFilter>();
        f->CondText = cond;
        EXPECT_FALSE(f->ResetAndPrepare(HistoryContext(h, "2024004"))) << cond;
    }
    // Without the draws the omissions are unknown.
    TCodeMissFilter miss;
    miss.CondText = "K|YYYYYYn:号码遗漏总值:0-10";
    TFilterContext none = HistoryContext(h, "2024004");
    none.History = nullptr;
    EXPECT_FALSE(miss.ResetAndPrepare(none));
}

TEST(CodeCountFilter, LearningCoversTheValuesMet) {
    TCodeSumFilter f;
    std::vector<std::string> lines = {"E|0-1", "K|YYYYYYY:号码和值:0-0", "D|YYnnnnn:号码和值:0-0"};
    // Sums of seven numbers up to 60 reach far beyond the old 220 counters.
    TBatFltSet set = Set({"54 55 56 57 58 59 60", "40 45 50 52 54 56 58", "01 02 03 04 05 06 07"}, "", "");
    EXPECT_EQ(f.RunBatchUpdate(lines, set, SsqContext()), 2);
    EXPECT_EQ(lines[1], "K|YYYYYYY:号码和值:28-399");
    EXPECT_EQ(lines[2], "D|YYnnnnn:号码和值:3-109");
    EXPECT_EQ(lines[0], "E|0-1");
    // A share of 60 percent trims the outlying small value.
    set.OverlayRate = 6000;
    EXPECT_EQ(f.RunBatchUpdate(lines, set, SsqContext()), 2);
    EXPECT_EQ(lines[1], "K|YYYYYYY:号码和值:355-399");
}

TEST(CodeMissFilter, ReplayAndLearningUseTheOmissionsBeforeEachIssue) {
    const TDrawHistory h = Small();
    TCodeMissFilter f;
    f.CondText = "K|YYYYYYn:号码遗漏总值:0-0";
    ASSERT_TRUE(f.ResetAndPrepare(HistoryContext(h, "2024004")));
    const TChipView draw3 = View("01 07 13 14 15 16");
    EXPECT_EQ(f.MissTable()[2 - 1], 2u);
    TDebugResult r;
    f.DebugChip(draw3, true, r);
    EXPECT_EQ(r.Items[0].Value, "0");  // every number of the last draw has omission 0
    f.DebugChipAtIssue(draw3, "2024003", true, r);
    EXPECT_EQ(r.Items[0].Value, "9");  // before it: 01 one, 07 none, 13-16 two each
    EXPECT_EQ(f.ExecuteAtIssue(draw3, "2024003"), 1);
    EXPECT_EQ(f.Execute(draw3), 0);

    // Each draw is learnt with the omissions before its own issue, in
    // whichever order the draws come.
    std::vector<std::string> lines = {"K|YYYYYYn:号码遗漏总值:0-0"};
    EXPECT_EQ(f.RunBatchUpdate(lines, Set({"01 07 13 14 15 16", "07 08 09 10 11 12"}), HistoryContext(h, "2024004")), 1);
    EXPECT_EQ(lines[0], "K|YYYYYYn:号码遗漏总值:6-9");
    lines = {"K|YYYYYYn:号码遗漏总值:0-0"};
    EXPECT_EQ(f.RunBatchUpdate(lines, Set({"07 08 09 10 11 12", "01 07 13 14 15 16"}, "2024003", "2024002"),
                               HistoryContext(h, "2024004")),
              1);
    EXPECT_EQ(lines[0], "K|YYYYYYn:号码遗漏总值:6-9");
}

TEST(DisperseFilter, DeviationFromTheDrawBefore) {
    const TDrawHistory h = Small();
    TDisperseFilter f;
    f.CondText = "K|YYYYYYn:号码偏度:0-3;K|YYYYYYn:号码散度:1-5";
    ASSERT_TRUE(f.ResetAndPrepare(HistoryContext(h, "2024004")));
    EXPECT_EQ(f.RefDraw().AMask, View("01 07 13 14 15 16").AMask);
    TDebugResult r;
    f.DebugChip(View("02 08 12 17 20 33"), true, r);
    ASSERT_EQ(r.Items.size(), 2u);
    EXPECT_EQ(r.Items[0].Value, "17");  // 33 is 17 from 16
    EXPECT_EQ(r.Items[1].Value, "13");  // 33 is 13 from 20
    // Replayed at 2024003, the bet is measured against 2024002's draw.
    f.DebugChipAtIssue(View("02 08 12 17 20 33"), "2024003", true, r);
    EXPECT_EQ(r.Items[0].Value, "21");

    // Learning: each draw against the draw before its own issue.
    std::vector<std::string> lines = {"K|YYYYYYn:号码偏度:0-0"};
    EXPECT_EQ(f.RunBatchUpdate(lines, Set({"01 07 13 14 15 16", "07 08 09 10 11 12"}), HistoryContext(h, "2024004")), 1);
    EXPECT_EQ(lines[0], "K|YYYYYYn:号码偏度:6-6");
}

TEST(DisperseFilter, TheFirstIssueWarnsAndComparesWithNothing) {
    const TDrawHistory h = Small();
    TDisperseFilter f;
    f.CondText = "K|YYYYYYn:号码偏度:0-10";
    TFilterContext ctx = HistoryContext(h, "2024001");
    std::vector<std::string> warnings;
    ctx.Warn = [&](const std::string& w) { warnings.push_back(w); };
    ASSERT_TRUE(f.ResetAndPrepare(ctx));
    EXPECT_EQ(warnings, (std::vector<std::string>{"注意：第  期开奖记录不完整，可能导致过滤出错！"}));
    EXPECT_EQ(f.Execute(View("01 02 03 04 05 06")), 1);  // 1000 against no draw

    warnings.clear();
    const TDrawHistory holed = MakeHistory({{"2024001", "01 02 03 04 05 06"}, {"2024002", ""}, {"2024003", ""}});
    ASSERT_TRUE(f.ResetAndPrepare(HistoryContext(holed, "2024003")));
    ctx = HistoryContext(holed, "2024003");
    ctx.Warn = [&](const std::string& w) { warnings.push_back(w); };
    ASSERT_TRUE(f.ResetAndPrepare(ctx));
    EXPECT_EQ(warnings, (std::vector<std::string>{"注意：第 2024002 期开奖记录不完整，可能导致过滤出错！"}));

    // A previous draw whose numbers do not read is named as such.
    warnings.clear();
    const TDrawHistory damaged =
        MakeHistory({{"2024001", "01 02 03 04 05 06"}, {"2024002", "01 0x 03 04 05 06"}, {"2024003", ""}});
    ctx = HistoryContext(damaged, "2024003");
    ctx.Warn = [&](const std::string& w) { warnings.push_back(w); };
    ASSERT_TRUE(f.ResetAndPrepare(ctx));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind("对不起，第 2024002 期开奖结果有误（01 0x 03 04 05 06）", 0), 0u) << warnings[0];
}

TEST(DisperseFilter, DeviationAgreesWithTheFeatureLibrary) {
    const TDrawHistory& h = filtertest::SsqHistory();
    for (const char* mask : {"YYYYYYn", "YnYnYnn", "nnnnnYn", "nnnnnnn"}) {
        TDisperseFilter f;
        f.CondText = std::string("K|") + mask + ":号码偏度:0-0";
        ASSERT_TRUE(f.ResetAndPrepare(HistoryContext(h, "2024086")));
        for (size_t i = 0; i < h.Rows().size(); i += 7) {
            const TChipView bet = View(h.Rows()[i].ResultA1);
            TDebugResult r;
            f.DebugChip(bet, true, r);
            ASSERT_EQ(r.Items.size(), 1u);
            EXPECT_EQ(r.Items[0].Value,
                      std::to_string(TVekFunc::GetMaskedDeviation(bet, f.RefDraw(), ParsePositionMask(mask))))
                << mask << " " << h.Rows()[i].ResultA1;
        }
    }
}

}  // namespace
}  // namespace vek
