#pragma once

// What the edit-wall form writes, worked out apart from its page: the record from the form's
// values, the photos and sectors others added while the form was open, and whether the form holds
// a change worth keeping.
#include "core/walls/WallEntity.h"
#include "core/walls/photos/WallPhotoDraft.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace vrex {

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

    bool operator==(const EditWallForm&) const = default;
};

// The photos a wall shows as its own when its form opens: its photoUrls, else its imageUrl alone.
QStringList openingPhotoUrls(const WallEntity& wall);

// The record an edit writes: the wall as opened with the form's values, the settled photo list,
// place id and map address; the fields of other writers are left empty so that they are not sent.
WallEntity editedWallRecord(const WallEntity& wall, const EditWallForm& form, const QStringList& photoUrls,
                            const std::optional<QString>& placeId, const std::optional<QString>& mapImageUrl);

// The record with its stored pictures settled: the photo list, the first photo as the cover (none
// without photos) and the map address.
WallEntity withWallPictures(WallEntity record, const QStringList& photoUrls, const std::optional<QString>& mapImageUrl);

// The form's photo list followed by the photos stored now that the form neither holds nor took out
// (someone added them meanwhile), in their stored order; none is dropped. `knownUrls` are the photos
// the form opened with (those it took out are enough). A stored address of one of the save's own
// uploads (`isOwnUpload`) is the same photo under an earlier address, left by an earlier run of
// the same save: it is not kept twice, so the merge run again gives the same list.
QStringList photosKeepingLaterAdds(const QStringList& formUrls, const QStringList& knownUrls,
                                   const QStringList& storedUrls,
                                   const std::function<bool(const QString& url)>& isOwnUpload = {});
// The form's sectors followed by the sectors stored now whose id was not among those the form opened
// with (and is not in the form's list).
std::vector<WallSector> sectorsKeepingLaterAdds(const std::vector<WallSector>& formSectors,
                                                const std::vector<WallSector>& openedSectors,
                                                const std::vector<WallSector>& storedSectors);

// The edit form as it stands, for the unsaved-changes rule.
struct EditWallDraft {
    EditWallForm form;
    QString placeText;                   // the place field as typed
    std::vector<WallPhotoDraft> photos;  // display order
    bool mapPicked = false;
    bool mapRemoved = false;
};

// The photo list differs from the one the form opened with: another count or order, or a picked photo.
bool editWallPhotosDirty(const QStringList& openedUrls, const std::vector<WallPhotoDraft>& photos);

// Something the user would lose on leaving: the photos, a picked or removed map, any text (trimmed)
// other than the wall's, a day's hours, or the position set, cleared or moved. Sectors do not count.
bool editWallFormDirty(const WallEntity& wall, const EditWallDraft& draft);

}  // namespace vrex
