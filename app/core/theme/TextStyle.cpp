/*
 * Turns a text style into a Qt font and its line distance.
 */
#include "core/theme/TextStyle.h"

#include <QFontMetricsF>
#include <QGuiApplication>

#include <cmath>

namespace vrex {

QFont TextStyle::font() const
{
    QFont f = QGuiApplication::font();
    // Qt wants a whole pixel size above zero: 14.5 becomes 15, 0 becomes 1.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    f.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 100, 900)));
    if (letterSpacing != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return f;
}

double TextStyle::lineSpacing() const
{
    // Uses the unrounded size: 14 at 1.5 gives 21.
    if (lineHeight > 0) return size * lineHeight;
    return QFontMetricsF(font()).lineSpacing();
}

}  // namespace vrex
