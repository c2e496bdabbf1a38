/*
 * Draws the controls that lie over a route photo: a veiled icon button and a small counter. Each
 * takes its measures from a style given at construction. Whether the button has an action decides
 * both its dimming and its hover and press ink, while the counter sizes itself to its text.
 */
#include "core/routes/photos/RoutePhotoControls.h"

#include "core/theme/AppColors.h"
#include "core/theme/SharedColors.h"
#include "core/theme/TextStyle.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vrex {

namespace routePhotoControlsLook {
// The ink of a hovered and a pressed button, white over the veil.
constexpr double hoverInk = 0.08;
constexpr double pressInk = 0.16;
}  // namespace routePhotoControlsLook

RoutePhotoButton::RoutePhotoButton(Glyph glyph, std::function<void()> action, RoutePhotoButtonStyle style, QWidget* parent)
    : KeyTapDetector(parent), glyph_(glyph), style_(style)
{
    setFixedSize(style_.side, style_.side);
    setRingRadius(style_.radius);
    setAttribute(Qt::WA_TranslucentBackground);
    setAction(std::move(action));
}

void RoutePhotoButton::setGlyph(Glyph glyph)
{
    if (glyph_ == glyph) return;
    glyph_ = glyph;
    update();
}

void RoutePhotoButton::setAction(std::function<void()> action)
{
    setOnTap(std::move(action));
    // The repaint is needed because paintEvent() dims by whether an action is set.
    update();
}

void RoutePhotoButton::setLabel(const QString& label)
{
    setToolTip(label);
    setAccessibleName(label);
}

void RoutePhotoButton::paintEvent(QPaintEvent*)
{
    using namespace routePhotoControlsLook;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before any drawing, so it scales veil and icon alike: a veil of 0.55 at 0.35 comes out
    // near 0.19.
    if (!hasOnTap()) painter.setOpacity(style_.disabledOpacity);
    const QRectF box = QRectF(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(onPhoto::veil, style_.veil));
    painter.drawRoundedRect(box, style_.radius, style_.radius);
    // The ink is a second layer over the veil, and a press wins over a hover.
    if (hasOnTap() && (isPressed() || isHovered())) {
        painter.setBrush(withOpacity(onPhoto::ink, isPressed() ? pressInk : hoverInk));
        painter.drawRoundedRect(box, style_.radius, style_.radius);
    }
    // Centred by halving what is left: an icon of 20 in a button of 36 starts at 8.
    const double side = style_.iconSize;
    paintGlyph(painter, QRectF((width() - side) / 2.0, (height() - side) / 2.0, side, side), glyph_, onPhoto::ink);
}

RoutePhotoCounter::RoutePhotoCounter(RoutePhotoCounterStyle style, QWidget* parent) : QWidget(parent), style_(style)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Clicks on the counter go to the widget beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Measuring and painting both use this font instead of the widget's own, so the text fits the box
// computed for it.
QFont RoutePhotoCounter::font() const
{
    TextStyle text;
    text.size = style_.fontSize;
    text.weight = style_.weight;
    return text.font();
}

void RoutePhotoCounter::setCounter(int shownIndex, int count)
{
    const QString next = QStringLiteral("%1/%2").arg(shownIndex + 1).arg(count);
    if (next == text_) return;
    text_ = next;
    setAccessibleName(text_);
    // updateGeometry() informs a parent layout; the resize serves a parent that places the counter
    // by hand.
    updateGeometry();
    resize(sizeHint());
    update();
}

QSize RoutePhotoCounter::sizeHint() const
{
    const QFontMetricsF metrics(font());
    const double w = metrics.horizontalAdvance(text_) + 2 * style_.paddingH;
    // A text height of 17 with padding of 6 makes 29, which a minimum of 36 lifts to 36. Fractions
    // are rounded up below so that the text is not cut.
    const double h = std::max<double>(metrics.height() + 2 * style_.paddingV, style_.minHeight);
    return QSize(static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h)));
}

void RoutePhotoCounter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(onPhoto::veil, style_.veil));
    const QRectF box(rect());
    // Capped at half the height: a box 18 high turns a radius of 10 into 9.
    const double radius = std::min(style_.radius, box.height() / 2);
    painter.drawRoundedRect(box, radius, radius);
    painter.setFont(font());
    painter.setPen(onPhoto::ink);
    painter.drawText(box, Qt::AlignCenter, text_);
}

}  // namespace vrex
