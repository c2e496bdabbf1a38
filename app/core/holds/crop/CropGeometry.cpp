/*
 * Converts hold positions between a photo and its cropped version, and finds the area that a crop
 * has to leave intact. Both conversions run through mapCropPoints and differ only in the function
 * they pass for a single coordinate, whose flag selects the crop's vertical or horizontal extent.
 * holdsBounds reads the same centres and outline pairs without changing them.
 */
#include "core/holds/crop/CropGeometry.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace vrex {

namespace {

using CropCoordinateMap = std::function<double(double value, bool vertical)>;

// One walk for both maps: points of other photos stay the same value, those of the photo get a new
// centre and a new outline built pair by pair.
QList<RoutePoint> mapCropPoints(const QList<RoutePoint>& points, int photoIndex, const CropCoordinateMap& map)
{
    QList<RoutePoint> result;
    result.reserve(points.size());
    for (const RoutePoint& point : points) {
        if (point.photoIndex != photoIndex) {
            result.append(point);
            continue;
        }
        // Starts from a full copy so that the point's other fields survive; only centre and
        // outline are replaced.
        RoutePoint moved = point;
        moved.x = map(point.x, false);
        moved.y = map(point.y, true);
        if (point.outline) {
            const QList<double>& outline = *point.outline;
            QList<double> movedOutline;
            movedOutline.reserve(outline.size() - outline.size() % 2);
            // Values come as x, y pairs. Testing j + 1 leaves out a last value without a partner,
            // which matches the even size reserved above.
            for (qsizetype j = 0; j + 1 < outline.size(); j += 2) {
                movedOutline.append(map(outline[j], false));
                movedOutline.append(map(outline[j + 1], true));
            }
            moved.outline = std::move(movedOutline);
        }
        result.append(std::move(moved));
    }
    return result;
}

}  // namespace

QList<RoutePoint> pointsAfterCrop(const QList<RoutePoint>& points, int photoIndex, const CropRect& crop)
{
    // Capturing crop by reference is enough because the map is called only while mapCropPoints
    // runs.
    return mapCropPoints(points, photoIndex, [&crop](double value, bool vertical) {
        // For l = 0.2 and r = 0.7, x = 0.45 becomes 0.5, while x = 0.1 becomes -0.2 and is clamped
        // to 0. The crop must have a width and height above zero, since both are divisors.
        const double mapped = vertical ? (value - crop.t) / (crop.b - crop.t) : (value - crop.l) / (crop.r - crop.l);
        return std::clamp(mapped, 0.0, 1.0);
    });
}

QList<RoutePoint> pointsToOriginal(const QList<RoutePoint>& points, int photoIndex, const CropRect& crop)
{
    // Undoes the scaling and then the shift: 0.5 in a crop from 0.2 to 0.7 returns to 0.45. A
    // point that was clamped comes back on the crop's edge, not at its old place.
    return mapCropPoints(points, photoIndex, [&crop](double value, bool vertical) {
        return vertical ? value * (crop.b - crop.t) + crop.t : value * (crop.r - crop.l) + crop.l;
    });
}

std::optional<CropRect> holdsBounds(const QList<RoutePoint>& points, int photoIndex)
{
    // Infinite starting values let the first point set all four limits.
    constexpr double inf = std::numeric_limits<double>::infinity();
    double minX = inf, minY = inf, maxX = -inf, maxY = -inf;
    bool any = false;
    auto take = [&](double x, double y) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    };
    for (const RoutePoint& point : points) {
        if (point.photoIndex != photoIndex) continue;
        any = true;
        take(point.x, point.y);
        if (!point.outline) continue;
        const QList<double>& outline = *point.outline;
        for (qsizetype j = 0; j + 1 < outline.size(); j += 2) take(outline[j], outline[j + 1]);
    }
    // Without this the infinities would be clamped into a meaningless rectangle; dragCropSide and
    // widenedToContain take the empty result as no restriction.
    if (!any) return std::nullopt;
    return CropRect{std::clamp(minX - holdsBoundsMargin, 0.0, 1.0), std::clamp(minY - holdsBoundsMargin, 0.0, 1.0),
                    std::clamp(maxX + holdsBoundsMargin, 0.0, 1.0), std::clamp(maxY + holdsBoundsMargin, 0.0, 1.0)};
}

}  // namespace vrex
