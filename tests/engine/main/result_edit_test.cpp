// The result view and the commands on the bet file: paging, edits in place,
// delete, copy, append, load and save, tails, reduction and generation.

#include "engine/main/result_edit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/chip/undo.h"
#include "engine/chip/vek_chip.h"
#include "engine/chip/vek_result.h"
#include "engine/common/file_util.h"
#include "engine/common/progress.h"
#include "engine/main/chip_panel.h"
#include "main_test_util.h"

namespace vek {
namespace {

using namespace maintest;

TEST(ResultEdit, PagingStaysWithinThePages) {
    struct Case {
        const char* typed;
        int tag;
        int total;
        std::optional<int> page;
    } cases[] = {
        {"1", 1, 2, 2},        // 下页
        {"2", 1, 2, 2},        // 下页 on the last page stays there
        {"1", -1, 2, 1},       // 上页 on page 1 stays there
        {"2", -1, 2, 1},
        {"0", 0, 2, 1},        // 跳到 0 shows page 1
        {"9", 0, 2, 2},
        {"abc", 0, 2, std::nullopt},
        {"", 0, 2, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TResultEdit::NavigatePage(c.typed, c.tag, c.total), c.page) << c.typed << " " << c.tag;
    EXPECT_EQ(TResultEdit::FileOrdinal(2, 1), 1001);
    EXPECT_EQ(TResultEdit::FileOrdinal(1, 1000), 1000);
}

TEST(ResultEdit, PagesAreReadByOrdinal) {
    ProgramDir dir;
    const std::string file = dir.File("~CurTZ.vek");
    const TVekResult lib(Ssq());
    const auto bets = FirstBets(1500);
    WriteBets(file, bets);
    const TResultPage page = TResultEdit::ReadPage(lib, file, 2);
    ASSERT_EQ(page.Rows.size(), 500u);
    EXPECT_EQ(page.Rows.front(), (TResultRow{1001, bets[1000]}));
    EXPECT_EQ(page.Rows.back(), (TResultRow{1500, bets[1499]}));
    EXPECT_TRUE(TResultEdit::ReadPage(lib, file, 3).Rows.empty());
    EXPECT_TRUE(TResultEdit::ReadPage(lib, dir.File("none.vek"), 1).Rows.empty());

    struct {
        size_t bets;
        int pages;
    } counts[] = {{0, 0}, {1, 1}, {1000, 1}, {1001, 2}};
    for (const auto& c : counts) {
        WriteBets(file, FirstBets(c.bets));
        if (c.bets == 0) WriteText(file, std::string(32, '\0'));
        const TResultCounts rc = TResultEdit::ReadCounts(lib, file);
        EXPECT_EQ(rc.TotalBets, static_cast<int64_t>(c.bets));
        EXPECT_EQ(rc.PageCount, c.pages) << c.bets;
        EXPECT_EQ(rc.Damaged, "");
    }

    // A header that claims a million records of a file that holds ten: no
    // count is believed, and the damage is named.
    WriteBets(file, FirstBets(10));
    std::string bytes = ReadFileBytes(file);
    bytes[0] = bytes[4] = '\x40';
    bytes[1] = bytes[5] = '\x42';
    bytes[2] = bytes[6] = '\x0f';  // 1,000,000
    WriteText(file, bytes);
    const TResultCounts damaged = TResultEdit::ReadCounts(lib, file);
    EXPECT_EQ(damaged.TotalBets, 0);
    EXPECT_EQ(damaged.PageCount, 0);
    EXPECT_NE(damaged.Damaged.find("文件头记录数为 1000000，文件只有 10 条记录"), std::string::npos) << damaged.Damaged;
    WriteText(file, "short");
    EXPECT_NE(TResultEdit::ReadCounts(lib, file).Damaged, "");
}

TEST(ResultEdit, EditingTheLastRecordIntoThreeBets) {
    ProgramDir dir;
    const std::string file = dir.File("~CurTZ.vek");
    const TVekResult lib(Ssq(true));
    WriteBets(file, {"01 02 03 04 05 06 + 01", "01 02 03 04 05 07 + 01", "01 02 03 04 05 08 + 01"});
    const auto r = TResultEdit::EditBet(lib, file, 3, "01 02 03 04 05 09 + 07 08 09", 22);
    ASSERT_TRUE(r.Ok) << r.Message;
    EXPECT_EQ(r.Count, 5);
    EXPECT_EQ(ReadBets(file), (std::vector<std::string>{"01 02 03 04 05 06 + 01", "01 02 03 04 05 07 + 01",
                                                        "01 02 03 04 05 09 + 09", "01 02 03 04 05 09 + 07",
                                                        "01 02 03 04 05 09 + 08"}));
    const TChipFileHeader h = HeaderOf(file);
    EXPECT_EQ(h.TotalBets, 5);
    EXPECT_EQ(h.RecordCount, 5);
}

TEST(ResultEdit, EditingAMiddleBetMovesTheLastRecordIntoItsPlace) {
    ProgramDir dir;
    const std::string file = dir.File("~CurTZ.vek");
    const TVekResult lib(Ssq());
    WriteBets(file, {"01 02 03 04 05 06", "01 02 03 04 05 07", "01 02 03 04 05 08", "01 02 03 04 05 09"});
    auto r = TResultEdit::EditBet(lib, file, 2, "11 12 13 14 15 16", 17);
    ASSERT_TRUE(r.Ok) << r.Message;
    EXPECT_EQ(ReadBets(file), (std::vector<std::string>{"01 02 03 04 05 06", "11 12 13 14 15 16",
                                                        "01 02 03 04 05 08", "01 02 03 04 05 09"}));
    // An ordinal beyond the file is refused.
    r = TResultEdit::EditBet(lib, file, 9, "11 12 13 14 15 16", 17);
    EXPECT_FALSE(r.Ok);
}

TEST(ResultEdit, ATextOfNoWholeBetChangesNothing) {
    ProgramDir dir;
    const std::string file = dir.File("~CurTZ.vek");
    const TVekResult lib(Ssq());
    WriteBets(file, {"01 02 03 04 05 06", "01 02 03 04 05 07", "01 02 03 04 05 08"});
    const std::string before = ReadFileBytes(file);
    // Five numbers make no bet of six: neither the edit nor the addition may
    // silently drop or keep a bet.
    for (const char* text : {"01 02 03 04 05", ""}) {
        auto r = TResultEdit::EditBet(lib, file, 1, text, 17);
        EXPECT_FALSE(r.Ok) << text;
        EXPECT_EQ(r.Message, TResultEdit::kNoWholeBet);
        r = TResultEdit::AddBets(lib, file, text, 17);
        EXPECT_FALSE(r.Ok) << text;
        EXPECT_EQ(ReadFileBytes(file), before) << text;
    }
}

TEST(ResultEdit, AnEditKeepsTheRecordSizeOfTheFile) {
    ProgramDir dir;
    const std::string file = dir.File("~CurTZ.vek");
    const TVekResult lib(Ssq());
    // A compound widens every record to 29 bytes; the edited single bet is 17.
    WriteBets(file, {"01 02 03 04 05 06 07 08 09 10", "01 02 03 04 05 06", "01 02 03 04 05 07"});
    auto r = TResultEdit::EditBet(lib, file, 2, "01 02 03 04 05 06 07", 17);
    ASSERT_TRUE(r.Ok) << r.Message;
    EXPECT_EQ(r.Count, 9);
    EXPECT_EQ(HeaderOf(file).RecordSize, 29);
    EXPECT_EQ(FileSize(file), 32 + 9 * 29);
    const auto bets = ReadBets(file);
    ASSERT_EQ(bets.size(), 9u);
    EXPECT_EQ(bets[0], "01 02 03 04 05 06 07 08 09 10");
    for (size_t i = 1; i < bets.size(); ++i) EXPECT_EQ(bets[i].size(), 17u) << bets[i];

    r = TResultEdit::AddBets(lib, file, "21 22 23 24 25 26", 17);
    ASSERT_TRUE(r.Ok);
    EXPECT_EQ(r.Count, 1);
    EXPECT_EQ(r.ShowPage, 1);
    EXPECT_EQ(ReadBets(file).back(), "21 22 23 24 25 26");
    EXPECT_EQ(FileSize(file), 32 + 10 * 29);
}

TEST(ResultEdit, DeletingARangeAndItsUndo) {
    ProgramDir dir;
    const std::string file = dir.File("~CurTZ.vek");
    const auto bets = FirstBets(10);
    struct Case {
        int64_t first, last;
        std::vector<size_t> left;
    } cases[] = {
        {8, 10, {0, 1, 2, 3, 4, 5, 6}},  // ends at the last record: the file is cut
        {3, 5, {0, 1, 5, 6, 7, 8, 9}},
        {1, 10, {}},
    };
    for (const auto& c : cases) {
        WriteBets(file, bets);
        const std::string before = Bytes(file);
        TUnDoList undo(dir.Path().string(), file);
        const auto r = TResultEdit::DeleteRange(TLotteryInfo{}, file, c.first, c.last, &undo);
        ASSERT_TRUE(r.Ok) << r.Message;
        std::vector<std::string> want;
        for (size_t i : c.left) want.push_back(bets[i]);
        EXPECT_EQ(ReadBets(file), want);
        EXPECT_EQ(HeaderOf(file).TotalBets, static_cast<int32_t>(want.size()));
        EXPECT_EQ(FileSize(file), 32 + static_cast<int64_t>(want.size()) * 17);
        undo.Undo();
        EXPECT_EQ(Bytes(file), before);
    }
    EXPECT_FALSE(TResultEdit::DeleteRange(TLotteryInfo{}, file, 5, 11, nullptr).Ok);
}

TEST(ResultEdit, CopyPutsTheBottomRowFirst) {
    EXPECT_EQ(TResultEdit::CopyText({"row3", "row4", "row5"}), "row5\r\nrow4\r\nrow3\r\n");
    EXPECT_EQ(TResultEdit::CopyText({}), "");
}

TEST(ResultEdit, AppendWithoutRepeatsAddsABetOnce) {
    ProgramDir dir;
    const std::string file = dir.File("~CurTZ.vek");
    const std::string source = dir.File("more.txt");
    TVekResult lib(Ssq());
    WriteText(source, "01 02 03 04 05 09\r\n01 02 03 04 05 09\r\n01 02 03 04 05 09\r\n01 02 03 04 05 06\r\n");
    struct Case {
        bool repeats;
        int64_t added;
        size_t total;
    } cases[] = {{false, 1, 3}, {true, 4, 6}};
    for (const auto& c : cases) {
        WriteBets(file, {"01 02 03 04 05 06", "01 02 03 04 05 07"});
        TUnDoList undo(dir.Path().string(), file);
        const auto r = TResultEdit::AppendResult(lib, source, file, c.repeats, &undo);
        ASSERT_TRUE(r.Ok) << r.Message;
        EXPECT_EQ(r.Count, c.added);
        EXPECT_EQ(ReadBets(file).size(), c.total);
        EXPECT_TRUE(undo.CanUndo());
    }
    // Without a bet file the appended bets become it.
    std::filesystem::remove(file);
    ASSERT_TRUE(TResultEdit::AppendResult(lib, source, file, false, nullptr).Ok);
    EXPECT_EQ(ReadBets(file), (std::vector<std::string>{"01 02 03 04 05 09", "01 02 03 04 05 06"}));
}

TEST(ResultEdit, FirstZoneBetsOfATwoZoneLotteryGoOutAsTextAndComeBack) {
    ProgramDir dir;
    const std::string file = dir.File("~CurTZ.vek");
    TVekResult lib(Ssq(true));
    WriteBets(file, {"01 02 03 04 05 06", "07 08 09 10 11 12"});
    ASSERT_TRUE(TResultEdit::SaveResult(lib, dir.File("out.txt"), file).Ok);
    WriteBets(file, {"01 02 03 04 05 09"});
    const auto r = TResultEdit::LoadResult(lib, dir.File("out.txt"), file, nullptr);
    ASSERT_TRUE(r.Ok) << r.Message;
    EXPECT_EQ(ReadBets(file), (std::vector<std::string>{"01 02 03 04 05 06", "07 08 09 10 11 12"}));
    // Whole bets of both zones are still read as such, and a short line stops
    // the reading aloud.
    WriteText(dir.File("full.txt"), "01 02 03 04 05 06 + 01\r\n01 02 03 04 05 07 + 02\r\n01 02\r\n");
    const auto cut = TResultEdit::LoadResult(lib, dir.File("full.txt"), file, nullptr);
    EXPECT_FALSE(cut.Ok);
    EXPECT_NE(cut.Message.find("第 3 行不是完整的投注"), std::string::npos) << cut.Message;
    WriteText(dir.File("full.txt"), "01 02 03 04 05 06 + 01\r\n01 02 03 04 05 07 + 02\r\n");
    ASSERT_TRUE(TResultEdit::LoadResult(lib, dir.File("full.txt"), file, nullptr).Ok);
    EXPECT_EQ(ReadBets(file), (std::vector<std::string>{"01 02 03 04 05 06 + 01", "01 02 03 04 05 07 + 02"}));
}

TEST(ResultEdit, LoadAndSaveByExtension) {
    ProgramDir dir;
    const std::string file = dir.File("~CurTZ.vek");
    TVekResult lib(Ssq());
    lib.SetResultUncombined(true);
    WriteText(dir.File("in.txt"), "01 02 03 04 05 06\r\n07 08 09 10 11 12\r\n");
    TUnDoList undo(dir.Path().string(), file);
    auto r = TResultEdit::LoadResult(lib, dir.File("in.txt"), file, &undo);
    ASSERT_TRUE(r.Ok) << r.Message;
    EXPECT_FALSE(lib.ResultUncombined());
    EXPECT_EQ(ReadBets(file), (std::vector<std::string>{"01 02 03 04 05 06", "07 08 09 10 11 12"}));

    r = TResultEdit::SaveResult(lib, dir.File("out.txt"), file);
    ASSERT_TRUE(r.Ok);
    EXPECT_EQ(r.Message, "投注结果保存成功！");
    EXPECT_EQ(Bytes(dir.File("out.txt")), "01 02 03 04 05 06\r\n07 08 09 10 11 12\r\n");
    ASSERT_TRUE(TResultEdit::SaveResult(lib, dir.File("out.vek"), file).Ok);
    EXPECT_EQ(Bytes(dir.File("out.vek")), Bytes(file));

    // A damaged record file is refused and the bet file stays.
    const std::string before = Bytes(file);
    WriteText(dir.File("bad.vek"), std::string(40, '\x7f'));
    r = TResultEdit::LoadResult(lib, dir.File("bad.vek"), file, nullptr);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Message.rfind("对不起，打开文件失败！\r\n文件格式错误或文件已损坏！", 0), 0u);
    EXPECT_EQ(Bytes(file), before);
    // A folder named like a bet file is said to be one, to load or to append.
    for (const char* name : {"folder.vek", "folder.txt"}) {
        const std::string folder = dir.File(name);
        std::filesystem::create_directory(folder);
        EXPECT_EQ(TResultEdit::LoadResult(lib, folder, file, nullptr).Message, FolderNotFileText(folder));
        EXPECT_EQ(TResultEdit::AppendResult(lib, folder, file, false, nullptr).Message, FolderNotFileText(folder));
        EXPECT_EQ(Bytes(file), before);
    }
    EXPECT_EQ(TResultEdit::SaveResult(lib, dir.File("x.txt"), dir.File("none.vek")).Message,
              "对不起，投注结果为空，请先进行投注操作！");
    EXPECT_EQ(TResultEdit::ProposedResultName("双色球", "2024085"), "双色球2024085投注结果");
}

TEST(ResultEdit, TailsAreSavedOnceEachAndACancelSavesNothing) {
    ProgramDir dir;
    const std::string file = dir.File("~CurTZ.vek");
    const TVekResult lib(Ssq());
    WriteBets(file, {"01 12 23 24 25 26", "11 22 33 04 05 06", "01 02 03 14 15 16"});
    auto r = TResultEdit::ExtractTails(lib, file, dir.File("tails.txt"));
    ASSERT_TRUE(r.Ok);
    EXPECT_EQ(r.Message, "保存投注尾数成功！");
    EXPECT_EQ(Bytes(dir.File("tails.txt")), "123456\r\n");

    CancelAtPollProgress cancel(1);
    r = TResultEdit::ExtractTails(lib, file, dir.File("none.txt"), &cancel);
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(r.Message.empty());
    EXPECT_FALSE(FileExists(dir.File("none.txt")));
}

TEST(ResultEdit, ShrinkTellsTheCountsBeforeAndAfter) {
    ProgramDir dir;
    const std::string file = dir.File("~CurTZ.vek");
    TVekChip chip(Ssq(), file);
    EXPECT_EQ(TResultEdit::Shrink(chip, 1, file, false, "0", nullptr).Message, "投注结果为空，请先进行投注操作！");
    WriteBets(file, FirstBets(28));  // the bets of 01..08 and more
    EXPECT_EQ(TResultEdit::Shrink(chip, 1, file, true, "28", nullptr).Message, "投注结果为空，请先进行投注操作！");
    TUnDoList undo(dir.Path().string(), file);
    const auto r = TResultEdit::Shrink(chip, 1, file, false, "28", &undo);
    ASSERT_TRUE(r.Ok) << r.Message;
    EXPECT_GE(r.Count, 0);
    EXPECT_LE(r.Count, 28);
    EXPECT_EQ(r.Message, "缩水处理前：28 注\r\n缩水处理后：" + std::to_string(r.Count) + " 注");
    EXPECT_EQ(HeaderOf(file).TotalBets, r.Count);
    EXPECT_TRUE(undo.CanUndo());
}

TEST(ResultEdit, AFunctionPluginRunsOnTheExpandedBetsAfterASnapshot) {
    ProgramDir dir;
    const std::string file = dir.File("~CurTZ.vek");
    TVekResult lib(Ssq());
    // bet_sorter sorts the bet file and removes repeated bets.
    const std::string plugin = std::string(VEK_TEST_PLUGIN_DIR) + "/bet_sorter.so";
    ASSERT_TRUE(FileExists(plugin)) << plugin;
    WriteBets(file, {"02 03 04 05 06 07", "01 02 03 04 05 06 07", "01 02 03 04 05 06"});
    const std::string before = Bytes(file);
    TUnDoList undo(dir.Path().string(), file);
    auto r = TResultEdit::RunFunctionPlugin(lib, plugin, file, &undo);
    ASSERT_TRUE(r.Ok) << r.Message;
    EXPECT_EQ(r.ShowPage, 1);
    EXPECT_FALSE(r.Recount);
    const auto bets = ReadBets(file);
    ASSERT_EQ(bets.size(), 7u) << "the compound's 7 bets, two of them repeats of the singles";
    EXPECT_TRUE(std::is_sorted(bets.begin(), bets.end()));
    undo.Undo();
    EXPECT_EQ(Bytes(file), before);

    r = TResultEdit::RunFunctionPlugin(lib, dir.File("missing.so"), file, nullptr);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Message.rfind("过滤模块没有成功装入，文件被破坏或丢失!", 0), 0u) << r.Message;
}

TEST(ResultEdit, GenerationMessages) {
    ProgramDir dir;
    const std::string file = dir.File("~CurTZ.vek");
    TVekChip chip(Ssq(), file);
    const TVekResult lib(Ssq());
    TUnDoList undo(dir.Path().string(), file);
    TChipPanel panel;
    panel.Codes = "01 02 03 04 05 06 07";

    auto r = TResultEdit::Generate(panel, chip, lib, file, &undo);
    ASSERT_FALSE(r.Refused) << r.Message;
    EXPECT_EQ(r.Count, 7);
    EXPECT_FALSE(r.UndoEnabled) << "there was no bet file to keep";
    EXPECT_TRUE(r.ShowPage);
    EXPECT_EQ(r.Status, "原式：" + lib.GetBetInfo(panel.Codes));
    EXPECT_EQ(r.Message, "投注原式: " + lib.GetBetInfo(panel.Codes) +
                             "\r\n处理后为: 7 注\r\n\r\n您可以使用条件过滤对投注结果进行进一步优化。");
    EXPECT_FALSE(r.MessageAlways);

    // Settings that cannot give a bet are refused before anything is
    // touched: the bets stay, no snapshot is taken, the status line stays.
    const std::string seven = ReadFileBytes(file);
    const int slot = undo.NextSlot();
    const struct {
        const char* codes;
        const char* mode;
        const char* settings;
        const char* message;
    } refusals[] = {
        {"01 02 03 04 05", "普通胆拖", "", "对不起，投注复式至少要选择 6 个号码！"},
        {"01 02 03 04 05 06 07 08", "分组叠加", "01 02:3-1",
         "对不起，投注条件设置错误！\r\n\r\n叠加设置“01 02:3-1”中的猜中范围 3-1 有误：最小值大于最大值。"},
        {"01 02 03 04 05 06 07 08", "分组叠加", "01 02:0-0;03 04 05 06 07 08:0-5", TVekChip::kOverlayError},
    };
    for (const auto& c : refusals) {
        panel.Codes = c.codes;
        panel.Modes.Page = 0;
        panel.Modes.Banker = std::string(c.mode) == "分组叠加" ? TBankerRadio::FZDJ : TBankerRadio::PTDT;
        panel.Modes.FZDJ = c.settings;
        r = TResultEdit::Generate(panel, chip, lib, file, &undo);
        EXPECT_TRUE(r.Refused) << c.settings;
        EXPECT_FALSE(r.UndoEnabled) << c.settings;
        EXPECT_TRUE(r.Status.empty()) << c.settings;
        EXPECT_EQ(r.Message, c.message) << c.settings;
        EXPECT_EQ(ReadFileBytes(file), seven) << c.settings;
        EXPECT_EQ(undo.NextSlot(), slot) << c.settings;
    }
    panel.Modes.Banker = TBankerRadio::PTDT;

    panel.EntryKind = 1;
    panel.Modes.Page = 1;
    r = TResultEdit::Generate(panel, chip, lib, file, &undo);
    EXPECT_TRUE(r.Refused);
    EXPECT_EQ(r.Message, "对不起，位势选号不能跟缩水投注组合使用！");
}

}  // namespace
}  // namespace vek
