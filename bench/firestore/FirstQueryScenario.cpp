// Scenario 4: scenario 2's query first thing after opening the file afresh (a new backend and
// engine), against raw SQLite's first one on a new connection; the open is timed apart, and the
// peak of resident memory is measured from just before the open.
#include "bench/firestore/EventLoopRun.h"
#include "bench/firestore/FilledGym.h"
#include "bench/firestore/ProcessFigures.h"
#include "bench/firestore/RouteQueries.h"
#include "bench/firestore/ScaleReport.h"
#include "bench/firestore/ScaleScenarios.h"

namespace vrex::bench {

namespace {

// One opening and the first query on it. The paths are kept beside the figures so that the two
// sides' answers can be compared.
struct FirstQueryRun {
    double openMs = 0;
    double queryMs = 0;
    double peakGrowthMb = 0;
    std::vector<QString> paths;
};

// Runs one opening and one query on what it returned. The opened object lives in a local variable
// until the function returns, so closing it falls outside both times, and the next run has to open
// again.
template <typename Open, typename FirstQuery>
FirstQueryRun firstQueryRun(Open open, FirstQuery firstQuery)
{
    FirstQueryRun run;
    // The restart comes before the baseline is read because it also gives freed heap back. Read
    // the other way round, the baseline would still count that heap and the growth would come out
    // too small.
    restartPeakResident();
    const std::int64_t residentBefore = residentBytes();
    auto start = BenchClock::now();
    auto opened = open();
    run.openMs = millisecondsSince(start);
    start = BenchClock::now();
    run.paths = firstQuery(opened);
    run.queryMs = millisecondsSince(start);
    // The peak covers the opening and the query together, since both ran after the restart.
    run.peakGrowthMb = static_cast<double>(peakResidentBytes() - residentBefore) / kMegabyte;
    return run;
}

// The member pointer picks the figure. Each figure gets its own median, so the query and open
// medians of one side may come from different runs.
double medianOfRuns(const std::vector<FirstQueryRun>& runs, double FirstQueryRun::*figure)
{
    std::vector<double> values;
    for (const auto& run : runs) values.push_back(run.*figure);
    return medianOf(values);
}

}  // namespace

void firstCreatorQueryAfterOpening(benchmark::State& state)
{
    const int routes = static_cast<int>(state.range(0));
    FilledGym& gym = filledGym(routes);
    const QString creator = setterId(kCreatorRank);
    std::vector<FirstQueryRun> ours;
    std::vector<FirstQueryRun> raw;
    for (auto _ : state) {
        // Ours and raw take turns within an iteration, so a slow spell of the machine tends to
        // touch both.
        ours.push_back(firstQueryRun([&] { return benchFirestore(openBenchBackend(gym.file)); },
                                     [&](const firestore::Firestore& db) {
                                         return pathsOf(runTask(creatorsNewest(db, creator).get()));
                                     }));
        // Google Benchmark takes seconds: a query of 250 ms is handed over as 0.25. The opening
        // and the raw run are not part of it.
        state.SetIterationTime(ours.back().queryMs / 1e3);
        raw.push_back(firstQueryRun([&] { return std::make_unique<RawRouteTable>(gym.rawFile); },
                                    [&](const std::unique_ptr<RawRouteTable>& table) {
                                        return table->newestByCreator(creator, kCreatorLimit).paths;
                                    }));
        // Comparing the vectors checks the order as well as the documents, so ties in createdAt
        // must be settled alike on both sides.
        if (ours.back().paths != raw.back().paths) state.SkipWithError("ours and raw SQLite answer different documents");
    }
    const double oursMs = medianOfRuns(ours, &FirstQueryRun::queryMs);
    const double rawMs = medianOfRuns(raw, &FirstQueryRun::queryMs);
    const double oursOpenMs = medianOfRuns(ours, &FirstQueryRun::openMs);
    const double rawOpenMs = medianOfRuns(raw, &FirstQueryRun::openMs);
    const double oursPeakMb = medianOfRuns(ours, &FirstQueryRun::peakGrowthMb);
    const double rawPeakMb = medianOfRuns(raw, &FirstQueryRun::peakGrowthMb);
    state.counters["ours_ms"] = oursMs;
    state.counters["raw_ms"] = rawMs;
    state.counters["ratio"] = oursMs / rawMs;
    state.counters["ours_open_ms"] = oursOpenMs;
    state.counters["raw_open_ms"] = rawOpenMs;
    state.counters["ours_peak_rss_growth_MB"] = oursPeakMb;
    state.counters["raw_peak_rss_growth_MB"] = rawPeakMb;
    recordScaleFigure(QStringLiteral("4. first query 2 after opening"), QStringLiteral("ms"), routes, oursMs, rawMs,
                      ScaleGoal::ratioToRaw(5));
    // No goal is passed here or for the memory growth below; just the query time has one.
    recordScaleFigure(QStringLiteral("4. its open (not in the ratio above)"), QStringLiteral("ms"), routes, oursOpenMs,
                      rawOpenMs);
    recordScaleFigure(QStringLiteral("4. its peak resident growth"), QStringLiteral("MB"), routes, oursPeakMb, rawPeakMb);
}

}  // namespace vrex::bench
