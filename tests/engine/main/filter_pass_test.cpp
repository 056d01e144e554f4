// The filter pass over the bet file: polling, cancel, the tolerance verdicts,
// the two outputs, compound expansion, undo and failures that must leave the
// bet file as it was.

#include "engine/main/filter_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <filesystem>
#include <map>
#include <set>

#include "../chip/bet_file_test_util.h"
#include "../common/durable_log.h"
#include "engine/chip/chip_base.h"
#include "engine/chip/undo.h"
#include "engine/chip/result_file_view.h"
#include "engine/chip/vek_result.h"
#include "engine/common/errors.h"
#include "engine/common/file_util.h"
#include "engine/common/progress.h"
#include "engine/common/text_codec.h"
#include "engine/filter/batch_batch.h"
#include "engine/filter/batch_flt.h"
#include "engine/filter/bet_table.h"
#include "engine/filter/comm_filter.h"
#include "engine/filter/code_count_filter.h"
#include "engine/filter/filter_kinds.h"
#include "engine/filter/flt_validate.h"
#include "engine/filter/pair_check.h"
#include "engine/filter/recovery.h"
#include "engine/chip/chip_stream.h"
#include "engine/main/result_edit.h"
#include "engine/stat/result_stat.h"
#include "engine/stat/no_draw_notice.h"
#include "engine/stat/shot_query.h"
#include "../filter/cond2_test_util.h"
#include "main_test_util.h"

namespace vek {
namespace {

using namespace maintest;

struct Files {
    explicit Files(const ProgramDir& dir)
        : cur(dir.File("~CurTZ.vek")), flt(dir.File("~FltTZ.vek")), temp(dir.File("~TempTZ.vek")) {}
    TFilterPassOptions Options() const {
        TFilterPassOptions o;
        o.CurTZFile = cur;
        o.FltTZFile = flt;
        o.TempTZFile = temp;
        o.Lottery = Ssq();
        return o;
    }
    std::string cur, flt, temp;
};

void AddCountFilter(TFilterFactory& set, bool totalTolerant = false) {
    auto* f = set.Add(std::make_unique<CountByFirstFilter>("计数"));
    f->TotalTolerant = totalTolerant;
}

TEST(FilterPass, PollsAtEveryFiveHundredthRecordAndBeforeReplacing) {
    // The 500th record is polled before it is judged, so a cancel there
    // removes nothing; after the last record the cancel is looked at once
    // more before the outputs replace anything, so even 499 records, never
    // polled in the loop, answer a cancel.
    struct Case {
        size_t records;
        int polls;  // of a pass that is not cancelled
    } cases[] = {{499, 1}, {500, 2}, {1000, 3}};
    for (const auto& c : cases) {
        for (const bool cancel : {false, true}) {
            ProgramDir dir;
            Files f(dir);
            WriteBets(f.cur, FirstBets(c.records));
            const std::string before = Bytes(f.cur);
            TFilterFactory set;
            AddCountFilter(set);
            CancelAtPollProgress prog(cancel ? 1 : 1000000);
            TFilterPassOptions o = f.Options();
            o.Progress = &prog;
            const auto r = TFilterPass::FilterPass(set, Context(), nullptr, o);
            EXPECT_EQ(r.State, cancel ? TFilterPassResult::Outcome::Cancelled : TFilterPassResult::Outcome::Done)
                << c.records;
            EXPECT_EQ(prog.Polls(), cancel ? 1 : c.polls) << c.records;
            if (cancel) {
                EXPECT_EQ(Bytes(f.cur), before) << c.records;
            }
        }
    }
}

TEST(FilterPass, CancelAtFirstPollLeavesTheBetFileByteIdentical) {
    ProgramDir dir;
    Files f(dir);
    WriteBets(f.cur, FirstBets(1200));
    const std::string before = Bytes(f.cur);
    WriteBets(f.flt, {"01 02 03 04 05 06"});  // the removed bets of an earlier pass
    TFilterFactory set;
        AddCountFilter(set);
    CancelAtPollProgress prog(1);
    TUnDoList undo(dir.Path().string(), f.cur);
    TFilterPassOptions o = f.Options();
    o.Progress = &prog;
    o.Undo = &undo;
    const auto r = TFilterPass::RunFilter(set, Context(), nullptr, o);

    EXPECT_EQ(r.State, TFilterPassResult::Outcome::Cancelled);
    EXPECT_EQ(r.Message, "过滤操作被取消！");
    EXPECT_EQ(Bytes(f.cur), before);
    const TChipFileHeader h = HeaderOf(f.flt);
    EXPECT_EQ(h.TotalBets, 0);
    EXPECT_EQ(h.RecordCount, 0);
    EXPECT_EQ(h.RecordSize, 17);
    EXPECT_EQ(FileSize(f.flt), 32);
    EXPECT_FALSE(undo.CanUndo()) << "a cancelled pass replaces nothing and takes no snapshot";
    // No temporary file of the outputs is left behind.
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_TRUE(e.path().filename() == "~CurTZ.vek" || e.path().filename() == "~FltTZ.vek" ||
                    e.path().filename() == "~TempTZ.vek")
            << e.path();
}

TEST(FilterPass, ACancelGivenWhileTheSetPreparesStopsThePass) {
    // The program's own progress over a shared flag, as the progress dialog
    // gives it; the cancel comes while a filter's preparation asks its
    // question. 10 records are never polled in the loop, 1,200 are.
    for (const size_t records : {size_t{10}, size_t{1200}}) {
        ProgramDir dir;
        Files f(dir);
        WriteBets(f.cur, FirstBets(records));
        WriteBets(f.flt, {"01 02 03 04 05 06"});
        const std::string before = Bytes(f.cur);
        std::atomic<bool> flag{false};
        AtomicProgress prog(flag);
        TFilterFactory set;
        AddCountFilter(set);
        auto* bad = static_cast<CountByFirstFilter*>(set.Add(std::make_unique<CountByFirstFilter>("坏条件")));
        bad->m_prepares = false;
        TUnDoList undo(dir.Path().string(), f.cur);
        TFilterPassOptions o = f.Options();
        o.Progress = &prog;
        o.Undo = &undo;
        o.UndoDepth = 3;
        const auto r = TFilterPass::RunFilter(set, Context(),
                                              [&](const std::string&) {
                                                  prog.Cancel();  // 取消 pressed meanwhile
                                                  return true;
                                              },
                                              o);
        EXPECT_EQ(r.State, TFilterPassResult::Outcome::Cancelled) << records << " " << r.Message;
        EXPECT_EQ(r.Message, "过滤操作被取消！") << records;
        EXPECT_EQ(Bytes(f.cur), before) << records;
        EXPECT_EQ(HeaderOf(f.flt).RecordCount, 0) << records;
        EXPECT_FALSE(undo.CanUndo()) << records;
    }
}

TEST(FilterPass, AnInputOverTwoGiBIsRefusedBeforeAnyBetIsJudged) {
    ProgramDir dir;
    Files f(dir);
    TFilterPassOptions o = f.Options();
    o.InputFile = dir.File("big.vek");
    const int32_t records = static_cast<int32_t>((kMaxChipFileSize - TChipFileHeader::kSize) / 17) + 1;
    test::WriteSparseBetFile(o.InputFile, records, 17);
    WriteBets(f.cur, FirstBets(3));
    WriteBets(f.flt, {"01 02 03 04 05 06"});
    const std::string cur = Bytes(f.cur), flt = Bytes(f.flt);
    CancelAtPollProgress never(1000000);
    o.Progress = &never;
    TFilterFactory set;
    AddCountFilter(set);
    const auto r = TFilterPass::FilterPass(set, Context(), nullptr, o);
    EXPECT_EQ(r.State, TFilterPassResult::Outcome::Failed);
    EXPECT_EQ(r.Message, ChipFileTooLargeText(o.InputFile));
    EXPECT_EQ(never.Polls(), 0);
    EXPECT_EQ(Bytes(f.cur), cur);
    EXPECT_EQ(Bytes(f.flt), flt);
    EXPECT_FALSE(FileExists(f.temp));
}

TEST(FilterPass, TotalToleranceDecidesByTheSumOfCounts) {
    // Bets starting 01..04 count 0..3 with one filter; two filters double it.
    const std::vector<std::string> bets = {"01 10 15 20 25 30", "02 10 15 20 25 30", "03 10 15 20 25 30",
                                           "04 10 15 20 25 30"};
    struct Case {
        bool totalOn;
        int min, max;
        bool tolerant;
        std::vector<std::string> kept;
    } cases[] = {
        // Off: any violation removes the bet.
        {false, 0, 0, false, {"01 10 15 20 25 30"}},
        {false, 0, 0, true, {"01 10 15 20 25 30"}},
        // 0-2, tolerant: a sum of 2 stays, 3 goes.
        {true, 0, 2, true, {"01 10 15 20 25 30", "02 10 15 20 25 30", "03 10 15 20 25 30"}},
        // 0-2 but the filter is not in the total tolerance: any count removes.
        {true, 0, 2, false, {"01 10 15 20 25 30"}},
        // 1-4: a bet with the sum 0 is removed at the end.
        {true, 1, 4, true, {"02 10 15 20 25 30", "03 10 15 20 25 30", "04 10 15 20 25 30"}},
    };
    for (const auto& c : cases) {
        ProgramDir dir;
        Files f(dir);
        WriteBets(f.cur, bets);
        TFilterFactory set;
        AddCountFilter(set, c.tolerant);
        set.SetTotalTolerance(c.totalOn, c.min, c.max);
        const auto r = TFilterPass::RunFilter(set, Context(), nullptr, f.Options());
        ASSERT_EQ(r.State, TFilterPassResult::Outcome::Done) << r.Message;
        EXPECT_EQ(ReadBets(f.cur), c.kept) << c.min << "-" << c.max << " tolerant " << c.tolerant;
    }
}

TEST(FilterPass, KeptAndRemovedAreTheInputWithTheirOwnCountsAndTheInputsHeader) {
    ProgramDir dir;
    Files f(dir);
    const std::vector<std::string> input = FirstBets(3000);
    // A header word the pass must carry over: the compound count.
    TChipRecords records = TChipRecords::FromLines(input);
    SaveChipRecords(f.cur, records);
    {
        std::string bytes = Bytes(f.cur);
        bytes[12] = 7;   // CompoundCount
        bytes[20] = 42;  // a reserved byte
        WriteFileAtomic(f.cur, bytes);
    }
    const std::string original = Bytes(f.cur);

    TFilterFactory set;
    auto* comm = static_cast<TCommFilterBase*>(set.FindOrCreate("常用过滤"));
    comm->CondText = "号码和值:60-100;";
    const auto r = TFilterPass::RunFilter(set, Context(), nullptr, f.Options());
    ASSERT_EQ(r.State, TFilterPassResult::Outcome::Done) << r.Message;

    const auto kept = ReadBets(f.cur);
    const auto removed = ReadBets(f.flt);
    EXPECT_EQ(r.Kept, static_cast<int64_t>(kept.size()));
    EXPECT_EQ(r.Removed, static_cast<int64_t>(removed.size()));
    EXPECT_GT(kept.size(), 0u);
    EXPECT_GT(removed.size(), 0u);
    std::multiset<std::string> all(kept.begin(), kept.end());
    all.insert(removed.begin(), removed.end());
    EXPECT_EQ(all, std::multiset<std::string>(input.begin(), input.end()));
    for (const auto& bet : kept) {
        int sum = 0;
        for (size_t i = 0; i < bet.size(); i += 3) sum += std::stoi(bet.substr(i, 2));
        EXPECT_TRUE(sum >= 60 && sum <= 100) << bet;
    }
    for (const std::string& path : {f.cur, f.flt}) {
        const std::string bytes = Bytes(path);
        const TChipFileHeader h = HeaderOf(path);
        EXPECT_EQ(h.TotalBets, h.RecordCount);
        EXPECT_EQ(static_cast<int64_t>(bytes.size()), 32 + int64_t{h.RecordCount} * 17);
        EXPECT_EQ(bytes.substr(8, 16), original.substr(8, 16)) << "record size, compound count, reserved";
    }
    // Both outputs carry the stamp of this pass in the last reserved bytes.
    EXPECT_NE(PassStampOf(HeaderOf(f.cur)), 0u);
    EXPECT_EQ(PassStampOf(HeaderOf(f.cur)), PassStampOf(HeaderOf(f.flt)));
    EXPECT_EQ(Bytes(f.temp), original);
    EXPECT_EQ(r.Message, TFilterPass::SummaryText("3000", r.Kept));
}

TEST(FilterPass, TheSameOutputsOnAnyNumberOfThreads) {
    ProgramDir dir;
    Files f(dir);
    WriteBets(f.cur, FirstBets(70000));  // more than one step of records
    const std::string input = Bytes(f.cur);
    std::string kept1, removed1;
    for (int threads : {1, 3, 8}) {
        WriteFileAtomic(f.cur, input);
        TFilterFactory set;
        auto* comm = static_cast<TCommFilterBase*>(set.FindOrCreate("常用过滤"));
        comm->CondText = "号码和值:60-120;AC值:6-16;";
        TFilterPassOptions o = f.Options();
        o.Threads = threads;
        const auto r = TFilterPass::RunFilter(set, Context(), nullptr, o);
        ASSERT_EQ(r.State, TFilterPassResult::Outcome::Done) << r.Message;
        EXPECT_EQ(r.ThreadsUsed, threads);
        if (threads == 1) {
            kept1 = Bytes(f.cur);
            removed1 = Bytes(f.flt);
        } else {
            EXPECT_EQ(Bytes(f.cur), kept1) << threads;
            EXPECT_EQ(Bytes(f.flt), removed1) << threads;
        }
    }
}

// Bets of 6 from 33 taken with a stride through all of them, so every first
// number occurs and the records of a file of several steps are judged
// differently all through it.
std::vector<std::string> SpreadBets(size_t n) {
    static const std::vector<std::string> all = FirstBets(1107568);
    std::vector<std::string> out;
    out.reserve(n);
    for (size_t i = 0; out.size() < n; i = (i + 13) % all.size()) out.push_back(all[i]);  // 13 is prime to the count
    return out;
}

// The outputs a pass must write: every record in file order, to the kept or
// the removed bets as the set judges it alone.
void ExpectedOutputs(const TFilterFactory& set, const std::vector<std::string>& bets, std::string& kept,
                     std::string& removed) {
    TChipView view;
    for (const std::string& bet : bets) {
        ASSERT_TRUE(TVekResult::TextToView(bet, view));
        view.Text = bet;
        (set.IsChipRejected(view) ? removed : kept) += bet;
    }
}

TEST(FilterPass, EveryRecordGoesToItsOutputInFileOrderOverManySteps) {
    // More records than the largest step, on thread counts that divide the
    // steps unevenly: what the threads judge and write must come out as one
    // thread judging record after record.
    ProgramDir dir;
    Files f(dir);
    const std::vector<std::string> bets = SpreadBets(300000);
    WriteBets(f.cur, bets);
    const std::string input = Bytes(f.cur);
    std::string wantKept, wantRemoved;
    {
        TFilterFactory set;
        static_cast<TCommFilterBase*>(set.FindOrCreate("常用过滤"))->CondText = "号码和值:80-120;最大号码:20-33;";
        ASSERT_TRUE(set.PrepareAll(Context(), nullptr));
        ExpectedOutputs(set, bets, wantKept, wantRemoved);
    }
    ASSERT_FALSE(wantKept.empty());
    ASSERT_FALSE(wantRemoved.empty());
    for (int threads : {1, 2, 3, 8}) {
        WriteFileAtomic(f.cur, input);
        TFilterFactory set;
        static_cast<TCommFilterBase*>(set.FindOrCreate("常用过滤"))->CondText = "号码和值:80-120;最大号码:20-33;";
        TFilterPassOptions o = f.Options();
        o.Threads = threads;
        const auto r = TFilterPass::RunFilter(set, Context(), nullptr, o);
        ASSERT_EQ(r.State, TFilterPassResult::Outcome::Done) << r.Message;
        EXPECT_EQ(Bytes(f.cur).substr(32), wantKept) << threads;
        EXPECT_EQ(Bytes(f.flt).substr(32), wantRemoved) << threads;
        EXPECT_EQ(r.Kept * 17, static_cast<int64_t>(wantKept.size()));
        EXPECT_EQ(Bytes(f.temp), input);
    }
}

// Throws for one bet, as a faulty filter would.
class ThrowingFilter : public CountByFirstFilter {
public:
    explicit ThrowingFilter(std::string bet) : CountByFirstFilter("抛出"), m_bet(std::move(bet)) {}
    int32_t Execute(const TChipView& bet) const override {
        if (bet.Text == m_bet) throw std::runtime_error("坏的过滤");
        return 0;
    }

private:
    std::string m_bet;
};

TEST(FilterPass, AFailureInALaterStepDiscardsWhatTheEarlierStepsWrote) {
    // By the time a record far into the file fails, the records before it
    // have been written to the outputs' temporary files: the pass fails and
    // every file is as it was, nothing temporary left behind.
    const std::vector<std::string> bets = SpreadBets(200000);
    struct Case {
        const char* what;
        bool badText;
        int threads;
    } cases[] = {{"bad text", true, 1}, {"bad text", true, 4}, {"filter throws", false, 1}, {"filter throws", false, 4}};
    for (const Case& c : cases) {
        ProgramDir dir;
        Files f(dir);
        std::vector<std::string> input = bets;
        if (c.badText) input[195000] = "01 0x 03 04 05 06";
        WriteBets(f.cur, input);
        WriteBets(f.flt, {"09 10 11 12 13 14"});
        const std::string cur = Bytes(f.cur);
        const std::string flt = Bytes(f.flt);
        TFilterFactory set;
        if (c.badText)
            AddCountFilter(set);
        else
            set.Add(std::make_unique<ThrowingFilter>(bets[195000]));
        TFilterPassOptions o = f.Options();
        o.Threads = c.threads;
        const auto r = TFilterPass::RunFilter(set, Context(), nullptr, o);
        EXPECT_EQ(r.State, TFilterPassResult::Outcome::Failed) << c.what << c.threads;
        EXPECT_NE(r.Message.find(c.badText ? "第 195001 注" : "坏的过滤"), std::string::npos) << r.Message;
        EXPECT_EQ(Bytes(f.cur), cur) << c.what << c.threads;
        EXPECT_EQ(Bytes(f.flt), flt) << c.what << c.threads;
        for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
            EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    }
}

TEST(FilterPass, AFilterThatIsNotThreadSafeRunsOnOneThread) {
    ProgramDir dir;
    Files f(dir);
    WriteBets(f.cur, FirstBets(20000));
    TFilterFactory set;
    set.Add(std::make_unique<CountByFirstFilter>("单线程", 1, false));
    TFilterPassOptions o = f.Options();
    o.Threads = 4;
    const auto r = TFilterPass::RunFilter(set, Context(), nullptr, o);
    ASSERT_EQ(r.State, TFilterPassResult::Outcome::Done);
    EXPECT_EQ(r.ThreadsUsed, 1);
}

TEST(FilterPass, EverythingRemovedAsksToCheckTheConditions) {
    ProgramDir dir;
    Files f(dir);
    WriteBets(f.cur, {"02 10 15 20 25 30", "03 10 15 20 25 30"});
    TFilterFactory set;
        AddCountFilter(set);
    TFilterPassOptions o = f.Options();
    const auto r = TFilterPass::RunFilter(set, Context(), nullptr, o);
    ASSERT_EQ(r.State, TFilterPassResult::Outcome::Done);
    EXPECT_EQ(r.Message,
              "过滤前为：2 注。\r\n过滤后为：0 注。\r\n\r\n特别提醒：请检查您的过滤条件设置是否正确！\r\n"
              "原因分析：您可以使用过滤校验功能对过滤条件进行检验！");
    EXPECT_EQ(HeaderOf(f.cur).TotalBets, 0);
    EXPECT_EQ(FileSize(f.cur), 32);
    EXPECT_EQ(ReadBets(f.flt).size(), 2u);
}

TEST(FilterPass, KeptBetsGiveTheReminder) {
    ProgramDir dir;
    Files f(dir);
    WriteBets(f.cur, {"01 10 15 20 25 30", "03 10 15 20 25 30"});
    TFilterFactory set;
        AddCountFilter(set);
    const auto r = TFilterPass::RunFilter(set, Context(), nullptr, f.Options());
    EXPECT_EQ(r.Message,
              "过滤前为：2 注。\r\n过滤后为：1 注。\r\n\r\n特别提醒：\r\n使用过滤功能后将不能保证您中奖,\r\n"
              "投注结果是否中奖将取决于你的过滤条件！");
}

TEST(FilterPass, CompoundsAreExpandedFirstWhenAskedAndCountsAreSingleBets) {
    struct Case {
        bool withB;
        std::vector<std::string> input;
        int64_t before, kept;
        std::vector<std::string> removed;
        int32_t recordSize;
    } cases[] = {
        // A compound of 7 numbers (7 bets) and a single bet.
        {false, {"01 02 03 04 05 06 07", "02 10 15 20 25 30"}, 8, 6,
         {"02 03 04 05 06 07", "02 10 15 20 25 30"}, 17},
        // With a second zone: compounds in either zone, shorter than a single
        // bet's text with both zones.
        {true, {"01 02 03 04 05 06 07", "01 02 03 04 05 06 + 07 08"}, 9, 8, {"02 03 04 05 06 07"}, 22},
    };
    for (const auto& c : cases) {
        ProgramDir dir;
        Files f(dir);
        WriteBets(f.cur, c.input);
        TFilterFactory set;
        AddCountFilter(set);  // removes the bets starting 02 or higher
        TFilterPassOptions o = f.Options();
        o.Lottery = Ssq(c.withB);
        o.UncombineBeforeFlt = true;
        const auto r = TFilterPass::RunFilter(set, Context(o.Lottery), nullptr, o);
        ASSERT_EQ(r.State, TFilterPassResult::Outcome::Done) << r.Message;
        EXPECT_EQ(r.Before, c.before);
        EXPECT_EQ(r.Kept, c.kept);
        // Both counts of the message are single bets, as the files hold them.
        EXPECT_EQ(r.Message.substr(0, r.Message.find("\r\n\r\n")),
                  "过滤前为：" + std::to_string(c.before) + " 注。\r\n过滤后为：" + std::to_string(c.kept) + " 注。");
        EXPECT_EQ(ReadBets(f.flt), c.removed);
        EXPECT_EQ(HeaderOf(f.cur).RecordSize, c.recordSize);
        EXPECT_EQ(HeaderOf(f.cur).TotalBets, c.kept);
    }
}

TEST(FilterPass, ACancelledPassLeavesCompoundsUnexpanded) {
    ProgramDir dir;
    Files f(dir);
    auto bets = FirstBets(600);
    bets[0] = "01 02 03 04 05 06 07";
    WriteBets(f.cur, bets);
    const std::string before = Bytes(f.cur);
    TFilterFactory set;
        AddCountFilter(set);
    CancelAtPollProgress prog(1);
    TFilterPassOptions o = f.Options();
    o.UncombineBeforeFlt = true;
    o.Progress = &prog;
    EXPECT_EQ(TFilterPass::RunFilter(set, Context(), nullptr, o).State, TFilterPassResult::Outcome::Cancelled);
    EXPECT_EQ(Bytes(f.cur), before);
}

TEST(FilterPass, RefusalsAndFailuresLeaveTheBetFileAlone) {
    ProgramDir dir;
    Files f(dir);
    // No bet file, an empty view, no filter.
    {
        TFilterFactory set;
        AddCountFilter(set);
        auto r = TFilterPass::RunFilter(set, Context(), nullptr, f.Options());
        EXPECT_EQ(r.Message, "对不起，请先进行投注操作！");
        EXPECT_FALSE(r.ShowResultPage);
        WriteBets(f.cur, {"01 02 03 04 05 06"});
        r = TFilterPass::RunFilter(set, Context(), nullptr, f.Options(), true);
        EXPECT_EQ(r.Message, "对不起，请先进行投注操作！");
        TFilterFactory none;
        r = TFilterPass::RunFilter(none, Context(), nullptr, f.Options());
        EXPECT_EQ(r.State, TFilterPassResult::Outcome::NoFilters);
        EXPECT_EQ(r.Message, "对不起，请先设置过滤条件！");
    }
    // A filter that does not prepare and the answer No.
    {
        WriteBets(f.cur, FirstBets(10));
        const std::string before = Bytes(f.cur);
        TFilterFactory set;
        auto* bad = static_cast<CountByFirstFilter*>(set.Add(std::make_unique<CountByFirstFilter>("坏条件")));
        bad->m_prepares = false;
        std::string asked;
        const auto r = TFilterPass::RunFilter(set, Context(),
                                              [&](const std::string& q) {
                                                  asked = q;
                                                  return false;
                                              },
                                              f.Options());
        EXPECT_EQ(r.State, TFilterPassResult::Outcome::PrepareRefused);
        EXPECT_EQ(r.Message, "过滤条件设置错误，过滤操作被取消！");
        EXPECT_EQ(asked, "坏条件 过滤条件设置错误，忽略并继续吗？");
        EXPECT_EQ(Bytes(f.cur), before);
        EXPECT_FALSE(FileExists(f.temp));
    }
    // A record that is not bet text, after 700 good ones: the pass fails and
    // neither output is replaced.
    {
        auto bets = FirstBets(700);
        bets.push_back("01 0x 03 04 05 06");
        WriteBets(f.cur, bets);
        WriteBets(f.flt, {"09 10 11 12 13 14"});
        const std::string cur = Bytes(f.cur);
        const std::string flt = Bytes(f.flt);
        TFilterFactory set;
        AddCountFilter(set);
        const auto r = TFilterPass::RunFilter(set, Context(), nullptr, f.Options());
        EXPECT_EQ(r.State, TFilterPassResult::Outcome::Failed);
        // The file's refusal in plain words, no name from inside the program.
        EXPECT_EQ(r.Message, "对不起，第 701 注投注格式错误：01 0x 03 04 05 06\r\n" + f.cur);
        EXPECT_EQ(Bytes(f.cur), cur);
        EXPECT_EQ(Bytes(f.flt), flt);
    }
}

// Every 6 of 01-10 (210 bets of 17 bytes) with bytes 64-127 of the file
// zeroed, as a power cut leaves a block on some file systems: record 2 ends
// in zero bytes after "01 02 03 04 05 ", records 3-5 are all zero bytes,
// record 6 keeps " 06 07".
std::string ZeroDamagedBetFile(const std::string& path) {
    std::vector<std::string> bets;
    for (int mask = 0; mask < (1 << 10); ++mask) {
        if (__builtin_popcount(mask) != 6) continue;
        std::string bet;
        for (int n = 1; n <= 10; ++n)
            if (mask & (1 << (n - 1))) bet += (bet.empty() ? "" : " ") + std::string(n < 10 ? "0" : "") + std::to_string(n);
        bets.push_back(bet);
    }
    std::sort(bets.begin(), bets.end());
    WriteBets(path, bets);
    std::string bytes = Bytes(path);
    std::fill(bytes.begin() + 64, bytes.begin() + 128, '\0');
    test::WriteAllBytes(path, bytes);
    return bytes;
}

TEST(BetFileReaders, ZeroBytesRefuseTheFileWhereverItIsRead) {
    ProgramDir dir;
    Files f(dir);
    const std::string bytes = ZeroDamagedBetFile(f.cur);
    ASSERT_EQ(HeaderOf(f.cur).RecordCount, 210);
    const TVekResult lib(Ssq(true), f.cur);
    const std::string named = "第 2 注投注格式错误：01 02 03 04 05（记录含零字节，文件已损坏）";
    auto refusal = [&](const std::function<void()>& read) {
        try {
            read();
        } catch (const VekError& e) {
            return std::string(e.what());
        }
        return std::string("read without a word");
    };
    struct Case {
        const char* reader;
        std::function<std::string()> run;  // the refusal
    };
    const Case cases[] = {
        {"pass",
         [&] {
             TFilterFactory set;
             AddCountFilter(set);
             TFilterPassOptions o = f.Options();
             o.Lottery = Ssq(true);
             const auto r = TFilterPass::RunFilter(set, Context(), nullptr, o);
             EXPECT_EQ(r.State, TFilterPassResult::Outcome::Failed);
             return r.Message;
         }},
        {"pass, compounds expanded first",
         [&] {
             TFilterFactory set;
             AddCountFilter(set);
             TFilterPassOptions o = f.Options();
             o.UncombineBeforeFlt = true;
             return TFilterPass::RunFilter(set, Context(), nullptr, o).Message;
         }},
        {"the list", [&] { return refusal([&] { TResultEdit::ReadPage(lib, f.cur, 1); }); }},
        {"the library's page",
         [&] {
             return refusal([&] {
                 TStrArrayChip page;
                 lib.ReadPage(page, f.cur, 1);
             });
         }},
        {"whole file",
         [&] {
             return refusal([&] {
                 TStrArrayChip all;
                 lib.LoadBets(f.cur, all, false);
             });
         }},
        {"import of the .vek",
         [&] {
             std::string error;
             EXPECT_FALSE(lib.ImportResultFile(f.cur, dir.File("copy.vek"), &error));
             EXPECT_FALSE(FileExists(dir.File("copy.vek")));
             return error;
         }},
        {"recovery's list",
         [&] { return refusal([&] { TFltCallback::LoadRemovedBets(f.cur, Ssq(true)); }); }},
        {"win query",
         [&] {
             return refusal([&] {
                 TShotQuery::MatchBetFile(f.cur, "01 02 03 04 05 06 + 07", {{"一等奖", 1, "6+1", "", 0, true}},
                                          Ssq(true), nullptr);
             });
         }},
        {"statistics",
         [&] {
             TResultDistribution d;
             std::string error;
             EXPECT_FALSE(TResultStat::Distribution(f.cur, "号码和值", "YYYYYY", Ssq(true), d, &error));
             return error;
         }},
        {"pair check's stream",
         [&] {
             return refusal([&] {
                 TVekChipStream s(f.cur);
                 TArrBinChipF all;
                 s.ReadAll(all);
             });
         }},
        {"report", [&] {
             std::string error;
             EXPECT_FALSE(lib.WriteReport(dir.File("report.txt"), f.cur, 5, 1, 0, "", {}, &error));
             return error;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reader);
        const std::string why = c.run();
        EXPECT_NE(why.find(named), std::string::npos) << why;
        EXPECT_EQ(Bytes(f.cur), bytes);
    }
    // A whole record of zero bytes is named as one.
    std::string whole = bytes;
    std::copy_n("01 02 03 04 05 07", 17, whole.begin() + 49);
    test::WriteAllBytes(f.cur, whole);
    EXPECT_NE(refusal([&] { TResultEdit::ReadPage(lib, f.cur, 1); }).find("第 3 注投注格式错误：（记录全是零字节，文件已损坏）"),
              std::string::npos);
}

TEST(BetFileReaders, ARecordMustBeAWholeBetOfTheLotteryPaddedWithBlanks) {
    const TBetRecordCheck ssq(Ssq(true));
    const TBetRecordCheck any{TLotteryInfo{}};
    // A lottery of five numbers from 01-80 in one zone.
    TLotteryInfo eighty;
    eighty.ACount = 5;
    eighty.ZoneA.RuleID = 1;
    eighty.ZoneA.CodeMin = 1;
    eighty.ZoneA.CodeMax = 80;
    eighty.ZoneA.CodeCount = 5;
    const TBetRecordCheck big(eighty);
    struct Case {
        std::string raw;
        bool ssqBet, formBet, bigBet;
    };
    const Case cases[] = {
        {"01 02 03 04 05 06", true, true, true},
        {"01 02 03 04 05 06 + 07   ", true, true, true},
        {"01 02 03 04 05 06+07", true, true, true},
        {"  01 02 03 04 05 06 07 08", true, true, true},  // a compound
        {"01 02 03 04 05 06 + 07 08", true, true, true},
        {std::string("01 02 03 04 05 06\0\0\0", 20), false, false, false},  // zero bytes are no padding
        {std::string("\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 17), false, false, false},
        {"                 ", false, false, false},
        {"01 02 03 04 05", false, true, true},                // fewer numbers than a bet
        {"06 07", false, true, false},
        {"01 02 03 04 05 + 01 02", false, true, true},        // 大乐透
        {"01 02 03 04 05 06 + 17", false, true, true},        // beyond the second zone
        {"01 02 03 04 05 34", false, true, true},             // beyond the first zone
        {"00 02 03 04 05 06", false, false, false},
        {"01 02 03 04 05 06 +", false, false, false},
        {"01 02 03 04 05 06 + ", false, false, false},
        {"+ 01 02 03 04 05 06", false, false, false},
        {"01 02 03 04 05 06 +07", false, false, false},
        {"01 02 03 04 05 06+ 07", false, false, false},
        {"01 02 03 04 05 06 + 07 + 08", false, false, false},
        {"01,02,03,04,05,06", false, false, false},
        {"01  02 03 04 05 06", false, false, false},
        {"01 02 03 04 05 6x", false, false, false},
        {"01 02 03 04 05 006", false, false, false},
        {"01 02 03\t04 05 06", false, false, false},
        // A number twice in a zone; in two zones it is two numbers.
        {"05 05 15 21 23 27", false, false, false},
        {"01 05 15 21 23 27 27", false, false, false},
        {"01 05 15 21 23 27 + 15 15", false, false, false},
        {"01 05 15 21 23 27 + 15", true, true, true},
        {"01 02 03 04 05 06+06", true, true, true},
        // Each zone ascends: out of order is no bet, whatever the length.
        {"02 01 03 04 05 06", false, false, false},
        {"01 02 03 04 05 06 + 07 09 08", false, false, false},
        {"01 02 03 04 06 05 07 + 07", false, false, false},
        {"73 72", false, false, false},
        // Numbers above 63: the form alone takes up to 99.
        {"64 70 71 72 99", false, true, false},
        {"70 71 72 73 80", false, true, true},
        {"70 71 72 73 81", false, true, false},
        {"70 71 72 73 80 + 80", false, true, true},
        {"70 71 72 73 70", false, false, false},
        {"01 02 03 04 05 99 99", false, false, false},
        // Records of a single bet's length: laid out as one, or otherwise.
        {"01 02 03 04 05 99 + 01", false, true, false},
        {"01 02 03 04 05 70", false, true, true},
        {"01 02 03 04 05 06 07  ", true, true, true},
        {"01 02 03 04 05 06 : 07", false, false, false},
        {"01 02 03 04 05 06 + 0 ", false, false, false},
        {"01 02 03 04 05 06 + 16", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ShownLine(c.raw));
        // Single bets and compounds up to 63 bytes go through the byte
        // classes; longer records are walked. Both give one verdict.
        for (const std::string& raw : {c.raw, c.raw + std::string(64, ' ')}) {
            EXPECT_EQ(ssq.IsBet(raw), c.ssqBet) << raw.size();
            EXPECT_EQ(any.IsBet(raw), c.formBet) << raw.size();
            EXPECT_EQ(big.IsBet(raw), c.bigBet) << raw.size();
        }
    }
    // What a whole bet's view holds: the numbers of each zone in text order,
    // the masks of those below 64 and the text without its padding.
    TChipView view;
    ASSERT_TRUE(ssq.ToView("01 03 04 05 06 33 + 16", view));
    EXPECT_EQ(std::vector<int>(view.A, view.A + view.ACount), (std::vector<int>{1, 3, 4, 5, 6, 33}));
    EXPECT_EQ(std::vector<int>(view.B, view.B + view.BCount), (std::vector<int>{16}));
    EXPECT_EQ(view.AMask, 0x20000007AULL);
    EXPECT_EQ(view.BMask, uint64_t{1} << 16);
    EXPECT_EQ(view.Text, "01 03 04 05 06 33 + 16");
    for (const std::string& raw : {std::string(" 01 03 33 + 02 16  "), " 01 03 33 + 02 16" + std::string(60, ' ')}) {
        SCOPED_TRACE(raw.size());
        ASSERT_TRUE(any.ToView(raw, view));
        EXPECT_EQ(std::vector<int>(view.A, view.A + view.ACount), (std::vector<int>{1, 3, 33}));
        EXPECT_EQ(std::vector<int>(view.B, view.B + view.BCount), (std::vector<int>{2, 16}));
        EXPECT_EQ(view.AMask, (uint64_t{1} << 1) | (uint64_t{1} << 3) | (uint64_t{1} << 33));
        EXPECT_EQ(view.BMask, (uint64_t{1} << 2) | (uint64_t{1} << 16));
        EXPECT_EQ(view.Text, "01 03 33 + 02 16");
    }
    for (const std::string& raw : {std::string("63 64 80 99"), "63 64 80 99" + std::string(64, ' ')}) {
        ASSERT_TRUE(any.ToView(raw, view));
        EXPECT_EQ(std::vector<int>(view.A, view.A + view.ACount), (std::vector<int>{63, 64, 80, 99}));
        EXPECT_EQ(view.AMask, uint64_t{1} << 63);
    }
}

// A batch run (批量方案过滤), or a run of batch lists (批量批量方案过滤),
// of one scheme over the bet file; what it said.
std::string BatchRun(const ProgramDir& dir, const Files& f, bool expand, bool ofLists) {
    const std::string scheme = dir.File("sum.flt"), batch = dir.File("b.xwb");
    TBatchEnv env;
    env.Context = Context(Ssq(true));
    env.Ask = [](const std::string&) { return false; };
    TBatchRunOptions o;
    o.CurTZFile = f.cur;
    o.FltTZFile = f.flt;
    o.Lottery = Ssq(true);
    o.UncombineBeforeFlt = expand;
    TUnDoList undo(dir.Path(), f.cur);
    o.Undo = &undo;
    if (!ofLists) return TBatchFlt::Run({{scheme, true}}, env, o).Msg;
    return TBatBatFlt::Run({{batch, true}}, env, o).Msg;
}

// ---------------------------------------------------------------------------
// Every reader of a bet file against every kind of damage. The readers are
// one list, so a reader added to the program is added here once and meets
// every damaged file; each must refuse it with the text that names the
// damage and leave every file as it was.

// The 210 bets of six numbers of 01-10, as the window generates them.
std::vector<std::string> TwoHundredTenBets() {
    std::vector<std::string> bets;
    for (int mask = 0; mask < (1 << 10); ++mask) {
        if (__builtin_popcount(mask) != 6) continue;
        std::string bet;
        for (int n = 1; n <= 10; ++n)
            if (mask & (1 << (n - 1)))
                bet += (bet.empty() ? "" : " ") + std::string(n < 10 ? "0" : "") + std::to_string(n);
        bets.push_back(bet);
    }
    std::sort(bets.begin(), bets.end());
    return bets;
}

struct TDamage {
    const char* name;
    // The damaged bytes made of the whole file's; empty: a folder instead.
    std::function<std::string(std::string)> make;
    // What the refusal must say (all of them); the folder's is added.
    std::vector<std::string> said;
};

std::string WithRecordCount(std::string bytes, int32_t count) {
    TChipFileHeader h = TChipFileHeader::Decode(bytes.data());
    h.TotalBets = h.RecordCount = count;
    h.Encode(bytes.data());
    return bytes;
}

std::string WithRecord(std::string bytes, int no, const std::string& text) {
    std::string record = text;
    record.resize(17, ' ');
    std::copy(record.begin(), record.end(), bytes.begin() + 32 + 17 * (no - 1));
    return bytes;
}

const std::vector<TDamage>& Damages() {
    static const std::vector<TDamage> damages = {
        {"bytes 64-127 zeroed",
         [](std::string b) {
             std::fill(b.begin() + 64, b.begin() + 128, '\0');
             return b;
         },
         {"第 2 注投注格式错误：01 02 03 04 05（记录含零字节，文件已损坏）"}},
        {"header claims fewer records",
         [](std::string b) { return WithRecordCount(b, 100); },
         {"文件头记录数为 100，文件却有 210 条记录"}},
        {"header claims more records",
         [](std::string b) { return WithRecordCount(b, 300); },
         {"文件头记录数为 300，文件只有 210 条记录"}},
        {"cut in the middle of a record",
         [](std::string b) { return b.substr(0, 32 + 17 * 150 + 5); },
         {"文件头记录数为 210，第 151 条记录不完整"}},
        // A 大乐透 bet among them (records as wide as it).
        {"a bet of another lottery",
         [](std::string) {
             std::vector<std::string> bets = TwoHundredTenBets();
             bets[6] = "01 02 03 04 05 + 01 02";
             const TChipRecords records = TChipRecords::FromLines(bets);
             TChipFileHeader h;
             h.TotalBets = h.RecordCount = static_cast<int32_t>(records.Count());
             h.RecordSize = records.RecordSize();
             std::string bytes(TChipFileHeader::kSize, '\0');
             h.Encode(bytes.data());
             return bytes + records.Data();
         },
         {"第 7 条记录的投注不是“双色球”的投注", "01 02 03 04 05 + 01 02"}},
        {"a number twice",
         [](std::string b) { return WithRecord(b, 7, "01 02 03 05 05 06"); },
         {"第 7 ", "01 02 03 05 05 06"}},
        {"a folder", nullptr, {}},
    };
    return damages;
}

// Every file under the folder with its bytes, the pass's scratch copy too.
std::map<std::string, std::string> FolderBytes(const std::string& folder) {
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
        out[e.path().string()] = e.is_directory() ? "<folder>" : Bytes(e.path().string());
    }
    return out;
}

struct TReader {
    const char* name;
    // Runs the reader over the bet file `cur` (of 双色球) in `dir`; returns
    // what it said.
    std::function<std::string(const ProgramDir& dir, const Files& f)> run;
};

std::string Refusal(const std::function<void()>& read) {
    try {
        read();
    } catch (const VekError& e) {
        return e.what();
    }
    return "read without a word";
}

const std::vector<TReader>& Readers() {
    static const TLotteryInfo lot = Ssq(true);
    static const std::vector<TReader> readers = {
        {"mapped view", [](auto&, auto& f) { return Refusal([&] { TChipFileView view(f.cur, lot); }); }},
        {"whole file", [](auto&, auto& f) { return Refusal([&] { LoadChipRecords(f.cur, lot); }); }},
        {"one page", [](auto&, auto& f) { return Refusal([&] { ReadChipRecordRange(f.cur, lot, 0, 1000); }); }},
        {"result view",
         [](auto&, auto& f) {
             std::string error;
             EXPECT_EQ(OpenResultFileView(f.cur, lot, &error), nullptr);
             return error;
         }},
        {"sort", [](auto&, auto& f) { return Refusal([&] { SortChipFile(f.cur, lot); }); }},
        {"shuffle", [](auto&, auto& f) { return Refusal([&] { ShuffleChipFile(f.cur, lot, 7); }); }},
        {"copy", [](auto& d, auto& f) { return Refusal([&] { CopyFileReplacing(f.cur, d.File("saved.vek"), lot); }); }},
        {"the list's page",
         [](auto&, auto& f) { return Refusal([&] { TResultEdit::ReadPage(TVekResult(lot, f.cur), f.cur, 1); }); }},
        {"the library's page",
         [](auto&, auto& f) {
             return Refusal([&] {
                 TStrArrayChip page;
                 TVekResult(lot, f.cur).ReadPage(page, f.cur, 1);
             });
         }},
        {"every bet",
         [](auto&, auto& f) {
             return Refusal([&] {
                 TStrArrayChip all;
                 TVekResult(lot, f.cur).LoadBets(f.cur, all, false);
             });
         }},
        {"bets by length",
         [](auto&, auto& f) {
             return Refusal([&] {
                 TStrArrayChip longer, equal;
                 TVekResult(lot, f.cur).LoadBetsSplit(f.cur, longer, 17, equal);
             });
         }},
        {"调出投注结果 of the file",
         [](auto& d, auto& f) {
             TVekResult lib(lot, d.File("list.vek"));
             return TResultEdit::LoadResult(lib, f.cur, d.File("list.vek"), nullptr).Message;
         }},
        {"import of the .vek",
         [](auto& d, auto& f) {
             std::string error;
             EXPECT_FALSE(TVekResult(lot, f.cur).ImportResultFile(f.cur, d.File("saved.vek"), &error));
             return error;
         }},
        {"保存投注结果 as .vek",
         [](auto& d, auto& f) {
             return TResultEdit::SaveResult(TVekResult(lot, f.cur), d.File("saved.vek"), f.cur).Message;
         }},
        {"保存投注结果 as .txt",
         [](auto& d, auto& f) {
             return TResultEdit::SaveResult(TVekResult(lot, f.cur), d.File("saved.txt"), f.cur).Message;
         }},
        {"排序", [](auto&, auto& f) { return Refusal([&] { TVekResult(lot, f.cur).SortResultFile(); }); }},
        {"乱序", [](auto&, auto& f) { return Refusal([&] { TVekResult(lot, f.cur).ShuffleResultFile({}, 7); }); }},
        {"the numbers used",
         [](auto&, auto& f) {
             std::string error;
             EXPECT_EQ(TVekResult(lot, f.cur).GetUsedCodes(f.cur, &error), "");
             return error;
         }},
        {"report",
         [](auto& d, auto& f) {
             std::string error;
             EXPECT_FALSE(TVekResult(lot, f.cur).WriteReport(d.File("report.txt"), f.cur, 5, 1, 0, "", {}, &error));
             return error;
         }},
        {"pass",
         [](auto&, auto& f) {
             TFilterFactory set;
             AddCountFilter(set);
             TFilterPassOptions o = f.Options();
             o.Lottery = lot;
             return TFilterPass::RunFilter(set, Context(lot), nullptr, o).Message;
         }},
        {"pass, compounds expanded first",
         [](auto&, auto& f) {
             TFilterFactory set;
             AddCountFilter(set);
             TFilterPassOptions o = f.Options();
             o.Lottery = lot;
             o.UncombineBeforeFlt = true;
             return TFilterPass::RunFilter(set, Context(lot), nullptr, o).Message;
         }},
        {"批量方案过滤", [](auto& d, auto& f) { return BatchRun(d, f, false, false); }},
        {"批量方案过滤, compounds expanded first", [](auto& d, auto& f) { return BatchRun(d, f, true, false); }},
        {"批量批量方案过滤", [](auto& d, auto& f) { return BatchRun(d, f, false, true); }},
        {"bet table",
         [](auto&, auto& f) {
             return Refusal([&] {
                 TBetTable table;
                 table.LoadFile(f.cur, lot);
             });
         }},
        {"二奖缩水校验",
         [](auto& d, auto& f) {
             TUnDoList undo(d.Path(), f.cur);
             return TPairCheck::RunQuick(lot, f.cur, 5, 0, 1000, &undo, nullptr).Msg;
         }},
        {"分组162",
         [](auto&, auto& f) { return TPairCheck::RunGroup162(lot, f.cur, {"YYYYYY:0~9"}, {}, nullptr, nullptr).Msg; }},
        {"标准150",
         [](auto&, auto& f) {
             return TPairCheck::RunStandard150(lot, f.cur, {{5, 0, 99}}, {}, nullptr, nullptr).Msg;
         }},
        {"K码统计",
         [](auto&, auto& f) {
             std::vector<std::string> bets;
             std::vector<int32_t> counts;
             std::string error;
             EXPECT_FALSE(TPairCheck::PairStatistics(lot, f.cur, 5, nullptr, bets, counts, error));
             return error;
         }},
        {"历史命中统计",
         [](auto&, auto& f) {
             std::array<int64_t, 8> hits{};
             std::string error;
             EXPECT_FALSE(TPairCheck::HistoryHits(lot, f.cur, "01 02 03 04 05 06", 5, nullptr, hits, error));
             return error;
         }},
        {"过滤回收",
         [](auto& d, auto& f) {
             TUnDoList undo(d.Path(), f.cur);
             return TFltCallback::Recover(f.cur, lot, {"01 02 03 04 05 33"}, {true}, &undo).Msg;
         }},
        {"the removed bets' list",
         [](auto&, auto& f) { return Refusal([&] { TFltCallback::LoadRemovedBets(f.cur, lot); }); }},
        {"中奖查询",
         [](auto&, auto& f) {
             return Refusal([&] {
                 TShotQuery::MatchBetFile(f.cur, "01 02 03 04 05 06 + 07", {{"一等奖", 1, "6+1", "", 0, true}}, lot,
                                          nullptr);
             });
         }},
        {"投注结果统计",
         [](auto&, auto& f) {
             TResultDistribution dist;
             std::string error;
             EXPECT_FALSE(TResultStat::Distribution(f.cur, "号码和值", "YYYYYY", lot, dist, &error));
             return error;
         }},
        {"删除选中注",
         [](auto& d, auto& f) {
             TUnDoList undo(d.Path(), f.cur);
             return TResultEdit::DeleteRange(lot, f.cur, 1, 1, &undo).Message;
         }},
        {"投注编辑",
         [](auto&, auto& f) {
             return TResultEdit::EditBet(TVekResult(lot, f.cur), f.cur, 1, "01 02 03 04 05 09", 17).Message;
         }},
        {"添加投注",
         [](auto&, auto& f) {
             return TResultEdit::AddBets(TVekResult(lot, f.cur), f.cur, "01 02 03 04 05 09", 17).Message;
         }},
        {"复式分解",
         [](auto&, auto& f) { return TResultEdit::ExpandCompounds(TVekResult(lot, f.cur), f.cur, 6).Message; }},
        {"提取尾数",
         [](auto& d, auto& f) {
             return TResultEdit::ExtractTails(TVekResult(lot, f.cur), f.cur, d.File("tails.txt")).Message;
         }},
        {"复式还原",
         [](auto&, auto& f) {
             std::string codes;
             return TResultEdit::RestoreCompound(TVekResult(lot, f.cur), f.cur, codes).Message;
         }},
    };
    return readers;
}

void RunReadersOver(const TDamage& damage) {
    for (const TReader& reader : Readers()) {
        SCOPED_TRACE(std::string(damage.name) + " / " + reader.name);
        ProgramDir dir;
        Files f(dir);
        WriteBets(f.cur, TwoHundredTenBets());
        WriteBets(f.flt, {"01 02 03 04 05 33"});
        WriteBets(dir.File("saved.vek"), {"01 02 03 04 05 32"});
        WriteBets(dir.File("list.vek"), {"01 02 03 04 05 31"});
        test::WriteAllBytes(dir.File("sum.flt"), "[过滤]\r\n常用过滤=号码和值:100-150;\r\n");
        test::WriteAllBytes(dir.File("b.xwb"), "@1 0 --- --- " + dir.File("sum.flt") + "\r\n");
        std::vector<std::string> said = damage.said;
        if (damage.make) {
            test::WriteAllBytes(f.cur, damage.make(Bytes(f.cur)));
        } else {
            ::unlink(f.cur.c_str());
            std::filesystem::create_directory(f.cur);
            said.push_back(FolderNotFileText(f.cur));
        }
        const auto before = FolderBytes(dir.Path());
        const std::string why = reader.run(dir, f);
        for (const std::string& s : said) EXPECT_NE(why.find(s), std::string::npos) << why;
        EXPECT_EQ(FolderBytes(dir.Path()), before);
    }
}

TEST(BetFileReaders, EveryReaderRefusesEveryDamagedFileAndChangesNothing) {
    for (const TDamage& damage : Damages()) RunReadersOver(damage);
}

TEST(FilterPass, AFolderInPlaceOfTheBetFileIsCalledAFolder) {
    // Through the guard of 过滤 and through the pass itself (the prepared-set
    // road of the window, and an input other than the bet file): neither
    // sends the user to bet again into a name a folder holds.
    ProgramDir dir;
    Files f(dir);
    std::filesystem::create_directory(f.cur);
    const std::string input = dir.File("batch input.vek");
    std::filesystem::create_directory(input);
    TFilterFactory set;
    AddCountFilter(set);
    auto r = TFilterPass::RunFilter(set, Context(), nullptr, f.Options());
    EXPECT_EQ(r.State, TFilterPassResult::Outcome::NoBets);
    EXPECT_EQ(r.Message, "对不起，这是一个文件夹，不是文件：\r\n" + f.cur);
    r = TFilterPass::FilterPass(set, Context(), nullptr, f.Options());
    EXPECT_EQ(r.State, TFilterPassResult::Outcome::NoBets);
    EXPECT_EQ(r.Message, "对不起，这是一个文件夹，不是文件：\r\n" + f.cur);
    TFilterPassOptions o = f.Options();
    o.InputFile = input;
    r = TFilterPass::FilterPass(set, Context(), nullptr, o);
    EXPECT_EQ(r.Message, "对不起，这是一个文件夹，不是文件：\r\n" + input);
    // A missing file keeps its own words.
    std::filesystem::remove(f.cur);
    EXPECT_EQ(TFilterPass::FilterPass(set, Context(), nullptr, f.Options()).Message,
              "投注结果为空，请先进行投注操作！");
    EXPECT_TRUE(std::filesystem::is_directory(input));
}

TEST(FilterPass, ASetPreparedOnTheMainThreadIsNotPreparedAgain) {
    ProgramDir dir;
    Files f(dir);
    WriteBets(f.cur, {"01 10 15 20 25 30", "02 10 15 20 25 30"});
    TFilterFactory set;
    auto* ok = static_cast<CountByFirstFilter*>(set.Add(std::make_unique<CountByFirstFilter>("计数")));
    auto* bad = static_cast<CountByFirstFilter*>(set.Add(std::make_unique<CountByFirstFilter>("坏条件", 9)));
    bad->m_prepares = false;
    int asked = 0;
    const auto yes = [&](const std::string&) { return ++asked > 0; };
    ASSERT_TRUE(TFilterPass::PrepareSet(set, Context(), yes));
    EXPECT_EQ(asked, 1);
    TFilterPassOptions o = f.Options();
    o.Prepared = true;
    const auto r = TFilterPass::RunFilter(set, Context(), nullptr, o);
    ASSERT_EQ(r.State, TFilterPassResult::Outcome::Done);
    EXPECT_EQ(ok->prepares, 1);
    EXPECT_EQ(bad->prepares, 1);
    EXPECT_EQ(r.Kept, 1);

    std::string message;
    EXPECT_FALSE(TFilterPass::PrepareSet(set, Context(), nullptr, &message));
    EXPECT_EQ(message, "过滤条件设置错误，过滤操作被取消！");
}

// A sound condition of each kind that judges by past draws (over draws
// 2024001 to 2024010), by display name.
const std::map<std::string, std::string>& PastDrawConditions() {
    static const std::map<std::string, std::string> m = {
        {"冷温热号过滤", "LWR:20;RH:0-0"},
        {"历史排除过滤", "G0:号码和值"},
        {"遗传号码过滤", "K|YYYYYYn:G1YC:0-1"},
        {"遗漏总值过滤", "K|YYYYYYn:号码遗漏总值:0-200"},
        {"遗漏区间过滤", "K|YYYYYYn:0-8:1-3"},
        {"散度偏度过滤", "K|YYYYYYn:号码偏度:0-10"},
    };
    return m;
}

// Ten drawn issues, 2024001 to 2024010, then 2024011 not drawn yet.
TDrawHistory TenDraws() {
    std::vector<std::pair<std::string, std::string>> rows;
    for (int i = 1; i <= 10; ++i) {
        const std::string issue = "20240" + std::string(i < 10 ? "0" : "") + std::to_string(i);
        TByteArrayChip draw;
        for (int k = 0; k < 6; ++k) draw.push_back(static_cast<uint8_t>((i * 5 + k * 6) % 33 + 1));
        std::sort(draw.begin(), draw.end());
        rows.push_back({issue, TVekResult::BytesToCodes(draw)});
    }
    rows.push_back({"2024011", ""});
    return filtertest::MakeHistory(rows);
}

// A history that counts how often a filter asks it anything.
class CountingHistory : public IDrawHistory {
public:
    explicit CountingHistory(const IDrawHistory& inner) : m_inner(inner) {}
    std::string DrawResult(std::string_view issue, int skip, bool withB) const override {
        ++Reads;
        return m_inner.DrawResult(issue, skip, withB);
    }
    std::string PrevIssue(std::string_view issue) const override {
        ++Reads;
        return m_inner.PrevIssue(issue);
    }
    std::string NextIssue(std::string_view issue) const override {
        ++Reads;
        return m_inner.NextIssue(issue);
    }
    std::vector<THistoryDraw> DrawsBefore(std::string_view issue) const override {
        ++Reads;
        return m_inner.DrawsBefore(issue);
    }
    std::vector<THistoryDraw> DrawsBetween(std::string_view from, std::string_view to) const override {
        ++Reads;
        return m_inner.DrawsBetween(from, to);
    }
    void MissBefore(std::string_view issue, TIntArrayChip& counts) const override {
        ++Reads;
        m_inner.MissBefore(issue, counts);
    }
    void CountFrequency(std::string_view issue, int n, TArrInteger& counts,
                        std::vector<THistoryDraw>* damaged) const override {
        ++Reads;
        m_inner.CountFrequency(issue, n, counts, damaged);
    }
    mutable int Reads = 0;

private:
    const IDrawHistory& m_inner;
};

TEST(FilterPass, EveryKindThatReadsPastDrawsSaysSo) {
    // The kinds the factory knows, each with the sample condition when it
    // has one: exactly the kinds with a sample say they read past draws, so
    // a kind that reads them and has no sample here fails until it gets one.
    const TDrawHistory draws = TenDraws();
    for (const TFilterKind& kind : FilterKinds()) {
        if (!kind.Create) continue;
        const std::string name(kind.Name);
        const auto sample = PastDrawConditions().find(name);
        std::unique_ptr<TFilter> f = kind.Create();
        if (sample != PastDrawConditions().end()) f->CondText = sample->second;
        EXPECT_EQ(f->ReadsPastDraws(), sample != PastDrawConditions().end()) << name;
        if (sample == PastDrawConditions().end()) continue;
        // The sample is sound and really reads the draws.
        const CountingHistory counting(draws);
        EXPECT_TRUE(f->ResetAndPrepare(filtertest::HistoryContext(counting, "2024011"))) << name;
        EXPECT_GT(counting.Reads, 0) << name;
    }
    // The dispersion alone is a property of the bet: no draw is needed.
    TDisperseFilter dispersion;
    dispersion.CondText = "K|YYYYYYn:号码散度:1-5";
    EXPECT_FALSE(dispersion.ReadsPastDraws());
}

TEST(FilterPass, ARowWithoutADrawBeforeTheIssueRefusesThePassAndNamesIt) {
    const TDrawHistory none = filtertest::MakeHistory({});
    const TDrawHistory undrawn = filtertest::MakeHistory({{"2024001", ""}, {"2024002", ""}});
    const TDrawHistory ten = TenDraws();
    struct Case {
        const char* what;
        const IDrawHistory* history;
        std::string issue;
        std::string why;  // the refusal without the row's name
    } cases[] = {
        {"no draw at all", &none, "2024001", "历史数据不存在：当前彩票还没有开奖数据，无法按"},
        {"issues without a result", &undrawn, "2024002", "历史数据不存在：当前彩票还没有开奖数据，无法按"},
        {"the lottery's first issue", &ten, "2024001", "历史数据不存在：第2024001期之前还没有开奖数据，无法按"},
    };
    ProgramDir dir;
    Files f(dir);
    for (const Case& c : cases) {
        for (const TFilterKind& kind : FilterKinds()) {
            const auto sample = PastDrawConditions().find(std::string(kind.Name));
            if (sample == PastDrawConditions().end()) continue;
            const std::string name = sample->first;
            WriteBets(f.cur, FirstBets(20));
            WriteBets(f.flt, {"09 10 11 12 13 14"});  // the removed bets of an earlier pass
            const std::string cur = Bytes(f.cur), flt = Bytes(f.flt);
            // A row that needs no draw comes first and does not hide the other.
            TFilterFactory set;
            auto* plain = static_cast<CountByFirstFilter*>(set.Add(std::make_unique<CountByFirstFilter>("计数")));
            set.FindOrCreate(name)->CondText = sample->second;
            TFilterContext ctx = filtertest::HistoryContext(*c.history, c.issue);
            int asked = 0;
            const auto ask = [&](const std::string&) { return ++asked > 0; };

            const auto r = TFilterPass::RunFilter(set, ctx, ask, f.Options());
            EXPECT_EQ(r.State, TFilterPassResult::Outcome::PrepareRefused) << c.what << " " << name;
            EXPECT_NE(r.Message.find(c.why + "“" + name + "”过滤！"), std::string::npos) << c.what << " " << r.Message;
            EXPECT_EQ(asked, 0) << "a refusal, not a question: " << name;
            EXPECT_EQ(plain->prepares, 0) << "nothing is prepared before the refusal: " << name;
            EXPECT_EQ(Bytes(f.cur), cur) << c.what << " " << name;
            EXPECT_EQ(Bytes(f.flt), flt) << c.what << " " << name;
            EXPECT_FALSE(FileExists(f.temp));

            // The program prepares on the main thread: the same refusal.
            std::string message;
            EXPECT_FALSE(TFilterPass::PrepareSet(set, ctx, ask, &message));
            EXPECT_EQ(message, r.Message);
            EXPECT_EQ(asked, 0);
        }
    }
    // One draw before the issue is enough: every row then prepares.
    for (const auto& [name, condition] : PastDrawConditions()) {
        TFilterFactory set;
        set.FindOrCreate(name)->CondText = condition;
        std::string message;
        EXPECT_TRUE(TFilterPass::PrepareSet(set, filtertest::HistoryContext(ten, "2024002"), nullptr, &message))
            << name << " " << message;
    }
}

TEST(FilterPass, TheRefusalNamesEveryRowThatNeedsDrawsAndOnlyThose) {
    ProgramDir dir;
    Files f(dir);
    WriteBets(f.cur, FirstBets(10));
    const TDrawHistory none = filtertest::MakeHistory({});
    const TFilterContext ctx = filtertest::HistoryContext(none, "2024001");
    TFilterFactory set;
    set.FindOrCreate("冷温热号过滤")->CondText = "LWR:20;RH:0-0";
    set.FindOrCreate("散度偏度过滤")->CondText = "K|YYYYYYn:号码散度:1-6";  // the bet alone
    set.FindOrCreate("历史排除过滤")->CondText = "G0:号码和值";
    const auto r = TFilterPass::RunFilter(set, ctx, nullptr, f.Options());
    EXPECT_EQ(r.State, TFilterPassResult::Outcome::PrepareRefused);
    EXPECT_EQ(r.Message, NoDrawText(false, {}, {}, "按“冷温热号过滤”、“历史排除过滤”过滤"));
    EXPECT_EQ(r.Message,
              "历史数据不存在：当前彩票还没有开奖数据，无法按“冷温热号过滤”、“历史排除过滤”过滤！\r\n"
              "请先通过“数据维护”录入或导入开奖数据，或通过“在线升级”下载历史数据。");

    // Rows that need no draw run over a lottery without draws.
    TFilterFactory plain;
    plain.FindOrCreate("散度偏度过滤")->CondText = "K|YYYYYYn:号码散度:1-6";
    AddCountFilter(plain);
    EXPECT_EQ(TFilterPass::RunFilter(plain, ctx, nullptr, f.Options()).State, TFilterPassResult::Outcome::Done);
    // Without a history at all (a run without a database) the rows answer
    // for themselves, as a condition that does not prepare.
    std::string asked;
    TFilterFactory hot;
    hot.FindOrCreate("冷温热号过滤")->CondText = "LWR:20;RH:0-0";
    const auto q = TFilterPass::RunFilter(hot, Context(), [&](const std::string& s) {
        asked = s;
        return false;
    }, f.Options());
    EXPECT_EQ(q.Message, "过滤条件设置错误，过滤操作被取消！");
    EXPECT_EQ(asked, "冷温热号过滤 过滤条件设置错误，忽略并继续吗？");
}

// 七乐彩: 7 of 01-30.
TLotteryInfo Qlc() {
    TLotteryInfo lot;
    lot.LotteryID = 3;
    lot.LotteryName = "七乐彩";
    lot.ACount = 7;
    lot.ZoneA = {5, "七乐彩", 1, 30, 7, 7, 1, true, false};
    return lot;
}

// Every bet of `size` numbers of 01..`top`, in order.
std::vector<std::string> AllBetsOf(int top, int size) {
    std::vector<std::string> bets;
    for (int mask = 0; mask < (1 << top); ++mask) {
        if (__builtin_popcount(static_cast<unsigned>(mask)) != size) continue;
        std::string bet;
        for (int n = 1; n <= top; ++n)
            if (mask & (1 << (n - 1))) bet += (bet.empty() ? "" : " ") + std::string(n < 10 ? "0" : "") + std::to_string(n);
        bets.push_back(bet);
    }
    std::sort(bets.begin(), bets.end());
    return bets;
}

TEST(FilterPass, ADrawRecordRowJudgesByTheDrawsOfItsOwnRangeWhereverTheIssueLies) {
    // 开奖记录过滤 compares with the draws of the range it names, not with the
    // draws before the issue bet on: at the lottery's first issue, or under a
    // lottery without draws, the pass runs it (a range without draws keeps
    // every bet), while a row that reads the draws before the issue is still
    // refused beside it and named alone.
    const TDrawHistory& ssq = filtertest::SsqHistory();
    const TDrawHistory none = filtertest::MakeHistory({});
    const std::string hot = "LWR:20;RH:0-0";
    struct Case {
        const char* what;
        const IDrawHistory* history;
        TLotteryInfo lottery;
        std::string issue;
        std::string condition;
        std::vector<std::string> bets;
        bool withHot;      // a 冷温热号 row beside it
        int64_t kept;      // -1: refused
    } cases[] = {
        // The ten draws of 2003001-2003010 remove the bets of 01-10 that
        // share three or more numbers with one of them, at any issue.
        {"the lottery's first issue", &ssq, filtertest::SsqLottery(), "2003001", "2003001-2003010;D0;D1;D2;D3;",
         AllBetsOf(10, 6), false, 41},
        {"an issue after the range", &ssq, filtertest::SsqLottery(), "2024085", "2003001-2003010;D0;D1;D2;D3;",
         AllBetsOf(10, 6), false, 41},
        {"a range before every draw", &ssq, filtertest::SsqLottery(), "2003001", "2002001-2002010;D0;D1;D2;D3;",
         AllBetsOf(10, 6), false, 210},
        {"a lottery without draws", &none, Qlc(), "2026001", "2026001-2026010;D0;D1;", AllBetsOf(12, 7), false, 792},
        {"beside a row that needs earlier draws", &ssq, filtertest::SsqLottery(), "2003001",
         "2003001-2003010;D0;D1;D2;D3;", AllBetsOf(10, 6), true, -1},
    };
    for (const Case& c : cases) {
        ProgramDir dir;
        Files f(dir);
        WriteBets(f.cur, c.bets);
        TFilterFactory set;
        set.FindOrCreate("开奖记录过滤")->CondText = c.condition;
        if (c.withHot) set.FindOrCreate("冷温热号过滤")->CondText = hot;
        TFilterContext ctx = filtertest::HistoryContext(*c.history, c.issue);
        ctx.Lottery = c.lottery;
        TFilterPassOptions o = f.Options();
        o.Lottery = c.lottery;
        int asked = 0;
        const auto ask = [&](const std::string&) { return ++asked > 0; };

        // The main window and 总容错助手 prepare the set before they judge,
        // the batch run each scheme it loads, 过滤校验 the set it explains.
        std::string message;
        EXPECT_EQ(TFilterPass::PrepareSet(set, ctx, ask, &message), c.kept >= 0) << c.what << " " << message;
        const std::string scheme = dir.File("scheme.flt");
        set.SaveToFile(scheme);
        TFilterFactory batch;
        std::string batchError;
        EXPECT_EQ(LoadScheme(batch, scheme, TBatchEnv{ctx, ask, nullptr}, batchError), c.kept >= 0) << c.what;
        EXPECT_EQ(batchError, c.kept >= 0 ? std::string() : message) << c.what;
        std::string validated;
        EXPECT_EQ(TFltValidate::Validate({c.bets.front()}, true, set, ctx, ask, nullptr, dir.File("check.htm"), validated),
                  c.kept >= 0)
            << c.what << " " << validated;
        const auto r = TFilterPass::RunFilter(set, ctx, ask, o);
        EXPECT_EQ(asked, 0) << c.what;
        if (c.kept < 0) {
            EXPECT_EQ(r.State, TFilterPassResult::Outcome::PrepareRefused) << c.what;
            EXPECT_EQ(r.Message, message);
            EXPECT_EQ(r.Message, "历史数据不存在：第" + c.issue + "期之前还没有开奖数据，无法按“冷温热号过滤”过滤！\r\n"
                                 "请检查当前期号，或在“数据维护”中录入之前的开奖数据。")
                << c.what;
            continue;
        }
        ASSERT_EQ(r.State, TFilterPassResult::Outcome::Done) << c.what << " " << r.Message;
        EXPECT_EQ(r.Kept, c.kept) << c.what;
        EXPECT_EQ(static_cast<int64_t>(ReadBets(f.cur).size()), c.kept) << c.what;
    }
}

TEST(FilterPass, TheSnapshotAtTheSettingsDepthRestoresTheBetsBeforeThePass) {
    ProgramDir dir;
    Files f(dir);
    WriteBets(f.cur, {"01 10 15 20 25 30", "02 10 15 20 25 30"});
    const std::string before = Bytes(f.cur);
    TUnDoList undo(dir.Path().string(), f.cur);
    TFilterFactory set;
        AddCountFilter(set);
    TFilterPassOptions o = f.Options();
    o.Undo = &undo;
    o.UndoDepth = 3;
    ASSERT_EQ(TFilterPass::RunFilter(set, Context(), nullptr, o).State, TFilterPassResult::Outcome::Done);
    EXPECT_EQ(undo.Capacity(), 3);
    EXPECT_NE(Bytes(f.cur), before);
    undo.Undo();
    EXPECT_EQ(Bytes(f.cur), before);
}

}  // namespace
}  // namespace vek

namespace vek {
namespace {

using namespace maintest;

// A process that dies between the two renames leaves the removed bets of a
// pass that never finished beside the bet file before it. They are not
// offered for recovery or validation as removed from that bet file.
TEST(FilterPass, RemovedBetsOfAPassThatDiedBetweenTheRenamesAreNotTakenForTheBetFiles) {
    ProgramDir dir;
    Files f(dir);
    WriteBets(f.cur, FirstBets(3000));
    TFilterFactory set;
    auto* comm = static_cast<TCommFilterBase*>(set.FindOrCreate("常用过滤"));
    comm->CondText = "号码和值:60-100;";

    // The replaced outputs are kept under a second name only until the
    // background removal, or the failure, is over.
    const auto noOldNames = [&dir] {
        for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
            if (e.path().filename().string().find(".old") != std::string::npos) return false;
        return true;
    };

    // A finished pass: the pair belongs together.
    ASSERT_EQ(TFilterPass::RunFilter(set, Context(), nullptr, f.Options()).State, TFilterPassResult::Outcome::Done);
    EXPECT_TRUE(RemovedBetsBelong(f.cur, f.flt));
    FinishRemovals();
    EXPECT_TRUE(noOldNames());
    const std::string before = Bytes(f.cur);
    EXPECT_FALSE(TFltCallback::LoadRemovedBets(f.flt, Ssq(), f.cur).empty());

    // The next pass dies after the removed bets were renamed into place.
    comm->CondText = "号码和值:70-90;";
    TBetFileWriter::SetBetweenRenamesHook([] { throw FileError("killed"); });
    const auto r = TFilterPass::RunFilter(set, Context(), nullptr, f.Options());
    TBetFileWriter::SetBetweenRenamesHook({});
    EXPECT_EQ(r.State, TFilterPassResult::Outcome::Failed);
    EXPECT_EQ(Bytes(f.cur), before);
    // The scratch copy taken before the commit frees its replaced copy in the
    // background; only the failed renames' own second names are gone at once.
    FinishRemovals();
    EXPECT_TRUE(noOldNames());
    EXPECT_FALSE(RemovedBetsBelong(f.cur, f.flt));
    EXPECT_TRUE(TFltCallback::LoadRemovedBets(f.flt, Ssq(), f.cur).empty());
    EXPECT_FALSE(TFltCallback::LoadRemovedBets(f.flt, Ssq()).empty());  // the file itself is readable

    // A removed-bets file without a stamp (an older program's) still counts.
    std::string old = Bytes(f.flt);
    std::fill(old.begin() + 24, old.begin() + 32, '\0');
    WriteFileAtomic(f.flt, old);
    EXPECT_TRUE(RemovedBetsBelong(f.cur, f.flt));
}

// Both outputs reach the disk before either replaces a file, whatever the
// file system: renamed unsynced, a power cut could leave the bet file empty.
TEST(FilterPass, OutputsAreOnTheDiskBeforeTheyReplaceTheOldFiles) {
    ProgramDir dir;
    Files f(dir);
    WriteBets(f.cur, FirstBets(3000));
    WriteBets(f.flt, FirstBets(10));
    TFilterFactory set;
    auto* comm = static_cast<TCommFilterBase*>(set.FindOrCreate("常用过滤"));
    comm->CondText = "号码和值:60-100;";
    {
        test::DurableLog log;
        ASSERT_EQ(TFilterPass::RunFilter(set, Context(), nullptr, f.Options()).State,
                  TFilterPassResult::Outcome::Done);
        const int syncCur = log.IndexOf("sync ~CurTZ.vek"), syncFlt = log.IndexOf("sync ~FltTZ.vek");
        const int renameCur = log.IndexOf("rename ~CurTZ.vek"), renameFlt = log.IndexOf("rename ~FltTZ.vek");
        ASSERT_GE(syncCur, 0);
        ASSERT_GE(syncFlt, 0);
        EXPECT_LT(std::max(syncCur, syncFlt), std::min(renameCur, renameFlt));
        EXPECT_LT(renameFlt, renameCur);
        const std::vector<std::string> calls = log.Calls();
        ASSERT_LT(renameCur + 1, static_cast<int>(calls.size()));
        EXPECT_EQ(calls[static_cast<size_t>(renameCur) + 1], "folder");
    }
    FinishRemovals();

    // A sync that fails (a full or failing disk) replaces neither file.
    const std::string cur = Bytes(f.cur), flt = Bytes(f.flt);
    comm->CondText = "号码和值:70-90;";
    for (const char* failing : {"~CurTZ.vek", "~FltTZ.vek"}) {
        test::DurableLog log;
        log.FailSyncOf(failing);
        const auto r = TFilterPass::RunFilter(set, Context(), nullptr, f.Options());
        EXPECT_EQ(r.State, TFilterPassResult::Outcome::Failed) << failing;
        EXPECT_EQ(Bytes(f.cur), cur) << failing;
        EXPECT_EQ(Bytes(f.flt), flt) << failing;
    }
    FinishRemovals();
}

}  // namespace
}  // namespace vek
