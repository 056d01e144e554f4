// The bet-record stream: header image, recount, clear, and the rewrite of a
// bet file in place that the pair-overlap check does.

#include "engine/chip/chip_stream.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "bet_file_test_util.h"
#include "engine/common/errors.h"

namespace vek {
namespace {

using test::HeaderBytes;
using test::ReadAllBytes;
using test::ScratchDir;
using test::WriteAllBytes;
using test::WriteRawBetFile;

TEST(ChipStream, MissingFileIsCreatedWithAHeader) {
    ScratchDir dir;
    {
        TChipStream plain(dir.File("a.tmp"));
        EXPECT_EQ(plain.Header.RecordSize, 4);
        EXPECT_EQ(plain.GetText(), "");
        EXPECT_EQ(plain.GetText("|"), "");
    }
    EXPECT_EQ(ReadAllBytes(dir.File("a.tmp")), HeaderBytes(0, 0, 4));
    {
        TVekChipStream bets(dir.File("b.vek"));
        EXPECT_EQ(bets.Header.RecordSize, 4);
    }
    EXPECT_EQ(ReadAllBytes(dir.File("b.vek")), HeaderBytes(0, 0, 4));
}

TEST(ChipStream, RecountRecords) {
    ScratchDir dir;
    const std::string f = dir.File("r.vek");
    WriteRawBetFile(f, 0, 0, 17, {"01 02 03 04 05 06", "01 02 03 04 05 07", "01 02 03 04 05 08",
                                  "01 02 03 04 05 09", "01 02 03 04 05 10"});
    TVekChipStream s(f);
    EXPECT_EQ(s.RecountRecords(), 5);
    EXPECT_EQ(s.Header.RecordCount, 5);
    // An empty result's header (record size 0) counts nothing, and no
    // division by zero happens.
    WriteAllBytes(dir.File("z.vek"), HeaderBytes(0, 0, 0) + "junk");
    TVekChipStream z(dir.File("z.vek"));
    EXPECT_EQ(z.RecountRecords(), 0);
    TArrBinChipF none;
    z.ReadAll(none);
    EXPECT_TRUE(none.empty());
    EXPECT_FALSE(z.WriteChipText("01"));
}

TEST(ChipStream, ReadAllGivesNumbersAndGetTextTheLines) {
    ScratchDir dir;
    const std::string f = dir.File("r.vek");
    WriteRawBetFile(f, 2, 2, 22, {"01 02 03 04 05 06 + 07", "01 02 03 04 05 06     "});
    TVekChipStream s(f);
    TArrBinChipF bets;
    s.ReadAll(bets);
    ASSERT_EQ(bets.size(), 2u);
    EXPECT_EQ(bets[0], (TByteArrayChip{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(bets[1], (TByteArrayChip{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(s.GetText(";"), "01 02 03 04 05 06 + 07;01 02 03 04 05 06");
}

TEST(ChipStream, RewriteInPlace) {
    ScratchDir dir;
    const std::string f = dir.File("~CurTZ.vek");
    WriteRawBetFile(f, 3, 3, 17, {"01 02 03 04 05 06", "01 02 03 04 05 07", "01 02 03 04 05 08"});
    const std::string before = ReadAllBytes(f);
    {
        TVekChipStream s(f);
        TArrBinChipF bets;
        s.ReadAll(bets);
        s.Clear();
        EXPECT_EQ(s.Header.RecordSize, 17);  // kept: the bets written now have the old length
        EXPECT_EQ(s.Header.RecordCount, 0);
        EXPECT_TRUE(s.WriteChipText("01 02 03 04 05 06"));
        EXPECT_TRUE(s.WriteChipText("01 02 03 04 05"));  // padded
        EXPECT_FALSE(s.WriteChipText("01 02 03 04 05 06 07"));  // never cut
        s.Header.TotalBets = 2;
        EXPECT_EQ(s.RecountRecords(), 2);
        s.WriteHeader();
        // Until the stream is closed the bet file is the old one.
        EXPECT_EQ(ReadAllBytes(f), before);
        s.Close();
    }
    EXPECT_EQ(ReadAllBytes(f), HeaderBytes(2, 2, 17) + "01 02 03 04 05 06" + "01 02 03 04 05   ");
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"~CurTZ.vek"});
}

TEST(ChipStream, ExceptionDuringRewriteKeepsTheOldFile) {
    ScratchDir dir;
    const std::string f = dir.File("~CurTZ.vek");
    WriteRawBetFile(f, 2, 2, 17, {"01 02 03 04 05 06", "01 02 03 04 05 07"});
    const std::string before = ReadAllBytes(f);
    try {
        TVekChipStream s(f);
        s.Clear();
        s.WriteChipText("09 10 11 12 13 14");
        throw std::runtime_error("interrupted");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(ReadAllBytes(f), before);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"~CurTZ.vek"});
}

TEST(ChipStream, DamagedFiles) {
    ScratchDir dir;
    const std::string f = dir.File("bad.vek");
    // A header that claims more records than the file holds.
    WriteRawBetFile(f, 4, 4, 17, {"01 02 03 04 05 06", "01 02 03 04"});
    {
        TVekChipStream s(f);
        TArrBinChipF bets;
        EXPECT_THROW(s.ReadAll(bets), FileError);
        EXPECT_THROW(s.GetText(), FileError);
    }
    // A record that is not bet text is named.
    WriteRawBetFile(f, 2, 2, 17, {"01 02 03 04 05 06", "hello, not a bet!"});
    {
        TVekChipStream s(f);
        TArrBinChipF bets;
        try {
            s.ReadAll(bets);
            ADD_FAILURE() << "no error";
        } catch (const ConversionError& e) {
            EXPECT_NE(std::string(e.what()).find("第 2 注投注格式错误：hello, not a bet!"), std::string::npos) << e.what();
        }
    }
    // Too short for a header, or a header that cannot be right: refused
    // without writing anything.
    for (const std::string& bytes : {std::string("\x01\x02", 2), HeaderBytes(1, 1, -5), HeaderBytes(1, 1, 0)}) {
        WriteAllBytes(f, bytes);
        EXPECT_THROW(TVekChipStream s(f), FileError);
        EXPECT_EQ(ReadAllBytes(f), bytes);
    }
}

}  // namespace
}  // namespace vek
