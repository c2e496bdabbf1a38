#pragma once

// A wall creation as the upload queue keeps it: everything its runs need, fixed before the first
// one (the wall's id, the photos' time, the creator and the record's time), and the form as the
// person filled it, whose files are copies in the save's own folder. The same record is the draft
// a save that will not finish gives back to the form.
#include "features/walls/domain/NewWallRecord.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace vrex {

struct WallCreation;

struct KeptWallCreation {
    QString folderKey;  // the save's folder among its user's kept files
    QString wallId;
    qint64 photosMs = 0;
    QDateTime createdAt;
    QString creatorId;
    QString creatorName;
    std::optional<double> tint;  // chosen when the save was handed over (areas)
    NewWallForm form;

    bool operator==(const KeptWallCreation&) const = default;
};

QJsonObject keptWallCreationToJson(const KeptWallCreation& creation);
// None for anything that is not a whole record (a missing id, folder or creator).
std::optional<KeptWallCreation> keptWallCreationFromJson(const QJsonObject& json);

// What the repository is asked to create: the record the form makes, the tint chosen then, and the
// form's files.
WallCreation wallCreationOf(const KeptWallCreation& kept);

}  // namespace vrex
