// The bet result file and the library around it: records, pages, import and
// export by extension, sorting, shuffling, expansion, and damaged files.

#include "engine/chip/chip_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "../common/sparse_file_test_util.h"
#include "bet_file_test_util.h"
#include "engine/chip/chip_stream.h"
#include "engine/chip/vek_result.h"
#include "engine/common/errors.h"
#include "engine/common/file_util.h"
#include "engine/common/progress.h"
#include "engine/common/text_codec.h"

namespace vek {
namespace {

using test::HeaderBytes;
using test::ReadAllBytes;
using test::ScratchDir;
using test::WriteAllBytes;
using test::WriteRawBetFile;
using test::WriteSparseBetFile;

// n distinct six-number bets, in ascending text order.
TStrArrayChip MakeBets(int n) {
    TStrArrayChip bets;
    TVekResult::ExpandCompound(TVekResult::RangeToCodes(1, 33), 6, 0, [&](std::string_view s) {
        if (static_cast<int>(bets.size()) < n) bets.emplace_back(s);
    });
    return bets;
}

class BetFileTest : public ::testing::Test {
protected:
    ScratchDir dir;
    std::string cur = dir.File("~CurTZ.vek");
    TVekResult lib{test::Lotto6of33(), cur};

    TStrArrayChip Records(const std::string& file) {
        TStrArrayChip out;
        lib.ReadRecords(file, out, false);
        return out;
    }
};

TEST(ChipFileHeader, LittleEndianLayout) {
    const std::string raw = HeaderBytes(0x01020304, 5, 17, -1);
    ASSERT_EQ(raw.size(), 32u);
    EXPECT_EQ(raw.substr(0, 4), std::string("\x04\x03\x02\x01", 4));
    EXPECT_EQ(raw.substr(4, 4), std::string("\x05\0\0\0", 4));
    EXPECT_EQ(raw.substr(8, 4), std::string("\x11\0\0\0", 4));
    EXPECT_EQ(raw.substr(12, 4), std::string("\xff\xff\xff\xff", 4));
    EXPECT_EQ(raw.substr(16), std::string(16, '\0'));
    const TChipFileHeader h = TChipFileHeader::Decode(raw.data());
    EXPECT_EQ(h.TotalBets, 0x01020304);
    EXPECT_EQ(h.RecordCount, 5);
    EXPECT_EQ(h.RecordSize, 17);
    EXPECT_EQ(h.CompoundCount, -1);
}

TEST_F(BetFileTest, WriteRecordsTrimsAndFixesTheLength) {
    ASSERT_TRUE(lib.WriteRecords(cur, {"01 02 03 04 05 06 ", "07 08 09 10 11 12"}));
    EXPECT_EQ(ReadAllBytes(cur), HeaderBytes(2, 2, 17) + "01 02 03 04 05 0607 08 09 10 11 12");
    EXPECT_EQ(Records(cur), (TStrArrayChip{"01 02 03 04 05 06", "07 08 09 10 11 12"}));

    std::string error;
    EXPECT_FALSE(lib.WriteRecords(dir.File("empty.vek"), {}, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(FileExists(dir.File("empty.vek")));
}

TEST_F(BetFileTest, MixedLengthsKeepEveryBetWhole) {
    // Compounds and singles in one list: whichever comes first, no bet is cut.
    const TStrArrayChip singleFirst = {"01 02 03 04 05 06", "01 02 03 04 05 06 07 08", "02 03 04 05 06 07"};
    const TStrArrayChip compoundFirst = {"01 02 03 04 05 06 07 08", "01 02 03 04 05 06"};
    for (const TStrArrayChip& list : {singleFirst, compoundFirst}) {
        ASSERT_TRUE(lib.WriteRecords(cur, list));
        EXPECT_EQ(Records(cur), list);
        EXPECT_EQ(TChipResult::ReadRecordCount(cur), static_cast<int>(list.size()));
        TStrArrayChip longer, equal;
        lib.SplitRecordsByLength(cur, longer, 17, equal);
        EXPECT_EQ(longer.size() + equal.size(), list.size());
    }
}

TEST_F(BetFileTest, PageCounts) {
    struct Case {
        int records;
        int pages;
    };
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{1000, 1}, Case{1001, 2}, Case{2000, 2}}) {
        SCOPED_TRACE(c.records);
        const TStrArrayChip bets = MakeBets(c.records);
        std::vector<std::string> recs(bets.begin(), bets.end());
        WriteRawBetFile(cur, c.records, c.records, 17, recs);
        EXPECT_EQ(lib.GetPageCount(cur), c.pages);
    }
    EXPECT_EQ(lib.GetPageCount(dir.File("missing.vek")), 0);
}

TEST_F(BetFileTest, ReadPageNumbersAcrossTheFile) {
    const TStrArrayChip bets = MakeBets(1500);
    ASSERT_TRUE(lib.WriteRecords(cur, bets));
    TStrArrayChip page;
    lib.ReadPage(page, "", 2);  // empty name: the current bet file
    ASSERT_EQ(page.size(), 500u);
    EXPECT_EQ(page.front(), " 1001=" + bets[1000]);
    EXPECT_EQ(page.back(), " 1500=" + bets[1499]);
    lib.ReadPage(page, cur, 1);
    ASSERT_EQ(page.size(), 1000u);
    EXPECT_EQ(page.front(), " 1=" + bets[0]);
    lib.ReadPage(page, cur, 3);
    EXPECT_TRUE(page.empty());
    lib.ReadPage(page, cur, 0);
    EXPECT_TRUE(page.empty());

    TStrArrayChip untouched = {"keep"};
    lib.ReadPage(untouched, dir.File("missing.vek"), 1);
    EXPECT_EQ(untouched, TStrArrayChip{"keep"});
}

TEST_F(BetFileTest, ShownAndStoredTextWithSecondZone) {
    TVekResult ssq(test::Lotto6Plus1(), cur);
    ASSERT_TRUE(ssq.WriteRecords(cur, {"01 02 03 04 05 06 + 07"}));
    TStrArrayChip page;
    ssq.ReadPage(page, cur, 1);
    // A stored bet already separates its zones: it shows as stored.
    ASSERT_EQ(page, TStrArrayChip{" 1=01 02 03 04 05 06 + 07"});
    EXPECT_EQ(TChipResult::StoredBetText("01 02 03 04 05 06 + 07"), "01 02 03 04 05 06 + 07");
    // A record without "+" gets one after its first ACount characters, and
    // taking it back removes exactly that one.
    const std::string shown = ssq.ShownBetText("010203040506");
    EXPECT_EQ(shown, "010203+040506");
    EXPECT_EQ(TChipResult::StoredBetText(shown), "010203040506");
    // A first-zone bet in bet text shows as stored, never split among its numbers.
    EXPECT_EQ(ssq.ShownBetText("01 02 03 04 05 06"), "01 02 03 04 05 06");
}

TEST_F(BetFileTest, ImportExtensionMatrix) {
    const std::string txt = dir.File("bets.txt");
    const std::string upperTxt = dir.File("BETS.TXT");
    const std::string vek = dir.File("bets.vek");
    const std::string upperVek = dir.File("BETS.VEK");
    const std::string textBody = "01 02 03 04 05 06\r\n01 02 03 04 05 06 07\r\n";
    WriteAllBytes(txt, textBody);
    WriteAllBytes(upperTxt, textBody);
    ASSERT_TRUE(lib.WriteRecords(vek, {"04 05 06 07 08 09"}));
    ASSERT_TRUE(lib.WriteRecords(upperVek, {"04 05 06 07 08 09"}));
    const std::string other = dir.File("bets.dat");
    WriteAllBytes(other, ReadAllBytes(vek));

    struct Case {
        std::string source;
        std::string target;
        bool written;
        std::string expect;  // bytes of the target afterwards ("" = untouched marker)
    };
    const std::string marker = "untouched";
    const std::string converted = HeaderBytes(2, 2, 20) + "01 02 03 04 05 06 07" + "01 02 03 04 05 06   ";
    const Case cases[] = {
        {txt, dir.File("t.txt"), true, textBody},                  // same extension: a copy
        {vek, dir.File("t.vek"), true, ReadAllBytes(vek)},         // same extension: a copy
        {upperVek, dir.File("t.vek"), true, ReadAllBytes(vek)},    // letters of either case
        {txt, dir.File("t.vek"), true, converted},                 // text converted, compounds first
        {upperTxt, dir.File("t.VEK"), true, converted},
        {vek, dir.File("t.txt"), false, marker},                   // exporting is not importing
        {other, dir.File("t.vek"), false, marker},                 // unknown kind: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source + " -> " + c.target);
        WriteAllBytes(c.target, marker);
        std::string error = "x";
        EXPECT_EQ(lib.ImportResultFile(c.source, c.target, &error), c.written) << error;
        EXPECT_EQ(ReadAllBytes(c.target), c.expect);
        if (!c.written) {
            EXPECT_EQ(error, "");
        }
    }
}

TEST_F(BetFileTest, ExportExtensionMatrix) {
    ASSERT_TRUE(lib.WriteRecords(cur, {"01 02 03 04 05 06", "02 03 04 05 06 07"}));
    const std::string text = dir.File("out.TXT");
    ASSERT_TRUE(lib.ExportResultFile(text, cur, 1));
    EXPECT_EQ(ReadAllBytes(text), "01 02 03 04 05 06\r\n02 03 04 05 06 07\r\n");
    const std::string copy = dir.File("out.VEK");
    ASSERT_TRUE(lib.ExportResultFile(copy, cur, 2));
    EXPECT_EQ(ReadAllBytes(copy), ReadAllBytes(cur));
    // And back: the text file loads as the same bets.
    TStrArrayChip bets;
    EXPECT_EQ(lib.LoadBets(text, bets, true), 2);
    EXPECT_EQ(bets, (TStrArrayChip{"1=01 02 03 04 05 06", "2=02 03 04 05 06 07"}));
}

TEST_F(BetFileTest, LoadBetsPutsCompoundsAfterSingles) {
    const std::string txt = dir.File("mixed.txt");
    WriteAllBytes(txt, "01 02 03 04 05 06 07\r\n\r\n02 03 04 05 06 07\n03 04 05 06 07 08 09\r\n");
    TStrArrayChip bets;
    EXPECT_EQ(lib.LoadBets(txt, bets, false), 3);
    EXPECT_EQ(bets, (TStrArrayChip{"02 03 04 05 06 07", "01 02 03 04 05 06 07", "03 04 05 06 07 08 09"}));
    TStrArrayChip longer, equal;
    EXPECT_EQ(lib.LoadBetsSplit(txt, longer, 17, equal), 3);
    EXPECT_EQ(longer.size(), 2u);
}

// A text is read once, line by line, into the new bet file: compounds first,
// every record as wide as the widest bet; line ends of any kind, a UTF-8 mark
// and blank lines change nothing.
TEST_F(BetFileTest, ImportStreamsATextIntoCompoundsThenSingles) {
    const std::string src = dir.File("bets.txt");
    const std::string lines[] = {"01 02 03 04 05 06", "01 02 03 04 05 06 07 08", "02 03 04 05 06 07",
                                 "03 04 05 06 07 08 09"};
    for (const char* eol : {"\r\n", "\n", "\r"}) {
        SCOPED_TRACE(::testing::PrintToString(std::string(eol)));
        std::string body = "\xEF\xBB\xBF";
        for (const std::string& l : lines) body += "  " + l + " " + eol + eol;
        WriteAllBytes(src, body);
        std::string error;
        ASSERT_TRUE(lib.ImportResultFile(src, cur, &error)) << error;
        EXPECT_EQ(Records(cur), (TStrArrayChip{lines[1], lines[3], lines[0], lines[2]}));
        EXPECT_EQ(TChipResult::ReadRecordCount(cur), 4);
        // Singles only: the bet file is the one the lines went to.
        WriteAllBytes(src, lines[0] + eol + lines[2]);
        ASSERT_TRUE(lib.ImportResultFile(src, cur, &error)) << error;
        EXPECT_EQ(ReadAllBytes(cur), HeaderBytes(2, 2, 17) + lines[0] + lines[2]);
    }
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"bets.txt", "~CurTZ.vek"}));
}

TEST_F(BetFileTest, ImportRefusesTextThatIsNotBets) {
    WriteAllBytes(cur, "old bets");
    struct Case {
        std::string body;
        std::string inError;
    };
    // Notepad's "Unicode": UTF-16 with its mark.
    std::string utf16 = "\xFF\xFE";
    for (char c : std::string("01 02 03 04 05 06\r\n")) utf16 += std::string{c, '\0'};
    std::string longBet;  // 40 numbers, the last one too large
    for (int n = 1; n <= 40; ++n) longBet += (n > 1 ? " " : "") + std::string(n < 10 ? "0" : "") + std::to_string(n);
    const Case cases[] = {
        {"01 02 03 04 05 06\r\n01 02 03 04 05 34\r\n", "包含大于33的号码！"},
        {"01 02 03 04 05 06\r\nhello world, not a bet\r\n", "包含非法字符"},
        // A shorter line would end the reading and lose every bet after it.
        {"01 02 03 04 05 06\r\n01 02 03\r\n02 03 04 05 06 07\r\n", "第 2 行"},
        {"\r\n\r\n", "没有投注"},
        // A zero byte is no text, wherever it stands in a line.
        {std::string("01 02 03 04 05 06\r\n01 02 03 04 05 07 08\0\r\n", 42), "不是 GBK 或 UTF-8 编码的文本"},
        {std::string("01 02 03 04 05 06\r\n0\0 02 03 04 05 07\r\n", 38), "不是 GBK 或 UTF-8 编码的文本"},
        // Quoted decoded and cut short, with the reason in full.
        {utf16, "不是 GBK 或 UTF-8 编码的文本"},
        {"01 02 03 04 05 06\r\n" + longBet + "\r\n", longBet.substr(0, 45) + "…: 包含大于33的号码！"},
        {"01 02 03 04 05 06\r\n" + std::string(5000, '1') + "\r\n", "第 2 行超过 4096 个字符，不是投注"},
        // Another lottery's bets (5 + 2 numbers where this one bets 6) are
        // no compounds of this one's: the file and the line are named.
        {"01 02 03 04 05 06\r\n\r\n01 02 03 04 05 + 01 02\r\n",
         "对不起，文件第 3 行的投注不是“六选三十三”的投注：\r\n01 02 03 04 05 + 01 02: 包含非法字符：+ \r\n" +
             dir.File("bad.txt")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const std::string src = dir.File("bad.txt");
        WriteAllBytes(src, c.body);
        std::string error;
        EXPECT_FALSE(lib.ImportResultFile(src, cur, &error));
        EXPECT_NE(error.find(c.inError), std::string::npos) << error;
        EXPECT_EQ(ReadAllBytes(cur), "old bets");
    }
}

// A valid bet text followed by a hole to 3 GB is refused at the hole (its
// first line far longer than any bet) by every reader of bet texts, without
// reading the gigabytes; a folder is named as one.
// One rule at both doors: a record out of order or holding a number twice,
// in either zone, of a lottery with one zone and of lotteries with two, is
// refused by the bet file's reader (padded or not, single bet or compound,
// short or long) and by the import of a bet text alike, each naming its
// record and giving the same reason, the files left alone.
TEST(BetDoors, BothDoorsRefuseARecordForTheSameReason) {
    std::string longOrder;  // 22 numbers, 65 bytes: walked, not classified
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 11, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22})
        longOrder += (longOrder.empty() ? "" : " ") + std::string(n < 10 ? "0" : "") + std::to_string(n);
    const struct {
        TLotteryInfo lot;
        std::string record;
        std::string reason;
    } cases[] = {
        {test::Lotto6of33(), "02 01 03 04 05 06", ": 号码未按从小到大顺序排列！"},
        {test::Lotto6of33(), "05 05 10 12 20 30", ": 号码 05 重复出现！"},
        {test::Lotto6of33(), "01 02 03 04 05 07 06", ": 号码未按从小到大顺序排列！"},
        {test::Lotto6of33(), "01 02 03 04 05 06 03", ": 号码 03 重复出现！"},
        {test::Lotto6of33(), longOrder, ": 号码未按从小到大顺序排列！"},
        {test::Lotto6Plus1(), "02 01 03 04 05 06 + 07", ": 号码未按从小到大顺序排列！"},
        {test::Lotto6Plus1(), "05 05 10 12 20 30 + 07", ": 号码 05 重复出现！"},
        {test::Lotto6Plus1(), "01 02 03 04 05 06 + 09 07", ": 号码未按从小到大顺序排列！"},
        {test::Lotto6Plus1(), "01 02 03 04 05 06 + 07 07", ": 号码 07 重复出现！"},
        {test::Lotto5Plus2(), "01 02 03 05 04 + 06 07", ": 号码未按从小到大顺序排列！"},
        {test::Lotto5Plus2(), "01 02 03 04 05 + 07 06", ": 号码未按从小到大顺序排列！"},
        {test::Lotto5Plus2(), "01 02 03 04 05 + 06 06", ": 号码 06 重复出现！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        ScratchDir dir;
        const std::string cur = dir.File("~CurTZ.vek");
        WriteAllBytes(cur, "old bets");
        // A long record is quoted cut short, the reason in full.
        const std::string head = "的投注不是“" + c.lot.LotteryName + "”的投注：\r\n" + ShownLine(c.record) + c.reason + "\r\n";
        for (const std::string& pad : {std::string(), std::string("  ")}) {
            const std::string vek = dir.File("bets.vek");
            // A good record first (the first zone alone), padded to the size.
            const size_t size = c.record.size() + pad.size();
            std::string good = TVekResult::RangeToCodes(1, c.lot.ACount);
            good.resize(size, ' ');
            WriteRawBetFile(vek, 2, 2, static_cast<int32_t>(size), {good, c.record + pad});
            const std::string want = "对不起，文件第 2 条记录" + head + vek;
            for (const auto& read : std::vector<std::function<void()>>{
                     [&] { LoadChipRecords(vek, c.lot); }, [&] { TChipFileView view(vek, c.lot); }}) {
                try {
                    read();
                    ADD_FAILURE() << "taken: [" << c.record << pad << "]";
                } catch (const FileError& e) {
                    EXPECT_EQ(std::string(e.what()), want);
                }
            }
        }
        const std::string txt = dir.File("bets.txt");
        WriteAllBytes(txt, c.record + "\r\n");
        std::string error;
        EXPECT_FALSE(TVekResult(c.lot, cur).ImportResultFile(txt, cur, &error));
        EXPECT_EQ(error, "对不起，文件第 1 行" + head + txt);
        EXPECT_EQ(ReadAllBytes(cur), "old bets");
    }
}

TEST_F(BetFileTest, HugeOrFolderBetTextsAreRefusedBeforeTheyAreRead) {
    WriteAllBytes(cur, "old bets");
    const std::string huge = dir.File("huge.txt");
    ASSERT_TRUE(vek::testing::MakeSparseFile(huge, "01 02 03 04 05 06\r\n02 03 04 05 06 07\r\n"));
    const std::string folder = dir.File("bets.txt");
    std::filesystem::create_directory(folder);
    // An import knows from the size alone that 3 GB of text cannot fit a
    // bet file of 2 GiB.
    const std::tuple<std::string, std::string, std::string> cases[] = {
        {huge, "第 3 行超过 4096 个字符，不是投注",
         "对不起，文本文件太大（3072 MB），其中的投注超出了投注结果文件的容量（2GB），无法调入"},
        {folder, "这是一个文件夹", "这是一个文件夹"},
    };
    for (const auto& [file, inError, importError] : cases) {
        SCOPED_TRACE(file);
        std::string error;
        EXPECT_FALSE(lib.ImportResultFile(file, cur, &error));
        EXPECT_NE(error.find(importError), std::string::npos) << error;
        EXPECT_EQ(ReadAllBytes(cur), "old bets");
        TStrArrayChip list, longer, equal;
        try {
            lib.LoadBets(file, list, false);
            ADD_FAILURE() << "read";
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find(inError), std::string::npos) << e.what();
        }
        EXPECT_THROW(lib.LoadBetsSplit(file, longer, 17, equal), FileError);
    }
    // A folder in place of a bet result file is no empty bet result.
    const std::string records = dir.File("bets.vek");
    std::filesystem::create_directory(records);
    std::string error;
    EXPECT_EQ(lib.GetUsedCodes(records, &error), "");
    EXPECT_EQ(error, FolderNotFileText(records));
    TStrArrayChip list;
    EXPECT_THROW(lib.LoadBets(records, list, false), FileError);
}

TEST_F(BetFileTest, DamagedFilesAreReportedAndLeftAlone) {
    const std::string bad = dir.File("bad.vek");
    const std::string goodTarget = dir.File("target.vek");
    ASSERT_TRUE(lib.WriteRecords(goodTarget, {"01 02 03 04 05 06"}));
    const std::string goodBytes = ReadAllBytes(goodTarget);
    const std::string r = "01 02 03 04 05 06";

    struct Case {
        std::string name;
        std::string bytes;
        int validRecords;  // what ReadRecordCount answers
    };
    const Case cases[] = {
        // The header claims 10 records; five and a half are there: no count
        // is believed.
        {"truncated", HeaderBytes(10, 10, 17) + r + r + r + r + r + "01 02", 0},
        {"size0 with records", HeaderBytes(5, 5, 0) + r, 0},
        {"absurd size", HeaderBytes(1, 1, 1000000000) + r, 0},
        {"negative count", HeaderBytes(-1, -1, 17) + r, 0},
        {"short header", std::string("\x01\x00\x00", 3), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAllBytes(bad, c.bytes);
        TStrArrayChip list;
        EXPECT_THROW(lib.ReadRecords(bad, list, false), FileError);
        EXPECT_EQ(TChipResult::ReadRecordCount(bad), c.validRecords);
        EXPECT_EQ(lib.GetPageCount(bad), c.validRecords > 0 ? 1 : 0);
        EXPECT_THROW(lib.SortResultFile(bad), FileError);
        EXPECT_THROW(lib.ShuffleResultFile(bad, 1), FileError);
        EXPECT_EQ(ReadAllBytes(bad), c.bytes);  // nothing rewritten
        std::string error;
        EXPECT_FALSE(lib.ImportResultFile(bad, goodTarget, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(ReadAllBytes(goodTarget), goodBytes);
        EXPECT_TRUE(lib.GetUsedCodes(bad, &error).empty());
        EXPECT_FALSE(error.empty());
    }
    // The page reader shows nothing of a truncated file: its page would be
    // taken for the whole file.
    WriteAllBytes(bad, cases[0].bytes);
    TStrArrayChip page;
    EXPECT_THROW(lib.ReadPage(page, bad, 1), FileError);
    EXPECT_TRUE(page.empty());
    try {
        TStrArrayChip list;
        lib.ReadRecords(bad, list, false);
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find("第 6 条记录不完整"), std::string::npos) << e.what();
    }
}

TEST_F(BetFileTest, AFileOverTwoGiBIsRefusedByEveryReader) {
    // Records of 17 bytes: the largest count that fits, and one more.
    const int32_t fits = static_cast<int32_t>((kMaxChipFileSize - TChipFileHeader::kSize) / 17);
    const std::string big = dir.File("big.vek");
    WriteSparseBetFile(big, fits, 17);
    TChipFileInfo info;
    std::string error;
    EXPECT_TRUE(ReadChipFileInfo(big, info, &error)) << error;
    EXPECT_EQ(info.Header.RecordCount, fits);
    EXPECT_NO_THROW(TChipFileView::OpenParsedByReader(big, TLotteryInfo{}));

    WriteSparseBetFile(big, fits + 1, 17);
    const std::string said = ChipFileTooLargeText(big);
    EXPECT_NE(said.find("超出了投注结果文件的容量（2GB）"), std::string::npos);
    EXPECT_FALSE(ReadChipFileInfo(big, info, &error));
    EXPECT_EQ(error, said);
    const std::function<void()> readers[] = {
        [&] { TChipFileView view(big, TLotteryInfo{}); },
        [&] { TChipFileView::OpenParsedByReader(big, TLotteryInfo{}); },
        [&] { LoadChipRecords(big, TLotteryInfo{}); },
        [&] { ReadChipRecordRange(big, TLotteryInfo{}, 0, 10); },
        [&] { TChipStreamBase stream(big); },
    };
    for (size_t i = 0; i < std::size(readers); ++i) {
        try {
            readers[i]();
            ADD_FAILURE() << "reader " << i << " read a file over 2 GiB";
        } catch (const FileError& e) {
            EXPECT_EQ(std::string(e.what()), said) << i;
        }
    }
}

TEST_F(BetFileTest, EmptyResultNeverDividesByZero) {
    // A header with no records and record size 0, as an empty result leaves.
    WriteAllBytes(cur, HeaderBytes(0, 0, 0));
    TStrArrayChip list;
    lib.ReadRecords(cur, list, true);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(lib.GetPageCount(cur), 0);
    EXPECT_EQ(TChipResult::ReadRecordCount(cur), 0);
    lib.ReadPage(list, cur, 1);
    EXPECT_TRUE(list.empty());
    lib.SortResultFile(cur);
    lib.ShuffleResultFile(cur, 3);
    lib.ExpandFile(cur);
    EXPECT_EQ(lib.GetUsedCodes(cur), "");
    EXPECT_EQ(ReadAllBytes(cur), HeaderBytes(0, 0, 0));
}

TEST_F(BetFileTest, SortSortsTheFileItWasGiven) {
    const std::string other = dir.File("other.vek");
    ASSERT_TRUE(lib.WriteRecords(cur, {"03 04 05 06 07 08", "01 02 03 04 05 06"}));
    const std::string curBytes = ReadAllBytes(cur);
    ASSERT_TRUE(lib.WriteRecords(other, {"02 03 04 05 06 07 08", "01 02 03 04 05 06", "01 02 03 04 05 07"}));
    lib.SortResultFile(other);
    EXPECT_EQ(Records(other), (TStrArrayChip{"01 02 03 04 05 06", "01 02 03 04 05 07", "02 03 04 05 06 07 08"}));
    EXPECT_EQ(ReadAllBytes(cur), curBytes);
    lib.SortResultFile();  // empty name: the current bet file
    EXPECT_EQ(Records(cur), (TStrArrayChip{"01 02 03 04 05 06", "03 04 05 06 07 08"}));
}

TEST_F(BetFileTest, ShuffleIsAnEvenPermutation) {
    const TStrArrayChip bets = MakeBets(1000);
    ASSERT_TRUE(lib.WriteRecords(cur, bets));
    lib.ShuffleResultFile(cur, 42);
    TStrArrayChip once = Records(cur);
    EXPECT_NE(once, bets);
    EXPECT_EQ(std::multiset<std::string>(once.begin(), once.end()),
              std::multiset<std::string>(bets.begin(), bets.end()));
    // The same seed gives the same order.
    ASSERT_TRUE(lib.WriteRecords(cur, bets));
    lib.ShuffleResultFile(cur, 42);
    EXPECT_EQ(Records(cur), once);

    // One bet stays as it is.
    ASSERT_TRUE(lib.WriteRecords(cur, {"01 02 03 04 05 06"}));
    const std::string single = ReadAllBytes(cur);
    lib.ShuffleResultFile(cur);
    EXPECT_EQ(ReadAllBytes(cur), single);
}

TEST(ChipRecords, ShuffleGivesEveryOrderAlike) {
    // Every order of three bets comes up about equally often: an exchange
    // that never reaches the last position would favour some orders.
    std::map<std::string, int> seen;
    const int rounds = 6000;
    for (int i = 0; i < rounds; ++i) {
        TChipRecords r = TChipRecords::FromLines({"01 02 03 04 05 06", "01 02 03 04 05 07", "01 02 03 04 05 08"});
        ShuffleChipRecords(r, static_cast<uint64_t>(i) * 7919u + 1u);
        ++seen[r.Data()];
    }
    ASSERT_EQ(seen.size(), 6u);
    for (const auto& [order, n] : seen) EXPECT_NEAR(n, rounds / 6, rounds / 12);
}

TEST(ChipRecords, SortByText) {
    TChipRecords r = TChipRecords::FromLines({"02 03 04 05 06 07 08", "01 02 03 04 05 06", "01 02 03 04 05 06 07"});
    SortChipRecords(r);
    EXPECT_EQ(r.Text(0), "01 02 03 04 05 06");  // a padded shorter text sorts before its longer form
    EXPECT_EQ(r.Text(1), "01 02 03 04 05 06 07");
    EXPECT_EQ(r.Text(2), "02 03 04 05 06 07 08");
}

TEST_F(BetFileTest, ExpandFileWritesEverySingle) {
    ASSERT_TRUE(lib.WriteRecords(cur, {"01 02 03 04 05 06 07", "10 11 12 13 14 15"}));
    lib.ExpandFile("");
    const TStrArrayChip got = Records(cur);
    ASSERT_EQ(got.size(), 8u);
    EXPECT_EQ(got[0], "01 02 03 04 05 06");
    EXPECT_EQ(got[6], "02 03 04 05 06 07");
    EXPECT_EQ(got[7], "10 11 12 13 14 15");
    EXPECT_EQ(TChipResult::ReadTotalBets(cur), 8);
    EXPECT_EQ(lib.GetUsedCodes(cur), "01 02 03 04 05 06 07 10 11 12 13 14 15");
}

TEST_F(BetFileTest, ExpandFileRefusesWhatTheFormatCannotHold) {
    TLotteryInfo lot = test::Lotto6of33();
    lot.ACount = 7;
    lot.ZoneA.CodeMax = 60;
    TVekResult big(lot, cur);
    // All 60 numbers, bets of seven: 386 million records of 20 bytes.
    ASSERT_TRUE(big.WriteRecords(cur, {TVekResult::RangeToCodes(1, 60)}));
    const std::string before = ReadAllBytes(cur);
    EXPECT_THROW(big.ExpandFile(""), FileError);
    EXPECT_EQ(ReadAllBytes(cur), before);
}

TEST_F(BetFileTest, ExpandFileCancelLeavesTheFile) {
    ASSERT_TRUE(lib.WriteRecords(cur, {"01 02 03 04 05 06 07", "10 11 12 13 14 15 16"}));
    const std::string before = ReadAllBytes(cur);
    CancelAtPollProgress cancel(1);
    lib.ExpandFile(cur, &cancel);
    EXPECT_EQ(ReadAllBytes(cur), before);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"~CurTZ.vek"});  // no temporary file left
}

TEST_F(BetFileTest, ExpandToStreamWritesRecordsOfTheGivenLength) {
    std::vector<std::string> recs;
    auto sink = [&](std::string_view r) { recs.emplace_back(r); };
    EXPECT_EQ(lib.ExpandToStream(sink, "01 02 03 04 05 06 07", 17), 7);
    EXPECT_EQ(recs.front(), "01 02 03 04 05 06");

    recs.clear();  // a longer record pads; length 0 means ACount numbers
    EXPECT_EQ(lib.ExpandToStream(sink, "01 02 03 04 05 06", 18), 1);
    EXPECT_EQ(recs.front(), "01 02 03 04 05 06 ");
    recs.clear();  // the record length sets the bet size: 20 characters hold 7 numbers
    EXPECT_EQ(lib.ExpandToStream(sink, "01 02 03 04 05 06 07 08", 20), 8);
    EXPECT_EQ(recs.front(), "01 02 03 04 05 06 07");
    recs.clear();
    EXPECT_EQ(lib.ExpandToStream(sink, "01 02 03 04 05 06 07", 0), 7);

    TVekResult ssq(test::Lotto6Plus1(), cur);
    recs.clear();
    EXPECT_EQ(ssq.ExpandToStream(sink, "01 02 03 04 05 06 07 + 08", 22), 7);
    EXPECT_EQ(recs.front(), "01 02 03 04 05 06 + 08");
    // A text without "+" holds first-zone numbers: in a record with room for
    // both zones a single bet is still six of them.
    recs.clear();
    EXPECT_EQ(ssq.ExpandToStream(sink, "01 02 03 04 05 06", 22), 1);
    EXPECT_EQ(recs, std::vector<std::string>{"01 02 03 04 05 06     "});
    recs.clear();
    EXPECT_EQ(ssq.ExpandToStream(sink, "01 02 03 04 05 06 07", 22), 7);
    EXPECT_EQ(recs.front(), "01 02 03 04 05 06     ");
    recs.clear();  // a bet that does not fit the record is refused, not cut
    EXPECT_EQ(ssq.ExpandToStream(sink, "01 02 03 04 05 06 07 + 08", 17), -1);
    EXPECT_TRUE(recs.empty());
}

TEST_F(BetFileTest, UsedCodesAndExistence) {
    std::string warning;
    EXPECT_FALSE(lib.CheckResultExists(&warning));
    EXPECT_EQ(warning, "对不起，投注结果为空，请先进行投注操作！");
    EXPECT_EQ(lib.GetUsedCodes("", &warning), "");

    TVekResult ssq(test::Lotto6Plus1(), cur);
    ASSERT_TRUE(ssq.WriteRecords(cur, {"01 02 03 04 05 06 + 09", "02 04 05 06 07 08 + 07"}));
    EXPECT_TRUE(ssq.CheckResultExists());
    EXPECT_EQ(ssq.GetUsedCodes(""), "01 02 03 04 05 06 07 08 + 07 09");
}

TEST_F(BetFileTest, TotalBetsAndRecordCountComeFromTheHeader) {
    WriteRawBetFile(cur, 14, 2, 17, {"01 02 03 04 05 06", "01 02 03 04 05 07"});
    EXPECT_EQ(TChipResult::ReadTotalBets(cur), 14);
    EXPECT_EQ(TChipResult::ReadRecordCount(cur), 2);
    EXPECT_EQ(TChipResult::ReadTotalBets(dir.File("missing.vek")), 0);
}

TEST_F(BetFileTest, SplitStopsAtTheFirstShorterRecord) {
    // A shorter record in a bet file is no bet of the lottery: the file is
    // refused, naming it, instead of losing the bets after it.
    ASSERT_TRUE(lib.WriteRecords(cur, {"01 02 03 04 05 06 07", "01 02 03 04 05 06", "01 02", "03 04 05 06 07 08"}));
    TStrArrayChip longer, equal;
    int stop = 0;
    try {
        lib.SplitRecordsByLength(cur, longer, 17, equal, &stop);
        ADD_FAILURE() << "no refusal";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find("对不起，文件第 3 条记录的投注不是“六选三十三”的投注：\r\n01 02: 前区号码少于6个"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(longer.empty() && equal.empty());
    // The lines of a text still stop at the first shorter one.
    WriteAllBytes(dir.File("bets.txt"), "01 02 03 04 05 06 07\r\n01 02 03 04 05 06\r\n01 02\r\n03 04 05 06 07 08\r\n");
    EXPECT_EQ(lib.SplitLinesByLength(dir.File("bets.txt"), longer, 17, equal, &stop), 1);
    EXPECT_EQ(longer, TStrArrayChip{"01 02 03 04 05 06 07"});
    EXPECT_EQ(equal, TStrArrayChip{"01 02 03 04 05 06"});
    EXPECT_EQ(stop, 3);
    EXPECT_EQ(lib.SplitLinesByLength(dir.File("missing.txt"), longer, 17, equal), 0);
}

TEST_F(BetFileTest, ScratchCopyReplacesTheTargetAndLeavesNothingElse) {
    const std::string source = dir.File("source.vek"), scratch = dir.File("~TempTZ.vek");
    test::WriteAllBytes(scratch, "an older scratch copy");
    SaveChipRecords(source, TChipRecords::FromLines(MakeBets(20000)));  // larger than one read/write buffer
    const std::string bytes = ReadFileBytes(source);
    ASSERT_GT(bytes.size(), 300000u);
    {
        const TChipFileView view(source, test::Lotto6of33());
        CopyScratchFile(view, scratch);
    }
    EXPECT_EQ(ReadFileBytes(scratch), bytes);
    FinishRemovals();
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) names.insert(e.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"source.vek", "~TempTZ.vek"}));
}

}  // namespace
}  // namespace vek
