/*
 * Decodes a local image file with QImageReader on a worker and hands the result to the awaiting
 * coroutine.
 */
#include "core/io/FileImage.h"

#include "platform/async/Worker.h"

#include <QImageReader>

namespace vrex {

QCoro::Task<QImage> fileImage(QString localPath)
{
    auto job = [localPath] {
        QImageReader reader(localPath);
        // Must be set before read(), which applies it.
        reader.setAutoTransform(true);
        return reader.read();
    };
    co_return co_await runOnWorker(std::move(job));
}

}  // namespace vrex
