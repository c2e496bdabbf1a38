// The document side of the walls tab's idle memory: the resident growth from opening a file of
// 5,000 wall documents to holding them all through a listener on `walls` (reported, no goal yet).
#include "bench/firestore/EventLoopRun.h"
#include "bench/firestore/FilledGym.h"
#include "bench/firestore/ProcessFigures.h"
#include "bench/firestore/ScaleScenarios.h"
#include "bench/firestore/WallCorpus.h"

namespace vrex::bench {

// Fills a file with walls first, then measures memory around opening it again and receiving a
// listener's snapshot.
void wallsTabListenerMemory(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("walls.sqlite"));
    const std::vector<CorpusDocument> walls = generatedWalls(static_cast<int>(state.range(0)));
    // The handle used for filling is a temporary that ends with this statement; the loop opens the
    // file through its own.
    writeInBatches(benchFirestore(openBenchBackend(file)), walls);
    std::int64_t jsonBytes = 0;
    for (const CorpusDocument& wall : walls) jsonBytes += documentJson(wall.data).size();

    double growthMb = 0;
    double peakMb = 0;
    std::size_t shown = 0;
    for (auto _ : state) {
        // The peak restarts before the baseline is read, so that filling the file does not count.
        // The generated walls stay in memory throughout and drop out of the difference.
        restartPeakResident();
        const std::int64_t before = residentBytes();
        const auto start = BenchClock::now();
        const firestore::Firestore db = benchFirestore(openBenchBackend(file));
        shown = 0;
        const StreamSubscription subscription =
            db.collection(QStringLiteral("walls")).snapshots().listen([&shown](const firestore::QuerySnapshot& snapshot) {
                shown = snapshot.size();
            });
        // Any non-empty snapshot ends the wait; with no walls the condition would never hold.
        runEventsUntil([&] { return shown > 0; });
        state.SetIterationTime(millisecondsSince(start) / 1e3);
        // Read while the handle and subscription are still in scope, so what they hold is
        // included.
        growthMb = static_cast<double>(residentBytes() - before) / kMegabyte;
        peakMb = static_cast<double>(peakResidentBytes() - before) / kMegabyte;
    }
    state.counters["walls"] = static_cast<double>(shown);
    state.counters["json_bytes_per_wall"] = static_cast<double>(jsonBytes) / static_cast<double>(walls.size());
    state.counters["rss_growth_MB"] = growthMb;
    state.counters["peak_rss_growth_MB"] = peakMb;
}

}  // namespace vrex::bench
