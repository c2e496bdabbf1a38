#pragma once

#include "core/theme/AppTheme.h"

#include <QIcon>
#include <QSize>
#include <QString>

class QPainter;

namespace vrex {

// The inside of the small pills on routes and items: an icon, then a one-line label, in padding.
struct IconLabelLook {
    double iconSize = 12;
    double gap = 4;
    double paddingAcross = 8;
    double paddingDown = 3;
};

// The size the icon and the label take with their padding (rounded up).
QSize iconLabelSize(const IconLabelLook& look, const TextStyle& text, const QString& label);

// Draws the icon, tinted in the text's colour, and the label across the box, centred from top to
// bottom.
void paintIconLabel(QPainter& painter, const QRectF& box, const IconLabelLook& look, const QIcon& icon,
                    const TextStyle& text, const QString& label);

}  // namespace vrex
