// Time of one detect call (load the model, run it once, copy the outputs) on a 640 × 640 input.
#include "host/holddetect/Detect.h"
#include "host/holddetect/OpenCvRuntime.h"

#include <benchmark/benchmark.h>

namespace {

void detectOnce640(benchmark::State& state)
{
    constexpr int kSide = 640;
    std::vector<float> image(3 * kSide * kSide);
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = float(i % 255) / 255.0f;
    const QByteArray input(reinterpret_cast<const char*>(image.data()), qsizetype(image.size() * sizeof(float)));
    const QString model = QStringLiteral(VREX_HOLDDETECT_BENCH_MODEL);
    const auto runtime = vrex::host::inference::makeOpenCvRuntime();

    for (auto _ : state) {
        auto answer = vrex::host::detect(*runtime, model, input, kSide, kSide);
        benchmark::DoNotOptimize(answer);
    }
}

}  // namespace

BENCHMARK(detectOnce640)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
