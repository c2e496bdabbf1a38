// One frame of the photo editor's layers (dim, scan, lasso, holds) on a 1600 × 1200 box with 60
// holds (half outlined) and 300 detected outlines, while zooming and panning: every frame has a new
// transform, so nothing can be reused between frames. Budget: 16 ms.
#include "bench/support/BenchMain.h"
#include "core/holds/painters/FocusDimPainter.h"
#include "core/holds/painters/HoldPainter.h"
#include "core/holds/painters/ScanPainter.h"
#include "core/holds/painters/StrokePainter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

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

void editorFrameLayers(benchmark::State& state, int layers)
{
    QRandomGenerator random(5);
    QList<vrex::RoutePoint> holds;
    for (int i = 0; i < 60; ++i) {
        vrex::RoutePoint hold;
        hold.x = 0.05 + random.bounded(0.9);
        hold.y = 0.05 + random.bounded(0.9);
        hold.type = vrex::kHoldTypes[size_t(i) % vrex::kHoldTypes.size()];
        hold.size = vrex::kHoldMarkerSizes[size_t(i) % vrex::kHoldMarkerSizes.size()];
        if (i % 2 == 0) hold.outline = editorFrameBenchOutline(random, hold.x, hold.y, 24);
        holds << hold;
    }
    vrex::ScannedHolds scanned;
    for (int i = 0; i < 300; ++i) {
        const double x = 0.03 + random.bounded(0.94);
        const double y = 0.03 + random.bounded(0.94);
        scanned << vrex::ScannedHold{editorFrameBenchOutline(random, x, y, 10 + i % 47), x, y, 0.001};
    }
    QList<double> lasso;
    for (int i = 0; i < 80; ++i) lasso << 0.4 + 0.1 * std::cos(i * 0.08) << 0.5 + 0.1 * std::sin(i * 0.08);

    const QSizeF box(1600, 1200);
    QImage target(box.toSize(), QImage::Format_ARGB32_Premultiplied);
    vrex::TransformationController zoom{QTransform()};
    vrex::LassoStroke stroke{lasso};
    int frame = 0;
    for (auto _ : state) {
        // Zoom between 1 and 4 about a wandering point, as a pinch with a pan does.
        const double s = 1 + 1.5 * (1 + std::sin(frame * 0.05));
        const double px = 400 + 300 * std::cos(frame * 0.03);
        const double py = 300 + 200 * std::sin(frame * 0.04);
        ++frame;
        zoom.setValue(QTransform::fromTranslate(px, py).scale(s, s).translate(-px, -py));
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
// The whole frame, and each layer alone (with the photo's fill) to see where the time goes.
void editorFrameZoomAndPan(benchmark::State& state) { editorFrameLayers(state, 15); }
void editorFrameDimLayer(benchmark::State& state) { editorFrameLayers(state, 1); }
void editorFrameScanLayer(benchmark::State& state) { editorFrameLayers(state, 2); }
void editorFrameLassoLayer(benchmark::State& state) { editorFrameLayers(state, 4); }
void editorFrameHoldsLayer(benchmark::State& state) { editorFrameLayers(state, 8); }
void editorFramePhotoOnly(benchmark::State& state) { editorFrameLayers(state, 0); }
BENCHMARK(editorFramePhotoOnly)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(editorFrameZoomAndPan)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(editorFrameDimLayer)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(editorFrameScanLayer)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(editorFrameLassoLayer)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(editorFrameHoldsLayer)->Unit(benchmark::kMillisecond)->MinTime(0.5);

}  // namespace

int main(int argc, char** argv)
{
    return vrex::bench::runBenchmarks<QGuiApplication>(argc, argv, {.display = vrex::bench::Display::offscreen});
}
