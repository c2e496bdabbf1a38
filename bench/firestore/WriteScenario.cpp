// Scenario 5: the UI thread's share of one route write while ten listeners watch, as a gym's open
// screens would: four wall lists, one wall's published routes, two creators' newest, the newest of
// all walls and two co-authors' routes; a count of the wall's routes follows each write. Each write
// creates a route on the listed wall by the first creator with the first co-author, newer than all,
// so five of the listeners must show it. Measured from the write call until each of those five has
// delivered it as committed and the count has answered: the main thread's CPU time over that
// stretch (waiting in the event loop costs none) and the wall time.
#include "bench/firestore/EventLoopRun.h"
#include "bench/firestore/FilledGym.h"
#include "bench/firestore/ProcessFigures.h"
#include "bench/firestore/RouteQueries.h"
#include "bench/firestore/ScaleReport.h"
#include "bench/firestore/ScaleScenarios.h"

#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace vrex::bench {

namespace {

// Far beyond any write's time: a route that never reaches its listeners ends the run instead of
// waiting forever.
constexpr int kWriteDeadlineMs = 120'000;

// The ten listeners, each knowing whether the written route must reach it.
class WriteWatchers {
public:
    explicit WriteWatchers(const firestore::Firestore& db)
    {
        watch(wallNewestFirst(db, kListedWallNumber), true);
        for (int wall = kListedWallNumber + 1; wall <= kListedWallNumber + 3; ++wall) watch(wallNewestFirst(db, wall), false);
        watch(wallPublishedNewestFirst(db, kListedWallNumber), true);
        watch(creatorsNewest(db, setterId(kCreatorRank)), true);
        watch(creatorsNewest(db, setterId(kOtherCreatorRank)), false);
        watch(newestRoutes(db), true);
        watch(coAuthorsNewest(db, setterId(kCoAuthorRank)), true);
        watch(coAuthorsNewest(db, setterId(kOtherCoAuthorRank)), false);
        runEventsUntil([this] {
            return std::all_of(watchers_.begin(), watchers_.end(), [](const auto& w) { return w->deliveries > 0; });
        });
    }
    WriteWatchers(const WriteWatchers&) = delete;
    WriteWatchers& operator=(const WriteWatchers&) = delete;

    // The route about to be written: what each listener has shown starts afresh.
    void expect(const QString& path)
    {
        expected_ = path;
        for (const auto& watcher : watchers_) {
            watcher->shownLocally = watcher->shownCommitted = false;
            watcher->deliveries = 0;
        }
    }
    const QString& expected() const { return expected_; }

    // Every listener that must show the route shows it (still pending, or committed).
    bool shownLocally() const { return allAffected(&Watcher::shownLocally); }
    bool shownCommitted() const { return allAffected(&Watcher::shownCommitted); }

    // Snapshots delivered since expect().
    int deliveries() const
    {
        int total = 0;
        for (const auto& watcher : watchers_) total += watcher->deliveries;
        return total;
    }

private:
    struct Watcher {
        bool affected = false;
        bool shownLocally = false;
        bool shownCommitted = false;
        int deliveries = 0;
        StreamSubscription subscription;
    };

    void watch(const firestore::Query& query, bool affected)
    {
        auto watcher = std::make_unique<Watcher>();
        watcher->affected = affected;
        watcher->subscription = query.snapshots().listen([this, w = watcher.get()](const firestore::QuerySnapshot& snapshot) {
            ++w->deliveries;
            for (const auto& change : snapshot.docChanges()) {
                if (change.type() == firestore::DocumentChange::Type::Removed || change.doc().reference().path() != expected_)
                    continue;
                w->shownLocally = true;
                if (!change.doc().metadata().hasPendingWrites) w->shownCommitted = true;
            }
        });
        watchers_.push_back(std::move(watcher));
    }

    bool allAffected(bool Watcher::*shown) const
    {
        return std::all_of(watchers_.begin(), watchers_.end(), [shown](const auto& w) { return !w->affected || (*w).*shown; });
    }

    QString expected_;
    std::vector<std::unique_ptr<Watcher>> watchers_;
};

// The n-th route this scenario writes: by the first creator with the first co-author, newer than
// every route of the gym, its server times set by the server as the app's writes do.
CorpusDocument writtenRoute(int n)
{
    CorpusDocument route = generatedRoute(kListedWallNumber, 100'000 + n);
    route.data.insert(QStringLiteral("creatorId"), setterId(kCreatorRank));
    route.data.insert(QStringLiteral("coAuthorIds"), firestore::ValueList{setterId(kCoAuthorRank)});
    route.data.insert(QStringLiteral("createdAt"), firestore::Timestamp{kCorpusEndSeconds + n, 0});
    route.data.insert(QStringLiteral("isPublished"), true);
    route.data.insert(QStringLiteral("visibleSince"), firestore::FieldValue::serverTimestamp());
    route.data.insert(QStringLiteral("updatedAt"), firestore::FieldValue::serverTimestamp());
    return route;
}

}  // namespace

void routeWriteWithTenListeners(benchmark::State& state)
{
    const int routes = static_cast<int>(state.range(0));
    const firestore::Firestore& db = filledGym(routes).db;
    WriteWatchers watchers(db);
    const auto wallCount = db.collection(wallRoutesPath(kListedWallNumber)).count();
    const std::int64_t countBefore = runTask(wallCount.get()).count();

    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [&watchers] {
        std::fprintf(stderr, "%s did not reach its listeners within %d s\n", qPrintable(watchers.expected()),
                     kWriteDeadlineMs / 1000);
        std::abort();
    });

    std::vector<double> cpuMs;
    std::vector<double> wallMs;
    std::vector<double> localMs;
    std::vector<double> countMs;
    std::vector<QString> written;
    int deliveries = 0;
    for (auto _ : state) {
        const CorpusDocument route = writtenRoute(static_cast<int>(written.size()));
        watchers.expect(route.path);
        deadline.start(kWriteDeadlineMs);

        const double cpuStart = threadCpuMs();
        const auto start = BenchClock::now();
        auto write = db.doc(route.path).set(route.data);
        runEventsUntil([&] { return watchers.shownLocally(); });
        localMs.push_back(millisecondsSince(start));
        runTask(std::move(write));
        const auto countStart = BenchClock::now();
        const std::int64_t counted = runTask(wallCount.get()).count();
        countMs.push_back(millisecondsSince(countStart));
        runEventsUntil([&] { return watchers.shownCommitted(); });
        wallMs.push_back(millisecondsSince(start));
        cpuMs.push_back(threadCpuMs() - cpuStart);

        state.SetIterationTime(wallMs.back() / 1e3);
        deadline.stop();
        deliveries += watchers.deliveries();
        written.push_back(route.path);
        if (counted != countBefore + static_cast<std::int64_t>(written.size()))
            state.SkipWithError("the count missed the written route");
    }

    // The gym stays as it was for the benchmarks after this one.
    auto removal = db.batch();
    for (const QString& path : written) removal.remove(db.doc(path));
    runTask(removal.commit());

    state.counters["main_cpu_ms"] = medianOf(cpuMs);
    state.counters["wall_ms"] = medianOf(wallMs);
    state.counters["local_ms"] = medianOf(localMs);
    state.counters["count_ms"] = medianOf(countMs);
    state.counters["deliveries_per_write"] =
        static_cast<double>(deliveries) / static_cast<double>(std::max<std::size_t>(written.size(), 1));
    recordScaleFigure(QStringLiteral("5. write, 10 listeners: main-thread CPU"), QStringLiteral("ms"), routes,
                      medianOf(cpuMs), std::nullopt, ScaleGoal::atMost(4));
    recordScaleFigure(QStringLiteral("5. write, 10 listeners: wall time"), QStringLiteral("ms"), routes, medianOf(wallMs),
                      std::nullopt);
    recordScaleFigure(QStringLiteral("5. write, 10 listeners: shown locally"), QStringLiteral("ms"), routes,
                      medianOf(localMs), std::nullopt);
    recordScaleFigure(QStringLiteral("5. write, 10 listeners: the count in it"), QStringLiteral("ms"), routes,
                      medianOf(countMs), std::nullopt);
}

}  // namespace vrex::bench
