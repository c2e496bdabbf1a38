#pragma once

// How the application reads and changes walls and outdoor areas. The accounts of the database and
// the file store sit behind it (WallRepositoryImpl in the walls feature); every area reaches it
// through wallRepositoryProvider.
#include "core/walls/WallEntity.h"
#include "core/walls/photos/WallPhotoDraft.h"
#include "platform/async/Stream.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

namespace vrex {

// One save of the edit form with the names of its uploads fixed before its first run, so that a run
// that was interrupted and runs again finishes the same edit, once.
struct WallEdit {
    WallEntity record;                   // the form's record (its id the wall's); photos, cover and map settled by the save
    std::vector<WallPhotoDraft> photos;  // display order, the first the cover; picked files are uploaded
    QStringList removedPhotoUrls;        // the wall's photos the form took out
    std::vector<WallSector> openedSectors;  // the sectors the form opened with
    std::optional<QString> openedMapUrl;    // the map the form opened with
    std::optional<QString> mapFile;         // a newly picked situation map, uploaded
    bool mapRemoved = false;                // else, without a picked map, the opened map stays
    qint64 uploadsMs = 0;                   // the time in the names of its uploads

    bool operator==(const WallEdit&) const = default;
};

// One creation with everything that names its writes taken before its first run, so that a run
// that was interrupted and runs again finishes the same wall, once.
struct WallCreation {
    QString id;              // the new wall's id in its space (newWallId)
    qint64 photosMs = 0;     // the time in the names of its gallery photos
    WallEntity wall;         // the record as the form made it; its id is ignored
    std::optional<QString> coverPhotoFile;
    QStringList photoFiles;  // the further photos, in order
    std::optional<QString> mapImageFile;
};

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
    // As create, with the id and names fixed beforehand: a wall already stored under the id is left
    // as it is (its counter was raised with it), so running it again never makes a second wall.
    // `onProgress` gets fractions 0..1.
    virtual QCoro::Task<void> createOnce(WallCreation creation, std::function<void(double)> onProgress = {}) = 0;
    // Removes what runs of a creation that will not finish uploaded; nothing once its wall exists.
    virtual QCoro::Task<void> abandonCreation(WallCreation creation) = 0;
    // Fewer than 30 walls in the user's current 7-day window.
    virtual QCoro::Task<bool> canCreateWall(QString uid) = 0;
    virtual QCoro::Task<void> update(WallEntity wall) = 0;
    // Stores an edit: uploads its picked photos (one after another) and map to the names fixed in it,
    // keeps the photos and sectors others added since the form opened, writes the record's fields as
    // update does, waiting for the write, and answers the record. A run again reuses what the wall already names and uploads the rest to the
    // same objects, so its photos are never doubled. `onProgress` gets fractions 0..1.
    virtual QCoro::Task<WallEntity> saveEditOnce(WallEdit edit, std::function<void(double)> onProgress = {}) = 0;
    // Removes what runs of an edit that will not finish uploaded, as long as the wall does not name it.
    virtual QCoro::Task<void> abandonEdit(WallEdit edit) = 0;
    // Links the wall to its Google place, or with none switches Google photos off for it.
    virtual QCoro::Task<void> setPlaceId(QString wallId, std::optional<QString> placeId) = 0;
    virtual QCoro::Task<void> addPhotos(QString wallId, QStringList photoFiles) = 0;
    virtual QCoro::Task<void> setHidden(QString wallId, bool hidden, QString authorId) = 0;
    virtual QCoro::Task<void> deleteWall(QString wallId, bool force = false) = 0;
    virtual QCoro::Task<void> requestDeletion(WallEntity wall, QString reason, QString requesterName) = 0;
    virtual QCoro::Task<void> clearDeletionRequest(QString wallId) = 0;
    virtual Stream<std::optional<DeletionRequest>> watchDeletionRequest(QString wallId) = 0;
};

}  // namespace vrex
