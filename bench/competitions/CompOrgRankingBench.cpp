// The organiser's ranking tab on every change of a large competition: 500 climbers × 60 boulders
// held as scorecards (a few still empty), ranked with the empty scorecards behind, narrowed to
// women and counted per filter, as one rebuild of the tab does. Bound on the development
// machines: under 16 ms for the whole rebuild.
#include "features/competitions/presentation/ranking/CompRankingTab.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>

namespace {

constexpr int kOrgClimbers = 500;
constexpr int kOrgBoulders = 60;
constexpr int kOrgEmptyEvery = 25;  // every 25th climber has logged nothing yet

struct OrgField {
    std::vector<vrex::BoulderAttempt> attempts;
    std::vector<vrex::Scorecard> scorecards;
    vrex::CompCategoryMap categories;
};

OrgField makeOrgField()
{
    QRandomGenerator random(11);  // the same field on every run
    OrgField field;
    for (int c = 0; c < kOrgClimbers; ++c) {
        vrex::Scorecard card;
        card.competitionId = QStringLiteral("comp");
        card.uid = QStringLiteral("climber%1x%2").arg(c, 4, 10, QLatin1Char('0')).arg(random.bounded(100000));
        card.climberName = QStringLiteral("Climber %1").arg(c);
        card.finished = random.bounded(5) == 0;
        const int kind = random.bounded(10);
        if (kind < 4) field.categories.insert(card.uid, vrex::CompCategory::Men);
        else if (kind < 8) field.categories.insert(card.uid, vrex::CompCategory::Women);
        if (c % kOrgEmptyEvery != 0) {
            for (int b = 0; b < kOrgBoulders; ++b) {
                vrex::BoulderAttempt result;
                result.competitionId = card.competitionId;
                result.boulderId = QStringLiteral("boulder%1").arg(b, 3, 10, QLatin1Char('0'));
                result.climberUid = card.uid;
                result.climberName = card.climberName;
                result.failedAttempts = random.bounded(6);
                const int roll = random.bounded(10);
                if (roll < 4) {
                    result.tops = 1;
                    result.zoneAttempts = 1;
                    result.attemptsToTop = result.failedAttempts + 1;
                    result.attemptsToZone = 1;
                } else if (roll < 7) {
                    result.zoneAttempts = 1;
                    result.attemptsToZone = result.failedAttempts + 1;
                }
                field.attempts.push_back(result);
                card.results.put(std::move(result));
            }
        }
        field.scorecards.push_back(std::move(card));
    }
    return field;
}

void organiserRankingRebuild(benchmark::State& state)
{
    const OrgField field = makeOrgField();
    std::size_t shown = 0;
    for (auto _ : state) {
        const vrex::CompRankingView view = vrex::compRankingView(true, true, field.attempts, &field.scorecards,
                                                                 &field.categories, vrex::CompRankFilter::women);
        shown = view.filtered.size();
        benchmark::DoNotOptimize(view.counts.data());
    }
    state.counters["climbers"] = kOrgClimbers;
    state.counters["results"] = static_cast<double>(field.attempts.size());
    state.counters["shown"] = static_cast<double>(shown);
}

}  // namespace

BENCHMARK(organiserRankingRebuild)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
