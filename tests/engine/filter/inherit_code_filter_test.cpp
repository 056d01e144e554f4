#include "engine/filter/inherit_code_filter.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "cond2_test_util.h"

namespace vek {
namespace {

using filtertest::HistoryContext;
using filtertest::MakeHistory;
using filtertest::View;

TDrawHistory Small() {
    return MakeHistory({{"2024001", "01 02 03 04 05 06"},
                        {"2024002", "07 08 09 10 11 12"},
                        {"2024003", "01 07 13 14 15 16"},
                        {"2024004", ""}});
}

int32_t Verdict(const TDrawHistory& h, const std::string& cond, std::string_view bet) {
    TInheritCodeFilter f;
    f.CondText = cond;
    EXPECT_TRUE(f.ResetAndPrepare(HistoryContext(h, "2024004"))) << cond;
    return f.Execute(View(bet));
}

TEST(InheritCodeFilter, KindsAgainstTheDrawRowsBack) {
    const TDrawHistory h = Small();  // one row back: 01 07 13 14 15 16
    struct Case {
        const char* cond;
        const char* bet;
        int32_t want;
    } const cases[] = {
        {"K|YYYYYYY:G1YC:1-2", "01 07 20 21 22 23", 0},  // repeats two
        {"K|YYYYYYY:G1YC:1-2", "01 07 13 21 22 23", 1},  // three
        {"K|YYYYYYY:G1YC:1-2", "20 21 22 23 24 25", 1},  // none
        {"D|YYYYYYn:G1YC:0-0", "20 21 22 23 24 25", 1},
        // Only the reference's numbers at the chosen positions count: 01, 07.
        {"K|YYnnnnn:G1YC:0-0", "13 14 15 16 20 21", 0},
        {"K|YYnnnnn:G1YC:1-1", "07 14 15 16 20 21", 0},
        // Same parity at positions 1-3: 03/01, 08/07, 13/13 -> 2.
        {"K|YYYnnnn:G1JO:2-2", "03 08 13 20 21 22", 0},
        // Both prime or both not at positions 1-2: 02/01 yes, 09/07 no.
        {"K|YYnnnnn:G1ZH:1-1", "02 09 13 20 21 22", 0},
        // Same number at positions 1 and 3.
        {"K|YYYnnnn:G1TW:2-2", "01 08 13 20 21 22", 0},
        {"K|YYYnnnn:G1XX:2-2", "01 08 13 20 21 22", 0},  // other letters read as TW
        // Two rows back: 07 08 09 10 11 12.
        {"K|YYYYYYn:G2TW:6-6", "07 08 09 10 11 12", 0},
        // Three rows back: 01 02 03 04 05 06; positions past the bet are not chosen.
        {"K|YYYYYYY:G3TW:2-2", "01 02", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Verdict(h, c.cond, c.bet), c.want) << c.cond << " / " << c.bet;
}

TEST(InheritCodeFilter, SeventhPositionOfASevenNumberLottery) {
    const TDrawHistory h = MakeHistory({{"2024001", "01 02 03 04 05 06 30"},
                                        {"2024002", "07 08 09 10 11 12 31"},
                                        {"2024003", "01 07 13 14 15 16 32"},
                                        {"2024004", ""}});
    EXPECT_EQ(Verdict(h, "D|nnnnnnY:G2TW:1-1", "01 02 03 04 05 06 31"), 1);
    EXPECT_EQ(Verdict(h, "D|nnnnnnY:G2TW:1-1", "01 02 03 04 05 06 32"), 0);
}

TEST(InheritCodeFilter, MalformedLinesAreRefused) {
    const TDrawHistory h = Small();
    TInheritCodeFilter f;
    for (const char* cond : {
             "K|YYYYYYn:G1YC:0-1;K|YYYYYYn:G1YC0-1",  // never read with the line before's fields
             "K|YYYYYYn:G1YCX:0-1", "K|YYYYYYn:GxYC:0-1", "K|YYYYYYn:G1YC:0", "K|YYYYYYn:G1YC:a-1",
             "K|:G1YC:0-1", "K|YYYYYYn"}) {
        f.CondText = cond;
        EXPECT_FALSE(f.ResetAndPrepare(HistoryContext(h, "2024004"))) << cond;
    }
    f.CondText = "K|YYYYYYn:G1YC:0-1";
    TFilterContext none = HistoryContext(h, "2024004");
    none.History = nullptr;
    EXPECT_FALSE(f.ResetAndPrepare(none));
    // Without a draw that many rows back the reference is empty: every value 0.
    f.CondText = "K|YYYYYYn:G9YC:0-0";
    ASSERT_TRUE(f.ResetAndPrepare(HistoryContext(h, "2024004")));
    EXPECT_EQ(f.Execute(View("01 02 03 04 05 06")), 0);
}

TEST(InheritCodeFilter, ADamagedDrawIsNamedAndOnlyItsLinesAreLeftOut) {
    const TDrawHistory h = MakeHistory({{"2024001", "01 02 03 04 05 06"},
                                        {"2024002", "07 08 09 10 11 12"},
                                        {"2024003", "01 07 1x 14 15 16"},  // typed in wrongly
                                        {"2024004", ""}});
    TInheritCodeFilter f;
    // Both lines would remove a bet repeating no number of their draw.
    f.CondText = "E|0-5\r\nK|YYYYYYn:G1YC:1-6\r\nK|YYYYYYn:G2YC:1-6";
    TFilterContext ctx = HistoryContext(h, "2024004");
    std::vector<std::string> warnings;
    ctx.Warn = [&](const std::string& w) { warnings.push_back(w); };
    ASSERT_TRUE(f.ResetAndPrepare(ctx));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind("对不起，第 2024003 期开奖结果有误（01 07 1x 14 15 16）", 0), 0u) << warnings[0];
    EXPECT_EQ(f.Execute(View("20 21 22 23 24 25")), 1);  // only the line of 2024002 judges
    EXPECT_EQ(f.Execute(View("07 21 22 23 24 25")), 0);
    // Replayed at an issue whose previous draw is the damaged one, likewise.
    EXPECT_EQ(f.ExecuteAtIssue(View("20 21 22 23 24 25"), "2024004"), 1);
}

TEST(InheritCodeFilter, ReplayUsesTheDrawBeforeThatIssue) {
    const TDrawHistory h = Small();
    TInheritCodeFilter f;
    f.CondText = "D|YYYYYYn:G1YC:1-6";  // remove bets repeating a number of the last draw
    ASSERT_TRUE(f.ResetAndPrepare(HistoryContext(h, "2024004")));
    const TChipView bet = View("08 20 21 22 23 24");
    EXPECT_EQ(f.Execute(bet), 0);
    EXPECT_EQ(f.ExecuteAtIssue(bet, "2024003"), 1);  // 08 was in the draw before 2024003
    EXPECT_EQ(f.ExecuteAtIssue(bet, "2024002"), 0);
    TDebugResult r;
    f.DebugChipAtIssue(bet, "2024003", false, r);
    ASSERT_EQ(r.Items.size(), 1u);
    EXPECT_EQ(r.Items[0].Value, "1");
    EXPECT_EQ(r.TotalErr, 1);
}

TEST(InheritCodeFilter, LearningPairsEachDrawWithItsOwnIssue) {
    const TDrawHistory h = Small();
    TInheritCodeFilter f;
    TBatFltSet set;
    set.IssueMin = "2024002";
    set.IssueMax = "2024003";
    set.OverlayRate = 10000;
    // Newest first, as the batch settings give a range chosen upwards:
    // 2024003 repeats 07 of 2024002, 2024002 repeats nothing of 2024001.
    set.Draws = {"01 07 13 14 15 16", "07 08 09 10 11 12"};
    set.DrawChips.resize(2);
    std::vector<std::string> lines = {"E|0-1", "K|YYYYYYn:G1YC:5-5", "K|YYnnnnn:G1TW:5-5"};
    EXPECT_EQ(f.RunBatchUpdate(lines, set, HistoryContext(h, "2024004")), 2);
    EXPECT_EQ(lines[1], "K|YYYYYYn:G1YC:0-1");
    EXPECT_EQ(lines[2], "K|YYnnnnn:G1TW:0-0");
    // Oldest first: the same pairs.
    std::reverse(set.Draws.begin(), set.Draws.end());
    lines = {"K|YYYYYYn:G1YC:5-5"};
    EXPECT_EQ(f.RunBatchUpdate(lines, set, HistoryContext(h, "2024004")), 1);
    EXPECT_EQ(lines[0], "K|YYYYYYn:G1YC:0-1");
    // A draw typed in is judged against the draw before the issue bet on.
    set.Draws = {"01 07 20 21 22 23"};
    set.DrawChips.resize(1);
    lines = {"K|YYYYYYn:G1YC:5-5"};
    EXPECT_EQ(f.RunBatchUpdate(lines, set, HistoryContext(h, "2024004")), 1);
    EXPECT_EQ(lines[0], "K|YYYYYYn:G1YC:2-2");
}

}  // namespace
}  // namespace vek
