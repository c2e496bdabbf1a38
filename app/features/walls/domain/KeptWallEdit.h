#pragma once

// A wall edit as the upload queue keeps it: the wall it changes and what the record keeps of it as
// opened, the form's values, the settled place, the photos in order (addresses the wall had and
// picked files, copies in the save's own folder), the photos taken out, the map choice, and the
// time in its uploads' names, fixed before the first run. The same record is the edit a save that
// will not finish gives back to the edit page.
#include "core/walls/WallEntity.h"
#include "core/walls/photos/WallPhotoDraft.h"
#include "features/walls/domain/EditedWallRecord.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vrex {

struct WallEdit;

struct KeptWallEdit {
    QString folderKey;  // the save's folder among its editor's kept files
    QString wallId;
    QString editorId;
    qint64 uploadsMs = 0;
    // What the record keeps of the wall as opened.
    QString creatorId;
    QString creatorName;
    QDateTime createdAt;
    std::int64_t routeCount = 0;
    std::optional<QString> district;
    std::optional<double> tint;
    // What the form opened with besides, for the merge with what others added meanwhile.
    std::vector<WallSector> openedSectors;
    std::optional<QString> openedMapUrl;
    // The form.
    EditWallForm form;
    QString placeText;               // the place field as typed
    std::optional<QString> placeId;  // settled by the save; none leaves the stored place
    std::vector<WallPhotoDraft> photos;
    QStringList removedPhotoUrls;
    std::optional<QString> mapFile;
    bool mapRemoved = false;

    bool operator==(const KeptWallEdit&) const = default;
};

// The edit the form holds for the wall it opened with; its folder, editor and time are the hand-over's.
KeptWallEdit keptWallEditOf(const WallEntity& opened, const EditWallDraft& draft, const std::optional<QString>& placeId,
                            const std::optional<QString>& mapFile);

QJsonObject keptWallEditToJson(const KeptWallEdit& edit);
// None for anything that is not a whole record (a missing wall, folder or editor).
std::optional<KeptWallEdit> keptWallEditFromJson(const QJsonObject& json);

// What the repository is asked to save: the record the form makes of the wall as opened, and the
// pictures to settle.
WallEdit wallEditOf(const KeptWallEdit& kept);

// The photos a given-back edit opens with on the wall as it is now: the edit's, then those others
// added since (neither in the edit nor taken out by it).
std::vector<WallPhotoDraft> givenBackPhotos(const KeptWallEdit& edit, const WallEntity& now);

}  // namespace vrex
