// Scenarios 1–3: reads of the filled gym through the API, each beside raw SQLite's hand-written
// query for the same documents.
#include "bench/firestore/EventLoopRun.h"
#include "bench/firestore/FilledGym.h"
#include "bench/firestore/ProcessFigures.h"
#include "bench/firestore/RouteQueries.h"
#include "bench/firestore/ScaleReport.h"
#include "bench/firestore/ScaleScenarios.h"

namespace vrex::bench {

namespace {

struct ReadLine {
    QString scenario;
    QString unit;  // "ms" or "us"
    ScaleGoal goal;
};

// Times ours in the benchmark's loop and raw SQLite as many times after it; both answer the paths
// they found, which must agree (checked once, first, which also warms both up).
template <typename Ours, typename Raw>
void measureAgainstRaw(benchmark::State& state, const ReadLine& line, Ours ours, Raw raw)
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
    recordScaleFigure(line.scenario, line.unit, static_cast<int>(state.range(0)), oursMedian, rawMedian, line.goal);
}

}  // namespace

void wallListNewestFirst(benchmark::State& state)
{
    FilledGym& gym = filledGym(static_cast<int>(state.range(0)));
    const firestore::Query query = wallNewestFirst(gym.db, kListedWallNumber);
    measureAgainstRaw(
        state, {QStringLiteral("1. wall list (500, createdAt desc)"), QStringLiteral("ms"), {}},
        [&] { return pathsOf(runTask(query.get())); },
        [&] { return gym.raw->newestOfCollection(wallRoutesPath(kListedWallNumber)).paths; });
}

void routePointRead(benchmark::State& state)
{
    FilledGym& gym = filledGym(static_cast<int>(state.range(0)));
    const QString path = generatedRoute(kListedWallNumber, 250).path;
    const auto document = gym.db.doc(path);
    measureAgainstRaw(
        state, {QStringLiteral("1. point read"), QStringLiteral("us"), {}},
        [&] {
            const auto snapshot = runTask(document.get());
            return snapshot.exists() ? std::vector<QString>{snapshot.reference().path()} : std::vector<QString>{};
        },
        [&] { return gym.raw->document(path) ? std::vector<QString>{path} : std::vector<QString>{}; });
}

void creatorsNewestRoutes(benchmark::State& state)
{
    FilledGym& gym = filledGym(static_cast<int>(state.range(0)));
    const QString creator = setterId(kCreatorRank);
    const firestore::Query query = creatorsNewest(gym.db, creator);
    measureAgainstRaw(
        state, {QStringLiteral("2. creator's newest 50 (group)"), QStringLiteral("ms"), ScaleGoal::ratioToRaw(2)},
        [&] { return pathsOf(runTask(query.get())); },
        [&] { return gym.raw->newestByCreator(creator, kCreatorLimit).paths; });
}

void newestRoutesOfAllWalls(benchmark::State& state)
{
    FilledGym& gym = filledGym(static_cast<int>(state.range(0)));
    const firestore::Query query = newestRoutes(gym.db);
    measureAgainstRaw(
        state, {QStringLiteral("3. newest 20 of all walls (group)"), QStringLiteral("ms"), ScaleGoal::ratioToRaw(2)},
        [&] { return pathsOf(runTask(query.get())); }, [&] { return gym.raw->newestRoutes(kNewestLimit).paths; });
}

}  // namespace vrex::bench
