#pragma once

// The photos of a route: walls/{wallId}/routes/{routeId}/photo_{i}.jpg, written when the route is
// created, and photo_{ms}_{i}.jpg, added by an edit. Outdoor areas keep theirs in the same shape
// (the area id in the wall's place).
#include "platform/storage/StorageRules.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vrex::storage {

struct RoutePhoto {
    QString wallId;
    QString routeId;
};

// The route photo the path names; none for any other path.
std::optional<RoutePhoto> routePhotoOf(const QStringList& segments);

bool routePhotoAllows(const StorageRequest& request, const RoutePhoto& photo);

// The documents routePhotoAllows reads for the request; none for a read.
QStringList routePhotoDocumentPaths(const StorageRequest& request, const RoutePhoto& photo);

}  // namespace vrex::storage
