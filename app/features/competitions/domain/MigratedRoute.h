#pragma once

// The route a finished competition's boulder becomes on a wall: its document, read tolerantly from
// the stored boulder, its co-authors and the plan image it carries.
#include "core/competitions/CompetitionEntity.h"
#include "platform/firestore/Value.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace vrex {

// At most this many co-authors on one migrated route.
inline constexpr int kMigratedRouteCoAuthorLimit = 3;

// The route's id on the wall: made of the competition's and the boulder's ids, so a migration that
// runs again finds the routes an earlier run wrote.
QString migratedRouteId(const QString& competitionId, const QString& boulderId);

// A number as a decimal; a text trimmed with "," read as ".", parsed; anything else none.
std::optional<double> migratedDecimal(const firestore::Value& value);

// The stored points as route holds: maps with a readable x and y, keys x, y, type, size,
// photoIndex, outline (6..240 finite numbers, even count) where present.
firestore::ValueList migratedRoutePoints(const firestore::Value& points);

// The plan image the routes carry themselves: the competition's map unless the wall's own map is
// the same image (equal, or the competition took it from this wall).
std::optional<QString> migratedRoutesMapImage(const CompetitionEntity& competition, const QString& wallId,
                                              const std::optional<QString>& wallMapImageUrl);

// Every distinct co-author id of the boulders, in boulder order.
QStringList migratedCoAuthorCandidates(const std::vector<firestore::ValueMap>& boulders);

// The boulder's co-authors on the route: its ids in order without the creator, those not allowed and
// repeats, names by position (empty when missing), at most 3.
std::vector<std::pair<QString, QString>> migratedCoAuthorsOf(const firestore::ValueMap& boulder,
                                                             const QString& creatorUid, const QSet<QString>& refused);

struct MigratedRouteInput {
    QString competitionId;
    QString wallId;
    firestore::ValueMap boulder;  // as stored
    int position = 1;             // 1-based, in the ordered list
    QDateTime routeDate;
    std::optional<QString> customMapImageUrl;
    QString creatorUid;
    QString creatorName;
    std::vector<std::pair<QString, QString>> coAuthors;
};

// The whole route document, in field order; names from the current language.
firestore::ValueMap migratedRouteDocument(const MigratedRouteInput& input);

}  // namespace vrex
