// One frame of the training page's disco backdrop over 1280 × 800 (budget: 4 ms) and one frame of
// a phase pulse's glow around a 600 × 320 timer card (budget: 1 ms), at full intensity with the
// beat and the time moving on every frame, so nothing can be reused between frames.
#include "bench/support/BenchMain.h"
#include "features/training/presentation/backdrop/DiscoGridPainter.h"
#include "features/training/presentation/backdrop/PulseShadowPainter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

const QColor kTrainingBenchColour(0x22, 0xC5, 0x5E);

void trainingBackdropFrame(benchmark::State& state)
{
    const QSize area(1280, 800);
    QImage frame(area, QImage::Format_ARGB32_Premultiplied);
    const vrex::DiscoGridLayout grid = vrex::DiscoGridPainter::layout(area);
    double seconds = 0;
    for (auto _ : state) {
        seconds += 1.0 / 60;
        const double pulse = 0.5 - 0.5 * std::cos(2 * M_PI * seconds / 0.8);
        vrex::DiscoGridPainter::render(frame, grid, {kTrainingBenchColour, pulse, seconds, 1});
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(trainingBackdropFrame)->Unit(benchmark::kMillisecond);

void trainingPulseFrame(benchmark::State& state)
{
    const int reach = vrex::PulseShadowPainter::reach(1);
    const QRectF card(reach, reach, 600, 320);
    QImage frame(QSize(600 + 2 * reach, 320 + 2 * reach), QImage::Format_ARGB32_Premultiplied);
    double seconds = 0;
    for (auto _ : state) {
        seconds += 1.0 / 60;
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        const double pulse = 0.5 - 0.5 * std::cos(2 * M_PI * seconds / 0.8);
        vrex::PulseShadowPainter::paint(painter, card, 20, kTrainingBenchColour, vrex::PulseShadowPainter::glow(1, pulse));
        vrex::PulseShadowPainter::paint(painter, card, 20, kTrainingBenchColour, vrex::PulseShadowPainter::rim(1, pulse));
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(trainingPulseFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return vrex::bench::runBenchmarks<QGuiApplication>(argc, argv, {.display = vrex::bench::Display::offscreen});
}
