// The statistics engine at full size:
// - every table kind (and a few chart codes) over the whole shipped 双色球
//   history of 3,180 draws; each should stay under 50 ms;
// - result-set statistics over every bet of 6 from 33 with a blue number
//   (1,107,568 bets): a feature distribution and the 1-, 2- and 3-number
//   combination counts; together under 2 s; the distribution of one feature
//   alone (结果分布统计) at most 1 s;
// - the win query over the same file, the work table written; at most 0.5 s.
// Times are reported per iteration in milliseconds.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/chip/chip_file.h"
#include "engine/common/paths.h"
#include "engine/data/dm_lottery.h"
#include "engine/data/lottery_db.h"
#include "engine/stat/chart_engine.h"
#include "engine/stat/result_stat.h"
#include "engine/stat/shot_query.h"
#include "engine/stat/stat_history.h"
#include "engine/stat/stat_tables.h"

namespace {

namespace fs = std::filesystem;
using namespace vek;

struct World {
    fs::path Dir;
    std::unique_ptr<TdmLottery> Dm;
    TLotteryInfo Lot;
    TStatHistory History;
    std::string BetFile;

    World() {
        Dir = fs::temp_directory_path() / ("vek_stat_bench_" + std::to_string(::getpid()));
        fs::create_directories(Dir);
        const std::string db = (Dir / "vek.db").string();
        TLotteryDb::CreateDatabase(db, ProgramFolder::ResourceDir() + "db/");
        Dm = std::make_unique<TdmLottery>(db);
        Dm->GetLotteryInfo(1, Lot);
        Dm->SetCurLottery(Lot);
        History.Load(*Dm, Lot);
        History.LoadMissStats(*Dm);

        // Every 6 of 33, the blue number cycling through 1..16.
        BetFile = (Dir / "bets.vek").string();
        TChipRecords recs(22);
        recs.Reserve(1107568);
        int c[6] = {1, 2, 3, 4, 5, 6};
        char text[32];
        for (int64_t k = 0;; ++k) {
            std::snprintf(text, sizeof text, "%02d %02d %02d %02d %02d %02d + %02d", c[0], c[1], c[2], c[3], c[4],
                          c[5], static_cast<int>(k % 16) + 1);
            recs.Add(text);
            int i = 5;
            while (i >= 0 && c[i] == 33 - 5 + i) --i;
            if (i < 0) break;
            ++c[i];
            for (int j = i + 1; j < 6; ++j) c[j] = c[j - 1] + 1;
        }
        SaveChipRecords(BetFile, recs);
    }
    ~World() {
        Dm.reset();
        std::error_code ec;
        fs::remove_all(Dir, ec);
    }
};

World& TheWorld() {
    static World w;
    return w;
}

void TableKind(benchmark::State& state) {
    World& w = TheWorld();
    const int kind = static_cast<int>(state.range(0));
    TStatTableArgs args;
    args.FromIssue = "";
    args.ToIssue = "9999999";
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string rows = BuildStatTable(kind, w.History, args);
        bytes = rows.size();
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["draws"] = static_cast<double>(w.History.AllResultDraws().size());
    state.counters["html_kB"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(TableKind)
    ->ArgName("kind")
    ->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Arg(5)->Arg(6)->Arg(10)->Arg(11)->Arg(12)->Arg(13)
    ->Arg(23)->Arg(29)->Arg(31)
    ->Unit(benchmark::kMillisecond);

void ChartCode(benchmark::State& state) {
    World& w = TheWorld();
    TChartRequest req;
    req.Code = static_cast<int>(state.range(0));
    req.Mode = ChartTable;
    switch (req.Code) {
    case 551: req.Arg = "30期热号"; break;
    case 572: req.Arg = "热线码命中(含特码)"; break;
    case 802: req.Arg = "[20,5]"; break;
    case 501: req.Arg = "YYYYYY"; break;
    default: break;
    }
    for (auto _ : state) {
        const TChartRun r = BuildChartSeries(req, w.History, "", "9999999");
        benchmark::DoNotOptimize(r.ValueAvg);
    }
}
BENCHMARK(ChartCode)->ArgName("code")->Arg(21)->Arg(501)->Arg(551)->Arg(572)->Arg(802)->Arg(1010)->Unit(
    benchmark::kMillisecond);

// The distribution of one feature plus the 1-, 2- and 3-number counts.
void ResultSetStatistics(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        TResultDistribution d;
        TResultStat::Distribution(w.BetFile, "号码和值", "YYYYYYY", w.Lot, d);
        const TChipRecords recs = LoadChipRecords(w.BetFile, TLotteryInfo{});
        std::vector<std::string_view> entries;
        entries.reserve(recs.Count());
        for (size_t i = 0; i < recs.Count(); ++i) entries.push_back(recs.Text(i));
        size_t rows = 0;
        for (int n = 1; n <= 3; ++n) rows += TResultStat::CountCombinations(entries, n, false, w.Lot).size();
        benchmark::DoNotOptimize(rows);
        state.counters["bets"] = static_cast<double>(d.RecordCount);
    }
}
BENCHMARK(ResultSetStatistics)->Unit(benchmark::kMillisecond);

// 结果分布统计: one feature over the whole file, as the window runs it.
void ResultDistribution(benchmark::State& state) {
    World& w = TheWorld();
    const std::string_view name = kResultFeatureNames[state.range(0)];
    for (auto _ : state) {
        TResultDistribution d;
        TResultStat::Distribution(w.BetFile, name, "YYYYYYY", w.Lot, d);
        benchmark::DoNotOptimize(d.Values.data());
        state.counters["bets"] = static_cast<double>(d.RecordCount);
    }
    state.SetLabel(std::string(name));
}
BENCHMARK(ResultDistribution)->ArgName("feature")->Arg(0)->Arg(9)->Arg(29)->Unit(benchmark::kMillisecond);

// The win query against the newest real draw: matching and the work table.
void WinQuery(benchmark::State& state) {
    World& w = TheWorld();
    TArrWinMod grades;
    TShotQuery::LoadGrades(*w.Dm, 1, grades);
    const std::string issue = w.History.IssueList().front();
    const std::string draw = w.History.GetDrawResult(issue, 0, false) + " + " + w.History.Draws().back().ResultA2;
    for (auto _ : state) {
        const std::string msg = TShotQuery::RunQuery(*w.Dm, w.BetFile, draw, grades, w.Lot);
        benchmark::DoNotOptimize(msg.data());
    }
    const TShotQueryResult r = TShotQuery::MatchBetFile(w.BetFile, draw, grades, w.Lot);
    state.counters["bets"] = static_cast<double>(r.Checked);
    state.counters["winners"] = static_cast<double>(r.Size());
}
BENCHMARK(WinQuery)->Unit(benchmark::kMillisecond);

// Matching alone, without the work table.
void WinQueryMatchOnly(benchmark::State& state) {
    World& w = TheWorld();
    TArrWinMod grades;
    TShotQuery::LoadGrades(*w.Dm, 1, grades);
    const std::string draw = "01 02 03 04 05 06 + 07";
    for (auto _ : state) {
        const TShotQueryResult r = TShotQuery::MatchBetFile(w.BetFile, draw, grades, w.Lot);
        benchmark::DoNotOptimize(r.Size());
    }
}
BENCHMARK(WinQueryMatchOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
