#include "server/session/SnapshotMessages.h"

namespace vrex::server {

using firestore::DocumentSnapshot;
using firestore::QuerySnapshot;
using firestore::wire::WireDocument;
using firestore::wire::WireSnapshot;

StoredVersions readStoredVersions(firestore::embedded::EmbeddedBackend& backend, const VersionQuery& wanted)
{
    StoredVersions out;
    out.lastVersion = backend.lastVersion();
    QHash<QString, firestore::embedded::StoredDocument> read;
    if (wanted.query) {
        for (auto& stored : backend.query(*wanted.query)) read.insert(stored.path, std::move(stored));
    }
    for (const auto& [path, shown] : wanted.documents) {
        if (!shown) continue;
        auto it = read.constFind(path);
        std::optional<firestore::embedded::StoredDocument> stored;
        if (it != read.constEnd()) stored = *it;
        else stored = backend.document(path);
        if (stored && stored->data && *stored->data == *shown) out.versions.insert(path, stored->version);
    }
    return out;
}

VersionQuery versionQueryOf(const QuerySnapshot& snapshot, bool whole, const firestore::QueryDefinition& query)
{
    VersionQuery wanted;
    if (whole) {
        wanted.query = query;
        for (const auto& d : snapshot.docs()) wanted.documents.emplace_back(d.reference().path(), d.rawData());
    } else {
        for (const auto& c : snapshot.docChanges())
            if (c.type() != firestore::DocumentChange::Type::Removed)
                wanted.documents.emplace_back(c.doc().reference().path(), c.doc().rawData());
    }
    return wanted;
}

VersionQuery versionQueryOf(const DocumentSnapshot& snapshot)
{
    VersionQuery wanted;
    wanted.documents.emplace_back(snapshot.reference().path(), snapshot.rawData());
    return wanted;
}

WireDocument wireDocumentOf(const DocumentSnapshot& snapshot, std::int64_t version)
{
    WireDocument d;
    d.path = snapshot.reference().path();
    d.version = version;
    d.data = snapshot.rawData();
    d.hasPendingWrites = snapshot.metadata().hasPendingWrites;
    d.pendingServerTimestamps = snapshot.pendingServerTimestamps();
    return d;
}

namespace {

WireDocument sessionWireDocument(const DocumentSnapshot& snapshot, std::optional<std::int64_t> resume,
                                 const StoredVersions& versions)
{
    const std::int64_t version = versions.versions.value(snapshot.reference().path(), 0);
    WireDocument d = wireDocumentOf(snapshot, version);
    if (resume && version != 0 && version <= *resume && !d.hasPendingWrites) {
        d.kept = true;
        d.data.reset();
        d.pendingServerTimestamps.clear();
    }
    return d;
}

}  // namespace

WireSnapshot queryMessage(std::int64_t listenId, const QuerySnapshot& snapshot, bool whole,
                          std::optional<std::int64_t> resume, const StoredVersions& versions)
{
    WireSnapshot m;
    m.listenId = listenId;
    m.version = versions.lastVersion;
    m.whole = whole;
    m.fromCache = snapshot.metadata().isFromCache;
    m.hasPendingWrites = snapshot.metadata().hasPendingWrites;
    if (whole) {
        for (const auto& d : snapshot.docs()) m.documents.push_back(sessionWireDocument(d, resume, versions));
    } else {
        for (const auto& c : snapshot.docChanges()) {
            WireDocument d = c.type() == firestore::DocumentChange::Type::Removed
                                 ? WireDocument{c.doc().reference().path(), 0, nullptr, false, false, {}}
                                 : sessionWireDocument(c.doc(), std::nullopt, versions);
            m.changes.push_back({c.type(), std::move(d), c.oldIndex(), c.newIndex()});
        }
    }
    const auto& docs = snapshot.docs();
    for (std::size_t i = 0; i < docs.size(); ++i)
        if (docs[i].metadata().hasPendingWrites) m.pendingPositions.push_back(static_cast<int>(i));
    return m;
}

WireSnapshot documentMessage(std::int64_t listenId, const DocumentSnapshot& snapshot, std::optional<std::int64_t> resume,
                             const StoredVersions& versions)
{
    WireSnapshot m;
    m.listenId = listenId;
    m.version = versions.lastVersion;
    m.whole = true;
    m.fromCache = snapshot.metadata().isFromCache;
    m.hasPendingWrites = snapshot.metadata().hasPendingWrites;
    m.documents.push_back(sessionWireDocument(snapshot, resume, versions));
    return m;
}

}  // namespace vrex::server
