// One hour of a workout on the manual clock, the thread held up for 1.6 s after every 0.4 s: every
// second still runs, in order, and the workout ends on the dot. Goal: drift 0 ms and under 50 ms of
// CPU for the hour's ticks, cues and transitions (`trainingHourBench`).
#include "features/training/domain/TrainingSession.h"

#include "platform/clock/Clock.h"

#include <benchmark/benchmark.h>

namespace {

void trainingHourBench(benchmark::State& state)
{
    // (10 × 50 + 9 × 10) × 6 + 10 + 5 × 10 = 3,600 s.
    const vrex::TrainingConfig hour{10, 50, 10, 10, 6, 10};
    std::int64_t drift = 0;
    std::int64_t ticks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        vrex::clock::ManualClock clock;
        vrex::clock::ScopedClock scoped(clock);
        vrex::SilentTrainingSoundOutput sounds;
        std::int64_t endedAt = -1;
        vrex::TrainingSessionHooks hooks;
        hooks.workoutFinished = [&] { endedAt = clock.monotonicMs(); };
        hooks.changed = [&] { ++ticks; };
        vrex::TrainingSession session(sounds, hooks);
        session.loadConfigAndReset(hour);
        const std::int64_t start = clock.monotonicMs();
        state.ResumeTiming();

        session.handleActionClick();
        while (endedAt < 0 && clock.monotonicMs() - start < 4 * 3600 * 1000) {
            clock.advance(std::chrono::milliseconds(400));
            clock.stall(std::chrono::milliseconds(1600));
        }

        state.PauseTiming();
        // The pattern leaves the clock free at 3,600 s, so a late end would show as drift.
        drift = endedAt < 0 ? -1 : endedAt - start - hour.totalSeconds() * 1000;
        state.ResumeTiming();
    }
    state.counters["drift_ms"] = double(drift);
    state.counters["changes"] = benchmark::Counter(double(ticks), benchmark::Counter::kAvgIterations);
}
BENCHMARK(trainingHourBench)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
