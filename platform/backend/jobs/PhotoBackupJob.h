#pragma once

#include "platform/firestore/embedded/EmbeddedBackend.h"
#include "platform/storage/DownloadUrl.h"

#include <QList>

#include <functional>
#include <memory>

namespace vrex::storage {
class EmbeddedStorageEngine;
}

namespace vrex::backend::jobs {

// A cropped route photo keeps the uncropped one for a while, so the crop can be undone: the route
// (or problem) lists it in `photoBackups` ({url, cropped, rect, until}: until in milliseconds since
// the epoch) and stamps the earliest `until` as `photoBackupUntil`. A backup whose `until` is not
// after the server's time is over: the app no longer offers it, and the backend drops it.
inline constexpr const char* kPhotoBackupsField = "photoBackups";
inline constexpr const char* kPhotoBackupUntilField = "photoBackupUntil";

// Drops the expired backups of the route document at the path, with the server's authority, and
// sets `photoBackupUntil` to the earliest end left (both fields go when none is left); nothing
// else of the route changes, and nothing is written when it holds nothing to drop. Answers the
// uncropped photos to remove from the file store: those in the route's own folder
// (walls/{wallId}/routes/{routeId}/, outdoor problems' too) that the route, as the drop leaves it,
// names nowhere. Photos that routes share (a wall's or a template's) live outside route folders
// and are never answered; a template's photo (SharedWallFiles.h) is never removed at all.
QList<storage::ObjectLocation> dropExpiredPhotoBackups(firestore::embedded::EmbeddedBackend& database,
                                                       const QString& routePath, const firestore::Timestamp& now);

// Drops the expired backups of every route and problem whose `photoBackupUntil` has passed by the
// server's clock (found through that field's index, so routes without backups are never read),
// page by page. Answers the photos to remove, as dropExpiredPhotoBackups does.
QList<storage::ObjectLocation> sweepExpiredPhotoBackups(firestore::embedded::EmbeddedBackend& database);

// The photos of a deleted route (the document as it stood before its deletion, at the path) to
// remove from the file store: every file of the route's own folder it named, its photos and its
// crops' uncropped photos, whoever uploaded them (its author, a co-author, an administrator), since
// no document of the app names a file of a route's folder but the route. Shared photos (a wall's,
// a template's) live outside route folders and are never answered.
QList<storage::ObjectLocation> deletedRoutePhotos(const QString& routePath, const firestore::ValueMap& route);

// Removes files past the rules, as the backend; called on the database's thread.
using RoutePhotoRemoval = std::function<void(QList<storage::ObjectLocation> objects)>;

// After each deletion of a route or problem, hands its photos (deletedRoutePhotos) to `remove`.
// The embedded backend registers it with its file store (registerPhotoBackupJobs), vrex-server with
// its own.
void registerDeletedRoutePhotoJobs(firestore::embedded::EmbeddedBackend& database, RoutePhotoRemoval remove);

// Drops a route's expired backups after each write of it, and every route's once the database has
// opened (handed to its thread, as the server's upkeep at open), and removes a deleted route's
// photos (registerDeletedRoutePhotoJobs). The photos found go on the UI thread, where the file
// store lives, once its index is open.
void registerPhotoBackupJobs(firestore::embedded::EmbeddedBackend& database,
                             std::weak_ptr<storage::EmbeddedStorageEngine> files);

}  // namespace vrex::backend::jobs
