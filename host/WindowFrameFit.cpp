/*
 * Picks the screen that shares the most area with a frame, limits the frame's size to that screen,
 * then shifts each axis separately by the shortest way inside.
 */
#include "host/WindowFrameFit.h"

#include <algorithm>

namespace vrex::host {

namespace {

qint64 sharedArea(const QRect& a, const QRect& b)
{
    const QRect both = a.intersected(b);
    // Widened before multiplying, so that the product is computed in 64 bits.
    return both.isEmpty() ? 0 : qint64(both.width()) * both.height();
}

// The start of a span of `length` inside [from, from + room), moved the least way from `start`.
int fitSpan(int start, int length, int from, int room)
{
    // Without this, std::clamp would get an upper bound below its lower one, which is undefined.
    // Otherwise start 1800, length 400 and room 0 to 1920 give 1520.
    if (length >= room) return from;
    return std::clamp(start, from, from + room - length);
}

}  // namespace

QRect fitFrameIntoScreens(const QRect& frame, const QList<QRect>& available, const QRect& primary, QSize minimum)
{
    QRect area = primary;
    qint64 best = 0;
    for (const QRect& screen : available) {
        const qint64 shared = sharedArea(frame, screen);
        // Strictly greater: on a tie the earlier screen stays.
        if (shared > best) {
            best = shared;
            area = screen;
        }
    }
    if (area.isEmpty()) return frame;
    const int width = std::max(minimum.width(), std::min(frame.width(), area.width()));
    const int height = std::max(minimum.height(), std::min(frame.height(), area.height()));
    return QRect(fitSpan(frame.x(), width, area.x(), area.width()), fitSpan(frame.y(), height, area.y(), area.height()),
                 width, height);
}

}  // namespace vrex::host
