/*
 * Copies a stored route into the plain values a card shows and compares, and works out two things
 * from bare data: the ascent state a record stands for and the path a card opens. No widget is
 * touched and no state is kept.
 */
#include "core/routes/widgets/cards/RouteCardData.h"

#include "core/routes/ClimbingRoute.h"
#include "platform/router/Location.h"

namespace vrex {

RouteCardData RouteCardData::of(const ClimbingRoute& route, std::optional<QString> wallName)
{
    RouteCardData data;
    data.wallId = route.wallId;
    data.routeId = route.id;
    data.name = route.name;
    data.grade = route.grade;
    data.creatorId = route.creatorId;
    data.creatorName = route.creatorName;
    data.coAuthorIds = route.coAuthorIds;
    data.coAuthorNames = route.coAuthorNames;
    data.tags = route.tags;
    data.noMatching = route.noMatching;
    data.allFeet = route.allFeet;
    data.campus = route.campus;
    // Holds on later photos are dropped, because the card shows the first photo only; the rest
    // keep their order.
    for (const RoutePoint& point : route.points) {
        if (point.photoIndex == 0) data.firstPhotoHolds.push_back(point);
    }
    // An empty first URL counts as no photo, even when later URLs exist.
    if (!route.imageUrls.isEmpty() && !route.imageUrls.first().isEmpty()) data.imageUrl = route.imageUrls.first();
    data.wallName = std::move(wallName);
    data.hidden = route.hidden;
    data.gradeSetAt = route.gradeSetAt;
    return data;
}

RouteAscentState routeAscentState(const std::optional<RouteStat>& stat)
{
    if (!stat) return RouteAscentState::none;
    // Sent with 0 attempts gives flash, sent with 3 gives sent; unsent with 3 gives tried.
    if (stat->sent) return stat->attempts == 0 ? RouteAscentState::flash : RouteAscentState::sent;
    return stat->attempts > 0 ? RouteAscentState::tried : RouteAscentState::none;
}

QString routeCardLocation(const QString& wallId, const QString& routeId)
{
    return QStringLiteral("/walls/") + router::encodePathSegment(wallId) + QStringLiteral("/route/") +
           router::encodePathSegment(routeId);
}

}  // namespace vrex
