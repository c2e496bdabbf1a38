/*
 * Converts between pixels of a shown plan and fractions of it, moves a position by keyboard, and
 * chooses which plan to show. Clicks and arrow keys both end in fractions clamped to 0..1, which
 * pointIn scales back to the size at hand.
 */
#include "core/routes/RouteMapPosition.h"

#include <QtGlobal>

#include <algorithm>

namespace vrex {

namespace {

// A pixel coordinate of an extent `length` pixels long as a fraction: its last pixel is the end.
double routeMapFractionOf(double coordinate, double length)
{
    // An extent of one pixel would divide by zero below.
    if (length <= 1) return 0;
    // On a width of 101 pixels, coordinate 25 gives 0.25 and the last pixel, 100, gives 1.
    return std::clamp(coordinate / (length - 1), 0.0, 1.0);
}

}  // namespace

std::optional<RouteMapPosition> RouteMapPosition::of(std::optional<double> x, std::optional<double> y)
{
    if (!x || !y) return std::nullopt;
    return RouteMapPosition{*x, *y};
}

RouteMapPosition RouteMapPosition::pickedAt(QPointF point, QSizeF size)
{
    return RouteMapPosition{routeMapFractionOf(point.x(), size.width()), routeMapFractionOf(point.y(), size.height())};
}

std::optional<RouteMapPosition> RouteMapPosition::afterKey(std::optional<RouteMapPosition> current, int key,
                                                           bool largeStep)
{
    constexpr RouteMapPosition centre{0.5, 0.5};
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
        // None means that nothing changes here, not that the position is removed.
        if (current) return std::nullopt;
        return centre;
    }
    double dx = 0;
    double dy = 0;
    switch (key) {
    case Qt::Key_Left: dx = -1; break;
    case Qt::Key_Right: dx = 1; break;
    case Qt::Key_Up: dy = -1; break;
    case Qt::Key_Down: dy = 1; break;
    default: return std::nullopt;
    }
    // The first arrow press only places the position; its direction is not applied.
    if (!current) return centre;
    const double step = largeStep ? routeMapKeySteps::largeStep : routeMapKeySteps::step;
    const RouteMapPosition moved{std::clamp(current->x + dx * step, 0.0, 1.0),
                                 std::clamp(current->y + dy * step, 0.0, 1.0)};
    // At an edge the clamp can undo the step: x 1.0 with the right arrow stays 1.0 and gives none.
    if (moved == *current) return std::nullopt;
    return moved;
}

std::optional<QString> routePositionPlanUrl(const std::optional<QString>& routePlan,
                                            const std::optional<QString>& wallPlan)
{
    if (routePlan && !routePlan->trimmed().isEmpty()) return routePlan;
    if (wallPlan && !wallPlan->trimmed().isEmpty()) return wallPlan;
    return std::nullopt;
}

QPointF RouteMapPosition::pointIn(QSizeF size) const { return QPointF(x * size.width(), y * size.height()); }

}  // namespace vrex
