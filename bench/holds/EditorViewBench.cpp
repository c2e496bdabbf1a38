// The photo editor view's costs: a click's hit test and detected-hold lookup over 500 holds with
// 40-point outlines and 300 detected holds (budget 0.5 ms); the overlap rule over 200 holds, half
// outlined (budget 16 ms); and the view's frame while zooming and panning, drawn from its cached
// layers (budget 16 ms), beside the frame that renders the layers again once the zoom settles.
#include "bench/support/BenchMain.h"
#include "core/holds/editor/EditorFrame.h"
#include "core/holds/editor/HoldEditing.h"
#include "core/holds/editor/OverlappingHolds.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// Each corner sits at an even angle with its own random radius from 0.008 to just under 0.018, so
// the ring is ragged but never crosses itself. The result is flat, x then y: 40 corners give 80
// numbers. The factor 1.3 makes up for the 4:3 box: a radius of 0.01 is 16 px across and 15.6 px
// down at 1600 × 1200.
QList<double> editorViewBenchOutline(QRandomGenerator& random, double cx, double cy, int corners)
{
    QList<double> outline;
    for (int i = 0; i < corners; ++i) {
        const double a = 2 * M_PI * i / corners;
        const double r = 0.008 + random.bounded(0.01);
        outline << cx + r * std::cos(a) << cy + r * 1.3 * std::sin(a);
    }
    return outline;
}

// The fixed seed gives the same holds on each run. Outlines draw from the same generator as the
// positions, so changing `outlinedEvery` or `corners` also moves the holds that follow.
QList<vrex::RoutePoint> editorViewBenchHolds(int count, int outlinedEvery, int corners)
{
    QRandomGenerator random(7);
    QList<vrex::RoutePoint> holds;
    for (int i = 0; i < count; ++i) {
        vrex::RoutePoint hold;
        // Centres stay between 0.03 and 0.97, and an outline reaches at most 0.018 × 1.3 = 0.0234
        // from its centre, so it stays within 0 to 1.
        hold.x = 0.03 + random.bounded(0.94);
        hold.y = 0.03 + random.bounded(0.94);
        hold.type = vrex::kHoldTypes[size_t(i) % vrex::kHoldTypes.size()];
        hold.size = vrex::kHoldMarkerSizes[size_t(i) % vrex::kHoldMarkerSizes.size()];
        // With 1 each hold is outlined, with 2 every second one; 0 means none, and the first test
        // keeps it from reaching the remainder.
        if (outlinedEvery > 0 && i % outlinedEvery == 0) hold.outline = editorViewBenchOutline(random, hold.x, hold.y, corners);
        holds << hold;
    }
    return holds;
}

vrex::ScannedHolds editorViewBenchScanned(int count)
{
    QRandomGenerator random(9);
    vrex::ScannedHolds scanned;
    for (int i = 0; i < count; ++i) {
        const double x = 0.03 + random.bounded(0.94);
        const double y = 0.03 + random.bounded(0.94);
        // Corner counts run from 10 to 56 and then start over, mixing short and long outlines.
        scanned << vrex::ScannedHold{editorViewBenchOutline(random, x, y, 10 + i % 47), x, y, 0.0004};
    }
    return scanned;
}

// Both lookups run in each iteration, so the time reported is their sum, along with drawing a
// fresh random point.
void editorViewClickLookup(benchmark::State& state)
{
    const auto holds = editorViewBenchHolds(500, 1, 40);
    const auto scanned = editorViewBenchScanned(300);
    const QSizeF box(1600, 1200);
    QRandomGenerator random(3);
    for (auto _ : state) {
        const QPointF p(random.bounded(1.0), random.bounded(1.0));
        benchmark::DoNotOptimize(vrex::holdHitIndex(holds, p, box, 1.5));
        benchmark::DoNotOptimize(vrex::scannedHoldAt(scanned, p));
    }
}

void editorViewOverlaps(benchmark::State& state)
{
    const auto holds = editorViewBenchHolds(200, 2, 40);
    for (auto _ : state) benchmark::DoNotOptimize(vrex::overlappingHolds(holds, QSizeF(1600, 1200)));
}

struct EditorViewBenchScene {
    QImage photo{4000, 3000, QImage::Format_RGB32};
    QList<vrex::RoutePoint> holds = editorViewBenchHolds(60, 2, 24);
    vrex::ScannedHolds scanned = editorViewBenchScanned(300);
    vrex::TransformationController zoom{QTransform()};
    vrex::LassoStroke stroke{std::nullopt};

    EditorViewBenchScene() { photo.fill(QColor(0xB0, 0xA8, 0x98)); }
    // The scene points into this struct's `zoom` and `stroke`, so the struct must stay alive and
    // in place while the scene is in use.
    vrex::EditorScene scene()
    {
        vrex::EditorScene s;
        s.photo = photo;
        s.box = QSizeF(1600, 1200);
        s.points = holds;
        s.scanned = scanned;
        s.transform = &zoom;
        s.stroke = &stroke;
        return s;
    }
};

// Zoom between 1 and 4 about a wandering point, as a pinch with a pan does.
QTransform editorViewBenchTransform(int frame)
{
    const double s = 1 + 1.5 * (1 + std::sin(frame * 0.05));
    const double px = 400 + 300 * std::cos(frame * 0.03);
    const double py = 300 + 200 * std::sin(frame * 0.04);
    // The last call acts on a point first, so (px, py) stays where it is. At frame 0, s is 2.5
    // about (700, 300), and the corner (0, 0) lands on (-1050, -450).
    return QTransform::fromTranslate(px, py).scale(s, s).translate(-px, -py);
}

void editorViewFrame(benchmark::State& state, bool sharp)
{
    EditorViewBenchScene bench;
    QImage target(1600, 1200, QImage::Format_ARGB32_Premultiplied);
    vrex::EditorFrame frame;
    vrex::EditorScene scene = bench.scene();
    // The argument is a bit mask of what to leave out: 1 the photo, 2 the detected holds, 4 the
    // holds. So 5 would leave just the detected holds; 0 keeps everything.
    if (state.range(0) & 1) scene.photo = QImage();
    if (state.range(0) & 2) scene.scanned.reset();
    if (state.range(0) & 4) scene.points.clear();
    {
        // An untimed first frame at zoom 1 fills the layers before the loop. Its own block ends
        // this painter before another opens on the same image.
        QPainter warm(&target);
        frame.paint(warm, scene, QRectF(0, 0, 1600, 1200), 1, true);
    }
    int n = 0;
    for (auto _ : state) {
        bench.zoom.setValue(editorViewBenchTransform(++n));
        target.fill(Qt::black);
        QPainter painter(&target);
        frame.paint(painter, scene, QRectF(0, 0, 1600, 1200), 1, sharp);
        painter.end();
        benchmark::DoNotOptimize(target.bits());
    }
    // A total for the run, including the first frame's renders, so it has to be read against the
    // iteration count.
    state.counters["renders"] = frame.renders();
}

// A hold being moved: every frame has a new list of holds at a still zoom of 2.
void editorViewFrameWhileMovingAHold(benchmark::State& state)
{
    EditorViewBenchScene bench;
    QImage target(1600, 1200, QImage::Format_ARGB32_Premultiplied);
    vrex::EditorFrame frame;
    // Doubling about the box's middle: (800, 600) maps to itself.
    bench.zoom.setValue(QTransform::fromTranslate(-800, -600).scale(2, 2));
    vrex::EditorScene scene = bench.scene();
    // As the view hands it over: the others once, the moved hold live.
    QList<vrex::RoutePoint> others = bench.holds;
    others.removeAt(3);
    scene.points = others;
    int n = 0;
    for (auto _ : state) {
        // Writing to the shared list copies it, so each frame's time includes a copy of all 60
        // holds.
        QList<vrex::RoutePoint> moved = bench.holds;
        // x swings between 0.4 and 0.6, which at this zoom is 480 to 1120 px, so the hold stays in
        // view.
        moved[3] = moved[3].copyWith({.x = 0.5 + 0.1 * std::sin(++n * 0.1), .y = 0.5});
        scene.moving = moved[3];
        scene.veilPoints = moved;
        target.fill(Qt::black);
        QPainter painter(&target);
        frame.paint(painter, scene, QRectF(0, 0, 1600, 1200), 1, true);
        painter.end();
        benchmark::DoNotOptimize(target.bits());
    }
    state.counters["renders"] = frame.renders();
}
void editorViewFrameWhileZooming(benchmark::State& state) { editorViewFrame(state, false); }
void editorViewFrameSettled(benchmark::State& state) { editorViewFrame(state, true); }

BENCHMARK(editorViewClickLookup)->Unit(benchmark::kMicrosecond);
BENCHMARK(editorViewOverlaps)->Unit(benchmark::kMillisecond);
// The frame function reads `range(0)`, so its registrations must pass an argument.
BENCHMARK(editorViewFrameWhileZooming)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(editorViewFrameWhileMovingAHold)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(editorViewFrameSettled)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(1);

}  // namespace

int main(int argc, char** argv)
{
    return vrex::bench::runBenchmarks<QGuiApplication>(argc, argv, {.display = vrex::bench::Display::offscreen});
}
