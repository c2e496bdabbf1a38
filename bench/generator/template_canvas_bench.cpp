// The template editor canvas's hit test on this machine: the hold under a pointer among 800 holds,
// every second one traced with a 24-point outline, on a 1200 × 900 photo box, at points spread
// over the whole photo (on holds, between them, inside overlapping outlines). Bound: 1 ms.
#include "bench/support/BenchMain.h"
#include "features/generator/presentation/editor/TemplateEditorState.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using vrex::TemplateHold;

QList<TemplateHold> canvasBenchHolds()
{
    QList<TemplateHold> holds;
    for (int i = 0; i < vrex::TemplateEditorState::kMaxHolds; ++i) {
        // Fractional parts of a fixed step spread the holds over 0.02 to 0.98 without random
        // numbers, so each run tests the same layout. Hold 1 lands at about 0.6133, 0.4176.
        const double x = 0.02 + 0.96 * std::fmod(i * 0.618034, 1.0);
        const double y = 0.02 + 0.96 * std::fmod(i * 0.414214, 1.0);
        TemplateHold hold{.x = x, .y = y};
        if (i % 2 == 0) {
            QList<double> outline;
            const double radius = 0.008 + 0.01 * std::fmod(i * 0.2718, 1.0);
            for (int k = 0; k < 24; ++k) {
                const double angle = 2 * M_PI * k / 24;
                // The wobble scales only the x offset, which makes the outline uneven. Points go
                // into one flat list, x before y.
                outline << x + radius * std::cos(angle) * (1 + 0.2 * std::sin(3 * angle)) << y + radius * std::sin(angle);
            }
            hold.outline = outline;
        }
        holds.append(hold);
    }
    return holds;
}

void templateCanvasHoldAt(benchmark::State& state)
{
    vrex::WallTemplateData data;
    data.photoUrl = QStringLiteral("https://photos.bench.invalid/wall.jpg");
    data.photoW = 1200;
    data.photoH = 900;
    data.holds = canvasBenchHolds();
    vrex::TemplateEditorState editor(vrex::TemplateEditorState::Options{.wallId = QStringLiteral("w1")});
    editor.changed(vrex::WallTemplate(data));
    // Must match the box passed to holdAt below, as the sample points are pixels of that same 1200
    // × 900 area.
    editor.setPhotoRect(QRectF(0, 0, 1200, 900));
    const QSizeF box(1200, 900);
    QList<QPointF> points;
    // Laid out before the loop, so the timing leaves out their making. Point 1 is at 905.76,
    // 512.82.
    for (int i = 0; i < 997; ++i) points.append(QPointF(1200 * std::fmod(i * 0.7548, 1.0), 900 * std::fmod(i * 0.5698, 1.0)));
    qsizetype next = 0;
    int hits = 0;
    for (auto _ : state) {
        const std::optional<int> hit = editor.holdAt(points[next], box);
        benchmark::DoNotOptimize(hit);
        hits += hit ? 1 : 0;
        // Wraps to the first point after the 997th, so any number of iterations works.
        next = (next + 1) % points.size();
    }
    state.counters["holds"] = double(data.holds.size());
    // The share of lookups that found a hold: 250 hits in 1000 iterations give 0.25.
    state.counters["hitShare"] = double(hits) / double(state.iterations());
    editor.dispose();
}
// Shown in microseconds, so the 1 ms bound reads as 1000.
BENCHMARK(templateCanvasHoldAt)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return vrex::bench::runBenchmarks<QApplication>(argc, argv, {.display = vrex::bench::Display::offscreen});
}
