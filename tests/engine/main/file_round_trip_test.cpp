// Every kind of file the program both writes and reads, written at the
// largest size its writer allows and read back by the reader the program
// uses for it; one past that size the writer refuses before writing and the
// old file stays as it was. Where that size is gigabytes (bet files and bet
// texts), the writer's largest file is computed and the reader's bound
// checked against it, and the real round trip is made at a size past the
// bounds the media readers used to have.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/chip/chip_file.h"
#include "engine/chip/chip_result.h"
#include "engine/chip/vek_chip.h"
#include "engine/chip/vek_result.h"
#include "engine/common/errors.h"
#include "engine/common/ext_ini_file.h"
#include "engine/common/file_util.h"
#include "engine/common/text_codec.h"
#include "engine/filter/batch_flt.h"
#include "engine/filter/filter_factory.h"
#include "engine/filter/media_file.h"
#include "engine/main/chip_panel.h"
#include "engine/main/filter_area.h"
#include "engine/main/plan.h"
#include "../common/sparse_file_test_util.h"
#include "plan_test_util.h"

namespace vek {
namespace {

using namespace maintest;

// The media filter's row of the main window.
constexpr int kMediaRow = 9;
// The bets of 双色球 the media dialog turned into 4.95 MB of media rows.
constexpr int kManyBets = 90000;

// The first `count` 双色球 bets in order, as bet texts.
std::vector<std::string> SsqBets(int count) {
    std::vector<std::string> bets;
    bets.reserve(static_cast<size_t>(count));
    int n[6] = {1, 2, 3, 4, 5, 6};
    while (static_cast<int>(bets.size()) < count) {
        for (int blue = 1; blue <= 16 && static_cast<int>(bets.size()) < count; ++blue) {
            char text[32];
            std::snprintf(text, sizeof text, "%02d %02d %02d %02d %02d %02d + %02d", n[0], n[1], n[2], n[3], n[4], n[5],
                          blue);
            bets.emplace_back(text);
        }
        int i = 5;
        while (i >= 0 && n[i] == 33 - (5 - i)) --i;
        if (i < 0) break;
        ++n[i];
        for (int j = i + 1; j < 6; ++j) n[j] = n[j - 1] + 1;
    }
    return bets;
}

// A media condition as the dialog hands it over: one row per bet.
std::string MediaCondition(const std::vector<std::string>& bets) {
    std::string cond = "E|0-1;";
    for (const std::string& b : bets) cond += "Y|投注结果|" + b + "|3-5|1-6|保留|;";
    return cond;
}

// A media condition whose file (CR LF after each line) is exactly `bytes`
// long: long media names keep the line count small.
std::string MediaConditionOfFileSize(int64_t bytes) {
    const std::string head = "Y|", tail = "|01 02 03 04 05 06 + 07|3-5|1-6|保留|";
    const int64_t line = 4096;
    std::string cond;
    int64_t left = bytes;
    while (left > 0) {
        const int64_t take = left >= 2 * line ? line : left;
        const int64_t name = take - 2 - static_cast<int64_t>(head.size() + tail.size());
        cond += head + std::string(static_cast<size_t>(name), 'M') + tail + ";";
        left -= take;
    }
    return cond;
}

// Whether two media conditions hold the same lines: the dialog's form (";"
// after each line) comes back from a filter set with line breaks.
bool SameRows(const std::string& a, const std::string& b) { return MediaConditionLines(a) == MediaConditionLines(b); }

// One kind of file: `write(size)` writes it with about `size` bytes of
// content (false, with the reason, when the writer refuses), `readBack`
// reads what was written last with the program's reader and says whether it
// is what was written.
struct TKind {
    const char* name;
    int64_t readerBound;
    std::function<bool(const ProgramDir&, int64_t, std::string&)> write;
    std::function<bool(const ProgramDir&, std::string&)> readBack;
    std::string file;
};

// Renames as usual and syncs nothing: what is written is read back at once,
// and syncing tens of megabytes would only make the test slow.
class TNoSync : public TDurableCalls {
public:
    TNoSync() : m_previous(SetDurableCalls(this)) {}
    ~TNoSync() override { SetDurableCalls(m_previous); }
    int DataSync(int, const std::string&) override { return 0; }
    int FolderSync(int, const std::string&) override { return 0; }

private:
    TDurableCalls* m_previous;
};

TEST(FileRoundTrip, EveryKindReadsBackAtTheLargestSizeItsWriterAllows) {
    const TNoSync noSync;
    ProgramDir dir;
    std::string lastCond;                     // what the last write held
    std::vector<TFltProjectSet> lastEntries;  // the batch list's entries
    std::vector<TMediaRow> lastTemplate;      // the media template's rows

    // A plan whose media row holds `size` bytes of rows.
    auto planWrite = [&](const ProgramDir& d, int64_t size, std::string& why) {
        Window w(d, Ssq(true));
        w.panel.Issue = "2024085";
        w.panel.Codes = "01 02 03 04 05 06 07 08 09 10";
        const std::string cond = MediaConditionOfFileSize(size);
        *w.area.SupRow(kMediaRow) = {true, cond, false};
        if (!TPlanFile::SavePlan(d.File("方案.chp"), w.target, &why)) return false;
        lastCond = cond;
        return true;
    };
    auto planRead = [&](const ProgramDir& d, std::string& why) {
        Window w(d, Ssq(true));
        if (!TPlanFile::LoadPlan(d.File("方案.chp"), w.target, &why)) return false;
        // A long condition is kept in a side file; the set gives it back.
        return SameRows(w.set.ExpandCondition(w.area.SupRow(kMediaRow)->Condition), lastCond);
    };
    // A filter set whose media filter holds `size` bytes of rows.
    auto setWrite = [&](const ProgramDir& d, int64_t size, std::string& why) {
        TFilterFactory set;
        const std::string cond = MediaConditionOfFileSize(size);
        set.FindOrCreate("超级媒体过滤")->CondText = cond;
        set.FindOrCreate("号码和值过滤")->CondText = "E|0-1;K|60-120;";
        try {
            set.SaveToFile(d.File("过滤.flt"));
        } catch (const FileError& e) {
            why = e.what();
            return false;
        }
        lastCond = cond;
        return true;
    };
    auto setRead = [&](const ProgramDir& d, std::string&) {
        TFilterFactory set;
        set.LoadFromFile(d.File("过滤.flt"));
        const TFilter* media = set.Find("超级媒体过滤");
        return media && SameRows(set.ExpandCondition(media->CondText), lastCond);
    };

    std::vector<TKind> kinds = {
        {"plan", kMaxPlanFileBytes, planWrite, planRead, "方案.chp"},
        {"filter set", kMaxPlanFileBytes, setWrite, setRead, "过滤.flt"},
        {"batch list", kMaxSettingsFileBytes,
         [&](const ProgramDir& d, int64_t size, std::string& why) {
             TBatchList list;
             list.CanErr = true;
             list.CanErrMax = 2;
             const std::string path(1000, 'p');
             for (int64_t n = 7; ;) {
                 const TFltProjectSet e{path + std::to_string(list.Entries.size()), list.Entries.size() % 2 == 0};
                 n += static_cast<int64_t>(TBatchList::FormatEntry(e).size()) + 2;
                 if (n > size) break;
                 list.Entries.push_back(e);
             }
             try {
                 list.Save(d.File("批量.xwb"));
             } catch (const FileError& e) {
                 why = e.what();
                 return false;
             }
             lastEntries = list.Entries;
             return true;
         },
         [&](const ProgramDir& d, std::string&) {
             TBatchList list;
             if (!list.Load(d.File("批量.xwb")) || list.Entries.size() != lastEntries.size()) return false;
             for (size_t i = 0; i < list.Entries.size(); ++i)
                 if (list.Entries[i].FileName != lastEntries[i].FileName ||
                     list.Entries[i].CanErr != lastEntries[i].CanErr)
                     return false;
             return true;
         },
         "批量.xwb"},
        {"media file", kMaxMediaFileBytes,
         [&](const ProgramDir& d, int64_t size, std::string& why) {
             const std::string cond = MediaConditionOfFileSize(size);
             try {
                 if (!WriteMediaFile(d.File("媒体.lsm"), cond)) return false;
             } catch (const FileError& e) {
                 why = e.what();
                 return false;
             }
             lastCond = cond;
             return true;
         },
         [&](const ProgramDir& d, std::string&) {
             TMediaCondition cond;
             return LoadMediaFileStrict(d.File("媒体.lsm"), cond) && MediaConditionText(cond) == lastCond;
         },
         "媒体.lsm"},
        {"media template", kMaxSettingsFileBytes,
         [&](const ProgramDir& d, int64_t size, std::string& why) {
             std::vector<TMediaRow> rows;
             const int64_t line = 1 << 20;
             for (int64_t left = size; left > 0; left -= line) {
                 TMediaRow r;
                 r.Medium = "媒体" + std::to_string(rows.size());
                 const int64_t take = std::min(left, line) - static_cast<int64_t>(r.Medium.size()) - 12;
                 r.MatchRange = std::string(static_cast<size_t>(std::max<int64_t>(take, 1)), '3');
                 r.TolRange = "1-6";
                 rows.push_back(r);
             }
             if (!ExportMediaTemplate(d.File("XWMTSet.mtm"), "模板", rows, &why)) return false;
             lastTemplate = rows;
             return true;
         },
         [&](const ProgramDir& d, std::string&) {
             const std::vector<TMediaTemplateEntry> entries = ReadMediaTemplate(d.File("XWMTSet.mtm"), "模板");
             if (entries.size() != lastTemplate.size()) return false;
             for (size_t i = 0; i < entries.size(); ++i)
                 if (entries[i].Medium != lastTemplate[i].Medium || entries[i].MatchRange != lastTemplate[i].MatchRange)
                     return false;
             return true;
         },
         "XWMTSet.mtm"},
    };

    for (TKind& k : kinds) {
        SCOPED_TRACE(k.name);
        std::string why;
        // The largest file: the whole bound but for room a line's overhead
        // may take.
        const int64_t largest = k.readerBound - 8192;
        ASSERT_TRUE(k.write(dir, largest, why)) << why;
        const int64_t written = FileSize(dir.File(k.file));
        EXPECT_GT(written, k.readerBound - 65536);
        EXPECT_LE(written, k.readerBound);
        EXPECT_TRUE(k.readBack(dir, why)) << why;

        // More: refused before writing, the file as it was.
        const std::string before = ReadFileBytes(dir.File(k.file));
        why.clear();
        EXPECT_FALSE(k.write(dir, k.readerBound + 65536, why));
        EXPECT_NE(why.find("内容太多"), std::string::npos) << why;
        EXPECT_EQ(ReadFileBytes(dir.File(k.file)), before);
        EXPECT_TRUE(k.readBack(dir, why)) << why;
    }
}

TEST(FileRoundTrip, AMediaFileOfAWholeBetFileReadsBack) {
    // 90,000 双色球 bets taken into the media dialog and saved: 4.95 MB,
    // which the readers once refused.
    ProgramDir dir;
    const std::string cond = MediaCondition(SsqBets(kManyBets));
    const std::string file = dir.File("大文件.lsm");
    ASSERT_TRUE(WriteMediaFile(file, cond));
    EXPECT_GT(FileSize(file), int64_t{4} << 20);
    TMediaCondition strict;
    ASSERT_TRUE(LoadMediaFileStrict(file, strict));
    EXPECT_EQ(strict.Rows.size(), static_cast<size_t>(kManyBets));
    EXPECT_EQ(MediaConditionText(strict), cond);
    // The filter's and the bet source's readers take it too.
    EXPECT_EQ(MediaConditionText(LoadMediaCondition(file)), cond);
    EXPECT_EQ(MediaFileBets(file).size(), static_cast<size_t>(kManyBets));
}

TEST(FileRoundTrip, APlanHoldsTheRowsOfTheLargestMediaFile) {
    const TNoSync noSync;
    ProgramDir dir;
    // The largest media file the program writes, opened in the media dialog
    // and handed over as the media row of the plan.
    const std::string lsm = dir.File("最大.lsm");
    ASSERT_TRUE(WriteMediaFile(lsm, MediaConditionOfFileSize(kMaxMediaFileBytes)));
    EXPECT_EQ(FileSize(lsm), kMaxMediaFileBytes);
    TMediaCondition opened;
    ASSERT_TRUE(LoadMediaFileStrict(lsm, opened));
    opened.HasTol = true;
    opened.TolMin = 0;
    opened.TolMax = 1;
    const std::string cond = MediaConditionText(opened);
    EXPECT_FALSE(MediaConditionTooLarge(cond));
    // One byte more is refused by the dialog, before any plan is written.
    EXPECT_TRUE(MediaConditionTooLarge(cond + std::string(kMaxMediaFileBytes - cond.size() + 1, 'x')));

    Window w(dir, Ssq(true));
    w.panel.Issue = "2024085";
    w.panel.Codes = "01 02 03 04 05 06 07 08 09 10";
    *w.area.SupRow(kMediaRow) = {true, cond, false};
    *w.area.SupRow(3) = {true, "E|0-1;K|60-120;", false};
    // A plan saved by 保存投注方案 and the last plan saved at the close both
    // load again with every row.
    const TExtIniFile ini(dir.File("vek.ini"));
    for (const std::string& name : {std::string("方案.chp"), std::string("LastProj.tmp")}) {
        SCOPED_TRACE(name);
        std::string why;
        if (name == "LastProj.tmp")
            ASSERT_TRUE(TPlanFile::SaveLastPlan(ini, dir.File(name), w.target, &why)) << why;
        else
            ASSERT_TRUE(TPlanFile::SavePlan(dir.File(name), w.target, &why)) << why;
        Window back(dir, Ssq(true));
        if (name == "LastProj.tmp")
            ASSERT_TRUE(TPlanFile::LoadLastPlan(ini, dir.File(name), back.target));
        else
            ASSERT_TRUE(TPlanFile::LoadPlan(dir.File(name), back.target, &why)) << why;
        EXPECT_TRUE(back.area.SupRow(kMediaRow)->Checked);
        EXPECT_TRUE(SameRows(back.set.ExpandCondition(back.area.SupRow(kMediaRow)->Condition), cond));
        EXPECT_TRUE(back.area.SupRow(3)->Checked);
        EXPECT_EQ(back.panel.Codes, w.panel.Codes);
    }
}

TEST(FileRoundTrip, BetFilesAndBetTextsReadBackWhateverTheirWritersMake) {
    ProgramDir dir;
    // The bet file's writer stops at kMaxChipFileSize (2 GiB); its readers
    // take the largest file it makes: single 双色球 bets up to that size (the
    // records a hole, so the file takes no room on disk).
    const int64_t largestBetFile = kMaxChipFileSize;
    TChipFileHeader header;
    header.RecordSize = 22;
    header.RecordCount = static_cast<int32_t>((largestBetFile - TChipFileHeader::kSize) / header.RecordSize);
    header.TotalBets = header.RecordCount;
    char head[TChipFileHeader::kSize];
    header.Encode(head);
    const int64_t size = TChipFileHeader::kSize + int64_t{header.RecordCount} * header.RecordSize;
    if (testing::MakeSparseFile(dir.File("最大.vek"), std::string_view(head, sizeof head), size)) {
        TChipFileInfo info;
        std::string why;
        EXPECT_TRUE(ReadChipFileInfo(dir.File("最大.vek"), info, &why)) << why;
        EXPECT_EQ(info.Header.RecordCount, header.RecordCount);
        EXPECT_EQ(info.FileSize, size);
    }
    // The largest bet text is the largest bet file written out as lines:
    // each record's text (at most the record) and CR LF. The shortest bet
    // is one number of two digits.
    for (int32_t record = 2; record <= kMaxRecordSize; ++record) {
        const int64_t records = (largestBetFile - TChipFileHeader::kSize) / record;
        const int64_t largestText = records * (record + 2);
        ASSERT_LE(largestText, TChipResult::kMaxBetTextBytes) << "record size " << record;
    }

    // The real round trip through the program's own calls.
    const TVekResult codec(Ssq(true), dir.File("~CurTZ.vek"));
    // 导入 refuses a text by its size before reading it: the text of the
    // largest file of the lottery's shortest bets ("01 02 03 04 05 06",
    // a bare first zone) must still be taken.
    {
        const int64_t shortest = 6 * 3 - 1;
        const int64_t records = (largestBetFile - TChipFileHeader::kSize) / shortest;
        EXPECT_LE(records * (shortest + 2), codec.MaxImportTextBytes());
    }
    const std::vector<std::string> bets = SsqBets(kManyBets);
    struct {
        const char* file;
        int kind;
    } const cases[] = {{"投注.vek", 2}, {"投注.txt", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::string why;
        ASSERT_TRUE(codec.SaveBets(dir.File(c.file), bets, c.kind, &why)) << why;
        TStrArrayChip back;
        EXPECT_EQ(codec.LoadBets(dir.File(c.file), back, false), kManyBets);
        for (std::string& b : back) b = Trim(b);
        EXPECT_EQ(back, bets);
    }
}

}  // namespace
}  // namespace vek
