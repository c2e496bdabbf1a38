/*
 * Fetches photo bytes either from a download URL, which must first pass isStoredPhotoUrl, or from
 * a local file read off the calling thread.
 */
#include "features/routes/data/RoutePhotoBytes.h"

#include "core/network/Download.h"
#include "platform/async/Worker.h"
#include "platform/storage/DownloadUrl.h"
#include "platform/storage/Storage.h"

#include <QFile>
#include <QUrl>

namespace vrex {

bool isStoredPhotoUrl(const QString& url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return false;
    // Without an installed store no URL qualifies, and instance() below is not reached.
    if (!storage::objectLocationOfUrl(parsed) || !storage::Storage::hasInstance()) return false;
    try {
        // Checks the bucket and that the store serves the URL's host.
        storage::Storage::instance().refFromURL(url);
        // Getting here means refFromURL accepted the URL; its refusal is an exception, which
        // becomes a plain false.
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

QCoro::Task<QByteArray> downloadStoredPhoto(QString url)
{
    if (!isStoredPhotoUrl(url)) throw ForeignPhotoUrl();
    co_return co_await downloadBytes(url);
}

QCoro::Task<QByteArray> readPhotoFile(QString path)
{
    // The path is copied into the closure, so the worker does not depend on this coroutine's
    // frame.
    auto read = [path] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("photo file could not be read");
        return file.readAll();
    };
    co_return co_await runOnWorker(std::move(read));
}

}  // namespace vrex
