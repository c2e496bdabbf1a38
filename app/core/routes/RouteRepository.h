#pragma once

// How the application reads and changes routes. The document database and the file store sit
// behind it (RouteRepositoryImpl in the routes feature's data); screens reach it through
// routeRepositoryProvider.
#include "core/routes/ClimbingRoute.h"
#include "core/routes/PhotoBackupDraft.h"
#include "platform/async/Stream.h"
#include "platform/firestore/Snapshots.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace vrex {

// Route documents as stored (path, id and data), not read into routes, so a list of them costs
// nothing until a card shows one.
using RouteDocuments = std::vector<firestore::DocumentSnapshot>;

class RouteRepository {
public:
    using Progress = std::function<void(double fraction)>;

    virtual ~RouteRepository() = default;

    // The route, or none when its document does not exist.
    virtual QCoro::Task<std::optional<ClimbingRoute>> getById(QString wallId, QString routeId) = 0;
    // The wall's routes: by createdAt indoors, in the database's order outdoors.
    virtual Stream<std::vector<ClimbingRoute>> watchByWall(QString wallId) = 0;
    // Stores a new route with its photos (local files, uploaded one after another) after the
    // photos it shares with others (URLs); answers its id (the given one, else a new one).
    virtual QCoro::Task<QString> create(ClimbingRoute route, Progress onProgress, std::optional<QString> routeId,
                                        QStringList photos = {}, QStringList sharedPhotoUrls = {}) = 0;
    // Fewer than 30 routes in the user's current window of 24 hours.
    virtual QCoro::Task<bool> canCreateRoute(QString uid) = 0;
    // Saves an edit merged with what others changed since `base`. A save that may run again (a
    // kept upload) fixes `uploadsMs`, the time in its new photos' names, beforehand: a run then
    // takes a photo an earlier run already stored as it is, so the edit ends as one run would.
    virtual QCoro::Task<void> update(ClimbingRoute edited, ClimbingRoute base, std::optional<QString> editorUid,
                                     std::vector<PhotoBackupDraft> cropBackups = {}, QStringList newPhotos = {},
                                     Progress onProgress = {}, std::optional<std::int64_t> uploadsMs = {}) = 0;
    // A kept save closed after it failed never runs again, so the photos it may have stored go:
    // a creation's `photoCount` photos while no route has its id; an edit's new photos (named by
    // its `uploadsMs`) that the stored route does not name. What is not there, or may not be
    // removed, stays; a failure is the caller's to swallow.
    virtual QCoro::Task<void> abandonCreation(QString /*wallId*/, QString /*routeId*/, int /*photoCount*/) { co_return; }
    virtual QCoro::Task<void> abandonEdit(QString /*wallId*/, QString /*routeId*/, std::int64_t /*uploadsMs*/,
                                          int /*photoCount*/)
    {
        co_return;
    }
    virtual QCoro::Task<void> setHidden(QString wallId, QString routeId, bool hidden) = 0;
    virtual QCoro::Task<void> publishIfHidden(QString wallId, QString routeId) = 0;
    virtual QCoro::Task<void> setGrade(QString wallId, QString routeId, QString grade, bool stamp) = 0;
    virtual QCoro::Task<void> deleteRoute(QString wallId, QString routeId) = 0;
    virtual QCoro::Task<void> leaveCoAuthorship(QString wallId, QString routeId, bool refuse, QString uid) = 0;
    virtual QCoro::Task<bool> refusesCoAuthorship(QString blockerUid, QString blockedUid) = 0;
    // Whether the signed-in user has sent the route.
    virtual Stream<bool> watchClimbed(QString wallId, QString routeId) = 0;
    // The routes the user created or co-authors (and the outdoor problems when `outdoor`), newest
    // first, at most `limit`, live. Only the created routes can fail the stream.
    virtual Stream<RouteDocuments> watchMadeRoutes(QString uid, int limit, bool outdoor) = 0;
};

}  // namespace vrex
