#pragma once

// The route page's horizontal swipe between the routes of a list, as a state machine the page feeds
// with raw pointer events and its pager's geometry. It lives beside the page's vertical scrolling and
// the horizontally scrolling children inside it: a touch is claimed only once it clearly goes
// sideways, a vertical one is left to the page, and a child that starts scrolling sideways takes the
// touch away from it. One route per gesture.
//
// The page passes every press, move, release and cancel (mouse, touch points, and a touchpad's
// two-finger swipe through wheel()), says when a nested horizontal scroller starts (innerScroll-
// Started), and does what the answers say: jump the pager, settle it to a page over
// `routeSwipeMetrics::settleDuration` with an ease-out cubic, give a selection haptic. Times are on
// one monotonic clock in milliseconds (the app clock's `monotonicMs()` or the events' time stamps).
#include <QPointF>
#include <QtCore/qnamespace.h>

#include <chrono>
#include <limits>
#include <optional>

namespace vrex {

namespace routeSwipeMetrics {
// A touch that went more than 12 px down (or up) and mostly so is the page's vertical scroll.
inline constexpr double verticalRejectDistance = 12;
inline constexpr double verticalRejectRatio = 1.4;
// A touch 28 px sideways and clearly more sideways than vertical becomes the route swipe; those
// first 28 px are not applied to the pager.
inline constexpr double claimDistance = 28;
inline constexpr double claimRatio = 2.6;
// Velocity samples closer than this are skipped; each sample keeps 0.4 of the velocity before.
inline constexpr double minSampleSeconds = 0.004;
inline constexpr double velocityKept = 0.4;
inline constexpr double velocityTaken = 0.6;
// A release faster than this (px/s) moves one route whatever the distance; a cancel never does.
inline constexpr double flingVelocity = 450;
// A slow release moves one route once the pager went more than this share of a page.
inline constexpr double pageFraction = 0.2;
inline constexpr std::chrono::milliseconds settleDuration{150};
// A touchpad swipe whose device tells no scroll phases ends this long after its last wheel event.
inline constexpr std::chrono::milliseconds wheelQuietEnd{150};
}  // namespace routeSwipeMetrics

// The pager as it stands at the event: its scroll offset, one page's extent (the viewport), the
// scroll range and the number of pages.
struct RouteSwipePager {
    double pixels = 0;
    double viewportExtent = 0;
    double minExtent = 0;
    double maxExtent = 0;
    int pageCount = 0;
};

struct RouteSwipePointer {
    int id = 0;
    QPointF position;
    std::chrono::milliseconds time{0};
};

// A wheel event: its pixel delta (a touchpad's; a mouse wheel's angle-only events are not swipes)
// and the scroll phase the platform gave it.
struct RouteSwipeWheel {
    QPointF pixelDelta;
    Qt::ScrollPhase phase = Qt::NoScrollPhase;
    std::chrono::milliseconds time{0};
};

// What the page does after an event; nothing when every member is empty.
struct RouteSwipeEffects {
    std::optional<double> jumpToPixels;
    // A page within 0..count-1 to animate the pager to.
    std::optional<int> settleToPage;
    bool selectionHaptic = false;

    bool isEmpty() const { return !jumpToPixels && !settleToPage && !selectionHaptic; }
};

struct RouteSwipeWheelAnswer {
    RouteSwipeEffects effects;
    // The event belongs to a claimed swipe (or to the coasting after one): the page keeps it from
    // the scrollers below.
    bool consumed = false;
    // The device gives no phases: call wheelQuiet() this much later (a later wheel event makes that
    // call end nothing, so a stale timer is harmless).
    std::optional<std::chrono::milliseconds> checkQuietAfter;
};

class RouteSwipe {
public:
    // The pointer id of a touchpad swipe made from wheel events.
    static constexpr int wheelPointerId = std::numeric_limits<int>::min();

    // The first pointer down starts a touch; another one while it lasts rejects the rest of it.
    RouteSwipeEffects pointerDown(const RouteSwipePointer& pointer);
    // Moves of the touch's pointer; none, when the pager is not laid out yet.
    RouteSwipeEffects pointerMove(const RouteSwipePointer& pointer, const std::optional<RouteSwipePager>& pager);
    // The touch's pointer released: a claimed swipe settles on the previous, next or same route.
    RouteSwipeEffects pointerUp(const RouteSwipePointer& pointer, const std::optional<RouteSwipePager>& pager);
    // As a release, but it never flings.
    RouteSwipeEffects pointerCancel(const RouteSwipePointer& pointer, const std::optional<RouteSwipePager>& pager);

    // A scroller inside the page started scrolling sideways during this touch: before the claim the
    // touch is no swipe; after it the pager goes back to the nearest route.
    void innerScrollStarted() { innerScrollSeen_ = true; }

    // A touchpad's swipe as one touch: it starts with the first wheel event of a scroll that goes
    // sideways (the pointer at 0,0), moves by the summed deltas and is released when the scroll
    // ends (Qt::ScrollEnd), or after `wheelQuietEnd` without events on devices without phases. A
    // scroll that starts vertically stays the page's until it ends; the coasting after a claimed
    // swipe (Qt::ScrollMomentum) is swallowed.
    RouteSwipeWheelAnswer wheel(const RouteSwipeWheel& event, const std::optional<RouteSwipePager>& pager);
    RouteSwipeEffects wheelQuiet(std::chrono::milliseconds now, const std::optional<RouteSwipePager>& pager);

    // A touch is under way; it has been claimed as the route swipe.
    bool isTracking() const { return active_.has_value(); }
    bool isDragging() const { return dragging_; }

    // The page nearest to the pager's offset, halves away from zero, within its pages.
    static int nearestPage(const RouteSwipePager& pager);

private:
    RouteSwipeEffects release(const RouteSwipePointer& pointer, const std::optional<RouteSwipePager>& pager, bool mayFling);
    RouteSwipeEffects endWheel(const std::optional<RouteSwipePager>& pager, std::chrono::milliseconds time, bool mayFling);

    std::optional<int> active_;
    QPointF downPosition_;
    bool dragging_ = false;
    bool rejected_ = false;
    bool innerScrollSeen_ = false;
    double startPixels_ = 0;
    double startX_ = 0;
    double velocity_ = 0;  // px/s, positive for a finger moving right
    double lastX_ = 0;
    std::chrono::milliseconds lastTime_{0};

    bool wheelActive_ = false;
    bool wheelPhaseless_ = false;
    bool wheelForeign_ = false;       // the current scroll started vertically
    bool swallowMomentum_ = false;    // the scroll that just ended was a claimed swipe
    QPointF wheelPosition_;
    std::chrono::milliseconds lastWheelTime_{0};
};

}  // namespace vrex
