#pragma once

#include "platform/firestore/Snapshots.h"
#include "platform/firestore/embedded/EmbeddedBackend.h"
#include "platform/firestore/wire/WireCodec.h"

#include <QHash>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace vrex::server {

// The documents of a snapshot whose stored versions its message carries, and for a whole query
// result the query, whose one read gives them all.
struct VersionQuery {
    std::vector<std::pair<QString, std::shared_ptr<const firestore::ValueMap>>> documents;
    std::optional<firestore::QueryDefinition> query;
};

struct StoredVersions {
    // A document's version when the store holds exactly the data the snapshot shows, else absent
    // (a pending write, or a commit after the snapshot was taken: its version says nothing of it).
    QHash<QString, std::int64_t> versions;
    std::int64_t lastVersion = 0;
};

// On the database thread: the versions of what the snapshot shows.
StoredVersions readStoredVersions(firestore::embedded::EmbeddedBackend& backend, const VersionQuery& wanted);

VersionQuery versionQueryOf(const firestore::QuerySnapshot& snapshot, bool whole, const firestore::QueryDefinition& query);
VersionQuery versionQueryOf(const firestore::DocumentSnapshot& snapshot);

// A query listener's message: every document when whole (the first snapshot), else the changes.
// With a resume version, documents unchanged since it go without their data.
firestore::wire::WireSnapshot queryMessage(std::int64_t listenId, const firestore::QuerySnapshot& snapshot, bool whole,
                                           std::optional<std::int64_t> resume, const StoredVersions& versions);
firestore::wire::WireSnapshot documentMessage(std::int64_t listenId, const firestore::DocumentSnapshot& snapshot,
                                              std::optional<std::int64_t> resume, const StoredVersions& versions);

firestore::wire::WireDocument wireDocumentOf(const firestore::DocumentSnapshot& snapshot, std::int64_t version = 0);

}  // namespace vrex::server
