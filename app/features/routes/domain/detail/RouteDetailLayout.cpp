/*
 * Computes the route page's sizes from the window width, the photos and their aspect, keeping no
 * state between calls. The area aspect feeds the photo height, which in one column feeds the title
 * limit, so a caller should use the same width and aspect for both, or the name appears at a
 * scroll position that doesn't match the photo.
 */
#include "features/routes/domain/detail/RouteDetailLayout.h"

#include "core/holds/painters/HoldFocus.h"

#include <algorithm>
#include <cmath>

namespace vrex {

bool routeDetailHasTwoColumns(double windowWidth)
{
    return windowWidth >= routeDetailLayout::twoColumnMinWidth;
}

RouteDetailColumns routeDetailColumns(double windowWidth)
{
    namespace m = routeDetailLayout;
    RouteDetailColumns columns;
    columns.width = std::min(windowWidth, m::twoColumnMaxWidth);
    columns.left = m::leftColumnShare * (columns.width - m::twoColumnPadding);
    // The gap comes out of the right column alone: a window of 1100 gives 589.12 on the left and
    // 438.88 on the right.
    columns.right = columns.width - m::twoColumnPadding - columns.left - m::columnGap;
    return columns;
}

double routeDetailMainPhotoHeight(double windowWidth, double aspect)
{
    namespace m = routeDetailLayout;
    const double available = routeDetailHasTwoColumns(windowWidth) ? routeDetailColumns(windowWidth).left
                                                                   : std::min(windowWidth, m::contentMaxWidth);
    // Guards the division below against a zero, negative or non-finite aspect.
    const double usable = std::isfinite(aspect) && aspect > 0 ? aspect : m::defaultPhotoAspect;
    // A 900 wide column at 4/3 would need 675 and is held to 620.
    return std::clamp(available / usable, m::minPhotoHeight, m::maxPhotoHeight);
}

double routeDetailPhotoAspect(std::optional<double> measuredAspect)
{
    if (measuredAspect && std::isfinite(*measuredAspect) && *measuredAspect > 0) return *measuredAspect;
    return routeDetailLayout::defaultPhotoAspect;
}

int routeDetailShownPhoto(int photoIndex, int photoCount)
{
    // Without photos the upper bound would be -1, below the lower one, which std::clamp does not
    // allow.
    if (photoCount <= 0) return 0;
    return std::clamp(photoIndex, 0, photoCount - 1);
}

double routeDetailAreaAspect(int photoCount, int shownPhoto, std::optional<double> measuredAspect,
                             const QList<RoutePoint>& points)
{
    if (photoCount <= 0) return routeDetailLayout::defaultPhotoAspect;
    const double photoAspect = routeDetailPhotoAspect(measuredAspect);
    if (const std::optional<QRectF> focus = holdFocusRect(points, shownPhoto)) return focusBoxAspect(*focus, photoAspect);
    return photoAspect;
}

double routeDetailTitleLimit(double windowWidth, double areaAspect)
{
    namespace m = routeDetailLayout;
    if (routeDetailHasTwoColumns(windowWidth)) return m::titleLimitInTwoColumns;
    // A 400 wide window with a 4/3 area gives 300 + 40 = 340.
    return routeDetailMainPhotoHeight(windowWidth, areaAspect) + m::titleLimitBelowPhoto;
}

}  // namespace vrex
