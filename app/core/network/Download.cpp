#include "core/network/Download.h"

#include "core/utils/StateError.h"
#include "platform/async/ReplyFinished.h"
#include "platform/async/Timeout.h"
#include "platform/storage/Storage.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>


#include <memory>

namespace vrex {

namespace {

QNetworkAccessManager& network()
{
    // One connection pool for the process, on the UI thread, gone with the application.
    static QNetworkAccessManager* const manager = new QNetworkAccessManager(QCoreApplication::instance());
    return *manager;
}

}  // namespace

QCoro::Task<QByteArray> downloadBytes(QString url, std::chrono::milliseconds timeout)
{
    const QUrl target(url, QUrl::StrictMode);
    const QString scheme = target.scheme().toLower();
    // The URL itself stays out of the message: download URLs carry access tokens.
    if (!target.isValid() || target.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        throw std::invalid_argument("not an http or https URL");

    // A file of the app's own store is fetched where its server is now.
    const QNetworkRequest request(storage::Storage::currentDownloadUrlOf(target));
    QNetworkReply* reply = network().get(request);
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owned(reply, [](QNetworkReply* r) { r->deleteLater(); });
    try {
        co_await withTimeout(async::replyFinished(reply), timeout);
    } catch (const TimeoutError&) {
        // Waiting is over, and so is the transfer: nobody would read what it brings.
        reply->abort();
        throw;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) throw NetworkError(reply->error(), reply->errorString());
    if (status.toInt() != 200) throw StateError(QStringLiteral("download %1").arg(status.toInt()));
    co_return reply->readAll();
}

}  // namespace vrex
