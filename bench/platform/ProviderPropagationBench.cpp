// What one change costs in a provider container: fanned out to N listened family members, and
// passed down a chain of N providers.
#include "platform/providers/Providers.h"

#include <benchmark/benchmark.h>

namespace {

using namespace vrex::providers;

// Sets one integer source again and again and measures how long the change takes to reach the
// listeners, either through many members that each watch the source directly or through a chain
// where each link watches the one before. The subscriptions are held until the loop is over, so
// the providers stay listened to throughout.
const auto sourceProvider = StateProvider<int>("source", [](Ref&) { return 0; });
const auto memberProvider = ProviderFamily<int, int>("member", [](Ref& ref, const int& index) {
    return ref.watch(sourceProvider) + index;
});

void changeReachesListenedMembers(benchmark::State& state)
{
    ProviderContainer container;
    std::vector<ProviderSubscription> subscriptions;
    long heard = 0;
    for (int i = 0; i < state.range(0); ++i) {
        subscriptions.push_back(container.listen(memberProvider(i), [&heard](const int&) { ++heard; }));
    }
    auto source = container.read(sourceProvider.notifier());
    int value = 0;
    // The source starts at 0 and the first value set is 1, so each iteration brings a number that
    // differs from the last.
    for (auto _ : state) source->setState(++value);
    benchmark::DoNotOptimize(heard);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A chain: link i watches link i - 1; the last one is listened to.
std::vector<Provider<int>> makeChain(int length)
{
    std::vector<Provider<int>> chain;
    chain.reserve(length);
    chain.emplace_back("link0", [](Ref& ref) { return ref.watch(sourceProvider); });
    for (int i = 1; i < length; ++i) {
        // Copied, so that the lambda holds the previous provider itself and not a reference into
        // the vector. With a source of 5, a chain of three gives 5, 6 and 7.
        const Provider<int> previous = chain.back();
        chain.emplace_back("link", [previous](Ref& ref) { return ref.watch(previous) + 1; });
    }
    return chain;
}

void changeRunsDownAChain(benchmark::State& state)
{
    const auto chain = makeChain(static_cast<int>(state.range(0)));
    ProviderContainer container;
    long heard = 0;
    auto subscription = container.listen(chain.back(), [&heard](const int&) { ++heard; });
    auto source = container.read(sourceProvider.notifier());
    int value = 0;
    for (auto _ : state) source->setState(++value);
    benchmark::DoNotOptimize(heard);
    // Counts one item per link and change, which makes the rates for 10 and 200 links comparable.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(changeReachesListenedMembers)->Arg(10)->Arg(1000);
BENCHMARK(changeRunsDownAChain)->Arg(10)->Arg(200);

BENCHMARK_MAIN();
