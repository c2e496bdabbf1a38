/*
 * Decodes a local photo into a square on a worker and paints it, or a tinted placeholder while
 * there is none. The constructor starts load() once if there is a path; load() waits for the
 * worker, stores the image and asks for a repaint, and paintEvent() chooses by whether image_ is
 * null.
 */
#include "core/routes/widgets/cards/PendingRoutePreview.h"

#include "core/theme/AppColors.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/Icons.h"
#include "core/widgets/images/ImageDecoding.h"
#include "platform/async/Worker.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImageIOHandler>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace vrex {

namespace previewSize = pendingRoutePreviewMetrics;

QImage pendingRoutePreviewImage(const QString& path, int pixels)
{
    if (pixels <= 0) return {};
    const std::optional<ImageFileBytes> file = readImageFile(path);
    if (!file) return {};
    const QSize size = file->uprightSize;
    // Wide enough that the shorter side covers the square once upright; a picture whose header
    // does not say its size is decoded whole and brought to the square below.
    const int width = size.isValid() ? static_cast<int>(std::ceil(size.width() * double(pixels) / std::min(size.width(), size.height()))) : 0;
    // A 4000 × 3000 photo for 96 pixels is asked for at width 128, which makes it 96 high.
    const QImage decoded = decodeImageAtWidth(file->bytes, width);
    if (decoded.isNull()) return {};
    // A side shorter than the square would leave transparent edges in the copy below, so such a
    // picture is scaled up first.
    const bool covers = size.isValid() && decoded.width() >= pixels && decoded.height() >= pixels;
    const QImage covering =
        covers ? decoded : decoded.scaled(pixels, pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    // For 128 × 96 and 96 pixels the cut starts at x = 16, y = 0.
    const QRect centre((covering.width() - pixels) / 2, (covering.height() - pixels) / 2, pixels, pixels);
    return covering.copy(centre);
}

PendingRoutePreview::PendingRoutePreview(QString path, QColor tint, QWidget* parent)
    : QWidget(parent), path_(std::move(path)), tint_(tint)
{
    setObjectName(QStringLiteral("pendingRoutePreview"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(previewSize::side, previewSize::side);
    if (!path_.isEmpty()) runUnawaited(load());
}

void PendingRoutePreview::setTint(QColor tint)
{
    if (tint == tint_) return;
    tint_ = tint;
    // A photo hides the tint, so only the placeholder needs a repaint.
    if (image_.isNull()) update();
}

QCoro::Task<> PendingRoutePreview::load()
{
    // The job gets copies and not the widget, which may be deleted while the worker still reads
    // the file.
    const QString path = path_;
    // Device pixels: side 48 at a ratio of 1.5 gives 72.
    const int pixels = static_cast<int>(std::ceil(previewSize::side * std::max(1.0, qApp->devicePixelRatio())));
    auto job = [path, pixels] { return pendingRoutePreviewImage(path, pixels); };
    QCoro::Task<QImage> decoding = runOnWorker(std::move(job));
    const QImage image = co_await whileAlive(this, std::move(decoding));
    // Counted before the null test, so a failed decode counts as well.
    ++decodes_;
    if (image.isNull()) co_return;
    image_ = image;
    // Makes the 72 pixel image measure 48 logical units again.
    image_.setDevicePixelRatio(double(image.width()) / previewSize::side);
    update();
}

void PendingRoutePreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), previewSize::radius, previewSize::radius);
    if (!image_.isNull()) {
        painter.setClipPath(shape);
        painter.drawImage(QRectF(rect()), image_);
        return;
    }
    painter.fillPath(shape, withOpacity(tint_, previewSize::tintOpacity));
    const double icon = previewSize::iconSize;
    paintGlyph(painter, QRectF((width() - icon) / 2, (height() - icon) / 2, icon, icon), Glyph::cloudUpload, tint_);
}

}  // namespace vrex
