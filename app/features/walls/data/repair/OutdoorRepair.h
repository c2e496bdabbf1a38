#pragma once

// The one-time completion of imported outdoor areas and their problems: the import leaves out what
// the app's own writers give every wall and route (creator, visibility, counters, default lists,
// a grade in the app's scale, a tint, a rock), and the owner account's device fills it in.
#include "platform/firestore/Firestore.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QString>

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace vrex {

// The creatorId written on repaired problems.
inline constexpr char kOutdoorImportCreatorId[] = "vrex-import";
// Writes per committed batch.
inline constexpr std::size_t kOutdoorRepairBatchSize = 400;

// A document as the repair reads it: its full path, its id and its fields.
struct OutdoorRepairDocument {
    QString path;
    QString id;
    firestore::ValueMap data;
};

// An area in query order with the problems read for it (only imported areas have them read).
struct OutdoorRepairArea {
    OutdoorRepairDocument area;
    std::vector<OutdoorRepairDocument> problems;
};

// One merge-set to apply: the document path and the fields (field deletes and server times included).
struct OutdoorRepairWrite {
    QString path;
    firestore::ValueMap data;
};

// Areas whose imported rock is wrong: area id → (wrong rock, right rock).
const QHash<QString, std::pair<QString, QString>>& outdoorRockSwapTable();
// Areas imported without a rock: area id → the rock to set.
const QHash<QString, QString>& outdoorRockFillTable();

// An imported document has no creatorId field at all (whatever its value, a present field means
// the document is already in the app's format).
bool outdoorRepairIsImported(const firestore::ValueMap& data);

// The area's `rock` in its text form, trimmed, first character upper-cased; none when blank.
std::optional<QString> outdoorRepairRockOf(const firestore::ValueMap& area);
// The rock to write for an area: the fill when it has none, the swap when its rock is the wrong
// one exactly; otherwise none.
std::optional<QString> outdoorRockFixFor(const QString& areaId, const firestore::ValueMap& area);

// Each area's position among all areas sorted by lower-cased name (stable: equal names keep query
// order), indexed like the given list.
std::vector<int> outdoorRepairNameIndexes(const std::vector<OutdoorRepairArea>& areas);

// The pending writes for the areas as read, in the order they are applied. Pure: no database.
std::vector<OutdoorRepairWrite> collectOutdoorRepairWrites(const std::vector<OutdoorRepairArea>& areas,
                                                           const QString& creatorName, const QString& uid);

class OutdoorRepair {
public:
    explicit OutdoorRepair(firestore::Firestore db);

    // Reads every area once (and the problems of imported ones), then applies the writes in
    // batches committed one after another. The number of documents written; a failed read or
    // batch throws (batches committed before it stay written).
    QCoro::Task<int> run(QString creatorName, QString uid);

private:
    firestore::Firestore db_;
};

}  // namespace vrex
