/*
 * Works out which part of a photo to show so that its holds fill a box. Regions are fractions of
 * the photo's sides, so a width is multiplied by the photo's aspect (width over height) before it
 * is compared with a height. holdFocusRect() finds the region, fitFocusToBox() extends it to the
 * box's shape, and focusedImageRect() turns it into the whole photo's rectangle in box
 * coordinates.
 */
#include "core/holds/painters/HoldFocus.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vrex {

namespace holdFocusMetrics {
// A factor on the holds' extent: 1.4 adds a fifth of it on either side.
constexpr double margin = 1.4;
constexpr double minSide = 0.3;
constexpr double minBoxAspect = 0.8;
constexpr double maxBoxAspect = 1.8;
}  // namespace holdFocusMetrics

namespace {

bool holdFocusUsable(double value) { return std::isfinite(value) && value > 0; }

}  // namespace

QRectF focusRectInside(double centreX, double centreY, double width, double height)
{
    // Written out rather than std::clamp: a side of the whole photo makes both bounds 0, and a
    // side above 1 would make them cross.
    const double left = std::max(0.0, std::min(centreX - width / 2, 1 - width));
    // The region slides back inside instead of shrinking: centre 0.9 with height 0.4 starts at
    // 0.6, not 0.7.
    const double top = std::max(0.0, std::min(centreY - height / 2, 1 - height));
    return QRectF(left, top, width, height);
}

std::optional<QRectF> holdFocusRect(const QList<RoutePoint>& points, int photoIndex)
{
    namespace m = holdFocusMetrics;
    double minX = std::numeric_limits<double>::infinity();
    double minY = minX;
    double maxX = -minX;
    double maxY = -minX;
    bool any = false;
    auto add = [&](double x, double y) {
        // A point with one bad coordinate is dropped whole, so that the two axes cover the same
        // points.
        if (!std::isfinite(x) || !std::isfinite(y)) return;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
        any = true;
    };
    for (const RoutePoint& hold : points) {
        if (hold.photoIndex != photoIndex) continue;
        add(hold.x, hold.y);
        if (!hold.outline) continue;
        const QList<double>& outline = *hold.outline;
        // An odd last coordinate has no partner and is left out.
        for (qsizetype i = 0; i + 1 < outline.size(); i += 2) add(outline[i], outline[i + 1]);
    }
    if (!any) return std::nullopt;
    // Holds from 0.2 to 0.7 give 0.5 * 1.4 = 0.7. A single marker has no extent and gets 0.3,
    // which limits the zoom; an extent of 0.8 would give 1.12 and is cut to 1.
    const double width = std::min(std::max((maxX - minX) * m::margin, m::minSide), 1.0);
    const double height = std::min(std::max((maxY - minY) * m::margin, m::minSide), 1.0);
    return focusRectInside((minX + maxX) / 2, (minY + maxY) / 2, width, height);
}

double focusBoxAspect(const QRectF& focus, double photoAspect)
{
    namespace m = holdFocusMetrics;
    const double aspect = focus.width() * photoAspect / focus.height();
    // A focus without height ends here, as the division gives infinity or NaN.
    if (!holdFocusUsable(aspect)) return photoAspect;
    return std::clamp(aspect, m::minBoxAspect, m::maxBoxAspect);
}

QRectF fitFocusToBox(const QRectF& focus, double photoAspect, double boxAspect)
{
    if (!holdFocusUsable(photoAspect) || !holdFocusUsable(boxAspect)) return focus;
    double w = focus.width() * photoAspect;
    double h = focus.height();
    // Only the side that falls short grows, so no hold is cut off. A focus of 0.3 by 0.6 on a
    // photo of aspect 1.5 measures 0.45 by 0.6; for a square box it becomes 0.6 by 0.6, a width of
    // 0.4.
    if (w / h < boxAspect) {
        w = boxAspect * h;
    } else {
        h = w / boxAspect;
    }
    const double width = std::min(w / photoAspect, 1.0);
    const double height = std::min(h, 1.0);
    const QPointF centre = focus.center();
    return focusRectInside(centre.x(), centre.y(), width, height);
}

QRectF focusedImageRect(QSizeF box, const QRectF& focus, double photoAspect)
{
    QRectF region = focus;
    // The scale is the photo's displayed height. The larger ratio makes the region cover the box
    // even where its shape differs: 0.4 by 0.6 at aspect 1.5 in a box of side 56 gives 93.3, a
    // photo 140 wide.
    double scale = std::max(box.width() / (region.width() * photoAspect), box.height() / region.height());
    // A focus without extent, or a photo without a usable aspect, would place the photo at an
    // infinite size: the whole photo covers the box instead.
    if (!holdFocusUsable(scale) || !holdFocusUsable(photoAspect)) {
        const double aspect = holdFocusUsable(photoAspect) ? photoAspect : (box.height() > 0 ? box.width() / box.height() : 1.0);
        region = QRectF(0, 0, 1, 1);
        photoAspect = holdFocusUsable(aspect) ? aspect : 1.0;
        scale = std::max(box.width() / photoAspect, box.height());
    }
    const QPointF centre = region.center();
    // Puts the region's centre on the box's centre; in that example a centre at 0.5 gives 28 - 70
    // = -42, so the photo reaches beyond the box.
    const double left = box.width() / 2 - photoAspect * scale * centre.x();
    const double top = box.height() / 2 - scale * centre.y();
    return QRectF(left, top, scale * photoAspect, scale);
}

}  // namespace vrex
