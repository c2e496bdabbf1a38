#pragma once

// What a duplicate of a competition is made of: its name, its co-organisers, its document and the
// copies of its boulders. The repository does the reading, copying and writing.
#include "core/competitions/CompetitionEntity.h"
#include "features/competitions/domain/CompetitionBoulder.h"
#include "features/competitions/domain/CopiedBoulderPhotos.h"
#include "platform/firestore/Value.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace vrex {

struct CompOrganizer {
    QString id;
    QString name;
    bool operator==(const CompOrganizer&) const = default;
};

// The source's trimmed name followed by " v2" (unless it already ends so, in any case); the
// current language's default copy name for a blank one.
QString defaultCopyName(const QString& sourceName);
// The caller's trimmed name cut to `limit` characters; the default copy name when it is blank.
QString duplicateName(const QString& givenName, const QString& sourceName, int limit);
// The source's creator (unless it is the caller), then its co-organisers in order, without the
// caller and repeats, names by position (empty when missing), at most `limit`.
std::vector<CompOrganizer> duplicateCoOrganizers(const CompetitionEntity& source, const QString& callerUid, int limit);

// The whole document of the copy: settings of the source, the caller as creator, scheduled and
// hidden, version 2, no images, schedule, climbers or spectators.
firestore::ValueMap duplicateDocument(const CompetitionEntity& source, const QString& name, const QString& callerUid,
                                      const QString& callerName, const QDateTime& createdAt,
                                      const std::vector<CompOrganizer>& coOrganizers);

// The copy of a boulder in the duplicate, with its copied photos; incomplete also when it had
// photos and none could be copied.
CompetitionBoulder copiedBoulder(const CompetitionBoulder& source, const QString& newId, const QString& competitionId,
                                 const CopiedBoulderPhotos& photos, const QDateTime& createdAt);

}  // namespace vrex
