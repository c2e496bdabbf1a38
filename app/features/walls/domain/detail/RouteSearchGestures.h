#pragma once

#include "core/widgets/ScrollNotifications.h"

namespace vrex {

namespace routeSearchGestureMetrics {
// A pull past the top this long shows the search.
inline constexpr double showPull = 56;
// Less content than this below the viewport asks for more routes.
inline constexpr double autoLoadDistance = 260;
// A pull or stretch past the end this long asks for more routes.
inline constexpr double loadPull = 48;
}  // namespace routeSearchGestureMetrics

// What the wall page's scroll gestures ask of its route search: to show the search bar (a pull
// down past the top) and to load more routes (nearing the end once per length of content, or a pull
// or stretch past the end). Only the page's own vertical scrolling counts; the pull distances live
// for one gesture (reset on every start and end), the length last loaded at as long as the rules.
class RouteSearchGestures {
public:
    struct Outcome {
        bool show = false;
        int loadMore = 0;
        bool operator==(const Outcome&) const = default;
    };

    // `searchVisible`: the bar is shown already (then no pull shows it again).
    Outcome onScroll(const ScrollNotification& notification, bool searchVisible);

    double topPull() const { return topPull_; }
    double bottomPull() const { return bottomPull_; }
    double lastAutoLoadExtent() const { return lastAutoLoadExtent_; }

private:
    int watchBottomPull(const ScrollNotification& notification);

    double topPull_ = 0;
    double bottomPull_ = 0;
    double lastAutoLoadExtent_ = -1;
};

}  // namespace vrex
