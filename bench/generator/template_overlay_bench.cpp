// The template editor's overlay and detection merge on this machine, over a 1600 × 1000 canvas
// with 800 holds, every second one traced with a 24-point outline.
// - A frame while zooming: the canvas moves its last exact overlay with the photo at a new zoom
//   about the canvas's middle each frame. Bound: 16 ms.
// - The exact frame: the overlay painter built anew and painted, as the canvas does once the zoom
//   rests and after each edit (the holds, zones and easy-holds steps). Measured, no frame bound.
// - The frame after an edit: one dot added or taken away at rest, the traced holds' looks kept
//   by the canvas from the frame before. Bound: 16 ms.
// - The merge: 300 detected holds of 40-point outlines into a template of 500 holds. Bound: 50 ms.
#include "app/l10n/Lookup.h"
#include "bench/support/BenchMain.h"
#include "features/generator/presentation/editor/TemplateEditorState.h"
#include "features/generator/presentation/editor/canvas/TemplateOverlayLayer.h"
#include "features/generator/presentation/editor/paint/TemplateOverlayPainter.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using vrex::TemplateHold;

QList<double> overlayBenchRing(double x, double y, double radius, int points)
{
    QList<double> outline;
    for (int k = 0; k < points; ++k) {
        const double angle = 2 * M_PI * k / points;
        outline << x + radius * std::cos(angle) * (1 + 0.2 * std::sin(3 * angle)) << y + radius * std::sin(angle);
    }
    return outline;
}

QList<TemplateHold> overlayBenchHolds(int count)
{
    QList<TemplateHold> holds;
    for (int i = 0; i < count; ++i) {
        const double x = 0.02 + 0.96 * std::fmod(i * 0.618034, 1.0);
        const double y = 0.02 + 0.96 * std::fmod(i * 0.414214, 1.0);
        TemplateHold hold{.x = x, .y = y, .grip = static_cast<vrex::HoldGrip>(i % 3), .r = i % 3};
        if (i % 2 == 0) hold.outline = overlayBenchRing(x, y, 0.008 + 0.01 * std::fmod(i * 0.2718, 1.0), 24);
        holds.append(hold);
    }
    return holds;
}

// The benchmark's template: 800 holds with a photo of 1600 × 1000 and both start lines.
vrex::WallTemplate overlayBenchTemplate()
{
    vrex::WallTemplateData data;
    data.photoUrl = QStringLiteral("https://photos.bench.invalid/wall.jpg");
    data.photoW = 1600;
    data.photoH = 1000;
    data.holds = overlayBenchHolds(vrex::TemplateEditorState::kMaxHolds);
    data.startLo = vrex::ZoneLine::horizontal(0.9);
    data.startHi = vrex::ZoneLine::horizontal(0.66);
    return vrex::WallTemplate(data);
}

// Zooming from 1 to 4 and back about the canvas's middle, as a pinch does: the frame's transform.
QTransform overlayBenchZoom(int frame)
{
    const double zoom = 1 + 3 * std::abs(std::sin(0.07 * frame));
    QTransform transform;
    transform.translate(800, 500);
    transform.scale(zoom, zoom);
    transform.translate(-800, -500);
    return transform;
}

void templateOverlayFrame(benchmark::State& state)
{
    const auto step = static_cast<vrex::TemplateStep>(state.range(0));
    const vrex::WallTemplate wallTemplate = overlayBenchTemplate();
    const auto texts = vrex::l10n::lookupAppLocalizations(vrex::l10n::Locale(u"en"));
    const QSizeF canvas(1600, 1000);
    const QRectF photoRect(8, 8, 1584, 990);
    QImage frame(canvas.toSize(), QImage::Format_ARGB32_Premultiplied);
    int zoomStep = 0;
    for (auto _ : state) {
        const QTransform transform = overlayBenchZoom(zoomStep++);
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        vrex::TemplateOverlayPainter::Inputs inputs;
        inputs.wallTemplate = wallTemplate;
        inputs.step = step;
        inputs.mapping = vrex::PhotoMapping(transform, photoRect);
        inputs.l10n = texts;
        vrex::TemplateOverlayPainter(inputs).paint(painter, canvas);
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["holds"] = double(wallTemplate.holds().size());
}
BENCHMARK(templateOverlayFrame)
    ->Arg(static_cast<int>(vrex::TemplateStep::holds))
    ->Arg(static_cast<int>(vrex::TemplateStep::zones))
    ->Arg(static_cast<int>(vrex::TemplateStep::easyHolds))
    ->Unit(benchmark::kMillisecond);

void templateOverlayZoomFrame(benchmark::State& state)
{
    const vrex::WallTemplate wallTemplate = overlayBenchTemplate();
    if (!vrex::overlayFrames::movesFramesFor(wallTemplate)) {
        state.SkipWithError("the template would be drawn exactly while zooming");
        return;
    }
    const auto texts = vrex::l10n::lookupAppLocalizations(vrex::l10n::Locale(u"en"));
    const QSizeF canvas(1600, 1000);
    const QRectF photoRect(8, 8, 1584, 990);
    // The exact overlay at rest, as the canvas keeps it.
    QImage drawn(canvas.toSize(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    {
        QPainter painter(&drawn);
        vrex::TemplateOverlayPainter::Inputs inputs;
        inputs.wallTemplate = wallTemplate;
        inputs.step = vrex::TemplateStep::holds;
        inputs.mapping = vrex::PhotoMapping(QTransform(), photoRect);
        inputs.l10n = texts;
        vrex::TemplateOverlayPainter(inputs).paint(painter, canvas);
    }
    QImage frame(canvas.toSize(), QImage::Format_ARGB32_Premultiplied);
    int zoomStep = 0;
    for (auto _ : state) {
        const QTransform transform = overlayBenchZoom(zoomStep++);
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        vrex::overlayFrames::paintMovedOverlay(painter, drawn, QTransform(), transform);
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["holds"] = double(wallTemplate.holds().size());
}
BENCHMARK(templateOverlayZoomFrame)->Unit(benchmark::kMillisecond);

void templateOverlayEditFrame(benchmark::State& state)
{
    const vrex::WallTemplate base = overlayBenchTemplate();
    const auto texts = vrex::l10n::lookupAppLocalizations(vrex::l10n::Locale(u"en"));
    const QSizeF canvas(1600, 1000);
    const QRectF photoRect(8, 8, 1584, 990);
    const auto sprites = std::make_shared<vrex::TemplateOutlineSprites>();
    QImage frame(canvas.toSize(), QImage::Format_ARGB32_Premultiplied);
    QTransform zoomed;
    zoomed.translate(-400, -250);
    zoomed.scale(1.5, 1.5);
    auto paintWith = [&](const vrex::WallTemplate& wallTemplate) {
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        vrex::TemplateOverlayPainter::Inputs inputs;
        inputs.wallTemplate = wallTemplate;
        inputs.step = vrex::TemplateStep::holds;
        inputs.mapping = vrex::PhotoMapping(zoomed, photoRect);
        inputs.l10n = texts;
        inputs.outlineSprites = sprites;
        vrex::TemplateOverlayPainter(inputs).paint(painter, canvas);
    };
    paintWith(base);
    QList<TemplateHold> added = base.holds();
    added.removeLast();
    added.append(TemplateHold{.x = 0.5, .y = 0.5});
    vrex::WallTemplateChanges changes;
    changes.holds = added;
    const vrex::WallTemplate edited = base.copyWith(changes);
    bool flip = false;
    for (auto _ : state) {
        paintWith((flip = !flip) ? edited : base);
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["keptLooks"] = double(sprites->size());
}
BENCHMARK(templateOverlayEditFrame)->Unit(benchmark::kMillisecond);

void templateDetectMerge(benchmark::State& state)
{
    const QList<TemplateHold> holds = overlayBenchHolds(500);
    vrex::ScannedHolds detected;
    for (int i = 0; i < 300; ++i) {
        vrex::ScannedHold hold;
        hold.x = 0.03 + 0.94 * std::fmod(i * 0.381966, 1.0);
        hold.y = 0.03 + 0.94 * std::fmod(i * 0.723607, 1.0);
        hold.outline = overlayBenchRing(hold.x, hold.y, 0.012, 40);
        detected.append(hold);
    }
    qsizetype merged = 0;
    for (auto _ : state) {
        const auto merge = vrex::TemplateEditorState::mergeDetected(holds, detected);
        merged = merge.holds.size();
        benchmark::DoNotOptimize(merged);
    }
    state.counters["holdsAfter"] = double(merged);
}
BENCHMARK(templateDetectMerge)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return vrex::bench::runBenchmarks<QApplication>(argc, argv, {.display = vrex::bench::Display::offscreen});
}
