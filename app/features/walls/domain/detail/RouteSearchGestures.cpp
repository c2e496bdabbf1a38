#include "features/walls/domain/detail/RouteSearchGestures.h"

#include <cmath>

namespace vrex {

namespace gestureM = routeSearchGestureMetrics;
using GestureKind = ScrollNotification::Kind;

RouteSearchGestures::Outcome RouteSearchGestures::onScroll(const ScrollNotification& notification, bool searchVisible)
{
    Outcome outcome;
    // A carousel or list inside the page, and sideways scrolling, are not the page's gestures.
    if (notification.depth != 0 || notification.axis != Qt::Vertical) return outcome;
    if (notification.kind == GestureKind::start || notification.kind == GestureKind::end) {
        topPull_ = 0;
        bottomPull_ = 0;
        return outcome;
    }
    outcome.loadMore = watchBottomPull(notification);
    // Only a pull reveals the search: a touchpad swipe or a drag past the top, not a wheel's notches
    // turned on at the top of the page.
    if (searchVisible || notification.wheelSteps) return outcome;
    if (notification.kind == GestureKind::overscroll && notification.overscroll < 0 && notification.fromDrag) {
        topPull_ += std::abs(notification.overscroll);
        if (topPull_ >= gestureM::showPull) {
            topPull_ = 0;
            outcome.show = true;
        }
    } else if (notification.kind == GestureKind::update && notification.fromDrag &&
               notification.minExtent - notification.pixels >= gestureM::showPull) {
        // A page that bounces past its top reports the pull as its position.
        outcome.show = true;
    }
    return outcome;
}

int RouteSearchGestures::watchBottomPull(const ScrollNotification& notification)
{
    int requests = 0;
    if (notification.kind == GestureKind::update && notification.scrollDelta > 0 &&
        notification.extentAfter() < gestureM::autoLoadDistance && notification.maxExtent > lastAutoLoadExtent_) {
        lastAutoLoadExtent_ = notification.maxExtent;
        ++requests;
    }
    if (notification.kind == GestureKind::overscroll && notification.overscroll > 0 && notification.fromDrag) {
        bottomPull_ += notification.overscroll;
        if (bottomPull_ >= gestureM::loadPull) {
            bottomPull_ = 0;
            ++requests;
        }
    }
    if (notification.kind == GestureKind::update && notification.fromDrag) {
        const double beyond = notification.pixels - notification.maxExtent;
        if (beyond >= gestureM::loadPull) {
            if (bottomPull_ == 0) ++requests;
            bottomPull_ = beyond;
        }
    }
    return requests;
}

}  // namespace vrex
