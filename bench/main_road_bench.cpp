// The main road over every bet of 6 from 33 (1,107,568 bets):
//   FilterPass/threads   the whole filter pass as the main window runs it:
//                        the set prepared against the real 双色球 history,
//                        the bet file read (and copied to "~TempTZ.vek"),
//                        every bet judged, the kept and the removed bets
//                        written and renamed into place.
//                        target < 1 s wall on 2 cores
//                        "bets/s" is the pass's rate; threads 0 means all
//                        cores of the machine
//   ReadPage             one page of 1,000 bets at a random place of the
//                        file, as the result view shows it   target < 5 ms
// The set is the common filter with its sixteen rows (two of them tolerant)
// and ten condition kinds, four of them in the total tolerance 0-2; "kept"
// is the number of bets it keeps (it must not change with the threads).
// Run: build/bench/main_road_bench

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "chip/chip_file.h"
#include "chip/vek_result.h"
#include "common/paths.h"
#include "filter/comm_filter.h"
#include "filter/draw_history.h"
#include "filter/filter_factory.h"
#include "main/filter_area.h"
#include "main/filter_pass.h"
#include "main/result_edit.h"

using namespace vek;

namespace {

constexpr int kN = 33;
constexpr int kK = 6;
constexpr int64_t kBets = 1107568;

TLotteryInfo Ssq() {
    TLotteryInfo lot;
    lot.LotteryID = 1;
    lot.LotteryName = "双色球";
    lot.ACount = kK;
    lot.BCount = 1;
    lot.HasZoneB = true;
    lot.ZoneA.RuleID = 1;
    lot.ZoneA.CodeMin = 1;
    lot.ZoneA.CodeMax = kN;
    lot.ZoneA.CodeCount = kK;
    lot.ZoneA.KjBaseCodeCount = kK;
    lot.ZoneA.KjSpecCodeCount = 1;
    lot.ZoneB.RuleID = 2;
    lot.ZoneB.CodeMin = 1;
    lot.ZoneB.CodeMax = 16;
    lot.ZoneB.CodeCount = 1;
    return lot;
}

std::vector<TStatDraw> SsqRows() {
    std::vector<TStatDraw> rows;
    std::ifstream in(std::string(VEK_SHARED_DATA) + "/draws/ssq.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream f(line);
        std::string issue, date, n, a, b;
        f >> issue >> date;
        for (int i = 0; i < kK && f >> n; ++i) a += (i ? " " : "") + n;
        f >> b;
        if (!a.empty()) rows.push_back({issue, a, b});
    }
    return rows;
}

const TDrawHistory& History() {
    static const TDrawHistory h = [] {
        TDrawHistory x;
        x.Assign(Ssq(), SsqRows());
        if (x.Rows().empty()) std::fprintf(stderr, "no draws in %s\n", VEK_SHARED_DATA);
        return x;
    }();
    return h;
}

TFilterContext Context() {
    TFilterContext ctx;
    ctx.Lottery = Ssq();
    const auto& rows = History().Rows();
    ctx.Issue = rows.empty() ? "2024001" : std::to_string(std::stoll(rows.back().Issue) + 1);
    ctx.History = &History();
    return ctx;
}

// The filter area a user fills for a pass: the common filter's rows and ten
// ticked rows, four of them counting towards the total tolerance.
TFilterArea RealisticArea() {
    TFilterArea area;
    for (const auto& row : kCommRows)
        area.CommCondition += std::string(row.Name) + ":" + std::to_string(row.DefaultMin) + "-" +
                              std::to_string(row.DefaultMax) + ";";
    area.CommTolNames = "AC值|连号组数|";
    const auto& rows = History().Rows();
    const std::string records =
        rows.size() < 101 ? std::string("2003001-2003002") : rows[rows.size() - 101].Issue + "-" + rows.back().Issue;
    struct Row {
        const char* kind;
        std::string cond;
        bool tolerant;
    } ticked[] = {
        {"号码和值过滤", "K|YYYYYYn:号码和值:60-150", false},
        {"连续号码过滤", "K|YYYYYYn:连号个数:0-2", true},
        {"遗漏总值过滤", "K|YYYYYYn:号码遗漏总值:10-120", false},
        {"冷温热号过滤", "LWR:20;RH:0-4;LH:0-3", true},
        {"开奖记录过滤", records + ";D0;D1;D2;", false},
        {"历史排除过滤", "G0:号码和值;G1:AC值", false},
        {"尾数匹配过滤", "K|13,#,579,0,*,2468:1,2,3,4", true},
        {"余数过滤", "3/0:0,1,2,3", false},
        {"号码区间过滤", "D|YYYYYYn:01-11:4-6", true},
        {"遗传号码过滤", "K|YYYYYYn:G1YC:0-2", false},
    };
    for (const auto& r : ticked) {
        const int row = TFilterArea::SupRowOf(r.kind);
        if (row == 0) std::fprintf(stderr, "no row shows %s\n", r.kind);
        if (TFilterRowState* s = area.SupRow(row)) *s = {true, r.cond, r.tolerant};
    }
    area.TotalChecked = true;
    area.TotalMin = 0;
    area.TotalMax = 2;
    return area;
}

// A folder with the bet file of every bet, written once per run.
struct Scratch {
    Scratch() {
        folder = (std::filesystem::temp_directory_path() / ("vek_main_road_bench_" + std::to_string(::getpid())))
                     .string();
        std::filesystem::create_directories(folder);
        ProgramFolder::Set(folder);
        input = folder + "/input.vek";
        TChipRecords records(kK * 3 - 1);
        records.Reserve(static_cast<size_t>(kBets));
        int c[kK];
        for (int i = 0; i < kK; ++i) c[i] = i + 1;
        char buf[32];
        for (;;) {
            std::snprintf(buf, sizeof buf, "%02d %02d %02d %02d %02d %02d", c[0], c[1], c[2], c[3], c[4], c[5]);
            records.Add(buf);
            int i = kK - 1;
            while (i >= 0 && c[i] == kN - (kK - 1 - i)) --i;
            if (i < 0) break;
            ++c[i];
            for (int j = i + 1; j < kK; ++j) c[j] = c[j - 1] + 1;
        }
        SaveChipRecords(input, records);
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::string folder;
    std::string input;
};

const Scratch& Files() {
    static const Scratch s;
    return s;
}

void BM_FilterPass(benchmark::State& state) {
    const Scratch& files = Files();
    const TFilterArea area = RealisticArea();
    const TFilterContext ctx = Context();
    TFilterPassOptions o;
    o.InputFile = files.input;
    o.CurTZFile = files.folder + "/~CurTZ.vek";
    o.FltTZFile = files.folder + "/~FltTZ.vek";
    o.TempTZFile = files.folder + "/~TempTZ.vek";
    o.Lottery = ctx.Lottery;
    o.Threads = static_cast<int>(state.range(0));
    TFilterPassResult last;
    for (auto _ : state) {
        TFilterFactory set;
        area.BuildFilterSet(set);
        last = TFilterPass::FilterPass(set, ctx, nullptr, o);
        if (last.State != TFilterPassResult::Outcome::Done) {
            state.SkipWithError(last.Message.c_str());
            return;
        }
    }
    state.counters["bets/s"] = benchmark::Counter(static_cast<double>(kBets), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["kept"] = static_cast<double>(last.Kept);
    state.counters["threads"] = last.ThreadsUsed;
}

void BM_ReadPage(benchmark::State& state) {
    const Scratch& files = Files();
    const TVekResult lib(Ssq());
    const int pages = lib.GetPageCount(files.input);
    std::mt19937 random(1);
    size_t rows = 0;
    for (auto _ : state) {
        const int page = std::uniform_int_distribution<int>(1, pages)(random);
        const TResultPage p = TResultEdit::ReadPage(lib, files.input, page);
        rows += p.Rows.size();
        benchmark::DoNotOptimize(p.Rows.data());
    }
    state.counters["rows/page"] = static_cast<double>(rows) / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(BM_FilterPass)->Arg(1)->Arg(2)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ReadPage)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
