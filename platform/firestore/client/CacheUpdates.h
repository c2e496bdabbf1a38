#pragma once

#include "platform/firestore/QueryDefinition.h"
#include "platform/firestore/Value.h"
#include "platform/firestore/Write.h"
#include "platform/firestore/embedded/EmbeddedBackend.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// How the server's answers reach this device's copy of its documents. Each runs on the cache's
// database thread, writes in one transaction, and tells the cache's observers (the engine's
// listeners) what changed.
namespace vrex::firestore::client {

// A document as the server showed it (no data: missing) at its stored version.
struct ServerState {
    QString path;
    std::shared_ptr<const ValueMap> data;
    std::int64_t version = 0;
};

// Puts the states into the cache, each unless the cache holds it at a newer version already.
void storeServerStates(embedded::EmbeddedBackend& cache, const std::vector<ServerState>& states);

// The paths the cache would answer the query with that are not among `serverPaths`: documents the
// server no longer shows there (deleted, changed, or no longer readable), to be asked for again.
std::vector<QString> pathsTheServerLeftOut(embedded::EmbeddedBackend& cache, const QueryDefinition& query,
                                           const QSet<QString>& serverPaths);

// A batch the server committed at `commitTime` as `version` (0: not known), applied to the cached
// documents it wrote that no listener has brought to that version yet. The result is the
// server's unless others wrote those documents meanwhile, so it is kept without a version: the
// server's own state replaces it when a listener or a read brings it.
void applyCommittedBatch(embedded::EmbeddedBackend& cache, const std::vector<Write>& writes, Timestamp commitTime,
                         std::int64_t version);

// Empties the cache (another user signed in).
void clearCache(embedded::EmbeddedBackend& cache);

}  // namespace vrex::firestore::client
