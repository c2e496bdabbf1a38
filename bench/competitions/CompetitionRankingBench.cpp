// The ranking of a large competition on the device: 2,000 climbers × 60 boulders (120,000
// results) ranked and given shared places, as the organiser's ranking tab and the exports do on
// every change. Bound on the development machines: under 16 ms.
#include "features/competitions/domain/CompScore.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>

namespace {

constexpr int kClimbers = 2000;
constexpr int kBoulders = 60;

// Results as scorecards hold them; `byClimber` lists each climber's results together (the
// scorecards one after another), otherwise boulder after boulder across all climbers.
std::vector<vrex::BoulderAttempt> makeResults(bool byClimber)
{
    QRandomGenerator random(7);  // the same field on every run
    std::vector<vrex::BoulderAttempt> results;
    results.reserve(static_cast<std::size_t>(kClimbers) * kBoulders);
    QStringList uids;
    QStringList names;
    QStringList boulders;
    for (int c = 0; c < kClimbers; ++c) {
        uids << QStringLiteral("uid%1climber%2").arg(c, 6, 10, QLatin1Char('0')).arg(random.bounded(100000));
        names << QStringLiteral("Climber %1").arg(c);
    }
    for (int b = 0; b < kBoulders; ++b) boulders << QStringLiteral("boulder%1").arg(b, 3, 10, QLatin1Char('0'));
    const auto add = [&](int c, int b) {
        vrex::BoulderAttempt result;
        result.competitionId = QStringLiteral("comp");
        result.boulderId = boulders[b];
        result.climberUid = uids[c];
        result.climberName = names[c];
        const int roll = random.bounded(10);
        result.failedAttempts = random.bounded(8);
        if (roll < 4) {  // topped, often with a zone before
            result.tops = 1;
            result.zoneAttempts = 1;
            result.attemptsToTop = result.failedAttempts + 1;
            result.attemptsToZone = 1 + random.bounded(static_cast<int>(*result.attemptsToTop));
        } else if (roll < 7 && result.failedAttempts > 0) {  // a zone only
            result.zoneAttempts = 1;
            result.attemptsToZone = 1 + random.bounded(static_cast<int>(result.failedAttempts));
        }
        results.push_back(std::move(result));
    };
    if (byClimber) {
        for (int c = 0; c < kClimbers; ++c)
            for (int b = 0; b < kBoulders; ++b) add(c, b);
    } else {
        for (int b = 0; b < kBoulders; ++b)
            for (int c = 0; c < kClimbers; ++c) add(c, b);
    }
    return results;
}

void rankAndPlace(benchmark::State& state, bool byClimber)
{
    const std::vector<vrex::BoulderAttempt> results = makeResults(byClimber);
    std::size_t climbers = 0;
    for (auto _ : state) {
        const std::vector<vrex::CompScore> ranked = vrex::rankClimbers(results);
        const std::vector<int> places = vrex::sharedRanks(ranked);
        climbers = ranked.size();
        benchmark::DoNotOptimize(places.data());
    }
    state.counters["climbers"] = static_cast<double>(climbers);
    state.counters["results"] = static_cast<double>(results.size());
}

}  // namespace

BENCHMARK_CAPTURE(rankAndPlace, scorecardsOneAfterAnother, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(rankAndPlace, boulderAfterBoulder, false)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
