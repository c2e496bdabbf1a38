#pragma once

// The natural size of the kit's buttons (the soft one, the theme-styled one): the content (label,
// icon and the gap between) inside the padding, rounded up to whole pixels, and at least the
// button's minimum height.
#include <QMargins>
#include <QSize>

#include <algorithm>
#include <cmath>

namespace vrex {

inline QSize buttonNaturalSize(double contentWidth, double contentHeight, const QMargins& padding, int minHeight)
{
    const int width = static_cast<int>(std::ceil(contentWidth)) + padding.left() + padding.right();
    const int height = std::max(minHeight, static_cast<int>(std::ceil(contentHeight + padding.top() + padding.bottom())));
    return QSize(width, height);
}

}  // namespace vrex
