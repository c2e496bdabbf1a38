// One frame of the photo editor (photo, dim, scan, lasso, holds) on a 1600 × 1200 box with 60 holds
// (half outlined) and 300 detected outlines, while zooming and panning: the frame the editor draws
// from its cached layers, in gestures of 40 frames that each start where the last one settled, so
// zooming out or panning far draws a layer again mid-gesture (budget: 16 ms). Beside it, the layers
// drawn anew at a new zoom, as once a gesture ends, whole and each alone.
#include "bench/support/BenchMain.h"
#include "core/holds/editor/EditorFrame.h"
#include "core/holds/painters/FocusDimPainter.h"
#include "core/holds/painters/HoldPainter.h"
#include "core/holds/painters/ScanPainter.h"
#include "core/holds/painters/StrokePainter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

namespace {

QList<double> editorFrameBenchOutline(QRandomGenerator& random, double cx, double cy, int corners)
{
    QList<double> outline;
    for (int i = 0; i < corners; ++i) {
        const double a = 2 * M_PI * i / corners;
        const double r = 0.012 + random.bounded(0.01);
        outline << cx + r * std::cos(a) << cy + r * 1.3 * std::sin(a);
    }
    return outline;
}

struct EditorFrameBenchScene {
    QList<vrex::RoutePoint> holds;
    vrex::ScannedHolds scanned;
    QList<double> lasso;

    EditorFrameBenchScene()
    {
        QRandomGenerator random(5);
        for (int i = 0; i < 60; ++i) {
            vrex::RoutePoint hold;
            hold.x = 0.05 + random.bounded(0.9);
            hold.y = 0.05 + random.bounded(0.9);
            hold.type = vrex::kHoldTypes[size_t(i) % vrex::kHoldTypes.size()];
            hold.size = vrex::kHoldMarkerSizes[size_t(i) % vrex::kHoldMarkerSizes.size()];
            if (i % 2 == 0) hold.outline = editorFrameBenchOutline(random, hold.x, hold.y, 24);
            holds << hold;
        }
        for (int i = 0; i < 300; ++i) {
            const double x = 0.03 + random.bounded(0.94);
            const double y = 0.03 + random.bounded(0.94);
            scanned << vrex::ScannedHold{editorFrameBenchOutline(random, x, y, 10 + i % 47), x, y, 0.001};
        }
        for (int i = 0; i < 80; ++i) lasso << 0.4 + 0.1 * std::cos(i * 0.08) << 0.5 + 0.1 * std::sin(i * 0.08);
    }
};

// Zoom between 1 and 4 about a wandering point, as a pinch with a pan does.
QTransform editorFrameBenchZoom(int frame)
{
    const double s = 1 + 1.5 * (1 + std::sin(frame * 0.05));
    const double px = 400 + 300 * std::cos(frame * 0.03);
    const double py = 300 + 200 * std::sin(frame * 0.04);
    return QTransform::fromTranslate(px, py).scale(s, s).translate(-px, -py);
}

void editorFrameZoomAndPan(benchmark::State& state)
{
    constexpr int gestureFrames = 40;
    const EditorFrameBenchScene bench;
    QImage photo(4000, 3000, QImage::Format_RGB32);
    photo.fill(QColor(0xB0, 0xA8, 0x98));
    vrex::TransformationController zoom{QTransform()};
    vrex::LassoStroke stroke{bench.lasso};
    vrex::EditorScene scene;
    scene.photo = photo;
    scene.box = QSizeF(1600, 1200);
    scene.dim = 0.5;
    scene.focus = true;
    scene.points = bench.holds;
    scene.scanned = bench.scanned;
    scene.dragIndex = 3;
    scene.transform = &zoom;
    scene.stroke = &stroke;
    const QRectF viewer(0, 0, 1600, 1200);
    QImage target(viewer.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    vrex::EditorFrame frame;
    const auto draw = [&](bool sharp) {
        target.fill(Qt::black);
        QPainter painter(&target);
        frame.paint(painter, scene, viewer, 1, sharp);
        painter.end();
        benchmark::DoNotOptimize(target.bits());
    };
    draw(true);
    const int settledRenders = frame.renders();
    int n = 0;
    int gestures = 0;
    int redrawnFrames = 0;
    double slowest = 0;
    for (auto _ : state) {
        if (n % gestureFrames == 0) {
            // The last gesture has settled: its sharp frame is the layers drawn anew (below).
            state.PauseTiming();
            draw(true);
            ++gestures;
            state.ResumeTiming();
        }
        zoom.setValue(editorFrameBenchZoom(++n));
        const int before = frame.renders();
        const auto start = std::chrono::steady_clock::now();
        draw(false);
        slowest = std::max(slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (frame.renders() != before) ++redrawnFrames;
    }
    state.counters["redrawn_frames"] = benchmark::Counter(redrawnFrames / double(std::max(1, n)), benchmark::Counter::kDefaults);
    state.counters["slowest_ms"] = slowest;
    state.counters["layers_per_gesture"] = (frame.renders() - settledRenders) / double(std::max(1, gestures));
}

void editorFrameLayers(benchmark::State& state, int layers)
{
    const EditorFrameBenchScene bench;
    const QList<vrex::RoutePoint>& holds = bench.holds;
    const vrex::ScannedHolds& scanned = bench.scanned;
    const QList<double>& lasso = bench.lasso;

    const QSizeF box(1600, 1200);
    QImage target(box.toSize(), QImage::Format_ARGB32_Premultiplied);
    vrex::TransformationController zoom{QTransform()};
    vrex::LassoStroke stroke{lasso};
    int frame = 0;
    for (auto _ : state) {
        zoom.setValue(editorFrameBenchZoom(++frame));
        target.fill(Qt::darkGray);  // the photo
        QPainter painter(&target);
        painter.setTransform(zoom.value());
        if (layers & 1) vrex::FocusDimPainter({.points = holds, .dim = 0.5, .radius = 8}).paint(painter, box);
        if (layers & 2) vrex::ScanPainter({.holds = scanned, .transform = &zoom}).paint(painter, box);
        if (layers & 4) vrex::StrokePainter({.stroke = &stroke, .transform = &zoom}).paint(painter, box);
        if (layers & 8) vrex::HoldPainter({.points = holds, .transform = &zoom, .dragIndex = 3}).paint(painter, box);
        painter.end();
        benchmark::DoNotOptimize(target.bits());
    }
}
// The layers drawn anew at a new zoom (the sharp frame once a gesture ends, with the photo's fill),
// whole and each alone, to see where the time goes.
void editorFrameDrawnAnew(benchmark::State& state) { editorFrameLayers(state, 15); }
void editorFrameDimLayer(benchmark::State& state) { editorFrameLayers(state, 1); }
void editorFrameScanLayer(benchmark::State& state) { editorFrameLayers(state, 2); }
void editorFrameLassoLayer(benchmark::State& state) { editorFrameLayers(state, 4); }
void editorFrameHoldsLayer(benchmark::State& state) { editorFrameLayers(state, 8); }
void editorFramePhotoOnly(benchmark::State& state) { editorFrameLayers(state, 0); }
BENCHMARK(editorFrameZoomAndPan)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(editorFramePhotoOnly)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(editorFrameDrawnAnew)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(editorFrameDimLayer)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(editorFrameScanLayer)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(editorFrameLassoLayer)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(editorFrameHoldsLayer)->Unit(benchmark::kMillisecond)->MinTime(0.5);

}  // namespace

int main(int argc, char** argv)
{
    return vrex::bench::runBenchmarks<QGuiApplication>(argc, argv, {.display = vrex::bench::Display::offscreen});
}
