/*
 * Shows a route tag as translated text or, for the generator tag, as a sparkle painted into a
 * pixmap. The constructor makes this choice once and returns early for the icon, whose size
 * follows from the style's font size.
 */
#include "core/utils/RouteTagLabel.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace vrex {

namespace {

constexpr qreal kDefaultFontSize = 12;
constexpr qreal kIconGrowth = 3;

// A four-pointed star centred at c with the given outer radius.
QPainterPath starPath(QPointF c, qreal r)
{
    QPainterPath path;
    const qreal inner = r * 0.28;
    // Even steps are outer tips and odd steps inner corners; starting at -90 degrees puts the
    // first tip at the top, because y grows downwards.
    for (int i = 0; i < 8; ++i) {
        const qreal angle = M_PI / 4 * i - M_PI / 2;
        const qreal radius = i % 2 == 0 ? r : inner;
        const QPointF p(c.x() + radius * std::cos(angle), c.y() + radius * std::sin(angle));
        i == 0 ? path.moveTo(p) : path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

}  // namespace

QPixmap routeTagSparkle(qreal size, const QColor& color, qreal ratio)
{
    // Rounded up so that no part of a pixel is lost: size 15 at ratio 1.5 gives 22.5, hence 23
    // device pixels.
    const int pixels = static_cast<int>(std::ceil(size * ratio));
    QPixmap pixmap(pixels, pixels);
    // Set before the painter is opened, so the drawing below works in logical units and its
    // coordinates are fractions of size at any ratio.
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // Both stars keep a margin of 0.02 of the size: across, this one spans 0.02 to 0.82 and the
    // small one 0.58 to 0.98.
    p.drawPath(starPath({size * 0.42, size * 0.58}, size * 0.40));
    p.drawPath(starPath({size * 0.78, size * 0.22}, size * 0.20));
    return pixmap;
}

QFont routeTagFont(QFont base, const TagTextStyle& style)
{
    // Pixel sizes are whole numbers, so 12.5 becomes 13.
    if (style.fontSize) base.setPixelSize(static_cast<int>(std::lround(*style.fontSize)));
    return base;
}

RouteTagLabel::RouteTagLabel(const QString& tag, const TagTextStyle& style, const RouteTagStrings& strings,
                             QWidget* parent)
    : QLabel(parent)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, style.color);
    setPalette(palette);
    if (RouteTagUtils::isGeneratorTag(tag)) {
        showsIcon_ = true;
        const qreal size = iconSizeFor(style);
        setPixmap(routeTagSparkle(size, style.color, devicePixelRatioF()));
        setFixedSize(static_cast<int>(std::ceil(size)), static_cast<int>(std::ceil(size)));
        setAccessibleName(strings.routeGeneratorTag());
        return;
    }
    if (style.fontSize) setFont(routeTagFont(font(), style));
    setText(RouteTagUtils::localizedLabel(strings, tag));
}

qreal RouteTagLabel::iconSizeFor(const TagTextStyle& style)
{
    return style.fontSize.value_or(kDefaultFontSize) + kIconGrowth;
}

}  // namespace vrex
