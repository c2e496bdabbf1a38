// The document database at a real gym's size, through the public API, beside raw SQLite with
// json_extract indexes answering the same queries: 55,000 routes (100 walls of 500 and one of
// 5,000) and, to see how each figure grows, 10,000 (20 walls of 500).
//   1. one wall's list, newest first, and a point read;
//   2. one creator's newest 50 across all walls (goal: within 2x raw);
//   3. the newest 20 across all walls (goal: within 2x raw);
//   4. the first query 2 after opening the file afresh, and its peak memory (goal: within 5x raw's
//      first query on a fresh connection);
//   5. one route write with ten listeners and a count: the main thread's CPU time until every
//      affected listener has the committed route (goal: under 4 ms), and the wall time.
// Each figure is the median of its runs; a table at the end sets them side by side with the goals.
// The run takes about two minutes (filling 55,000 routes once is part of it); for one size:
//   build/bin/firestore_scale_bench --benchmark_filter=/10000
#include "bench/firestore/EventLoopRun.h"
#include "bench/firestore/FilledGym.h"
#include "bench/firestore/ProcessFigures.h"
#include "bench/firestore/ScaleReport.h"
#include "bench/firestore/WallCorpus.h"
#include "platform/firestore/Firestore.h"
#include "platform/firestore/Snapshots.h"

#include <QCoreApplication>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace vrex::bench {

namespace {

using firestore::FieldValue;
using firestore::FilterOperator;
using firestore::Query;
using firestore::QuerySnapshot;

using BenchClock = std::chrono::steady_clock;

const QString kListedWall = QStringLiteral("walls/w050/routes");
const int kCreatorRank = 10;  // about 0.9% of all routes
const int kCreatorLimit = 50;
const int kNewestLimit = 20;
constexpr double kMegabyte = 1024.0 * 1024.0;
// Far beyond any write's time: a route that never reaches its listeners ends the run instead of
// waiting forever.
constexpr int kWriteDeadlineMs = 120'000;

double millisecondsSince(BenchClock::time_point start)
{
    return std::chrono::duration<double, std::milli>(BenchClock::now() - start).count();
}

double medianOf(std::vector<double> values)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::vector<QString> pathsOf(const QuerySnapshot& snapshot)
{
    std::vector<QString> paths;
    paths.reserve(snapshot.size());
    for (const auto& document : snapshot.docs()) paths.push_back(document.reference().path());
    return paths;
}

int routesOf(const benchmark::State& state)
{
    return static_cast<int>(state.range(0));
}

Query creatorsNewest(const firestore::Firestore& db, const QString& creatorId)
{
    return db.collectionGroup(QStringLiteral("routes"))
        .where(QStringLiteral("creatorId"), FilterOperator::Equal, creatorId)
        .orderBy(QStringLiteral("createdAt"), true)
        .limit(kCreatorLimit);
}

Query newestRoutes(const firestore::Firestore& db)
{
    return db.collectionGroup(QStringLiteral("routes")).orderBy(QStringLiteral("createdAt"), true).limit(kNewestLimit);
}

struct ScaleLine {
    QString scenario;
    QString unit;  // "ms" or "us"
    ScaleGoal goal;
};

// Times ours in the benchmark's loop and raw SQLite as many times after it; both answer the paths
// they found, which must agree (checked once, first, which also warms both up).
template <typename Ours, typename Raw>
void measureAgainstRaw(benchmark::State& state, const ScaleLine& line, Ours ours, Raw raw)
{
    if (ours() != raw()) {
        state.SkipWithError("ours and raw SQLite answer different documents");
        for (auto _ : state) {}
        return;
    }
    std::size_t results = 0;
    std::vector<double> oursMs;
    for (auto _ : state) {
        const auto start = BenchClock::now();
        results = ours().size();
        const double ms = millisecondsSince(start);
        state.SetIterationTime(ms / 1e3);
        oursMs.push_back(ms);
    }
    std::vector<double> rawMs;
    for (std::size_t i = 0; i < oursMs.size(); ++i) {
        const auto start = BenchClock::now();
        benchmark::DoNotOptimize(raw());
        rawMs.push_back(millisecondsSince(start));
    }
    const double scale = line.unit == QLatin1String("us") ? 1e3 : 1;
    const double oursMedian = medianOf(oursMs) * scale;
    const double rawMedian = medianOf(rawMs) * scale;
    state.counters["ours_" + line.unit.toStdString()] = oursMedian;
    state.counters["raw_" + line.unit.toStdString()] = rawMedian;
    state.counters["ratio"] = oursMedian / rawMedian;
    state.counters["results"] = static_cast<double>(results);
    recordScaleFigure(line.scenario, line.unit, routesOf(state), oursMedian, rawMedian, line.goal);
}

// 1. One wall's list, newest first.
void wallListNewestFirst(benchmark::State& state)
{
    FilledGym& gym = filledGym(routesOf(state));
    const Query query = gym.db.collection(kListedWall).orderBy(QStringLiteral("createdAt"), true);
    measureAgainstRaw(
        state, {QStringLiteral("1. wall list (500, createdAt desc)"), QStringLiteral("ms"), {}},
        [&] { return pathsOf(runTask(query.get())); }, [&] { return gym.raw->newestOfCollection(kListedWall).paths; });
}

// 1. A point read of one route.
void routePointRead(benchmark::State& state)
{
    FilledGym& gym = filledGym(routesOf(state));
    const QString path = generatedRoute(50, 250).path;
    const auto document = gym.db.doc(path);
    measureAgainstRaw(
        state, {QStringLiteral("1. point read"), QStringLiteral("us"), {}},
        [&] {
            const auto snapshot = runTask(document.get());
            return snapshot.exists() ? std::vector<QString>{snapshot.reference().path()} : std::vector<QString>{};
        },
        [&] { return gym.raw->document(path) ? std::vector<QString>{path} : std::vector<QString>{}; });
}

// 2. One creator's newest 50 across all walls.
void creatorsNewestRoutes(benchmark::State& state)
{
    FilledGym& gym = filledGym(routesOf(state));
    const QString creator = setterId(kCreatorRank);
    const Query query = creatorsNewest(gym.db, creator);
    measureAgainstRaw(
        state, {QStringLiteral("2. creator's newest 50 (group)"), QStringLiteral("ms"), ScaleGoal::ratioToRaw(2)},
        [&] { return pathsOf(runTask(query.get())); },
        [&] { return gym.raw->newestByCreator(creator, kCreatorLimit).paths; });
}

// 3. The newest 20 across all walls.
void newestRoutesOfAllWalls(benchmark::State& state)
{
    FilledGym& gym = filledGym(routesOf(state));
    const Query query = newestRoutes(gym.db);
    measureAgainstRaw(
        state, {QStringLiteral("3. newest 20 of all walls (group)"), QStringLiteral("ms"), ScaleGoal::ratioToRaw(2)},
        [&] { return pathsOf(runTask(query.get())); }, [&] { return gym.raw->newestRoutes(kNewestLimit).paths; });
}

// What the first query on a freshly opened file costs.
struct FirstQueryRun {
    double openMs = 0;
    double queryMs = 0;
    double peakGrowthMb = 0;
    std::vector<QString> paths;
};

template <typename Open, typename FirstQuery>
FirstQueryRun firstQueryRun(Open open, FirstQuery firstQuery)
{
    FirstQueryRun run;
    restartPeakResident();
    const std::int64_t residentBefore = residentBytes();
    auto start = BenchClock::now();
    auto opened = open();
    run.openMs = millisecondsSince(start);
    start = BenchClock::now();
    run.paths = firstQuery(opened);
    run.queryMs = millisecondsSince(start);
    run.peakGrowthMb = static_cast<double>(peakResidentBytes() - residentBefore) / kMegabyte;
    return run;
}

// 4. The first query 2 after opening the file afresh (a new backend and engine), against raw
// SQLite's first one on a new connection; the open itself is timed apart.
void firstCreatorQueryAfterOpening(benchmark::State& state)
{
    FilledGym& gym = filledGym(routesOf(state));
    const QString creator = setterId(kCreatorRank);
    std::vector<FirstQueryRun> ours;
    std::vector<FirstQueryRun> raw;
    for (auto _ : state) {
        ours.push_back(firstQueryRun([&] { return benchFirestore(openBenchBackend(gym.file)); },
                                     [&](const firestore::Firestore& db) {
                                         return pathsOf(runTask(creatorsNewest(db, creator).get()));
                                     }));
        state.SetIterationTime(ours.back().queryMs / 1e3);
        raw.push_back(firstQueryRun([&] { return std::make_unique<RawRouteTable>(gym.rawFile); },
                                    [&](const std::unique_ptr<RawRouteTable>& table) {
                                        return table->newestByCreator(creator, kCreatorLimit).paths;
                                    }));
        if (ours.back().paths != raw.back().paths) state.SkipWithError("ours and raw SQLite answer different documents");
    }
    const auto median = [](const std::vector<FirstQueryRun>& runs, double FirstQueryRun::*figure) {
        std::vector<double> values;
        for (const auto& run : runs) values.push_back(run.*figure);
        return medianOf(values);
    };
    const double oursMs = median(ours, &FirstQueryRun::queryMs);
    const double rawMs = median(raw, &FirstQueryRun::queryMs);
    const double oursPeak = median(ours, &FirstQueryRun::peakGrowthMb);
    const double rawPeak = median(raw, &FirstQueryRun::peakGrowthMb);
    state.counters["ours_ms"] = oursMs;
    state.counters["raw_ms"] = rawMs;
    state.counters["ratio"] = oursMs / rawMs;
    state.counters["ours_open_ms"] = median(ours, &FirstQueryRun::openMs);
    state.counters["raw_open_ms"] = median(raw, &FirstQueryRun::openMs);
    state.counters["ours_peak_rss_growth_MB"] = oursPeak;
    state.counters["raw_peak_rss_growth_MB"] = rawPeak;
    recordScaleFigure(QStringLiteral("4. first query 2 after opening"), QStringLiteral("ms"), routesOf(state), oursMs,
                      rawMs, ScaleGoal::ratioToRaw(5));
    recordScaleFigure(QStringLiteral("4. its open (not in the ratio above)"), QStringLiteral("ms"), routesOf(state),
                      median(ours, &FirstQueryRun::openMs), median(raw, &FirstQueryRun::openMs));
    recordScaleFigure(QStringLiteral("4. its peak resident growth"), QStringLiteral("MB"), routesOf(state), oursPeak,
                      rawPeak);
}

// A listener of scenario 5: whether the written route has reached it, locally and committed.
struct WriteProbe {
    Query query;
    bool affected = false;
    bool initial = false;
    bool shownLocally = false;
    bool shownCommitted = false;
    int deliveries = 0;
    StreamSubscription subscription;
};

// 5. The UI thread's share of one route write while ten listeners watch: four wall lists, a wall's
// published routes, two creators' newest, the newest of all walls, two co-authors' routes; a count
// of the wall's routes follows each write. Each write creates a route on w050 by the first
// creator with the first co-author, newer than all, so five listeners must show it; measured from
// the write call until each of those has delivered it as committed and the count has answered.
void routeWriteWithTenListeners(benchmark::State& state)
{
    const int routes = routesOf(state);
    FilledGym& gym = filledGym(routes);
    const firestore::Firestore& db = gym.db;
    const QString creator = setterId(kCreatorRank);
    const QString coAuthor = setterId(5);
    const auto byCreatedAt = [](const Query& query) { return query.orderBy(QStringLiteral("createdAt"), true); };
    const auto coAuthored = [&](const QString& uid) {
        return byCreatedAt(db.collectionGroup(QStringLiteral("routes"))
                               .where(QStringLiteral("coAuthorIds"), FilterOperator::ArrayContains, uid))
            .limit(kCreatorLimit);
    };

    std::vector<std::unique_ptr<WriteProbe>> probes;
    const auto watch = [&](Query query, bool affected) {
        auto probe = std::make_unique<WriteProbe>();
        probe->query = std::move(query);
        probe->affected = affected;
        probes.push_back(std::move(probe));
    };
    watch(byCreatedAt(db.collection(kListedWall)), true);
    for (const char* wall : {"walls/w051/routes", "walls/w052/routes", "walls/w053/routes"})
        watch(byCreatedAt(db.collection(QString::fromLatin1(wall))), false);
    watch(byCreatedAt(db.collection(kListedWall).where(QStringLiteral("isPublished"), FilterOperator::Equal, true)), true);
    watch(creatorsNewest(db, creator), true);
    watch(creatorsNewest(db, setterId(20)), false);
    watch(newestRoutes(db), true);
    watch(coAuthored(coAuthor), true);
    watch(coAuthored(setterId(7)), false);

    QString writtenPath;
    for (const auto& probe : probes) {
        probe->subscription = probe->query.snapshots().listen([probe = probe.get(), &writtenPath](const QuerySnapshot& snapshot) {
            ++probe->deliveries;
            probe->initial = true;
            for (const auto& change : snapshot.docChanges()) {
                if (change.doc().reference().path() != writtenPath || change.type() == firestore::DocumentChange::Type::Removed)
                    continue;
                probe->shownLocally = true;
                if (!change.doc().metadata().hasPendingWrites) probe->shownCommitted = true;
            }
        });
    }
    const auto allProbes = [&](bool WriteProbe::*flag) {
        return std::all_of(probes.begin(), probes.end(), [flag](const auto& p) { return !p->affected || (*p).*flag; });
    };
    runEventsUntil([&] {
        return std::all_of(probes.begin(), probes.end(), [](const auto& p) { return p->initial; });
    });
    const auto wallCount = db.collection(kListedWall).count();
    const std::int64_t countBefore = runTask(wallCount.get()).count();

    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [&writtenPath] {
        std::fprintf(stderr, "%s did not reach its listeners within %d s\n", qPrintable(writtenPath), kWriteDeadlineMs / 1000);
        std::abort();
    });

    std::vector<double> cpuMs;
    std::vector<double> wallMs;
    std::vector<double> localMs;
    std::vector<CorpusDocument> written;
    int deliveries = 0;
    for (auto _ : state) {
        CorpusDocument route = generatedRoute(50, 100'000 + static_cast<int>(written.size()));
        route.data.insert(QStringLiteral("creatorId"), creator);
        route.data.insert(QStringLiteral("coAuthorIds"), firestore::ValueList{coAuthor});
        route.data.insert(QStringLiteral("createdAt"),
                          firestore::Timestamp{kCorpusEndSeconds + static_cast<std::int64_t>(written.size()), 0});
        route.data.insert(QStringLiteral("isPublished"), true);
        route.data.insert(QStringLiteral("visibleSince"), FieldValue::serverTimestamp());
        route.data.insert(QStringLiteral("updatedAt"), FieldValue::serverTimestamp());
        writtenPath = route.path;
        for (const auto& probe : probes) {
            probe->shownLocally = probe->shownCommitted = false;
            deliveries -= probe->deliveries;
        }

        deadline.start(kWriteDeadlineMs);
        const double cpuStart = threadCpuMs();
        const auto start = BenchClock::now();
        auto write = db.doc(route.path).set(route.data);
        runEventsUntil([&] { return allProbes(&WriteProbe::shownLocally); });
        localMs.push_back(millisecondsSince(start));
        runTask(std::move(write));
        const std::int64_t counted = runTask(wallCount.get()).count();
        runEventsUntil([&] { return allProbes(&WriteProbe::shownCommitted); });
        wallMs.push_back(millisecondsSince(start));
        cpuMs.push_back(threadCpuMs() - cpuStart);
        state.SetIterationTime(wallMs.back() / 1e3);
        deadline.stop();

        for (const auto& probe : probes) deliveries += probe->deliveries;
        written.push_back(std::move(route));
        if (counted != countBefore + static_cast<std::int64_t>(written.size()))
            state.SkipWithError("the count missed the written route");
    }
    probes.clear();

    // The gym stays as it was for the benchmarks after this one.
    auto removal = db.batch();
    for (const CorpusDocument& route : written) removal.remove(db.doc(route.path));
    runTask(removal.commit());

    const double writes = static_cast<double>(std::max<std::size_t>(written.size(), 1));
    state.counters["main_cpu_ms"] = medianOf(cpuMs);
    state.counters["wall_ms"] = medianOf(wallMs);
    state.counters["local_ms"] = medianOf(localMs);
    state.counters["deliveries_per_write"] = deliveries / writes;
    recordScaleFigure(QStringLiteral("5. write, 10 listeners: main-thread CPU"), QStringLiteral("ms"), routes,
                      medianOf(cpuMs), std::nullopt, ScaleGoal::atMost(4));
    recordScaleFigure(QStringLiteral("5. write, 10 listeners: wall time"), QStringLiteral("ms"), routes, medianOf(wallMs),
                      std::nullopt);
    recordScaleFigure(QStringLiteral("5. write, 10 listeners: shown locally"), QStringLiteral("ms"), routes,
                      medianOf(localMs), std::nullopt);
}

// The document side of the walls tab's idle memory: the resident growth from opening a file of
// 5,000 wall documents to holding them through a listener on `walls` (report only).
void wallsTabListenerMemory(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("walls.sqlite"));
    const std::vector<CorpusDocument> walls = generatedWalls(static_cast<int>(state.range(0)));
    writeInBatches(benchFirestore(openBenchBackend(file)), walls);
    std::int64_t jsonBytes = 0;
    for (const CorpusDocument& wall : walls) jsonBytes += documentJson(wall.data).size();
    state.counters["json_bytes_per_wall"] = static_cast<double>(jsonBytes) / static_cast<double>(walls.size());
    double growthMb = 0;
    double peakMb = 0;
    for (auto _ : state) {
        restartPeakResident();
        const std::int64_t before = residentBytes();
        const auto start = BenchClock::now();
        {
            const firestore::Firestore db = benchFirestore(openBenchBackend(file));
            std::size_t shown = 0;
            const StreamSubscription subscription =
                db.collection(QStringLiteral("walls")).snapshots().listen([&shown](const QuerySnapshot& snapshot) {
                    shown = snapshot.size();
                });
            runEventsUntil([&] { return shown > 0; });
            state.SetIterationTime(millisecondsSince(start) / 1e3);
            growthMb = static_cast<double>(residentBytes() - before) / kMegabyte;
            peakMb = static_cast<double>(peakResidentBytes() - before) / kMegabyte;
            state.counters["walls"] = static_cast<double>(shown);
        }
    }
    state.counters["rss_growth_MB"] = growthMb;
    state.counters["peak_rss_growth_MB"] = peakMb;
}

}  // namespace

}  // namespace vrex::bench

BENCHMARK(vrex::bench::wallListNewestFirst)->Arg(10'000)->Arg(55'000)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(vrex::bench::routePointRead)->Arg(10'000)->Arg(55'000)->Iterations(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(vrex::bench::creatorsNewestRoutes)->Arg(10'000)->Arg(55'000)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(vrex::bench::newestRoutesOfAllWalls)->Arg(10'000)->Arg(55'000)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(vrex::bench::firstCreatorQueryAfterOpening)->Arg(10'000)->Arg(55'000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(vrex::bench::routeWriteWithTenListeners)->Arg(10'000)->Arg(55'000)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(vrex::bench::wallsTabListenerMemory)->Arg(5'000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    vrex::bench::printScaleReport();
    vrex::bench::releaseFilledGyms();
    benchmark::Shutdown();
    return 0;
}
