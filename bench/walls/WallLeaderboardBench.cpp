// A busy wall's leaderboard ranked again, the work done at every change of its sends while the
// page is open: 50,000 sends by 2,000 climbers (each record naming its climber, every fifth with a
// photo), in the database's document order. Goal: under 10 ms per ranking.
#include "features/walls/domain/people/WallRanking.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

std::vector<vrex::RouteStat> wallLeaderboardBenchSends(int count)
{
    constexpr int climbers = 2000;
    std::vector<vrex::RouteStat> sends;
    sends.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        // Climbers' counts differ, so the sort has real work.
        const int climber = (i * 7919) % climbers % (1 + i % climbers);
        vrex::RouteStat stat;
        stat.uid = QStringLiteral("uid%1").arg(climber, 6, 10, QLatin1Char('0'));
        stat.routeId = QStringLiteral("route%1").arg(i);
        stat.wallId = QStringLiteral("wall");
        stat.sent = true;
        stat.userName = QStringLiteral("Climber %1").arg(climber);
        if (i % 5 == 0) stat.userPhotoUrl = QStringLiteral("https://example.com/photos/%1.jpg").arg(climber);
        sends.push_back(std::move(stat));
    }
    return sends;
}

void wallLeaderboardBenchRanking(benchmark::State& state)
{
    const std::vector<vrex::RouteStat> sends = wallLeaderboardBenchSends(int(state.range(0)));
    for (auto _ : state) {
        std::vector<vrex::WallRankEntry> ranking = vrex::buildRanking(sends);
        benchmark::DoNotOptimize(ranking.data());
    }
}
BENCHMARK(wallLeaderboardBenchRanking)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
