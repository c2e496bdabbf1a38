/*
 * Paints a campaign's picture, or a placeholder as long as no picture is ready. The image source
 * only triggers repaints; each paint asks showsPicture() again and chooses between the two, so
 * loading and failing need no state of their own. Rounded corners are a clip set before either is
 * drawn.
 */
#include "core/sponsored/widgets/SponsoredPicture.h"

#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/Icons.h"
#include "core/widgets/images/ImageProviders.h"
#include "core/widgets/images/ImageSource.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace vrex {

SponsoredPicture::SponsoredPicture(SponsoredImage image, std::optional<QColor> accent, QWidget* parent)
    : QWidget(parent), image_(std::move(image)), accent_(accent)
{
    setObjectName(QStringLiteral("sponsoredPicture"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Without an address source_ stays null, which showsPicture() treats as no picture. Success
    // and failure both just repaint.
    if (image_.url) {
        source_ = networkImageProvider(*image_.url, sponsoredPictureMetrics::decodeWidth);
        listening_ = source_->listen([this](const QImage&) { update(); }, [this](std::exception_ptr) { update(); });
    }
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void SponsoredPicture::setRadius(double radius, bool topOnly)
{
    radius_ = radius;
    topOnly_ = topOnly;
    update();
}

void SponsoredPicture::setKeepsAspect(bool keeps)
{
    // The flag changes both the size hint and whether height follows width, so the layout must be
    // told.
    keepsAspect_ = keeps;
    updateGeometry();
}

bool SponsoredPicture::showsPicture() const
{
    return source_ && source_->isReady();
}

int SponsoredPicture::heightForWidth(int width) const
{
    // An aspect of zero or less counts as square, which also avoids dividing by zero. A width of
    // 320 at 1.6 gives a height of 200.
    const double aspect = image_.aspect > 0 ? image_.aspect : 1;
    return static_cast<int>(std::lround(width / aspect));
}

QSize SponsoredPicture::sizeHint() const
{
    return keepsAspect_ ? QSize(320, heightForWidth(320)) : QSize(56, 56);
}

void SponsoredPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF area(rect());
    if (radius_ > 0) {
        QPainterPath clip;
        // For the top-only case a rectangle over the lower half squares off the bottom corners.
        // Winding fill joins the two overlapping shapes; the default odd-even rule would leave a
        // hole where they overlap.
        clip.setFillRule(Qt::WindingFill);
        clip.addRoundedRect(area, radius_, radius_);
        if (topOnly_) clip.addRect(area.adjusted(0, area.height() / 2, 0, 0));
        painter.setClipPath(clip.simplified());
    }
    if (showsPicture()) paintPicture(painter, area);
    else paintPlaceholder(painter, area);
}

void SponsoredPicture::paintPlaceholder(QPainter& painter, const QRectF& area) const
{
    namespace m = sponsoredPictureMetrics;
    const QColor accent = accent_.value_or(colorsOf(this).accent);
    QLinearGradient gradient(area.topLeft(), area.bottomRight());
    gradient.setColorAt(0, withOpacity(accent, m::placeholderTopOpacity));
    gradient.setColorAt(1, withOpacity(accent, m::placeholderBottomOpacity));
    painter.fillRect(area, gradient);
    // 28% of the shorter side, held between 18 and 44: a 56 square would give 15.68 and gets 18, a
    // shorter side of 160 would give 44.8 and gets 44.
    const double side = std::clamp(std::min(area.width(), area.height()) * m::iconShare, m::iconMin, m::iconMax);
    paintGlyph(painter, QRectF(area.center() - QPointF(side / 2, side / 2), QSizeF(side, side)), Glyph::campaign, accent);
}

void SponsoredPicture::paintPicture(QPainter& painter, const QRectF& area) const
{
    // Painted first, so it shows beside a fitted picture and through transparent pixels.
    painter.fillRect(area, image_.bg ? QColor::fromRgba(*image_.bg) : QColor(Qt::transparent));
    const QPixmap pixmap = source_->pixmap();
    if (pixmap.isNull() || area.isEmpty()) return;
    const QSizeF natural = QSizeF(pixmap.size()) / pixmap.devicePixelRatio();
    const double sx = area.width() / natural.width();
    const double sy = area.height() / natural.height();
    // The smaller factor fits the whole picture, the larger covers the area. A 400 x 200 picture
    // in a 200 x 200 area is drawn 200 x 100 when fitted and 400 x 200 when covering.
    const double scale = image_.contain ? std::min(sx, sy) : std::max(sx, sy);
    const QSizeF drawn = natural * scale;
    // Maps -1..1 to 0..1, from left or top to right or bottom. When covering, the spare width is
    // negative: (200 - 400) * 0.5 puts the left edge at -100, cutting both sides equally.
    const double ax = (std::clamp(image_.x, -1.0, 1.0) + 1) / 2;
    const double ay = (std::clamp(image_.y, -1.0, 1.0) + 1) / 2;
    const QRectF placed(area.left() + (area.width() - drawn.width()) * ax,
                        area.top() + (area.height() - drawn.height()) * ay, drawn.width(), drawn.height());
    // The zoom keeps the alignment point where it is.
    const QPointF pivot(area.left() + area.width() * ax, area.top() + area.height() * ay);
    const double zoom = image_.zoom > 0 ? image_.zoom : 1;
    // Continuing that example, zoom 2 around a pivot at 100 moves the left edge from -100 to -300
    // and doubles the width to 800, so the centre stays at 100.
    const QRectF zoomed(pivot + (placed.topLeft() - pivot) * zoom, placed.size() * zoom);
    painter.drawPixmap(zoomed, pixmap, QRectF(pixmap.rect()));
}

}  // namespace vrex
