/*
 * Draws the map pin in two forms: a black glyph in a pixmap, and a widget that takes its colour
 * from the theme. Both fill the same outline, scaled to the side of a square.
 */
#include "core/map/LocationPinIcon.h"

#include "core/map/MapPins.h"
#include "core/theme/ThemeScope.h"

#include <QPainter>
#include <QPixmap>

namespace vrex {

QIcon locationPinGlyph()
{
    constexpr int side = 48;
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPath(mapPinShape(side));
    // Painting has to end before the pixmap is copied into the icon.
    painter.end();
    return QIcon(pixmap);
}

LocationPinIcon::LocationPinIcon(int size, ColourOf colour, QWidget* parent) : QWidget(parent), colourOf_(std::move(colour))
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The colour is asked for at each paint, so a theme change needs only a repaint.
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void LocationPinIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colourOf_(*themeOf(this)));
    painter.drawPath(mapPinShape(width()));
}

}  // namespace vrex
