#pragma once

// The pictures of a competition: competitions/{id}/cover_{ms}.jpg and map_{ms}.jpg (uploads),
// cover.jpg and map.jpg (a duplicate's copies) and boulders/{boulderId}/{ms}_{i}.jpg (boulder
// photos). Signed-in users read them; the competition's organisers (its creatorId and coAuthorIds)
// and administrators write and remove them.
#include "platform/storage/StorageRules.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vrex::storage {

struct CompetitionFile {
    QString competitionId;
};

// The competition file the path names; none for any other path.
std::optional<CompetitionFile> competitionFileOf(const QStringList& segments);

bool competitionFileAllows(const StorageRequest& request, const CompetitionFile& file);

// The documents competitionFileAllows reads for the request; none for a read.
QStringList competitionFileDocumentPaths(const StorageRequest& request, const CompetitionFile& file);

}  // namespace vrex::storage
