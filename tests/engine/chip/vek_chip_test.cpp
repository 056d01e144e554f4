// The lotto bet modes: what each writes for its settings, the messages of the
// refusals, the position post-filter, random picks and compound expansion.

#include "engine/chip/vek_chip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "bet_file_test_util.h"
#include "engine/chip/chip_file.h"
#include "engine/chip/combination.h"
#include "engine/chip/vek_result.h"
#include "engine/chip/wheel_source.h"
#include "engine/common/errors.h"
#include "engine/common/file_util.h"
#include "engine/common/paths.h"
#include "engine/common/progress.h"
#include "engine/data/db_ini.h"
#include "engine/data/qv_db.h"

namespace vek {
namespace {

using test::ReadAllBytes;
using test::ScratchDir;

// Seed content for the bet file. It is compared byte for byte later, so it has to differ from
// whatever a successful generation writes.
const std::string kOldBets = "old bet file";

// Both ends are included: Codes(1, 7) gives "01 02 03 04 05 06 07".
std::string Codes(int lo, int hi) { return TVekResult::RangeToCodes(lo, hi); }

// The wheel tests read real tables from the resource folder, so their counts and guarantees depend
// on the files under "wheels" there.
std::shared_ptr<IWheelTableSource> ShippedWheels() {
    return std::make_shared<TFolderWheelSource>(ProgramFolder::ResourceDir() + "wheels");
}

// One run of a bet mode in its own scratch folder. The order of the members matters: they are
// initialised as declared, and chip is built from out, which is itself built from dir.
struct Generation {
    ScratchDir dir;
    std::string out = dir.File("~CurTZ.vek");
    TVekChip chip;
    int64_t count = 0;

    // Writes the old content into the bet file before anything runs, so that a refused or empty
    // generation can be told from one that replaced the file. Tests needing other tables or the
    // position entry change chip between construction and Execute.
    Generation(const TLotteryInfo& lot, const std::string& mode, const std::string& compound, const std::string& settings)
        : chip(lot, out) {
        test::WriteAllBytes(out, kOldBets);
        chip.SetWheelSource(ShippedWheels());
        chip.Mode = mode;
        chip.Compound = compound;
        chip.Settings = settings;
    }
    // Passes on the chip's own result: in these tests a positive number of bets, 0 for a plan that
    // gives none, or -1 for a refusal or a cancel.
    int64_t Execute(IProgress* progress = nullptr) { return count = chip.Execute(progress); }
    // Reads the bets back from the file instead of asking the chip, so it checks what was really
    // stored. Call it after a generation that wrote bets; before that the file holds the seed
    // text. The texts are copied into strings because the records go away on return.
    std::vector<std::string> Bets() const {
        std::vector<std::string> bets;
        const TChipRecords r = LoadChipRecords(out, TLotteryInfo{});
        for (size_t i = 0; i < r.Count(); ++i) bets.emplace_back(r.Text(i));
        return bets;
    }
    // Two conditions: the seed bytes are still there, and the folder holds no second file. The
    // latter catches a temporary file left behind by a generation that gave up halfway.
    bool Untouched() const { return ReadAllBytes(out) == kOldBets && dir.Names() == std::vector<std::string>{"~CurTZ.vek"}; }
};

// How many of the numbers in codes occur in bet: Common("01 02 03 04 05 06", "03 09") is 1.
int Common(const std::string& bet, const std::string& codes) {
    return TVekResult::CountWildHits(bet, codes);
}

// ---------------------------------------------------------------------------
// The combination modes

TEST(VekChip, BankerModesKeepTheBetsWithEveryBanker) {
    // With 03 fixed, the other five numbers come from the six remaining picks, so C(6, 5) = 6 of
    // the 7 possible bets stay. The one dropped is 01 02 04 05 06 07.
    for (const char* mode : {"普通胆拖", "分组胆拖"}) {
        Generation r(test::Lotto6of33(), mode, Codes(1, 7), "03");
        ASSERT_EQ(r.Execute(), 6) << mode;
        const auto bets = r.Bets();
        ASSERT_EQ(bets.size(), 6u);
        for (const std::string& b : bets) EXPECT_EQ(Common(b, "03"), 1) << b;
        EXPECT_EQ(bets.front(), "01 02 03 04 05 06");
    }
}

TEST(VekChip, BankerModeRefusalsAndEmptyResults) {
    for (const char* settings : {
             "03 09",                 // 09 not picked: no bets
             "01 02 03 04 05 06 07",  // more bankers than numbers per bet
             "3",                     // not bet text: refused
         }) {
        Generation r(test::Lotto6of33(), "普通胆拖", Codes(1, 7), settings);
        // The three settings share one message but not one result: text that does not read gives
        // -1, while bankers that read but cannot be satisfied give 0.
        EXPECT_EQ(r.Execute(), std::string(settings) == "3" ? -1 : 0) << settings;
        EXPECT_EQ(r.chip.GetLastError(),
                  "对不起，投注条件设置错误！\r\n\r\n[原因分析]\r\n1、选择的胆必须被包含在原投注复式中。\r\n2、胆的个数太大。")
            << settings;
        EXPECT_TRUE(r.Untouched()) << settings;
    }
}

// Whatever the mode, a generation that ends without a bet (refused or simply
// empty) keeps the bets the user had instead of an empty file.
TEST(VekChip, GenerationWithoutBetsKeepsTheBetFile) {
    const char* noTable = "对不起，该组合无法进行缩水或缩水库文件丢失！";
    const char* nothing = "执行投注操作时出错或投注结果为0注！";
    // Each row reads correctly but leaves nothing to bet on. The overlay rows, for instance, shut
    // out 01 to 04 of eight picks, which leaves four numbers for a bet of six; the tail row shuts
    // out 01, 02 and 03 and leaves five.
    const struct {
        const char* mode;
        std::string compound;
        const char* settings;
        const char* positions;  // entered per position when not empty
        const char* error;      // the start of the message
    } cases[] = {
        {"普通胆拖", Codes(1, 7), "03 09", "", "对不起，投注条件设置错误！"},
        {"分组胆拖", Codes(1, 7), "03 09", "", "对不起，投注条件设置错误！"},
        {"分组叠加", Codes(1, 8), "01 02:0-0;03 04:0-0", "", "对不起，投注条件设置错误！"},
        {"标准叠加", Codes(1, 8), "01 02:0-0;03 04:0-0", "", "对不起，投注条件设置错误！"},
        {"尾号叠加", Codes(1, 8), "1:0-0;2:0-0;3:0-0", "", "对不起，投注条件设置错误！"},
        {"标准注水", Codes(1, 8), "7-9", "", "对不起，投注条件设置错误！"},
        {"冷号注水", Codes(1, 7), "10 11:3-3", "", "对不起，投注条件设置错误！"},
        {"标准缩水", Codes(1, 6), "中5保5", "", noTable},
        {"复式缩水", Codes(1, 8), "中5保5", "", nothing},
        {"加胆缩水", Codes(1, 8), "中5保5:20", "", noTable},
        {"全排列", Codes(1, 8), "", "09,10,11,12,13,14", nothing},  // the position filter keeps none
    };
    for (const auto& c : cases) {
        Generation r(test::Lotto6of33(), c.mode, c.compound, c.settings);
        // The position lists take effect only with EntryKind 1, so both are set together. This row
        // generates C(8, 6) = 28 bets first and loses them all in the filter, since no pick is
        // above 08.
        if (*c.positions) {
            r.chip.EntryKind = 1;
            r.chip.PositionCodes = c.positions;
        }
        EXPECT_EQ(r.Execute(), 0) << c.mode << " " << c.settings;
        EXPECT_EQ(r.chip.FilteredCount, 0) << c.mode << " " << c.settings;
        // rfind with position 0 can match at the start only, which makes this a prefix test. The
        // condition messages go on with an analysis of the reason that is not compared here.
        EXPECT_EQ(r.chip.GetLastError().rfind(c.error, 0), 0u) << c.mode << " " << r.chip.GetLastError();
        EXPECT_TRUE(r.Untouched()) << c.mode << " " << c.settings;
    }
}

// Digit 3 stands for the picks ending in 3, which are 03, 13 and 23. The five others are 01, 05,
// 24, 25 and 30, so a bet of six needs at least one of the three; 1-2 then shuts out the bets
// holding all of them.
TEST(VekChip, TailOverlayTurnsDigitsIntoPickedNumbers) {
    Generation r(test::Lotto6of33(), "尾号叠加", "01 03 05 13 23 24 25 30", "3:1-2");
    // One of 03 13 23 with all five others, or two of them with four.
    ASSERT_EQ(r.Execute(), 3 * 1 + 3 * 5);
    // Checks the bets themselves, since a right total could still come from wrong bets.
    for (const std::string& b : r.Bets()) {
        const int h = Common(b, "03 13 23");
        EXPECT_TRUE(h == 1 || h == 2) << b;
    }
    // The chip replaces its own Settings with the translated text, so after a generation the field
    // no longer holds the digits that were entered.
    EXPECT_EQ(r.chip.Settings, "03 13 23:1-2");
}

// Compares the overlay's count with a plain enumeration filtered here by hand. By hand the rows
// give 18, 1, 0 and 6 bets. In the last, either 02 comes alone with 04 to 08 (one bet), or 01 and
// 03 come without 02 and with four of those five (five bets).
TEST(VekChip, GroupOverlay) {
    const char* cases[] = {
        "01 02 03:1-2",
        "01 02 03:3-3;07 08:0-0",
        "01 02 03:0-0;04 05 06:0-0",  // needs six of the two others: none
        "01 02:1-1;02 03:1-1",        // a shared member: only the enumeration counts it
    };
    for (const char* settings : cases) {
        const struct {
            const char* settings;
        } c{settings};
        Generation r(test::Lotto6of33(), "分组叠加", Codes(1, 8), c.settings);
        const int64_t count = r.Execute();
        // Brute force over the 28 bets of 6 from 8.
        int64_t want = 0;
        // Lists the unfiltered bets, C(8, 6) = 28, without going through the overlay mode under
        // test.
        TCombination all(8, 0, 6);
        all.SetCodes(TVekChip::RangeToLines(1, 8));
        all.Generate(TCombMode::Plain);
        std::vector<std::string> texts;
        all.WriteToList(texts);
        // This second object generates nothing. It serves to read the settings into groups and to
        // turn their indexes back into numbers.
        TCombination g(8, 0, 6);
        g.SetCodes(TVekChip::RangeToLines(1, 8));
        ASSERT_TRUE(g.SetGroups(c.settings));
        for (const std::string& t : texts) {
            // A bet has to satisfy all groups at once; one hit count outside its range drops it
            // for good. For "01 02 03:1-2", the 10 bets holding all three numbers fail and 18
            // remain.
            bool keep = true;
            for (const TDanSet& d : g.Groups()) {
                std::string members;
                // The group keeps indexes into the picked numbers, not the numbers themselves, so
                // each goes through CodeText before it can be compared with a bet's text.
                for (uint8_t i : d.Codes) members += (members.empty() ? "" : " ") + std::string(g.CodeText(i));
                const int h = Common(t, members);
                keep = keep && h >= d.Min && h <= d.Max;
            }
            want += keep;
        }
        EXPECT_EQ(count, want) << c.settings;
        // An expected count of zero means no file was written, so reading bets back would make no
        // sense there; the old content must still be in place.
        if (want == 0)
            EXPECT_TRUE(r.Untouched()) << c.settings;
        else
            EXPECT_EQ(static_cast<int64_t>(r.Bets().size()), want) << c.settings;
    }
}

// One unreadable group refuses the whole setting, even when the group before it is fine. The three
// rows fail on a number that was not picked (09), a range that is not a number, and a missing
// range. The result is -1, unlike readable groups that merely leave no bet.
TEST(VekChip, OverlayWithAGroupThatDoesNotReadIsRefused) {
    for (const char* settings : {"01 02:1-2;01 09:1-1", "01 02:x-2", "01 02"}) {
        Generation r(test::Lotto6of33(), "分组叠加", Codes(1, 8), settings);
        EXPECT_EQ(r.Execute(), -1) << settings;
        EXPECT_TRUE(r.Untouched()) << settings;
        EXPECT_NE(r.chip.GetLastError().find("叠加设置中的号码必须被包含在原投注复式中"), std::string::npos);
    }
}

// The range says how many of the eight picks a bet holds; the rest is filled from the 25 other
// numbers of 33. For 5-6 that is C(8, 6) = 28 bets of picks alone plus C(8, 5) = 56 fives, each
// with one of 25 others, 1,428 in all.
TEST(VekChip, StandardInjection) {
    const struct {
        const char* settings;
        int64_t count;
    } cases[] = {
        {"6-6", 28},            // only picked numbers: C(8, 6)
        {"5-6", 28 + 56 * 25},  // or five of them and one of the 25 others
        {"0-0", 177'100},       // C(25, 6): none of them
        {"7-9", 0},
        {"6-265", 28},          // held in a byte: 265 is 9
    };
    for (const auto& c : cases) {
        Generation r(test::Lotto6of33(), "标准注水", Codes(1, 8), c.settings);
        EXPECT_EQ(r.Execute(), c.count) << c.settings;
        // For this row the total is not enough: 28 bets must also consist of picks throughout.
        if (std::string(c.settings) == "6-6") {
            for (const std::string& b : r.Bets()) EXPECT_EQ(Common(b, Codes(1, 8)), 6) << b;
        }
    }
    // A bound that is not a number is a refusal (-1), where the readable but impossible 7-9 above
    // gives 0.
    Generation bad(test::Lotto6of33(), "标准注水", Codes(1, 8), "a-6");
    EXPECT_EQ(bad.Execute(), -1);
    EXPECT_TRUE(bad.Untouched());
}

// Here the range counts the cold numbers in a bet, and the rest comes from the seven picks. For
// 1-2: two cold numbers times C(7, 5) = 21, plus both with C(7, 4) = 35, makes 77. Asking for
// three of two cold numbers gives none.
TEST(VekChip, ColdInjection) {
    const struct {
        const char* settings;
        int64_t count;
    } cases[] = {
        {"10 11:1-2", 2 * 21 + 35},  // one cold number and five picked, or both and four
        {"10 11:0-0", 7},            // no cold number: the bets of the picked numbers
        {"7", 7},                    // no ":": no cold numbers, every bet of the picked ones
        {"10 11:3-3", 0},
    };
    for (const auto& c : cases) {
        Generation r(test::Lotto6of33(), "冷号注水", Codes(1, 7), c.settings);
        EXPECT_EQ(r.Execute(), c.count) << c.settings;
    }
}

TEST(VekChip, FullCombinationOfSevenNumbers) {
    Generation r(test::Lotto6of33(), "全排列", Codes(1, 7), "");
    ASSERT_EQ(r.Execute(), 7);
    TChipFileHeader h;
    // The third argument receives the file header, so the stored totals can be checked apart from
    // the records.
    LoadChipRecords(r.out, TLotteryInfo{}, &h);
    EXPECT_EQ(h.TotalBets, 7);
    EXPECT_EQ(h.RecordCount, 7);
    // Six two-digit numbers and the five blanks between them take 6 * 2 + 5 = 17 bytes; records
    // carry no line end.
    EXPECT_EQ(h.RecordSize, 17);
    // A 32-byte header followed by the records without gaps: 32 + 119 = 151 bytes.
    EXPECT_EQ(FileSize(r.out), 32 + 7 * 17);
}

TEST(VekChip, SecondZoneFollowsEveryRecord) {
    // The second zone is appended whole to each record instead of being split into single bets, so
    // seven records come out whatever its length.
    Generation all(test::Lotto6Plus1(), "全排列", Codes(1, 7) + " + 05 09", "");
    EXPECT_EQ(all.Execute(), 7);  // the full combination counts records
    EXPECT_EQ(all.Bets().front(), "01 02 03 04 05 06 + 05 09");

    // Unlike the full combination, this mode returns bets rather than records. A caller comparing
    // the result with the file's record count has to know which of the two it holds.
    Generation banker(test::Lotto6Plus1(), "普通胆拖", Codes(1, 7) + " + 05 09", "03");
    EXPECT_EQ(banker.Execute(), 12);  // 6 records, two second-zone choices each
    EXPECT_EQ(banker.Bets().size(), 6u);

    // Two numbers of four in the second zone: C(4, 2) choices per record.
    Generation pair(test::Lotto5Plus2(), "普通胆拖", Codes(1, 6) + " + 01 02 03 04", "03");
    // Banker 03 with four of the other five picks gives C(5, 4) = 5 records, and each stands for
    // C(4, 2) = 6 second-zone pairs: 30 bets.
    EXPECT_EQ(pair.Execute(), 5 * 6);
    EXPECT_EQ(pair.Bets().front(), "01 02 03 04 05 + 01 02 03 04");
}

// Numbers that break the bet text's rule are refused naming why, before
// anything is written: bets made of them would open nowhere.
TEST(VekChip, CompoundsThatDoNotReadAreRefused) {
    // The complete message is this line, the compound exactly as entered, then the reason, so the
    // user sees which text was meant.
    const std::string head = "对不起，投注复式错误！\r\n";
    const struct {
        TLotteryInfo lot;
        const char* compound;
        const char* reason;
    } cases[] = {
        {test::Lotto6Plus1(), "01 03 02 04 05 06 07", ": 号码未按从小到大顺序排列！"},
        {test::Lotto6Plus1(), "01 02 0a 04 05 06 07", ": 包含非法字符：a "},
        {test::Lotto6Plus1(), "01 02 03 04 05 06 34", ": 包含大于33的号码！"},
        {test::Lotto6Plus1(), "01 02 03 04 05 06 07 + 17", ": 包含大于16的号码！"},
        {test::Lotto6Plus1(), "01 01 02 03 04 05 06", ": 号码 01 重复出现！"},
        {test::Lotto6Plus1(), "01 02 03 04 05 06 07 + 09 07", ": 号码未按从小到大顺序排列！"},
        {test::Lotto6Plus1(), "01 02 03 04 05 06 07 + 07 07", ": 号码 07 重复出现！"},
        // A second zone where the lottery has none.
        {test::Lotto6of33(), "01 02 03 04 05 06 07 + 08", ": 包含非法字符：+ "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.compound);
        Generation r(c.lot, "全排列", c.compound, "");
        // Faults in the numbers are refusals (-1) in either zone. The limit differs by zone: 34 is
        // beyond the 33 of the first, 17 beyond the 16 of the second.
        EXPECT_EQ(r.Execute(), -1);
        EXPECT_EQ(r.chip.GetLastError(), head + c.compound + c.reason);
        EXPECT_TRUE(r.Untouched());
    }
}

// Every mode of a lottery whose bet holds two second-zone numbers, given
// picks or settings that cannot make a bet of it: refused with the reason,
// by the window's check (CheckYield) and by the generation alike, the bet
// file untouched.
TEST(VekChip, PicksThatCannotMakeABetAreRefusedInEveryMode) {
    // The message quotes the compound after its line break, which is why the rows using it share
    // one compound.
    const std::string back = "对不起，投注复式的后区至少要选择 2 个号码！\r\n01 02 03 04 05 06 07 + 12";
    const std::string settings = "对不起，投注条件设置错误！\r\n\r\n";
    // The lottery here takes five numbers of 35 and two of the second zone. The rows ending in "+
    // 12" offer one second-zone number, so they must fail whatever their mode and settings; the
    // later rows have a valid second zone and fail for other reasons.
    const struct {
        const char* mode;
        const char* compound;
        const char* settings;
        std::string error;
    } cases[] = {
        {"普通胆拖", "01 02 03 04 05 06 07 + 12", "03", back},
        {"分组胆拖", "01 02 03 04 05 06 07 + 12", "03", back},
        {"分组叠加", "01 02 03 04 05 06 07 + 12", "01 02 03:1-2", back},
        {"标准叠加", "01 02 03 04 05 06 07 + 12", "01 02 03:1-2", back},
        {"尾号叠加", "01 02 03 04 05 06 07 + 12", "1:0-1", back},
        {"标准缩水", "01 02 03 04 05 06 07 + 12", "中4保4", back},
        {"加胆缩水", "01 02 03 04 05 06 07 + 12", "中4保4:20", back},
        {"复式缩水", "01 02 03 04 05 06 07 + 12", "中4保4:复6式", back},
        {"全排列", "01 02 03 04 05 06 07 + 12", "", back},
        {"标准注水", "01 02 03 04 05 06 07 + 12", "0-5", back},
        {"冷号注水", "01 02 03 04 05 06 07 + 12", "20 21:0-1", back},
        // Fewer first-zone numbers than a bet where every bet is made of picks.
        {"全排列", "01 02 03 04 + 11 12", "", "对不起，投注复式至少要选择 5 个号码！"},
        // A wheel's bets: fewer numbers than a bet, a banker outside the zone
        // or twice.
        {"复式缩水", "01 02 03 04 05 06 07 08 + 11 12", "中4保4:复4式", settings + "复式缩水的复4式少于每注的 5 个号码。"},
        {"标准缩水", "01 02 03 04 05 06 07 08 + 11 12", "中4保4:36", settings + "胆码 36 不在选号范围 01-35 之内。"},
        {"标准缩水", "01 02 03 04 05 06 07 08 + 11 12", "中4保4:20 20", settings + "胆码 20 重复出现。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.compound + " " + c.settings);
        Generation r(test::Lotto5Plus2(), c.mode, c.compound, c.settings);
        // Asked first on the same chip, and it must leave the file alone as well, since Untouched
        // is checked after both calls.
        EXPECT_FALSE(r.chip.CheckYield());
        EXPECT_EQ(r.chip.GetLastError(), c.error);
        EXPECT_EQ(r.Execute(), -1);
        // The text is compared again after Execute, so the window and the generation cannot drift
        // apart in what they tell the user.
        EXPECT_EQ(r.chip.GetLastError(), c.error);
        EXPECT_TRUE(r.Untouched());
    }
}

TEST(VekChip, CompoundWithoutPlusKeepsSixtyNumbers) {
    TLotteryInfo lot = test::Lotto6of33();
    // Raises the highest number so that 61 and 62 are valid. The two are then dropped for the
    // limit of sixty numbers, not refused for their value.
    lot.ZoneA.CodeMax = 70;
    TVekChip chip(lot);
    ASSERT_TRUE(chip.ParseCompound(Codes(1, 62)));
    EXPECT_EQ(chip.FrontCodes.size(), 60u);
    EXPECT_EQ(chip.FrontText, Codes(1, 60));
    EXPECT_TRUE(chip.BackText.empty());
    // Blanks alone are no compound: parsing fails instead of giving an empty pick.
    EXPECT_FALSE(chip.ParseCompound("   "));
    lot.BCount = 1;
    lot.HasZoneB = true;
    lot.ZoneB.CodeMin = 1;
    lot.ZoneB.CodeMax = 16;
    // Uses the lottery after it has gained a second zone, which is what lets the text contain a
    // "+".
    TVekChip twoZones(lot);
    // Extra blanks around numbers and the "+" are accepted, and both zone texts come out with
    // single blanks and no margin.
    ASSERT_TRUE(twoZones.ParseCompound(" 01  02 03 +  07 "));
    EXPECT_EQ(twoZones.FrontText, "01 02 03");
    EXPECT_EQ(twoZones.BackText, "07");
}

TEST(VekChip, RequestsBeyondReasonAreRefusedBeforeWriting) {
    TLotteryInfo lot = test::Lotto6of33();
    // Seven numbers per bet from sixty. With ten picks, the range 0-7 admits each possible split
    // between picks and others, so the total is that of all sevens of sixty.
    lot.ACount = lot.ZoneA.CodeCount = 7;
    lot.ZoneA.CodeMax = 60;
    Generation r(lot, "标准注水", Codes(1, 10), "0-7");  // C(60, 7): 386,206,920 bets
    EXPECT_EQ(r.Execute(), -1);
    EXPECT_TRUE(r.Untouched());
    // The message names the count in plain digits, without separators, together with the limit.
    EXPECT_NE(r.chip.GetLastError().find("386206920"), std::string::npos) << r.chip.GetLastError();
    EXPECT_NE(r.chip.GetLastError().find("上限"), std::string::npos);
}

TEST(VekChip, CancelLeavesTheBetFileAsItWas) {
    // All 33 numbers make C(33, 6) = 1,107,568 bets, a run long enough to be interrupted while it
    // is under way.
    Generation r(test::Lotto6of33(), "全排列", Codes(1, 33), "");
    CancelAtPollProgress cancel(2);
    EXPECT_EQ(r.Execute(&cancel), -1);
    // A cancel returns -1 just like a refusal, so the message is what tells the two apart.
    EXPECT_EQ(r.chip.GetLastError(), "投注操作被取消！");
    EXPECT_TRUE(r.Untouched());
}

// ---------------------------------------------------------------------------
// The wheel modes

// Whether every p-subset of the picked numbers meets some bet in q numbers.
bool Guarantees(const std::vector<std::string>& bets, const std::string& picked, int p, int q) {
    // Builds the p-subsets with the same combination class the modes use, then tests each against
    // the bets. For ten picks and p = 5 that is C(10, 5) = 252 subsets.
    const TByteArrayChip nums = TVekResult::CodesToBytes(picked);
    TCombination subsets(static_cast<int>(nums.size()), 0, p);
    std::string lines;
    // SetCodes takes two-digit numbers, each with a line break in front, the form RangeToLines
    // produces; numbers below 10 need their leading zero.
    for (uint8_t n : nums) lines += "\r\n" + std::string(n < 10 ? "0" : "") + std::to_string(n);
    subsets.SetCodes(lines);
    subsets.Generate(TCombMode::Plain);
    std::vector<std::string> sets;
    subsets.WriteToList(sets);
    // The first subset that no bet meets in q numbers settles the answer. An empty list of bets
    // therefore fails as soon as there is one subset.
    for (const std::string& s : sets)
        if (std::none_of(bets.begin(), bets.end(), [&](const std::string& b) { return Common(b, s) >= q; }))
            return false;
    return true;
}

TEST(VekChip, StandardWheelKeepsItsGuarantee) {
    Generation r(test::Lotto6of33(), "标准缩水", Codes(1, 10), "中5保5");
    const int64_t count = r.Execute();
    // Stops here when there are no bets, as the checks below would read a file that was never
    // written.
    ASSERT_GT(count, 0) << r.chip.GetLastError();
    const auto bets = r.Bets();
    EXPECT_EQ(static_cast<int64_t>(bets.size()), count);
    EXPECT_LT(count, 210);  // fewer than the full 6-of-10 set
    EXPECT_TRUE(Guarantees(bets, Codes(1, 10), 5, 5));
    // CheckBet returns an empty text for a valid bet, so each bet taken from the table must also
    // pass the lottery's own rules.
    const TVekResult lib(test::Lotto6of33());
    for (const std::string& b : bets) EXPECT_EQ(lib.CheckBet(b), "") << b;
}

TEST(VekChip, WheelWithBankersAddsThemToEveryBet) {
    // The banker lies outside the ten picks and takes one of the six places, so the table has to
    // supply rows of five.
    Generation r(test::Lotto6of33(), "标准缩水", Codes(1, 10), "中5保5:20");
    ASSERT_GT(r.Execute(), 0) << r.chip.GetLastError();
    const auto bets = r.Bets();
    for (const std::string& b : bets) {
        EXPECT_EQ(Common(b, "20"), 1) << b;
        EXPECT_EQ(TVekResult::GetCodeCount(b), 6);
    }
    // With the banker drawn, four of the picked numbers drawn are kept.
    EXPECT_TRUE(Guarantees(bets, Codes(1, 10), 4, 4));

    // The stated size includes the bankers: a bet of seven with 20 and 30 in it holds five of the
    // picks.
    Generation two(test::Lotto6of33(), "复式缩水", Codes(1, 10), "中5保4:复7式:20 30");
    ASSERT_GT(two.Execute(), 0) << two.chip.GetLastError();
    for (const std::string& b : two.Bets()) {
        EXPECT_EQ(Common(b, "20 30"), 2) << b;
        EXPECT_EQ(TVekResult::GetCodeCount(b), 7);
    }
}

TEST(VekChip, CompoundWheelWritesBetsOfItsSize) {
    // Bets of eight are larger than the lottery's six and are stored unexpanded, so the result
    // counts compound bets.
    Generation r(test::Lotto6of33(), "复式缩水", Codes(1, 12), "中5保5:复8式");
    ASSERT_GT(r.Execute(), 0) << r.chip.GetLastError();
    const auto bets = r.Bets();
    for (const std::string& b : bets) EXPECT_EQ(TVekResult::GetCodeCount(b), 8) << b;
    // Goes through C(12, 5) = 792 subsets of the picks.
    EXPECT_TRUE(Guarantees(bets, Codes(1, 12), 5, 5));
}

TEST(VekChip, WheelRefusals) {
    const char* noTable = "对不起，该组合无法进行缩水或缩水库文件丢失！";
    const struct {
        const char* mode;
        const char* compound;
        const char* settings;
        const char* error;
    } cases[] = {
        {"标准缩水", "01 02 03 04 05 06", "中5保5", noTable},                // no table for 6 picked numbers
        {"标准缩水", "01 02 03 04 05 06 07 08", "中9保9", noTable},
        {"标准缩水", "01 02 03 04 05 06 07 08", "中5保5:20 21 22", "对不起，[加胆缩水]最多支持两个胆！"},
        {"标准缩水", "01 02 03 04 05 06 07 08", "中5保5:03", "对不起，胆不能被包含在投注复式中！"},
        {"加胆缩水", "01 02 03 04 05 06 07 08", "中5保5:20", noTable},        // has no bet size
        {"复式缩水", "01 02 03 04 05 06 07 08", "中5保5", "执行投注操作时出错或投注结果为0注！"},
        {"标准缩水", "01 02 03 04 05 06 07 08", "5保5", "执行投注操作时出错或投注结果为0注！"},
    };
    for (const auto& c : cases) {
        Generation r(test::Lotto6of33(), c.mode, c.compound, c.settings);
        // In contrast to refused compounds, these wheel faults give 0, so a caller has to look at
        // the message for the cause.
        EXPECT_EQ(r.Execute(), 0) << c.settings;
        EXPECT_EQ(r.chip.GetLastError(), c.error) << c.settings;
        EXPECT_TRUE(r.Untouched()) << c.settings;
    }
}

TEST(VekChip, DamagedOrMissingTablesGiveTheMissingTableMessage) {
    ScratchDir tables;
    // The folder is named for the row size and the file for picks, drawn and kept numbers: eight
    // picks with 中5保5 look for S6/C8S5E5.txt.
    std::filesystem::create_directories(tables.File("S6"));
    // The first row is complete, yet the table counts as unusable as a whole; its good rows are
    // not written either.
    test::WriteAllBytes(tables.File("S6/C8S5E5.txt"), "010203040506\n01020304050\n");  // a short row
    test::WriteAllBytes(tables.File("S6/C8S4E4.txt"), "010203040509\n");                // index 9 of 8
    // Two digits per place, each a position among the picked numbers. CRLF line ends are accepted
    // as well as the bare LF of the files above.
    test::WriteAllBytes(tables.File("S6/C8S3E3.txt"), "010203040506\r\n030405060708\r\n");
    // The first two settings meet the damaged tables, the third a table that does not exist. All
    // must look the same to the user.
    for (const char* settings : {"中5保5", "中4保4", "中6保6"}) {
        Generation r(test::Lotto6of33(), "标准缩水", Codes(1, 8), settings);
        r.chip.SetWheelSource(std::make_shared<TFolderWheelSource>(tables.Path()));
        EXPECT_EQ(r.Execute(), 0) << settings;
        EXPECT_EQ(r.chip.GetLastError(), "对不起，该组合无法进行缩水或缩水库文件丢失！");
        EXPECT_TRUE(r.Untouched());
    }
    Generation ok(test::Lotto6of33(), "标准缩水", Codes(1, 8), "中3保3");
    ok.chip.SetWheelSource(std::make_shared<TFolderWheelSource>(tables.Path()));
    EXPECT_EQ(ok.Execute(), 2);
    // The picks are 01 to 08, so position and number coincide and the rows appear in the file
    // unchanged.
    EXPECT_EQ(ok.Bets(), (std::vector<std::string>{"01 02 03 04 05 06", "03 04 05 06 07 08"}));

    Generation none(test::Lotto6of33(), "标准缩水", Codes(1, 8), "中3保3");
    // A chip without a source must not fail on the missing object; it reports the same missing
    // table.
    none.chip.SetWheelSource(nullptr);
    EXPECT_EQ(none.Execute(), 0);
    EXPECT_EQ(none.chip.GetLastError(), "对不起，该组合无法进行缩水或缩水库文件丢失！");
}

TEST(VekChip, WheelTablesComeFromTheConfigurationStore) {
    const std::string packed = ProgramFolder::ResourceDir() + "program/qv.cfg";
    // The packed store is optional: without it the test is skipped, not failed.
    if (!FileExists(packed)) GTEST_SKIP() << "no packed configuration store in " << packed;
    ScratchDir dir;
    const std::string copy = dir.File("qv.cfg");
    // Opens a copy, so whatever the database does to its file stays in the scratch folder.
    test::WriteAllBytes(copy, ReadAllBytes(packed));
    // Declared before the chip that uses it, so it is destroyed after the wheel source built on
    // it.
    TQvDB db(copy, StorePassword());
    Generation store(test::Lotto6of33(), "标准缩水", Codes(1, 11), "中5保4");
    store.chip.SetWheelSource(std::make_shared<TQvWheelSource>(db));
    ASSERT_GT(store.Execute(), 0) << store.chip.GetLastError();
    Generation folder(test::Lotto6of33(), "标准缩水", Codes(1, 11), "中5保4");
    ASSERT_GT(folder.Execute(), 0);
    // Both sources must deliver the same rows in the same order, as the lists are compared element
    // by element.
    EXPECT_EQ(store.Bets(), folder.Bets());
}

// The size comes from three places: the standard wheel takes the 6 passed in, the compound wheel
// reads it from its own part of the text, and 加胆缩水 has none and gets 0. Blanks around the parts
// are allowed, but leftover characters such as the x in 中7保6x make the text unreadable.
TEST(VekChip, ReadsWheelSettingsByTheirPattern) {
    const struct {
        const char* mode;
        const char* settings;
        bool ok;
        int p, q, size;
        const char* bankers;
    } cases[] = {
        {"标准缩水", "中7保6", true, 7, 6, 6, ""},
        {"标准缩水", "中5保5:05 09", true, 5, 5, 6, "05 09"},
        {"复式缩水", "中5保4:复9式", true, 5, 4, 9, ""},
        {"复式缩水", "中5保4:复10式:05", true, 5, 4, 10, "05"},
        {"复式缩水", " 中5保4 : 复9式 ", true, 5, 4, 9, ""},
        {"加胆缩水", "中5保5:05", true, 5, 5, 0, "05"},
        {"复式缩水", "中5保4", false, 0, 0, 0, ""},
        {"复式缩水", "中5保4:复式", false, 0, 0, 0, ""},
        {"标准缩水", "中a保6", false, 0, 0, 0, ""},
        {"标准缩水", "中7保6x", false, 0, 0, 0, ""},
    };
    for (const auto& c : cases) {
        TWheelSettings ws;
        ASSERT_EQ(TVekChip::ParseWheelSettings(c.mode, c.settings, 6, ws), c.ok) << c.settings;
        // After a failed parse the fields are not compared, so nothing should be read into what
        // they hold then.
        if (!c.ok) continue;
        EXPECT_EQ(ws.P, c.p) << c.settings;
        EXPECT_EQ(ws.Q, c.q) << c.settings;
        EXPECT_EQ(ws.BetSize, c.size) << c.settings;
        EXPECT_EQ(ws.Bankers, c.bankers) << c.settings;
    }
}

// ---------------------------------------------------------------------------
// Settings check, position post-filter, reduction

TEST(VekChip, SettingsCheck) {
    // The message lists all cold numbers entered, not just 07, the one that clashes with the
    // picks.
    const std::string cold =
        "对不起，所选冷号不能包含投注复式中的投注结果！\r\n\r\n投注复式: 01 02 03 04 05 06 07\r\n冷号复式: 07 20";
    const struct {
        const char* mode;
        const char* settings;
        const std::string error;
    } cases[] = {
        {"分组叠加", "", "对不起，过滤条件设置错误或不完整！"},
        {"尾号叠加", "", "对不起，过滤条件设置错误或不完整！"},
        {"冷号注水", "07 20:0-2", cold},
        {"冷号注水", "08 20:0-2", ""},
        {"复式缩水", "中7保6", "对不起，请正确设置复式缩水投注条件！"},
        {"复式缩水", "中7保6:复6式", ""},
        {"普通胆拖", "", ""},
        {"全排列", "", ""},
    };
    for (const auto& c : cases) {
        // The checks need no bet file, so the chip is built without one.
        TVekChip chip(test::Lotto6of33());
        chip.Compound = Codes(1, 7);
        chip.Mode = c.mode;
        chip.Settings = c.settings;
        EXPECT_EQ(chip.CheckSettings(), c.error.empty()) << c.mode << " " << c.settings;
        EXPECT_EQ(chip.GetLastError(), c.error) << c.mode << " " << c.settings;
    }
}

// Ranges read as minimum-maximum and numbers of the lottery: anything else
// is refused by name before a generation could write nothing. The plan's
// own check lets them pass, so that a plan still saves what was typed.
TEST(VekChip, GenerationCheckNamesBadRangesAndNumbers) {
    const std::string head = "对不起，投注条件设置错误！\r\n\r\n";
    const struct {
        const char* mode;
        const char* settings;
        std::string error;
    } cases[] = {
        {"分组叠加", "01 02:3-1", head + "叠加设置“01 02:3-1”中的猜中范围 3-1 有误：最小值大于最大值。"},
        {"分组叠加", "01 02:1-2;03 04:2-0", head + "叠加设置“03 04:2-0”中的猜中范围 2-0 有误：最小值大于最大值。"},
        {"分组叠加", "01 34:1-2", head + "叠加设置“01 34:1-2”中的号码 34 不在选号范围 01-33 之内。"},
        {"分组叠加", "01 02:-1-2", head + "叠加设置“01 02:-1-2”中的猜中范围 -1-2 有误：不能小于 0。"},
        {"分组叠加", "01 02:1-2", ""},
        {"分组叠加", "01 02:2-2", ""},
        {"尾号叠加", "38:2-1", head + "叠加设置“38:2-1”中的猜中范围 2-1 有误：最小值大于最大值。"},
        {"尾号叠加", "38:1-2", ""},
        {"标准注水", "6-4", head + "注水范围 6-4 有误：最小值大于最大值。"},
        {"标准注水", "6-265", ""},  // held in a byte: 6-9
        {"冷号注水", "40:0-1", head + "冷号 40 不在选号范围 01-33 之内。"},
        {"冷号注水", "20 21:2-1", head + "注水范围 2-1 有误：最小值大于最大值。"},
        {"普通胆拖", "03 40", head + "胆码 40 不在选号范围 01-33 之内。"},
        {"普通胆拖", "03 07", ""},
        {"分组叠加", "01 02:x-2", TVekChip::kOverlayError},  // does not read
    };
    for (const auto& c : cases) {
        TVekChip chip(test::Lotto6of33());
        chip.Compound = Codes(1, 8);
        chip.Mode = c.mode;
        chip.Settings = c.settings;
        // Must pass for all rows, bad ranges included: this is the check that lets a plan be saved
        // as typed. It runs before CheckYield so that the message compared below is the one from
        // the stricter check.
        EXPECT_TRUE(chip.CheckSettings()) << c.mode << " " << c.settings;
        EXPECT_EQ(chip.CheckYield(), c.error.empty()) << c.mode << " " << c.settings;
        EXPECT_EQ(chip.GetLastError(), c.error) << c.mode << " " << c.settings;
    }
}

// A plan sure to give no bet is refused without writing; the count of every
// plan passed agrees with the generation.
TEST(VekChip, CheckYieldRefusesPlansWithoutBets) {
    const std::string few = "对不起，投注复式至少要选择 6 个号码！";
    // The refusals come from how the parts combine. With 01 02:0-0 a bet needs all six of 03 to
    // 08, but 0-5 allows five at most. In the row that passes, 03 and 04 are out, 01 and 02 are
    // in, and 05 to 08 fill up: exactly one bet.
    const struct {
        const char* mode;
        int picks;
        const char* settings;
        std::string error;
    } cases[] = {
        {"普通胆拖", 5, "", few},
        {"全排列", 5, "", few},
        {"分组叠加", 5, "01 02:1-2", few},
        {"普通胆拖", 8, "03 20", TVekChip::kBankerError},  // a banker that was not picked
        {"普通胆拖", 8, "01 02 03 04 05 06 07", TVekChip::kBankerError},
        {"普通胆拖", 8, "03", ""},
        {"分组叠加", 8, "01 02:0-0;03 04 05 06 07 08:0-5", TVekChip::kOverlayError},
        {"分组叠加", 8, "01 20:1-1", TVekChip::kOverlayError},  // 20 was not picked
        {"分组叠加", 8, "01 02 03:2-2;03 04:0-0", ""},  // shared 03: 01 02 and four of 05-08
        {"分组叠加", 8, "01 02 03:3-3;03 04:0-0", TVekChip::kOverlayError},
        {"尾号叠加", 8, "9:1-1", TVekChip::kOverlayError},  // no picked number ends in 9
        {"尾号叠加", 8, "12:1-2", ""},
        {"标准注水", 8, "7-9", TVekChip::kInjectError},
        {"标准注水", 8, "5-6", ""},
        {"冷号注水", 7, "10 11:3-3", TVekChip::kInjectError},
        {"冷号注水", 7, "10 11:1-2", ""},
        {"标准缩水", 8, "中7保6", ""},  // the table decides
    };
    for (const auto& c : cases) {
        TVekChip chip(test::Lotto6of33());
        chip.Compound = Codes(1, c.picks);
        chip.Mode = c.mode;
        chip.Settings = c.settings;
        EXPECT_EQ(chip.CheckYield(), c.error.empty()) << c.mode << " " << c.settings;
        if (!c.error.empty()) {
            EXPECT_EQ(chip.GetLastError(), c.error) << c.mode << " " << c.settings;
            continue;
        }
        // For a wheel the check cannot promise bets, as that depends on the table, so no
        // generation is tried.
        if (std::string_view(c.mode) == "标准缩水") continue;
        // Runs the accepted plan for real; a check that lets through a plan without bets fails
        // here.
        Generation r(test::Lotto6of33(), c.mode, Codes(1, c.picks), c.settings);
        EXPECT_GT(r.Execute(), 0) << c.mode << " " << c.settings << ": " << r.chip.GetLastError();
    }
}

TEST(VekChip, WheelModesTakeOnlyThePicksTheirTablesCover) {
    // Every offered setting has a table from k - b + 1 to 20 picked numbers;
    // outside that the check says so before the missing-table message could.
    const std::string few6 = "对不起，缩水投注至少要选择 7 个号码！";
    const std::string many = "对不起，缩水投注最多只能选择 20 个号码！";
    // The lower limit follows from size and bankers: size 6 needs 7 picks, with one banker 6 - 1 +
    // 1 = 6, with two 5, and size 8 needs 9. The upper limit of 20 is the same for both modes.
    const struct {
        const char* mode;
        int picks;
        const char* settings;
        std::string error;
    } cases[] = {
        {"标准缩水", 6, "中5保5", few6},
        {"标准缩水", 7, "中5保5", ""},
        {"标准缩水", 20, "中3保3", ""},
        {"标准缩水", 21, "中3保3", many},
        {"标准缩水", 5, "中5保5:30", "对不起，缩水投注至少要选择 6 个号码！"},
        {"标准缩水", 6, "中5保5:30", ""},  // one banker: rows of five from six picks
        {"标准缩水", 4, "中5保5:30 31", "对不起，缩水投注至少要选择 5 个号码！"},
        {"复式缩水", 8, "中5保5:复8式", "对不起，缩水投注至少要选择 9 个号码！"},
        {"复式缩水", 9, "中5保5:复8式", ""},
        {"复式缩水", 25, "中5保5:复8式", many},
        {"标准缩水", 25, "5保5", ""},  // not a wheel text: generation gives its own refusal
    };
    for (const auto& c : cases) {
        TVekChip chip(test::Lotto6of33());
        chip.Compound = Codes(1, c.picks);
        chip.Mode = c.mode;
        chip.Settings = c.settings;
        EXPECT_EQ(chip.CheckSettings(), c.error.empty()) << c.mode << " " << c.picks << " " << c.settings;
        EXPECT_EQ(chip.GetLastError(), c.error) << c.mode << " " << c.picks << " " << c.settings;
        // Skips the refused rows and the text that is no wheel setting. What remains passed the
        // check and must find its table below.
        if (!c.error.empty() || !std::string_view(c.settings).starts_with("中")) continue;
        Generation r(test::Lotto6of33(), c.mode, Codes(1, c.picks), c.settings);
        EXPECT_GT(r.Execute(), 0) << c.mode << " " << c.picks << " " << c.settings << ": " << r.chip.GetLastError();
    }
}

TEST(VekChip, PositionFilterKeepsBetsWithEveryNumberInItsPosition) {
    Generation r(test::Lotto6of33(), "全排列", Codes(1, 8), "");
    r.chip.EntryKind = 1;
    // One list per position, separated by commas; the comma at the end adds no seventh position.
    // No bet can start with 02, because the second number would then be 03 and the third could not
    // be 03 as well.
    r.chip.PositionCodes = "01 02,02 03,03,04 05,05 06 07,07 08,";
    // Returns the number generated before the filter, C(8, 6) = 28; what is left after it is in
    // FilteredCount.
    EXPECT_EQ(r.Execute(), 28);
    const auto bets = r.Bets();
    EXPECT_EQ(r.chip.FilteredCount, static_cast<int64_t>(bets.size()));
    EXPECT_EQ(bets, (std::vector<std::string>{"01 02 03 04 05 07", "01 02 03 04 05 08", "01 02 03 04 06 07",
                                              "01 02 03 04 06 08", "01 02 03 04 07 08", "01 02 03 05 06 07",
                                              "01 02 03 05 06 08", "01 02 03 05 07 08"}));
    TChipFileHeader h;
    LoadChipRecords(r.out, TLotteryInfo{}, &h);
    // The header must be rewritten along with the records, or it would still claim 28 bets.
    EXPECT_EQ(h.TotalBets, 8);
    EXPECT_EQ(r.dir.Names(), std::vector<std::string>{"~CurTZ.vek"});

    // With the grid entry the filter does nothing.
    Generation grid(test::Lotto6of33(), "全排列", Codes(1, 8), "");
    // These lists would leave a single bet if they were applied. EntryKind keeps its default, so
    // they are ignored and FilteredCount equals the full count.
    grid.chip.PositionCodes = "01,02,03,04,05,06";
    EXPECT_EQ(grid.Execute(), 28);
    EXPECT_EQ(grid.chip.FilteredCount, 28);
}

TEST(VekChip, PositionFilterOnAnEmptyFile) {
    ScratchDir dir;
    const std::string f = dir.File("~CurTZ.vek");
    test::WriteRawBetFile(f, 0, 0, 17, {});
    TVekChip chip(test::Lotto6of33(), f);
    chip.EntryKind = 1;
    chip.PositionCodes = "01,02,03,04,05,06";
    EXPECT_EQ(chip.ApplyPositionFilter(0), 0);
    // A file with a header and no records must come through unchanged to the byte.
    EXPECT_EQ(ReadAllBytes(f), test::HeaderBytes(0, 0, 17));
}

TEST(VekChip, PositionFilterRewritesAFileOnItsOwn) {
    ScratchDir dir;
    const std::string f = dir.File("~CurTZ.vek");
    test::WriteRawBetFile(f, 3, 3, 17, {"01 02 03 04 05 06", "01 02 03 04 05 07", "02 03 04 05 06 07"});
    TVekChip chip(test::Lotto6of33(), f);
    chip.EntryKind = 1;
    chip.PositionCodes = "01,02,03,04,05,06 07";
    // The argument is the number of bets before filtering. The third bet fails on its first
    // number, 02, and the two others stay in their order.
    EXPECT_EQ(chip.ApplyPositionFilter(3), 2);
    TChipFileHeader h;
    const TChipRecords r = LoadChipRecords(f, TLotteryInfo{}, &h);
    EXPECT_EQ(h.TotalBets, 2);
    EXPECT_EQ(r.Text(1), "01 02 03 04 05 07");
}

TEST(VekChip, ShrinkResultByType) {
    ScratchDir dir;
    const std::string f = dir.File("~CurTZ.vek");
    // The first two bets share five numbers; the third shares four with each of them. That is why
    // the types below leave different numbers of bets.
    const std::vector<std::string> bets = {"01 02 03 04 05 06", "01 02 03 04 05 07", "01 02 03 04 08 09"};
    SaveChipRecords(f, TChipRecords::FromLines(bets));
    const std::string before = ReadAllBytes(f);
    TVekChip chip(test::Lotto6of33(), f);
    EXPECT_EQ(chip.ShrinkResult(0, "options"), 0);  // 自由缩水 changes nothing
    // For a type that changes nothing the result is 0, which does not mean that the file is empty.
    EXPECT_EQ(chip.ShrinkResult(7, ""), 0);
    EXPECT_EQ(ReadAllBytes(f), before);
    EXPECT_EQ(chip.ShrinkResult(1, ""), 2);
    EXPECT_EQ(LoadChipRecords(f, TLotteryInfo{}).Count(), 2u);
    // Works on the two bets left by the call before, not on the original three, so the order of
    // these calls matters.
    EXPECT_EQ(chip.ShrinkResult(2, ""), 1);
}

// ---------------------------------------------------------------------------
// Class-level routines

TEST(VekChip, RandomCodesOfTheWholeRangeAreAPermutation) {
    const std::string codes = TVekChip::MakeRandomCodes(33, 33);
    // Each number takes three characters, two digits and a blank, and the last one keeps its blank
    // too.
    ASSERT_EQ(codes.size(), 33u * 3);
    std::set<int> seen;
    for (size_t i = 0; i < codes.size(); i += 3) {
        EXPECT_EQ(codes[i + 2], ' ');
        seen.insert(std::stoi(codes.substr(i, 2)));
    }
    // 33 different values with 1 as the lowest and 33 as the highest leave no gap, so each number
    // occurs exactly once.
    EXPECT_EQ(seen.size(), 33u);
    EXPECT_EQ(*seen.begin(), 1);
    EXPECT_EQ(*seen.rbegin(), 33);
}

TEST(VekChip, RandomCodesRedrawRepeats) {
    // The first 5 is taken, the next two are repeats and drawn again, then 7 and 3 follow: five
    // calls for three numbers. The result keeps the order drawn and is not sorted.
    std::vector<int> script = {5, 5, 5, 7, 3};
    size_t at = 0;
    int calls = 0;
    auto pick = [&](int lo, int hi) {
        EXPECT_EQ(lo, 1);
        EXPECT_EQ(hi, 9);
        ++calls;
        // Wraps around, so surplus calls show up in the count below instead of reading past the
        // end of the script.
        return script[at++ % script.size()];
    };
    EXPECT_EQ(TVekChip::MakeRandomCodes(9, 3, pick), "05 07 03 ");
    EXPECT_EQ(calls, 5);

    // A source that keeps repeating gives up after 10,001 redraws.
    calls = 0;
    // The comma expression counts the call and returns 4. After one draw for each number and
    // 10,001 redraws the repeat is accepted, so the result can hold a number twice when the source
    // offers nothing else.
    EXPECT_EQ(TVekChip::MakeRandomCodes(9, 2, [&](int, int) { return ++calls, 4; }), "04 04 ");
    EXPECT_EQ(calls, 1 + 1 + 10'001);
    EXPECT_EQ(TVekChip::MakeRandomCodes(9, 0), "");
}

TEST(VekChip, ExpandCompoundList) {
    const TStrArrayChip source = {"01 02 03 04 05 06 07", "01 02 03 04 05 06", "", "01 02",
                                  "01 02 03 04 05 06 07 + 08"};
    TStrArrayChip target;
    // Entries too short for a bet, the empty one among them, add nothing and are no error. A
    // compound of seven gives C(7, 6) = 7 bets, and its second zone is carried over to each of
    // them.
    EXPECT_EQ(TVekChip::ExpandCompoundList(source, target, 0, 6), 7 + 1 + 0 + 0 + 7);
    ASSERT_EQ(target.size(), 15u);
    EXPECT_EQ(target[0], "01 02 03 04 05 06");
    EXPECT_EQ(target[6], "02 03 04 05 06 07");
    EXPECT_EQ(target[7], "01 02 03 04 05 06");
    EXPECT_EQ(target[8], "01 02 03 04 05 06 + 08");
    EXPECT_EQ(target[14], "02 03 04 05 06 07 + 08");

    TStrArrayChip fives;
    // A size given as the third argument is used directly; above it is 0 and the six comes from
    // the fourth. Here C(6, 5) = 6.
    EXPECT_EQ(TVekChip::ExpandCompoundList({"01 02 03 04 05 06"}, fives, 5), 6);
    // Text that is not a number throws, whereas a short entry is passed over quietly.
    EXPECT_THROW(TVekChip::ExpandCompoundList({"01 0x 03"}, fives, 2), ConversionError);

    // The bets arrive one at a time as views, so they are copied into strings before being
    // compared. C(4, 3) = 4, in ascending order.
    std::vector<std::string> streamed;
    EXPECT_EQ(TVekChip::ExpandCompoundToStream(
                  "01 02 03 04", [&](std::string_view b) { streamed.emplace_back(b); }, 3),
              4);
    EXPECT_EQ(streamed, (std::vector<std::string>{"01 02 03", "01 02 04", "01 03 04", "02 03 04"}));
}

TEST(VekChip, RangeToLines) {
    // The break stands before each number, the first included, so none follows the last.
    EXPECT_EQ(TVekChip::RangeToLines(8, 11), "\r\n08\r\n09\r\n10\r\n11");
    // A range whose end lies below its start gives an empty text, not an error.
    EXPECT_EQ(TVekChip::RangeToLines(3, 2), "");
}

}  // namespace
}  // namespace vek
