#pragma once

#include "core/routes/RouteRepository.h"
#include "platform/auth/Auth.h"
#include "platform/firestore/Firestore.h"
#include "platform/storage/Storage.h"

#include <chrono>
#include <cstdint>
#include <memory>

namespace vrex {

// Routes (walls/{wallId}/routes/{id}) and outdoor problems (outdoorAreas/{areaId}/problems/{id}) in
// the document database, their photos in the file store under walls/{wallId}/routes/{id}/.
// Creation writes the route with the wall's routeCount, the author's daily routesCount and the
// route stamp in one batch; an edit is merged against what others saved meanwhile. Every operation
// but leaving and checking a co-authorship passes the fault injector.
//
// The operations keep what they need alive themselves: one may finish after the repository is gone.
class RouteRepositoryImpl final : public RouteRepository {
public:
    // Routes one person may create in one window of 24 hours.
    static constexpr std::int64_t kRoutesPerWindow = 30;
    static constexpr std::chrono::hours kWindow{24};
    // How long an edit or a co-author's leaving is waited for before it goes on in the background.
    static constexpr std::chrono::seconds kUpdateWait{6};
    // Share of a creation's progress taken by the photo uploads; the commit takes the rest.
    static constexpr double kUploadShare = 0.92;
    static constexpr double kCommitProgress = 0.95;

    // `auth` and `storage` must outlive every operation (the process's clients do).
    RouteRepositoryImpl(firestore::Firestore db, auth::Auth& auth, storage::Storage& storage);

    QCoro::Task<std::optional<ClimbingRoute>> getById(QString wallId, QString routeId) override;
    Stream<std::vector<ClimbingRoute>> watchByWall(QString wallId) override;
    QCoro::Task<QString> create(ClimbingRoute route, Progress onProgress, std::optional<QString> routeId,
                                QStringList photos = {}, QStringList sharedPhotoUrls = {}) override;
    QCoro::Task<bool> canCreateRoute(QString uid) override;
    QCoro::Task<void> update(ClimbingRoute edited, ClimbingRoute base, std::optional<QString> editorUid,
                             std::vector<PhotoBackupDraft> cropBackups = {}, QStringList newPhotos = {},
                             Progress onProgress = {}, std::optional<std::int64_t> uploadsMs = {}) override;
    QCoro::Task<void> abandonCreation(QString wallId, QString routeId, int photoCount) override;
    QCoro::Task<void> abandonEdit(QString wallId, QString routeId, std::int64_t uploadsMs, int photoCount) override;
    QCoro::Task<void> setHidden(QString wallId, QString routeId, bool hidden) override;
    QCoro::Task<void> publishIfHidden(QString wallId, QString routeId) override;
    QCoro::Task<void> setGrade(QString wallId, QString routeId, QString grade, bool stamp) override;
    QCoro::Task<void> deleteRoute(QString wallId, QString routeId) override;
    QCoro::Task<void> leaveCoAuthorship(QString wallId, QString routeId, bool refuse, QString uid) override;
    QCoro::Task<bool> refusesCoAuthorship(QString blockerUid, QString blockedUid) override;
    Stream<bool> watchClimbed(QString wallId, QString routeId) override;
    Stream<RouteDocuments> watchMadeRoutes(QString uid, int limit, bool outdoor) override;

    // The file-store path of a route's photo: "walls/{wallId}/routes/{routeId}/{name}".
    static QString photoPath(const QString& wallId, const QString& routeId, const QString& name);

    struct Core;

private:
    std::shared_ptr<Core> core_;
};

}  // namespace vrex
