// Scenarios 1–3: reads of the filled gym through the API, each beside raw SQLite's hand-written
// query for the same documents. Raw SQLite hands out each row's JSON text while ours hands out
// decoded documents, so each scenario has a second, informative line beside raw SQLite that also
// parses every row's JSON.
#include "bench/firestore/EventLoopRun.h"
#include "bench/firestore/FilledGym.h"
#include "bench/firestore/ProcessFigures.h"
#include "bench/firestore/RouteQueries.h"
#include "bench/firestore/ScaleReport.h"
#include "bench/firestore/ScaleScenarios.h"

#include <QJsonDocument>

namespace vrex::bench {

namespace {

struct ReadLine {
    QString scenario;
    QString parsedScenario;  // the informative line beside raw SQLite that parses its JSON
    QString unit;            // "ms" or "us"
    ScaleGoal goal;
};

// What raw SQLite answers, parsed as a reader of its JSON would: the paths, and every row's JSON
// turned into a document.
std::vector<QString> parsedRawPaths(const RawRows& rows)
{
    for (const QByteArray& json : rows.json) benchmark::DoNotOptimize(QJsonDocument::fromJson(json));
    return rows.paths;
}

// Times ours in the benchmark's loop and raw SQLite (without and with parsing its rows' JSON) as
// many times after it; all answer the paths they found, which must agree (checked once, first,
// which also warms them up).
template <typename Ours, typename Raw>
void measureAgainstRaw(benchmark::State& state, const ReadLine& line, Ours ours, Raw raw)
{
    if (ours() != raw().paths || ours() != parsedRawPaths(raw())) {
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
    std::vector<double> parsedMs;
    for (std::size_t i = 0; i < oursMs.size(); ++i) {
        const auto start = BenchClock::now();
        benchmark::DoNotOptimize(parsedRawPaths(raw()));
        parsedMs.push_back(millisecondsSince(start));
    }
    const double scale = line.unit == QLatin1String("us") ? 1e3 : 1;
    const double oursMedian = medianOf(oursMs) * scale;
    const double rawMedian = medianOf(rawMs) * scale;
    const double parsedMedian = medianOf(parsedMs) * scale;
    state.counters["ours_" + line.unit.toStdString()] = oursMedian;
    state.counters["raw_" + line.unit.toStdString()] = rawMedian;
    state.counters["raw_parsed_" + line.unit.toStdString()] = parsedMedian;
    state.counters["ratio"] = oursMedian / rawMedian;
    state.counters["results"] = static_cast<double>(results);
    const int routes = static_cast<int>(state.range(0));
    recordScaleFigure(line.scenario, line.unit, routes, oursMedian, rawMedian, line.goal);
    recordScaleFigure(line.parsedScenario, line.unit, routes, oursMedian, parsedMedian);
}

}  // namespace

void wallListNewestFirst(benchmark::State& state)
{
    FilledGym& gym = filledGym(static_cast<int>(state.range(0)));
    const firestore::Query query = wallNewestFirst(gym.db, kListedWallNumber);
    measureAgainstRaw(
        state, {QStringLiteral("1. wall list (500, createdAt desc)"), QStringLiteral("1. wall list, raw parsing JSON"),
                QStringLiteral("ms"), ScaleGoal::ratioToRaw(1.5)},
        [&] { return pathsOf(runTask(query.get())); },
        [&] { return gym.raw->newestOfCollection(wallRoutesPath(kListedWallNumber)); });
}

void routePointRead(benchmark::State& state)
{
    FilledGym& gym = filledGym(static_cast<int>(state.range(0)));
    const QString path = generatedRoute(kListedWallNumber, 250).path;
    const auto document = gym.db.doc(path);
    measureAgainstRaw(
        state, {QStringLiteral("1. point read"), QStringLiteral("1. point read, raw parsing JSON"), QStringLiteral("us"),
                ScaleGoal::ratioToRaw(1.5)},
        [&] {
            const auto snapshot = runTask(document.get());
            return snapshot.exists() ? std::vector<QString>{snapshot.reference().path()} : std::vector<QString>{};
        },
        [&] {
            RawRows rows;
            if (auto json = gym.raw->document(path)) {
                rows.paths.push_back(path);
                rows.json.push_back(std::move(*json));
            }
            return rows;
        });
}

void creatorsNewestRoutes(benchmark::State& state)
{
    FilledGym& gym = filledGym(static_cast<int>(state.range(0)));
    const QString creator = setterId(kCreatorRank);
    const firestore::Query query = creatorsNewest(gym.db, creator);
    measureAgainstRaw(
        state, {QStringLiteral("2. creator's newest 50 (group)"), QStringLiteral("2. creator's newest 50, raw parsing JSON"),
                QStringLiteral("ms"), ScaleGoal::ratioToRaw(2)},
        [&] { return pathsOf(runTask(query.get())); },
        [&] { return gym.raw->newestByCreator(creator, kCreatorLimit); });
}

void newestRoutesOfAllWalls(benchmark::State& state)
{
    FilledGym& gym = filledGym(static_cast<int>(state.range(0)));
    const firestore::Query query = newestRoutes(gym.db);
    measureAgainstRaw(
        state, {QStringLiteral("3. newest 20 of all walls (group)"), QStringLiteral("3. newest 20 of all, raw parsing JSON"),
                QStringLiteral("ms"), ScaleGoal::ratioToRaw(2)},
        [&] { return pathsOf(runTask(query.get())); }, [&] { return gym.raw->newestRoutes(kNewestLimit); });
}

}  // namespace vrex::bench
