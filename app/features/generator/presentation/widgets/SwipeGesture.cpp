/*
 * Follows the pointers from down to up and judges the drag when the last one lifts. The first
 * press resets travel, time and the spoilt flag; a second pointer or a cancel sets that flag, and
 * it holds until all pointers are gone and a new press comes.
 */
#include "features/generator/presentation/widgets/SwipeGesture.h"

#include <cmath>

namespace vrex {

void SwipeGesture::down(int id, QPointF position, std::int64_t nowMs)
{
    pointers_.insert(id);
    if (pointers_.size() == 1) {
        downAt_ = position;
        drag_ = {};
        downTimeMs_ = nowMs;
        spoilt_ = false;
    } else {
        spoilt_ = true;
    }
}

void SwipeGesture::move(int id, QPointF position)
{
    if (pointers_.size() != 1 || !pointers_.contains(id) || !downAt_) return;
    drag_ = position - *downAt_;
}

SwipeMove SwipeGesture::up(int id, std::int64_t nowMs, bool zoomed)
{
    // The same lift can reach the watcher twice (a child's event and its parent's).
    if (pointers_.erase(id) == 0) return SwipeMove::none;
    if (!pointers_.empty() || spoilt_ || zoomed || !downTimeMs_) return SwipeMove::none;
    namespace m = swipeGestureMetrics;
    if (nowMs - *downTimeMs_ >= m::maxDuration.count()) return SwipeMove::none;
    const double dx = drag_.x();
    const double dy = drag_.y();
    // A drag of 60 sideways and 30 down fails, since 2.2 * 30 is 66; 70 sideways passes and asks
    // for the previous page.
    if (std::abs(dx) < m::minDistance || std::abs(dx) < m::minRatio * std::abs(dy)) return SwipeMove::none;
    return dx >= 0 ? SwipeMove::previous : SwipeMove::next;
}

void SwipeGesture::cancel(int id)
{
    pointers_.erase(id);
    spoilt_ = true;
}

}  // namespace vrex
