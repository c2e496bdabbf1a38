/*
 * Turns a web address or the logo resource into an image that is ready to paint. A photo's address
 * is checked first, its bytes are downloaded within the time limit, and a worker scales and
 * decodes them; the logo is read and decoded on a worker in one go. The failures handled here come
 * back as a null image, so a caller has one test to make, and for a photo the debug log tells them
 * apart.
 */
#include "features/routes/data/share/RoutePostSources.h"

#include "core/io/PhotoDecoding.h"
#include "core/network/Download.h"
#include "core/theme/AppLogo.h"
#include "core/utils/ErrorText.h"
#include "core/utils/StateError.h"
#include "features/routes/data/share/RoutePostLogging.h"
#include "platform/async/Timeout.h"
#include "platform/async/Worker.h"

#include <QFile>
#include <QImageReader>
#include <QUrl>

// The warning threshold keeps the debug lines below silent until logging rules switch them on for
// this category.
Q_LOGGING_CATEGORY(lcRoutePost, "vrex.routes.share", QtWarningMsg)

namespace vrex {

namespace {

// Strict parsing refuses malformed text instead of repairing it. The host is tested as well
// because an address can have the right scheme and still name no server.
bool routePostFetchable(const QString& url)
{
    const QUrl target(url, QUrl::StrictMode);
    const QString scheme = target.scheme().toLower();
    return target.isValid() && !target.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// Converts to the two 32-bit formats QPainter handles fastest, so the cost is paid once on the
// worker and not at each drawing. An image without alpha gets the opaque format, which needs no
// blending.
QImage routePostPaintable(QImage image)
{
    if (image.isNull()) return image;
    const QImage::Format paintable = image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (image.format() != paintable) image.convertTo(paintable);
    return image;
}

QImage decodeRoutePostPhoto(const QByteArray& bytes)
{
    const PhotoFit fit = [](QSize upright) {
        // Returned as it is because scaling to the box would enlarge a small photo. A 4000 x 3000
        // photo becomes 2048 x 1536, while 1200 x 900 stays.
        if (upright.width() <= kRoutePostPhotoMaxSide && upright.height() <= kRoutePostPhotoMaxSide) return upright;
        return upright.scaled(kRoutePostPhotoMaxSide, kRoutePostPhotoMaxSide, Qt::KeepAspectRatio);
    };
    try {
        return routePostPaintable(decodePhotoFitted(bytes, fit));
    } catch (const ImageDecodeError&) {
        return QImage();
    }
}

}  // namespace

QString routePostLoggableUrl(const QString& url)
{
    return QUrl(url).adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString();
}

QCoro::Task<QImage> loadRoutePostPhoto(QString url)
{
    if (url.trimmed().isEmpty()) co_return QImage();
    if (!routePostFetchable(url)) {
        qCDebug(lcRoutePost) << "Route photo not fetched: not a web address";
        co_return QImage();
    }
    QByteArray bytes;
    try {
        bytes = co_await downloadBytes(url, kRoutePostPhotoTimeout);
    } catch (const TimeoutError&) {
        qCDebug(lcRoutePost) << "Route photo not loaded in time:" << routePostLoggableUrl(url);
        co_return QImage();
    } catch (const NetworkError& error) {
        qCDebug(lcRoutePost) << "Route photo not loaded:" << routePostLoggableUrl(url) << "network error" << error.code();
        co_return QImage();
    } catch (const StateError&) {
        // Its text is the answer's status, nothing of the address.
        qCDebug(lcRoutePost) << "Route photo not loaded:" << routePostLoggableUrl(url) << errorText(std::current_exception());
        co_return QImage();
    } catch (...) {
        // An error of unknown kind is logged by its type alone, since its text might quote the
        // full address.
        qCDebug(lcRoutePost) << "Route photo not loaded:" << routePostLoggableUrl(url) << errorTypeName(std::current_exception());
        co_return QImage();
    }
    if (bytes.isEmpty()) co_return QImage();
    // The bytes are captured by value, so the worker holds its own reference to the shared buffer.
    auto decode = [bytes] { return decodeRoutePostPhoto(bytes); };
    QImage photo = co_await runOnWorker(std::move(decode));
    if (photo.isNull()) qCDebug(lcRoutePost) << "Route photo not decoded:" << routePostLoggableUrl(url);
    co_return photo;
}

QCoro::Task<QImage> loadRoutePostLogo()
{
    auto read = []() -> QImage {
        QFile file(QString::fromLatin1(appLogo::resourcePath));
        if (!file.open(QIODevice::ReadOnly)) return QImage();
        QImageReader reader(&file);
        return routePostPaintable(reader.read());
    };
    QImage logo = co_await runOnWorker(std::move(read));
    co_return logo;
}

}  // namespace vrex
