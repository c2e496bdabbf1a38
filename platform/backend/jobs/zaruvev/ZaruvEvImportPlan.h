#pragma once

// What an import of one user's logbook does to the database: which ascents match problems that
// exist, which problems, sectors and areas are made, and which are skipped. Built from the
// database as it is at one moment (all reads are synchronous on the embedded server), so the
// preview and the writes of a commit follow the same decisions.
#include "platform/backend/jobs/zaruvev/ZaruvEvRecords.h"
#include "platform/firestore/Value.h"
#include "platform/firestore/Write.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace vrex::firestore::embedded {
class EmbeddedBackend;
}

namespace vrex::backend::jobs::zaruvev {

struct ZaruvEvImportInput {
    QString uid;
    QString userName;
    QString userPhotoUrl;  // empty: none
    QString importTag;
    std::vector<ZaruvEvAscent> ascents;  // in the diary's order
    // Every route id of the ascents that was read; an id without an entry could not be read.
    QHash<QString, ZaruvEvRoute> routes;
};

// One line of the preview: a route of the diary with its first ascent.
struct ZaruvEvPlannedItem {
    QString routeId;
    QString routeName;
    QString grade;
    QString style;
    QString date;
    QString areaName;
    QString sectorName;
    QString action;  // "create", "match" or "skip"
    QString reason;  // for "skip": "rope", "missing" or "conflict"
    bool newArea = false;
    bool newSector = false;
    bool alreadySent = false;
    bool note = false;

    QString areaId;
    QString sectorId;
    QString problemId;
    std::optional<int> tries;
    std::vector<ZaruvEvAscent> notes;  // the ascents of this route that carry a note
};

// What a commit wrote anew.
struct ZaruvEvImportCounts {
    int sends = 0;
    int routesCreated = 0;
    int notes = 0;
    int photos = 0;
};

class ZaruvEvImportPlan {
public:
    static ZaruvEvImportPlan make(firestore::embedded::EmbeddedBackend& backend, const ZaruvEvImportInput& input);

    const std::vector<ZaruvEvPlannedItem>& items() const { return items_; }
    // {summary {match, create, newAreas, newSectors, notes, skip}, items [...]}, as the job
    // document holds it.
    firestore::ValueMap previewValue() const;
    // The writes of a commit, in the order to apply them: areas and sectors, problems, ascents,
    // notes. What exists already is not written again, so a second commit writes nothing new.
    std::vector<firestore::Write> commitWrites(firestore::embedded::EmbeddedBackend& backend,
                                               ZaruvEvImportCounts* counts) const;

private:
    struct AreaPlan;

    ZaruvEvImportInput input_;
    std::vector<ZaruvEvPlannedItem> items_;
    std::vector<std::pair<QString, firestore::ValueMap>> newAreas_;       // path, document
    std::vector<std::pair<QString, firestore::ValueList>> sectorLists_;  // path, whole new list
    std::vector<std::pair<QString, firestore::ValueMap>> newProblems_;    // path, document
    int newSectorCount_ = 0;
};

// The stable id of the comment a note becomes, so a second import finds it again.
QString zaruvEvCommentId(const QString& uid, const QString& routeId, const QString& date, int index);

}  // namespace vrex::backend::jobs::zaruvev
