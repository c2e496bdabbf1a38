// The statistics card's work at every change of a route's sends: 5,000 sent ascent documents read
// for the fields the statistics take, then the climbers, flash rate, average attempts and perceived
// difficulty worked out (goal: under 2 ms); the figures alone; and the whole records read, as the
// sends page reads them.
#include "core/ascents/RouteStat.h"
#include "features/routes/domain/detail/RouteCommunityStats.h"

#include <QDateTime>
#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using vrex::firestore::Value;
using vrex::firestore::ValueMap;

constexpr int routeStatsBenchSends = 5000;

std::vector<ValueMap> routeStatsBenchDocuments()
{
    const char* opinions[] = {"easier", "ok", "harder", "ťažšie", ""};
    std::vector<ValueMap> documents;
    documents.reserve(routeStatsBenchSends);
    const QDateTime sentAt = QDateTime::fromMSecsSinceEpoch(1'760'000'000'000, Qt::UTC);
    for (int i = 0; i < routeStatsBenchSends; ++i) {
        ValueMap document{{"uid", QStringLiteral("climber%1").arg(i)},
                          {"routeId", QStringLiteral("route1")},
                          {"wallId", QStringLiteral("wall1")},
                          {"sent", true},
                          {"attempts", std::int64_t{i % 7}},
                          {"difficultyOpinion", QString::fromUtf8(opinions[i % 5])},
                          {"userName", QStringLiteral("climber number %1").arg(i)},
                          {"sentAt", Value(sentAt.addSecs(i))}};
        if (i % 50 == 0) document.insert(QStringLiteral("triesUnknown"), true);
        documents.push_back(std::move(document));
    }
    return documents;
}

std::vector<vrex::SentAscentFacts> routeStatsBenchFacts(const std::vector<ValueMap>& documents)
{
    std::vector<vrex::SentAscentFacts> facts;
    facts.reserve(documents.size());
    for (const ValueMap& document : documents) facts.push_back(vrex::sentAscentFactsOf(document));
    return facts;
}

void routeStatsFromDocuments(benchmark::State& state)
{
    const std::vector<ValueMap> documents = routeStatsBenchDocuments();
    for (auto _ : state) {
        const vrex::RouteCommunityStats stats = vrex::routeCommunityStats(routeStatsBenchFacts(documents));
        const vrex::DifficultyTally tally = vrex::perceivedDifficulty(std::nullopt, stats);
        benchmark::DoNotOptimize(stats.flashRatePercent());
        benchmark::DoNotOptimize(tally.average);
    }
}
BENCHMARK(routeStatsFromDocuments)->Unit(benchmark::kMillisecond);

void routeStatsFromRecords(benchmark::State& state)
{
    const std::vector<vrex::SentAscentFacts> facts = routeStatsBenchFacts(routeStatsBenchDocuments());
    for (auto _ : state) {
        const vrex::RouteCommunityStats stats = vrex::routeCommunityStats(facts);
        benchmark::DoNotOptimize(stats.averageAttempts());
    }
}
BENCHMARK(routeStatsFromRecords)->Unit(benchmark::kMicrosecond);

// The whole record read, as a list of sends (the sends page) reads each.
void routeStatsRecordsRead(benchmark::State& state)
{
    const std::vector<ValueMap> documents = routeStatsBenchDocuments();
    for (auto _ : state) {
        for (const ValueMap& document : documents) benchmark::DoNotOptimize(vrex::RouteStat::fromMap(document));
    }
}
BENCHMARK(routeStatsRecordsRead)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
