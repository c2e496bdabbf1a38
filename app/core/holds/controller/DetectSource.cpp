/*
 * Describes photos for hold detection as a key plus a function that loads the picture on demand. A
 * network source goes through the picture loader, a local one is read and decoded on a worker, and
 * both deliver a QImage through the same kind of task.
 */
#include "core/holds/controller/DetectSource.h"

#include "core/widgets/images/ImageDecoding.h"
#include "core/widgets/images/NetworkImageLoader.h"
#include "platform/async/Worker.h"

#include <QFile>

#include <stdexcept>

namespace vrex {

namespace {

QCoro::Task<QImage> detectSourceLoadFile(QString path)
{
    auto job = [path]() -> QImage {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("the photo file cannot be opened");
        QImage image = decodeImageAtWidth(file.readAll(), 0);
        // A failed decode gives a null image; throwing makes it fail the same way as a file that
        // cannot be opened.
        if (image.isNull()) throw std::runtime_error("the photo file is not a picture");
        return image;
    };
    co_return co_await runOnWorker(std::move(job));
}

QCoro::Task<QImage> detectSourceLoadUrl(QString url)
{
    // 0: the photo at its own size; detection scales it to its input itself.
    co_return co_await loadNetworkImage(url, 0);
}

}  // namespace

DetectSource networkDetectSource(const QString& url)
{
    return DetectSource{url, [url] { return detectSourceLoadUrl(url); }};
}

DetectSource fileDetectSource(const QString& path)
{
    return DetectSource{path, [path] { return detectSourceLoadFile(path); }};
}

QList<DetectSource> detectSourcesOf(const QStringList& files, const QStringList& urls)
{
    QList<DetectSource> sources;
    sources.reserve(files.size() + urls.size());
    // The urls go first although the files are the first parameter.
    for (const QString& url : urls) sources.append(networkDetectSource(url));
    for (const QString& file : files) sources.append(fileDetectSource(file));
    return sources;
}

}  // namespace vrex
