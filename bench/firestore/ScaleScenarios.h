// The scale benchmarks' scenarios, registered in order by RouteScaleBench.cpp. The argument is the
// gym's size in routes (10,000 or 55,000); for the walls tab, the number of walls.
#pragma once

#include <benchmark/benchmark.h>

namespace vrex::bench {

// 1. One wall's 500 routes, newest first; a point read of one route.
void wallListNewestFirst(benchmark::State& state);
void routePointRead(benchmark::State& state);
// 2. One creator's newest 50 across all walls.
void creatorsNewestRoutes(benchmark::State& state);
// 3. The newest 20 across all walls.
void newestRoutesOfAllWalls(benchmark::State& state);
// 4. Scenario 2's query first thing after opening the file afresh, and its peak memory.
void firstCreatorQueryAfterOpening(benchmark::State& state);
// 5. One route write with ten listeners and a count: the main thread's CPU time and the wall time.
void routeWriteWithTenListeners(benchmark::State& state);
// 6. A batch of 400 new routes.
void routeBatchOf400Writes(benchmark::State& state);
// The document side of the walls tab's idle memory.
void wallsTabListenerMemory(benchmark::State& state);

}  // namespace vrex::bench
