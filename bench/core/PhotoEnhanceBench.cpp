// Photo enhancement of the largest photo that is processed at all (2600 × 2600), as the worker runs
// it: the pixel pass alone, and with the image conversions around it.
#include "core/photo_look/PhotoEnhancer.h"
#include "core/photo_look/PixelAdjust.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QRandomGenerator>

namespace {

// At 4 bytes a pixel this makes 2600 × 2600 × 4 = 27,040,000 bytes.
constexpr int kSide = 2600;

// Fills the picture with noise from a fixed seed, the same on every run. The OR sets the top byte
// of each pixel, which on a little-endian machine is the alpha byte of RGBA8888, so every pixel is
// opaque.
QImage photo()
{
    QImage image(kSide, kSide, QImage::Format_RGBA8888);
    QRandomGenerator random(7);
    for (int y = 0; y < kSide; ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < kSide; ++x) line[x] = random.generate() | 0xFF000000u;
    }
    return image;
}

void adjustPixelsDefaultLook(benchmark::State& state)
{
    const QImage image = photo();
    // A row takes 10,400 bytes, already a multiple of 4, so QImage adds no padding and the copy is
    // the tightly packed pixels.
    const QByteArray rgba(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    for (auto _ : state) {
        QByteArray out = vrex::adjustPixels(rgba, kSide, kSide, 0.3, 0, 0);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * rgba.size());
}

void adjustPixelsAllAdjustments(benchmark::State& state)
{
    const QImage image = photo();
    const QByteArray rgba(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    for (auto _ : state) {
        QByteArray out = vrex::adjustPixels(rgba, kSide, kSide, 0.6, 0.4, -0.2);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * rgba.size());
}

void enhanceImageWithConversions(benchmark::State& state)
{
    // Converted once before the loop and so not timed. The three values below match those of
    // adjustPixelsAllAdjustments, which makes the two times comparable.
    const QImage image = photo().convertToFormat(QImage::Format_RGB32);
    for (auto _ : state) {
        QImage out = vrex::enhanceImageNow(image, {0.6, 0.4, -0.2});
        benchmark::DoNotOptimize(out.bits());
    }
}

}  // namespace

BENCHMARK(adjustPixelsDefaultLook)->Unit(benchmark::kMillisecond);
BENCHMARK(adjustPixelsAllAdjustments)->Unit(benchmark::kMillisecond);
// Runs for at least two seconds, so a slow case still gets enough iterations for a steady average.
BENCHMARK(enhanceImageWithConversions)->Unit(benchmark::kMillisecond)->MinTime(2);

BENCHMARK_MAIN();
