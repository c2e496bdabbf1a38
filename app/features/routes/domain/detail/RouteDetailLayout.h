#pragma once

// The route page's layout numbers, apart from its widgets: one column up to a window 1100 px wide,
// then the photos on the left and the rest on the right; the photo area's height and aspect; when
// the bar shows the route's name.
#include "core/routes/RoutePoint.h"

#include <QList>

#include <optional>

namespace vrex {

namespace routeDetailLayout {
inline constexpr double twoColumnMinWidth = 1100;
// The one column's widest photo, and the widest content of the blocks below the bar: the page pads
// them with the kit's `contentSidePadding(context, contentMaxWidth)`.
inline constexpr double contentMaxWidth = 900;
inline constexpr double twoColumnMaxWidth = 1480;
inline constexpr double twoColumnPadding = 48;  // both sides of the two columns together
inline constexpr double columnGap = 24;
inline constexpr double leftColumnShare = 0.56;
inline constexpr double twoColumnTopGap = 8;
inline constexpr double blockTopGap = 12;
inline constexpr double minPhotoHeight = 240;
inline constexpr double maxPhotoHeight = 620;
inline constexpr double noPhotoHeight = 260;
inline constexpr double defaultPhotoAspect = 4.0 / 3.0;
inline constexpr double photoCornerRadius = 20;
inline constexpr double titleLimitInTwoColumns = 60;
inline constexpr double titleLimitBelowPhoto = 40;
inline constexpr double bottomSpace = 100;
}  // namespace routeDetailLayout

bool routeDetailHasTwoColumns(double windowWidth);

// The photo area's height for a photo of that aspect (width over height): the left column's width
// in two columns, else the window's up to 900, over the aspect, within 240..620.
double routeDetailMainPhotoHeight(double windowWidth, double aspect);

// A photo's measured aspect when it is a positive finite number, else 4/3.
double routeDetailPhotoAspect(std::optional<double> measuredAspect);

// The photo shown: the chosen index within the photos, 0 without photos.
int routeDetailShownPhoto(int photoIndex, int photoCount);

// The photo area's aspect: 4/3 without photos; else the shown photo's, or, when that photo has
// holds, the aspect of the box that frames them (whatever the viewer's focus setting).
double routeDetailAreaAspect(int photoCount, int shownPhoto, std::optional<double> measuredAspect,
                             const QList<RoutePoint>& points);

// How far the page scrolls before the bar shows the route's name: 60 in two columns, else the photo
// area's height and 40.
double routeDetailTitleLimit(double windowWidth, double areaAspect);

// The two columns in a window of that width: their whole width (at most 1480), the left column's and
// the right one's, 24 apart within 48 of padding.
struct RouteDetailColumns {
    double width = 0;
    double left = 0;
    double right = 0;
};
RouteDetailColumns routeDetailColumns(double windowWidth);

}  // namespace vrex
