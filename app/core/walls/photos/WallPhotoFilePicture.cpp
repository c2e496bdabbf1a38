/*
 * Shows a local picture without decoding it on the interface thread. The constructor starts a
 * single decode: decode() hands decodeWallPhotoToCover() to a worker, then stores the image and
 * the phase, which decides what paintEvent() draws. Path and size are fixed at construction and
 * the phase never returns to loading, so another file needs another widget.
 */
#include "core/walls/photos/WallPhotoFilePicture.h"

#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/Icons.h"
#include "core/widgets/images/ImageDecoding.h"
#include "core/widgets/images/ImageStates.h"
#include "platform/async/Worker.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vrex {

namespace wallPhotoFileMetrics {
inline constexpr double loadingOpacity = 0.10;
inline constexpr double failedOpacity = 0.14;
inline constexpr int brokenIconSize = 30;
// Pictures are decoded for screens of up to this pixel ratio.
inline constexpr double maxPixelRatio = 2.0;
}  // namespace wallPhotoFileMetrics

QImage decodeWallPhotoToCover(const QString& path, QSize target)
{
    const std::optional<ImageFileBytes> file = readImageFile(path);
    if (!file) return {};
    const QSize size = file->uprightSize;
    // Without a known size no covering width can be worked out, so 0 is passed instead.
    if (!size.isValid()) return decodeImageAtWidth(file->bytes, 0);
    // The width at which the height covers too (never wider than the picture itself).
    const double byHeight = std::ceil(double(target.height()) * size.width() / size.height());
    // For a target of 224 x 312, a 4000 x 3000 picture needs 312 * 4000 / 3000 = 416 pixels of
    // width to reach the height, so 416 wins over 224. Rounding up keeps the height from falling
    // short.
    const int width = std::min(size.width(), std::max(target.width(), static_cast<int>(byHeight)));
    return decodeImageAtWidth(file->bytes, width);
}

WallPhotoFilePicture::WallPhotoFilePicture(QString path, QSize fillSize, QWidget* parent)
    : QWidget(parent), path_(std::move(path)), fillSize_(fillSize)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    watchTheme(this, [this](const AppTheme&) { update(); });
    start();
}

void WallPhotoFilePicture::start()
{
    const QString path = path_;
    // A view of 112 x 156 asks for 224 x 312 device pixels, whatever the screen's actual ratio.
    const QSize target = (QSizeF(fillSize_) * wallPhotoFileMetrics::maxPixelRatio).toSize();
    runUnawaited(decode(path, target));
}

QCoro::Task<> WallPhotoFilePicture::decode(QString file, QSize box)
{
    // The job holds copies and not the widget, which may be destroyed while the worker is still
    // decoding.
    auto job = [file, box] { return decodeWallPhotoToCover(file, box); };
    const std::optional<QImage> decoded = co_await whileAlive(this, orNothing(runOnWorker(std::move(job))));
    // A job without a result becomes a null image, so it ends in the failed phase just as an
    // unreadable file does.
    image_ = decoded.value_or(QImage());
    phase_ = image_.isNull() ? Phase::failed : Phase::shown;
    update();
}

void WallPhotoFilePicture::paintEvent(QPaintEvent*)
{
    namespace m = wallPhotoFileMetrics;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const AppColors colours = colorsOf(this);
    if (phase_ != Phase::shown) {
        const bool failed = phase_ == Phase::failed;
        painter.fillRect(rect(), withOpacity(colours.textMuted, failed ? m::failedOpacity : m::loadingOpacity));
        if (failed) {
            const QRectF box((width() - m::brokenIconSize) / 2.0, (height() - m::brokenIconSize) / 2.0,
                             m::brokenIconSize, m::brokenIconSize);
            paintGlyph(painter, box, Glyph::brokenImage, colours.textMuted);
        }
        // Going on without a picture would divide by the zero size of a null image.
        return;
    }
    // Cropped to fill: the largest centred part of the picture with the view's proportions.
    const QSizeF source = image_.size();
    // The larger ratio makes both sides cover. A 416 x 312 image in a 112 x 156 view gives 0.27
    // and 0.5; 0.5 shows 224 x 312 of it, starting 96 pixels from the left. The smaller ratio
    // would reach beyond the image.
    const double scale = std::max(width() / source.width(), height() / source.height());
    const QSizeF shown(width() / scale, height() / scale);
    const QRectF crop((source.width() - shown.width()) / 2, (source.height() - shown.height()) / 2, shown.width(),
                      shown.height());
    painter.drawImage(QRectF(rect()), image_, crop);
}

}  // namespace vrex
