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
    if (path.isEmpty() || pixels <= 0) return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) return {};
    if (reader.transformation() & QImageIOHandler::TransformationRotate90) size.transpose();
    // Wide enough that the shorter side covers the square once upright.
    const double scale = double(pixels) / std::min(size.width(), size.height());
    const int width = static_cast<int>(std::ceil(size.width() * scale));
    const QImage decoded = decodeImageAtWidth(bytes, width);
    if (decoded.isNull()) return {};
    const QImage covering = decoded.width() < pixels || decoded.height() < pixels
                                ? decoded.scaled(pixels, pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)
                                : decoded;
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
    if (image_.isNull()) update();
}

QCoro::Task<> PendingRoutePreview::load()
{
    const QString path = path_;
    const int pixels = static_cast<int>(std::ceil(previewSize::side * std::max(1.0, qApp->devicePixelRatio())));
    auto job = [path, pixels] { return pendingRoutePreviewImage(path, pixels); };
    QCoro::Task<QImage> decoding = runOnWorker(std::move(job));
    const QImage image = co_await whileAlive(this, std::move(decoding));
    ++decodes_;
    if (image.isNull()) co_return;
    image_ = image;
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
