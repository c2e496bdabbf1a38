/*
 * Receives method calls on the UI thread, checks them, and passes valid ones to a one-thread pool
 * that runs the model. The outcome, an answer map or an error text, is posted back to the UI
 * thread, where the reply is sent. A refused call is answered at once and does not enter the
 * queue, so its reply can overtake those of earlier calls.
 */
#include "host/holddetect/HoldDetectChannel.h"

#include "host/holddetect/Detect.h"
#include "host/holddetect/DetectError.h"
#include "host/holddetect/OpenCvRuntimeModule.h"

#include <QCoreApplication>
#include <QPointer>

#include <variant>

namespace vrex::host {

namespace {

const QString kChannelName = QStringLiteral("com.vrex.sk/holddetect");

// Holds values instead of references to the call's arguments, because the worker reads them after
// handle has returned.
struct DetectRequest {
    QString modelPath;
    QByteArray input;
    std::int64_t width = 0;
    std::int64_t height = 0;
};

// The answer map, or the message of the "detect_failed" error.
using DetectOutcome = std::variant<channels::EncodableMap, QString>;

std::optional<DetectRequest> requestFrom(const channels::EncodableValue& arguments)
{
    const auto* map = arguments.toMap();
    if (!map) return std::nullopt;
    // One key that is not text refuses the whole map, even when the four needed entries are
    // present.
    for (const auto& entry : *map) {
        if (!entry.first.is<QString>()) return std::nullopt;
    }
    auto modelPath = arguments["modelPath"].toText();
    auto input = arguments["input"].typedDataBytes();
    const auto width = arguments["width"].toInt();
    const auto height = arguments["height"].toInt();
    // Only presence and type matter here. A width and height that do not fit the byte count fail
    // later, in detect, and are reported as detect_failed.
    if (!modelPath || !input || !width || !height) return std::nullopt;
    return DetectRequest{*std::move(modelPath), *std::move(input), *width, *height};
}

// Turns every exception into a text, since one that escaped a pool thread would end the program.
// DetectError comes before its base std::exception, or its handler would not be reached.
DetectOutcome runDetect(inference::Runtime& runtime, const DetectRequest& request)
{
    try {
        return detect(runtime, request.modelPath, request.input, request.width, request.height);
    } catch (const DetectError& e) {
        return e.description();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

void answer(const channels::MethodResult& result, DetectOutcome outcome)
{
    if (auto* map = std::get_if<channels::EncodableMap>(&outcome)) {
        result.success(std::move(*map));
    } else {
        result.error(QStringLiteral("detect_failed"), std::get<QString>(outcome));
    }
}

}  // namespace

HoldDetectChannel::HoldDetectChannel(channels::BinaryMessenger& messenger, QObject* parent)
    : QObject(parent), channel_(messenger, kChannelName), runtime_(inference::makeOnDemandOpenCvRuntime())
{
    // A second thread would let runs overlap, and the OpenCV runtime changes the process-wide
    // thread count and log level for a run and restores them afterwards.
    queue_.setMaxThreadCount(1);
    queue_.setObjectName(QStringLiteral("sk.vrex.holddetect"));
    // The handler outlives this object in the messenger; once it is gone, calls are answered null.
    channel_.setMethodCallHandler(
        [self = QPointer<HoldDetectChannel>(this)](const channels::MethodCall& call, channels::MethodResult result) {
            if (!self) {
                result.success();
                return;
            }
            self->handle(call, std::move(result));
        });
}

HoldDetectChannel::~HoldDetectChannel()
{
    // Calls still waiting are dropped, which answers them null; the one running finishes first.
    queue_.clear();
    // Coming after clear, this waits for the running call alone; in the opposite order it would
    // sit through the whole backlog.
    queue_.waitForDone();
}

void HoldDetectChannel::handle(const channels::MethodCall& call, channels::MethodResult result)
{
    if (call.method != QLatin1String("detect")) {
        result.notImplemented();
        return;
    }
    std::optional<DetectRequest> request = requestFrom(call.arguments);
    if (!request) {
        result.error(QStringLiteral("bad_args"), QStringLiteral("modelPath, input, width and height are required"));
        return;
    }
    // The task holds its own share of the runtime and does not capture this. It is mutable so that
    // the result can be moved onwards.
    queue_.start([runtime = runtime_, request = *std::move(request), result = std::move(result)]() mutable {
        DetectOutcome outcome = runDetect(*runtime, request);
        // The result is only touched on the UI thread, which outlives this object.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [result = std::move(result), outcome = std::move(outcome)]() mutable { answer(result, std::move(outcome)); },
            Qt::QueuedConnection);
    });
}

}  // namespace vrex::host
