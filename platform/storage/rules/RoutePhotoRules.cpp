#include "platform/storage/rules/RoutePhotoRules.h"

#include "platform/storage/rules/StorageRuleDocuments.h"

#include <QRegularExpression>
#include <QVariantList>

#include <algorithm>

namespace vrex::storage {

namespace {

using namespace ruleDocuments;

// The database's rule for a wall's routes, which go with their wall: its author may delete them
// while the wall is hidden or within 72 hours of its createdAt.
constexpr qint64 kRouteWallAuthorDeleteSeconds = 72 * 3600;

bool routePhotoByWallAuthorInTime(const StorageRequest& request, const std::optional<QVariantMap>& wall)
{
    if (!wall || wall->value(QStringLiteral("creatorId")).toString() != *request.uid) return false;
    if (wall->value(QStringLiteral("hidden")) == QVariant(true)) return true;
    const QVariant createdAt = wall->value(QStringLiteral("createdAt"));
    if (createdAt.typeId() != QMetaType::QDateTime || !request.time) return false;
    return createdAt.toDateTime().secsTo(*request.time) < kRouteWallAuthorDeleteSeconds;
}

bool routePhotoByEditor(const StorageRequest& request, const QVariantMap& route)
{
    if (route.value(QStringLiteral("creatorId")).toString() == *request.uid || byAdmin(request)) return true;
    const QVariantList coAuthors = route.value(QStringLiteral("coAuthorIds")).toList();
    return std::any_of(coAuthors.begin(), coAuthors.end(), [&](const QVariant& id) {
        return id.typeId() == QMetaType::QString && id.toString() == *request.uid;
    });
}

}  // namespace

std::optional<RoutePhoto> routePhotoOf(const QStringList& segments)
{
    static const QRegularExpression name(QStringLiteral("^photo_\\d+(_\\d+)?\\.jpg\\z"));
    if (segments.size() != 5 || segments[0] != QLatin1String("walls") || segments[2] != QLatin1String("routes") ||
        !name.match(segments[4]).hasMatch()) {
        return std::nullopt;
    }
    return RoutePhoto{segments[1], segments[3]};
}

// A route keeps the download addresses of its photos: a stored photo is never replaced (a new
// upload would change its address and the route's link would stop working), and it goes only once
// no route document names it, or with its wall.
//
// - Upload while the route document exists: a new object, by the route's author, a co-author or an
//   administrator (whoever edits the route's photo list).
// - Upload while it does not: the photos of a new route go up before its document, so anyone who
//   may create a route on the wall (the wall exists; the route's own document rule checks the rest)
//   adds new objects, and only their uploader writes them again (a retried creation writes the
//   same names). Another user never replaces them.
// - Removal: the uploader, once the route at the photo's folder does not name it (a failed
//   creation or edit, or the author's deleted route); an administrator; the wall's author while
//   the wall's routes may still go with it.
bool routePhotoAllows(const StorageRequest& request, const RoutePhoto& photo)
{
    // Signed-in users see every route's photos.
    if (decidedWithoutDocuments(request)) return signedIn(request);
    // The route and its wall decide: without the database nothing is written here.
    if (!request.documents) return false;

    const auto route = documentOf(request, routeDocumentPath(photo.wallId, photo.routeId));
    const auto wall = documentOf(request, wallDocumentPath(photo.wallId));
    const bool ownObject = request.objectExists && request.existingUploader == *request.uid;
    if (request.removes) {
        const bool named = route && mentionsObject(QVariant(*route), request.path);
        return (ownObject && !named) || byAdmin(request) || routePhotoByWallAuthorInTime(request, wall);
    }

    if (!uploadIsBoundedPicture(request)) return false;
    if (route) return !request.objectExists && routePhotoByEditor(request, *route);
    return wall.has_value() && (!request.objectExists || ownObject);
}

QStringList routePhotoDocumentPaths(const StorageRequest& request, const RoutePhoto& photo)
{
    if (decidedWithoutDocuments(request)) return {};
    QStringList paths{routeDocumentPath(photo.wallId, photo.routeId), wallDocumentPath(photo.wallId)};
    if (const auto role = rolePath(request)) paths.append(*role);
    return paths;
}

}  // namespace vrex::storage
