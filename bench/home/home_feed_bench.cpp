// The home screen's two database lists at a busy installation's size, on the real SQLite engine:
// 10,000 routes in 200 walls, of which the newest-routes feed reads its first page (10 routes) from
// the local cache and from the server, and 10,000 ascent records, of which the latest sends read
// their newest 75 (the page's limit of 50) and keep the recent sends. Goal: under 50 ms each.
#include "bench/firestore/EventLoopRun.h"
#include "bench/support/BenchMain.h"
#include "features/home/data/feed/LatestSends.h"
#include "features/home/data/feed/RoutesFeedPager.h"
#include "features/home/domain/feed/AscentLists.h"
#include "platform/backend/rules/AccessRules.h"
#include "platform/backend/rules/AppIndexes.h"
#include "platform/firestore/References.h"
#include "platform/firestore/WriteBatch.h"
#include "platform/firestore/embedded/EmbeddedBackend.h"
#include "platform/firestore/embedded/EmbeddedEngine.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

using namespace vrex;

constexpr int homeBenchWalls = 200;
constexpr int homeBenchRoutes = 10'000;
constexpr int homeBenchRecords = 10'000;
constexpr std::int64_t homeBenchStart = 1'760'000'000;  // seconds; one route a minute after it

// A route as the app writes it: names, grade, authors, tags, two photos and 15 holds.
firestore::ValueMap homeBenchRoute(int i)
{
    firestore::ValueList points;
    for (int p = 0; p < 15; ++p)
        points.push_back(firestore::ValueMap{{"x", 0.05 * p}, {"y", 0.9 - 0.05 * p}, {"type", p == 0 ? "start" : "hand"},
                                             {"photoIndex", std::int64_t{p % 2}}});
    return {{"wallId", QStringLiteral("w%1").arg(i % homeBenchWalls)},
            {"name", QStringLiteral("Crimp line %1").arg(i)},
            {"grade", i % 2 ? "6B+" : "7A"},
            {"creatorId", QStringLiteral("u%1").arg(i % 300)},
            {"creatorName", QStringLiteral("Climber %1").arg(i % 300)},
            {"coAuthorIds", firestore::ValueList{QStringLiteral("u%1").arg((i + 1) % 300)}},
            {"coAuthorNames", firestore::ValueList{QStringLiteral("Climber %1").arg((i + 1) % 300)}},
            {"tags", firestore::ValueList{QStringLiteral("crimp"), QStringLiteral("overhang")}},
            {"imageUrls", firestore::ValueList{QStringLiteral("https://example.invalid/photo/%1/a.jpg").arg(i),
                                               QStringLiteral("https://example.invalid/photo/%1/b.jpg").arg(i)}},
            {"points", points},
            {"hidden", i % 50 == 0},
            {"createdAt", firestore::Timestamp{homeBenchStart + 60LL * i, 0}}};
}

firestore::ValueMap homeBenchRecord(int i, const QDateTime& now)
{
    const QString uid = QStringLiteral("u%1").arg(i % 400);
    const QString routeId = QStringLiteral("r%1").arg(i);
    return {{"uid", uid}, {"routeId", routeId}, {"wallId", QStringLiteral("w%1").arg(i % homeBenchWalls)},
            {"attempts", std::int64_t{i % 7}}, {"sent", i % 3 != 0}, {"routeName", QStringLiteral("Crimp line %1").arg(i)},
            {"originalGrade", "6B+"}, {"userName", QStringLiteral("Climber %1").arg(i % 400)},
            // One send every 5 minutes back from now: the newest 75 lie within the last 7 hours.
            {"sentAt", firestore::Timestamp::fromDateTime(now.addSecs(-300LL * i))},
            {"lastTryAt", firestore::Timestamp::fromDateTime(now.addSecs(-300LL * i))}};
}

struct HomeBenchDatabase {
    QString file;
    std::shared_ptr<firestore::embedded::EmbeddedBackend> backend;
    firestore::Firestore db;
    QDateTime now = QDateTime::currentDateTimeUtc();
};

HomeBenchDatabase& homeBenchDatabase()
{
    // The database lives for the whole program and is never closed, but its folder is removed
    // when the program ends, so each run does not leave its data behind.
    static QTemporaryDir dir;
    static HomeBenchDatabase* database = [] {
        auto* d = new HomeBenchDatabase;
        d->file = dir.filePath(QStringLiteral("home.sqlite"));
        d->backend = firestore::embedded::EmbeddedBackend::open(d->file,
                                                                 backend::rules::RuleTable::allowAll(),
                                                                 backend::rules::appIndexes());
        d->db = firestore::Firestore(firestore::embedded::EmbeddedEngine::create(d->backend));
        for (int start = 0; start < homeBenchRoutes; start += 400) {
            auto batch = d->db.batch();
            for (int i = start; i < std::min(homeBenchRoutes, start + 400); ++i)
                batch.set(d->db.doc(QStringLiteral("walls/w%1/routes/r%2").arg(i % homeBenchWalls).arg(i)),
                          homeBenchRoute(i));
            bench::runTask(batch.commit());
        }
        for (int start = 0; start < homeBenchRecords; start += 400) {
            auto batch = d->db.batch();
            for (int i = start; i < std::min(homeBenchRecords, start + 400); ++i)
                batch.set(d->db.doc(QStringLiteral("userRouteStats/u%1_r%2").arg(i % 400).arg(i)), homeBenchRecord(i, d->now));
            bench::runTask(batch.commit());
        }
        return d;
    }();
    return *database;
}

firestore::Query homeBenchFirstPage(const firestore::Firestore& db)
{
    return db.collectionGroup(QStringLiteral("routes"))
        .orderBy(QStringLiteral("createdAt"), true)
        .limit(RoutesFeedPager::pageSize);
}

void homeFeedFirstPage(benchmark::State& state, firestore::Source source)
{
    HomeBenchDatabase& d = homeBenchDatabase();
    const firestore::Query query = homeBenchFirstPage(d.db);
    firestore::GetOptions options;
    options.source = source;
    for (auto _ : state) {
        const firestore::QuerySnapshot page = bench::runTask(query.get(options));
        if (page.docs().size() != static_cast<std::size_t>(RoutesFeedPager::pageSize)) state.SkipWithError("short page");
        benchmark::DoNotOptimize(page);
    }
}

void homeFeedFirstPageFromCache(benchmark::State& state)
{
    homeFeedFirstPage(state, firestore::Source::Cache);
}
void homeFeedFirstPageFromServer(benchmark::State& state)
{
    homeFeedFirstPage(state, firestore::Source::Server);
}

// The pager as the screen runs it: the cached page, then the server's in its place.
void homeFeedPagerFirstPage(benchmark::State& state)
{
    HomeBenchDatabase& d = homeBenchDatabase();
    for (auto _ : state) {
        RoutesFeedPager pager(d.db, QStringLiteral("u1"));
        bench::runTask([](RoutesFeedPager& p) -> QCoro::Task<bool> {
            co_await p.loadMore();
            co_return true;
        }(pager));
        if (pager.state().docs.size() != static_cast<std::size_t>(RoutesFeedPager::pageSize))
            state.SkipWithError("short page");
    }
}

// The first page on a database just opened (nothing decoded yet) through a new client, as at the
// program's start; the opening itself is not timed.
void homeFeedFirstPageAfterOpening(benchmark::State& state)
{
    HomeBenchDatabase& d = homeBenchDatabase();
    const QString file = d.file;
    for (auto _ : state) {
        state.PauseTiming();
        d.db = firestore::Firestore();
        d.backend.reset();  // closes the file before it opens again
        d.backend = firestore::embedded::EmbeddedBackend::open(file, backend::rules::RuleTable::allowAll(),
                                                               backend::rules::appIndexes());
        d.db = firestore::Firestore(firestore::embedded::EmbeddedEngine::create(d.backend));
        state.ResumeTiming();
        const firestore::QuerySnapshot page = bench::runTask(homeBenchFirstPage(d.db).get());
        if (page.docs().size() != static_cast<std::size_t>(RoutesFeedPager::pageSize)) state.SkipWithError("short page");
    }
}

// The latest-sends page's read (limit 50: the newest 75 records) and its filter.
void homeLatestSends(benchmark::State& state)
{
    HomeBenchDatabase& d = homeBenchDatabase();
    const firestore::Query query = d.db.collection(QStringLiteral("userRouteStats"))
                                       .orderBy(QStringLiteral("sentAt"), true)
                                       .limit(latestSendsReadLimit(50));
    for (auto _ : state) {
        const firestore::QuerySnapshot snapshot = bench::runTask(query.get());
        std::vector<RouteStat> records;
        for (const auto& document : snapshot.docs()) records.push_back(RouteStat::fromMap(*document.rawData()));
        const std::vector<RouteStat> sends = latestSendsFrom(records, ContentShield::empty(), d.now, true);
        if (sends.size() < 40) state.SkipWithError("too few sends");
        benchmark::DoNotOptimize(sends);
    }
}

BENCHMARK(homeFeedFirstPageFromCache)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(homeFeedFirstPageFromServer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(homeFeedPagerFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(homeFeedFirstPageAfterOpening)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(homeLatestSends)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    const auto goal = []() -> std::optional<int> {
        std::fprintf(stderr, "Goal: each under 50 ms.\n");
        return std::nullopt;
    };
    return vrex::bench::runBenchmarks<QCoreApplication>(argc, argv, {.setUp = goal, .rejectUnknownFlags = true});
}
