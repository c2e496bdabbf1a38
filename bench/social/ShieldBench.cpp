// The content shield asked for every route of a big list on every rebuild: 5,000 routes (creator,
// an occasional co-author, wall and route ids), against a shield of 100 hidden users and 400 hidden
// paths, and against the empty shield every list sees while nothing is hidden. Budget: 2 ms for
// the whole list.
#include "core/social/shield/ContentShield.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>
#include <QStringList>

#include <optional>
#include <vector>

namespace {

struct ShieldBenchRoute {
    QString creator;
    QString routeId;
    QString wallId;
    std::optional<QStringList> coAuthors;
};

QString shieldBenchUid(int n)
{
    return QStringLiteral("uid%1xQ9f3kLm2pRt7").arg(n, 6, 10, QLatin1Char('0'));
}

const std::vector<ShieldBenchRoute>& shieldBenchRoutes()
{
    static const std::vector<ShieldBenchRoute> routes = [] {
        QRandomGenerator random(7);  // the same list on every run
        std::vector<ShieldBenchRoute> list;
        list.reserve(5000);
        for (int i = 0; i < 5000; ++i) {
            ShieldBenchRoute route;
            route.creator = shieldBenchUid(random.bounded(2000));
            route.routeId = QStringLiteral("r%1Zk81LqP0vWe").arg(i, 5, 10, QLatin1Char('0'));
            route.wallId = QStringLiteral("w%1Hq2NcB7sYd").arg(random.bounded(40), 3, 10, QLatin1Char('0'));
            if (random.bounded(5) == 0) route.coAuthors = QStringList{shieldBenchUid(random.bounded(2000))};
            list.push_back(std::move(route));
        }
        return list;
    }();
    return routes;
}

vrex::ContentShield shieldBenchFull()
{
    QSet<QString> users;
    for (int i = 0; i < 100; ++i) users.insert(shieldBenchUid(i * 20));
    QSet<QString> paths;
    const auto& routes = shieldBenchRoutes();
    // Half of them hide routes of the list, the rest walls, areas and comments.
    for (int i = 0; i < 200; ++i) {
        const ShieldBenchRoute& route = routes[static_cast<std::size_t>(i * 25)];
        paths.insert(vrex::ContentShield::routePath(route.wallId, route.routeId));
    }
    for (int i = 0; i < 200; ++i) {
        paths.insert(i % 2 ? QStringLiteral("walls/other%1").arg(i)
                           : QStringLiteral("walls/w001/routes/r1/comments/c%1").arg(i));
    }
    return vrex::ContentShield(users, paths);
}

void filterShieldRoutes(benchmark::State& state, const vrex::ContentShield& shield)
{
    const auto& routes = shieldBenchRoutes();
    std::size_t kept = 0;
    for (auto _ : state) {
        kept = 0;
        for (const ShieldBenchRoute& route : routes) {
            if (!shield.hidesRoute(route.creator, route.routeId, route.wallId, route.coAuthors)) ++kept;
        }
        benchmark::DoNotOptimize(kept);
    }
    state.counters["kept"] = static_cast<double>(kept);
}

void BM_ShieldFiveThousandRoutesFull(benchmark::State& state)
{
    const vrex::ContentShield shield = shieldBenchFull();
    filterShieldRoutes(state, shield);
}
BENCHMARK(BM_ShieldFiveThousandRoutesFull)->Unit(benchmark::kMicrosecond);

void BM_ShieldFiveThousandRoutesEmpty(benchmark::State& state)
{
    filterShieldRoutes(state, vrex::ContentShield::empty());
}
BENCHMARK(BM_ShieldFiveThousandRoutesEmpty)->Unit(benchmark::kMicrosecond);

// The walls of a list, by id: both path forms are looked up.
void BM_ShieldFiveThousandWallsFull(benchmark::State& state)
{
    const vrex::ContentShield shield = shieldBenchFull();
    const auto& routes = shieldBenchRoutes();
    std::size_t hidden = 0;
    for (auto _ : state) {
        hidden = 0;
        for (const ShieldBenchRoute& route : routes) hidden += shield.hidesWall(route.routeId) ? 1 : 0;
        benchmark::DoNotOptimize(hidden);
    }
}
BENCHMARK(BM_ShieldFiveThousandWallsFull)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
