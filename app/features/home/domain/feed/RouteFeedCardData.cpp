/*
 * Builds the data of one feed card from a route document. The two ids come from the caller, while
 * the other fields are read from the document one by one, so an odd value in one field does not
 * stop the reading of the rest. Only the name and the grade get a visible fallback text.
 */
#include "features/home/domain/feed/RouteFeedCardData.h"

#include "core/profile/ThumbnailPoints.h"
#include "core/utils/FsParse.h"
#include "features/home/domain/feed/RouteThumbPicture.h"

namespace vrex {

RouteFeedCardData RouteFeedCardData::of(const firestore::ValueMap& route, const QString& wallId, const QString& routeId,
                                        const QString& fallbackName)
{
    // The return type is spelled out to hand back a reference; without it the lambda would copy
    // each value.
    const auto field = [&route](const char* name) -> const firestore::Value& { return route.value(QString::fromLatin1(name)); };
    RouteFeedCardData data;
    data.wallId = wallId;
    data.routeId = routeId;
    data.name = FsParse::stringOrNull(field("name")).value_or(fallbackName);
    data.grade = FsParse::stringOrNull(field("grade")).value_or(QStringLiteral("?"));
    data.creatorId = FsParse::string(field("creatorId"));
    data.creatorName = FsParse::personName(field("creatorName"));
    data.coAuthorIds = FsParse::stringList(field("coAuthorIds"));
    data.coAuthorNames = FsParse::personNames(field("coAuthorNames"));
    const QStringList photos = FsParse::stringList(field("imageUrls"));
    // front() needs a non-empty list; without photos the thumbnail stays none.
    if (!photos.isEmpty()) data.thumbnailUrl = photos.front();
    data.tags = FsParse::stringList(field("tags"));
    data.noMatching = field("noMatching") == firestore::Value(true);
    data.points = safeThumbnailPoints(field("points"));
    data.createdAt = FsParse::dateOrNull(field("createdAt"));
    return data;
}

}  // namespace vrex
