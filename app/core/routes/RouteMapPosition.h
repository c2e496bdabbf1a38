#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace vrex {

// Where a route starts on its wall's plan: fractions 0..1 of the plan's width and height (the
// route's `mapX` and `mapY`), so that a position addresses the same point of the plan at any size
// the plan is shown at.
struct RouteMapPosition {
    double x = 0;
    double y = 0;

    // The position of a stored `mapX` and `mapY`: none unless both are there.
    static std::optional<RouteMapPosition> of(std::optional<double> x, std::optional<double> y);

    // The point picked at `point` of a plan shown at `size`. Its first and last pixel columns and
    // rows are the plan's edges (0 and 1), and each fraction is clamped to 0..1.
    static RouteMapPosition pickedAt(QPointF point, QSizeF size);

    // The position after a key press while the plan has the keyboard focus: an arrow moves it by a
    // step (a large step with Shift), starting from the plan's centre when there is no position;
    // Enter and Space place it at the centre when there is none yet. None for any other key, and
    // for a key that changes nothing.
    static std::optional<RouteMapPosition> afterKey(std::optional<RouteMapPosition> current, int key, bool largeStep);

    // Where the position lies on a plan shown at `size`.
    QPointF pointIn(QSizeF size) const;

    bool operator==(const RouteMapPosition&) const = default;
};

// The plan a route's position is picked and shown on: the route's own plan, else its wall's; none
// (and no position section) when neither has one, or while the wall is not loaded. A blank address
// counts as none.
std::optional<QString> routePositionPlanUrl(const std::optional<QString>& routePlan,
                                            const std::optional<QString>& wallPlan);

// How far the arrow keys move a position, as fractions of the plan.
namespace routeMapKeySteps {
inline constexpr double step = 0.02;
inline constexpr double largeStep = 0.1;
}  // namespace routeMapKeySteps

}  // namespace vrex
