// Validation and batch runs:
//   Validate30Filters3000Draws  a 30-filter set explained over 3,000 past
//                               双色球 draws into the report page   target < 1 s
//   ValidateHistory30Filters3000Draws  the same as 历史开奖校验 runs it:
//                               each draw explained and judged at its own
//                               issue against the history before it  target < 1 s
//   BatchRun10Plans             a batch of 10 plans over all 1,107,568 bets of
//                               6 from 33, every plan judging every bet (all
//                               ticked, tolerance 0-10), files written  target < 3 s
//                               (/1 on one thread, /0 one per processor)
//   BatchRunOneRowPlans/P/T     P one-row plans of the common filter
//                               (tolerance 0-2, as pass_compare.py's batch
//                               row) over the same bets on T threads (0: one
//                               per processor); /1/1 against /10/1 gives what
//                               each added plan costs a bet       target: one
//                               thread within 1.5x of bench/reference's C++
//   PairQuickCheck100k          the quick second-prize check over 100,000
//                               bets, file read and rewritten         target < 0.5 s
//   TolAssistant30Filters500Draws  总容错助手: a prepared 30-filter set
//                               replayed over 500 past 双色球 draws   target < 1 s
//   PairCount/Subsets, PairCount/Pairs  the two ways of counting K-sharing
//                               bets over the same 20,000 bets (their ratio
//                               is what the subset tables save)
// Each case prints its time per run; "bets" and "kept" say what was judged.
// Run: build/bench/batch_bench

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/chip/chip_file.h"
#include "engine/common/file_util.h"
#include "engine/common/paths.h"
#include "engine/filter/batch_flt.h"
#include "engine/filter/comm_filter.h"
#include "engine/filter/draw_history.h"
#include "engine/filter/filter_factory.h"
#include "engine/filter/filter_kinds.h"
#include "engine/filter/flt_validate.h"
#include "engine/filter/pair_check.h"
#include "engine/filter/tol_assistant.h"
#include "engine/stat/stat_history.h"
#include "shared/bench_data.h"

using namespace vek;
using namespace vek::bench;

namespace {

// A scratch program folder, made again for each case (the previous one
// removes it when it ends).
std::string Folder() {
    const auto p = std::filesystem::temp_directory_path() / ("vek_batch_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(p);
    ProgramFolder::Set(p.string());
    return p.string();
}

struct RemoveFolder {
    ~RemoveFolder() {
        std::error_code ec;
        std::filesystem::remove_all(Folder(), ec);
    }
};

// The common filter's sixteen rows, each shifted by `shift`, every row
// tolerant; a sum-parity and a tail-type filter in the total tolerance.
void BuildPlan(TFilterFactory& set, int shift) {
    auto* comm = static_cast<TCommFilterBase*>(set.FindOrCreate("常用过滤"));
    std::string rows, tol;
    for (const auto& row : kCommRows) {
        rows += std::string(row.Name) + ":" + std::to_string(row.DefaultMin + shift % 2) + "-" +
                std::to_string(row.DefaultMax + shift) + ";";
        tol += std::string(row.Name) + "|";
    }
    comm->CondText = rows;
    comm->TolNames = tol;
    AddTolerantParityAndTailType(set);
    set.SetTotalTolerance(true, 0, 4 + shift % 3);
}

// The first `limit` 双色球 draws: issue and first zone.
std::vector<TStatDraw> SsqRows(size_t limit) {
    std::vector<TStatDraw> out;
    std::ifstream in(std::string(VEK_SHARED_DATA) + "/draws/ssq.txt");
    std::string line;
    while (out.size() < limit && std::getline(in, line)) {
        std::istringstream fields(line);
        std::string issue, date, n, text;
        fields >> issue >> date;
        for (int i = 0; i < 6 && fields >> n; ++i) text += (i ? " " : "") + n;
        if (!text.empty()) out.push_back({issue, text, ""});
    }
    return out;
}

std::vector<std::string> SsqDraws(size_t limit) {
    std::vector<std::string> out;
    for (const TStatDraw& d : SsqRows(limit)) out.push_back(d.ResultA1);
    return out;
}

// Ten of each of three kinds, each with its own name.
void BuildValidationSet(TFilterFactory& set) {
    const char* kinds[] = {"常用过滤", "和值奇偶过滤", "尾数类型过滤"};
    TFilterFactory templ;
    BuildPlan(templ, 0);
    for (int i = 0; i < 10; ++i)
        for (const char* kind : kinds) {
            const TFilterCreator make = FindFilterKind(kind);
            std::unique_ptr<TFilter> f = make();
            const TFilter* src = templ.Find(kind);
            f->CondText = src->CondText;
            f->TotalTolerant = src->TotalTolerant;
            if (auto* c = dynamic_cast<TCommFilterBase*>(f.get()))
                c->TolNames = static_cast<const TCommFilterBase*>(src)->TolNames;
            f->Name = std::string(kind) + std::to_string(i + 1);
            set.Add(std::move(f));
        }
}

void BM_Validate30Filters3000Draws(benchmark::State& state) {
    RemoveFolder cleanup;
    const std::vector<std::string> draws = SsqDraws(3000);
    TFilterFactory set;
    BuildValidationSet(set);
    const std::string report = Folder() + "/~FltCheck.htm";
    for (auto _ : state) {
        std::string result;
        if (!TFltValidate::Validate(draws, true, set, PlainContext(), {}, nullptr, report, result))
            state.SkipWithError(result.c_str());
    }
    state.counters["bets"] = static_cast<double>(draws.size());
    state.counters["filters"] = set.GetCount();
    state.counters["page_kb"] = static_cast<double>(FileSize(report)) / 1024.0;
}

void BM_TolAssistant30Filters500Draws(benchmark::State& state) {
    RemoveFolder cleanup;
    const std::vector<TStatDraw> draws = SsqRows(500);
    std::vector<const TStatDraw*> window;
    for (const TStatDraw& d : draws) window.push_back(&d);
    TFilterFactory set;
    BuildValidationSet(set);
    for (int i = 0; i < set.GetCount(); ++i) set.GetFilter(i)->TotalTolerant = true;
    if (!set.PrepareAll(PlainContext(), {})) state.SkipWithError("the set does not prepare");
    TFltErrAssistant assistant;
    assistant.SetTotal(set);
    for (auto _ : state) {
        assistant.Compute(window);
        benchmark::DoNotOptimize(assistant.ValueMax());
    }
    state.counters["draws"] = static_cast<double>(assistant.IssueVals().size());
    state.counters["max"] = assistant.ValueMax();
    state.counters["filters"] = set.GetCount();
}

void BM_ValidateHistory30Filters3000Draws(benchmark::State& state) {
    RemoveFolder cleanup;
    std::vector<TStatDraw> rows = SsqRows(3000);
    TStrArrayChip draws;
    std::vector<std::string> issues;
    for (const TStatDraw& d : rows) {
        draws.push_back(d.ResultA1);
        issues.push_back(d.Issue);
    }
    TDrawHistory history;
    TFilterContext ctx = PlainContext();
    history.Assign(ctx.Lottery, std::move(rows));
    ctx.History = &history;
    TFilterFactory set;
    BuildValidationSet(set);
    const std::string report = Folder() + "/~FltCheck.htm";
    int64_t kept = 0;
    for (auto _ : state) {
        std::string result;
        if (!TFltValidate::Validate(draws, true, set, ctx, {}, nullptr, report, result, &issues))
            state.SkipWithError(result.c_str());
        kept = TFltValidate::CountKept(draws, issues, set);
    }
    state.counters["bets"] = static_cast<double>(draws.size());
    state.counters["kept"] = static_cast<double>(kept);
    state.counters["filters"] = set.GetCount();
}

// Times batch runs of `plans` (saved into `dir` beside "all.vek") over every
// bet of 01-33, tolerance 0-`canErrMax`, on `threads` threads.
TBatchRunResult TimeBatchRuns(benchmark::State& state, const std::string& dir, const TArrFltProject& plans,
                              int canErrMax, int threads) {
    TBatchEnv env;
    env.Context = PlainContext();
    TBatchRunOptions o;
    o.CurTZFile = dir + "/~CurTZ.vek";
    o.FltTZFile = dir + "/~FltTZ.vek";
    o.CanErr = true;
    o.CanErrMin = 0;
    o.CanErrMax = canErrMax;
    o.Lottery = env.Context.Lottery;
    o.Threads = threads;
    TBatchRunResult r;
    for (auto _ : state) {
        state.PauseTiming();
        CopyFileReplacing(dir + "/all.vek", o.CurTZFile, TLotteryInfo{});
        state.ResumeTiming();
        r = TBatchFlt::Run(plans, env, o);
        if (r.State != TBatchRunResult::Outcome::Done) state.SkipWithError(r.Msg.c_str());
    }
    state.counters["bets"] = static_cast<double>(r.Before);
    state.counters["kept"] = static_cast<double>(r.Kept);
    return r;
}

void BM_BatchRun10Plans(benchmark::State& state) {
    RemoveFolder cleanup;
    const std::string dir = Folder();
    WriteAllBetsFile(dir + "/all.vek");
    TArrFltProject plans;
    for (int i = 0; i < 10; ++i) {
        TFilterFactory plan;
        BuildPlan(plan, i);
        const std::string path = dir + "/plan" + std::to_string(i) + ".flt";
        plan.SaveToFile(path);
        plans.push_back({path, true});
    }
    TimeBatchRuns(state, dir, plans, 10, static_cast<int>(state.range(0)));
}

void BM_BatchRunOneRowPlans(benchmark::State& state) {
    // The rows of pass_compare.py's batch row, in its order.
    static const char* const kRows[] = {"奇号个数:2-5;", "号码和值:60-180;", "AC值:6-16;", "连号个数:0-3;",
                                        "质号个数:2-4;", "最大号码:28-36;", "最小号码:1-8;", "号码和值:70-170;",
                                        "AC值:7-15;", "奇号个数:1-4;"};
    RemoveFolder cleanup;
    const std::string dir = Folder();
    WriteAllBetsFile(dir + "/all.vek");
    TArrFltProject plans;
    for (int i = 0; i < state.range(0); ++i) {
        TFilterFactory plan;
        plan.FindOrCreate("常用过滤")->CondText = kRows[i % std::size(kRows)];
        const std::string path = dir + "/row" + std::to_string(i) + ".flt";
        plan.SaveToFile(path);
        plans.push_back({path, true});
    }
    const TBatchRunResult r = TimeBatchRuns(state, dir, plans, 2, static_cast<int>(state.range(1)));
    state.counters["per_bet"] =
        benchmark::Counter(static_cast<double>(r.Before), benchmark::Counter::kIsIterationInvariantRate |
                                                              benchmark::Counter::kInvert);
}

std::vector<std::string> RandomBets(size_t n, uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::vector<std::string> out;
    out.reserve(n);
    char buf[24];
    for (size_t i = 0; i < n; ++i) {
        uint64_t m = 0;
        while (__builtin_popcountll(m) < 6) m |= uint64_t{1} << (1 + rng() % 33);
        int c[6], k = 0;
        for (int b = 1; b <= 33; ++b)
            if (m >> b & 1) c[k++] = b;
        std::snprintf(buf, sizeof buf, "%02d %02d %02d %02d %02d %02d", c[0], c[1], c[2], c[3], c[4], c[5]);
        out.emplace_back(buf);
    }
    return out;
}

void BM_PairQuickCheck100k(benchmark::State& state) {
    RemoveFolder cleanup;
    const std::string dir = Folder();
    const std::string original = dir + "/pairs.vek";
    const std::string cur = dir + "/~CurTZ.vek";
    SaveChipRecords(original, TChipRecords::FromLines(RandomBets(100000, 7)));
    TPairRunResult r;
    for (auto _ : state) {
        state.PauseTiming();
        CopyFileReplacing(original, cur, TLotteryInfo{});
        state.ResumeTiming();
        r = TPairCheck::RunQuick(TLotteryInfo{}, cur, 5, 20, 48, nullptr, nullptr);
        if (r.State != TPairRunResult::Outcome::Done) state.SkipWithError(r.Msg.c_str());
    }
    state.counters["bets"] = static_cast<double>(r.Before);
    state.counters["kept"] = static_cast<double>(r.Kept);
}

void BM_PairCount(benchmark::State& state) {
    const bool subsets = state.range(0) == 1;
    std::vector<uint64_t> masks;
    std::mt19937_64 rng(11);
    for (int i = 0; i < 20000; ++i) {
        uint64_t m = 0;
        while (__builtin_popcountll(m) < 6) m |= uint64_t{1} << (1 + rng() % 33);
        masks.push_back(m);
    }
    std::vector<int32_t> out;
    for (auto _ : state) {
        if (subsets)
            TPairCheck::CountOverlapsBySubsets(masks, 5, 5, out);
        else
            TPairCheck::CountOverlapsPairwise(masks, 5, 5, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel(subsets ? "subset tables" : "pair by pair");
    state.counters["bets"] = static_cast<double>(masks.size());
}

}  // namespace

BENCHMARK(BM_Validate30Filters3000Draws)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ValidateHistory30Filters3000Draws)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TolAssistant30Filters500Draws)->Unit(benchmark::kMillisecond)->Iterations(3);
// Argument: threads (0: one per processor).
BENCHMARK(BM_BatchRun10Plans)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
// Arguments: plans, threads (0: one per processor).
BENCHMARK(BM_BatchRunOneRowPlans)
    ->Args({1, 1})
    ->Args({10, 1})
    ->Args({10, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();
BENCHMARK(BM_PairQuickCheck100k)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PairCount)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(2);

BENCHMARK_MAIN();
