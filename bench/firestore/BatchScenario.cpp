// Scenario 6: a batch of 400 new routes on a wall of their own, written through the API (the
// write call until its commit resolves) beside raw SQLite inserting the same JSON rows, with its
// indexes, in one transaction; the two alternate, each batch new to both.
#include "bench/firestore/EventLoopRun.h"
#include "bench/firestore/FilledGym.h"
#include "bench/firestore/ProcessFigures.h"
#include "bench/firestore/ScaleReport.h"
#include "bench/firestore/ScaleScenarios.h"

namespace vrex::bench {

namespace {

constexpr int kBatchWrites = 400;
constexpr int kBatchWallNumber = 900;  // in neither gym

}  // namespace

void routeBatchOf400Writes(benchmark::State& state)
{
    FilledGym& gym = filledGym(static_cast<int>(state.range(0)));
    std::vector<double> oursMs;
    std::vector<double> rawMs;
    int round = 0;
    for (auto _ : state) {
        std::vector<CorpusDocument> documents;
        documents.reserve(kBatchWrites);
        for (int i = 0; i < kBatchWrites; ++i) documents.push_back(generatedRoute(kBatchWallNumber, round * kBatchWrites + i));
        ++round;
        auto start = BenchClock::now();
        auto batch = gym.db.batch();
        for (const CorpusDocument& route : documents) batch.set(gym.db.doc(route.path), route.data);
        runTask(batch.commit());
        const double ours = millisecondsSince(start);
        state.SetIterationTime(ours / 1e3);
        oursMs.push_back(ours);
        start = BenchClock::now();
        gym.raw->writeBatch(documents);
        rawMs.push_back(millisecondsSince(start));
    }
    const double oursMedian = medianOf(oursMs);
    const double rawMedian = medianOf(rawMs);
    state.counters["ours_ms"] = oursMedian;
    state.counters["raw_ms"] = rawMedian;
    state.counters["ratio"] = oursMedian / rawMedian;
    recordScaleFigure(QStringLiteral("6. batch of 400 new routes"), QStringLiteral("ms"), static_cast<int>(state.range(0)),
                      oursMedian, rawMedian, ScaleGoal::ratioToRaw(1.5));
}

}  // namespace vrex::bench
