/*
 * Works out the step-by-step changes that turn one ordered query result into the next. The two
 * diff functions differ in how they find changed documents, but both sort them into raw changes
 * through classify and hand those to replay. Replay orders the raw changes and applies them to a
 * copy of the old result, reading each index off that copy. The old result must already be sorted
 * by the same compare function, because insert positions come from a binary search.
 */
#include "platform/firestore/embedded/SnapshotDiff.h"

#include <QHash>

#include <algorithm>

namespace vrex::firestore::embedded {

namespace {

// Metadata is kept apart from Modified so that replay can drop it on request; when kept, it is
// reported as Modified.
enum class Kind { Removed, Added, Modified, Metadata };

// Modified and Metadata share rank 2, so they mix in query order instead of forming two groups.
int rank(Kind kind)
{
    switch (kind) {
    case Kind::Removed:
        return 0;
    case Kind::Added:
        return 1;
    default:
        return 2;
    }
}

// Holds the old snapshot for a removal and the new one otherwise; indexes are not known until
// replay.
struct RawChange {
    Kind kind;
    DocumentSnapshot document;
};

}  // namespace

bool sameData(const DocumentSnapshot& a, const DocumentSnapshot& b)
{
    const auto& da = a.rawData();
    const auto& db = b.rawData();
    if ((da == nullptr) != (db == nullptr)) return false;
    // Snapshots sharing one data object skip the deep comparison.
    if (da && da != db && !(*da == *db)) return false;
    const auto& pa = a.pendingServerTimestamps();
    const auto& pb = b.pendingServerTimestamps();
    if (pa.size() != pb.size()) return false;
    // Fields are compared position by position, so the same fields in another order count as
    // different.
    for (std::size_t i = 0; i < pa.size(); ++i) {
        if (!(pa[i].field == pb[i].field)) return false;
    }
    return true;
}

std::vector<DocumentChange> initialChanges(const std::vector<DocumentSnapshot>& documents)
{
    std::vector<DocumentChange> changes;
    changes.reserve(documents.size());
    // -1 stands for no old position; three documents get new indexes 0, 1 and 2.
    for (std::size_t i = 0; i < documents.size(); ++i)
        changes.emplace_back(DocumentChange::Type::Added, documents[i], -1, static_cast<int>(i));
    return changes;
}

namespace {

// Orders the raw changes as the hosted client reports them and replays them on the old result to
// give each its old and new index.
SnapshotDiff replay(const std::vector<DocumentSnapshot>& before, std::vector<RawChange> raw,
                    const std::function<int(const DocumentSnapshot&, const DocumentSnapshot&)>& compare,
                    bool includeMetadataChanges)
{
    SnapshotDiff diff;
    std::stable_sort(raw.begin(), raw.end(), [&](const RawChange& a, const RawChange& b) {
        if (rank(a.kind) != rank(b.kind)) return rank(a.kind) < rank(b.kind);
        return compare(a.document, b.document) < 0;
    });

    // With A, B, C before, A removed and B now sorting last: A goes from 0 to -1, leaving B, C; B
    // then goes from 0 to 1, although it began at 1.
    std::vector<DocumentSnapshot> tracker = before;
    for (const RawChange& change : raw) {
        if (change.kind == Kind::Metadata) {
            diff.metadataChanged = true;
            // The flag is set even when the change is not listed.
            if (!includeMetadataChanges) continue;
        } else {
            diff.dataChanged = true;
        }
        int oldIndex = -1;
        int newIndex = -1;
        const QString& path = change.document.reference().path();
        if (change.kind != Kind::Added) {
            // The search must succeed, since erasing the end iterator is undefined; classify and
            // its callers raise these kinds just for paths in the old result.
            const auto it = std::find_if(tracker.begin(), tracker.end(),
                                         [&](const DocumentSnapshot& d) { return d.reference().path() == path; });
            oldIndex = static_cast<int>(it - tracker.begin());
            tracker.erase(it);
        }
        if (change.kind != Kind::Removed) {
            // The document's old entry is already gone here, so the new index does not count it.
            const auto it = std::lower_bound(tracker.begin(), tracker.end(), change.document,
                                             [&](const DocumentSnapshot& a, const DocumentSnapshot& b) { return compare(a, b) < 0; });
            newIndex = static_cast<int>(it - tracker.begin());
            tracker.insert(it, change.document);
        }
        const auto type = change.kind == Kind::Removed ? DocumentChange::Type::Removed
                          : change.kind == Kind::Added  ? DocumentChange::Type::Added
                                                        : DocumentChange::Type::Modified;
        diff.changes.emplace_back(type, change.document, oldIndex, newIndex);
    }
    return diff;
}

// Data is checked first, so a document whose data and pending state both changed is raised once,
// as Modified. An unchanged document adds nothing.
void classify(const DocumentSnapshot* old, const DocumentSnapshot& now, std::vector<RawChange>& raw)
{
    if (!old) {
        raw.push_back({Kind::Added, now});
    } else if (!sameData(*old, now)) {
        raw.push_back({Kind::Modified, now});
    } else if (old->metadata().hasPendingWrites != now.metadata().hasPendingWrites) {
        raw.push_back({Kind::Metadata, now});
    }
}

const DocumentSnapshot* find(const std::vector<DocumentSnapshot>& documents, const QString& path)
{
    const auto it = std::find_if(documents.begin(), documents.end(),
                                 [&](const DocumentSnapshot& d) { return d.reference().path() == path; });
    return it == documents.end() ? nullptr : &*it;
}

}  // namespace

SnapshotDiff diffResults(const std::vector<DocumentSnapshot>& before, const std::vector<DocumentSnapshot>& after,
                         const std::function<int(const DocumentSnapshot&, const DocumentSnapshot&)>& compare,
                         bool includeMetadataChanges)
{
    // Indexing both results by path avoids a linear search for every document.
    QHash<QString, std::size_t> beforeIndex;
    beforeIndex.reserve(static_cast<qsizetype>(before.size()));
    for (std::size_t i = 0; i < before.size(); ++i) beforeIndex.insert(before[i].reference().path(), i);
    QHash<QString, std::size_t> afterIndex;
    afterIndex.reserve(static_cast<qsizetype>(after.size()));
    for (std::size_t i = 0; i < after.size(); ++i) afterIndex.insert(after[i].reference().path(), i);

    std::vector<RawChange> raw;
    for (const DocumentSnapshot& old : before) {
        if (!afterIndex.contains(old.reference().path())) raw.push_back({Kind::Removed, old});
    }
    for (const DocumentSnapshot& now : after) {
        const auto found = beforeIndex.constFind(now.reference().path());
        classify(found == beforeIndex.cend() ? nullptr : &before[*found], now, raw);
    }
    return replay(before, std::move(raw), compare, includeMetadataChanges);
}

SnapshotDiff diffChangedResults(const std::vector<DocumentSnapshot>& before, const std::vector<DocumentSnapshot>& after,
                                const QSet<QString>& changedPaths,
                                const std::function<int(const DocumentSnapshot&, const DocumentSnapshot&)>& compare,
                                bool includeMetadataChanges)
{
    std::vector<RawChange> raw;
    // A path in neither result is skipped. Documents a limit pushed out must be among the paths
    // too, or their removal goes unreported. The set has no order, which replay's sort makes up
    // for.
    for (const QString& path : changedPaths) {
        const DocumentSnapshot* old = find(before, path);
        const DocumentSnapshot* now = find(after, path);
        if (old && !now) raw.push_back({Kind::Removed, *old});
        if (now) classify(old, *now, raw);
    }
    return replay(before, std::move(raw), compare, includeMetadataChanges);
}

}  // namespace vrex::firestore::embedded
