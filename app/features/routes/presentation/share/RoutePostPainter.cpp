/*
 * Shows the share picture from a kept image and paints that image again when it no longer fits.
 * The setters store a value and ask for an update; paintEvent then compares the image with the
 * current data pointer, ratio, size, device ratio and catalogue before drawing it.
 */
#include "features/routes/presentation/share/RoutePostPainter.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/AppStrings.h"
#include "features/routes/presentation/share/RoutePostPaint.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vrex {

RoutePostPainter::RoutePostPainter(std::shared_ptr<const RoutePostData> data, RoutePostRatio ratio, QWidget* parent)
    : QWidget(parent), data_(std::move(data)), ratio_(ratio)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void RoutePostPainter::setData(std::shared_ptr<const RoutePostData> data)
{
    // Compares pointers, so an equal copy in another object still causes a fresh picture.
    if (data == data_) return;
    data_ = std::move(data);
    update();
}

void RoutePostPainter::setRatio(RoutePostRatio ratio)
{
    if (ratio == ratio_) return;
    ratio_ = ratio;
    update();
}

void RoutePostPainter::setCornerRadius(double radius)
{
    if (radius == cornerRadius_) return;
    cornerRadius_ = radius;
    // The radius is not among the things paintEvent compares, so the image has to be dropped here
    // for the new corners to appear.
    picture_ = QImage();
    update();
}

void RoutePostPainter::paintEvent(QPaintEvent*)
{
    if (!data_ || width() <= 0 || height() <= 0) return;
    const double dpr = devicePixelRatioF();
    // Rounds up so that a partial last pixel is covered: 101 units at ratio 1.5 need 152 pixels.
    const QSize pixels(static_cast<int>(std::ceil(width() * dpr)), static_cast<int>(std::ceil(height() * dpr)));
    const std::shared_ptr<const l10n::AppLocalizations> catalogue = AppStrings::current();
    const bool fresh = !picture_.isNull() && picture_.size() == pixels && picture_.devicePixelRatioF() == dpr &&
                       pictureData_ == data_ && pictureRatio_ == ratio_ && pictureCatalogue_ == catalogue;
    if (!fresh) {
        picture_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        picture_.setDevicePixelRatio(dpr);
        picture_.fill(Qt::transparent);
        QPainter painter(&picture_);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), cornerRadius_, cornerRadius_);
        // Set before the scaling, so the corner radius counts in widget units and not in picture
        // pixels.
        painter.setClipPath(clip);
        painter.scale(width() / 1080.0, height() / double(routePostFormat(ratio_).height));
        paintRoutePost(painter, *data_, ratio_);
        painter.end();
        // Holding the data and catalogue keeps their addresses from being reused, so a new object
        // cannot be mistaken for the old one.
        pictureData_ = data_;
        pictureRatio_ = ratio_;
        pictureCatalogue_ = catalogue;
        ++picturesPainted_;
    }
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), picture_);
}

}  // namespace vrex
