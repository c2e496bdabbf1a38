#pragma once

// How the application reads and changes walls and outdoor areas. The accounts of the database and
// the file store sit behind it (WallRepositoryImpl in the walls feature); every area reaches it
// through wallRepositoryProvider.
#include "core/walls/WallEntity.h"
#include "platform/async/Stream.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <optional>
#include <vector>

namespace vrex {

class WallRepository {
public:
    virtual ~WallRepository() = default;

    // The wall, or none when its document does not exist.
    virtual QCoro::Task<std::optional<WallEntity>> getById(QString wallId) = 0;
    // Every indoor wall, highest routeCount first.
    virtual Stream<std::vector<WallEntity>> watchAll() = 0;
    // Every outdoor area, in document-id order.
    virtual Stream<std::vector<WallEntity>> watchOutdoorAreas() = 0;
    // The user's indoor walls, newest first.
    virtual Stream<std::vector<WallEntity>> watchByCreator(QString uid) = 0;
    // Stores a new wall with its photos (local files) and plan; answers the new id. The id of
    // `wall` is ignored.
    virtual QCoro::Task<QString> create(WallEntity wall, std::optional<QString> coverPhotoFile,
                                        QStringList photoFiles, std::optional<QString> mapImageFile,
                                        bool isOutdoor) = 0;
    // Fewer than 30 walls in the user's current 7-day window.
    virtual QCoro::Task<bool> canCreateWall(QString uid) = 0;
    virtual QCoro::Task<void> update(WallEntity wall) = 0;
    // As update; when the write goes on in the background after the wait and fails later, that
    // failure is also handed to onLateFailure (a repository without background writes never calls it).
    virtual QCoro::Task<void> updateReportingLateFailure(WallEntity wall,
                                                         std::function<void(std::exception_ptr)> onLateFailure)
    {
        (void)onLateFailure;
        return update(std::move(wall));
    }
    virtual QCoro::Task<void> addPhotos(QString wallId, QStringList photoFiles) = 0;
    virtual QCoro::Task<void> setHidden(QString wallId, bool hidden, QString authorId) = 0;
    virtual QCoro::Task<void> deleteWall(QString wallId, bool force = false) = 0;
    virtual QCoro::Task<void> requestDeletion(WallEntity wall, QString reason, QString requesterName) = 0;
    virtual QCoro::Task<void> clearDeletionRequest(QString wallId) = 0;
    virtual Stream<std::optional<DeletionRequest>> watchDeletionRequest(QString wallId) = 0;
};

}  // namespace vrex
