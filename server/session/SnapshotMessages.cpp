/*
 * Turns engine snapshots into wire messages for a listener. Both message builders pass documents
 * through sessionWireDocument, which drops the data of those a resuming client already holds; a
 * query message carries either all documents or just the changes.
 */
#include "server/session/SnapshotMessages.h"

namespace vrex::server {

using firestore::DocumentSnapshot;
using firestore::QuerySnapshot;
using firestore::wire::WireDocument;
using firestore::wire::WireSnapshot;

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

WireDocument sessionWireDocument(const DocumentSnapshot& snapshot, std::optional<std::int64_t> resume)
{
    const std::int64_t version = snapshot.storedVersion();
    WireDocument d = wireDocumentOf(snapshot, version);
    // Version 0 and pending writes rule out keeping. With resume 40, a document stored at 37 goes
    // as kept without data, one at 41 goes in full.
    if (resume && version != 0 && version <= *resume && !d.hasPendingWrites) {
        d.kept = true;
        d.data.reset();
        d.pendingServerTimestamps.clear();
    }
    return d;
}

}  // namespace

WireSnapshot queryMessage(std::int64_t listenId, const QuerySnapshot& snapshot, bool whole,
                          std::optional<std::int64_t> resume, std::int64_t version)
{
    WireSnapshot m;
    m.listenId = listenId;
    m.version = version;
    m.whole = whole;
    m.fromCache = snapshot.metadata().isFromCache;
    m.hasPendingWrites = snapshot.metadata().hasPendingWrites;
    if (whole) {
        for (const auto& d : snapshot.docs()) m.documents.push_back(sessionWireDocument(d, resume));
    } else {
        for (const auto& c : snapshot.docChanges()) {
            // A removed document is named by its path alone. The others get no resume version, so
            // a change carries its data even when the listener resumed.
            WireDocument d = c.type() == firestore::DocumentChange::Type::Removed
                                 ? WireDocument{c.doc().reference().path(), 0, nullptr, false, false, {}}
                                 : sessionWireDocument(c.doc(), std::nullopt);
            m.changes.push_back({c.type(), std::move(d), c.oldIndex(), c.newIndex()});
        }
    }
    // Positions count in the full current result, not in the changes, so they can point at
    // documents this message does not carry.
    const auto& docs = snapshot.docs();
    for (std::size_t i = 0; i < docs.size(); ++i)
        if (docs[i].metadata().hasPendingWrites) m.pendingPositions.push_back(static_cast<int>(i));
    return m;
}

WireSnapshot documentMessage(std::int64_t listenId, const DocumentSnapshot& snapshot, std::optional<std::int64_t> resume,
                             std::int64_t version)
{
    WireSnapshot m;
    m.listenId = listenId;
    m.version = version;
    m.whole = true;
    m.fromCache = snapshot.metadata().isFromCache;
    m.hasPendingWrites = snapshot.metadata().hasPendingWrites;
    m.documents.push_back(sessionWireDocument(snapshot, resume));
    return m;
}

}  // namespace vrex::server
