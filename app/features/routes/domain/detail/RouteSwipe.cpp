/*
 * Turns one touch at a time into pager jumps and a final settle. A press stores the origin, moves
 * then reject or claim the touch, and a claimed one drives the pager until release() picks the
 * page. Wheel scrolls run through the same state as a pointer with an id of its own, so a finger
 * and a touchpad share `active_` and can't swipe at once. The pager's geometry comes with the
 * calls; only its offset at the claim is kept.
 */
#include "features/routes/domain/detail/RouteSwipe.h"

#include <algorithm>
#include <cmath>

namespace vrex {

namespace {

// Handlers that move the pager wait until it is laid out with at least one page.
bool swipePagerReady(const std::optional<RouteSwipePager>& pager)
{
    return pager && pager->pageCount > 0 && pager->viewportExtent > 0;
}

int swipePageWithin(int page, int pageCount)
{
    // With no pages the upper bound becomes 0, since std::clamp needs a low bound no greater than
    // the high one.
    return std::clamp(page, 0, std::max(pageCount - 1, 0));
}

int swipeRoundedPage(double pages)
{
    return static_cast<int>(std::round(pages));  // halves away from zero
}

}  // namespace

int RouteSwipe::nearestPage(const RouteSwipePager& pager)
{
    if (!(pager.viewportExtent > 0)) return 0;
    return swipePageWithin(swipeRoundedPage(pager.pixels / pager.viewportExtent), pager.pageCount);
}

RouteSwipeEffects RouteSwipe::pointerDown(const RouteSwipePointer& pointer)
{
    // `active_` keeps the first pointer, so that pointer's release still ends the touch, and a
    // swipe already claimed still settles then.
    if (active_) {
        rejected_ = true;  // a second finger: this touch is no swipe any more
        return {};
    }
    active_ = pointer.id;
    downPosition_ = pointer.position;
    dragging_ = false;
    rejected_ = false;
    // Cleared at each new touch, so innerScrollStarted() has to come after the press to count.
    innerScrollSeen_ = false;
    velocity_ = 0;
    lastX_ = 0;
    lastTime_ = pointer.time;
    return {};
}

RouteSwipeEffects RouteSwipe::pointerMove(const RouteSwipePointer& pointer, const std::optional<RouteSwipePager>& pager)
{
    namespace m = routeSwipeMetrics;
    RouteSwipeEffects effects;
    // A pager that isn't ready skips the move without changing any state, so a later move can
    // still claim the touch.
    if (!active_ || *active_ != pointer.id || rejected_ || !swipePagerReady(pager)) return effects;
    const QPointF d = pointer.position - downPosition_;
    if (dragging_) {
        if (innerScrollSeen_) {
            dragging_ = false;
            rejected_ = true;
            effects.settleToPage = nearestPage(*pager);
            return effects;
        }
        // The page follows the finger one to one from where the swipe was claimed, without
        // overscrolling at the ends.
        const double lowest = pager->minExtent;
        const double highest = std::max(pager->maxExtent, lowest);
        // Claimed at -30 px with the pager at 400, a finger now at -130 px gives 400 - (-130 + 30)
        // = 500: moving left goes towards the next page.
        effects.jumpToPixels = std::clamp(startPixels_ - (d.x() - startX_), lowest, highest);
        const double dt = std::chrono::duration<double>(pointer.time - lastTime_).count();
        // A skipped sample leaves `lastX_` and `lastTime_` alone, so the next accepted one covers
        // the whole distance since. From rest, 10 px in 10 ms gives 0.6 * 1000 = 600 px/s.
        if (dt > m::minSampleSeconds) {
            velocity_ = m::velocityKept * velocity_ + m::velocityTaken * (d.x() - lastX_) / dt;
            lastX_ = d.x();
            lastTime_ = pointer.time;
        }
        return effects;
    }
    if (innerScrollSeen_) {
        rejected_ = true;
        return effects;
    }
    const double dx = std::abs(d.x());
    const double dy = std::abs(d.y());
    // A diagonal touch can stay undecided: 30 px across and 20 px down is neither rejected (1.4 *
    // 20 = 28) nor claimed (2.6 * 20 = 52), and later moves are tested again.
    if (dy > m::verticalRejectDistance && m::verticalRejectRatio * dy > dx) {
        rejected_ = true;  // the page's vertical scroll keeps the touch
        return effects;
    }
    if (dx >= m::claimDistance && dx > m::claimRatio * dy) {
        dragging_ = true;
        startPixels_ = pager->pixels;
        startX_ = d.x();
        lastX_ = d.x();
        lastTime_ = pointer.time;
    }
    return effects;
}

RouteSwipeEffects RouteSwipe::pointerUp(const RouteSwipePointer& pointer, const std::optional<RouteSwipePager>& pager)
{
    return release(pointer, pager, true);
}

RouteSwipeEffects RouteSwipe::pointerCancel(const RouteSwipePointer& pointer, const std::optional<RouteSwipePager>& pager)
{
    return release(pointer, pager, false);
}

RouteSwipeEffects RouteSwipe::release(const RouteSwipePointer& pointer, const std::optional<RouteSwipePager>& pager,
                                      bool mayFling)
{
    namespace m = routeSwipeMetrics;
    RouteSwipeEffects effects;
    if (!active_ || *active_ != pointer.id) return effects;
    const bool wasDragging = dragging_;
    // The touch ends before the pager is checked, so a pager that is no longer ready can't leave
    // it active.
    active_.reset();
    dragging_ = false;
    if (!wasDragging || !swipePagerReady(pager)) return effects;
    if (innerScrollSeen_) {
        // A child took the touch after the claim and no move came since: back to the nearest route.
        effects.settleToPage = nearestPage(*pager);
        return effects;
    }
    // Targets count from the page the swipe was claimed on, not from the current offset, which
    // keeps even a long drag to one route. With pages of 400 px, going from 400 to 500 is a
    // fraction of 0.25 and moves from page 1 to page 2.
    const int startPage = swipeRoundedPage(startPixels_ / pager->viewportExtent);
    const double fraction = (pager->pixels - startPixels_) / pager->viewportExtent;
    int target = startPage;
    if (mayFling && std::abs(velocity_) > m::flingVelocity) {
        target = velocity_ >= 0 ? startPage - 1 : startPage + 1;  // a finger moving right: the previous route
    } else if (std::abs(fraction) > m::pageFraction) {
        target = fraction > 0 ? startPage + 1 : startPage - 1;
    }
    // A swipe beyond the first or last route clamps back to the start page, so the haptic is
    // decided only after this.
    target = swipePageWithin(target, pager->pageCount);
    effects.selectionHaptic = target != startPage;
    effects.settleToPage = target;
    return effects;
}

RouteSwipeWheelAnswer RouteSwipe::wheel(const RouteSwipeWheel& event, const std::optional<RouteSwipePager>& pager)
{
    RouteSwipeWheelAnswer answer;
    switch (event.phase) {
    case Qt::ScrollMomentum:
        answer.consumed = swallowMomentum_;
        return answer;
    case Qt::ScrollEnd:
        wheelForeign_ = false;
        if (!wheelActive_) return answer;
        // `dragging_` has to be read before endWheel(), because release() clears it.
        answer.consumed = dragging_;
        swallowMomentum_ = dragging_;
        answer.effects = endWheel(pager, event.time, true);
        return answer;
    case Qt::ScrollBegin:
        wheelForeign_ = false;
        swallowMomentum_ = false;
        // A scroll whose end never came: cancelled, and the new one starts afresh.
        if (wheelActive_) answer.effects = endWheel(pager, event.time, false);
        break;
    case Qt::NoScrollPhase:
    case Qt::ScrollUpdate: break;
    }
    const bool phaseless = event.phase == Qt::NoScrollPhase;
    if (event.pixelDelta.isNull()) {
        answer.consumed = wheelActive_ && dragging_;
        return answer;
    }
    if (!wheelActive_) {
        if (active_ || wheelForeign_) return answer;  // a real touch is under way, or the page's scroll
        // Equal deltas count as vertical. Without phases each event is judged by itself, as no
        // scroll end would come to clear `wheelForeign_`.
        if (std::abs(event.pixelDelta.x()) <= std::abs(event.pixelDelta.y())) {
            // A vertical scroll is the page's; with phases it stays so until it ends.
            if (!phaseless) wheelForeign_ = true;
            return answer;
        }
        swallowMomentum_ = false;
        wheelActive_ = true;
        wheelPosition_ = QPointF();
        pointerDown(RouteSwipePointer{wheelPointerId, wheelPosition_, event.time});
    }
    wheelPhaseless_ = phaseless;
    wheelPosition_ += event.pixelDelta;
    lastWheelTime_ = event.time;
    const RouteSwipeEffects moved = pointerMove(RouteSwipePointer{wheelPointerId, wheelPosition_, event.time}, pager);
    // Copied one by one, so that the effects of an old scroll cancelled by this same event aren't
    // wiped by an empty answer.
    if (moved.jumpToPixels) answer.effects.jumpToPixels = moved.jumpToPixels;
    if (moved.settleToPage) answer.effects.settleToPage = moved.settleToPage;
    answer.consumed = dragging_;
    if (phaseless) answer.checkQuietAfter = routeSwipeMetrics::wheelQuietEnd;
    return answer;
}

RouteSwipeEffects RouteSwipe::wheelQuiet(std::chrono::milliseconds now, const std::optional<RouteSwipePager>& pager)
{
    if (!wheelActive_ || !wheelPhaseless_ || now - lastWheelTime_ < routeSwipeMetrics::wheelQuietEnd) return {};
    return endWheel(pager, now, true);
}

RouteSwipeEffects RouteSwipe::endWheel(const std::optional<RouteSwipePager>& pager, std::chrono::milliseconds time,
                                       bool mayFling)
{
    // A finger pressed during a wheel scroll only rejects it, so `active_` still holds the wheel's
    // id and release() accepts this pointer.
    wheelActive_ = false;
    return release(RouteSwipePointer{wheelPointerId, wheelPosition_, time}, pager, mayFling);
}

}  // namespace vrex
