/*
 * Shows one line of text that shortens itself to the width it is given. shownText does the cutting
 * at paint time from the current width, while sizeHint measures the full text, so a layout can
 * offer enough room or squeeze the line. Changes of text or style both ask for a new layout and a
 * repaint.
 */
#include "core/theme/SharedColors.h"
#include "features/walls/presentation/detail/hero/PhotoOverlayText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vrex {

namespace photoOverlayTextLook {
// The shadow: the text offset down and right in translucent black, drawn twice for softness.
constexpr double shadowOpacity = 0.27;
constexpr double shadowNear = 1;
constexpr double shadowFar = 1.5;
// Room for the shadow beside and below the text.
constexpr int shadowRoom = 2;
}  // namespace photoOverlayTextLook

PhotoOverlayText::PhotoOverlayText(QString text, TextStyle style, bool shadow, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), style_(std::move(style)), shadow_(shadow)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(text_);
}

void PhotoOverlayText::setText(const QString& text)
{
    if (text_ == text) return;
    text_ = text;
    setAccessibleName(text_);
    updateGeometry();
    update();
}

void PhotoOverlayText::setStyle(const TextStyle& style)
{
    if (style_ == style) return;
    style_ = style;
    updateGeometry();
    update();
}

QString PhotoOverlayText::shownText() const
{
    const QFontMetricsF metrics(style_.font());
    // The shadow's room is taken off before cutting, and the result is held at 0 or more for
    // widgets narrower than that room.
    return metrics.elidedText(text_, Qt::ElideRight, std::max(0, width() - (shadow_ ? photoOverlayTextLook::shadowRoom : 0)));
}

QSize PhotoOverlayText::sizeHint() const
{
    const QFontMetricsF metrics(style_.font());
    const int room = shadow_ ? photoOverlayTextLook::shadowRoom : 0;
    // The spare pixel lets text shown at its own hint fit without an ellipsis. An advance of 80.3
    // with shadow gives 81 + 2 + 1 = 84, which leaves 82 for the text.
    return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(text_))) + room + 1,
                 static_cast<int>(std::ceil(metrics.height())) + room);
}

QSize PhotoOverlayText::minimumSizeHint() const
{
    // A minimum width of 0 lets a layout shrink the line to an ellipsis, but its height is never
    // given up.
    return QSize(0, sizeHint().height());
}

void PhotoOverlayText::paintEvent(QPaintEvent*)
{
    using namespace photoOverlayTextLook;
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(style_.font());
    const QString shown = shownText();
    // The area ends 2 px short at the right and bottom, so the shadow copies, shifted by at most
    // 1.5, keep their room inside the widget.
    const QRectF area(0, 0, width() - (shadow_ ? shadowRoom : 0), height() - (shadow_ ? shadowRoom : 0));
    if (shadow_) {
        // The shadow goes down first, with the text drawn over it. The alpha is cut to a whole
        // number: 255 × 0.27 = 68.85 becomes 68.
        painter.setPen(withAlpha(shadowInk, static_cast<int>(255 * shadowOpacity)));
        painter.drawText(area.translated(shadowNear, shadowNear), Qt::AlignLeft | Qt::AlignVCenter, shown);
        painter.drawText(area.translated(shadowFar, shadowFar), Qt::AlignLeft | Qt::AlignVCenter, shown);
    }
    painter.setPen(style_.color.isValid() ? style_.color : onPhoto::ink);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, shown);
}

}  // namespace vrex
