#include "engine/data/draw_text.h"

#include <gtest/gtest.h>

#include "../common/sparse_file_test_util.h"
#include "drawdb_test_util.h"
#include "engine/common/errors.h"
#include "engine/common/file_util.h"
#include "engine/common/text_codec.h"
#include "engine/data/dm_lottery.h"

using namespace vek;
using drawdb_test::ScratchDir;

namespace {

std::string RowOf(TdmLottery& dm, int lottery, const std::string& issue) {
    return dm.QueryString(
        "SELECT EndTime||'|'||ResultA1||'|'||coalesce(ResultA2,'<null>')||'|'||Sale||'|'||Count1||'|'||Bonus1||"
        "'|'||Count2||'|'||Bonus2||'|'||Count3||'|'||Bonus3 FROM LotteryIssue WHERE LotteryID = ? AND Issue = ?",
        {lottery, issue}, "<none>");
}

class DrawTextFile : public ::testing::Test {
protected:
    void SetUp() override {
        dm = std::make_unique<TdmLottery>(drawdb_test::MakeEmptyDb(dir));
        ASSERT_TRUE(dm->Connected());
    }
    std::string Row(int lottery, const std::string& issue) { return RowOf(*dm, lottery, issue); }
    TDrawTextImport ImportText(const std::string& text, bool withSpecial = true) {
        const std::string path = dir / "in.txt";
        drawdb_test::WriteAll(path, text);
        return TDrawTextFile::Import(*dm, path, withSpecial);
    }
    ScratchDir dir;
    std::unique_ptr<TdmLottery> dm;
};

}  // namespace

TEST_F(DrawTextFile, ExportWritesTheFixedLayout) {
    dm->ImportDraws(1, R"([{"i":"2024002","c":"01 05 09 14 22 31+12","d":"2024-01-04T21:15:00","s":356789000,)"
                       R"("l":[{"c":2,"f":9500000}]},)"
                       R"({"i":"2024001","c":"03 11 16 28 30 33+07","d":"2024-01-02T21:15:00","s":5000000000}])");
    dm->ImportDraws(4, R"([{"i":"2024001","c":"03 09 15 17 22","d":"2024-01-02"}])");
    const std::string file = dir / "双色球开奖记录.txt";
    EXPECT_EQ(TDrawTextFile::Export(*dm, 1, "双色球", file, false), 2);
    EXPECT_EQ(drawdb_test::ReadAll(file),
              "[双色球]\r\n"
              "2024001  2024-01-02  03 11 16 28 30 33  07  5000000000  0  0  0  0  0  0\r\n"
              "2024002  2024-01-04  01 05 09 14 22 31  12  356789000  2  9500000  0  0  0  0\r\n");
    EXPECT_EQ(TDrawTextFile::ExportMessage(2), "开奖记录导出完毕，本次共成功保存 2 条记录！");

    // Without special numbers the fourth field is empty: four blanks in a row.
    EXPECT_EQ(TDrawTextFile::Export(*dm, 4, "22选5", file, false), 1);
    EXPECT_EQ(drawdb_test::ReadAll(file), "[22选5]\r\n2024001  2024-01-02  03 09 15 17 22    0  0  0  0  0  0  0\r\n");

    // The tail-digit file: the last digits one after the other, no fourth field.
    EXPECT_EQ(TDrawTextFile::Export(*dm, 1, "双色球", file, true), 2);
    EXPECT_EQ(drawdb_test::ReadAll(file),
              "[双色球]\r\n"
              "2024001  2024-01-02  316803  5000000000  0  0  0  0  0  0\r\n"
              "2024002  2024-01-04  159421  356789000  2  9500000  0  0  0  0\r\n");
    EXPECT_EQ(TDrawTextFile::TailString("03 15 27"), "357");

    // A folder that does not exist: nothing is written, the error reaches the caller.
    EXPECT_THROW(TDrawTextFile::Export(*dm, 1, "双色球", dir / "no/such/folder.txt", false), FileError);
}

TEST_F(DrawTextFile, ImportingTheFileJustExportedAddsNothing) {
    TdmLottery full(drawdb_test::MakeFullDb(dir, "full.db"));
    const std::string file = dir / "ssq.txt";
    const int64_t draws = drawdb_test::ShippedDraws("ssq.txt");
    EXPECT_EQ(TDrawTextFile::Export(full, 1, "双色球", file, false), draws);
    TDrawTextImport r = TDrawTextFile::Import(full, file, true);
    EXPECT_EQ(r.Imported, 0);
    EXPECT_EQ(r.Existing, draws);
    EXPECT_EQ(TDrawTextFile::ImportMessage(r), "开奖记录导入完毕，本次共成功导入 0 条记录！");

    // Into an empty database the same file brings back every draw as it was.
    r = TDrawTextFile::Import(*dm, file, true);
    EXPECT_EQ(r.Imported, draws);
    EXPECT_EQ(r.Invalid + r.Unassigned, 0);
    for (const std::string& issue : {std::string("2003001"), std::string("2010083"), std::string("2024085"),
                                    drawdb_test::ShippedLastIssue("ssq.txt")})
        EXPECT_EQ(Row(1, issue), RowOf(full, 1, issue)) << issue;
}

TEST_F(DrawTextFile, ImportLines) {
    const TDrawTextImport r = ImportText(
        "2023153  2023-12-31  01 02 03 04 05 06  07\r\n"  // before any name line: counted, not stored
        "[双色球]\r\n"
        "2024001  2024-01-02  15 03 08 27 11 33  07\r\n"  // numbers put in order
        "2024003  2024-01-07  02 08 10 19 25 32  16  300  1  2  3  4  5  6\r\n"
        "2024005  2024-02-30  02 08 10 19 25 32  01\r\n"  // no such date
        "2024007  2024-01-16  02 08 10 19 25 32  01  12.5\r\n"  // an amount that is no integer
        "1989001  1989-01-03  01 02 03 04 05 06  01\r\n"  // issues of any year
        "2031001  2031-01-02  01 02 03 04 05 06  01\r\n"
        "  \r\n"
        "[大乐透]\r\n"
        "2024001  2024-01-01  04 11 16 17 23  05 10  273725306\r\n"  // a second zone of two numbers
        "[不存在的彩票]\r\n"
        "2024002  2024-01-03  01 02 03 04 05  01 02\r\n"  // not stored under 大乐透
        "[]\r\n"
        "2024003  2024-01-05  01 02 03 04 05  01 02\r\n");
    EXPECT_EQ(r.Imported, 5);
    EXPECT_EQ(r.Invalid, 2);
    EXPECT_EQ(r.Unassigned, 3);
    EXPECT_EQ(r.Existing, 0);
    EXPECT_EQ(Row(1, "2023153"), "<none>");
    EXPECT_EQ(Row(1, "2024001"), "2024-01-02 00:00:00|03 08 11 15 27 33|07|0|0|0|0|0|0|0");
    EXPECT_EQ(Row(1, "2024003"), "2024-01-07 00:00:00|02 08 10 19 25 32|16|300|1|2|3|4|5|6");
    EXPECT_EQ(Row(1, "2024005"), "<none>");
    EXPECT_EQ(Row(1, "1989001"), "1989-01-03 00:00:00|01 02 03 04 05 06|01|0|0|0|0|0|0|0");
    EXPECT_EQ(Row(1, "2031001"), "2031-01-02 00:00:00|01 02 03 04 05 06|01|0|0|0|0|0|0|0");
    EXPECT_EQ(Row(2, "2024001"), "2024-01-01 00:00:00|04 11 16 17 23|05 10|273725306|0|0|0|0|0|0");
    EXPECT_EQ(Row(2, "2024002"), "<none>");
    EXPECT_EQ(Row(2, "2024003"), "<none>");
    // The message names every refused line with its reason.
    EXPECT_EQ(TDrawTextFile::ImportMessage(r),
              "开奖记录导入完毕，本次共成功导入 5 条记录！\r\n\r\n另有 5 行未能导入："
              "\r\n第 1 行：2023153  2023-12-31  01 02 03 04 05 06  07（上方没有“[彩票名称]”行）"
              "\r\n第 5 行：2024005  2024-02-30  02 08 10 19 25 32  01（开奖日期无法识别）"
              "\r\n第 6 行：2024007  2024-01-16  02 08 10 19 25 32  01  12.5（销售额、注数或奖金不是整数）"
              "\r\n第 13 行：2024002  2024-01-03  01 02 03 04 05  01 02（上方的“[不存在的彩票]”不是已有的彩票玩法）"
              "\r\n第 15 行：2024003  2024-01-05  01 02 03 04 05  01 02（上方的“[]”不是已有的彩票玩法）");
}

// Beyond the first few, refused lines are counted; a long line is cut.
TEST_F(DrawTextFile, ImportNamesTheFirstRefusedLines) {
    std::string text = "[双色球]\r\n";
    const struct {
        const char* line;
        const char* reason;
    } refused[] = {
        {"  2024-01-02  03 11 16 28 30 33  07", nullptr},  // no issue: the date is taken as the issue
        {"2024002  2024-01-04  03 11 16 28 30 34  07", "开奖号码不符合本玩法的规则"},
        {"2024003  yesterday  03 11 16 28 30 33  07", "开奖日期无法识别"},
        {"123456789012345678901234567890123  2024-01-06  03 11 16 28 30 33  07", "期号为空或过长"},
        {"2024005  2024-01-09  03 11 16 28 30 33", "开奖号码不符合本玩法的规则"},
        {"2024006  2024-01-11  03 11 16 28 30 33  07  x", "销售额、注数或奖金不是整数"},
        {"2024007  2024-01-13  03 11 16 28 30", "开奖号码不符合本玩法的规则"},
    };
    for (const auto& r : refused) text += std::string(r.line) + "\r\n";
    text += "2024008  2024-01-16  03 11 16 28 30 33  07\r\n";
    const TDrawTextImport r = ImportText(text);
    EXPECT_EQ(r.Imported, 1);
    EXPECT_EQ(r.RefusedCount(), 7);
    ASSERT_EQ(r.Refused.size(), TDrawTextImport::kRefusedKept);
    for (size_t i = 1; i < r.Refused.size(); ++i) {
        EXPECT_EQ(r.Refused[i].Line, static_cast<int>(i) + 2);
        EXPECT_EQ(r.Refused[i].Reason, refused[i].reason) << refused[i].line;
    }
    const std::string message = TDrawTextFile::ImportMessage(r);
    EXPECT_NE(message.find("另有 7 行未能导入："), std::string::npos) << message;
    EXPECT_NE(message.find("\r\n第 5 行：1234567890123456789012345678901"), std::string::npos) << message;
    EXPECT_NE(message.find("...（期号为空或过长）"), std::string::npos) << message;
    EXPECT_EQ(message.find("第 8 行"), std::string::npos) << message;
    EXPECT_NE(message.find("\r\n……其余 2 行从略。"), std::string::npos) << message;
}

// Each draw line is held against the rules of the lottery its "[name]" line
// names, as the draw feed's draws are: statistics and history filters would
// otherwise read impossible draws as real ones.
TEST_F(DrawTextFile, ImportRefusesDrawsTheLotteryCannotHave) {
    struct Case {
        const char* lottery;
        const char* numbers;  // third and fourth field
        bool stored;
    };
    const Case cases[] = {
        {"双色球", "03 11 16 28 30 33  07", true},
        {"双色球", "03 11 16 40 55 59  07", false},   // beyond 33
        {"双色球", "40 55 59 60  07", false},         // four numbers, out of range
        {"双色球", "07  01", false},                  // one number
        {"双色球", "01 02 03 04 05 06 07 08 09 10 11 12  01 02 03", false},
        {"双色球", "03 03 16 28 30 33  07", false},   // a number twice
        {"双色球", "03 11 16 28 30 33  17", false},   // special beyond 16
        {"双色球", "03 11 16 28 30 33  07 08", false},  // two specials
        {"双色球", "03 11 16 28 30 33", false},       // no special
        {"双色球", "03 11 16 28 30 33  0", false},    // the old "none" mark: no special
        {"双色球", "12345678901 11 16 28 30 33  07", false},
        {"大乐透", "04 11 16 17 23  05 10", true},
        {"大乐透", "04 11 16 17 36  05 10", false},   // beyond 35
        {"大乐透", "04 11 16 17 23  05 13", false},   // special beyond 12
        {"大乐透", "04 11 16 17 23  05", false},      // one special of two
        {"大乐透", "04 11 16 17 23 24  05 10", false},
        {"七乐彩", "01 05 09 14 22 27 30  11", true},
        {"七乐彩", "01 05 09 14 22 27 30  09", false},  // the special repeats a base number
        {"七乐彩", "01 05 09 14 22 27 31  11", false},  // beyond 30
        {"七乐彩", "01 05 09 14 22 27  11", false},     // six numbers
    };
    int issue = 1;
    int stored = 0;
    std::string text;
    for (const Case& c : cases) {
        text += std::string("[") + c.lottery + "]\r\n" + std::to_string(2024000 + issue++) + "  2024-01-02  " +
                c.numbers + "\r\n";
        stored += c.stored;
    }
    const TDrawTextImport r = ImportText(text);
    EXPECT_EQ(r.Imported, stored);
    EXPECT_EQ(r.Invalid, static_cast<int>(std::size(cases)) - stored);
    issue = 1;
    for (const Case& c : cases) {
        const int id = dm->GetLotteryID(c.lottery);
        EXPECT_EQ(Row(id, std::to_string(2024000 + issue++)) != "<none>", c.stored) << c.lottery << " " << c.numbers;
    }
}

TEST_F(DrawTextFile, ImportWithoutSpecialNumbers) {
    const TDrawTextImport r = ImportText("[双色球]\n2024001  2024-01-02  03 11 16 28 30 33  07  100\n", false);
    EXPECT_EQ(r.Imported, 1);
    EXPECT_EQ(Row(1, "2024001"), "2024-01-02 00:00:00|03 11 16 28 30 33||100|0|0|0|0|0|0");
}

TEST_F(DrawTextFile, AnOlderGbkFileImports) {
    const TDrawTextImport r = TDrawTextFile::Import(*dm, VEK_FIXTURES "/db/gbk_draws.txt", true);
    EXPECT_EQ(r.Imported, 3);
    // The title and the draw before the first name line, the draw of a lottery we do not have.
    EXPECT_EQ(r.Unassigned, 3);
    // A 双色球 draw written without its special number.
    EXPECT_EQ(r.Invalid, 1);
    EXPECT_EQ(Row(1, "2024001"), "2024-01-02 00:00:00|03 11 16 28 30 33|07|345678900|5|8000000|120|200000|1500|3000");
    EXPECT_EQ(Row(1, "2024002"), "2024-01-04 00:00:00|01 05 09 14 22 31|12|356789000|2|9500000|0|0|0|0");
    EXPECT_EQ(Row(1, "2024003"), "<none>");
    EXPECT_EQ(Row(2, "2024001"), "2024-01-01 00:00:00|04 11 16 17 23|05 10|273725306|7|9606887|69|179261|192|10000");
    // Read twice: nothing more.
    EXPECT_EQ(TDrawTextFile::Import(*dm, VEK_FIXTURES "/db/gbk_draws.txt", true).Imported, 0);
    EXPECT_THROW(TDrawTextFile::Import(*dm, dir / "missing.txt", true), FileError);
}

// A draw text followed by a hole to 3 GB is refused by its size before it is
// read; a folder is named as one, and UTF-16 text or a picture as no text.
// Nothing is stored from any of them.
TEST_F(DrawTextFile, FilesThatAreNoDrawTextAreRefusedWhole) {
    const std::string draws = "[双色球]\r\n2024001  2024-01-02  03 11 16 28 30 33  07\r\n";
    const std::string huge = dir / "huge.txt";
    ASSERT_TRUE(vek::testing::MakeSparseFile(huge, draws));
    std::string utf16 = "\xFF\xFE";
    for (char c : draws) utf16 += std::string{c, '\0'};
    drawdb_test::WriteAll(dir / "utf16.txt", utf16);
    drawdb_test::WriteAll(dir / "picture.txt", std::string("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16));
    const std::string folder = dir / "folder.txt";
    std::filesystem::create_directory(folder);
    const std::pair<std::string, std::string> cases[] = {
        {huge, TooLargeFileText(huge, TDrawTextFile::kMaxFileBytes)},
        {dir / "utf16.txt", NotSingleByteTextText(dir / "utf16.txt")},
        {dir / "picture.txt", NotSingleByteTextText(dir / "picture.txt")},
        {folder, FolderNotFileText(folder)},
    };
    for (const auto& [file, refusal] : cases) {
        try {
            TDrawTextFile::Import(*dm, file, true);
            ADD_FAILURE() << file << " was read";
        } catch (const FileError& e) {
            EXPECT_EQ(std::string(e.what()), refusal);
        }
    }
    EXPECT_EQ(Row(1, "2024001"), "<none>");
}
