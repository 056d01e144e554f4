#include "engine/filter/hot_code_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>

#include "cond2_test_util.h"
#include "engine/chip/vek_result.h"
#include "engine/data/draw_stat.h"
#include "engine/filter/kj_rec_filter.h"

namespace vek {
namespace {

using filtertest::HistoryContext;
using filtertest::MakeHistory;
using filtertest::SsqHistory;
using filtertest::View;

// A bet of `take` numbers of a class and the rest from outside it.
std::string BetWith(uint64_t cls, int take) {
    uint8_t nums[6];
    int k = 0;
    for (int n = 1; n <= 33 && k < take; ++n)
        if ((cls >> n) & 1) nums[k++] = static_cast<uint8_t>(n);
    for (int n = 1; n <= 33 && k < 6; ++n)
        if (!((cls >> n) & 1)) nums[k++] = static_cast<uint8_t>(n);
    std::sort(nums, nums + 6);
    return TVekResult::BytesToCodes(TByteArrayChip(nums, nums + 6));
}

TEST(HotCodeFilter, ClassesOfTheLastDraws) {
    const TDrawHistory& h = SsqHistory();
    const uint64_t hot = THotCodeFilter::ClassCodes(h, "2024085", 20, 15, 10000, 33);
    const uint64_t warm = THotCodeFilter::ClassCodes(h, "2024085", 20, 5, 15, 33);
    const uint64_t cold = THotCodeFilter::ClassCodes(h, "2024085", 20, 0, 5, 33);
    // Every number of the zone is in exactly one class.
    EXPECT_EQ(hot & warm, 0u);
    EXPECT_EQ(hot & cold, 0u);
    EXPECT_EQ(warm & cold, 0u);
    EXPECT_EQ(hot | warm | cold, ((uint64_t{1} << 34) - 1) & ~uint64_t{1});
    ASSERT_NE(hot, 0u);
    ASSERT_NE(cold, 0u);

    THotCodeFilter f;
    f.CondText = "LWR:20;RH:0-0";
    ASSERT_TRUE(f.ResetAndPrepare(HistoryContext(h, "2024085")));
    ASSERT_EQ(f.Sets.size(), 1u);
    EXPECT_EQ(DrawNumberMask(f.Sets[0].Codes), hot);
    EXPECT_EQ(f.IssueCount, 20);
    EXPECT_EQ(f.Execute(View(BetWith(hot, 1))), 1);  // a hot number removes the bet
    EXPECT_EQ(f.Execute(View(BetWith(hot, 0))), 0);

    f.CondText = "LWR:20;rh:1-1;LH:0-1";  // class codes in any case
    ASSERT_TRUE(f.ResetAndPrepare(HistoryContext(h, "2024085")));
    EXPECT_EQ(f.Execute(View(BetWith(hot, 1))), std::popcount(View(BetWith(hot, 1)).AMask & cold) > 1 ? 1 : 0);
}

TEST(HotCodeFilter, OnlyTheWindowLineNeverViolates) {
    THotCodeFilter f;
    f.CondText = "LWR:30";
    ASSERT_TRUE(f.ResetAndPrepare(HistoryContext(SsqHistory(), "2024085")));
    EXPECT_TRUE(f.Sets.empty());
    EXPECT_EQ(f.Execute(View("01 02 03 04 05 06")), 0);
}

TEST(HotCodeFilter, RefusedConditions) {
    THotCodeFilter f;
    for (const char* cond : {"LWR:x;RH:1-2", "LWR:20;XH:1-2", "LWR:20;RH:1", "LWR:20;RH:a-2", "LWR:20;:1-2"}) {
        f.CondText = cond;
        EXPECT_FALSE(f.ResetAndPrepare(HistoryContext(SsqHistory(), "2024085"))) << cond;
    }
    f.CondText = "LWR:20;RH:1-2";
    TFilterContext none = HistoryContext(SsqHistory(), "2024085");
    none.History = nullptr;
    EXPECT_FALSE(f.ResetAndPrepare(none));
}

TEST(HotCodeFilter, ADamagedDrawIsLeftOutAndNamedOnce) {
    // 2024003 typed in wrongly: the two draws before 2024005 are counted as
    // if it had never been stored (2024004 and 2024002), and the warning
    // names it once although two lines count over the same window.
    const TDrawHistory bad = MakeHistory({{"2024001", "01 02 03 04 05 06"},
                                          {"2024002", "07 08 09 10 11 12"},
                                          {"2024003", "13 1x 15 16 17 18"},
                                          {"2024004", "19 20 21 22 23 24"},
                                          {"2024005", ""}});
    const TDrawHistory without = MakeHistory({{"2024001", "01 02 03 04 05 06"},
                                              {"2024002", "07 08 09 10 11 12"},
                                              {"2024004", "19 20 21 22 23 24"},
                                              {"2024005", ""}});
    std::vector<std::string> warned;
    TFilterContext ctx = HistoryContext(bad, "2024005");
    ctx.Warn = [&](const std::string& w) { warned.push_back(w); };
    THotCodeFilter f, g;
    f.CondText = g.CondText = "LWR:2;RH:0-0;LH:0-6";
    ASSERT_TRUE(f.ResetAndPrepare(ctx));
    ASSERT_TRUE(g.ResetAndPrepare(HistoryContext(without, "2024005")));
    ASSERT_EQ(f.Sets.size(), 2u);
    EXPECT_EQ(f.Sets[0].Codes, "07 08 09 10 11 12 19 20 21 22 23 24");
    EXPECT_EQ(f.Sets[0].Codes, g.Sets[0].Codes);
    EXPECT_EQ(f.Sets[1].Codes, g.Sets[1].Codes);
    ASSERT_EQ(warned.size(), 1u);
    EXPECT_NE(warned[0].find("13 1x 15 16 17 18"), std::string::npos) << warned[0];
    const size_t first = warned[0].find("2024003");
    ASSERT_NE(first, std::string::npos) << warned[0];
    EXPECT_EQ(warned[0].find("2024003", first + 1), std::string::npos) << warned[0];
}

TEST(HotCodeFilter, ReplayUsesTheClassesBeforeThatIssue) {
    const TDrawHistory& h = SsqHistory();
    THotCodeFilter now, then;
    now.CondText = then.CondText = "LWR:10;RH:0-0;WH:2-4";
    ASSERT_TRUE(now.ResetAndPrepare(HistoryContext(h, "2024085")));
    ASSERT_TRUE(then.ResetAndPrepare(HistoryContext(h, "2015060")));
    ASSERT_NE(now.Sets[0].Codes, then.Sets[0].Codes);
    int differ = 0;
    for (const TStatDraw& d : h.Rows()) {
        const TChipView bet = View(d.ResultA1);
        EXPECT_EQ(now.ExecuteAtIssue(bet, "2015060"), then.Execute(bet));
        differ += now.Execute(bet) != then.Execute(bet);
    }
    EXPECT_GT(differ, 0);
    TDebugResult a, b;
    now.DebugChipAtIssue(View("01 02 03 04 05 06"), "2015060", true, a);
    then.DebugChip(View("01 02 03 04 05 06"), true, b);
    ASSERT_EQ(a.Items.size(), 2u);
    EXPECT_EQ(a.Items[0].Condition, "RH:0-0");
    for (size_t i = 0; i < 2; ++i) EXPECT_EQ(a.Items[i].Value, b.Items[i].Value);
}

TDrawHistory Records() {
    return MakeHistory({{"2024001", "01 02 03 04 05 06"},
                        {"2024002", "01 02 03 04 05 07"},
                        {"2024003", "01 02 03 04 08 09"},
                        {"2024004", "20 21 22 23 24 25"},
                        {"2024005", ""}});
}

TEST(KjRecFilter, PastDrawsAndNearMisses) {
    const TDrawHistory h = Records();
    struct Case {
        const char* cond;
        const char* bet;
        int32_t want;
    } const cases[] = {
        {"2024001-2024004;D0", "01 02 03 04 05 06", 1},  // equal to 2024001
        {"2024001-2024004;D0", "01 02 03 04 05 08", 0},
        {"2024001-2024004;D1", "01 02 03 04 05 08", 1},  // one number from 2024001 (and 2024002): stops at 1
        {"E|0-5;2024001-2024004;D1", "01 02 03 04 05 08", 3},  // 2024001, 2024002, 2024003
        {"E|0-2;2024001-2024004;D0;D1", "01 02 03 04 05 08", 3},  // stops at 3
        {"E|0-5;2024002-2024004;D1", "01 02 03 04 05 08", 2},   // the range leaves 2024001 out
        {"2024001-2024004;D6", "10 11 12 13 14 15", 1},  // no number shared
        {"2024001-2024004;D9", "01 02 03 04 05 06", 0},  // a difference above 7 is ignored
        {"2023001-2023099;D0", "01 02 03 04 05 06", 0},  // a range without draws
        {"E|0-9;2024001-2024005;D6", "10 11 30 31 32 33", 4},  // the undrawn row is no record
    };
    for (const Case& c : cases) {
        TKjRecFilter f;
        f.CondText = c.cond;
        ASSERT_TRUE(f.ResetAndPrepare(HistoryContext(h, "2024005"))) << c.cond;
        EXPECT_EQ(f.Execute(View(c.bet)), c.want) << c.cond << " / " << c.bet;
    }
}

TEST(KjRecFilter, ADamagedRecordIsLeftOutAndNamed) {
    const TDrawHistory h = MakeHistory({{"2024001", "01 02 03 04 05 06"},
                                        {"2024002", "01 02 0x 04 05 07"},
                                        {"2024003", "01 02 03 04 05 08"},
                                        {"2024004", ""}});
    TKjRecFilter f;
    f.CondText = "E|0-9;2024001-2024003;D1";
    TFilterContext ctx = HistoryContext(h, "2024004");
    std::vector<std::string> warnings;
    ctx.Warn = [&](const std::string& w) { warnings.push_back(w); };
    ASSERT_TRUE(f.ResetAndPrepare(ctx));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("第 2024002 期开奖结果有误（01 02 0x 04 05 07）"), std::string::npos) << warnings[0];
    EXPECT_EQ(f.Execute(View("01 02 03 04 05 09")), 2);  // 2024001 and 2024003 only
}

TEST(KjRecFilter, RefusedAndExplained) {
    const TDrawHistory h = Records();
    TKjRecFilter f;
    f.CondText = "2024001-2024004;Dx";
    EXPECT_FALSE(f.ResetAndPrepare(HistoryContext(h, "2024005")));
    f.CondText = "2024001-2024004;D";
    EXPECT_FALSE(f.ResetAndPrepare(HistoryContext(h, "2024005")));

    f.CondText = "E|0-1;2024001-2024004;D0;D1";
    ASSERT_TRUE(f.ResetAndPrepare(HistoryContext(h, "2024005")));
    TDebugResult r;
    f.DebugChip(View("01 02 03 04 05 08"), false, r);
    ASSERT_EQ(r.Items.size(), 1u);
    EXPECT_EQ(r.Items[0].Condition, "2024001-2024004\r\nD0\r\nD1");
    EXPECT_EQ(r.Items[0].Value, "符合");
    EXPECT_EQ(r.ErrCount, 2);
    EXPECT_EQ(r.TotalErr, 1);
    // One record only: within the own tolerance, explained as passing.
    f.DebugChip(View("01 02 03 04 08 10"), true, r);
    ASSERT_EQ(r.Items.size(), 1u);
    EXPECT_EQ(r.Items[0].Value, "不符合");
    EXPECT_EQ(r.ErrCount, 1);
    EXPECT_EQ(r.TotalErr, 0);
}

TEST(KjRecFilter, ADrawIsNoEarlierRecordOfItself) {
    const TDrawHistory h = Records();
    TKjRecFilter f;
    f.CondText = "2024001-2024004;D0";
    ASSERT_TRUE(f.ResetAndPrepare(HistoryContext(h, "2024005")));
    const TChipView draw3 = View("01 02 03 04 08 09");
    EXPECT_EQ(f.Execute(draw3), 1);
    EXPECT_EQ(f.ExecuteAtIssue(draw3, "2024003"), 0);
    EXPECT_EQ(f.ExecuteAtIssue(View("01 02 03 04 05 06"), "2024003"), 1);
    EXPECT_EQ(f.ExecuteUnlimited(draw3, "2024003", 1), 0);
}

TEST(KjRecFilter, CountsAgreeWithComparingDrawByDraw) {
    const TDrawHistory& h = SsqHistory();
    const auto& rows = h.Rows();
    const std::string from = rows[rows.size() - 300].Issue;
    const std::string to = rows.back().Issue;
    const std::string replay = rows[rows.size() - 130].Issue;
    TKjRecFilter f;
    f.CondText = "E|0-1000;" + from + "-" + to + ";D1;D2;D3";
    ASSERT_TRUE(f.ResetAndPrepare(HistoryContext(h, "2024086")));
    const auto draws = h.DrawsBetween(from, to);
    uint64_t seed = 12345;
    for (int trial = 0; trial < 300; ++trial) {
        uint64_t mask = 0;
        while (std::popcount(mask) < 6) {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            mask |= uint64_t{1} << (1 + (seed >> 33) % 33);
        }
        TChipView bet;
        uint8_t nums[6];
        int k = 0;
        for (int n = 1; n <= 33; ++n)
            if ((mask >> n) & 1) nums[k++] = static_cast<uint8_t>(n);
        bet.Assign(nums, 6, 6);
        int32_t all = 0, before = 0;
        for (const THistoryDraw& d : draws) {
            const int diff = 6 - std::popcount(mask & View(d.Result).AMask);
            if (diff < 1 || diff > 3) continue;
            ++all;
            if (d.Issue < replay) ++before;
        }
        EXPECT_EQ(f.Execute(bet), all);
        EXPECT_EQ(f.ExecuteAtIssue(bet, replay), before);
    }
}

}  // namespace
}  // namespace vek
