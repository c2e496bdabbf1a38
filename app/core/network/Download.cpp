#include "core/network/Download.h"

#include "core/utils/StateError.h"
#include "platform/async/Timeout.h"
#include "platform/clock/Clock.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

#include <qcoro/qcoronetworkreply.h>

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

QCoro::Task<QByteArray> downloadBytes(QString url)
{
    const QUrl target(url, QUrl::StrictMode);
    const QString scheme = target.scheme().toLower();
    // The URL itself stays out of the message: download URLs carry access tokens.
    if (!target.isValid() || target.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        throw std::invalid_argument("not an http or https URL");

    QNetworkReply* reply = network().get(QNetworkRequest(target));
    auto timedOut = std::make_shared<bool>(false);
    QPointer<QNetworkReply> guard = reply;
    clock::TimerHandle deadline = clock::Clock::current().singleShot(kDownloadTimeout, [guard, timedOut] {
        *timedOut = true;
        if (guard) guard->abort();
    });
    co_await reply;
    deadline.cancel();
    reply->deleteLater();

    if (*timedOut) throw TimeoutError(kDownloadTimeout);
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) throw NetworkError(reply->error(), reply->errorString());
    if (status.toInt() != 200) throw StateError(QStringLiteral("download %1").arg(status.toInt()));
    co_return reply->readAll();
}

}  // namespace vrex
