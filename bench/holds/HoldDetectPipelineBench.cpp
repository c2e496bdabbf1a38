// The application's side of hold detection: mask post-processing of 300 detections, the tensor of
// a 1067 x 800 input, a 12-MP JPEG to its tensor beside decoding that JPEG alone, and one 12-MP
// photo detected end to end beside the plain decode plus the host's bare forward pass. After the
// benchmarks, the bounds are measured side by side (median of several runs) and checked.
#include "bench/support/BenchMain.h"
#include "core/holds/detect/DetectCall.h"
#include "core/holds/detect/DetectInput.h"
#include "core/holds/detect/DetectionOutput.h"
#include "core/holds/detect/HoldDetectNative.h"
#include "core/holds/detect/HoldDetectRunner.h"
#include "host/holddetect/Detect.h"
#include "host/holddetect/HoldDetectChannel.h"
#include "host/holddetect/OpenCvRuntime.h"
#include "platform/channels/ChannelHub.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <vector>

namespace {

// Times each stage of hold detection on synthetic, seeded input, then measures the same stages
// again and holds them to limits. The photo is encoded to JPEG once and shared; from it come the
// plain decode, the tensor, the host's bare forward pass and the full detection through a channel
// hub. The benchmark functions prepare their inputs before their loops, so only the stage itself
// is timed. The final check derives two of its limits from the decode and forward times taken in
// the same process, so they scale with the machine.
constexpr int kInputWidth = 1067;
constexpr int kInputHeight = 800;
// The build supplies the model's path as a string literal, which QStringLiteral requires. The 4
// holds that checkBounds expects depend on this model.
const QString kModel = QStringLiteral(VREX_HOLDS_DETECT_BENCH_MODEL);

// 300 detections of holds 20 to 150 pixels wide, each mask a blob with a wavy edge.
vrex::DetectionOutput manyDetections()
{
    vrex::DetectionOutput output;
    output.width = kInputWidth;
    output.height = kInputHeight;
    // A fixed seed gives the same detections in each run, so timings stay comparable.
    QRandomGenerator random(11);
    for (int i = 0; i < 300; ++i) {
        const double w = 20 + random.bounded(130.0);
        const double h = 20 + random.bounded(130.0);
        // The range shrinks by the box's own width, so x + w stays within the input: a box 100
        // wide starts below 967. The height is handled the same way.
        const double x = random.bounded(kInputWidth - w);
        const double y = random.bounded(kInputHeight - h);
        output.boxes << x << y << x + w << y + h;
        output.classes << 0;
        output.scores << 0.2 + random.bounded(0.8);
        const double phase = random.bounded(6.0);
        for (int r = 0; r < 28; ++r) {
            for (int c = 0; c < 28; ++c) {
                const double dy = r - 13.5;
                const double dx = c - 13.5;
                // The radius swings between 8 and 12 cells in five waves around the centre at
                // 13.5, and the phase turns the shape from one detection to the next.
                const double edge = 10 + 2 * std::sin(5 * std::atan2(dy, dx) + phase);
                // A sigmoid of the distance to the edge: 0.5 on the edge, nearly 1 inside, nearly
                // 0 outside. A corner cell lies about 19.1 from the centre, so even at radius 12
                // it gets only about 0.0008.
                output.masks << 1.0 / (1.0 + std::exp(std::sqrt(dx * dx + dy * dy) - edge));
            }
        }
    }
    return output;
}

// A 4000 x 3000 photo with the texture of a wall (gradients and grain), as a JPEG of quality 90.
const QByteArray& photoJpeg()
{
    // Encoded on the first call only. Callers that time the decode call this once before their
    // loop, to keep the encoding out of the measurement.
    static const QByteArray jpeg = [] {
        QImage photo(4000, 3000, QImage::Format_RGB32);
        QRandomGenerator random(3);
        for (int y = 0; y < photo.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
            for (int x = 0; x < photo.width(); ++x) {
                const int grain = int(random.bounded(40));
                // The mask wraps values past 255: at x = 3999 the red gradient is 249, and with a
                // grain of 39 the sum 288 becomes 32.
                line[x] = qRgb((x / 16 + grain) & 0xFF, (y / 12 + grain) & 0xFF, ((x + y) / 28 + grain) & 0xFF);
            }
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        photo.save(&buffer, "JPG", 90);
        return bytes;
    }();
    return jpeg;
}

QImage decodePhoto() { return QImage::fromData(photoJpeg(), "JPG"); }

// As the app does it: decoded, redrawn at the input size, and the tensor written into the call.
QByteArray photoToTensor()
{
    const QImage photo = decodePhoto();
    const QSize size = vrex::detectInputSize(photo.width(), photo.height());
    return vrex::encodeDetectCall(kModel, vrex::detectInputPixels(photo, size), size.width(), size.height());
}

// The same pixels as photoToTensor, but as bare floats without the call around them, which is the
// form the host's detect takes directly.
QByteArray tensorBytes()
{
    const QImage photo = decodePhoto();
    const QSize size = vrex::detectInputSize(photo.width(), photo.height());
    const std::vector<float> tensor =
        vrex::rgbaToBgrPlanar(vrex::detectInputPixels(photo, size), size.width(), size.height());
    // This constructor copies the bytes, so the result outlives the vector. At 1067 x 800 that is
    // 3 x 853,600 floats, or 10,243,200 bytes.
    return QByteArray(reinterpret_cast<const char*>(tensor.data()), qsizetype(tensor.size() * sizeof(float)));
}

// The JPEG is taken by value so that the coroutine's frame holds its own reference to the data.
QCoro::Task<QImage> decodeTask(QByteArray jpeg) { co_return QImage::fromData(jpeg, "JPG"); }

// The host's channel on one side of a hub, the app's end attached to the other, for as long as
// the object lives.
class Detection {
public:
    Detection() : host_(hub_.hostSide()) { vrex::HoldDetectNative::init(hub_.appSide()); }
    // Detaches before the members go; host_ is then destroyed before hub_, whose host side it was
    // built on.
    ~Detection() { vrex::HoldDetectNative::detach(); }

    vrex::ScannedHolds runOnce()
    {
        bool done = false;
        vrex::ScannedHolds holds;
        std::exception_ptr error;
        const QByteArray jpeg = photoJpeg();
        // The lambda captures nothing, because its closure is a temporary that may be gone while
        // the coroutine is suspended. The reference parameters point at locals of runOnce, which
        // stay valid because the loop below does not leave before finished is set.
        [](QByteArray bytes, bool& finished, vrex::ScannedHolds& out, std::exception_ptr& failure) -> QCoro::Task<> {
            try {
                auto run = vrex::HoldDetectRunner::run(kModel, [bytes] { return decodeTask(bytes); });
                out = co_await run;
            } catch (...) {
                // Kept and rethrown by runOnce after the loop, so a failed detection reaches the
                // caller as an ordinary exception.
                failure = std::current_exception();
            }
            // Set after success and failure alike; otherwise the waiting loop would never end.
            finished = true;
        }(jpeg, done, holds, error);
        while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        if (error) std::rethrow_exception(error);
        return holds;
    }

private:
    vrex::channels::ChannelHub hub_;
    vrex::host::HoldDetectChannel host_;
};

void holdsFrom300Detections(benchmark::State& state)
{
    const vrex::DetectionOutput output = manyDetections();
    for (auto _ : state) benchmark::DoNotOptimize(vrex::holdsFromDetections(output));
}

void rgbaToBgrPlanar1067x800(benchmark::State& state)
{
    const QByteArray rgba(qsizetype(kInputWidth) * kInputHeight * 4, char(77));
    for (auto _ : state) benchmark::DoNotOptimize(vrex::rgbaToBgrPlanar(rgba, kInputWidth, kInputHeight));
}

void decodeJpeg12Mp(benchmark::State& state)
{
    photoJpeg();
    for (auto _ : state) benchmark::DoNotOptimize(decodePhoto());
}

void jpeg12MpToTensor(benchmark::State& state)
{
    photoJpeg();
    for (auto _ : state) benchmark::DoNotOptimize(photoToTensor());
}

void hostBareForward(benchmark::State& state)
{
    // Callers pass kInputWidth and kInputHeight with this tensor, so detectInputSize must give
    // exactly that size for the 4000 x 3000 photo.
    const QByteArray input = tensorBytes();
    const auto runtime = vrex::host::inference::makeOpenCvRuntime();
    for (auto _ : state) benchmark::DoNotOptimize(vrex::host::detect(*runtime, kModel, input, kInputWidth, kInputHeight));
}

void detect12MpEndToEnd(benchmark::State& state)
{
    Detection detection;
    for (auto _ : state) benchmark::DoNotOptimize(detection.runOnce());
}

double medianMs(const std::function<void()>& work, int runs)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    // The middle of the sorted times, index 4 of 9, so a single slow run does not move the result.
    // runs must be at least 1.
    return times[times.size() / 2];
}

bool report(const char* what, double ms, double bound)
{
    const bool ok = ms <= bound;
    std::printf("%-58s %9.2f ms   bound %9.2f ms   %s\n", what, ms, bound, ok ? "ok" : "EXCEEDED");
    return ok;
}

// The bounds, side by side in this run.
int checkBounds()
{
    std::printf("\nBounds (median of runs, side by side):\n");
    const vrex::DetectionOutput output = manyDetections();
    const QByteArray rgba(qsizetype(kInputWidth) * kInputHeight * 4, char(77));
    const QByteArray input = tensorBytes();
    const auto runtime = vrex::host::inference::makeOpenCvRuntime();
    Detection detection;
    // Runs once before any timing, and stops the check when the result is wrong, since the speed
    // of a wrong detection would mean nothing.
    if (detection.runOnce().size() != 4) {
        std::printf("the end-to-end run did not find the model's 4 holds\n");
        return 1;
    }

    bool ok = true;
    // &= does not short-circuit, so a missed bound still lets the later ones be measured and
    // printed.
    ok &= report("holdsFromDetections, 300 detections", medianMs([&] { vrex::holdsFromDetections(output); }, 15), 50);
    ok &= report("rgbaToBgrPlanar, 1067 x 800", medianMs([&] { vrex::rgbaToBgrPlanar(rgba, kInputWidth, kInputHeight); }, 31), 5);
    const double decode = medianMs([] { decodePhoto(); }, 9);
    const double toTensor = medianMs([] { photoToTensor(); }, 9);
    std::printf("%-58s %9.2f ms\n", "decoding the 12-MP JPEG alone", decode);
    ok &= report("12-MP JPEG to its tensor (at most 1.5 x the decode)", toTensor, 1.5 * decode);
    const double forward = medianMs([&] { vrex::host::detect(*runtime, kModel, input, kInputWidth, kInputHeight); }, 9);
    std::printf("%-58s %9.2f ms\n", "the host's bare forward pass", forward);
    const double endToEnd = medianMs([&] { detection.runOnce(); }, 9);
    // With a decode of 60 ms and a forward pass of 200 ms, the bound is 410 ms.
    ok &= report("12-MP photo end to end (decode + forward + 150 ms)", endToEnd, decode + forward + 150);
    return vrex::bench::boundsExitCode(ok);
}

}  // namespace

BENCHMARK(holdsFrom300Detections)->Unit(benchmark::kMillisecond);
BENCHMARK(rgbaToBgrPlanar1067x800)->Unit(benchmark::kMillisecond);
BENCHMARK(decodeJpeg12Mp)->Unit(benchmark::kMillisecond);
BENCHMARK(jpeg12MpToTensor)->Unit(benchmark::kMillisecond);
BENCHMARK(hostBareForward)->Unit(benchmark::kMillisecond);
// Real time, because runOnce waits in the event loop, and the main thread's CPU time would leave
// that waiting out.
BENCHMARK(detect12MpEndToEnd)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    return vrex::bench::runBenchmarks<QCoreApplication>(argc, argv, {.rejectUnknownFlags = true, .report = checkBounds});
}
