#pragma once

#include "platform/firestore/QueryDefinition.h"
#include "platform/firestore/Snapshots.h"
#include "platform/firestore/embedded/QueryMatcher.h"

#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace vrex::firestore::embedded {

// One document that changed since a query's last result: its state now (none: it does not exist).
struct WindowChange {
    QString path;
    std::optional<DocumentSnapshot> now;
};

// A query's last result brought up to date by the documents that changed, without reading the
// others: a changed document leaves the result, and enters again at its place in the query's order
// when it still matches. With a limit the result is a window on the matching documents; when a
// change leaves fewer documents inside the window's old edge than the limit, what lies beyond the
// edge is unknown and the answer is none: the query must be read again.
struct UpdatedWindow {
    std::vector<DocumentSnapshot> documents;
    // Unchanged documents the limit pushed out of the window.
    QSet<QString> pushedOut;
};
std::optional<UpdatedWindow> updateWindow(const QueryDefinition& query, const QueryMatcher& matcher,
                                                          const std::vector<DocumentSnapshot>& current,
                                                          const std::vector<WindowChange>& changes);

}  // namespace vrex::firestore::embedded
