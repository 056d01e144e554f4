// The result view and the commands on the bet file: paging, edits in place,
// delete, copy, append, load and save, tails, reduction and generation.

#include "engine/main/result_edit.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>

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
    // A text of repeats alone adds nothing and leaves the list's file as it
    // was, not written again.
    WriteBets(file, {"01 02 03 04 05 06", "01 02 03 04 05 09"});
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    const auto repeats = TResultEdit::AppendResult(lib, source, file, false, nullptr);
    ASSERT_TRUE(repeats.Ok) << repeats.Message;
    EXPECT_EQ(repeats.Count, 0);
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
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

// Bets of both zones and of the first zone alone, in either order, are read
// as bets by 调出投注结果 and 追加; a compound of either form goes first.
// What 保存投注结果 writes as text is read back as the same records.
TEST(ResultEdit, BetsOfEitherFormLoadAndAppendInAnyOrderAndComeBackFromText) {
    ProgramDir dir;
    const std::string file = dir.File("~CurTZ.vek");
    TVekResult lib(Ssq(true));
    const std::string both = "01 02 03 04 05 06 + 07", front = "01 02 03 04 05 07";
    const std::string frontCompound = "01 02 03 04 05 06 07", bothCompound = "01 02 03 04 05 06 + 07 08";
    struct Case {
        std::vector<std::string> lines;
        std::vector<std::string> bets;  // the records, padded to the widest
        bool compounds;
    } cases[] = {
        {{both, front}, {both, front}, false},
        {{front, both}, {front, both}, false},
        {{front, both, front + " 08"}, {front + " 08", front, both}, true},
        {{both, frontCompound, front, bothCompound}, {frontCompound, bothCompound, both, front}, true},
        {{bothCompound, front, both}, {bothCompound, front, both}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.front() + " / " + c.lines[1]);
        std::string text;
        for (const std::string& l : c.lines) text += l + "\r\n";
        WriteText(dir.File("in.txt"), text);
        size_t width = 0;
        for (const std::string& b : c.bets) width = std::max(width, b.size());
        std::string want = std::string(TChipFileHeader::kSize, '\0');
        for (const std::string& b : c.bets) want += b + std::string(width - b.size(), ' ');

        std::filesystem::remove(file);
        auto r = TResultEdit::LoadResult(lib, dir.File("in.txt"), file, nullptr);
        ASSERT_TRUE(r.Ok) << r.Message;
        EXPECT_EQ(ReadBets(file), c.bets);
        EXPECT_EQ(Bytes(file).substr(TChipFileHeader::kSize), want.substr(TChipFileHeader::kSize));
        std::filesystem::remove(file);
        r = TResultEdit::AppendResult(lib, dir.File("in.txt"), file, true, nullptr);
        ASSERT_TRUE(r.Ok) << r.Message;
        EXPECT_EQ(r.Count, static_cast<int64_t>(c.bets.size()));
        EXPECT_EQ(ReadBets(file), c.bets);

        // 追加 onto a list of the other form, out as text and in again.
        WriteBets(file, {"10 11 12 13 14 15", "10 11 12 13 14 16 + 01"});
        ASSERT_TRUE(TResultEdit::AppendResult(lib, dir.File("in.txt"), file, true, nullptr).Ok);
        const std::string appended = Bytes(file);
        const std::vector<std::string> appendedBets = ReadBets(file);
        ASSERT_TRUE(TResultEdit::SaveResult(lib, dir.File("out.txt"), file).Ok);
        r = TResultEdit::LoadResult(lib, dir.File("out.txt"), file, nullptr);
        ASSERT_TRUE(r.Ok) << r.Message;
        if (!c.compounds) {
            EXPECT_EQ(Bytes(file), appended);
        } else {
            // The text lists the compounds after the list's bets; read
            // back they come first.
            std::vector<std::string> was = appendedBets, now = ReadBets(file);
            std::sort(was.begin(), was.end());
            std::sort(now.begin(), now.end());
            EXPECT_EQ(now, was);
            EXPECT_EQ(Bytes(file).size(), appended.size());
        }
        // The bet lists of the other readers of bet texts hold every line.
        TStrArrayChip listed;
        lib.LoadBets(dir.File("in.txt"), listed, false);
        EXPECT_EQ(listed.size(), c.lines.size());
    }
}

// 追加 streams both files into the new bet file: the result is the bytes the
// whole list and the new bets written at once give, whatever the record
// sizes of the two, with repeats or without, from a text or a bet file.
TEST(ResultEdit, AppendGivesTheBytesOfTheWholeListWrittenAtOnce) {
    ProgramDir dir;
    const std::string file = dir.File("~CurTZ.vek");
    const std::string expected = dir.File("expected.vek");
    TVekResult lib(Ssq(true));
    const std::vector<std::string> singles17 = FirstBets(3);
    const std::vector<std::string> singles22 = {"01 02 03 04 05 06 + 07", "01 02 03 04 05 07 + 08"};
    const std::vector<std::string> compounds = {"01 02 03 04 05 06 07 08", "02 03 04 05 06 07 08 09 10 + 01"};
    struct Case {
        const char* name;
        std::vector<std::string> list;
        std::vector<std::string> added;  // in the order they land
        std::string sourceName;
        bool repeats;
    } cases[] = {
        {"17 onto 22", singles22, singles17, "in.txt", true},
        {"22 onto 17", singles17, singles22, "in.txt", true},
        {"singles onto compounds", {compounds[1], singles17[0]}, singles22, "in.txt", true},
        {"compounds wider than the list", singles17, {compounds[0], compounds[1], singles17[2], singles17[0]},
         "in.txt", true},
        {"repeats left out", singles17, {singles17[0], singles22[0], singles22[0], singles17[1]}, "in.txt", false},
        {"a bet file onto a wider one", singles22, singles17, "in.vek", true},
        {"a wider bet file without repeats", singles17, {singles22[0], singles17[0], singles22[0]}, "in.vek", false},
        {"onto nothing", {}, singles17, "in.txt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string source = dir.File(c.sourceName);
        std::vector<std::string> whole = c.list;
        if (HasExtension(source, ".txt")) {
            std::string text;
            for (const std::string& b : c.added) text += b + "\r\n";
            WriteText(source, text);
        } else {
            WriteBets(source, c.added);
        }
        std::vector<std::string> kept;
        for (const std::string& b : c.added) {
            const bool known = std::find(whole.begin(), whole.end(), b) != whole.end();
            if (c.repeats || !known) whole.push_back(b);
        }
        // What the list and the bets read make when written at once: the
        // text's compounds first, the record size the widest bet's.
        std::stable_partition(whole.begin() + static_cast<std::ptrdiff_t>(c.list.size()), whole.end(),
                              [&](const std::string& b) {
                                  return HasExtension(source, ".txt") &&
                                         b.size() > (b.find('+') == std::string::npos ? 17u : 22u);
                              });
        ASSERT_TRUE(lib.SaveBets(expected, whole, 2));
        if (c.list.empty()) {
            std::filesystem::remove(file);
        } else {
            WriteBets(file, c.list);
        }
        const auto r = TResultEdit::AppendResult(lib, source, file, c.repeats, nullptr);
        ASSERT_TRUE(r.Ok) << r.Message;
        EXPECT_EQ(r.Count, static_cast<int64_t>(whole.size() - c.list.size()));
        EXPECT_EQ(ReadBets(file), ReadBets(expected));
        EXPECT_EQ(Bytes(file), Bytes(expected));
    }
    // Nothing but the two files is left in the folder.
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) names.insert(e.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"expected.vek", "in.txt", "in.vek", "~CurTZ.vek"}));
}

// Without repeats a bet is appended once, whether it is looked up by its
// numbers (the lotteries of up to 62 numbers in all) or by its text where it
// lies (a lottery of more numbers), from a text or from a bet file.
TEST(ResultEdit, WithoutRepeatsABetIsAppendedOnceForEveryKindOfLottery) {
    ProgramDir dir;
    const std::string file = dir.File("~CurTZ.vek");
    TLotteryInfo wide = Ssq();
    wide.LotteryName = "八十选六";
    wide.ZoneA.CodeMax = 80;
    const TLotteryInfo lotteries[] = {Ssq(true), wide};
    const std::vector<std::string> list = {"01 02 03 04 05 06", "01 02 03 04 05 07"};
    const std::vector<std::string> added = {"01 02 03 04 05 07", "01 02 03 04 05 08", "01 02 03 04 05 08",
                                            "01 02 03 04 05 06 09", "01 02 03 04 05 06", "01 02 03 04 05 06 09",
                                            "01 02 03 04 05 10"};
    const std::vector<std::string> want = {"01 02 03 04 05 06", "01 02 03 04 05 07", "01 02 03 04 05 06 09",
                                           "01 02 03 04 05 08", "01 02 03 04 05 10"};
    for (const TLotteryInfo& lottery : lotteries) {
        TVekResult lib(lottery);
        for (const char* name : {"more.txt", "more.vek"}) {
            SCOPED_TRACE(lottery.LotteryName + " " + name);
            const std::string source = dir.File(name);
            if (HasExtension(source, ".txt")) {
                std::string text = "\xEF\xBB\xBF";  // a UTF-8 mark shifts every line
                for (const std::string& b : added) text += b + "\r\n";
                WriteText(source, text);
            } else {
                WriteBets(source, added);
            }
            WriteBets(file, list);
            auto r = TResultEdit::AppendResult(lib, source, file, false, nullptr);
            ASSERT_TRUE(r.Ok) << r.Message;
            std::vector<std::string> got = ReadBets(file);
            EXPECT_EQ(r.Count, 3);
            if (HasExtension(source, ".txt")) {
                EXPECT_EQ(got, want);
            } else {
                // A bet file's bets stay in their order.
                EXPECT_EQ(got, (std::vector<std::string>{list[0], list[1], added[1], added[3], added[6]}));
            }
        }
        // Repeats of bets read more than a block of the text before them.
        SCOPED_TRACE(lottery.LotteryName + " long");
        const std::vector<std::string> many = FirstBets(60000);
        std::string text;
        for (const std::string& b : many) text += b + "\r\n";
        for (size_t i : {0, 2, 30000, 59999}) text += many[i] + "\r\n";
        WriteText(dir.File("long.txt"), text);
        ASSERT_GT(text.size(), size_t{1} << 20);
        WriteBets(file, list);
        const auto r = TResultEdit::AppendResult(lib, dir.File("long.txt"), file, false, nullptr);
        ASSERT_TRUE(r.Ok) << r.Message;
        EXPECT_EQ(r.Count, 60000 - 2);
        EXPECT_EQ(ReadBets(file).size(), 60000u);
    }
}

// A 追加 killed halfway leaves only files the next start sweeps (and the
// list as it was); so does the fixed scratch name earlier builds used. A
// start after that removes nothing else: not the list, not a user's file of
// that name beside another file, not the files of a run still going.
TEST(ResultEdit, AKilledAppendLeavesNothingTheStartKeeps) {
    ProgramDir dir;
    const std::string file = dir.File("~CurTZ.vek");
    const std::string source = dir.File("big.txt");
    TVekResult lib(Ssq(true));
    WriteBets(file, FirstBets(5));
    std::string text;
    for (const std::string& b : FirstBets(70000)) text += b + " + 01\r\n";
    WriteText(source, text);
    const std::string list = Bytes(file);

    struct KillAtFirstPos : NullProgress {
        void SetPos(int64_t) override { ::_exit(0); }
    };
    for (bool repeats : {true, false}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            KillAtFirstPos kill;
            TResultEdit::AppendResult(lib, source, file, repeats, nullptr, &kill);
            ::_exit(1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the append was not stopped halfway";
    }
    EXPECT_EQ(Bytes(file), list);
    WriteText(file + ".~append.vek", "bets an earlier build staged");
    const std::string others[] = {dir.File("bets.vek.~append.vek"), dir.File("bets.vek"),
                                  file + ".tmp" + std::to_string(::getpid()) + "_77"};
    for (const std::string& f : others) WriteText(f, "x");
    std::set<std::string> before;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) before.insert(e.path().filename().string());
    EXPECT_GT(before.size(), 6u) << "the killed appends left nothing";

    const std::vector<std::string> work = {file, dir.File("~TempTZ.vek"), dir.File("~FltTZ.vek")};
    for (int start = 1; start <= 2; ++start) {
        SweepDeadTemporaries(dir.Path().string());
        EXPECT_EQ(SweepWorkFileScratch(work), start == 1 ? 1 : 0);
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
            names.insert(e.path().filename().string());
        EXPECT_EQ(names, (std::set<std::string>{"~CurTZ.vek", "big.txt", "bets.vek.~append.vek", "bets.vek",
                                                std::filesystem::path(others[2]).filename().string()}));
        EXPECT_EQ(Bytes(file), list);
    }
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
    WriteBets(file, {"01 12 23 24 25 26", "11 12 13 24 25 26", "01 02 03 14 15 16"});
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

// The note beside the list names the list it speaks of: replaced behind its
// back (a run killed between the two renames), the list is no longer the one
// noted, while the lotteries named stay known, newest first.
TEST(ResultEdit, TheNoteBesideTheListNamesTheListItSpeaksOf) {
    ProgramDir dir;
    const std::string file = dir.File("~CurTZ.vek");
    WriteBets(file, FirstBets(3));
    TResultEdit::KeepListLottery(file, 1);
    EXPECT_EQ(TResultEdit::KeptListLottery(file), 1);
    EXPECT_TRUE(TResultEdit::ListReadsAs(file, Ssq()));
    WriteBets(file, FirstBets(5));
    EXPECT_EQ(TResultEdit::KeptListLottery(file), 0);
    TResultEdit::KeepListLottery(file, 2);
    EXPECT_EQ(TResultEdit::KeptListLottery(file), 2);
    EXPECT_EQ(TResultEdit::NotedListLotteries(file), (std::vector<int32_t>{2, 1}));
    // Notes of no list, or no note at all.
    for (const char* text : {"", "garbage", "999\r\n", "-3 1:00\r\n"}) {
        WriteFileAtomic(file + ".lot", text);
        EXPECT_EQ(TResultEdit::KeptListLottery(file), 0) << text;
    }
    TResultEdit::KeepListLottery(file, 0);
    EXPECT_FALSE(FileExists(file + ".lot"));
    EXPECT_TRUE(TResultEdit::NotedListLotteries(file).empty());
    TLotteryInfo seven = Ssq();
    seven.ACount = seven.ZoneA.CodeCount = 7;
    EXPECT_FALSE(TResultEdit::ListReadsAs(file, seven));  // six numbers are no bet of seven
}

}  // namespace
}  // namespace vek
