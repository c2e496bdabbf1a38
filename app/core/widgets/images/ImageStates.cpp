/*
 * Draws the boxes that stand in for a picture while it loads or after it failed. Both widgets
 * paint their fill through one shared function; one adds a glyph in the same paint pass, the other
 * leaves its centre to a child ring. The default functions at the end return them without a
 * parent, so the caller has to take ownership.
 */
#include "core/widgets/images/ImageStates.h"

#include "core/theme/AppColors.h"
#include "core/theme/SharedColors.h"
#include "core/theme/ProgressRing.h"

#include <QPainter>

namespace vrex {

namespace {

constexpr QSize kImageStateHint(120, 90);

}  // namespace

void fillRoundedBox(QPainter& painter, const QRectF& box, const QColor& fill, double radius)
{
    // Without rounding a plain fill is enough, and the painter's state stays untouched.
    if (radius <= 0) {
        painter.fillRect(box, fill);
        return;
    }
    // Saved and restored so that the caller's pen, brush and render hints survive the call.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(box, radius, radius);
    painter.restore();
}

ImageStateBox::ImageStateBox(QColor fill, Glyph glyph, QColor iconColour, int iconSize, QWidget* parent)
    : QWidget(parent), fill_(fill), glyph_(glyph), iconColour_(iconColour), iconSize_(iconSize)
{
    // The fill may be partly transparent and rounded corners leave gaps, so what lies behind has
    // to show through.
    setAttribute(Qt::WA_TranslucentBackground);
}

QSize ImageStateBox::sizeHint() const { return kImageStateHint; }

void ImageStateBox::setCornerRadius(double radius)
{
    radius_ = radius;
    // The radius changes only the painting, not the size hint, so a repaint is enough.
    update();
}

void ImageStateBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    fillRoundedBox(painter, QRectF(rect()), fill_, radius_);
    // Halving as a floating-point number keeps the exact centre: a 36 px glyph in a box 101 px
    // wide starts at 32.5.
    const QRectF icon(QPointF((width() - iconSize_) / 2.0, (height() - iconSize_) / 2.0), QSizeF(iconSize_, iconSize_));
    paintGlyph(painter, icon, glyph_, iconColour_);
}

ImageLoadingBox::ImageLoadingBox(QColor fill, QWidget* parent)
    : QWidget(parent), fill_(fill),
      ring_(new ProgressRing(imageStateLook::ringDiameter, imageStateLook::ringStroke, std::nullopt, this))
{
    setAttribute(Qt::WA_TranslucentBackground);
}

QSize ImageLoadingBox::sizeHint() const { return kImageStateHint; }

void ImageLoadingBox::setCornerRadius(double radius)
{
    radius_ = radius;
    update();
}

void ImageLoadingBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    fillRoundedBox(painter, QRectF(rect()), fill_, radius_);
}

// The ring is in no layout, so it is centred again whenever the box changes size. Whole pixels are
// used: a 22 px wide ring in a box 121 px wide starts at 49.
void ImageLoadingBox::resizeEvent(QResizeEvent*)
{
    ring_->move((width() - ring_->width()) / 2, (height() - ring_->height()) / 2);
}

QWidget* defaultImagePlaceholder()
{
    return new ImageStateBox(withOpacity(imageStateLook::photoBlue, imageStateLook::placeholderOpacity),
                             Glyph::terrain, imageStateLook::photoBlue, imageStateLook::placeholderIconSize);
}

QWidget* defaultImageLoading()
{
    return new ImageLoadingBox(withOpacity(onPhoto::veil, imageStateLook::shadeOpacity));
}

QWidget* defaultImageError()
{
    // The glyph in a mid grey that reads on the shade in both modes.
    return new ImageStateBox(withOpacity(onPhoto::veil, imageStateLook::shadeOpacity), Glyph::brokenImage,
                             mediumGrey, imageStateLook::brokenIconSize);
}

}  // namespace vrex
