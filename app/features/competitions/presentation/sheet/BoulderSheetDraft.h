#pragma once

#include "core/routes/RoutePoint.h"
#include "features/competitions/domain/CompetitionBoulder.h"
#include "features/competitions/presentation/sheet/BoulderSheetPhotos.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace vrex {

// Everything of the boulder the page edits besides its photos and holds.
struct BoulderSheetFields {
    QString name;
    QString grade = QStringLiteral("6A");
    QString description;
    // Tag keys in the order they were selected.
    QStringList tags;
    std::optional<double> mapX;
    std::optional<double> mapY;
    bool noMatching = false;
    bool allFeet = false;
    bool campus = false;
    QStringList coIds;
    QStringList coNames;
};

// A stored hold as the editor's hold (unknown type: movement, unknown size: medium) and back.
RoutePoint boulderPointToRoute(const CompetitionBoulderPoint& point);
CompetitionBoulderPoint boulderPointFromRoute(const RoutePoint& point);

// The page's fields and photos for a boulder (none: a new boulder named `defaultName`).
BoulderSheetFields boulderSheetFieldsOf(const std::optional<CompetitionBoulder>& boulder, const QString& defaultName);
BoulderSheetPhotos boulderSheetPhotosOf(const std::optional<CompetitionBoulder>& boulder);

// The holds' part of the signature: x, y, type, size, photo and outline length per hold.
QString boulderPointsSig(const QList<RoutePoint>& points);
// One text that changes whenever anything the page saves changes (co-author names aside).
QString boulderSheetSig(const BoulderSheetFields& fields, const QStringList& storedUrls, const QStringList& newFiles,
                        const QString& pointsSig);
QString boulderSheetSig(const BoulderSheetFields& fields, const BoulderSheetPhotos& photos);

// A boulder without a photo or a grade, or without a pin while the competition has a map, is kept
// from the climbers.
bool boulderSheetIncomplete(int photoTotal, const QString& grade, bool competitionHasMap, std::optional<double> mapX);

// What one save writes, taken when it starts so that edits made meanwhile wait for the next one.
struct BoulderSaveSnapshot {
    BoulderSheetFields fields;  // name and description trimmed
    QStringList storedUrls;
    QStringList newFiles;
    QList<RoutePoint> points;
    QString pointsSig;

    static BoulderSaveSnapshot of(const BoulderSheetFields& fields, const BoulderSheetPhotos& photos);
    // The signature of what the save stored once it answered with `savedUrls`.
    QString savedSig(const QStringList& savedUrls) const;
};

struct BoulderSaveTarget {
    QString competitionId;
    QString defaultName;
    QString creatorId;
    QString creatorName;
    int order = 0;
    bool competitionHasMap = false;
};

// The boulder a save hands the repository: the id of the last save, else of the edited boulder,
// else none (a new document); a blank name stores the default name, a blank description none.
CompetitionBoulder boulderToSave(const BoulderSaveSnapshot& snapshot, const BoulderSaveTarget& target,
                                 const std::optional<CompetitionBoulder>& saved,
                                 const std::optional<CompetitionBoulder>& edited, const QDateTime& now);

}  // namespace vrex
