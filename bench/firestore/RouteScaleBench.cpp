// The document database at a real gym's size, through the public API, beside raw SQLite with
// json_extract indexes answering the same queries: 55,000 routes (100 walls of 500 and one of
// 5,000) and, to see how each figure grows, 10,000 (20 walls of 500).
//   1. one wall's list, newest first, and a point read (goal: within 1.5x raw);
//   2. one creator's newest 50 across all walls (goal: within 2x raw);
//   3. the newest 20 across all walls (goal: within 2x raw);
//   4. the first query 2 after opening the file afresh, and its peak memory (goal: within 5x raw's
//      first query on a fresh connection);
//   5. one route write with ten listeners and a count: the main thread's CPU time until every
//      affected listener has the committed route (goal: under 4 ms), and the wall time;
//   6. a batch of 400 new routes (goal: within 1.5x raw);
// every figure within 1.5x from 10k to 55k routes. Also the walls tab's document memory with 5,000
// walls (no goal yet). Each figure is the median of its runs; a table at the end sets them side by
// side with the goals. The run takes about two minutes (filling 55,000 routes once is part of it);
// one size alone: build/bin/firestore_scale_bench --benchmark_filter=/10000
#include "bench/firestore/FilledGym.h"
#include "bench/firestore/ScaleReport.h"
#include "bench/firestore/ScaleScenarios.h"
#include "bench/support/BenchMain.h"

#include <QCoreApplication>

namespace {

void registerScaleBenchmarks()
{
    using namespace vrex::bench;
    const auto bothGyms = [](const char* name, void (*scenario)(benchmark::State&), int iterations) {
        return benchmark::RegisterBenchmark(name, scenario)->Arg(10'000)->Arg(55'000)->Iterations(iterations)->UseManualTime();
    };
    bothGyms("wallListNewestFirst", wallListNewestFirst, 50)->Unit(benchmark::kMillisecond);
    bothGyms("routePointRead", routePointRead, 2000)->Unit(benchmark::kMicrosecond);
    bothGyms("creatorsNewestRoutes", creatorsNewestRoutes, 15)->Unit(benchmark::kMillisecond);
    bothGyms("newestRoutesOfAllWalls", newestRoutesOfAllWalls, 15)->Unit(benchmark::kMillisecond);
    bothGyms("firstCreatorQueryAfterOpening", firstCreatorQueryAfterOpening, 3)->Unit(benchmark::kMillisecond);
    bothGyms("routeWriteWithTenListeners", routeWriteWithTenListeners, 20)->Unit(benchmark::kMillisecond);
    bothGyms("routeBatchOf400Writes", routeBatchOf400Writes, 15)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("wallsTabListenerMemory", wallsTabListenerMemory)
        ->Arg(5'000)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv)
{
    const auto registerScenarios = []() -> std::optional<int> {
        registerScaleBenchmarks();
        return std::nullopt;
    };
    const auto printReport = []() -> int {
        vrex::bench::printScaleReport();
        vrex::bench::releaseFilledGyms();
        return 0;
    };
    return vrex::bench::runBenchmarks<QCoreApplication>(
        argc, argv, {.setUp = registerScenarios, .rejectUnknownFlags = true, .report = printReport});
}
