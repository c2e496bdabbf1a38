/*
 * Turns server answers and committed batches into changes of the local document cache.
 * storeServerStates() and applyCommittedBatch() each work out a list of paths with their next
 * state, where none means removal, and pass it to writeCacheStates(), which stores the list in one
 * commit and announces it. Version numbers decide what may overwrite what: a cached copy at
 * version 0 yields to a later server state.
 */
#include "platform/firestore/client/CacheUpdates.h"

#include "platform/firestore/embedded/SqliteDocumentStore.h"
#include "platform/firestore/embedded/WriteApplier.h"

#include <QHash>
#include <QSet>

namespace vrex::firestore::client {

using embedded::CommitResult;
using embedded::DocumentStore;
using embedded::DocumentWrite;
using embedded::EmbeddedBackend;
using embedded::StoredDocument;

namespace {

// One transaction of the cache: the documents' new states (none: removed), announced together.
void writeCacheStates(EmbeddedBackend& cache, const std::vector<std::pair<QString, std::optional<StoredDocument>>>& next)
{
    if (next.empty()) return;
    DocumentStore& store = cache.documentStore();
    DocumentStore::CommitStart start;
    for (const auto& [path, state] : next) start.paths.push_back(path);
    const std::unique_ptr<DocumentStore::Commit> commit = store.beginCommit(start);
    CommitResult result;
    for (const auto& [path, state] : next) {
        // Read before the put or remove, so the announced change carries the state the document
        // had until now.
        std::optional<StoredDocument> before = store.get(path);
        if (state) commit->put(*state);
        else commit->remove(path);
        result.writes.push_back(DocumentWrite{path, std::move(before), state});
    }
    result.version = commit->version();
    commit->finish();
    cache.announceCommit(result);
}

}  // namespace

void storeServerStates(EmbeddedBackend& cache, const std::vector<ServerState>& states)
{
    DocumentStore& store = cache.documentStore();
    std::vector<std::pair<QString, std::optional<StoredDocument>>> next;
    QSet<QString> seen;
    // The last state of a path in the list is the newest the server sent.
    for (auto it = states.rbegin(); it != states.rend(); ++it) {
        const ServerState& state = *it;
        if (seen.contains(state.path)) continue;
        // Marked before the version check, so an older state of the same path is not tried when
        // the newest is skipped.
        seen.insert(state.path);
        const std::optional<StoredDocument> cached = store.get(state.path);
        if (!state.data) {
            // The server shows it missing now: whatever the cache holds is older.
            if (cached) next.emplace_back(state.path, std::nullopt);
            continue;
        }
        // With version 7 cached, a state at 6 or 7 is skipped and one at 8 is stored. Version 0 on
        // both sides does not count as equal, so an unversioned copy is replaced.
        if (cached && (cached->version > state.version || (cached->version == state.version && state.version > 0))) continue;
        StoredDocument document;
        document.path = state.path;
        document.data = state.data;
        document.version = state.version;
        next.emplace_back(state.path, std::move(document));
    }
    writeCacheStates(cache, next);
}

// Queries the cache as it is now, so the server's answer has to be stored first; otherwise
// outdated copies count as matches.
std::vector<QString> pathsTheServerLeftOut(EmbeddedBackend& cache, const QueryDefinition& query, const QSet<QString>& serverPaths)
{
    std::vector<QString> left;
    for (const StoredDocument& document : cache.query(query)) {
        if (!serverPaths.contains(document.path)) left.push_back(document.path);
    }
    return left;
}

void applyCommittedBatch(EmbeddedBackend& cache, const std::vector<Write>& writes, Timestamp commitTime, std::int64_t version)
{
    DocumentStore& store = cache.documentStore();
    QHash<QString, std::optional<ValueMap>> states;
    std::vector<QString> order;
    for (const Write& write : writes) {
        // Later writes to a path build on the result of earlier ones: a set followed by an update
        // of the same document updates what the set made. The order vector keeps first appearance,
        // since QHash has no order.
        if (!states.contains(write.path)) {
            // A path skipped below is not entered in states, so its later writes in the batch come
            // here and are skipped too.
            const std::optional<StoredDocument> cached = store.get(write.path);
            // A listener brought the commit's own state (or a later one) already.
            if (cached && version > 0 && cached->version >= version) continue;
            states.insert(write.path, cached ? std::optional<ValueMap>(*cached->data) : std::nullopt);
            order.push_back(write.path);
        }
        std::optional<ValueMap>& state = states[write.path];
        state = embedded::applyWrite(state ? &*state : nullptr, write,
                                     embedded::ApplyContext{commitTime, false, nullptr});
    }
    std::vector<std::pair<QString, std::optional<StoredDocument>>> next;
    for (const QString& path : order) {
        const std::optional<ValueMap>& state = states[path];
        if (!state) {
            next.emplace_back(path, std::nullopt);
            continue;
        }
        StoredDocument document;
        document.path = path;
        document.data = std::make_shared<const ValueMap>(*state);
        // Not a stored version: the server's state replaces it, whatever version it comes at.
        document.version = 0;
        document.createTime = commitTime;
        document.updateTime = commitTime;
        next.emplace_back(path, std::move(document));
    }
    writeCacheStates(cache, next);
}

void clearCache(EmbeddedBackend& cache)
{
    // Only the SQLite store is emptied; for another kind of store this does nothing.
    auto* store = dynamic_cast<embedded::SqliteDocumentStore*>(&cache.documentStore());
    if (!store) return;
    CommitResult result;
    // Each change is announced without a before or after state, just the path.
    for (QString& path : store->removeAll()) result.writes.push_back(DocumentWrite{std::move(path), std::nullopt, std::nullopt});
    result.version = store->lastVersion();
    cache.announceCommit(result);
}

}  // namespace vrex::firestore::client
