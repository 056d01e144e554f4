#include "engine/filter/media_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include <filesystem>

#include "engine/common/errors.h"
#include "engine/common/ext_ini_file.h"
#include "engine/common/file_util.h"
#include "engine/common/text_codec.h"
#include "engine/stat/xw_media.h"
#include "../common/sparse_file_test_util.h"
#include "filter_test_util.h"

namespace vek {
namespace {

using filtertest::MediaRow;

using filtertest::ProgramDir;

const std::string kFixtures = std::string(VEK_FIXTURES) + "/filter/cond2/";


TEST(MediaFile, WhatCountsAsAFilePath) {
    const std::pair<const char*, bool> cases[] = {
        {"/home/u/data/mt/2024001.lsm", true},
        {"  data\\mt\\2024001.LSM  ", true},  // trimmed, any case
        {"2024001.lsm", true},
        {".lsm", false},  // ".lsm" must follow the first character
        {"Y|报.lsm网|01 02 03 04 05 06 07|3-5|1-6|保留|", false},  // a medium's name
        {"E|0-1;Y|a.lsm|01 02 03|1-2|0-3|删除|;", false},
        {"a.lsm;b.lsm", false},
        {"", false},
        {"data/mt/2024001.txt", false},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(IsMediaFilePath(text), want) << text;
}

TEST(MediaFile, RowsReadAndWriteAsTheDialogListsThem) {
    TMediaRow r;
    ASSERT_TRUE(ParseMediaRowLine("Y|足彩310|01 05 09 12 17 22 28|3-5|1-6|保留|", r));
    EXPECT_TRUE(r.Used);
    EXPECT_EQ(r.Medium, "足彩310");
    EXPECT_EQ(r.Prediction, "01 05 09 12 17 22 28");
    EXPECT_EQ(r.MatchRange, "3-5");
    EXPECT_EQ(r.TolRange, "1-6");
    EXPECT_EQ(r.Action, "保留");
    EXPECT_EQ(MediaRowText(r), "Y|足彩310|01 05 09 12 17 22 28|3-5|1-6|保留|");

    ASSERT_TRUE(ParseMediaRowLine("y|a|01 02|1-2|0-3|删除|x|", r));
    EXPECT_TRUE(r.Used);  // lower case y is used
    EXPECT_EQ(MediaRowText(r), "Y|a|01 02|1-2|0-3|删除|x|");  // a further field is kept
    ASSERT_TRUE(ParseMediaRowLine("N|a|01 02 03|1-2|0-3|删除|", r));
    EXPECT_FALSE(r.Used);

    // Twelve characters or fewer is no row (a Chinese character counts two).
    EXPECT_FALSE(ParseMediaRowLine("Y|a|01|1-2|", r));
    EXPECT_FALSE(ParseMediaRowLine("  Y|报|01|1-2|  ", r));
    EXPECT_TRUE(ParseMediaRowLine("Y|报|01|1-2|3|", r));
}

TEST(MediaFile, ConditionRoundTripsThroughTheDialogForm) {
    TMediaCondition c;
    c.HasTol = true;
    c.TolMin = 0;
    c.TolMax = 1;
    c.HasSup = true;
    c.SupMin = 1;
    c.SupMax = 2;
    c.Rows = {MediaRow(true, "足彩310", "01 05 09 12 17 22 28", "3-5", "1-6", "保留"),
              MediaRow(false, "彩民周刊", "03 06 11 15 19 24 30", "2-4", "1-5", "删除")};
    const std::string text = MediaConditionText(c);
    EXPECT_EQ(text,
              "E|0-1;S|1-2;Y|足彩310|01 05 09 12 17 22 28|3-5|1-6|保留|;N|彩民周刊|03 06 11 15 19 24 30|2-4|1-5|删除|;");

    const TMediaCondition back = LoadMediaCondition(text);
    EXPECT_TRUE(back.HasTol);
    EXPECT_EQ(back.TolMax, 1);
    EXPECT_TRUE(back.HasSup);
    EXPECT_EQ(back.SupMin, 1);
    ASSERT_EQ(back.Rows.size(), 2u);
    EXPECT_EQ(MediaConditionText(back), text);

    // The over-tolerance line is written only with the own tolerance.
    c.HasTol = false;
    EXPECT_EQ(MediaConditionText(c).substr(0, 2), "Y|");
    // E|0-1 alone: the own tolerance, no over-tolerance.
    const TMediaCondition e = LoadMediaCondition("E|0-1;Y|a|01 02 03|1-2|0-3|删除|;");
    EXPECT_TRUE(e.HasTol);
    EXPECT_FALSE(e.HasSup);
    EXPECT_EQ(e.Rows.size(), 1u);
}

TEST(MediaFile, LsmFilesRoundTripWithCrLf) {
    ProgramDir dir;
    const std::string cond = "E|0-1;S|1-2;Y|足彩310|01 05 09 12 17 22 28|3-5|1-6|保留|;N|b|01 02 03|1-2|0-3|删除|;";
    const std::string path = dir.File("2024086.lsm");
    ASSERT_TRUE(WriteMediaFile(path, cond));
    EXPECT_EQ(ReadFileBytes(path),
              "E|0-1\r\nS|1-2\r\nY|足彩310|01 05 09 12 17 22 28|3-5|1-6|保留|\r\nN|b|01 02 03|1-2|0-3|删除|\r\n");
    EXPECT_EQ(MediaConditionText(LoadMediaCondition(path)), cond);
    // The ini form (";" and the character 7) writes the same file.
    ASSERT_TRUE(WriteMediaFile(path, "E|0-1;\x07S|1-2;\x07Y|足彩310|01 05 09 12 17 22 28|3-5|1-6|保留|;\x07"
                                     "N|b|01 02 03|1-2|0-3|删除|;\x07"));
    EXPECT_EQ(MediaConditionText(LoadMediaCondition(path)), cond);

    EXPECT_FALSE(WriteMediaFile(dir.File("empty.lsm"), ""));
    EXPECT_FALSE(FileExists(dir.File("empty.lsm")));
    EXPECT_TRUE(LoadMediaCondition(dir.File("missing.lsm")).Rows.empty());
}

// A file the user opens is read whole or refused whole.
TEST(MediaFile, AFileThatIsNoMediaRowsIsRefusedWhole) {
    ProgramDir dir;
    const std::string whole =
        "E|0-1\r\nY|足彩310|01 05 09 12 17 22 28|3-5|1-6|保留|\r\nN|b|01 02 03|1-2|0-3|删除|\r\n";
    std::string noise(400, '\0');
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 131 + 7) % 256);
    const std::pair<std::string, bool> cases[] = {
        {whole, true},
        {"\r\n" + whole + "\r\n", true},  // blank lines around
        {whole.substr(0, 45), false},       // cut inside the first row
        {whole.substr(0, whole.size() - 3), false},  // the last row without its end
        {noise, false},
        {"", false},
        {"Y|a|01 02 03|1-2|0-3|保留\r\n", false},     // no closing "|"
        {"Y|a|01 02 03|1-2|0-3|丢弃|\r\n", false},    // no such action
        {"hello world, this is a text file\r\n", false},
        {"Y|a|01 02 03|1-2|\r\n", false},            // fields missing
    };
    for (const auto& [bytes, ok] : cases) {
        const std::string path = dir.File("t.lsm");
        WriteFileAtomic(path, bytes);
        TMediaCondition cond;
        cond.Rows.push_back(MediaRow(true, "kept", "01 02 03"));
        EXPECT_EQ(LoadMediaFileStrict(path, cond), ok) << bytes.substr(0, 60);
        if (ok) {
            EXPECT_EQ(MediaConditionText(cond),
                      "E|0-1;Y|足彩310|01 05 09 12 17 22 28|3-5|1-6|保留|;N|b|01 02 03|1-2|0-3|删除|;");
        } else {
            ASSERT_EQ(cond.Rows.size(), 1u);
            EXPECT_EQ(cond.Rows[0].Medium, "kept");
        }
    }
    // An older GBK file reads strictly too.
    TMediaCondition gbk;
    ASSERT_TRUE(LoadMediaFileStrict(kFixtures + "windows_gbk.lsm", gbk));
    EXPECT_EQ(gbk.Rows.size(), 3u);
}

TEST(MediaFile, AGbkFileOfTheWindowsProgramLoads) {
    const TMediaCondition c = LoadMediaCondition(kFixtures + "windows_gbk.lsm");
    EXPECT_TRUE(c.HasTol);
    EXPECT_TRUE(c.HasSup);
    ASSERT_EQ(c.Rows.size(), 3u);
    EXPECT_EQ(c.Rows[0].Medium, "足彩310");
    EXPECT_EQ(c.Rows[1].Medium, "彩民周刊");
    EXPECT_FALSE(c.Rows[1].Used);
    EXPECT_EQ(c.Rows[2].Action, "删除");
    EXPECT_EQ(MediaFileBets(kFixtures + "windows_gbk.lsm"),
              (std::vector<std::string>{"01 05 09 12 17 22 28", "03 06 11 15 19 24 30", "02 04 08 16 23 27 33"}));
}

TEST(MediaFile, BatchListLivesInAFilterSetFile) {
    ProgramDir dir;
    const std::string flt = dir.File("批量媒体过滤.flt");
    {
        TExtIniFile ini(flt);
        ASSERT_TRUE(ini.WriteString("过滤", "常用过滤", "奇号个数:2-5;"));
        ASSERT_TRUE(ini.WriteString("容错", "总容错", "0-0"));
    }
    const std::vector<std::string> paths = {dir.File("a.lsm"), "data\\mt\\b.lsm"};
    ASSERT_TRUE(SaveBatchMediaList(flt, paths));
    EXPECT_EQ(TExtIniFile(flt).ReadString("过滤", "批量媒体过滤", ""), dir.File("a.lsm") + ";data\\mt\\b.lsm;");
    EXPECT_EQ(LoadBatchMediaList(flt), paths);
    EXPECT_EQ(TExtIniFile(flt).ReadString("过滤", "常用过滤", ""), "奇号个数:2-5;");  // the rest stays
    EXPECT_EQ(TExtIniFile(flt).ReadString("容错", "总容错", ""), "0-0");

    std::string error;
    EXPECT_FALSE(SaveBatchMediaList(flt, {"a;b.lsm"}, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(LoadBatchMediaList(flt), paths);
    EXPECT_TRUE(LoadBatchMediaList(dir.File("none.flt")).empty());
}

TEST(MediaFile, TemplatesWrittenByTheStatisticsWindowApply) {
    ProgramDir dir;
    std::filesystem::create_directories(dir.File("data"));
    const std::string file = MediaTemplateFile();
    ASSERT_TRUE(TXwMedia::SaveTemplate(file, "常用", {{"足彩310", 10, 7.5, 2, 5}, {"彩民周刊", 3, 1, 0, 13}}));

    EXPECT_EQ(MediaTemplateNames(file), (std::vector<std::string>{"常用"}));
    const auto entries = ReadMediaTemplate(file, "常用");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].MatchRange, "2-5");
    EXPECT_EQ(entries[0].TolRange, "1-6");

    std::vector<TMediaRow> rows = {MediaRow(true, "足彩310", "01 02 03 04 05 06 07", "3-5", "0-9", "删除"),
                                   MediaRow(true, "别的", "01 02 03 04 05 06 07", "3-5", "0-9", "删除"),
                                   MediaRow(true, "", "01 02 03 04 05 06 07", "3-5", "0-9", "删除")};
    EXPECT_EQ(ApplyMediaTemplate(rows, entries), 1);
    EXPECT_EQ(rows[0].MatchRange, "2-5");
    EXPECT_EQ(rows[0].TolRange, "1-6");
    EXPECT_EQ(rows[1].MatchRange, "3-5");  // not in the template

    const std::vector<TMediaRow> imported = ImportMediaTemplate(entries);
    ASSERT_EQ(imported.size(), 2u);
    EXPECT_EQ(MediaRowText(imported[1]), "Y|彩民周刊||0-13|0-13|保留|");

    // Exported rows read back; a medium met twice keeps the later ranges.
    rows.push_back(MediaRow(true, "足彩310", "", "4-4", "3-5", "保留"));
    ASSERT_TRUE(ExportMediaTemplate(file, "新模板", rows));
    const auto again = ReadMediaTemplate(file, "新模板");
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0].Medium, "足彩310");
    EXPECT_EQ(again[0].MatchRange, "4-4");
    EXPECT_EQ(ReadMediaTemplate(file, "常用").size(), 2u);  // other templates stay
    std::string error;
    EXPECT_FALSE(ExportMediaTemplate(file, "[坏]", rows, &error));
    EXPECT_FALSE(ExportMediaTemplate(file, " ", rows, &error));
}

// A template of a whole bet file taken in as media rows: written in one
// pass (the writer once took minutes for 200,000 rows), and one that would
// pass the size the reader takes refused before the file is touched.
TEST(MediaFile, ATemplateOfHundredsOfThousandsOfMediaIsWrittenOrRefusedAtOnce) {
    ProgramDir dir;
    const std::string file = dir.File("XWMTSet.mtm");
    ASSERT_TRUE(ExportMediaTemplate(file, "常用", {MediaRow(true, "足彩310", "", "4-4", "3-5", "保留")}));
    const auto rowsOf = [](int count) {
        std::vector<TMediaRow> rows;
        rows.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            rows.push_back(MediaRow(true, "媒体" + std::to_string(1000000 + i), "", "3-5", "1-6", "保留"));
        return rows;
    };
    // 150,000 lines of 25 bytes: 3.6 MB, under the 4 MB a template file may hold.
    const std::vector<TMediaRow> fits = rowsOf(150000);
    ASSERT_TRUE(ExportMediaTemplate(file, "大模板", fits));
    const auto back = ReadMediaTemplate(file, "大模板");
    ASSERT_EQ(back.size(), fits.size());
    EXPECT_EQ(back.front().Medium, "媒体1000000");
    EXPECT_EQ(back.back().Medium, "媒体1149999");
    EXPECT_EQ(back.back().MatchRange, "3-5");
    EXPECT_EQ(ReadMediaTemplate(file, "常用").size(), 1u);

    // 200,000: 4.8 MB, refused with the reason; the file as it was.
    const std::string before = ReadFileBytes(file);
    std::string error;
    EXPECT_FALSE(ExportMediaTemplate(file, "更大", rowsOf(200000), &error));
    EXPECT_EQ(error, TooLargeToWriteText(kMaxSettingsFileBytes));
    EXPECT_EQ(ReadFileBytes(file), before);
    // Repeats of one medium are one line: 200,000 rows of three media fit.
    std::vector<TMediaRow> repeated = rowsOf(200000);
    for (size_t i = 0; i < repeated.size(); ++i) repeated[i].Medium = "媒体" + std::to_string(i % 3);
    ASSERT_TRUE(ExportMediaTemplate(file, "更大", repeated, &error)) << error;
    EXPECT_EQ(ReadMediaTemplate(file, "更大").size(), 3u);
}

// A template file that cannot be read is not a file without templates: the
// window would say "no template yet" and a later export would lose them.
TEST(MediaFile, AnUnreadableTemplateFileIsReportedNotEmpty) {
    ProgramDir dir;
    const std::string file = dir.File("huge.mtm");
    {
        std::ofstream out(file, std::ios::binary);
        out << "[常用]\r\n";
        out << std::string(5 << 20, 'x');
    }
    EXPECT_THROW(MediaTemplateNames(file), FileError);
    EXPECT_THROW(ReadMediaTemplate(file, "常用"), FileError);
    std::string error;
    EXPECT_FALSE(ExportMediaTemplate(file, "新模板", {MediaRow(true, "足彩310", "", "4-4", "3-5", "保留")}, &error));
    EXPECT_FALSE(error.empty());
    // A missing file simply holds no template.
    EXPECT_TRUE(MediaTemplateNames(dir.File("none.mtm")).empty());
}

// A template file that is UTF-16 text, a picture or a folder is refused by
// every reader and writer of templates, the statistics window's too: read
// as "no templates", it would be replaced by the next template saved.
TEST(MediaFile, ATemplateFileThatIsNoTextIsRefusedNotReplaced) {
    ProgramDir dir;
    std::string utf16 = "\xFF\xFE";
    for (char c : std::string("[常用]\r\n足彩310=3-5@_@1-6\r\n")) utf16 += std::string{c, '\0'};
    const std::string png("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\0\0\0\x10", 20);
    const struct {
        std::string name;
        std::string bytes;  // none: a folder
        std::string refusal;
    } cases[] = {
        {"utf16.mtm", utf16, "对不起，文件不是过滤模板文件：\r\n"},
        {"picture.mtm", png, "对不起，文件不是过滤模板文件：\r\n"},
        {"folder.mtm", "", "对不起，这是一个文件夹，不是文件：\r\n"},
    };
    const std::vector<TMediaRow> rows = {MediaRow(true, "足彩310", "", "4-4", "3-5", "保留")};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.File(c.name);
        if (c.bytes.empty()) std::filesystem::create_directory(file);
        else WriteFileAtomic(file, c.bytes);
        const std::string refusal = c.refusal + file;
        try {
            MediaTemplateNames(file);
            ADD_FAILURE() << "names read";
        } catch (const FileError& e) {
            EXPECT_EQ(std::string(e.what()), refusal);
        }
        EXPECT_THROW(ReadMediaTemplate(file, "常用"), FileError);
        std::string error;
        EXPECT_FALSE(ExportMediaTemplate(file, "新模板", rows, &error));
        EXPECT_EQ(error, refusal);
        EXPECT_FALSE(TXwMedia::SaveTemplate(file, "新模板", {{"足彩310", 10, 7.5, 2, 5}}, &error));
        EXPECT_EQ(error, refusal);
        if (!c.bytes.empty()) {
            std::ifstream in(file, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.bytes);  // untouched
        }
    }
}

// A media file followed by a hole to 3 GB is refused by its size before it
// is read, by the filter, the dialog's strict reader and the bet import; so
// is UTF-16 text, which would otherwise read as rows of nothing.
TEST(MediaFile, HugeOrUtf16MediaFilesAreRefusedBeforeTheyAreRead) {
    ProgramDir dir;
    const std::string rows = "Y|足彩310|01 05 09 12 17 22 28|3-5|1-6|保留|\r\n";
    const std::string huge = dir.File("huge.lsm");
    ASSERT_TRUE(vek::testing::MakeSparseFile(huge, rows));
    std::string utf16 = "\xFF\xFE";
    for (char c : rows) utf16 += std::string{c, '\0'};
    const std::string wide = dir.File("utf16.lsm");
    WriteFileAtomic(wide, utf16);
    const std::pair<std::string, std::string> cases[] = {
        {huge, TooLargeFileText(huge, kMaxMediaFileBytes)},
        {wide, NotSingleByteTextText(wide)},
    };
    for (const auto& [file, refusal] : cases) {
        SCOPED_TRACE(file);
        try {
            ReadMediaFile(file);
            ADD_FAILURE() << "read";
        } catch (const FileError& e) {
            EXPECT_EQ(std::string(e.what()), refusal);
        }
        EXPECT_THROW(MediaFileBets(file), FileError);
        EXPECT_THROW(LoadMediaCondition(file), FileError);
        TMediaCondition cond;
        if (file == huge) {
            EXPECT_THROW(LoadMediaFileStrict(file, cond), FileError);
        } else {
            EXPECT_FALSE(LoadMediaFileStrict(file, cond));
        }
    }
}

TEST(MediaFile, AGbkTemplateFileReads) {
    const auto entries = ReadMediaTemplate(kFixtures + "XWMTSet_gbk.mtm", "常用");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].Medium, "彩民周刊");
    EXPECT_EQ(entries[1].TolRange, "0-13");
    EXPECT_EQ(entries[2].TolRange, "");  // no "@_@"
    EXPECT_EQ(MediaTemplateNames(kFixtures + "XWMTSet_gbk.mtm"), (std::vector<std::string>{"常用", "保守"}));
}

}  // namespace
}  // namespace vek
