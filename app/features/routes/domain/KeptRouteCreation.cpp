/*
 * Converts a queued route creation to a JSON object and back. The route and the photo list go
 * through the shared keptRouteJson helpers, while the folder key and route id are plain strings.
 * Reading checks the identifying fields first and gives up before it looks at the photos.
 */
#include "features/routes/domain/KeptRouteCreation.h"

#include "features/routes/domain/KeptRouteJson.h"

namespace vrex {

QJsonObject keptRouteCreationToJson(const KeptRouteCreation& creation)
{
    return QJsonObject{
        {QStringLiteral("folderKey"), creation.folderKey},
        {QStringLiteral("routeId"), creation.routeId},
        {QStringLiteral("route"), keptRouteJson::route(creation.route)},
        {QStringLiteral("photos"), keptRouteJson::texts(creation.photos)},
    };
}

std::optional<KeptRouteCreation> keptRouteCreationFromJson(const QJsonObject& json)
{
    KeptRouteCreation creation;
    creation.folderKey = json.value(QStringLiteral("folderKey")).toString();
    creation.routeId = json.value(QStringLiteral("routeId")).toString();
    creation.route = keptRouteJson::routeFrom(json.value(QStringLiteral("route")));
    // Missing or wrongly typed values have become empty strings by now, so this one test covers
    // both. An empty photo list is accepted.
    if (creation.folderKey.isEmpty() || creation.routeId.isEmpty() || creation.route.wallId.isEmpty() ||
        creation.route.creatorId.isEmpty()) {
        return std::nullopt;
    }
    creation.photos = keptRouteJson::textsFrom(json.value(QStringLiteral("photos")));
    return creation;
}

}  // namespace vrex
