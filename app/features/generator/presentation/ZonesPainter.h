#pragma once

#include "core/theme/AppColors.h"
#include "core/theme/SharedColors.h"

#include <QPolygonF>
#include <QSizeF>

class QPainter;

namespace vrex {

class WallTemplate;

namespace zonesLook {
inline constexpr QColor startGreen = gripColours::start;
inline constexpr double startOpacity = 0.28;
inline constexpr QColor topYellow = gripColours::top;
inline constexpr double topOpacity = 0.25;
}  // namespace zonesLook

// The start zone (green) and the top zone (yellow) of a template over its photo, fractions
// scaled by the canvas. The painter refers to the template; it lives no longer than one paint.
class ZonesPainter {
public:
    explicit ZonesPainter(const WallTemplate& wallTemplate) : template_(&wallTemplate) {}

    void paint(QPainter& painter, QSizeF size) const;
    // Another template object.
    bool shouldRepaint(const ZonesPainter& old) const { return template_ != old.template_; }

    // The zones in photo fractions: the start area, else the band between the two start lines
    // (empty without a start zone); the top area, else the part above the top line.
    static QPolygonF startZone(const WallTemplate& wallTemplate);
    static QPolygonF topZone(const WallTemplate& wallTemplate);

private:
    const WallTemplate* template_;
};

}  // namespace vrex
