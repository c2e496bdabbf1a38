#include "core/holds/detect/HoldDetectRunner.h"

#include "core/holds/detect/DetectInput.h"
#include "core/holds/detect/HoldDetectErrors.h"
#include "core/holds/detect/HoldDetector.h"
#include "platform/async/Worker.h"

namespace vrex {

QCoro::Task<ScannedHolds> HoldDetectRunner::run(QString modelPath, HoldImageLoader image,
                                                std::function<void(int)> onStage)
{
    if (onStage) onStage(0);
    if (!image) throw HoldDetectImageError(QStringLiteral("no photo to detect holds on"));
    auto loading = image();
    QImage photo = co_await loading;
    if (photo.isNull()) throw HoldDetectImageError(QStringLiteral("the photo could not be read"));

    // The redraw of a large photo is the costly step: it runs on a worker on the shared (not
    // copied) image, which this coroutine lets go of so the worker drops the last reference.
    const QSize size = detectInputSize(photo.width(), photo.height());
    auto redraw = [photo = std::move(photo), size]() mutable {
        const QImage source = std::exchange(photo, QImage());
        return detectInputPixels(source, size);
    };
    QByteArray rgba = co_await runOnWorker(std::move(redraw));

    auto forward = [onStage = std::move(onStage)](int stage) {
        if (onStage) onStage(stage + 1);
    };
    auto detection = HoldDetector::detect(std::move(modelPath), std::move(rgba), size.width(), size.height(),
                                          std::move(forward));
    ScannedHolds holds = co_await detection;
    co_return holds;
}

}  // namespace vrex
