#pragma once

#include <QList>
#include <QRect>
#include <QSize>

namespace vrex::host {

// Where a window frame may stand so that all of it can be reached: on the screen whose available
// area holds most of it (the primary one when none holds any of it, as for a frame saved on a screen
// that is no longer there), no larger than that area but never below `minimum`, moved the least
// way inside it. A frame larger than the area even at `minimum` keeps its top left corner on the
// area, where the title bar and the side bar are.
QRect fitFrameIntoScreens(const QRect& frame, const QList<QRect>& available, const QRect& primary, QSize minimum);

}  // namespace vrex::host
