/*
 * Exercises batch filtering: a list of saved filter schemes is run over a bet file, and the bets
 * are split into a file of kept bets and a file of removed ones. One rule runs through the tests:
 * a bet stays when the number of schemes rejecting it lies within the list's tolerance, taken as
 * 0-0 when tolerance is off, and no unticked scheme is among them. Most tests build a temporary
 * folder, call Run or ValidateReport, then compare files, message and outcome with literal
 * expectations. Where the engine takes a faster road, by shared features, threads or row tables,
 * the expected verdicts come from judging with each scheme separately.
 */
#include "engine/filter/batch_flt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <atomic>
#include <filesystem>
#include <set>

#include "../common/durable_log.h"
#include "batch_test_util.h"
#include "engine/chip/features.h"
#include "engine/chip/undo.h"
#include "engine/common/errors.h"
#include "engine/common/ext_ini_file.h"
#include "engine/common/progress.h"
#include "engine/common/text_codec.h"
#include "engine/filter/comm_filter.h"
#include "engine/filter/dll_filter.h"
#include "engine/filter/draw_history.h"
#include "engine/stat/no_draw_notice.h"
#include "engine/filter/row_batch.h"

namespace vek {
namespace {

using batchtest::Bytes;
using batchtest::Env;
using batchtest::MinBets;
using batchtest::ReadBets;
using batchtest::Scheme;
using batchtest::WriteBets;
using batchtest::WriteText;
using batchtest::SsqContext;
using filtertest::ProgramDir;

TEST(BatchList, EntryLines) {
    struct Case {
        const char* line;
        const char* path;
        bool ticked;
    };
    // Both prefixes hold the tick at index 3, the digit after the first space, and the path starts
    // after 13 characters for "@" lines and after 5 for "&" lines. A line with neither prefix is
    // all path and counts as unticked. "@1 1" ends before any path, so the tick is still read and
    // the name comes back empty.
    const Case cases[] = {
        {"@1 1 --- --- D:\\a.chp", "D:\\a.chp", true},
        {"@1 0 --- --- D:\\a.chp", "D:\\a.chp", false},
        {"D:\\a.chp", "D:\\a.chp", false},
        {"&1 1 D:\\b.flt", "D:\\b.flt", true},   // the older five-character prefix
        {"&1 0 D:\\b.flt ", "D:\\b.flt", false},  // paths are trimmed
        {"@1 1", "", true},                        // too short for a path
    };
    for (const Case& c : cases) {
        const TFltProjectSet e = TBatchList::ParseEntry(c.line);
        EXPECT_EQ(e.FileName, c.path) << c.line;
        EXPECT_EQ(e.CanErr, c.ticked) << c.line;
    }
    // Writing uses the thirteen-character "@" prefix for both tick states, so an entry read from
    // the older "&" form takes the newer one once its list is saved.
    EXPECT_EQ(TBatchList::FormatEntry({"D:\\a.chp", true}), "@1 1 --- --- D:\\a.chp");
    EXPECT_EQ(TBatchList::FormatEntry({"/x/b.flt", false}), "@1 0 --- --- /x/b.flt");
}

TEST(BatchList, ToleranceLine) {
    struct Case {
        const char* line;
        bool ok;
        int32_t min, max;
    };
    // Both bounds must be numbers and the mark, in either case, must open the line. An entry whose
    // path happens to be "E|1-2" stays an entry, and so does a plain path such as "D:\e-1.chp";
    // taking either for a tolerance would lose a scheme from the list.
    const Case cases[] = {
        {"E|1-2", true, 1, 2}, {"e|0-10", true, 0, 10}, {"E|3-", false, 0, 0},
        {"E|x-2", false, 0, 0}, {"@1 1 --- --- E|1-2", false, 0, 0}, {"D:\\e-1.chp", false, 0, 0},
    };
    for (const Case& c : cases) {
        int32_t lo = -1, hi = -1;
        EXPECT_EQ(TBatchList::ParseTolerance(c.line, lo, hi), c.ok) << c.line;
        // The bounds are compared just for accepted lines, so nothing is promised here about what
        // a refused line leaves in lo and hi.
        if (c.ok) {
            EXPECT_EQ(lo, c.min) << c.line;
            EXPECT_EQ(hi, c.max) << c.line;
        }
    }
}

// CanErr has two meanings here: on the list it says whether a tolerance line exists, on an entry
// it is the tick. The tolerance line goes first in the file and must not come back as a third
// entry.
TEST(BatchList, SavedWithToleranceReloadsWithoutItAsEntry) {
    ProgramDir dir;
    TBatchList list;
    list.CanErr = true;
    list.CanErrMin = 1;
    list.CanErrMax = 2;
    list.Entries = {{"D:\\a.chp", true}, {"/plans/b.flt", false}};
    list.Save(dir.File("x.xwb"));
    EXPECT_EQ(Bytes(dir.File("x.xwb")), "E|1-2\r\n@1 1 --- --- D:\\a.chp\r\n@1 0 --- --- /plans/b.flt\r\n");

    TBatchList back;
    ASSERT_TRUE(back.Load(dir.File("x.xwb")));
    EXPECT_TRUE(back.CanErr);
    EXPECT_EQ(back.CanErrMin, 1);
    EXPECT_EQ(back.CanErrMax, 2);
    ASSERT_EQ(back.Entries.size(), 2u);
    EXPECT_EQ(back.Entries[0].FileName, "D:\\a.chp");
    EXPECT_TRUE(back.Entries[0].CanErr);
    EXPECT_FALSE(back.Entries[1].CanErr);

    // The second load goes into the object that already holds a tolerance and two entries. CanErr
    // has to drop from true to false and the count has to stay 2 rather than reach 4, so Load must
    // replace the old state and not add to it.
    list.CanErr = false;
    list.Save(dir.File("y.xwb"));
    ASSERT_TRUE(back.Load(dir.File("y.xwb")));
    EXPECT_FALSE(back.CanErr);
    EXPECT_EQ(back.Entries.size(), 2u);
    // A missing file is reported by the return value, whereas a file over the size limit throws.
    EXPECT_FALSE(back.Load(dir.File("missing.xwb")));
}

TEST(BatchList, OldFilesInGbkLoad) {
    ProgramDir dir;
    // "方案.flt" in GBK, as the old program wrote it.
    WriteText(dir.File("old.xwb"), "@1 1 --- --- D:\\\xb7\xbd\xb0\xb8.flt\r\n");
    TBatchList list;
    ASSERT_TRUE(list.Load(dir.File("old.xwb")));
    ASSERT_EQ(list.Entries.size(), 1u);
    EXPECT_EQ(list.Entries[0].FileName, "D:\\方案.flt");
}

// A file far larger than any batch list is refused before it is read (a
// sparse file: its size is what counts).
TEST(BatchList, AFileFarTooLargeIsRefusedUnread) {
    ProgramDir dir;
    const std::string big = dir.File("big.xwb");
    WriteText(big, "@1 1 --- --- a.flt\r\n");
    // One byte past the limit is the smallest size to be refused. The first line is a valid entry,
    // so an empty list at the end shows that nothing was taken from the file before the size check
    // stopped the load.
    std::filesystem::resize_file(big, kMaxSettingsFileBytes + 1);
    TBatchList list;
    try {
        list.Load(big);
        FAIL() << "loaded";
    } catch (const VekError& e) {
        EXPECT_EQ(std::string(e.what()), TooLargeSettingsFileText(big));
    }
    EXPECT_TRUE(list.Entries.empty());
}

// CheckReady answers with the reason a run cannot start, or with an empty text when it can. The
// first call comes before the bet file is written, so even a good scheme gets the message about
// empty bets.
TEST(BatchFlt, CheckReadyMessages) {
    ProgramDir dir;
    const std::string cur = dir.File("~CurTZ.vek");
    const std::string s1 = Scheme(dir, "s1.flt", "最小号码:1-1");
    EXPECT_EQ(TBatchFlt::CheckReady({{s1, false}}, cur), "对不起，投注结果为空，请先进行投注操作！");
    WriteBets(cur, MinBets());
    EXPECT_EQ(TBatchFlt::CheckReady({}, cur), "对不起，请选择添加过滤方案文件后再进行批量过滤！");
    // Two of the three files are missing, but the message names the first missing one in list
    // order, gone.chp, and not x.flt.
    EXPECT_EQ(TBatchFlt::CheckReady({{s1, false}, {dir.File("gone.chp"), false}, {dir.File("x.flt"), false}}, cur),
              "过滤方案文件不存在，请检查或删除后重试！\r\n" + dir.File("gone.chp"));
    // A drive-letter path of an old list is a missing file here.
    EXPECT_NE(TBatchFlt::CheckReady({{"D:\\a.chp", false}}, cur), "");
    EXPECT_EQ(TBatchFlt::CheckReady({{s1, true}}, cur), "");
}

// The common fixture: bet i of MinBets() has i + 1 as its smallest number, and the three schemes
// allow a smallest number of 1-1, 1-2 and 1-3. Bet i is therefore rejected by exactly the first i
// schemes. The member dir must stay declared before cur and flt, whose initialisers call it.
struct RunSetup {
    ProgramDir dir;
    std::string cur = dir.File("~CurTZ.vek");
    std::string flt = dir.File("~FltTZ.vek");
    TArrFltProject schemes;
    RunSetup() {
        WriteBets(cur, MinBets());
        // The file of removed bets starts with a bet that is not in MinBets(), so a test can tell
        // a file left alone from one the run has replaced.
        WriteBets(flt, {"09 10 11 12 13 14"});  // the last filter run's
        schemes = {{Scheme(dir, "s1.flt", "最小号码:1-1"), true},
                   {Scheme(dir, "s2.flt", "最小号码:1-2"), true},
                   {Scheme(dir, "s3.flt", "最小号码:1-3"), true}};
    }
    // Fills in the files, the tolerance and the lottery. Progress, Undo, Threads and
    // UncombineBeforeFlt keep their defaults until a test sets them.
    TBatchRunOptions Options(bool canErr, int32_t min, int32_t max) const {
        TBatchRunOptions o;
        o.CurTZFile = cur;
        o.FltTZFile = flt;
        o.CanErr = canErr;
        o.CanErrMin = min;
        o.CanErrMax = max;
        o.Lottery = SsqContext().Lottery;
        return o;
    }
};

TEST(BatchFlt, BatchToleranceDecidesByRejectionCount) {
    // The bets are rejected by 0, 1, 2 and 3 schemes.
    struct Case {
        const char* what;
        bool canErr;
        int32_t min, max;
        int unticked;           // the scheme left unticked, -1 for none
        std::vector<int> kept;  // indexes into MinBets()
    };
    // Trace of the fourth case, where s2 is unticked and the tolerance is 1-2. Bet 0 has no
    // rejection and goes, being under the minimum. Bet 1 is rejected by s1 alone and stays. Bet 2
    // is rejected by s1 and s2: its count of 2 would fit, but s2 is unticked, so it goes. Bet 3
    // has three rejections and goes. In the last case the tolerance is off, so the bounds 1-2 are
    // ignored and only bet 0 stays.
    const Case cases[] = {
        {"tolerance off: any rejection removes", false, 0, 0, -1, {0}},
        {"1-2: one or two rejections stay, none or three go", true, 1, 2, -1, {1, 2}},
        {"0-2: no rejection stays too", true, 0, 2, -1, {0, 1, 2}},
        {"an unticked scheme removes whatever the tolerance", true, 1, 2, 1, {1}},
        {"off: the bounds of the edits are not used", false, 1, 2, -1, {0}},
    };
    for (const Case& c : cases) {
        RunSetup s;
        if (c.unticked >= 0) s.schemes[static_cast<size_t>(c.unticked)].CanErr = false;
        const TBatchRunResult r = TBatchFlt::Run(s.schemes, Env(), s.Options(c.canErr, c.min, c.max));
        ASSERT_EQ(r.State, TBatchRunResult::Outcome::Done) << c.what << ": " << r.Msg;
        // Both expected lists are filled in the order of MinBets(), so the comparison also checks
        // that a run keeps the order of the bets in each output file.
        std::vector<std::string> want, gone;
        for (int i = 0; i < 4; ++i) {
            const bool keep = std::find(c.kept.begin(), c.kept.end(), i) != c.kept.end();
            (keep ? want : gone).push_back(MinBets()[static_cast<size_t>(i)]);
        }
        EXPECT_EQ(ReadBets(s.cur), want) << c.what;
        EXPECT_EQ(ReadBets(s.flt), gone) << c.what;
        EXPECT_EQ(r.Before, 4) << c.what;
        EXPECT_EQ(r.Kept, static_cast<int64_t>(want.size())) << c.what;
        EXPECT_TRUE(r.ShowResultPage);
    }
}

TEST(BatchFlt, SummaryAndHeaders) {
    RunSetup s;
    const TBatchRunResult r = TBatchFlt::Run(s.schemes, Env(), s.Options(true, 1, 2));
    EXPECT_EQ(r.Msg,
              "过滤前为：4 注。\r\n过滤后为：2 注。\r\n\r\n特别提醒：\r\n使用过滤功能后将不能保证您中奖,\r\n"
              "投注结果是否中奖将取决于你的过滤条件！");
    const TChipFileHeader kept = batchtest::HeaderOf(s.cur);
    const TChipFileHeader removed = batchtest::HeaderOf(s.flt);
    EXPECT_EQ(kept.TotalBets, 2);
    EXPECT_EQ(kept.RecordCount, 2);
    // Six two-digit numbers and five spaces make the 17 characters of a record.
    EXPECT_EQ(kept.RecordSize, 17);
    EXPECT_EQ(removed.TotalBets, 2);
    EXPECT_EQ(removed.RecordCount, 2);

    // Everything removed: the second warning.
    RunSetup all;
    // The scheme n.flt wants a smallest number of 9, while the four bets have 1 to 4, so with
    // tolerance off it removes all of them by itself.
    const TBatchRunResult none = TBatchFlt::Run({{all.schemes[2].FileName, true}, {Scheme(all.dir, "n.flt", "最小号码:9-9"), true}},
                                                Env(), all.Options(false, 0, 0));
    EXPECT_EQ(none.Kept, 0);
    EXPECT_NE(none.Msg.find("特别提醒：请检查您的过滤条件设置是否正确！\r\n原因分析："), std::string::npos);
}

TEST(BatchFlt, HeaderOnlyBetFileRunsToZero) {
    RunSetup s;
    // The file exists with a valid header and no records. Run treats that as a finished run of
    // zero bets, not as a failure, and gives the same warning as a run that removed everything.
    SaveChipRecords(s.cur, TChipRecords(17));
    const TBatchRunResult r = TBatchFlt::Run(s.schemes, Env(), s.Options(false, 0, 0));
    ASSERT_EQ(r.State, TBatchRunResult::Outcome::Done) << r.Msg;
    EXPECT_EQ(r.Before, 0);
    EXPECT_EQ(r.Msg.substr(0, r.Msg.find("\r\n\r\n")), "过滤前为：0 注。\r\n过滤后为：0 注。");
    EXPECT_NE(r.Msg.find("请检查您的过滤条件设置是否正确"), std::string::npos);
    EXPECT_TRUE(ReadBets(s.cur).empty());
}

TEST(BatchFlt, CancelAtFirstPollLeavesEveryFileAsItWas) {
    RunSetup s;
    // The undo list is given room for three snapshots, so CanUndo being false at the end means
    // that the run took none, not that there was no place for one.
    TUnDoList undo(s.dir.Path().string(), s.cur);
    undo.SetCapacity(3);
    const std::string cur = Bytes(s.cur), flt = Bytes(s.flt);
    // The object counts the polls and reports a cancel at the one given here, the first, so the
    // run stops before it has replaced either file.
    CancelAtPollProgress cancel(1);
    TBatchRunOptions o = s.Options(false, 0, 0);
    o.Progress = &cancel;
    o.Undo = &undo;
    const TBatchRunResult r = TBatchFlt::Run(s.schemes, Env(), o);
    EXPECT_EQ(r.State, TBatchRunResult::Outcome::Cancelled);
    EXPECT_EQ(r.Msg, "批量过滤操作被取消！");
    EXPECT_TRUE(r.ShowResultPage);
    EXPECT_EQ(cancel.Polls(), 1);
    EXPECT_EQ(Bytes(s.cur), cur);
    EXPECT_EQ(Bytes(s.flt), flt);
    EXPECT_FALSE(undo.CanUndo());  // no snapshot for a run that changed nothing
}

TEST(BatchFlt, ACancelGivenWhileTheSchemesPrepareStopsTheRun) {
    // The program's own progress over a shared flag; 取消 is pressed while
    // the last scheme's preparation asks about a filter it does not know.
    RunSetup s;
    const std::string bad = s.dir.File("bad.flt");
    WriteText(bad, "[过滤]\r\n没有这种过滤=1\r\n");
    TUnDoList undo(s.dir.Path().string(), s.cur);
    undo.SetCapacity(3);
    const std::string cur = Bytes(s.cur), flt = Bytes(s.flt);
    std::atomic<bool> flag{false};
    AtomicProgress prog(flag);
    TBatchEnv env = Env();
    // Answering true means go on without the unknown filter, so the answer by itself would let the
    // run continue. What stops it must be the cancel flag set in the same call, which the run has
    // to look at again after preparing. The bad scheme is last in the list, so no later scheme's
    // preparation could notice the flag instead.
    env.Ask = [&](const std::string&) {
        prog.Cancel();
        return true;
    };
    TBatchRunOptions o = s.Options(false, 0, 0);
    o.Progress = &prog;
    o.Undo = &undo;
    TArrFltProject schemes = s.schemes;
    schemes.push_back({bad, true});
    const TBatchRunResult r = TBatchFlt::Run(schemes, env, o);
    EXPECT_EQ(r.State, TBatchRunResult::Outcome::Cancelled) << r.Msg;
    EXPECT_EQ(r.Msg, "批量过滤操作被取消！");
    EXPECT_EQ(Bytes(s.cur), cur);
    EXPECT_EQ(Bytes(s.flt), flt);
    EXPECT_FALSE(undo.CanUndo());
}

TEST(BatchFlt, RefusedPreparationLeavesFilesAndNamesTheScheme) {
    RunSetup s;
    // A name the factory does not know never prepares.
    const std::string bad = s.dir.File("bad.flt");
    WriteText(bad, "[过滤]\r\n没有这种过滤=1\r\n");
    const std::string cur = Bytes(s.cur), flt = Bytes(s.flt);
    std::vector<std::string> asked;
    TBatchEnv env = Env();
    // Here the answer is false, which turns the question into a refusal: the outcome is Refused,
    // and the message carries the scheme's path on a second line. The question is recorded so that
    // the test can check it was put once and names the filter.
    env.Ask = [&](const std::string& q) {
        asked.push_back(q);
        return false;
    };
    const TBatchRunResult r = TBatchFlt::Run({s.schemes[0], {bad, true}}, env, s.Options(false, 0, 0));
    EXPECT_EQ(r.State, TBatchRunResult::Outcome::Refused);
    EXPECT_EQ(r.Msg, "过滤条件设置错误，过滤操作被取消！\r\n" + bad);
    EXPECT_EQ(asked, std::vector<std::string>{"没有这种过滤 过滤条件设置错误，忽略并继续吗？"});
    EXPECT_EQ(Bytes(s.cur), cur);
    EXPECT_EQ(Bytes(s.flt), flt);
}

// A scheme with a row that judges by past draws, over a lottery that has no
// draw yet: the run refuses before any bet is judged, naming the row and the
// scheme, and asks nothing.
TEST(BatchFlt, ASchemeWhoseRowHasNoPastDrawRefusesAndNamesIt) {
    RunSetup s;
    const std::string hot = s.dir.File("hot.flt");
    WriteText(hot, "[过滤]\r\n冷温热号过滤=LWR:20;RH:0-0\r\n");
    const std::string cur = Bytes(s.cur), flt = Bytes(s.flt);
    const TDrawHistory none;
    std::vector<std::string> asked;
    TBatchEnv env = Env();
    // The context holds a plain pointer to the history, so the object must outlive both runs that
    // use this env.
    env.Context.History = &none;
    env.Context.Issue = "2024001";
    // The answer would be true, so a question could not have caused the refusal; the empty list of
    // questions then shows that missing draws are not offered as something to ignore and continue.
    env.Ask = [&](const std::string& q) {
        asked.push_back(q);
        return true;
    };
    const TBatchRunResult r = TBatchFlt::Run({s.schemes[0], {hot, true}}, env, s.Options(false, 0, 0));
    EXPECT_NE(r.State, TBatchRunResult::Outcome::Done);
    EXPECT_EQ(r.Msg, NoDrawText(false, {}, {}, "按“冷温热号过滤”过滤") + "\r\n" + hot);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(Bytes(s.cur), cur);
    EXPECT_EQ(Bytes(s.flt), flt);
    // The schemes without such a row run over the same lottery.
    EXPECT_EQ(TBatchFlt::Run({s.schemes[0]}, env, s.Options(false, 0, 0)).State, TBatchRunResult::Outcome::Done);
}

// The run's two outputs reach the disk before either replaces a file; a sync
// that fails replaces neither.
TEST(BatchFlt, OutputsAreOnTheDiskBeforeTheyReplaceTheOldFiles) {
    for (const char* failing : {"", "~CurTZ.vek", "~FltTZ.vek"}) {
        RunSetup s;
        const std::string cur = Bytes(s.cur), flt = Bytes(s.flt);
        // The log is made after the fixture has written its files, so that the calls looked up
        // below are those of the run.
        test::DurableLog log;
        log.FailSyncOf(failing);
        const TBatchRunResult r = TBatchFlt::Run(s.schemes, Env(), s.Options(false, 0, 0));
        // Both syncs must be found in the log in every pass, also in those where one of them
        // fails. So the run attempts to sync both outputs before it decides whether to replace
        // anything.
        const int syncCur = log.IndexOf("sync ~CurTZ.vek"), syncFlt = log.IndexOf("sync ~FltTZ.vek");
        ASSERT_GE(syncCur, 0) << failing;
        ASSERT_GE(syncFlt, 0) << failing;
        if (*failing) {
            EXPECT_EQ(r.State, TBatchRunResult::Outcome::Failed) << failing;
            EXPECT_EQ(Bytes(s.cur), cur) << failing;
            EXPECT_EQ(Bytes(s.flt), flt) << failing;
            continue;
        }
        ASSERT_EQ(r.State, TBatchRunResult::Outcome::Done) << r.Msg;
        const int renameCur = log.IndexOf("rename ~CurTZ.vek"), renameFlt = log.IndexOf("rename ~FltTZ.vek");
        // The later of the two syncs has to come before the earlier of the two renames.
        // Interleaving them, with one file synced and renamed and then the other, could leave a
        // new bet file beside an old file of removed bets when the second sync fails.
        EXPECT_LT(std::max(syncCur, syncFlt), std::min(renameCur, renameFlt));
        // The removed bets go into place first and the bet file last, so the bet file is still the
        // old one if the run stops between the two renames.
        EXPECT_LT(renameFlt, renameCur);
        // The folder comes after both renames, because on POSIX systems a rename is itself durable
        // only once its directory has been synced.
        EXPECT_EQ(log.Calls().back(), "folder");
    }
}

TEST(BatchFlt, UndoRestoresTheBetFileOfBeforeTheRun) {
    RunSetup s;
    TUnDoList undo(s.dir.Path().string(), s.cur);
    undo.SetCapacity(3);
    const std::string before = Bytes(s.cur);
    TBatchRunOptions o = s.Options(false, 0, 0);
    o.Undo = &undo;
    ASSERT_EQ(TBatchFlt::Run(s.schemes, Env(), o).State, TBatchRunResult::Outcome::Done);
    // Without this check the test would also pass for a run that had left the bet file alone,
    // since the comparison after Undo would then prove nothing.
    EXPECT_NE(Bytes(s.cur), before);
    undo.Undo();
    EXPECT_EQ(Bytes(s.cur), before);
}

TEST(BatchFlt, CompoundsJudgedAsSinglesWhenAsked) {
    RunSetup s;
    // One compound of seven numbers: six single bets, three with smallest 1.
    WriteBets(s.cur, {"01 02 10 15 20 25 30"});
    const std::string before = Bytes(s.cur);
    TBatchRunOptions o = s.Options(false, 0, 0);
    // With this option the seven-number compound is judged as its single bets of six numbers.
    // Their records may reach the bet file only when the run completes, which is why the cancelled
    // run below must leave the compound's bytes unchanged.
    o.UncombineBeforeFlt = true;

    // Cancelled: the compound is still there.
    CancelAtPollProgress cancel(1);
    o.Progress = &cancel;
    EXPECT_EQ(TBatchFlt::Run({s.schemes[0]}, Env(), o).State, TBatchRunResult::Outcome::Cancelled);
    EXPECT_EQ(Bytes(s.cur), before);

    o.Progress = nullptr;
    const TBatchRunResult r = TBatchFlt::Run({s.schemes[0]}, Env(), o);
    ASSERT_EQ(r.State, TBatchRunResult::Outcome::Done) << r.Msg;
    // Leaving out one of seven numbers at a time gives 7 single bets. The one without 01 starts
    // with 02 and is rejected by the scheme that wants a smallest number of 1; the other six start
    // with 01 and stay.
    EXPECT_EQ(r.Before, 7);
    const std::vector<std::string> kept = ReadBets(s.cur);
    EXPECT_EQ(kept.size(), 6u);
    for (const auto& b : kept) EXPECT_EQ(b.substr(0, 2), "01");
    // The compound's text takes 20 characters and a single bet 17, so the header must carry the
    // new record size and not the one read from the old file.
    EXPECT_EQ(batchtest::HeaderOf(s.cur).RecordSize, 17);

    // Without the setting the compound is one bet, judged as it is.
    WriteBets(s.cur, {"01 02 10 15 20 25 30"});
    // The finished run has replaced the compound by singles, so it was written again first. Judged
    // whole, its smallest number is 1 and the scheme keeps it as one bet.
    o.UncombineBeforeFlt = false;
    const TBatchRunResult whole = TBatchFlt::Run({s.schemes[0]}, Env(), o);
    EXPECT_EQ(whole.Before, 1);
    EXPECT_EQ(ReadBets(s.cur), std::vector<std::string>{"01 02 10 15 20 25 30"});
}

TEST(BatchFlt, PollsEvery500BetsPerScheme) {
    RunSetup s;
    std::vector<std::string> bets;
    // The four bets are repeated in turn up to 1000, which gives each scheme two blocks of 500.
    // The cancel limit is far above the polls expected, so the object serves as a counter.
    for (int i = 0; i < 1000; ++i) bets.push_back(MinBets()[static_cast<size_t>(i % 4)]);
    WriteBets(s.cur, bets);
    CancelAtPollProgress never(1000000);
    TBatchRunOptions o = s.Options(false, 0, 0);
    o.Progress = &never;
    ASSERT_EQ(TBatchFlt::Run(s.schemes, Env(), o).State, TBatchRunResult::Outcome::Done);
    // Bets 0 and 500 of each of three schemes, and once more before the
    // files are replaced.
    EXPECT_EQ(never.Polls(), 7);
}

// Every 4 of 1-22 with 31 and 32: 7,315 bets, enough for four threads' parts.
std::vector<std::string> FourOf22Bets() {
    std::vector<std::string> bets;
    for (int a = 1; a <= 22; ++a)
        for (int b = a + 1; b <= 22; ++b)
            for (int c = b + 1; c <= 22; ++c)
                for (int d = c + 1; d <= 22; ++d) {
                    // Each text is exactly 17 characters, which leaves room for the end mark and
                    // gives one record size for the whole file; a later test relies on that to
                    // work out byte offsets. Since each loop starts above the number outside it,
                    // the numbers rise within a bet and no bet appears twice.
                    char t[24];
                    std::snprintf(t, sizeof t, "%02d %02d %02d %02d 31 32", a, b, c, d);
                    bets.emplace_back(t);
                }
    return bets;
}

TEST(BatchFlt, ThreadsGiveTheSameFiles) {
    std::vector<std::string> bets = FourOf22Bets();
    ASSERT_EQ(bets.size(), 7315u);  // enough for four threads
    std::string files[2][2];
    for (int threads : {1, 4}) {
        RunSetup s;
        WriteBets(s.cur, bets);
        // The unticked scheme tests the rule that overrides the tolerance on both thread counts.
        // For instance "01 02 03 04 31 32" has a sum of 73, under 100, so that scheme removes it
        // whatever the other three say.
        s.schemes.push_back({Scheme(s.dir, "sum.flt", "号码和值:100-150"), false});
        TBatchRunOptions o = s.Options(true, 1, 2);
        o.Threads = threads;
        ASSERT_EQ(TBatchFlt::Run(s.schemes, Env(), o).State, TBatchRunResult::Outcome::Done);
        // The comparison gives index 0 for one thread and 1 for four. Whole files are stored, so
        // header, order of bets and content must all agree, not just the number kept.
        files[threads == 4][0] = Bytes(s.cur);
        files[threads == 4][1] = Bytes(s.flt);
    }
    EXPECT_EQ(files[0][0], files[1][0]);
    EXPECT_EQ(files[0][1], files[1][1]);
}

TEST(BatchFlt, TheFirstRecordThatIsNotABetFailsTheRunOnAnyThreads) {
    std::vector<std::string> bets = FourOf22Bets();
    // Two bad records in different threads' parts: the first one is named.
    bets[6000] = "01 02 0x 04 05 06";
    // Index 3000 is bet 3001 in the message, which counts from one. With several threads the bad
    // record at 6000 may be met earlier in time, so the run has to report the lowest position and
    // not the first error any thread finds.
    bets[3000] = "01 02 03 04 05 6x";
    for (int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        RunSetup s;
        WriteBets(s.cur, bets);
        s.schemes.push_back({Scheme(s.dir, "sum.flt", "号码和值:100-150"), true});
        const std::string cur = Bytes(s.cur), flt = Bytes(s.flt);
        TBatchRunOptions o = s.Options(true, 0, 1);
        o.Threads = threads;
        const TBatchRunResult r = TBatchFlt::Run(s.schemes, Env(), o);
        EXPECT_EQ(r.State, TBatchRunResult::Outcome::Failed);
        EXPECT_EQ(r.Msg, "对不起，第 3001 注投注格式错误：01 02 03 04 05 6x\r\n" + s.cur);
        EXPECT_EQ(Bytes(s.cur), cur);
        EXPECT_EQ(Bytes(s.flt), flt);
    }
    // A number twice is no bet either, first zone alone or with a second.
    for (const auto& [twice, number] : {std::pair<const char*, const char*>{"05 05 09 20 31 32", "05"},
                                        {"05 09 09 20 31 32 33 + 07", "09"}}) {
        SCOPED_TRACE(twice);
        // The first 2500 bets leave out the two bad records set above, so the repeated number is
        // the one fault in this file. The text can be read as numbers but breaks the lottery's
        // rules, and therefore gets another message than a misspelt record; index 2000 is again
        // reported as 2001.
        std::vector<std::string> some(bets.begin(), bets.begin() + 2500);
        some[2000] = twice;
        RunSetup s;
        WriteBets(s.cur, some);
        s.schemes.push_back({Scheme(s.dir, "sum.flt", "号码和值:100-150"), true});
        const std::string cur = Bytes(s.cur);
        const TBatchRunResult r = TBatchFlt::Run(s.schemes, Env(), s.Options(true, 0, 1));
        EXPECT_EQ(r.State, TBatchRunResult::Outcome::Failed);
        EXPECT_EQ(r.Msg, std::string("对不起，文件第 2001 条记录的投注不是“双色球”的投注：\r\n") + twice + ": 号码 " +
                             number + " 重复出现！\r\n" + s.cur);
        EXPECT_EQ(Bytes(s.cur), cur);
    }
    // Zero bytes a power cut left in a block end no bet: the record that
    // holds them stops the run, with or without compounds expanded first.
    for (bool expand : {false, true}) {
        SCOPED_TRACE(expand);
        RunSetup s;
        WriteBets(s.cur, std::vector<std::string>(bets.begin(), bets.begin() + 3000));
        std::string bytes = Bytes(s.cur);
        // The offset is 32 bytes of header plus 17 for each record before. Zeroing starts at byte
        // 14 of the sixth record, the space before its last number, and runs to the end of the
        // ninth. The sixth, "01 02 03 09 31 32", is left as "01 02 03 09 31", which would pass for
        // a shorter text if reading stopped at the first zero byte.
        std::fill(bytes.begin() + 32 + 17 * 5 + 14, bytes.begin() + 32 + 17 * 9, '\0');
        {
            // The inner block closes the stream, and so flushes it, before the run opens the file.
            std::ofstream out(s.cur, std::ios::binary | std::ios::trunc);
            out << bytes;
        }
        s.schemes.push_back({Scheme(s.dir, "sum.flt", "号码和值:100-150"), true});
        TBatchRunOptions o = s.Options(true, 0, 1);
        o.UncombineBeforeFlt = expand;
        const TBatchRunResult r = TBatchFlt::Run(s.schemes, Env(), o);
        EXPECT_EQ(r.State, TBatchRunResult::Outcome::Failed);
        // The number with its spaces is looked for rather than the whole message, so this holds
        // for both values of expand. The sixth record must be named, not one of the fully zeroed
        // ones after it.
        EXPECT_NE(r.Msg.find("第 6 "), std::string::npos) << r.Msg;
        EXPECT_EQ(Bytes(s.cur), bytes);
    }
    // A record of GBK bytes is quoted decoded, not as bytes no box can show.
    bets[3000] = "01 02 03 \xBA\xC5 05 06";
    RunSetup s;
    WriteBets(s.cur, bets);
    s.schemes.push_back({Scheme(s.dir, "sum.flt", "号码和值:100-150"), true});
    const TBatchRunResult r = TBatchFlt::Run(s.schemes, Env(), s.Options(true, 0, 1));
    EXPECT_EQ(r.Msg, "对不起，第 3001 注投注格式错误：01 02 03 号 05 06\r\n" + s.cur);
}

// Every plan judging the bets by itself, with no features shared, then the
// batch rule over its verdicts: what a run that shares a bet's features
// among its plans must keep.
std::vector<std::string> KeptByPlansAlone(const std::vector<std::string>& bets, const TArrFltProject& plans,
                                          const TBatchEnv& env, int32_t min, int32_t max) {
    // A factory is loaded for each plan and kept for all bets, in the same order as plans, since
    // the loop below uses one index for the verdict and for the tick.
    std::vector<std::unique_ptr<TFilterFactory>> sets;
    for (const TFltProjectSet& p : plans) {
        sets.push_back(std::make_unique<TFilterFactory>());
        std::string err;
        EXPECT_TRUE(LoadScheme(*sets.back(), p.FileName, env, err)) << p.FileName << err;
    }
    std::vector<std::string> kept;
    for (const std::string& bet : bets) {
        const TChipView view = filtertest::View(bet);
        // Every rejection counts in kills, and those by unticked plans are counted a second time
        // apart. With bounds 1-3, a bet rejected twice by ticked plans stays, one rejected by
        // nobody goes because 0 is under the minimum, and one rejected by a single unticked plan
        // goes although 1 is within the bounds.
        int32_t kills = 0, unticked = 0;
        for (size_t i = 0; i < sets.size(); ++i)
            if (sets[i]->IsChipRejected(view)) {
                ++kills;
                unticked += !plans[i].CanErr;
            }
        if (unticked == 0 && kills >= min && kills <= max) kept.push_back(bet);
    }
    return kept;
}

// A list of plans of different kinds that share features: one-row plans of
// the common filter (two ask for the AC value, two for the sum), a plan of
// several rows with a tolerant row and a total tolerance, filters that take
// features over chosen positions, and a plug-in filter.
struct MixedPlans {
    // The order of these members matters: ini is opened from a file that PluginRegistration first
    // writes into dir. The constructor then stores a pointer to ini in env, so a copy of this
    // struct would still point at the original's ini.
    ProgramDir dir;
    TExtIniFile ini{PluginRegistration(dir)};
    TBatchEnv env = Env();
    TArrFltProject plans;

    // It is static because it runs while the members are still being initialised, and so it works
    // only with the folder passed to it.
    static std::string PluginRegistration(const ProgramDir& dir) {
        WriteText(dir.File("vek.ini"), "[过滤插件]\r\nSumRange和值范围=1.0&_&Quorva&_&" +
                                           std::string(VEK_TEST_PLUGIN_DIR) + "/sum_range.so\r\n");
        return dir.File("vek.ini");
    }

    MixedPlans() {
        env.PluginIni = &ini;
        // The maker is set before any plan is built, because the plug-in plan further down needs
        // it when its filter is created by name. It is kept outside this object, which is why the
        // destructor takes it away again; otherwise later tests in the same process would still
        // find it.
        InstallDllFilterMaker();
        for (const char* row : {"AC值:6-16", "号码和值:60-110", "奇号个数:1-3", "AC值:5-9", "最大号码:20-32",
                                "号码和值:50-90", "连号个数:0-1"})
            plans.push_back({Scheme(dir, "row" + std::to_string(plans.size()) + ".flt", row), true});
        // A scheme of four rows where a miss in the AC value or the smallest number is tolerated
        // by row, on top of a total tolerance of 0-1 for the set.
        Add("rows.flt", true, [](TFilterFactory& set) {
            auto* comm = static_cast<TCommFilterBase*>(set.FindOrCreate("常用过滤"));
            comm->CondText = "奇号个数:2-4;AC值:6-10;质号个数:1-3;最小号码:1-6;";
            comm->TolNames = "AC值|最小号码|";
            set.SetTotalTolerance(true, 0, 1);
        });
        // This is the one unticked plan of the list, so any bet it rejects goes, whatever the
        // bounds of the case.
        Add("positions.flt", false, [](TFilterFactory& set) {
            set.FindOrCreate("号码和值过滤")->CondText = "K|YYYYnn:号码和值:30-70";
            set.FindOrCreate("和值奇偶过滤")->CondText = "E|0-1\r\nK|YYYYYY:号码和值:偶数\r\nD|YYYnnn:尾数和值:奇数";
        });
        Add("plugin.flt", true, [&](TFilterFactory& set) {
            // The registration has to be known before the filter is asked for by name. The cast
            // check makes sure that a real plug-in filter was created, for otherwise the
            // comparison would run without one and not show it.
            set.SetPluginIni(&ini);
            TFilter* plugin = set.FindOrCreate("SumRange和值范围");
            EXPECT_NE(dynamic_cast<TDllFilter*>(plugin), nullptr);
            plugin->CondText = "K|70-120";
        });
    }
    ~MixedPlans() { TFilterFactoryBase::SetDllFilterMaker(nullptr); }

    // Builds a scheme in memory, saves it into the folder and lists its path with the tick. Both
    // the runs and the reference then load the plan from the same file, so saving and loading are
    // part of what is compared.
    template <class Build>
    void Add(const std::string& name, bool ticked, Build build) {
        TFilterFactory set;
        build(set);
        set.SaveToFile(dir.File(name));
        plans.push_back({dir.File(name), ticked});
    }
};

TEST(BatchFlt, SharedFeaturesKeepWhatEachPlanAloneKeeps) {
    std::vector<std::string> bets = FourOf22Bets();
    // This bet is already in the list, as the one with 1, 2, 3 and 20. Bets that occur twice must
    // each be judged and written, so the result lists have to match in number as well as in
    // content.
    bets.push_back("01 02 03 20 31 32");
    MixedPlans m;
    struct Case {
        const char* what;
        int32_t min, max;
    } cases[] = {{"0-2", 0, 2}, {"1-3", 1, 3}, {"2-4", 2, 4}, {"3-5", 3, 5}};
    for (const Case& c : cases) {
        const std::vector<std::string> want = KeptByPlansAlone(bets, m.plans, m.env, c.min, c.max);
        EXPECT_GT(want.size(), 10u) << c.what;  // each case keeps some bets and removes others
        EXPECT_LT(want.size(), bets.size() - 10) << c.what;
        for (int threads : {1, 4}) {
            const std::string cur = m.dir.File("~CurTZ.vek"), flt = m.dir.File("~FltTZ.vek");
            // Written anew for each pass, since the run before has replaced the bet file with just
            // the bets it kept.
            WriteBets(cur, bets);
            TBatchRunOptions o;
            o.CurTZFile = cur;
            o.FltTZFile = flt;
            o.CanErr = c.max > 0;
            o.CanErrMin = c.min;
            o.CanErrMax = c.max;
            o.Lottery = m.env.Context.Lottery;
            o.Threads = threads;
            const TBatchRunResult r = TBatchFlt::Run(m.plans, m.env, o);
            ASSERT_EQ(r.State, TBatchRunResult::Outcome::Done) << c.what << ": " << r.Msg;
            EXPECT_EQ(ReadBets(cur), want) << c.what << ", " << threads << " threads";
            EXPECT_EQ(r.Before, static_cast<int64_t>(bets.size()));
        }
    }
}

TEST(BatchFltFactory, PlansShareEachFeatureOfABet) {
    // Ten one-row plans asking for seven features: each is computed once
    // for the bet, whichever plan asks first, and the verdict is the one
    // without shared features.
    ProgramDir dir;
    // Ten plans can reject a bet at most ten times, so with 0-10 no early rejection can settle the
    // verdict. Every plan has to be asked, and the count of computed features below depends on
    // that.
    std::string list = "E|0-10\r\n";
    int i = 0;
    for (const char* row : {"奇号个数:2-5", "号码和值:60-180", "AC值:6-16", "连号个数:0-3", "质号个数:2-4",
                            "最大号码:28-36", "最小号码:1-8", "号码和值:70-170", "AC值:7-15", "奇号个数:1-4"})
        list += "@1 1 --- --- " + Scheme(dir, "p" + std::to_string(i++) + ".flt", row) + "\r\n";
    WriteText(dir.File("ten.xwb"), list);
    TBatchFltFactory batch;
    ASSERT_TRUE(batch.LoadFromFile(dir.File("ten.xwb")));
    ASSERT_TRUE(batch.CreateFactories(Env()));
    for (const char* text : {"01 02 03 04 05 06", "03 09 14 22 27 33", "02 11 17 19 28 31"}) {
        TChipView bet = filtertest::View(text);
        // Judged before the features are attached, so this verdict comes from the plain road and
        // can serve as the reference for the second call.
        const bool alone = batch.IsRejected(bet);
        TBetFeatures features;
        features.Attach(bet, Env().Context.BigCodeMin());
        EXPECT_EQ(batch.IsRejected(bet), alone) << text;
        // The ten rows name seven different features, as the sum, the AC value and the count of
        // odd numbers each occur twice. A count of 10 would mean that plans compute for
        // themselves, and one under 7 that some plan was not asked.
        EXPECT_EQ(features.Computed(), 7) << text;
    }
}

TEST(BatchFltFactory, OwnToleranceLine) {
    ProgramDir dir;
    const std::string s1 = Scheme(dir, "s1.flt", "最小号码:1-1");
    const std::string s2 = Scheme(dir, "s2.flt", "最小号码:1-2");
    // The factory takes its tolerance from the first line of the list file, where a run gets it
    // from its options. With two schemes, the bets with smallest number 3 and 4 are both rejected
    // twice and so exceed 1-1.
    WriteText(dir.File("b.xwb"), "E|1-1\r\n@1 1 --- --- " + s1 + "\r\n@1 1 --- --- " + s2 + "\r\n");
    TBatchFltFactory b;
    ASSERT_TRUE(b.LoadFromFile(dir.File("b.xwb")));
    EXPECT_TRUE(b.CanErr);
    ASSERT_TRUE(b.CreateFactories(Env()));
    const std::vector<bool> rejected = {true, false, true, true};  // 0 < 1, 1 tolerated, 2 > 1
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(b.IsRejected(filtertest::View(MinBets()[i])), rejected[i]) << MinBets()[i];

    TBatchFltFactory missing;
    EXPECT_FALSE(missing.LoadFromFile(dir.File("none.xwb")));
    EXPECT_TRUE(missing.CreateFactories(Env()));
    EXPECT_FALSE(missing.IsRejected(filtertest::View(MinBets()[3])));  // an empty batch never rejects
}

TEST(BatchFltReport, ColumnsVerdictsAndCounts) {
    RunSetup s;
    std::string result;
    const std::string report = s.dir.File("~FltCheck.htm");
    // On success the last argument returns the path of the page, and on failure the message to
    // show, which is why it is printed when the assertion fails. The bounds 1 and 2 have no
    // effect, as tolerance is off.
    ASSERT_TRUE(TBatchFlt::ValidateReport(MinBets(), s.schemes, false, 1, 2, Env(), nullptr, true, report, result))
        << result;
    EXPECT_EQ(result, report);
    const std::string page = Bytes(report);
    EXPECT_NE(page.find("<title>Quorva乐透彩批量方案过滤校验结果</title>"), std::string::npos);
    EXPECT_NE(page.find("charset=utf-8"), std::string::npos);
    EXPECT_NE(page.find("width=\"410\""), std::string::npos);  // 160 + 3 × 50 + 100
    EXPECT_NE(page.find("<td width=\"50\">方案3</td><td width=\"50\">判定</td>"), std::string::npos);
    // Tolerance off: every bet with a × is removed.
    EXPECT_NE(page.find("<td width=\"160\">01 10 15 20 25 30</td><td width=\"50\"><font color=blue>√</font></td>"
                        "<td width=\"50\"><font color=blue>√</font></td><td width=\"50\"><font "
                        "color=blue>√</font></td><td width=\"50\"><font color=blue>保留</font></td><td "
                        "width=\"50\">0</td></tr></table>\r\n"),
              std::string::npos);
    EXPECT_NE(page.find("<td width=\"160\">02 10 15 20 25 30</td><td width=\"50\"><font color=red>×</font></td>"
                        "<td width=\"50\"><font color=blue>√</font></td><td width=\"50\"><font "
                        "color=blue>√</font></td><td width=\"50\"><font color=red>滤除</font></td><td "
                        "width=\"50\">1</td>"),
              std::string::npos);
    EXPECT_EQ(page.substr(page.size() - 16), "</body></html>\r\n");
}

// The report's verdict is the one the run reaches, unticked schemes included.
TEST(BatchFltReport, VerdictFollowsTheRun) {
    for (bool secondTicked : {true, false}) {
        RunSetup s;
        // Bet 2 is the one that changes between the passes: s1 and s2 reject it, which 1-2 allows
        // while s2 is ticked, and which removes it once s2 is not.
        s.schemes[1].CanErr = secondTicked;
        std::string result;
        const std::string report = s.dir.File("~FltCheck.htm");
        ASSERT_TRUE(TBatchFlt::ValidateReport(MinBets(), s.schemes, true, 1, 2, Env(), nullptr, true, report, result));
        const std::string page = Bytes(report);
        const TBatchRunResult r = TBatchFlt::Run(s.schemes, Env(), s.Options(true, 1, 2));
        const std::vector<std::string> kept = ReadBets(s.cur);
        for (const std::string& bet : MinBets()) {
            const size_t at = page.find(">" + bet + "<");
            ASSERT_NE(at, std::string::npos);
            // The search for the verdict ends at the close of this bet's table row, because the
            // word for a kept bet also occurs in the rows of others.
            const size_t end = page.find("</tr>", at);
            const bool shownKept = page.substr(at, end - at).find("保留") != std::string::npos;
            const bool runKept = std::find(kept.begin(), kept.end(), bet) != kept.end();
            EXPECT_EQ(shownKept, runKept) << bet << (secondTicked ? " ticked" : " unticked");
        }
        EXPECT_EQ(r.State, TBatchRunResult::Outcome::Done);
    }
}

// The positions a report sets, in order.
struct RecordingProgress : IProgress {
    int64_t max = 0;
    std::vector<int64_t> positions;
    void SetMax(int64_t v) override { max = v; }
    void SetInfo(const std::string&) override {}
    void SetPos(int64_t v) override { positions.push_back(v); }
    bool Cancelled() const override { return false; }
};

// Loading each scheme is a step of the bar and every bet one after it, so
// the bar moves from the start even for a handful of bets.
TEST(BatchFltReport, TheBarMovesFromTheFirstStep) {
    RunSetup s;
    RecordingProgress p;
    std::string result;
    ASSERT_TRUE(TBatchFlt::ValidateReport(MinBets(), s.schemes, false, 0, 0, Env(), &p, true, s.dir.File("r.htm"),
                                          result));
    const int64_t n = static_cast<int64_t>(MinBets().size()), schemes = static_cast<int64_t>(s.schemes.size());
    // With 4 bets and 3 schemes this is 3 + 4 × 3 = 15 steps. Positions start at 0, so the last
    // one set is 14, one short of the maximum.
    EXPECT_EQ(p.max, schemes + n * schemes);
    ASSERT_GE(p.positions.size(), 3u);
    EXPECT_EQ(p.positions[0], 0);
    EXPECT_EQ(p.positions[1], 1);  // the first scheme loaded
    EXPECT_TRUE(std::is_sorted(p.positions.begin(), p.positions.end()));
    EXPECT_EQ(p.positions.back(), p.max - 1);
}

TEST(BatchFltReport, EmptyBetListMessages) {
    RunSetup s;
    std::string result;
    // The flag after the progress tells which list the bets came from, and changes only the
    // message here: true speaks of the bets, false of the filter result. In neither case is a page
    // written.
    EXPECT_FALSE(TBatchFlt::ValidateReport({}, s.schemes, false, 0, 0, Env(), nullptr, true, s.dir.File("r.htm"), result));
    EXPECT_EQ(result, "投注结果为空，请先进行投注操作！");
    EXPECT_FALSE(TBatchFlt::ValidateReport({}, s.schemes, false, 0, 0, Env(), nullptr, false, s.dir.File("r.htm"), result));
    EXPECT_EQ(result, "过滤结果为空，请先进行投注和过滤操作！");
    EXPECT_FALSE(FileExists(s.dir.File("r.htm")));
}

TEST(BatchFltReport, CancelStillShowsTheBetsDone) {
    RunSetup s;
    CancelAtPollProgress cancel(2);  // the second poll: scheme 2, bet 0
    std::string result;
    const std::string report = s.dir.File("~FltCheck.htm");
    // A cancel still returns true and writes the page. Work goes scheme by scheme, so a stop
    // leaves whole columns: the bet starting with 04 would be rejected three times, but the page
    // shows a count of 1, with the verdict drawn from the first scheme alone.
    ASSERT_TRUE(TBatchFlt::ValidateReport(MinBets(), s.schemes, false, 0, 0, Env(), &cancel, true, report, result));
    const std::string page = Bytes(report);
    // One scheme's column filled in for every bet.
    EXPECT_NE(page.find("<td width=\"160\">04 10 15 20 25 30</td><td width=\"50\"><font color=red>×</font></td><td "
                        "width=\"50\"><font color=red>滤除</font></td><td width=\"50\">1</td>"),
              std::string::npos);
}

TEST(BatchFltReport, BetsAndNamesAreEscaped) {
    RunSetup s;
    std::string result;
    const std::string report = s.dir.File("~FltCheck.htm");
    ASSERT_TRUE(TBatchFlt::ValidateReport({"<b>01</b>"}, {s.schemes[0]}, false, 0, 0, Env(), nullptr, true, report, result));
    const std::string page = Bytes(report);
    EXPECT_EQ(page.find("<b>01"), std::string::npos);
    // The search above would also succeed if the text had been dropped, so this one shows that it
    // is there in escaped form.
    EXPECT_NE(page.find("&lt;b&gt;01&lt;/b&gt;"), std::string::npos);
}

}  // namespace
}  // namespace vek

namespace vek {
namespace {

// Lists of common-filter schemes are judged as one table of rows; every
// rule of the general road (hard and tolerant rows, a filter's own
// tolerance, a set's total tolerance, the list's tolerance, unticked
// entries) gives the same verdict, over tables of one or several words of
// rows and without tables.
TEST(RowBatch, JudgesEveryBetAsTheSchemesOneAfterAnotherDo) {
    const TBatchEnv env = Env();
    // The constructor lets the cases below leave out trailing values. Inside this test the name
    // hides the helper function Scheme, which writes scheme files; these schemes are built in
    // memory.
    struct Scheme {
        Scheme(std::string r, std::string t = "", bool tick = true, int32_t lo = 0, int32_t hi = 0, int o = 0)
            : rows(std::move(r)), tolerant(std::move(t)), ticked(tick), totalMin(lo), totalMax(hi), own(o) {}
        std::string rows, tolerant;
        bool ticked;
        int32_t totalMin, totalMax;
        int own;  // 1: the filter's own tolerance 1-2 counted; 2: its raw count counted
    };
    std::string all16;
    for (const TCommRow& r : kCommRows)
        all16 += std::string(r.Name) + ":" + std::to_string(r.DefaultMin) + "-" + std::to_string(r.DefaultMax) + ";";
    // Ten and twenty schemes of sixteen rows make 160 and 320 rows, for tables of several words.
    // Every third scheme of the first list has tolerant rows and every fourth is unticked. In the
    // second, schemes with tolerant rows and a total tolerance of 0-2 take turns with strict ones.
    std::vector<Scheme> sixteens, many;
    for (int i = 0; i < 10; ++i) sixteens.push_back({all16, i % 3 ? "" : "AC值|号码和值|", i % 4 != 3, 0, 2});
    for (int i = 0; i < 20; ++i) many.push_back({all16, i % 2 ? "" : "奇号个数|连号个数|AC值|号码和值|", true, 0, i % 2 ? 0 : 2});
    struct Case {
        const char* what;
        std::vector<Scheme> schemes;
        int32_t min, max;
    };
    const Case cases[] = {
        {"one-row plans",
         {{"奇号个数:2-4;号码和值:70-140;"}, {"AC值:6-10;"}, {"最大号码:25-33;最小号码:1-8;号码和值:80-150;"},
          {"连号个数:0-2;质号个数:1-3;"}, {"尾数和值:15-40;极号间距:18-31;AC值:5-10;"}},
         0, 2},
        {"tolerant rows and total tolerances",
         {{"奇号个数:2-4;AC值:6-10;质号个数:1-3;最小号码:1-6;", "AC值|最小号码|", true, 0, 1},
          {"号码和值:60-110;最大邻号间距:5-12;", "号码和值|最大邻号间距|", true, 1, 2},
          {"尾数组数:3-5;连号组数:0-1;最大升序连号:1-2;", "连号组数|", true, 0, 0}},
         1, 2},
        {"unticked entries",
         {{"奇号个数:2-4;", "", false}, {"号码和值:70-140;"}, {"AC值:6-10;", "", false}, {"最大号码:25-33;"}}, 0, 1},
        {"own tolerances",
         {{"奇号个数:2-4;AC值:6-10;质号个数:1-3;", "奇号个数|AC值|质号个数|", true, 0, 0, 1},
          {"号码和值:60-110;最大号码:20-30;", "号码和值|最大号码|", true, 1, 3, 2},
          {"最小号码:1-5;", "", true, 0, 0, 2}},
         0, 1},
        {"plans of hard rows with own and total tolerances",
         {{"奇号个数:2-4;AC值:6-10;", "", true, 0, 0, 1}, {"号码和值:60-110;", "", true, 0, 2, 2},
          {"最大号码:20-33;", "", true, 1, 2}, {"最小号码:1-8;", "", false}, {"极号间距:15-30;", "", true, 0, 3, 1}},
         3, 4},
        {"empty ranges, a row of no feature, values beyond the tables",
         {{"号码和值:150-100;"}, {"没有这个:0-0;AC值:0-5;", "AC值|", true, 0, 1}, {"号码和值:0-99999;奇号个数:0-3;"}},
         0, 1},
        {"ten plans of sixteen rows", sixteens, 0, 6},
        {"twenty plans of sixteen rows", many, 0, 12},
    };
    // Bets of 01-33: in order, out of order, with a number twice, of five
    // and of seven numbers, and with numbers above 63.
    std::vector<TChipView> bets;
    // The seed is fixed, so the bets are the same in each run and a failing "bet 17" can be found
    // again. Unsigned overflow wraps by definition, and the shift drops the low bits, which repeat
    // soonest in a generator of this kind.
    uint32_t seed = 7;
    const auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
    };
    for (int i = 0; i < 3000; ++i) {
        // One value in twenty for each odd sort: 0 gives five numbers, 1 gives seven, 2 draws from
        // 1-70, 3 lets a number repeat and 4 leaves the numbers unsorted. The other fifteen give
        // ordinary sorted bets of six from 1-33.
        const int kind = next(20);
        const int k = kind == 0 ? 5 : kind == 1 ? 7 : 6;
        std::vector<uint8_t> nums;
        while (static_cast<int>(nums.size()) < k) {
            const auto n = static_cast<uint8_t>(1 + next(kind == 2 ? 70 : 33));
            if (kind == 3 || std::find(nums.begin(), nums.end(), n) == nums.end()) nums.push_back(n);
        }
        if (kind != 4) std::sort(nums.begin(), nums.end());
        bets.emplace_back();
        bets.back().Assign(nums, k);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::unique_ptr<TFilterFactory>> sets;
        TArrFltProject projects;
        for (const Scheme& s : c.schemes) {
            sets.push_back(std::make_unique<TFilterFactory>());
            auto* comm = static_cast<TCommFilterBase*>(sets.back()->FindOrCreate("常用过滤"));
            comm->CondText = s.rows;
            comm->TolNames = s.tolerant;
            comm->TotalTolerant = !s.tolerant.empty();
            // The total tolerance of the set is on only for a maximum above zero, so a scheme with
            // tolerant rows and bounds 0, 0 runs with row tolerance alone.
            sets.back()->SetTotalTolerance(s.totalMax > 0, s.totalMin, s.totalMax);
            ASSERT_TRUE(sets.back()->PrepareAll(env.Context, env.Ask));
            // The filter's own tolerance is set directly on its fields after preparation, not
            // through its condition text, and must be in place before Build reads the sets below.
            comm->UseTolerance = s.own != 0;
            comm->HasTolerance = s.own == 1;
            comm->TolMin = 1;
            comm->TolMax = 2;
            projects.push_back({"", s.ticked});
        }
        TRowBatch rows;
        ASSERT_TRUE(rows.Build(sets, projects, c.min, c.max));
        size_t removed = 0;
        for (size_t i = 0; i < bets.size(); ++i) {
            // The general road gives the expected verdict. The assertion stops at the first
            // difference, because after one wrong table thousands of bets would likely repeat the
            // same failure.
            const bool want = TBatchFlt::Rejects(sets, projects, bets[i], c.min, c.max);
            ASSERT_EQ(rows.Rejects(bets[i]), want) << "bet " << i;
            removed += want;
        }
        // Each list keeps some bets and removes others.
        EXPECT_GT(removed, bets.size() / 20) << c.what;
        EXPECT_LT(removed, bets.size() - bets.size() / 20) << c.what;
        // Each set alone, as a filter pass judges it.
        for (size_t s = 0; s < sets.size(); ++s) {
            // This form of Build takes one set without ticks or list bounds, so its verdict must
            // equal that of the set itself.
            TRowBatch one;
            ASSERT_TRUE(one.Build(*sets[s]));
            for (size_t i = 0; i < bets.size(); ++i)
                ASSERT_EQ(one.Rejects(bets[i]), sets[s]->IsChipRejected(bets[i])) << "set " << s << ", bet " << i;
        }
    }
    // A scheme with a filter of another kind goes the general road.
    std::vector<std::unique_ptr<TFilterFactory>> sets;
    sets.push_back(std::make_unique<TFilterFactory>());
    sets.back()->FindOrCreate("号码和值过滤")->CondText = "K|YYYYnn:号码和值:30-70";
    TRowBatch rows;
    // A false result is the normal answer for such a list, not an error; the caller has to judge
    // these schemes filter by filter instead.
    EXPECT_FALSE(rows.Build(sets, {{"", true}}, 0, 0));
}

}  // namespace
}  // namespace vek
