// Spreading the wall map's markers apart, as the map does when its routes, its box or its zoom band
// change (never per frame), with 20 px markers on a 1200 × 800 plan:
// - 300 markers scattered over the plan: bound under 2 ms;
// - 300 markers on one spot, the worst case (every pass moves, all 60 passes run): bound under 16 ms,
//   one frame.
#include "core/walls/map/MarkerSpread.h"

#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

const QSizeF wallMapBenchArea(1200, 800);
constexpr double wallMapBenchMarker = 20;

void wallMapMarkersScattered(benchmark::State& state)
{
    QRandomGenerator random(11);
    std::vector<QPointF> spots;
    for (int i = 0; i < state.range(0); ++i) {
        spots.emplace_back(random.bounded(wallMapBenchArea.width()), random.bounded(wallMapBenchArea.height()));
    }
    for (auto _ : state) {
        std::vector<QPointF> spread = vrex::spreadMarkers(spots, wallMapBenchArea, wallMapBenchMarker);
        benchmark::DoNotOptimize(spread.data());
    }
}
BENCHMARK(wallMapMarkersScattered)->Arg(300)->Unit(benchmark::kMillisecond);

void wallMapMarkersOneSpot(benchmark::State& state)
{
    const std::vector<QPointF> spots(std::size_t(state.range(0)), QPointF(600, 400));
    for (auto _ : state) {
        std::vector<QPointF> spread = vrex::spreadMarkers(spots, wallMapBenchArea, wallMapBenchMarker);
        benchmark::DoNotOptimize(spread.data());
    }
}
BENCHMARK(wallMapMarkersOneSpot)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
