#include "engine/filter/recovery.h"

#include <gtest/gtest.h>

#include "batch_test_util.h"
#include "engine/chip/chip_file.h"
#include "engine/chip/undo.h"
#include "engine/common/file_util.h"

namespace vek {
namespace {

using batchtest::Bytes;
using batchtest::HeaderOf;
using batchtest::ReadBets;
using batchtest::WriteBets;
using filtertest::ProgramDir;

std::vector<std::string> TenBets() {
    std::vector<std::string> b;
    for (int i = 10; i < 20; ++i) b.push_back("01 02 03 04 05 " + std::to_string(i));
    return b;
}

const std::vector<std::string> kRemoved = {"05 06 07 08 09 10", "11 12 13 14 15 16", "05 20 21 22 23 24",
                                           "25 26 27 28 29 30"};

struct Files {
    ProgramDir dir;
    std::string cur = dir.File("~CurTZ.vek");
    std::string flt = dir.File("~FltTZ.vek");
    TLotteryInfo lot = filtertest::SsqContext().Lottery;
    Files() {
        WriteBets(cur, TenBets());
        WriteBets(flt, kRemoved);
    }
};

// Rewrites a bet file's header with `stamp`.
void Stamp(const std::string& file, uint64_t stamp) {
    std::string bytes = Bytes(file);
    TChipFileHeader h = TChipFileHeader::Decode(bytes.data());
    SetPassStamp(h, stamp);
    h.Encode(bytes.data());
    WriteFileAtomic(file, bytes);
}

TEST(Recovery, RemovedBetsOfAnotherPassAreNotListed) {
    Files s;
    // Unstamped files (an older pass) are trusted.
    EXPECT_EQ(TFltCallback::LoadRemovedBets(s.flt, s.lot, s.cur), kRemoved);
    // The same pass: listed.
    Stamp(s.cur, 7);
    Stamp(s.flt, 7);
    EXPECT_EQ(TFltCallback::LoadRemovedBets(s.flt, s.lot, s.cur), kRemoved);
    // A pass that died between its two files: the bet file still holds them.
    Stamp(s.cur, 8);
    EXPECT_TRUE(TFltCallback::LoadRemovedBets(s.flt, s.lot, s.cur).empty());
    // Without the bet file to compare, the list is read as it is.
    EXPECT_EQ(TFltCallback::LoadRemovedBets(s.flt, s.lot), kRemoved);
}

TEST(Recovery, ThreeTickedBetsJoinTenInReverseListOrder) {
    Files s;
    const TStrArrayChip list = TFltCallback::LoadRemovedBets(s.flt, s.lot);
    ASSERT_EQ(list, kRemoved);
    TUnDoList undo(s.dir.Path().string(), s.cur);
    const std::string before = Bytes(s.cur), removed = Bytes(s.flt);
    const TRecoverResult r = TFltCallback::Recover(s.cur, s.lot, list, {true, false, true, true}, &undo);
    ASSERT_EQ(r.State, TRecoverResult::Outcome::Done) << r.Msg;
    EXPECT_EQ(r.Recovered, 3);
    EXPECT_EQ(r.Msg, "本次总计回收投注数：3注");
    EXPECT_EQ(r.Taken, (std::vector<size_t>{3, 2, 0}));
    std::vector<std::string> want = TenBets();
    want.insert(want.end(), {kRemoved[3], kRemoved[2], kRemoved[0]});
    EXPECT_EQ(ReadBets(s.cur), want);
    const TChipFileHeader h = HeaderOf(s.cur);
    EXPECT_EQ(h.TotalBets, 13);
    EXPECT_EQ(h.RecordCount, 13);
    EXPECT_EQ(Bytes(s.flt), removed);  // the removed bets stay listed
    undo.Undo();
    EXPECT_EQ(Bytes(s.cur), before);
}

TEST(Recovery, BetsRecoveredBeforeAreNotAddedAgain) {
    Files s;
    const TStrArrayChip list = TFltCallback::LoadRemovedBets(s.flt, s.lot);
    ASSERT_EQ(TFltCallback::Recover(s.cur, s.lot, list, {true, true, false, false}, nullptr).Recovered, 2);
    // The dialog opened again lists the same bets; ticking them all adds the
    // two that are new.
    const TStrArrayChip again = TFltCallback::LoadRemovedBets(s.flt, s.lot);
    const TRecoverResult r = TFltCallback::Recover(s.cur, s.lot, again, {true, true, true, true}, nullptr);
    EXPECT_EQ(r.Recovered, 2);
    EXPECT_EQ(r.Skipped, 2);
    EXPECT_EQ(r.Msg, "本次总计回收投注数：2注");
    EXPECT_EQ(ReadBets(s.cur).size(), 14u);
    EXPECT_EQ(HeaderOf(s.cur).TotalBets, 14);

    // Ticking only bets the file holds changes nothing and takes no snapshot.
    const std::string full = Bytes(s.cur);
    TUnDoList undo(s.dir.Path().string(), s.cur);
    const TRecoverResult none = TFltCallback::Recover(s.cur, s.lot, again, {true, true, false, false}, &undo);
    EXPECT_EQ(none.State, TRecoverResult::Outcome::Done);
    EXPECT_EQ(none.Recovered, 0);
    EXPECT_EQ(none.Skipped, 2);
    EXPECT_EQ(none.Taken, (std::vector<size_t>{1, 0}));
    EXPECT_EQ(none.Msg, "本次总计回收投注数：0注");
    EXPECT_EQ(Bytes(s.cur), full);
    EXPECT_FALSE(undo.CanUndo());

    // The same bet ticked twice in one list is added once.
    Files t;
    const TRecoverResult twice = TFltCallback::Recover(t.cur, t.lot, {kRemoved[0], kRemoved[0]}, {true, true}, nullptr);
    EXPECT_EQ(twice.Recovered, 1);
    EXPECT_EQ(ReadBets(t.cur).size(), 11u);
}

TEST(Recovery, NothingTickedOrNoBetFile) {
    Files s;
    const std::string before = Bytes(s.cur);
    const TRecoverResult none = TFltCallback::Recover(s.cur, s.lot, kRemoved, {false, false, false, false}, nullptr);
    EXPECT_EQ(none.State, TRecoverResult::Outcome::NothingTicked);
    EXPECT_EQ(none.Msg, "对不起，请先选择您想回收的投注！");
    EXPECT_EQ(Bytes(s.cur), before);

    const TRecoverResult missing = TFltCallback::Recover(s.dir.File("nope.vek"), s.lot, kRemoved, {true}, nullptr);
    EXPECT_EQ(missing.State, TRecoverResult::Outcome::NoBetFile);
    EXPECT_EQ(missing.Msg, "");
    EXPECT_FALSE(FileExists(s.dir.File("nope.vek")));

    EXPECT_TRUE(TFltCallback::LoadRemovedBets(s.dir.File("no~FltTZ.vek"), s.lot).empty());
}

TEST(Recovery, ACompoundWidensTheRecordsInsteadOfBeingCut) {
    Files s;
    const std::string compound = "01 02 03 04 05 06 07 08";
    const TRecoverResult r = TFltCallback::Recover(s.cur, s.lot, {compound}, {true}, nullptr);
    ASSERT_EQ(r.State, TRecoverResult::Outcome::Done) << r.Msg;
    const std::vector<std::string> bets = ReadBets(s.cur);
    ASSERT_EQ(bets.size(), 11u);
    EXPECT_EQ(bets.back(), compound);
    EXPECT_EQ(bets.front(), TenBets().front());
    EXPECT_EQ(HeaderOf(s.cur).RecordSize, static_cast<int32_t>(compound.size()));
}

TEST(Recovery, OtherHeaderWordsStay) {
    Files s;
    // A file whose total stands for more bets than its records (compounds).
    std::string bytes = Bytes(s.cur);
    TChipFileHeader h = TChipFileHeader::Decode(bytes.data());
    h.TotalBets = 25;
    h.CompoundCount = 2;
    h.Encode(bytes.data());
    batchtest::WriteText(s.cur, bytes);
    ASSERT_EQ(TFltCallback::Recover(s.cur, s.lot, kRemoved, {true, false, false, false}, nullptr).Recovered, 1);
    const TChipFileHeader after = HeaderOf(s.cur);
    EXPECT_EQ(after.TotalBets, 26);
    EXPECT_EQ(after.RecordCount, 11);  // the records the file really holds
    EXPECT_EQ(after.CompoundCount, 2);
}

TEST(Recovery, ABetFileWithAZeroedRecordIsRefusedNotCopied) {
    Files s;
    // A power cut can leave a block of zero bytes inside the bet file: the
    // recovery must not copy its records into the rewritten file as bets.
    std::string bytes = Bytes(s.cur);
    const size_t second = TChipFileHeader::kSize + static_cast<size_t>(HeaderOf(s.cur).RecordSize);
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(second), bytes.begin() + static_cast<std::ptrdiff_t>(second + 8),
              '\0');
    batchtest::WriteText(s.cur, bytes);
    const TRecoverResult r = TFltCallback::Recover(s.cur, s.lot, kRemoved, {true, false, false, false}, nullptr);
    EXPECT_EQ(r.State, TRecoverResult::Outcome::Failed);
    EXPECT_NE(r.Msg.find("第 2 注"), std::string::npos) << r.Msg;
    EXPECT_EQ(r.Recovered, 0);
    EXPECT_EQ(Bytes(s.cur), bytes);
}

TEST(Recovery, PatternSelection) {
    struct Case {
        const char* pattern;
        std::vector<size_t> found;
    };
    const Case cases[] = {
        {"05 ** ** ** ** **", {0, 2}},
        {"** ** ** ** ** **", {0, 1, 2, 3}},
        {"05 10 ** ** ** **", {0}},
        {"** ** ** ** ** 30", {3}},
        {"31 ** ** ** ** **", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(TFltCallback::QuerySelect(kRemoved, c.pattern), c.found) << c.pattern;
}

TEST(Recovery, ListColumns) {
    EXPECT_EQ(TFltCallback::ColumnCount(800, {}), 10);
    EXPECT_EQ(TFltCallback::ColumnCount(800, kRemoved), 3);  // 800 div (15 × 17)
    EXPECT_EQ(TFltCallback::ColumnCount(100, kRemoved), 1);
}

TEST(Recovery, SaveList) {
    ProgramDir dir;
    TFltCallback::SaveList(dir.File("过滤结果.txt"), {kRemoved[0], kRemoved[1]});
    EXPECT_EQ(Bytes(dir.File("过滤结果.txt")), kRemoved[0] + "\r\n" + kRemoved[1] + "\r\n");
}

}  // namespace
}  // namespace vek
