// The generator's protocol: what Execute writes or leaves alone, the plan's
// "投注" section, the base settings check, emptying the bet file, and the
// writer every generation streams through.

#include "engine/chip/chip_base.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bet_file_test_util.h"
#include "engine/chip/chip_file.h"
#include "engine/common/errors.h"
#include "engine/common/ext_ini_file.h"
#include "engine/common/file_util.h"
#include "engine/common/progress.h"
#include "engine/common/text_codec.h"

namespace vek {
namespace {

using test::ReadAllBytes;
using test::ScratchDir;

// A generator whose modes do what the test says: write some records, refuse,
// or fail.
class TScriptedChip : public TChipBase {
public:
    using TChipBase::TChipBase;

    enum class Act { Write, WriteNothing, Refuse, Fail, WriteThenFail };
    Act act = Act::Write;
    std::vector<std::string> records;
    int64_t refuseWith = 0;
    std::string calls;

    bool ParseCompound(const std::string& compound) override {
        FrontCodes.clear();
        for (const std::string& line : SplitLines(compound)) FrontCodes.push_back(line);
        if (compound == "bad") {
            ErrorText = "unreadable";
            return false;
        }
        return true;
    }
    int64_t GenerateBankerBets() override { return Run("banker"); }
    int64_t GenerateShrinkBets() override { return Run("shrink"); }
    int64_t GenerateAllBets() override { return Run("all"); }
    int64_t GenerateInjectBets() override { return Run("inject"); }
    int64_t GenerateOverlayBets() override { return Run("overlay"); }
    int ShrinkResult(int, const std::string&, IProgress*) override { return 0; }

private:
    int64_t Run(const char* name) {
        calls += name;
        if (act == Act::Refuse) return Refuse("refused", refuseWith);
        if (act == Act::Fail) throw FileError("disk full");
        if (act == Act::WriteNothing) return 0;
        for (const std::string& r : records)
            if (!Output()->Add(r)) break;
        if (act == Act::WriteThenFail) throw FileError("disk full");
        return Output()->Count();
    }
};

const std::string kOldBets = "old bet file";

struct Fixture {
    ScratchDir dir;
    std::string out = dir.File("~CurTZ.vek");
    TScriptedChip chip{out};
    Fixture() {
        test::WriteAllBytes(out, kOldBets);
        chip.Compound = "01 02 03 04 05 06";
        chip.Mode = "全排列";
    }
};

TEST(ChipBase, ResetPointsAtTheWorkingFile) {
    TScriptedChip chip("/tmp/work/~CurTZ.vek");
    EXPECT_EQ(chip.OutputFile, "/tmp/work/~CurTZ.vek");
    EXPECT_EQ(chip.KeepMask, "nnnnnnnnnnnnnn");
    chip.Mode = "全排列";
    chip.Settings = "x";
    chip.ErrorText = "y";
    chip.OutputFile = "elsewhere";
    chip.Reset();
    EXPECT_EQ(chip.Mode, "");
    EXPECT_EQ(chip.Settings, "");
    EXPECT_EQ(chip.ErrorText, "");
    EXPECT_EQ(chip.OutputFile, "/tmp/work/~CurTZ.vek");
}

TEST(ChipBase, ModesDispatchByName) {
    const struct {
        const char* mode;
        const char* op;
    } cases[] = {
        {"普通胆拖", "banker"}, {"分组胆拖", "banker"}, {"分组叠加", "overlay"}, {"标准叠加", "overlay"},
        {"尾号叠加", "overlay"}, {"标准缩水", "shrink"}, {"加胆缩水", "shrink"}, {"复式缩水", "shrink"},
        {"全排列", "all"},       {"标准注水", "inject"}, {"冷号注水", "inject"},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.chip.Mode = c.mode;
        f.chip.records = {"01 02 03 04 05 06"};
        EXPECT_EQ(f.chip.Execute(), 1) << c.mode;
        EXPECT_EQ(f.chip.calls, c.op) << c.mode;
        EXPECT_TRUE(TChipBase::IsKnownMode(c.mode));
    }
    EXPECT_FALSE(TChipBase::IsKnownMode("自由缩水"));
}

TEST(ChipBase, ExecuteWritesTheHeaderAndTheRecords) {
    Fixture f;
    f.chip.records = {"01 02 03 04 05 06", "01 02 03 04 05 07", "01 02 03 04 06 07"};
    EXPECT_EQ(f.chip.Execute(), 3);
    EXPECT_EQ(f.chip.FilteredCount, 3);
    TChipFileHeader h;
    const TChipRecords recs = LoadChipRecords(f.out, TLotteryInfo{}, &h);
    EXPECT_EQ(h.TotalBets, 3);
    EXPECT_EQ(h.RecordCount, 3);
    EXPECT_EQ(h.RecordSize, 17);
    EXPECT_EQ(h.CompoundCount, 0);
    EXPECT_EQ(recs.Text(2), "01 02 03 04 06 07");
    EXPECT_EQ(f.dir.Names(), std::vector<std::string>{"~CurTZ.vek"});
}

// Every way a generation can end without its bets, or with none at all,
// leaves the old file whole and no temporary file behind.
TEST(ChipBase, RefusalsLeaveTheBetFileAsItWas) {
    const struct {
        const char* name;
        const char* compound;
        const char* mode;
        TScriptedChip::Act act;
        int64_t result;
        const char* error;
    } cases[] = {
        {"empty compound", "  ", "全排列", TScriptedChip::Act::Write, -1, "对不起，投注复式错误！"},
        {"unreadable compound", "bad", "全排列", TScriptedChip::Act::Write, -1, "unreadable"},
        {"unknown mode", "01 02", "自由组合", TScriptedChip::Act::Write, -1, "对不起，不支持的投注方式：自由组合"},
        {"mode refuses with 0", "01 02", "标准缩水", TScriptedChip::Act::Refuse, 0, "refused"},
        {"mode refuses with -1", "01 02", "分组叠加", TScriptedChip::Act::Refuse, -1, "refused"},
        {"write fails", "01 02", "全排列", TScriptedChip::Act::Fail, -1, "disk full"},
        {"fails after writing", "01 02", "全排列", TScriptedChip::Act::WriteThenFail, -1, "disk full"},
        {"no bets", "01 02", "全排列", TScriptedChip::Act::WriteNothing, 0, "执行投注操作时出错或投注结果为0注！"},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.chip.Compound = c.compound;
        f.chip.Mode = c.mode;
        f.chip.act = c.act;
        f.chip.refuseWith = c.result;
        f.chip.records = {"01 02 03 04 05 06", "01 02 03 04 05 07"};
        EXPECT_EQ(f.chip.Execute(), c.result) << c.name;
        EXPECT_EQ(f.chip.GetLastError(), c.error) << c.name;
        EXPECT_EQ(ReadAllBytes(f.out), kOldBets) << c.name;
        EXPECT_EQ(f.dir.Names(), std::vector<std::string>{"~CurTZ.vek"}) << c.name;
    }
}

TEST(ChipBase, CancelLeavesTheBetFileAsItWas) {
    Fixture f;
    f.chip.records.assign(200'000, "01 02 03 04 05 06");
    CancelAtPollProgress cancel(1);
    EXPECT_EQ(f.chip.Execute(&cancel), -1);
    EXPECT_EQ(f.chip.GetLastError(), "投注操作被取消！");
    EXPECT_EQ(ReadAllBytes(f.out), kOldBets);
    EXPECT_EQ(f.dir.Names(), std::vector<std::string>{"~CurTZ.vek"});
}

TEST(ChipBase, BaseCheckOfTheSettings) {
    const struct {
        const char* mode;
        const char* settings;
        bool ok;
    } cases[] = {
        {"分组叠加", "", false},       {"分组胆拖", "", false},     {"冷号注水", "", false},
        {"标准注水", "", false},       {"尾号叠加", "", false},     {"复式缩水", "中7保6", false},
        {"复式缩水", "中7保6:复8式", true}, {"普通胆拖", "", true}, {"标准缩水", "", true},
        {"全排列", "", true},          {"标准注水", "4-6", true},
    };
    for (const auto& c : cases) {
        TScriptedChip chip;
        chip.Mode = c.mode;
        chip.Settings = c.settings;
        EXPECT_EQ(chip.CheckSettings(), c.ok) << c.mode << " " << c.settings;
        EXPECT_EQ(chip.GetLastError(), c.ok ? "" : "对不起，过滤条件设置错误或不完整！") << c.mode;
    }
}

TEST(ChipBase, ClearResultFileKeepsTheRecordSize) {
    ScratchDir dir;
    const std::string f = dir.File("~CurTZ.vek");
    test::WriteRawBetFile(f, 2, 2, 17, {"01 02 03 04 05 06", "01 02 03 04 05 07"});
    TScriptedChip chip(f);
    chip.ClearResultFile();
    EXPECT_EQ(ReadAllBytes(f), test::HeaderBytes(0, 0, 17));

    TScriptedChip missing(dir.File("none.vek"));
    EXPECT_THROW(missing.ClearResultFile(), FileError);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"~CurTZ.vek"});
}

// Clearing is the way out of a damaged list: a file cut short, one whose
// header counts other records than follow, or one whose header is garbage
// is emptied all the same, keeping a record size that can be one.
TEST(ChipBase, ClearResultFileEmptiesADamagedList) {
    ScratchDir dir;
    const std::string f = dir.File("~CurTZ.vek");
    const std::string two = test::HeaderBytes(2, 2, 17) + "01 02 03 04 05 06" + "01 02 03 04 05 07";
    const struct {
        const char* name;
        std::string bytes;
        std::string cleared;
    } cases[] = {
        {"cut mid-record", two.substr(0, two.size() - 5), test::HeaderBytes(0, 0, 17)},
        {"header counts fewer", test::HeaderBytes(1, 1, 17) + two.substr(32), test::HeaderBytes(0, 0, 17)},
        {"zeroed records", test::HeaderBytes(2, 2, 17) + std::string(34, '\0'), test::HeaderBytes(0, 0, 17)},
        {"record size beyond any bet", test::HeaderBytes(2, 2, 1 << 20) + two.substr(32), test::HeaderBytes(0, 0, 0)},
        {"shorter than a header", "01 02", test::HeaderBytes(0, 0, 0)},
    };
    for (const auto& c : cases) {
        test::WriteAllBytes(f, c.bytes);
        TScriptedChip chip(f);
        EXPECT_NO_THROW(chip.ClearResultFile()) << c.name;
        EXPECT_EQ(ReadAllBytes(f), c.cleared) << c.name;
    }
}

TEST(ChipBase, PlanSectionRoundTrip) {
    ScratchDir dir;
    const std::string plan = dir.File("plan.vpj");
    test::WriteAllBytes(plan, "[过滤]\r\nA=1\r\n\r\n");
    TScriptedChip chip;
    chip.Issue = "2024061";
    chip.Compound = "01 02 03 04 05 06 07";
    chip.Mode = "标准缩水";
    chip.Settings = "中5保5:09";
    chip.KeepMask = "nnYnnnnnnnnnnn";
    chip.EntryKind = 1;
    chip.PositionCodes = "01 02,03,,,,,";
    ASSERT_TRUE(chip.SavePlan(plan));

    TExtIniFile ini(plan);
    EXPECT_EQ(ini.ReadString("过滤", "A", ""), "1");
    EXPECT_EQ(ini.ReadString("投注", "投注类型", ""), "1");

    TScriptedChip back;
    back.LoadPlan(plan);
    EXPECT_EQ(back.Issue, chip.Issue);
    EXPECT_EQ(back.Compound, chip.Compound);
    EXPECT_EQ(back.Mode, chip.Mode);
    EXPECT_EQ(back.Settings, chip.Settings);
    EXPECT_EQ(back.KeepMask, chip.KeepMask);
    EXPECT_EQ(back.EntryKind, 1);
    EXPECT_EQ(back.PositionCodes, chip.PositionCodes);
}

TEST(ChipBase, PlanWithoutKeysLoadsEmptyTexts) {
    ScratchDir dir;
    const std::string plan = dir.File("plan.vpj");
    test::WriteAllBytes(plan, "[投注]\r\n投注方式=全排列\r\n投注类型=abc\r\n");
    TScriptedChip chip;
    chip.EntryKind = 1;
    chip.LoadPlan(plan);
    EXPECT_EQ(chip.Mode, "全排列");
    EXPECT_EQ(chip.KeepMask, "");  // not the default of a new plan
    EXPECT_EQ(chip.EntryKind, 0);
}

TEST(BetFileWriter, StopsAtTheLimitAndRefusesLongerRecords) {
    ScratchDir dir;
    const std::string target = dir.File("out.vek");
    {
        TBetFileWriter w(target, nullptr, 3);
        EXPECT_TRUE(w.Add("01 02"));
        EXPECT_TRUE(w.Add("01"));  // padded
        EXPECT_TRUE(w.Add("02 03"));
        EXPECT_FALSE(w.Add("03 04"));
        EXPECT_EQ(w.Stopped(), TBetFileWriter::Stop::TooMany);
        EXPECT_EQ(w.Count(), 3);
        w.Commit();
    }
    const TChipRecords r = LoadChipRecords(target, TLotteryInfo{});
    ASSERT_EQ(r.Count(), 3u);
    EXPECT_EQ(r.Raw(1), "01   ");
    {
        TBetFileWriter w(target, nullptr, 10);
        EXPECT_TRUE(w.Add("01 02"));
        EXPECT_FALSE(w.Add("01 02 03"));
        EXPECT_EQ(w.Stopped(), TBetFileWriter::Stop::TooLong);
    }
    EXPECT_EQ(LoadChipRecords(target, TLotteryInfo{}).Count(), 3u);  // the uncommitted writer left it alone
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"out.vek"});
}

TEST(BetFileWriter, CapacityHonoursTheTwoGigabyteFormat) {
    ScratchDir dir;
    TBetFileWriter w(dir.File("out.vek"), nullptr, TChipBase::kMaxBets);
    EXPECT_EQ(w.Capacity(17), TChipBase::kMaxBets);
    EXPECT_EQ(w.Capacity(29), (kMaxChipFileSize - 32) / 29);
}

// Records the positioned writes, the writeback starts and the data syncs of
// a writer, in order, and passes them on to the system.
class TWriteLog : public TDurableCalls {
public:
    struct TWrite {
        int64_t Offset;
        size_t Bytes;
    };
    TWriteLog() : m_previous(SetDurableCalls(this)) {}
    ~TWriteLog() override { SetDurableCalls(m_previous); }

    long WriteAt(int fd, const char* data, size_t bytes, int64_t offset) override {
        {
            std::lock_guard lock(m_lock);
            Writes.push_back({offset, bytes});
            Events.push_back('w');
        }
        return TDurableCalls::WriteAt(fd, data, bytes, offset);
    }
    int StartWriteback(int fd) override {
        {
            std::lock_guard lock(m_lock);
            Events.push_back('b');
        }
        return TDurableCalls::StartWriteback(fd);
    }
    int DataSync(int fd, const std::string& path) override {
        {
            std::lock_guard lock(m_lock);
            Events.push_back('s');
        }
        return TDurableCalls::DataSync(fd, path);
    }

    std::vector<TWrite> Writes;
    std::string Events;  // w: a write, b: a writeback started, s: a data sync

private:
    TDurableCalls* m_previous;
    std::mutex m_lock;
};

// `count` distinct records of `size` bytes.
std::string NumberedRecords(size_t count, int32_t size) {
    std::string out;
    out.reserve(count * static_cast<size_t>(size));
    for (size_t i = 0; i < count; ++i) {
        std::string r = std::to_string(i * 7919 % 1000003);
        r.resize(static_cast<size_t>(size), ' ');
        out += r;
    }
    return out;
}

// Places records [0, count) in pieces of uneven lengths, the pieces in a
// scrambled order on four threads, leaving out the records of `skip`: every
// other piece record by record through a placer, the rest through
// PlaceRecords.
void PlaceScrambled(const TBetFileWriter& w, const std::string& records, size_t count,
                    std::pair<size_t, size_t> skip = {0, 0}) {
    std::vector<std::pair<size_t, size_t>> pieces;
    for (size_t first = 0, k = 0; first < count; ++k) {
        const size_t n = std::min(count - first, 1 + (k * 2654435761u) % 3001);
        pieces.emplace_back(first, n);
        first += n;
    }
    for (size_t i = pieces.size(); i > 1; --i) std::swap(pieces[i - 1], pieces[(i * 40503u) % i]);
    const auto size = static_cast<size_t>(w.RecordSize());
    std::vector<std::thread> threads;
    for (size_t t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (size_t i = t; i < pieces.size(); i += 4) {
                const auto [first, n] = pieces[i];
                if (first % 2 == 0) {
                    for (size_t r = first; r < first + n;) {
                        const size_t from = r;
                        while (r < first + n && (r < skip.first || r >= skip.second)) ++r;
                        if (r > from)
                            w.PlaceRecords(static_cast<int64_t>(from), records.data() + from * size, r - from);
                        while (r < first + n && r >= skip.first && r < skip.second) ++r;
                    }
                    continue;
                }
                std::optional<TBetFileWriter::TPlacer> placer;
                for (size_t r = first; r < first + n; ++r) {
                    if (r >= skip.first && r < skip.second) {
                        if (placer) placer->Done();
                        placer.reset();
                        continue;
                    }
                    if (!placer) placer.emplace(w, static_cast<int64_t>(r));
                    placer->Add(records.data() + r * size);
                }
                if (placer) placer->Done();
            }
        });
    for (std::thread& t : threads) t.join();
}

// Records placed by several threads in any order make the file one thread
// writing them in order would, and reach it in whole blocks at multiples of
// the block size, each written once: the pages of a pass's outputs then lie
// in large pieces and their sync is as cheap as a plain sequential write's.
TEST(BetFileWriter, PlacedRecordsReachTheFileInWholeAlignedBlocks) {
    constexpr size_t kBlock = TBetFileWriter::kPlaceBlockBytes;
    const struct {
        int32_t Size;
        size_t Count;
    } cases[] = {
        {17, 40000},                  // several blocks and a last, partial one
        {16, (2 * kBlock - 32) / 16},  // exactly two blocks, nothing left for Finish
        {22, 5},                      // less than one block
        {17, 0},                      // the header alone
        {61, 9000},                   // records across block boundaries
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Size << " x " << c.Count);
        ScratchDir dir;
        const std::string target = dir.File("out.vek");
        const std::string records = NumberedRecords(c.Count, c.Size);
        TChipFileHeader header;
        header.RecordSize = c.Size;
        header.CompoundCount = 3;
        TWriteLog log;
        {
            TBetFileWriter w(target, nullptr, TChipBase::kMaxBets);
            w.SetHeaderTemplate(header);
            PlaceScrambled(w, records, c.Count);
            w.SetPlacedCount(static_cast<int64_t>(c.Count));
            w.Commit();
        }
        header.TotalBets = header.RecordCount = static_cast<int32_t>(c.Count);
        std::string expected(TChipFileHeader::kSize, '\0');
        header.Encode(expected.data());
        expected += records;
        EXPECT_EQ(ReadAllBytes(target), expected);

        std::map<int64_t, size_t> written;
        for (const TWriteLog::TWrite& write : log.Writes) {
            EXPECT_EQ(write.Offset % static_cast<int64_t>(kBlock), 0) << write.Offset;
            EXPECT_EQ(write.Bytes, std::min(kBlock, expected.size() - static_cast<size_t>(write.Offset)))
                << write.Offset;
            EXPECT_TRUE(written.emplace(write.Offset, write.Bytes).second) << "written twice: " << write.Offset;
        }
        size_t covered = c.Count > 0 ? 0 : expected.size();  // a header alone goes through the buffer
        for (const auto& [offset, bytes] : written) {
            EXPECT_EQ(static_cast<size_t>(offset), covered);
            covered += bytes;
        }
        EXPECT_EQ(covered, expected.size());
    }
}

// The disk starts on the blocks of a large output while the rest is still
// placed; the sync comes after.
TEST(BetFileWriter, WritebackStartsWhileALargeFileIsPlaced) {
    ScratchDir dir;
    const size_t count = 300000;  // 5 MB of 17-byte records
    const std::string records = NumberedRecords(count, 17);
    TChipFileHeader header;
    header.RecordSize = 17;
    TWriteLog log;
    TBetFileWriter w(dir.File("out.vek"), nullptr, TChipBase::kMaxBets);
    w.SetHeaderTemplate(header);
    PlaceScrambled(w, records, count);
    w.SetPlacedCount(static_cast<int64_t>(count));
    w.Commit();
    const size_t started = log.Events.find('b');
    ASSERT_NE(started, std::string::npos) << log.Events;
    // After 4 MiB of blocks; other threads may write a few more meanwhile.
    const size_t blocks = TBetFileWriter::kWritebackBytes / TBetFileWriter::kPlaceBlockBytes;
    EXPECT_GE(started, blocks);
    EXPECT_LE(started, blocks + 4);
    EXPECT_LT(started, log.Events.find('s'));
    EXPECT_EQ(log.Events.back(), 's');
}

// Records added in order (an import, 追加) start the disk the same way:
// once for this file, after its first 4 MiB, whether they come in small
// pieces through the writer's buffer or in large ones written as they are.
TEST(BetFileWriter, WritebackStartsWhileALargeFileIsAddedInOrder) {
    ScratchDir dir;
    const size_t count = 300000;  // 5 MB of 17-byte records
    const std::string records = NumberedRecords(count, 17);
    TWriteLog log;
    TBetFileWriter w(dir.File("out.vek"), nullptr, TChipBase::kMaxBets);
    w.SetRecordSize(17);
    for (size_t first = 0, k = 0; first < count; ++k) {
        const size_t n = std::min(count - first, k % 2 == 0 ? size_t{1000} : size_t{20000});
        ASSERT_TRUE(w.AddRecords(records.data() + first * 17, n));
        first += n;
    }
    w.Commit();
    EXPECT_EQ(std::count(log.Events.begin(), log.Events.end(), 'b'), 1) << log.Events;
    EXPECT_LT(log.Events.find('b'), log.Events.find('s')) << log.Events;
    const std::string written = ReadAllBytes(dir.File("out.vek"));
    EXPECT_EQ(written.substr(TChipFileHeader::kSize), records);
}

// A writer told it holds more records than were placed refuses to finish,
// instead of putting bytes nobody wrote (zeros, or another block's leftovers)
// into the file; the target stays as it was.
TEST(BetFileWriter, ARecordNeverPlacedRefusesTheFile) {
    constexpr size_t kBlock = TBetFileWriter::kPlaceBlockBytes;
    // 16-byte records after the 32-byte header: the second block holds
    // records from (kBlock - 32) / 16 on, and no record crosses its ends.
    const size_t count = 3 * kBlock / 16;
    const std::pair<size_t, size_t> gaps[] = {
        {100, 101},                                     // inside the first block
        {(kBlock - 32) / 16 + 5, (2 * kBlock - 32) / 16 - 5},  // most of the second block
        {(kBlock - 32) / 16, (2 * kBlock - 32) / 16},    // the second block, never begun
        {count - 1, count},                             // the last record
    };
    for (const auto& gap : gaps) {
        SCOPED_TRACE(testing::Message() << gap.first << "-" << gap.second);
        ScratchDir dir;
        const std::string target = dir.File("out.vek");
        test::WriteAllBytes(target, "before");
        const std::string records = NumberedRecords(count, 16);
        TChipFileHeader header;
        header.RecordSize = 16;
        TBetFileWriter w(target, nullptr, TChipBase::kMaxBets);
        w.SetHeaderTemplate(header);
        PlaceScrambled(w, records, count, gap);
        w.SetPlacedCount(static_cast<int64_t>(count));
        EXPECT_THROW(w.Commit(), FileError);
        EXPECT_EQ(ReadAllBytes(target), "before");
    }
}

// A record past the writer's limit is refused by either way of placing it.
TEST(BetFileWriter, PlacedRecordsStopAtTheLimit) {
    ScratchDir dir;
    const std::string records = NumberedRecords(11, 17);
    TChipFileHeader header;
    header.RecordSize = 17;
    TBetFileWriter w(dir.File("out.vek"), nullptr, 10);
    w.SetHeaderTemplate(header);
    EXPECT_THROW(w.PlaceRecords(5, records.data(), 6), FileError);
    EXPECT_NO_THROW(w.PlaceRecords(4, records.data(), 6));
    TBetFileWriter::TPlacer placer(w, 0);
    for (int i = 0; i < 10; ++i) placer.Add(records.data() + 17 * i);
    EXPECT_THROW(placer.Add(records.data() + 170), FileError);
}

}  // namespace
}  // namespace vek
