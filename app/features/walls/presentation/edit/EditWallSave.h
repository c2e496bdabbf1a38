#pragma once

// The save of the edit-wall form apart from its page: the record it writes, the photos and sectors
// others added while the form was open, the picture uploads of one attempt with their clean-up,
// and the address of the spray-wall report.
#include "core/walls/WallEntity.h"
#include "core/walls/WallRepository.h"
#include "core/walls/photos/WallPhotoDraft.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vrex {

namespace storage {
class Storage;
}

// The form's values as typed (untrimmed).
struct EditWallForm {
    QString name;
    QString description;
    QString location;
    QString country;
    QString rock;
    QMap<QString, QString> openingHours;  // by day key
    std::optional<double> lat;
    std::optional<double> lng;
    std::vector<WallSector> sectors;
};

// The photos a wall shows as its own when its form opens: its photoUrls, else its imageUrl alone.
QStringList openingPhotoUrls(const WallEntity& wall);

// Each day's text trimmed, in day order; blank days left out.
QMap<QString, QString> editedOpeningHours(const QMap<QString, QString>& typed);

// The record an edit writes: the wall as opened with the form's values, the settled photo list,
// place id and map address; the fields of other writers are left empty so that they are not sent.
WallEntity editedWallRecord(const WallEntity& wall, const EditWallForm& form, const QStringList& photoUrls,
                            const std::optional<QString>& placeId, const std::optional<QString>& mapImageUrl);

// The form's photo list followed by the photos stored now that were not there when the form opened
// (someone added them meanwhile), in their stored order; none is dropped.
QStringList photosKeepingLaterAdds(const QStringList& formUrls, const QStringList& openedUrls,
                                   const QStringList& storedUrls);
// The form's sectors followed by the sectors stored now whose id was not among those the form opened
// with (and is not in the form's list).
std::vector<WallSector> sectorsKeepingLaterAdds(const std::vector<WallSector>& formSectors,
                                                const std::vector<WallSector>& openedSectors,
                                                const std::vector<WallSector>& storedSectors);

// Object paths of this save's pictures.
QString editedGalleryPath(const QString& wallId, qint64 ms, int index);
QString editedMapPath(const QString& wallId, qint64 ms);

// Everything one save attempt needs.
struct EditWallSaveRequest {
    WallEntity wall;                       // as the form opened it
    EditWallForm form;
    std::vector<WallPhotoDraft> photos;    // display order; the first is the cover
    std::optional<QString> mapFile;        // a newly picked situation map
    bool mapRemoved = false;
    std::optional<QString> placeId;        // settled before the attempt; none leaves the stored one
};

using LateWriteFailure = std::function<void(std::exception_ptr)>;

// One attempt: uploads the picked photos (gallery/{ms}_{i}.jpg, one after another) and a picked map
// (map_{ms}.jpg), reads the stored wall to keep what others added meanwhile (the form's lists when
// that read fails), writes the record through the repository and forgets the wall's automatic
// place. Answers the record written. On any failure the objects this attempt uploaded are deleted
// again (a failing delete ignored), one "upload_failed" error is reported with the context
// "wall.save <id>", and the failure is passed on. `onLateFailure` gets the failure of a write that
// went on in the background after the repository stopped waiting.
QCoro::Task<WallEntity> saveEditedWall(std::shared_ptr<WallRepository> repository, storage::Storage* files,
                                       EditWallSaveRequest request, LateWriteFailure onLateFailure = {});

// The mailto address of the report that a wall's spray wall was replaced: the reporter's display
// name when not blank (else "Neznámy používateľ") and the wall's name in a Slovak message, subject
// and body percent-encoded as URI components.
QString spraywallReportAddress(const QString& contactEmail, const std::optional<QString>& reporterName,
                               const QString& wallName);

}  // namespace vrex
