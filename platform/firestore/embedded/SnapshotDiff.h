#pragma once

#include "platform/firestore/Snapshots.h"

#include <QSet>
#include <QString>

#include <functional>
#include <vector>

namespace vrex::firestore::embedded {

struct SnapshotDiff {
    std::vector<DocumentChange> changes;
    bool dataChanged = false;      // a document was added, removed or changed its data
    bool metadataChanged = false;  // a document's hasPendingWrites changed
};

// The document changes between two results of one query, as the hosted client reports them:
// removals first, then additions, then modifications, each in query order; indexes count as the
// changes are applied one after another. Metadata-only changes appear (as modifications) only
// with includeMetadataChanges.
SnapshotDiff diffResults(const std::vector<DocumentSnapshot>& before, const std::vector<DocumentSnapshot>& after,
                         const std::function<int(const DocumentSnapshot&, const DocumentSnapshot&)>& compare,
                         bool includeMetadataChanges);

// The same, when only the documents at these paths may differ between the two results (the others
// are the same snapshots): it looks at those paths alone.
SnapshotDiff diffChangedResults(const std::vector<DocumentSnapshot>& before, const std::vector<DocumentSnapshot>& after,
                                const QSet<QString>& changedPaths,
                                const std::function<int(const DocumentSnapshot&, const DocumentSnapshot&)>& compare,
                                bool includeMetadataChanges);

// Every document of a first result, as added.
std::vector<DocumentChange> initialChanges(const std::vector<DocumentSnapshot>& documents);

// Same data (including which fields await a server time), whatever the metadata.
bool sameData(const DocumentSnapshot& a, const DocumentSnapshot& b);

}  // namespace vrex::firestore::embedded
