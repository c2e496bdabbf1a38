// The generator screen makes routes one after another on a worker. Measured on one core:
// - 100 routes on the 300-hold sample wall, seeds 0-99, each with the options the recommended
//   settings pick for it (a grade from 6A to 7A+, a random shape, from a source of the same seed);
//   goal under 1 s for the hundred and none over 50 ms;
// - the same wall with its tops out of reach and a dyno asked: every attempt fails, so all 280
//   attempts run before the failure; goal under 300 ms.
#include "features/generator/domain/GeneratorOptions.h"
#include "features/generator/domain/GeneratorSettings.h"
#include "features/generator/domain/PreparedWall.h"
#include "features/generator/domain/RouteGenerator.h"
#include "features/generator/domain/SeededRandom.h"
#include "features/generator/domain/WallTemplate.h"
#include "tools/template-seed/SampleTemplate.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>

namespace {

vrex::PreparedWall engineBenchWall()
{
    return vrex::PreparedWall::from(vrex::WallTemplate::fromMap(QString::fromLatin1(vrex::tools::kSampleTemplateId),
                                                                vrex::tools::sampleTemplateDocument()));
}

void generatorHundredRoutes(benchmark::State& state)
{
    const vrex::PreparedWall wall = engineBenchWall();
    std::array<vrex::GeneratorOptions, 100> picks;
    for (std::size_t seed = 0; seed < picks.size(); ++seed) {
        vrex::SeededRandom pickSource(static_cast<std::int64_t>(seed));
        picks[seed] = vrex::GeneratorSettings::recommended().pick(pickSource).options;
    }
    double slowestMs = 0;
    int failed = 0;
    for (auto _ : state) {
        failed = 0;
        for (std::size_t seed = 0; seed < picks.size(); ++seed) {
            const auto started = std::chrono::steady_clock::now();
            const vrex::GeneratedRoute route =
                vrex::RouteGenerator::generate(wall, picks[seed], static_cast<std::int64_t>(seed));
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - started;
            slowestMs = std::max(slowestMs, took.count());
            failed += route.failure ? 1 : 0;
            benchmark::DoNotOptimize(route.score);
        }
    }
    state.counters["slowest_ms"] = slowestMs;
    state.counters["failed"] = failed;
    state.counters["holds"] = static_cast<double>(wall.holds.size());
    state.SetLabel("goal < 1000 ms for 100 routes, slowest < 50 ms");
}

// A seeded source that counts its draws, to show how much work a run did.
class EngineBenchCountingSource final : public vrex::RandomSource {
public:
    explicit EngineBenchCountingSource(std::int64_t seed) : m_inner(seed) {}
    double nextDouble() override { ++draws; return m_inner.nextDouble(); }
    int nextInt(int bound) override { ++draws; return m_inner.nextInt(bound); }
    bool nextBool() override { ++draws; return m_inner.nextBool(); }
    long draws = 0;

private:
    vrex::SeededRandom m_inner;
};

void generatorNothingFits(benchmark::State& state)
{
    // Tops 50 m up: every attempt climbs until the holds run out and fails, at each relax level of
    // the dyno and once more without it.
    vrex::PreparedWall wall = engineBenchWall();
    for (vrex::PreparedHold& top : wall.tops)
        top.sm += 50;
    vrex::GeneratorOptions options;
    options.dyno = true;
    for (auto _ : state) {
        const vrex::GeneratedRoute route = vrex::RouteGenerator::generate(wall, options, 1);
        if (route.failure != vrex::GenFailure::cannotBuild) {
            state.SkipWithError("a route was built where none should fit");
            break;
        }
        benchmark::DoNotOptimize(route.score);
    }
    EngineBenchCountingSource counting(1);
    vrex::RouteGenerator::generate(wall, options, 1, counting);
    state.counters["draws"] = static_cast<double>(counting.draws);
    state.SetLabel("goal < 300 ms; 280 failed attempts");
}

BENCHMARK(generatorHundredRoutes)->Unit(benchmark::kMillisecond);
BENCHMARK(generatorNothingFits)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
