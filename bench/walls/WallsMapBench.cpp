// One paint of the walls map at 1240 × 800 with 2,000 pins (indoor blue, outdoor tints, one selected
// red) over tiles that are not there (the grey background with its grid): the cost of the pins.
#include "bench/support/BenchMain.h"
#include "core/map/MapTiles.h"
#include "core/map/VrexMap.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

std::vector<vrex::MapMarker> wallsMapBenchPins(int count)
{
    QRandomGenerator random(7);
    std::vector<vrex::MapMarker> pins;
    pins.reserve(count);
    const QColor tints[] = {QColor(0x2F, 0x8A, 0x5B), QColor(0x6B, 0x8E, 0x3A), QColor(0x9C, 0x7A, 0x3C),
                            QColor(0x8B, 0x5A, 0x2B), QColor::fromRgba(0xFF1769CC)};
    for (int i = 0; i < count; ++i) {
        // Spread over the view of Slovakia at zoom 7.
        const vrex::LatLng point{47.9 + random.generateDouble() * 2.0, 17.0 + random.generateDouble() * 5.0};
        pins.push_back(vrex::vrexPin(point, tints[i % 5], QStringLiteral("Wall %1").arg(i), [] {}, i == 0 ? 52 : 44));
    }
    pins[0].color = QColor::fromRgba(0xFFEF4444);
    pins[0].raised = true;
    return pins;
}

void wallsMapPaint2000Pins(benchmark::State& state)
{
    QTemporaryDir dir;
    qputenv("VREX_TILE_URL", "http://127.0.0.1:9/{z}/{x}/{y}.png");
    vrex::MapTileSettings settings;
    settings.folder = dir.path();
    vrex::ScopedMapTileSettings tiles(settings);
    vrex::VrexMap::Options options;
    options.center = vrex::LatLng{48.9, 19.5};
    options.zoom = 7;
    options.markers = wallsMapBenchPins(2000);
    options.onTap = [](vrex::LatLng) {};
    vrex::VrexMap map(std::move(options));
    map.resize(1240, 800);
    QImage target(1240, 800, QImage::Format_ARGB32_Premultiplied);
    // The first paint makes the pin pictures; every later one only copies them.
    map.render(&target);
    // The measured paint must draw the pins: the selected red one at least.
    int red = 0;
    for (int y = 0; y < target.height(); ++y) {
        for (int x = 0; x < target.width(); ++x) red += target.pixel(x, y) == 0xFFEF4444 ? 1 : 0;
    }
    if (red < 100) {
        state.SkipWithError("the pins were not painted");
        return;
    }
    state.counters["redPixels"] = red;
    for (auto _ : state) {
        map.render(&target);
        benchmark::DoNotOptimize(target.bits());
    }
}
BENCHMARK(wallsMapPaint2000Pins)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

int main(int argc, char** argv)
{
    return vrex::bench::runBenchmarks<QApplication>(argc, argv, {.display = vrex::bench::Display::offscreen});
}
