/*
 * Carries one image's pixels to the host's detector and brings the answer back as holds. The
 * coroutine encodes the call on a worker, awaits the host through HoldDetectNative, then decodes
 * the answer and traces the outlines on a worker, reporting a stage before each of these steps.
 * Decoding accepts several kinds of number container and brings them to the element types of
 * DetectionOutput; comparing the list lengths is left to holdsFromDetections. The large buffers
 * are moved from step to step, so the coroutine does not keep them.
 */
#include "core/holds/detect/HoldDetector.h"

#include "core/holds/detect/DetectCall.h"
#include "core/holds/detect/HoldDetectErrors.h"
#include "core/holds/detect/HoldDetectNative.h"
#include "platform/async/Worker.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <type_traits>
#include <variant>

namespace vrex {

namespace {

// The numbers of one answer entry, each converted by `convert`; none when the entry is not a list
// of numbers.
template <typename Out, typename Convert>
std::optional<QList<Out>> holdDetectorNumbers(const channels::EncodableValue& value, Convert convert)
{
    QList<Out> out;
    bool numbers = true;
    // Instantiated for each type the variant can hold: a generic list is tested item by item, the
    // typed arrays need no test, and any other type clears the flag.
    const auto take = [&out, &numbers, &convert](const auto& alternative) {
        using Alternative = std::decay_t<decltype(alternative)>;
        if constexpr (std::is_same_v<Alternative, channels::EncodableList>) {
            out.reserve(static_cast<qsizetype>(alternative.size()));
            for (const auto& item : alternative) {
                if (const auto* integer = item.template getIf<std::int64_t>()) out.append(convert(*integer));
                else if (const auto* real = item.template getIf<double>()) out.append(convert(*real));
                else numbers = false;
                // One bad item rejects the whole entry, because skipping it would shift the values
                // of the detections after it.
                if (!numbers) return;
            }
        } else if constexpr (std::is_same_v<Alternative, std::vector<float>> ||
                             std::is_same_v<Alternative, std::vector<double>> ||
                             std::is_same_v<Alternative, std::vector<std::int64_t>> ||
                             std::is_same_v<Alternative, std::vector<std::int32_t>> ||
                             std::is_same_v<Alternative, std::vector<std::uint8_t>>) {
            out.reserve(static_cast<qsizetype>(alternative.size()));
            for (const auto element : alternative) out.append(convert(element));
        } else {
            numbers = false;
        }
    };
    std::visit(take, static_cast<const channels::EncodableVariant&>(value));
    if (!numbers) return std::nullopt;
    return out;
}

double holdDetectorReal(auto v) { return static_cast<double>(v); }

qint64 holdDetectorClass(auto v)
{
    // The range is tested before the cast, since converting a real outside the 64-bit range is
    // undefined; 9.2e18 lies just below 2^63.
    if constexpr (std::is_floating_point_v<decltype(v)>) {
        const double d = static_cast<double>(v);
        // A class that is not a representable integer can never be the hold class.
        if (!std::isfinite(d) || std::abs(d) >= 9.2e18) return -1;
        // Cuts towards zero, so 0.9 and -0.5 both become class 0, the hold class, while 1.7
        // becomes 1.
        return static_cast<qint64>(std::trunc(d));
    } else {
        return static_cast<qint64>(v);
    }
}

// The reference points into `map`, so it must not outlive the reply.
const channels::EncodableValue& holdDetectorEntry(const channels::EncodableMap& map, const char* key)
{
    const auto it = map.find(channels::EncodableValue(key));
    if (it == map.end()) throw HoldDetectReplyError(QStringLiteral("no %1").arg(QLatin1String(key)));
    return it->second;
}

template <typename Out, typename Convert>
QList<Out> holdDetectorList(const channels::EncodableMap& map, const char* key, Convert convert)
{
    auto numbers = holdDetectorNumbers<Out>(holdDetectorEntry(map, key), convert);
    if (!numbers) throw HoldDetectReplyError(QStringLiteral("%1 is not a list of numbers").arg(QLatin1String(key)));
    return *std::move(numbers);
}

}  // namespace

DetectionOutput detectionOutputOf(const channels::EncodableValue& reply, int width, int height)
{
    const channels::EncodableMap* map = reply.toMap();
    if (!map) throw HoldDetectReplyError(QStringLiteral("the answer is not a map"));
    const auto real = [](auto v) { return holdDetectorReal(v); };
    const auto integer = [](auto v) { return holdDetectorClass(v); };
    DetectionOutput output;
    output.boxes = holdDetectorList<double>(*map, "boxes", real);
    output.classes = holdDetectorList<qint64>(*map, "classes", integer);
    output.masks = holdDetectorList<double>(*map, "masks", real);
    output.scores = holdDetectorList<double>(*map, "scores", real);
    // Asked of the reply itself, because the converted list holds doubles either way. A generic
    // list of reals leaves the flag false and is compared with the threshold in double precision.
    output.singlePrecisionScores = holdDetectorEntry(*map, "scores").is<std::vector<float>>();
    output.width = width;
    output.height = height;
    return output;
}

QCoro::Task<ScannedHolds> HoldDetector::detect(QString modelPath, QByteArray rgba, int width, int height,
                                               std::function<void(int)> stage)
{
    // Holding `stage` by reference works across the awaits because the parameter lives in the
    // coroutine's frame.
    const auto report = [&stage](int step) {
        if (stage) stage(step);
    };
    report(0);
    // Must come before the next check, which divides by the width.
    if (width <= 0 || height <= 0) throw std::invalid_argument("the detector input size must be positive");
    // Dividing keeps large sizes from overflowing. At 800 x 600, 1,919,999 bytes make 479,999
    // whole pixels and so 599 full rows, one too few, and the call throws.
    if (rgba.size() / 4 / width < height) throw std::invalid_argument("fewer RGBA bytes than pixels");

    // The tensor goes straight into the encoded call, on a worker: the UI thread only hands the
    // finished message to the channel.
    auto toTensor = [modelPath, rgba = std::move(rgba), width, height] {
        return encodeDetectCall(modelPath, rgba, width, height);
    };
    QByteArray message = co_await runOnWorker(std::move(toTensor));

    report(1);
    auto call = HoldDetectNative::detect(std::move(message));
    channels::EncodableValue reply = co_await call;
    // HoldDetectNative passes a null answer through, so it is caught here, before stage 2 is
    // reported.
    if (reply.isNull()) throw HoldDetectNoAnswer();

    report(2);
    // The size must be the one the tensor was made with, because the box values are in its pixels.
    auto outlines = [reply = std::move(reply), width, height] {
        return holdsFromDetections(detectionOutputOf(reply, width, height));
    };
    ScannedHolds holds = co_await runOnWorker(std::move(outlines));
    co_return holds;
}

}  // namespace vrex
