// A climber's 60-boulder scorecard folded over a server snapshot, checked for unsent changes and
// turned into the write's map, as the sync engine does for every snapshot and write. Goal: under
// 50 µs for the three (`scorecardSyncRoundBench`).
#include "features/competitions/domain/Scorecard.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kBoulders = 60;

vrex::BoulderAttempt benchResult(int boulder, const QDateTime& when)
{
    const std::int64_t failed = boulder % 5;
    const bool top = boulder % 3 == 0;
    const bool zone = top || boulder % 2 == 0;
    return vrex::BoulderAttempt{.competitionId = "c1",
                                .boulderId = QStringLiteral("boulder-%1").arg(boulder),
                                .climberUid = "u1",
                                .climberName = "Eva",
                                .failedAttempts = failed,
                                .zoneAttempts = zone ? 1 : 0,
                                .tops = top ? 1 : 0,
                                .attemptsToTop = top ? std::optional<std::int64_t>(failed + 1) : std::nullopt,
                                .attemptsToZone = zone ? std::optional<std::int64_t>(1) : std::nullopt,
                                .updatedAt = when}
        .normalized();
}

vrex::Scorecard benchCard(const QDateTime& updatedAt)
{
    vrex::Scorecard card;
    card.competitionId = "c1";
    card.uid = "u1";
    card.climberName = "Eva Nová";
    card.updatedAt = updatedAt;
    return card;
}

void scorecardSyncRoundBench(benchmark::State& state)
{
    const QDateTime base(QDate(2026, 5, 16), QTime(10, 0), Qt::UTC);
    // The server knows every boulder as of a minute ago; the device changed every fourth since.
    vrex::Scorecard remote = benchCard(base.addSecs(60));
    vrex::Scorecard local = benchCard(base.addSecs(60));
    for (int boulder = 0; boulder < kBoulders; ++boulder) {
        remote.results.put(benchResult(boulder, base));
        local.results.put(benchResult(boulder, boulder % 4 == 0 ? base.addSecs(90) : base));
    }
    std::int64_t sent = 0;
    for (auto _ : state) {
        const vrex::Scorecard merged = vrex::Scorecard::merge(local, remote);
        const bool unsynced = vrex::Scorecard::hasUnsyncedChanges(merged, &remote);
        const vrex::firestore::ValueMap changes = merged.toFirestoreChanges(&remote, false);
        benchmark::DoNotOptimize(unsynced);
        sent = changes.value(QStringLiteral("results")).toMap()->size();
        benchmark::DoNotOptimize(sent);
    }
    state.counters["boulders_sent"] = double(sent);
}
BENCHMARK(scorecardSyncRoundBench)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
