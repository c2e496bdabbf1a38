/*
 * Turns the share data into PNG bytes on a worker. The texts are made from the current catalogue
 * before the job starts; the worker then paints and encodes. Failures travel as a null image or
 * empty bytes and become one user-facing exception after the wait.
 */
#include "features/routes/presentation/share/RoutePostRender.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/AppStrings.h"
#include "core/widgets/UserFacingException.h"
#include "features/routes/presentation/share/RoutePostPaint.h"
#include "platform/async/Worker.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

namespace vrex {

namespace {
// The PNG writer's compression setting, measured: about a fifth larger than its default, three
// times as fast.
constexpr int kRoutePostPngCompression = 30;
}  // namespace

QByteArray encodeRoutePostPng(const QImage& image)
{
    if (image.isNull()) return {};
    // The picture is opaque: three channels make a smaller file, sooner.
    const QImage opaque = image.convertToFormat(QImage::Format_RGB32);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly)) return {};
    QImageWriter writer(&buffer, "png");
    writer.setCompression(kRoutePostPngCompression);
    if (!writer.write(opaque)) return {};
    return bytes;
}

QImage paintRoutePostImage(const RoutePostData& data, RoutePostRatio ratio, const RoutePostTexts& texts)
{
    const RoutePostFormat format = routePostFormat(ratio);
    QImage image(format.width, format.height, QImage::Format_ARGB32_Premultiplied);
    // A failed allocation is passed on as a null image, which encodeRoutePostPng answers with
    // empty bytes.
    if (image.isNull()) return image;
    // Starts opaque, so dropping the alpha channel when encoding loses nothing.
    image.fill(Qt::black);
    QPainter painter(&image);
    paintRoutePost(painter, data, ratio, texts);
    painter.end();
    return image;
}

QCoro::Task<QByteArray> renderRoutePostPng(RoutePostData data, RoutePostRatio ratio)
{
    co_return co_await renderRoutePostPng(std::move(data), ratio, encodeRoutePostPng);
}

QCoro::Task<QByteArray> renderRoutePostPng(RoutePostData data, RoutePostRatio ratio, RoutePostEncoder encoder)
{
    // Held across the wait, so the error message comes from the same catalogue as the texts even
    // if the language changes meanwhile.
    const std::shared_ptr<const l10n::AppLocalizations> catalogue = AppStrings::current();
    const RoutePostTexts texts = routePostTexts(data, ratio, *catalogue);
    // The job owns its data, texts and encoder. The texts have to be built before this line, since
    // the data is moved away here.
    auto job = [data = std::move(data), ratio, texts, encoder = std::move(encoder)]() -> QByteArray {
        // The picture lives only as long as its encoding.
        const QImage image = paintRoutePostImage(data, ratio, texts);
        // A missing encoder gives empty bytes and so ends in the same exception as a failed
        // encoding.
        return encoder ? encoder(image) : QByteArray();
    };
    QByteArray bytes = co_await runOnWorker(std::move(job));
    if (bytes.isEmpty()) throw UserFacingException(catalogue->routePostImageFailed());
    co_return bytes;
}

}  // namespace vrex
