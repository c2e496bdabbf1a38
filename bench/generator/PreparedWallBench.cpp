// The generator screen prepares its wall on the UI thread whenever a changed template arrives:
// PreparedWall::from of 800 holds with 24-point outlines on a solved three-section wall with
// drawn zones, with and without the wide lens; goal under 16 ms each.
#include "features/generator/domain/PreparedWall.h"
#include "features/generator/domain/WallTemplate.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

namespace {

// A 24-point outline around a centre, its radius wobbling a little.
QList<double> preparedBenchOutline(double cx, double cy, double radius)
{
    QList<double> outline;
    for (int k = 0; k < 24; ++k) {
        const double angle = 2 * std::numbers::pi * k / 24;
        const double r = radius * (1 + 0.15 * std::sin(3 * angle));
        outline.append(std::clamp(cx + r * std::cos(angle), 0.0, 1.0));
        outline.append(std::clamp(cy + r * std::sin(angle) * 0.75, 0.0, 1.0));
    }
    return outline;
}

vrex::WallTemplate preparedBenchTemplate(bool wideLens)
{
    vrex::WallTemplateData data;
    data.id = QStringLiteral("bench");
    data.wallId = QStringLiteral("wall");
    data.photoW = 3024;
    data.photoH = 4032;
    data.focal35 = 26;
    data.wideLens = wideLens;
    data.bounds = {0.95, 0.7, 0.25, 0.05};
    data.sections = {vrex::WallSection{1.5, 0}, vrex::WallSection{2.5, 35}, vrex::WallSection{1.0, 50}};
    data.startLo = vrex::ZoneLine::horizontal(0.9);
    data.startHi = vrex::ZoneLine::horizontal(0.7);
    data.feetArea = QList<double>{0.0, 0.85, 0.3, 0.8, 0.6, 0.83, 1.0, 0.8, 1.0, 1.0, 0.0, 1.0};
    data.topArea = QList<double>{0.0, 0.0, 1.0, 0.0, 1.0, 0.12, 0.6, 0.15, 0.3, 0.1, 0.0, 0.14};
    // 800 holds on a jittered 25 x 32 grid, every third one traced.
    for (int i = 0; i < 800; ++i) {
        vrex::TemplateHold hold;
        hold.x = 0.02 + 0.96 * ((i % 25) + 0.5 * std::sin(i * 1.7)) / 25.0;
        hold.y = 0.02 + 0.96 * ((i / 25) + 0.5 * std::cos(i * 0.9)) / 32.0;
        hold.grip = vrex::holdGripFromIndex(i % 3);
        hold.r = (i / 3) % 3;
        if (i % 3 == 0)
            hold.outline = preparedBenchOutline(hold.x, hold.y, 0.01 + 0.002 * (i % 7));
        data.holds.append(hold);
    }
    return vrex::WallTemplate(std::move(data));
}

void preparedWallBench(benchmark::State& state, bool wideLens)
{
    const vrex::WallTemplate wallTemplate = preparedBenchTemplate(wideLens);
    qsizetype hands = 0;
    for (auto _ : state) {
        const vrex::PreparedWall wall = vrex::PreparedWall::from(wallTemplate);
        hands = wall.hands.size();
        benchmark::DoNotOptimize(wall.reach);
    }
    state.counters["hands"] = static_cast<double>(hands);
    state.SetLabel(wideLens ? "goal < 16 ms; 800 holds, wide lens" : "goal < 16 ms; 800 holds");
}

BENCHMARK_CAPTURE(preparedWallBench, plain, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(preparedWallBench, wideLens, true)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
