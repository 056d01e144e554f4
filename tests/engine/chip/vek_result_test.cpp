// The lotto bet text: parsing, checking, the number forms, the merge counts
// and compound expansion.

#include "engine/chip/vek_result.h"

#include <gtest/gtest.h>

#include "bet_file_test_util.h"
#include "engine/common/errors.h"

namespace vek {
namespace {

using test::Lotto5Plus2;
using test::Lotto6of33;
using test::Lotto6Plus1;

TEST(VekResultText, CodeCountAndZones) {
    struct Case {
        const char* text;
        int count;
        bool split;
        const char* front;
        const char* back;
    };
    const Case cases[] = {
        {"03 11 + 07", 3, true, "03 11", "07"},  // " + " takes the room of one number
        {"", 0, false, "", ""},
        {"   ", 0, false, "", ""},
        {"01", 1, true, "01", ""},
        {" 01 02 03 04 05 06 ", 6, true, "01 02 03 04 05 06", ""},
        {"01 02 03 04 05 06 + 07 08", 8, true, "01 02 03 04 05 06", "07 08"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TVekResult::GetCodeCount(c.text), c.count);
        std::string front = "x", back = "x";
        EXPECT_EQ(TVekResult::SplitZones(c.text, front, back), c.split);
        if (c.split) {
            EXPECT_EQ(front, c.front);
            EXPECT_EQ(back, c.back);
        }
    }
    EXPECT_EQ(TVekResult::GetCode("03 11 17", 2), "11");
    EXPECT_EQ(TVekResult::GetCode("03 11 17", 4), "");
}

TEST(VekResultText, CodesToBytes) {
    struct Case {
        const char* text;
        TByteArrayChip bytes;
    };
    const Case good[] = {
        {"03 11 17 22 28 30", {3, 11, 17, 22, 28, 30}},
        {"03 11 + 07", {3, 11, 7}},  // both zones, in text order
        {"", {}},
        {" 60 ", {60}},
    };
    for (const Case& c : good) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TVekResult::CodesToBytes(c.text), c.bytes);
    }
    // Texts that break the form are refused, never read as fewer numbers.
    for (const char* bad : {"01 0a", "1 2 3", "01 02 0", "01  02", "0102", "01 ** 09", "01 + 02 + 03", "+ 01"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(TVekResult::CodesToBytes(bad), ConversionError);
        uint8_t buf[8];
        EXPECT_EQ(TVekResult::ParseCodes(bad, buf, 8), -1);
    }
    uint8_t buf[2];
    EXPECT_EQ(TVekResult::ParseCodes("01 02", buf, 2), 2);
    EXPECT_EQ(TVekResult::ParseCodes("01 02 03", buf, 2), -1);  // more numbers than room
}

TEST(VekResultText, BytesToCodesRoundTrip) {
    EXPECT_EQ(TVekResult::BytesToCodes({3, 11, 7}), "03 11 07");
    EXPECT_EQ(TVekResult::BytesToCodes({}), "");
    const std::string text = "01 09 10 33 60";
    EXPECT_EQ(TVekResult::BytesToCodes(TVekResult::CodesToBytes(text)), text);
}

TEST(VekResultText, TextToView) {
    TChipView v;
    ASSERT_TRUE(TVekResult::TextToView("01 02 33 + 07", v));
    EXPECT_EQ(v.ACount, 3);
    EXPECT_EQ(v.BCount, 1);
    EXPECT_EQ(v.AMask, (uint64_t{1} << 1) | (uint64_t{1} << 2) | (uint64_t{1} << 33));
    EXPECT_EQ(v.BMask, uint64_t{1} << 7);
    EXPECT_EQ(v.B[0], 7);
    ASSERT_TRUE(TVekResult::TextToView("05 06", v));  // a reused view starts afresh
    EXPECT_EQ(v.BCount, 0);
    EXPECT_EQ(v.BMask, 0u);
    EXPECT_FALSE(TVekResult::TextToView("05 x6", v));
}

TEST(VekResultCheck, MessagesInOrder) {
    TVekResult lib(Lotto6of33());
    struct Case {
        const char* text;
        const char* suffix;  // "" for a valid bet
    };
    const Case cases[] = {
        {"01 02 03 04 05 06", ""},
        {"01 03 02", ": 号码未按从小到大顺序排列！"},
        {"01 0a", ": 包含非法字符：a "},
        {"00 01", ": 包含小于01的号码！"},
        {"01 34", ": 包含大于33的号码！"},
        // A number met before is named, wherever it stands.
        {"01 01", ": 号码 01 重复出现！"},
        {"05 10 05", ": 号码 05 重复出现！"},
        {"05 03 05", ": 号码未按从小到大顺序排列！"},
        // The character check runs over the whole text before any number.
        {"03 01 x", ": 包含非法字符：x "},
        {"01 02 + 03", ": 包含非法字符：+ "},
        {"01 中", ": 包含非法字符：中 "},  // the whole character, not a byte of it
        // Numbers left to right: the first failure wins.
        {"34 00", ": 包含大于33的号码！"},
        {"01  02", ": 投注复式格式错误或包含非法字符！ "},
        {"0102", ": 投注复式格式错误或包含非法字符！ "},
        {"01 02 0", ": 投注复式格式错误或包含非法字符！ "},
        {"1 2", ": 投注复式格式错误或包含非法字符！ "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string want = *c.suffix ? std::string(c.text) + c.suffix : std::string();
        EXPECT_EQ(lib.CheckBet(c.text), want);
    }
}

TEST(VekResultCheck, WholeBetChecksBothZones) {
    TVekResult lib(Lotto6Plus1());
    EXPECT_EQ(lib.CheckBetText("01 02 03 04 05 06 + 07"), "");
    EXPECT_EQ(lib.CheckBetText("01 02 03 04 05 06 + 17"), "01 02 03 04 05 06 + 17: 包含大于16的号码！");
    EXPECT_EQ(lib.CheckBetText("01 02 03 04 05 34 + 07"), "01 02 03 04 05 34 + 07: 包含大于33的号码！");
    EXPECT_EQ(lib.CheckBetText("01 02 03 04 05 06+07"), "01 02 03 04 05 06+07: 投注复式格式错误或包含非法字符！ ");
    // Without a second zone the "+" is an illegal character.
    EXPECT_EQ(TVekResult(Lotto6of33()).CheckBetText("01 02 + 07"), "01 02 + 07: 包含非法字符：+ ");
}

// Bet text of another lottery is bet text here as well; what tells it
// apart is how many numbers each zone holds.
TEST(VekResultCheck, LotteryBetNeedsASingleBetsNumbersInEachZone) {
    const TVekResult ssq(Lotto6Plus1()), dlt(Lotto5Plus2());
    const struct {
        const TVekResult& lib;
        const char* text;
        const char* suffix;  // "" when the text is a bet of the lottery
    } cases[] = {
        {ssq, "01 02 03 04 05 06 + 07", ""},
        {ssq, "01 02 03 04 05 06 07 + 08 09", ""},  // a compound
        {ssq, "01 02 03 04 05 06", ""},              // the first zone alone, as the program writes it
        {ssq, "01 02 03 04 05 + 01 02 03", ": 前区号码少于6个，不是本彩票的投注！"},
        {ssq, "01 02 03 04 05 + 01 02", ": 前区号码少于6个，不是本彩票的投注！"},
        {ssq, "01 02 03 04 05 06 + 17", ": 包含大于16的号码！"},
        {dlt, "01 02 03 04 05 + 01 02", ""},
        {dlt, "01 02 03 04 05 06 + 07", ": 后区号码少于2个，不是本彩票的投注！"},
        {dlt, "01 02 03 04", ": 前区号码少于5个，不是本彩票的投注！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.lib.CheckLotteryBet(c.text), *c.suffix ? std::string(c.text) + c.suffix : std::string());
    }
    // CheckBetText takes any count: a media tip may name a few numbers.
    EXPECT_EQ(ssq.CheckBetText("01 02 03 04 05 + 01 02 03"), "");
}

// A record refused names what is wrong with it. One written as bet text is
// refused for what its numbers break, in the words a line of a bet text is
// refused with; one that is no bet text is shown as it is.
TEST(VekResultCheck, RefusedRecordSaysWhatIsWrong) {
    const std::string ssq = "对不起，文件第 1 条记录的投注不是“双色球”的投注：\r\n";
    const std::string dlt = "对不起，文件第 1 条记录的投注不是“大乐透”的投注：\r\n";
    const std::string damaged = "对不起，第 1 注投注格式错误：";
    const struct {
        TLotteryInfo lot;
        std::string raw;
        std::string want;  // without the file's line
    } cases[] = {
        {Lotto6Plus1(), "05 05 10 12 20 30 + 07", ssq + "05 05 10 12 20 30 + 07: 号码 05 重复出现！"},
        {Lotto6Plus1(), "05 10 12 20 30 31 + 07 07", ssq + "05 10 12 20 30 31 + 07 07: 号码 07 重复出现！"},
        {Lotto6Plus1(), "05 10 12 20 30 31 32 30   ", ssq + "05 10 12 20 30 31 32 30: 号码 30 重复出现！"},
        {Lotto5Plus2(), "01 02 03 04 05 + 05 06 06", dlt + "01 02 03 04 05 + 05 06 06: 号码 06 重复出现！"},
        {Lotto6Plus1(), "02 01 03 04 05 06 + 07", ssq + "02 01 03 04 05 06 + 07: 号码未按从小到大顺序排列！"},
        {Lotto6Plus1(), "05 10 12 20 30 31 + 31", ssq + "05 10 12 20 30 31 + 31: 包含大于16的号码！"},
        {Lotto6Plus1(), std::string("01 02 03\0\0\0", 11), damaged + "01 02 03（记录含零字节，文件已损坏）"},
        {Lotto6Plus1(), "01 0x 03 04 05 06", damaged + "01 0x 03 04 05 06"},
        // Without a lottery (the form alone) the order is named as a note.
        {TLotteryInfo{}, "02 01 03 04 05 06", damaged + "02 01 03 04 05 06（号码未按从小到大顺序排列）"},
        {TLotteryInfo{}, "01 02 03 + 05 05", damaged + "01 02 03 + 05 05（号码 05 重复出现）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(BetRecordRefusal(c.lot, 1, c.raw, "bets.vek"), c.want + "\r\nbets.vek");
    }
}

TEST(VekResultCount, MergeCounts) {
    TVekResult lib(Lotto6of33());
    struct Case {
        const char* a;
        const char* b;
        int hits;    // CountHits(a, b): numbers of b found in a, "**" in a wild
        int common;  // CountCommon(a, b)
    };
    const Case cases[] = {
        {"01 ** 09", "02 05 09", 2, 1},  // the wildcard takes 02, 05 finds nothing, 09 matches
        {"01 02 03", "01 02 03", 3, 3},
        {"01 02 03", "04 05 06", 0, 0},
        {"", "01 02", 0, 0},
        {"** **", "01 02 03", 2, 0},
        {"05 10 15 20 25 30", "10 20 30", 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " | " + c.b);
        EXPECT_EQ(lib.CountHits(c.a, c.b), c.hits);
        EXPECT_EQ(lib.CountMisses(c.a, c.b), TVekResult::GetCodeCount(c.b) - c.hits);
        EXPECT_EQ(lib.CountCommon(c.a, c.b), c.common);
    }
    // The wild side of CountWildHits is b.
    EXPECT_EQ(TVekResult::CountWildHits("02 05 09", "01 ** 09"), 2);
    EXPECT_EQ(TVekResult::CountWildHits("01 ** 09", "02 05 09"), 1);
}

TEST(VekResultCount, HitText) {
    TVekResult lib(Lotto6Plus1());
    EXPECT_EQ(lib.GetHitText("01 02 03 + 07", "01 02 04 07"), "2+1");
    EXPECT_EQ(lib.GetHitText("01 02 03 + 08", "01 02 04 07"), "2+0");
    EXPECT_EQ(lib.GetHitText("01 02 03 + **", "05 06"), "0+1");
    EXPECT_EQ(lib.GetHitText("01 02 03", "01 02 04 07"), "2");
}

TEST(VekResultCount, BetCountAndInfo) {
    TVekResult ssq(Lotto6Plus1());
    EXPECT_EQ(ssq.GetBetCount("01 02 03 04 05 06 07 + 08 09"), 14);
    EXPECT_EQ(ssq.GetBetCount("01 02 03 04 05 06 07"), 7);
    EXPECT_EQ(ssq.GetBetCount("01 02 03 04 05"), 0);
    EXPECT_EQ(ssq.GetBetCount(""), 0);
    EXPECT_EQ(ssq.GetBetInfo("01 02 03 04 05 06 07 + 08 09"), "选择 9 个号码，共 14 注");
    // A second zone of two numbers per bet: its choices are C(m, 2), so a
    // single bet counts once.
    TVekResult dlt(Lotto5Plus2());
    EXPECT_EQ(dlt.GetBetCount("01 02 03 04 05 + 01 02"), 1);
    EXPECT_EQ(dlt.GetBetCount("01 02 03 04 05 06 + 01 02 03"), 18);
    // 33 numbers: every bet of six.
    EXPECT_EQ(ssq.GetBetCount(TVekResult::RangeToCodes(1, 33)), 1107568);
}

TEST(VekResultForms, Flags) {
    TCodeFlags f;
    f.fill(7);
    TVekResult::CodesToFlags("01 05 60", f);
    EXPECT_EQ(f[0], 1);
    EXPECT_EQ(f[4], 1);
    EXPECT_EQ(f[59], 1);
    EXPECT_EQ(std::count(f.begin(), f.end(), 1), 3);
    EXPECT_EQ(std::count(f.begin(), f.end(), 0), 57);  // cleared first
    TVekResult::AddCodesToFlags("02 + 03", f);
    EXPECT_EQ(TVekResult::FlagsToCodes(f), "01 02 03 05 60");
    TVekResult::CodesToFlags("00 61 99", f);  // outside 1..60: ignored
    EXPECT_EQ(TVekResult::FlagsToCodes(f), "");
    EXPECT_THROW(TVekResult::CodesToFlags("01 x2", f), ConversionError);
}

TEST(VekResultForms, SetsAndLists) {
    EXPECT_EQ(TVekResult::CodesToSet64("01 02 63"), (uint64_t{1} << 1) | (uint64_t{1} << 2) | (uint64_t{1} << 63));
    EXPECT_EQ(TVekResult::CodesToSet64("64 99"), 0u);
    EXPECT_EQ(TVekResult::SubtractCodes("01 02 03 04", "02 04 09"), "01 03");
    EXPECT_EQ(TVekResult::RangeToCodes(3, 6), "03 04 05 06");
    EXPECT_EQ(TVekResult::RangeToCodes(6, 3), "");
    EXPECT_EQ(TVekResult::ListToSet64("1, 5,63,64,x,-1,"), (uint64_t{1} << 1) | (uint64_t{1} << 5) | (uint64_t{1} << 63));
    EXPECT_EQ(TVekResult::ListToSet64("0|2", '|'), 0b101u);
    const TArrModSet mods = TVekResult::ParseModSets("12,,3a");
    ASSERT_EQ(mods.size(), 3u);
    EXPECT_EQ(mods[0], 0b110u);
    EXPECT_EQ(mods[1], 0u);
    EXPECT_EQ(mods[2], 0b1000u);
    TVekResult lib(Lotto6of33());
    EXPECT_EQ(lib.MergeCodes("05 01", "03 01"), "01 03 05");
    EXPECT_EQ(lib.GetMissingDigits({"0123", "", "9876543210"}), (TStrArrayChip{"456789", "0123456789", ""}));
}

TEST(VekResultForms, MaskedPositions) {
    const TByteArrayChip a = {1, 4, 57, 9};
    const TByteArrayChip b = {1, 6, 2, 3};
    // Equal: position 0. Parity: 0, 1 and 3. Prime (57 counts as prime
    // here): 0 (1, 1), 1 (4, 6: both not), 2 (57, 2).
    EXPECT_EQ(TVekResult::CountEqualMasked(a, b, "YYYY"), 1);
    EXPECT_EQ(TVekResult::CountEqualMasked(a, b, "NYYY"), 0);
    EXPECT_EQ(TVekResult::CountEqualMasked(a, b, "yYYY"), 0);  // only an upper-case Y counts
    EXPECT_EQ(TVekResult::CountParityMatches(a, b, "YYYY"), 3);
    EXPECT_EQ(TVekResult::CountPrimeMatches(a, b, "YYYY"), 3);
    EXPECT_EQ(TVekResult::CountPrimeMatches(a, b, "YY"), 2);  // a short mask covers fewer positions
}

TEST(VekResultForms, TailDigits) {
    const TByteArrayChip bytes = {3, 13, 25, 33, 40};
    EXPECT_EQ(TVekResult::GetTailDigits(bytes), "350");
    EXPECT_EQ(TVekResult::GetMissingTailDigits("350"), "1246789");
    EXPECT_EQ(TVekResult::CountTailsIn("35", bytes, true), 4);
    EXPECT_EQ(TVekResult::CountTailsIn("35", bytes, false), 2);
    const TSet256 tails = TVekResult::GetTailDigitSet("03 13 25");
    EXPECT_TRUE(tails.Contains(3));
    EXPECT_TRUE(tails.Contains(5));
    EXPECT_FALSE(tails.Contains(1));
}

TEST(VekResultExpand, CompoundToSingles) {
    std::vector<std::string> got;
    auto collect = [&](std::string_view s) { got.emplace_back(s); };

    EXPECT_EQ(TVekResult::ExpandCompound("01 02 03 04 05 06 07", 6, 0, collect), 7);
    ASSERT_EQ(got.size(), 7u);
    EXPECT_EQ(got.front(), "01 02 03 04 05 06");
    EXPECT_EQ(got.back(), "02 03 04 05 06 07");

    got.clear();  // both zones: every front choice with every back number
    EXPECT_EQ(TVekResult::ExpandCompound("01 02 03 04 05 06 07 + 08 09", 6, 1, collect), 14);
    EXPECT_EQ(got[0], "01 02 03 04 05 06 + 08");
    EXPECT_EQ(got[1], "01 02 03 04 05 06 + 09");

    got.clear();  // a single passes unchanged
    EXPECT_EQ(TVekResult::ExpandCompound(" 01 02 03 04 05 06 + 07 ", 6, 1, collect), 1);
    EXPECT_EQ(got[0], "01 02 03 04 05 06 + 07");

    got.clear();
    EXPECT_EQ(TVekResult::ExpandCompound("", 6, 0, collect), 0);
    EXPECT_EQ(TVekResult::ExpandCompound("01 02 03", 6, 0, collect), 0);  // too few numbers: no bet
    EXPECT_TRUE(got.empty());
    EXPECT_THROW(TVekResult::ExpandCompound("01 02 xx 04 05 06 07", 6, 0, collect), ConversionError);

    const TCompoundShape s = TVekResult::CompoundShape(TVekResult::RangeToCodes(1, 33), 6, 0);
    EXPECT_EQ(s.Count, 1107568);
    EXPECT_EQ(s.Length, 17);
}

TEST(VekResultExpand, CountShared) {
    // A minus the numbers both bets hold.
    EXPECT_EQ(TVekResult::CountShared({1, 2, 3, 4, 5, 6}, {1, 2, 3, 7, 8, 9}), 3);
    EXPECT_EQ(TVekResult::CountShared({1, 2, 3}, {1, 2, 3}), 0);
}

}  // namespace
}  // namespace vek
