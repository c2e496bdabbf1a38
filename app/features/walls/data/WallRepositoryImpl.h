#pragma once

#include "core/walls/WallRepository.h"
#include "platform/auth/Auth.h"
#include "platform/firestore/Firestore.h"
#include "platform/storage/Storage.h"

#include <chrono>
#include <memory>

namespace vrex {

// Walls (walls/{id}) and outdoor areas (outdoorAreas/{id}) in the document database, their photos
// and plans in the file store under walls/{id}/, with the creator's counter, the creation
// cooldown, edits with their uploads, the linked Google place, hiding and publishing together with
// the author's routes, deletion with routes, comments and files, and the author's deletion request. Every operation but the deletion-request
// clear and watch passes the fault injector.
//
// The operations keep what they need alive themselves: one may finish after the repository is gone.
class WallRepositoryImpl final : public WallRepository {
public:
    // Walls one person may create in one window.
    static constexpr std::int64_t kWallsPerWindow = 30;
    // Photos one person may add to one wall, and how many photo URLs a wall keeps.
    static constexpr int kPhotosPerPerson = 5;
    static constexpr qsizetype kMaxPhotoUrls = 250;
    // Documents per write batch when hiding or publishing.
    static constexpr std::size_t kHideBatchSize = 400;
    static constexpr qsizetype kMaxDeletionReason = 500;
    // How long an edit's save is waited for before it goes on in the background.
    static constexpr std::chrono::seconds kUpdateWait{6};

    // `auth` and `storage` must outlive every operation (the process's clients do).
    WallRepositoryImpl(firestore::Firestore db, auth::Auth& auth, storage::Storage& storage);

    QCoro::Task<std::optional<WallEntity>> getById(QString wallId) override;
    Stream<std::vector<WallEntity>> watchAll() override;
    Stream<std::vector<WallEntity>> watchOutdoorAreas() override;
    Stream<std::vector<WallEntity>> watchByCreator(QString uid) override;
    QCoro::Task<QString> create(WallEntity wall, std::optional<QString> coverPhotoFile, QStringList photoFiles,
                                std::optional<QString> mapImageFile, bool isOutdoor) override;
    QCoro::Task<void> createOnce(WallCreation creation, std::function<void(double)> onProgress = {}) override;
    QCoro::Task<void> abandonCreation(WallCreation creation) override;
    QCoro::Task<bool> canCreateWall(QString uid) override;
    QCoro::Task<void> update(WallEntity wall) override;
    QCoro::Task<WallEntity> saveEditOnce(WallEdit edit, std::function<void(double)> onProgress = {}) override;
    QCoro::Task<void> abandonEdit(WallEdit edit) override;
    QCoro::Task<void> setPlaceId(QString wallId, std::optional<QString> placeId) override;
    QCoro::Task<void> addPhotos(QString wallId, QStringList photoFiles) override;
    QCoro::Task<void> setHidden(QString wallId, bool hidden, QString authorId) override;
    QCoro::Task<void> deleteWall(QString wallId, bool force = false) override;
    QCoro::Task<void> requestDeletion(WallEntity wall, QString reason, QString requesterName) override;
    QCoro::Task<void> clearDeletionRequest(QString wallId) override;
    Stream<std::optional<DeletionRequest>> watchDeletionRequest(QString wallId) override;

    // The map an edit saves: the record map without routeCount, the legacy keys deleted.
    static firestore::ValueMap updateMap(const WallEntity& wall);
    // Object paths of an edit's pictures: gallery/{ms}_{index}.jpg and map_{ms}.jpg in the wall's folder.
    static QString editedGalleryPath(const QString& wallId, qint64 ms, int index);
    static QString editedMapPath(const QString& wallId, qint64 ms);
    // The stored reason: trimmed, then its first 500 characters (never half a character).
    static QString deletionReason(const QString& reason);

    struct Core;

private:
    std::shared_ptr<Core> core_;
};

}  // namespace vrex
