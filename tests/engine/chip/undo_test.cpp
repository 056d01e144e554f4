// The undo ring of bet-file snapshots.

#include "engine/chip/undo.h"

#include <gtest/gtest.h>

#include "bet_file_test_util.h"
#include "engine/chip/chip_file.h"
#include "engine/common/errors.h"
#include "engine/common/file_util.h"

#include <filesystem>

namespace vek {
namespace {

using test::ScratchDir;

// The snapshots copy bet files only (a damaged one is refused), so each
// label a test names stands for a bet file of its own: one record "NN MM"
// per character.
void WriteAllBytes(const std::string& path, const std::string& label) {
    TStrArrayChip lines;
    for (const unsigned char c : label) {
        const int a = c / 50 + 1, b = c % 50 + 10;
        lines.push_back((a < 10 ? "0" : "") + std::to_string(a) + " " + std::to_string(b));
    }
    SaveChipRecords(path, TChipRecords::FromLines(lines));
}

std::string ReadAllBytes(const std::string& path) {
    const TChipRecords records = LoadChipRecords(path, TLotteryInfo{});
    std::string label;
    for (size_t i = 0; i < records.Count(); ++i) {
        const std::string_view t = records.Text(i);
        label += static_cast<char>((std::stoi(std::string(t.substr(0, 2))) - 1) * 50 +
                                   std::stoi(std::string(t.substr(3, 2))) - 10);
    }
    return label;
}

class UndoTest : public ::testing::Test {
protected:
    ScratchDir dir;
    std::string cur = dir.File("~CurTZ.vek");
    TUnDoList undo{dir.Path(), cur};

    // A command that replaces the bet file, after its snapshot.
    bool Command(const std::string& before, const std::string& after) {
        WriteAllBytes(cur, before);
        const bool taken = undo.SaveSnapshot(TLotteryInfo{});
        WriteAllBytes(cur, after);
        return taken;
    }
    std::string Cur() { return FileExists(cur) ? ReadAllBytes(cur) : "<none>"; }
};

TEST_F(UndoTest, CreationAndFileNames) {
    EXPECT_EQ(undo.Capacity(), 1);
    EXPECT_EQ(undo.NextSlot(), 0);
    EXPECT_EQ(undo.UndoCount(), 0);
    EXPECT_FALSE(undo.Wrapped());
    EXPECT_EQ(undo.Files(), std::vector<std::string>{dir.File("~undo1.int")});
    undo.SetCapacity(3);
    EXPECT_EQ(undo.Files(), (std::vector<std::string>{dir.File("~undo1.int"), dir.File("~undo2.int"),
                                                       dir.File("~undo3.int")}));
    // RecordEdit 0, negative or missing: one slot.
    for (int n : {0, -4}) {
        undo.SetCapacity(n);
        EXPECT_EQ(undo.Capacity(), 1);
    }
}

TEST_F(UndoTest, CapacityOne) {
    ASSERT_TRUE(Command("S1", "after"));
    EXPECT_FALSE(undo.Undo());
    EXPECT_EQ(Cur(), "S1");
    // Nothing further: a second undo restores nothing.
    WriteAllBytes(cur, "later");
    EXPECT_FALSE(undo.Undo());
    EXPECT_EQ(Cur(), "later");
}

TEST_F(UndoTest, CapacityThreeFourSnapshots) {
    undo.SetCapacity(3);
    Command("S1", "x");
    Command("S2", "x");
    Command("S3", "x");
    Command("S4", "x");
    EXPECT_EQ(ReadAllBytes(undo.Files()[0]), "S4");
    EXPECT_EQ(ReadAllBytes(undo.Files()[1]), "S2");
    EXPECT_EQ(ReadAllBytes(undo.Files()[2]), "S3");
    EXPECT_TRUE(undo.Undo());
    EXPECT_EQ(Cur(), "S4");
    EXPECT_TRUE(undo.Undo());
    EXPECT_EQ(Cur(), "S3");
    EXPECT_FALSE(undo.Undo());
    EXPECT_EQ(Cur(), "S2");
    WriteAllBytes(cur, "later");
    EXPECT_FALSE(undo.Undo());  // the chain is used up
    EXPECT_EQ(Cur(), "later");
}

TEST_F(UndoTest, FreshSnapshotStartsANewChain) {
    undo.SetCapacity(2);
    Command("S1", "A");
    Command("S2", "B");
    EXPECT_TRUE(undo.Undo());
    EXPECT_EQ(Cur(), "S2");
    Command("S3", "C");
    EXPECT_TRUE(undo.Undo());
    EXPECT_EQ(Cur(), "S3");
    EXPECT_FALSE(undo.Undo());  // at most Capacity steps
}

TEST_F(UndoTest, NoSnapshotRestoresNothing) {
    // A slot file left by an earlier run is never taken for a snapshot.
    WriteAllBytes(dir.File("~undo1.int"), "stale");
    WriteAllBytes(cur, "current");
    EXPECT_FALSE(undo.Undo());
    EXPECT_EQ(Cur(), "current");
}

TEST_F(UndoTest, SnapshotWithoutABetFile) {
    undo.SetCapacity(2);
    WriteAllBytes(dir.File("~undo1.int"), "stale");
    EXPECT_FALSE(undo.SaveSnapshot(TLotteryInfo{}));  // no bet file yet
    EXPECT_FALSE(FileExists(dir.File("~undo1.int")));
    WriteAllBytes(cur, "generated");
    // Undoing the generation gives back "no bet file", not the stale slot.
    EXPECT_FALSE(undo.Undo());
    EXPECT_EQ(Cur(), "<none>");
}

TEST_F(UndoTest, ADamagedBetFileIsNotTakenIntoASlot) {
    // A snapshot is a copy of a bet file through the checked door: bytes a
    // power cut zeroed are not copied, so an undo never brings them back.
    undo.SetCapacity(2);
    Command("S1", "x");
    std::string bytes = test::ReadAllBytes(cur);
    ASSERT_GT(bytes.size(), 33u);
    bytes[33] = '\0';
    test::WriteAllBytes(cur, bytes);
    EXPECT_TRUE(undo.SaveSnapshot(TLotteryInfo{}));
    EXPECT_FALSE(FileExists(dir.File("~undo2.int")));
    WriteAllBytes(cur, "after");
    // The damaged state restores nothing; the one before it is still there.
    EXPECT_TRUE(undo.Undo());
    EXPECT_EQ(Cur(), "after");
    EXPECT_FALSE(undo.Undo());
    EXPECT_EQ(Cur(), "S1");
}

TEST_F(UndoTest, LoweringTheCapacityBelowTheNextSlot) {
    undo.SetCapacity(5);
    Command("S1", "x");
    Command("S2", "x");
    Command("S3", "x");
    Command("S4", "x");
    ASSERT_EQ(undo.NextSlot(), 4);
    undo.SetCapacity(2);  // the two newest snapshots stay, in order
    EXPECT_EQ(undo.Files().size(), 2u);
    EXPECT_FALSE(FileExists(dir.File("~undo3.int")));
    EXPECT_FALSE(FileExists(dir.File("~undo5.int")));
    EXPECT_TRUE(undo.Undo());
    EXPECT_EQ(Cur(), "S4");
    EXPECT_FALSE(undo.Undo());
    EXPECT_EQ(Cur(), "S3");
    // Snapshots go on in the smaller ring.
    Command("S5", "x");
    Command("S6", "x");
    Command("S7", "x");
    EXPECT_TRUE(undo.Undo());
    EXPECT_EQ(Cur(), "S7");
    EXPECT_FALSE(undo.Undo());
    EXPECT_EQ(Cur(), "S6");
}

// Each snapshot keeps the tag set when it was taken, through a change of
// capacity too: an undo tells whose bets came back.
TEST_F(UndoTest, SnapshotsKeepTheirTags) {
    undo.SetCapacity(4);
    EXPECT_EQ(undo.RestoredTag(), 0);
    undo.SetTag(1);
    Command("S1", "x");
    Command("S2", "x");
    undo.SetTag(2);
    Command("S3", "x");
    undo.SetCapacity(3);
    const struct {
        const char* bets;
        int32_t tag;
    } back[] = {{"S3", 2}, {"S2", 1}, {"S1", 1}};
    for (const auto& b : back) {
        undo.Undo();
        EXPECT_EQ(Cur(), b.bets);
        EXPECT_EQ(undo.RestoredTag(), b.tag) << b.bets;
    }
}

TEST_F(UndoTest, RaisingTheCapacityNeverRestoresAStaleSlot) {
    // One slot, then the filter pass raises the depth to three.
    Command("S1", "generated");
    WriteAllBytes(dir.File("~undo3.int"), "stale");
    undo.SetCapacity(3);
    Command("generated", "filtered");
    EXPECT_TRUE(undo.Undo());
    EXPECT_EQ(Cur(), "generated");
    EXPECT_FALSE(undo.Undo());
    EXPECT_EQ(Cur(), "S1");
    EXPECT_FALSE(undo.Undo());
    EXPECT_EQ(Cur(), "S1");
}

TEST_F(UndoTest, SameCapacityKeepsTheChain) {
    undo.SetCapacity(3);
    Command("S1", "x");
    Command("S2", "x");
    undo.SetCapacity(3);  // the program sets it before every filter pass
    EXPECT_TRUE(undo.Undo());
    EXPECT_EQ(Cur(), "S2");
    EXPECT_FALSE(undo.Undo());
    EXPECT_EQ(Cur(), "S1");
}

// A list kept across a change of lottery is taken as its own lottery's bets,
// whatever lottery the command works in, and comes back with that lottery.
TEST_F(UndoTest, AKeptListIsTakenAsItsOwnLotterysBets) {
    const std::vector<std::string> ssq = {"01 02 03 04 05 06 + 07", "03 08 12 19 25 31 + 11"};
    SaveChipRecords(cur, TChipRecords::FromLines(ssq));
    const std::string kept = test::ReadAllBytes(cur);
    undo.SetListLottery(test::Lotto6Plus1());
    ASSERT_TRUE(undo.SaveSnapshot(test::Lotto5Plus2()));
    SaveChipRecords(cur, TChipRecords::FromLines({"01 02 03 04 05 + 01 02"}));
    undo.SetListLottery(test::Lotto5Plus2());
    EXPECT_FALSE(undo.Undo());
    EXPECT_EQ(undo.LastRestored(), TUnDoList::Restored::Bets);
    EXPECT_EQ(test::ReadAllBytes(cur), kept);
    EXPECT_EQ(undo.RestoredLottery().LotteryName, "双色球");
}

// A command refused after its snapshot replaced nothing: it leaves no step,
// and the step before it is still the one undone.
TEST_F(UndoTest, ASnapshotOfACommandThatReplacedNothingIsNoStep) {
    Command("S1", "A");
    ASSERT_TRUE(undo.CanUndo());
    EXPECT_TRUE(undo.SaveSnapshot(TLotteryInfo{}));  // then refused
    EXPECT_TRUE(undo.CanUndo());
    EXPECT_EQ(ReadAllBytes(dir.File("~undo1.int")), "S1");
    EXPECT_FALSE(undo.Undo());
    EXPECT_EQ(Cur(), "S1");
    // Without a step before it, there is nothing to undo at all.
    EXPECT_TRUE(undo.SaveSnapshot(TLotteryInfo{}));
    EXPECT_FALSE(undo.CanUndo());
    EXPECT_FALSE(undo.Undo());
    EXPECT_EQ(undo.LastRestored(), TUnDoList::Restored::Nothing);
}

// A readable list whose copy cannot be kept stops the command: the snapshot
// throws before anything is replaced.
TEST_F(UndoTest, ASnapshotThatCannotBeKeptThrows) {
    WriteAllBytes(cur, "S1");
    std::filesystem::create_directories(dir.File("~undo.int") + "/x");
    EXPECT_THROW(undo.SaveSnapshot(TLotteryInfo{}), FileError);
    EXPECT_EQ(Cur(), "S1");
    EXPECT_FALSE(undo.CanUndo());
}

// The ring as a killed run leaves it is offered again at the next start,
// with each step's lottery; a snapshot whose command had replaced the list
// counts; an index that cannot be read offers nothing.
TEST_F(UndoTest, TheRingOutlivesARunThatDidNotEnd) {
    const auto lotteryOf = [](int32_t id) {
        TLotteryInfo info;
        info.LotteryID = id;
        info.LotteryName = "L" + std::to_string(id);
        return info;
    };
    undo.SetCapacity(3);
    undo.SetTag(7);
    Command("S1", "x");
    undo.SetTag(8);
    WriteAllBytes(cur, "S2");
    undo.SaveSnapshot(TLotteryInfo{});
    WriteAllBytes(cur, "now");  // the run dies here, before anything settles
    {
        TUnDoList next(dir.Path(), cur);
        ASSERT_TRUE(next.Load(lotteryOf));
        EXPECT_TRUE(next.Undo());
        EXPECT_EQ(Cur(), "S2");
        EXPECT_EQ(next.RestoredLottery().LotteryName, "L8");
        EXPECT_FALSE(next.Undo());
        EXPECT_EQ(Cur(), "S1");
        EXPECT_EQ(next.RestoredLottery().LotteryName, "L7");
    }
    test::WriteAllBytes(dir.File("~undo.idx"), "VEKUNDO1\n3 x\n");
    TUnDoList next(dir.Path(), cur);
    EXPECT_FALSE(next.Load(lotteryOf));
    EXPECT_TRUE(next.HasSlotFiles());
    WriteAllBytes(cur, "current");
    EXPECT_FALSE(next.Undo());
    EXPECT_EQ(Cur(), "current");
}

}  // namespace
}  // namespace vek
