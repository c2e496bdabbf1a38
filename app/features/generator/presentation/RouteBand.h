#pragma once

#include <QList>
#include <QPointF>

#include <functional>
#include <memory>
#include <optional>

namespace vrex {

class WallGeometry;
struct GenArea;

// The corridor a route's holds were kept in, and the foot search areas, laid onto the wall photo:
// every point in photo fractions (0..1, origin top left, y down). An immutable value; painters
// compare bands by identity, so it travels as a shared pointer.
struct RouteBand {
    struct Area {
        QList<QPointF> polygon;
        bool used = false;

        bool operator==(const Area&) const = default;
    };

    QList<QPointF> outline;     // one side from start to top, then the other from top to start
    QList<QPointF> centerLine;  // the guide line, start to top
    QList<Area> areas;

    bool operator==(const RouteBand&) const = default;

    // The band around `line` (wall metres, start to top) whose half width in metres at progress
    // p (0 start, 1 top, by arc length) is halfWidth(p); none for a line of fewer than 2 points.
    static std::optional<RouteBand> of(const WallGeometry& geometry, const QList<QPointF>& line,
                                       const std::function<double(double)>& halfWidth,
                                       const QList<GenArea>& areas = {});
};

using RouteBandPtr = std::shared_ptr<const RouteBand>;

}  // namespace vrex
