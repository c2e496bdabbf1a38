// What a sponsored placement works out on each build: a home slot's eligible campaigns and pick
// among 200 published campaigns (every other one capped per day, counts in a real preferences
// file), goal under 0.5 ms; and the mixed list of 5,000 items, goal under 1 ms.
#include "bench/support/BenchMain.h"
#include "core/sponsored/SponsoredFrequency.h"
#include "core/sponsored/SponsoredSelection.h"
#include "platform/preferences/PreferencesStore.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Varies the campaigns by index while keeping them the same on every run. Ids count down as the
// list goes up, weights cycle through 1 to 10, and every third campaign has an empty language
// list. With count 200, index 5 becomes campaign-195 with weight 6, a perUserDay of 5 and the
// languages sk and en.
std::vector<vrex::SponsoredCampaign> sponsoredBenchCampaigns(int count)
{
    static const QStringList kSlots{"myWalls", "latestSends", "latestRoutes", "favorites", "projects", "bottom"};
    std::vector<vrex::SponsoredCampaign> campaigns;
    for (int i = 0; i < count; ++i) {
        vrex::SponsoredCampaign campaign;
        campaign.id = QStringLiteral("campaign-%1").arg(count - i, 3, 10, QLatin1Char('0'));
        campaign.title = QStringLiteral("Campaign %1").arg(i);
        campaign.advertiser = QStringLiteral("Rock Co");
        campaign.published = true;
        campaign.stores = {{vrex::kAppPlatform, true}};
        campaign.weight = 1 + i % 10;
        campaign.perUserDay = i % 2 ? 5 : 0;
        campaign.languages = i % 3 ? QStringList{"sk", "en"} : QStringList{};
        campaign.home.on = true;
        // Every campaign also names "bottom", the slot the benchmark asks for, so the slot alone
        // rules none out.
        campaign.home.slots = {kSlots[i % kSlots.size()], QStringLiteral("bottom")};
        campaigns.push_back(std::move(campaign));
    }
    return campaigns;
}

void sponsoredHomeSlotBench(benchmark::State& state)
{
    QTemporaryDir folder;
    // The folder is declared before the store, so it is destroyed after it and the file's
    // directory lasts as long as the store.
    const auto store = vrex::preferences::PreferencesStore::open(folder.filePath("preferences.json"));
    const vrex::SponsoredFrequency frequency(store);
    const vrex::SponsoredContext context{sponsoredBenchCampaigns(static_cast<int>(state.range(0))),
                                         vrex::kAppPlatform, QStringLiteral("en")};
    const vrex::SponsoredTarget slot{QStringLiteral("bottom"), std::nullopt, std::nullopt, std::nullopt};
    for (auto _ : state) {
        const std::vector<vrex::SponsoredCampaign> eligible =
            vrex::eligibleCampaigns(context, frequency, vrex::SponsoredPlacement::home, slot);
        // Fixed arguments, so each iteration repeats the same pick.
        const auto picked = vrex::pickCampaign(eligible, 0, vrex::homeSlotSeed(QStringLiteral("bottom"), 19));
        benchmark::DoNotOptimize(picked);
    }
}
// The 200 is what state.range(0) reads as the campaign count; in this unit the 0.5 ms goal reads
// as 500.
BENCHMARK(sponsoredHomeSlotBench)->Arg(200)->Unit(benchmark::kMicrosecond);

void sponsoredMixBench(benchmark::State& state)
{
    const vrex::ListPlacement settings{.on = true, .first = 3, .every = 4, .max = 0};
    for (auto _ : state) {
        // Takes only the item count, so no list items are needed; the result is built and freed
        // within each timed iteration.
        const std::vector<vrex::Mixed> mixed = vrex::mixSponsored(static_cast<int>(state.range(0)), settings);
        benchmark::DoNotOptimize(mixed.data());
    }
}
BENCHMARK(sponsoredMixBench)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    // No report is passed, so after the runs the exit code is 0 whatever the timings: the goals
    // are for the reader to compare.
    return vrex::bench::runBenchmarks<QCoreApplication>(argc, argv);
}
