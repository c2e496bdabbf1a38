#pragma once

#include "core/routes/RouteMapPosition.h"
#include "core/theme/AppColors.h"
#include "core/theme/LookColours.h"

#include <QPointF>
#include <QSizeF>

class QPainter;

namespace vrex {

// The look of the route's dot on a plan.
namespace routeMapDotLook {
inline constexpr double radius = 10;
// The marker blue of the plan, the colour of the dot and not a brand colour.
inline constexpr QColor fill = planRouteDot;
inline constexpr double fillOpacity = 0.9;
inline constexpr QColor ring = brand::white;
inline constexpr double ringWidth = 2.5;
// A soft shadow a little larger than the dot and 1 px below it.
inline constexpr double shadowRadius = 11;
inline constexpr QPointF shadowOffset{0, 1};
inline constexpr double shadowOpacity = 0.3;
inline constexpr double shadowSigma = 3;
}  // namespace routeMapDotLook

// Paints the route's dot on a plan shown at some size: the blurred shadow, the filled dot and its
// white ring, centred on the position's point. The plan image's own painter; nothing else draws it.
class RouteMapDotPainter {
public:
    explicit RouteMapDotPainter(RouteMapPosition position) : position_(position) {}

    RouteMapPosition position() const { return position_; }
    void paint(QPainter& painter, QSizeF area) const;
    // Only a moved dot needs painting again.
    bool shouldRepaint(const RouteMapDotPainter& old) const { return !(old.position_ == position_); }

private:
    RouteMapPosition position_;
};

}  // namespace vrex
