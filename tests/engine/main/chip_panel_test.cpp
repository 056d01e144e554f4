// What the bet panel shows for a lottery and an issue, read from a draw
// database: the issues newest first with the current one, the draw before
// the chosen issue, its date.

#include "engine/main/chip_panel.h"

#include <algorithm>
#include <gtest/gtest.h>

#include "engine/chip/vek_chip.h"
#include "engine/chip/wheel_source.h"
#include "engine/common/paths.h"
#include "engine/data/dm_lottery.h"
#include "engine/data/lottery_db.h"
#include "main_test_util.h"

namespace vek {
namespace {

using namespace maintest;

// A database of the shipped lotteries with the draws the test adds.
std::unique_ptr<TdmLottery> MakeDb(const ProgramDir& dir) {
    const std::string res = dir.File("res");
    std::filesystem::create_directories(res);
    const std::string db = ProgramFolder::ResourceDir() + "db/";
    for (const char* f : {"schema.sql", "lotteries.sql"})
        std::filesystem::copy_file(db + f, res + "/" + f, std::filesystem::copy_options::overwrite_existing);
    TLotteryDb::CreateDatabase(dir.File("vek.db"), res);
    auto dm = std::make_unique<TdmLottery>(dir.File("vek.db"));
    struct Row {
        const char* issue;
        const char* end;
        const char* a1;
    } rows[] = {
        {"2024001", "2024-01-02 21:15:00", "01 05 09 14 22 30"},
        {"2024002", "2024-01-04 21:15:00", "03 08 11 19 27 33"},
        {"2024003", "2024-01-07 21:15:00", "02 06 13 18 25 31"},
        {"2024004", "2099-01-01 21:15:00", ""},
        {"2024005", "2099-02-01 21:15:00", ""},
    };
    for (const auto& r : rows)
        EXPECT_TRUE(dm->ExecSQL("INSERT INTO LotteryIssue (LotteryID, Issue, EndTime, ResultA1, ResultA2) "
                                "VALUES (1, ?, ?, ?, '07')",
                                {r.issue, r.end, r.a1}))
            << dm->LastError();
    return dm;
}

TEST(ChipPanel, AnIssueChangeGivesTheDrawBeforeItAndItsDate) {
    ProgramDir dir;
    auto dm = MakeDb(dir);
    struct Case {
        const char* issue;
        const char* kj;
        const char* time;
    } cases[] = {
        {"2024003", "03 08 11 19 27 33", "2024-01-07 开奖"},
        {"2024004", "02 06 13 18 25 31", "2099-01-01 开奖"},
        {"2024001", "", "2024-01-02 开奖"},
        {"2023999", "", ""},
    };
    for (const auto& c : cases) {
        const TIssueInfo info = IssueChanged(*dm, 1, c.issue);
        EXPECT_EQ(info.Issue, c.issue);
        EXPECT_EQ(info.KjResult, c.kj) << c.issue;
        EXPECT_EQ(info.TimeText, c.time) << c.issue;
    }
}

TEST(ChipPanel, ALotteryShowsItsIssuesNewestFirstWithTheCurrentOne) {
    ProgramDir dir;
    auto dm = MakeDb(dir);
    const TLotteryPanelInfo info = LotteryPanelInfo(*dm, Ssq(true));
    EXPECT_EQ(info.Issues, (std::vector<std::string>{"2024005", "2024004", "2024003", "2024002", "2024001"}));
    EXPECT_EQ(info.CurrentIssue, 1) << "the first issue not drawn yet";
    EXPECT_EQ(info.BigCodeMin, 17);
    EXPECT_EQ(info.FSSSCountItems, (std::vector<std::string>{"复7式", "复8式", "复9式", "复10式"}));

    TLotteryInfo other = Ssq();
    other.LotteryID = 2;  // no draws
    EXPECT_TRUE(LotteryPanelInfo(*dm, other).Issues.empty());
    EXPECT_EQ(LotteryPanelInfo(*dm, other).CurrentIssue, -1);
}

TEST(ChipPanel, EveryOfferedWheelSettingHasItsTable) {
    // Each "中p保q" the shrink pages offer for a bet size they can make
    // (standard: the lottery's first-zone count 5..7; compound: 复6式..复10式),
    // over k - b + 1 .. TVekChip::kMaxWheelPicks picked numbers, with 0, 1 or
    // 2 bankers: a table ships.
    TFolderWheelSource tables(ProgramFolder::ResourceDir() + "wheels");
    std::vector<std::string> missing;
    for (const auto* items : {&TChipModePages::BZSSItems(), &TChipModePages::FSSSItems()})
        for (int size = 5; size <= 10; ++size)
            for (const std::string& item : TChipModePages::WheelItemsFor(*items, size)) {
                TWheelSettings ws;
                ASSERT_TRUE(TVekChip::ParseWheelSettings("标准缩水", item, 6, ws)) << item;
                ASSERT_LE(ws.Q, size) << item;
                for (int b = 0; b <= 2; ++b) {
                    const int k = size - b, q = ws.Q - b;
                    if (q < 1) continue;
                    for (int n = k + 1; n <= TVekChip::kMaxWheelPicks; ++n) {
                        const std::string key = "C" + std::to_string(n) + "S" + std::to_string(ws.P - b) + "E" +
                                                std::to_string(q);
                        if (tables.ReadMatrix("S" + std::to_string(k), key).empty())
                            missing.push_back(item + " S" + std::to_string(k) + "/" + key);
                    }
                }
            }
    EXPECT_TRUE(missing.empty()) << missing.size() << " missing, first " << (missing.empty() ? std::string() : missing.front());
}

TEST(ChipPanel, EachShippedLotteryOffersTheWheelsItsBetsCanKeep) {
    // A wheel is offered when one bet can hold its q numbers; p may exceed the
    // count the lottery draws (a cover of every 8 picks with 5 still holds for
    // every 5 of them drawn). The combos start on 中7保6 where it is offered.
    ProgramDir dir;
    auto dm = MakeDb(dir);
    using V = std::vector<std::string>;
    const V& bzss = TChipModePages::BZSSItems();
    const V& fsss = TChipModePages::FSSSItems();
    const V fiveBZSS = {"中8保5", "中7保5", "中7保4", "中6保5", "中6保4", "中5保5", "中5保4",
                        "中5保3", "中4保4", "中4保3", "中3保3", "中3保2", "中2保2"};
    const V sixBZSS(bzss.begin() + 1, bzss.end());  // all but 中8保7
    const V sixFSSS = {"中8保6", "中8保5", "中7保6", "中7保5", "中7保4", "中6保6", "中6保5", "中6保4",
                       "中5保5", "中5保4", "中5保3", "中4保4", "中4保3", "中3保3", "中3保2", "中2保2"};
    const V sevenFSSS(fsss.begin() + 1, fsss.end());  // all but 中8保8
    const struct {
        const char* Name;
        int ACount;
        V BZSS;
        const char* BZSSFirst;
        const char* FirstCount;  // the compound count the lottery's combo starts on
        V FSSS;
    } cases[] = {
        {"双色球", 6, sixBZSS, "中7保6", "复7式", sevenFSSS},
        {"大乐透", 5, fiveBZSS, "中8保5", "复6式", sixFSSS},
        {"七乐彩", 7, bzss, "中7保6", "复8式", fsss},
        {"22选5", 5, fiveBZSS, "中8保5", "复6式", sixFSSS},
        {"15选5", 5, fiveBZSS, "中8保5", "复6式", sixFSSS},
        {"36选7", 7, bzss, "中7保6", "复8式", fsss},
    };
    for (const auto& c : cases) {
        TLotteryInfo lottery;
        dm->GetLotteryInfo(dm->GetLotteryID(c.Name), lottery);
        ASSERT_EQ(lottery.ACount, c.ACount) << c.Name;
        const V offered = TChipModePages::OfferedBZSS(lottery);
        EXPECT_EQ(offered, c.BZSS) << c.Name;
        EXPECT_EQ(TChipModePages::WheelChoice(offered, TChipModePages::kInitialWheel), c.BZSSFirst) << c.Name;
        const V counts = TChipModePages::FSSSCountItems(lottery);
        ASSERT_FALSE(counts.empty()) << c.Name;
        EXPECT_EQ(counts.front(), c.FirstCount) << c.Name;
        const V compound = TChipModePages::OfferedFSSS(counts.front());
        EXPECT_EQ(compound, c.FSSS) << c.Name;
        EXPECT_EQ(TChipModePages::WheelChoice(compound, TChipModePages::kInitialWheel), "中7保6") << c.Name;
    }
    // Before a compound count is chosen every wheel is offered.
    EXPECT_EQ(TChipModePages::OfferedFSSS(""), fsss);
    EXPECT_EQ(TChipModePages::OfferedFSSS("复10式"), fsss);
}

TEST(ChipPanel, AWheelComboShowsTheLastChoiceWhileOffered) {
    using V = std::vector<std::string>;
    const V five = TChipModePages::WheelItemsFor(TChipModePages::BZSSItems(), 5);
    const V six = TChipModePages::WheelItemsFor(TChipModePages::BZSSItems(), 6);
    const struct {
        const V* Offered;
        const char* Preferred;
        const char* Shown;
    } cases[] = {
        {&six, "中5保3", "中5保3"},  // the user's choice
        {&five, "中7保6", "中8保5"},  // not offered: the first
        {&six, "中7保6", "中7保6"},  // back on a lottery offering it
        {&five, "中6保6", "中8保5"},
        {&six, "中9保9", "中7保6"},  // a text no list holds: the initial wheel
        {&six, "", "中7保6"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TChipModePages::WheelChoice(*c.Offered, c.Preferred), c.Shown) << c.Preferred;
    EXPECT_EQ(TChipModePages::WheelChoice({}, "中7保6"), "");
}

}  // namespace
}  // namespace vek
