/*
 * Lays a client's pending writes over stored documents. Overlay::of gathers what is pending,
 * wholeQueryRequest plans a read around it, answerReads runs the reads, and LocalReader merges
 * each answer with an overlay. A document's state is settled in a fixed order: stale state if
 * there is one, else the answer's document, then the pending writes on top. Where the overlay
 * touches a query's documents, the result is filtered, sorted and limited again here.
 */
#include "platform/firestore/embedded/LocalView.h"

#include "platform/firestore/embedded/QueryMatcher.h"

#include <numeric>

namespace vrex::firestore::embedded {

// Walks the batches in queue order, so writes to one path stay in the order they were made. The
// raw Write pointers point into batch->writes; the shared pointer beside each keeps the batch
// alive, but its writes vector must not be changed while an overlay is in use.
Overlay Overlay::of(const std::deque<std::shared_ptr<PendingBatch>>& pending, const std::optional<QString>& uid,
                    bool online, const QHash<QString, std::optional<StoredDocument>>& staleOverrides)
{
    Overlay overlay;
    overlay.online = online;
    for (const auto& batch : pending) {
        // With no user signed in, uid is empty and only batches made without a user match.
        if (batch->uid != uid) continue;
        for (const Write& write : batch->writes) overlay.pendingByPath[write.path].emplace_back(batch, &write);
    }
    if (!online) overlay.staleStates = staleOverrides;
    return overlay;
}

QSet<QString> Overlay::pathsCoveredBy(const QueryDefinition& query) const
{
    // A set, because a path may be both pending and stale, and its size feeds widenLimitBy, where
    // it must count once.
    QSet<QString> paths;
    for (auto it = pendingByPath.cbegin(); it != pendingByPath.cend(); ++it) {
        if (query.coversPath(it.key())) paths.insert(it.key());
    }
    for (auto it = staleStates.cbegin(); it != staleStates.cend(); ++it) {
        if (query.coversPath(it.key())) paths.insert(it.key());
    }
    return paths;
}

LocalDocument Overlay::withPendingWrites(const QString& path, std::shared_ptr<const ValueMap> base) const
{
    LocalDocument local{std::move(base), {}, false};
    const auto found = pendingByPath.constFind(path);
    if (found == pendingByPath.cend()) return local;
    std::optional<ValueMap> current;
    if (local.data) current = *local.data;
    // Each write is applied to the result of the one before; an empty current is passed as null,
    // meaning no document. The base map is shared and const, so the work is done on a copy.
    for (const auto& [batch, write] : *found) {
        const ApplyContext context{batch->localTime, false, &local.stamps};
        current = applyWrite(current ? &*current : nullptr, *write, context);
    }
    local.data = current ? std::make_shared<const ValueMap>(std::move(*current)) : nullptr;
    local.pending = true;
    return local;
}

ReadRequest wholeQueryRequest(const QueryDefinition& query, const Overlay& overlay)
{
    ReadRequest request;
    request.query = query;
    const QSet<QString> covered = overlay.pathsCoveredBy(query);
    // With a limit of 10 and 3 covered paths, 3 more documents are asked for, so 10 untouched ones
    // can remain even if all 3 drop out.
    request.widenLimitBy = covered.size();
    for (const QString& path : covered) {
        // LocalReader::base prefers the stale state, so the server's copy would go unused.
        if (!overlay.hasStaleState(path)) request.documents.push_back(path);
    }
    return request;
}

std::vector<ReadAnswer> answerReads(StoreReader& backend, const std::vector<ReadRequest>& requests, const Auth& auth)
{
    std::vector<ReadAnswer> answers(requests.size());
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const ReadRequest& request = requests[i];
        ReadAnswer& answer = answers[i];
        // Each request has its own try, so one failure leaves the other answers intact, and
        // answers[i] still belongs to requests[i].
        try {
            if (request.query) backend.authorizeList(*request.query, auth);
            for (const QString& path : request.documents) {
                // A path found absent is also in the hash, with an empty value, so it is not read
                // twice either.
                if (answer.documents.contains(path)) continue;
                answer.documents.insert(path, request.followsAnnouncements ? backend.announcedDocument(path)
                                                                           : backend.document(path));
            }
            if (request.authorizeGet) {
                const QString& path = *request.authorizeGet;
                // Two levels of optional: an empty outer one means no stale state, while an empty
                // inner one means the client still sees the document as absent. Without a stale
                // state the path must be in request.documents, or it is treated as absent.
                const std::optional<StoredDocument>& stored =
                    request.staleState ? *request.staleState : answer.documents.value(path);
                backend.authorizeGet(path, auth, stored ? stored->data.get() : nullptr);
            }
            if (request.query && request.listQuery) answer.listed = backend.query(*request.query, request.widenLimitBy);
        } catch (...) {
            // Discards whatever was read before the failure, so an answer with an error carries no
            // documents.
            answer = ReadAnswer{};
            answer.error = std::current_exception();
        }
    }
    return answers;
}

std::optional<StoredDocument> LocalReader::base(const QString& path) const
{
    const auto stale = overlay.staleStates.constFind(path);
    if (stale != overlay.staleStates.cend()) return *stale;
    // A path that was not requested gives the same empty result as an absent document.
    return answer.documents.value(path);
}

LocalDocument LocalReader::document(const QString& path) const
{
    const auto stored = base(path);
    LocalDocument local = overlay.withPendingWrites(path, stored ? stored->data : nullptr);
    // Under pending writes, or for an absent document, the version stays 0.
    if (!local.pending && stored && stored->data) local.version = stored->version;
    return local;
}

std::vector<LocalEntry> LocalReader::listed(const QueryDefinition& query) const
{
    const QSet<QString> changed = overlay.pathsCoveredBy(query);
    std::vector<LocalEntry> entries;
    entries.reserve(answer.listed.size() + static_cast<std::size_t>(changed.size()));
    for (const StoredDocument& document : answer.listed) {
        if (!changed.contains(document.path)) entries.push_back(LocalEntry{document.path, LocalDocument{document.data, {}, false, document.version}});
    }
    // Covered paths were skipped above and are added here once, including those the server did not
    // list. A document whose local state is absent is dropped.
    for (const QString& path : changed) {
        LocalDocument local = document(path);
        if (local.data) entries.push_back(LocalEntry{path, std::move(local)});
    }
    return entries;
}

std::vector<std::size_t> LocalReader::select(const QueryDefinition& query, const std::vector<LocalEntry>& entries) const
{
    if (!overlay.pathsCoveredBy(query).isEmpty()) return selectEntries(query, entries);
    // The list may have been widened for pending writes that were committed before it arrived.
    std::size_t first = 0;
    std::size_t count = entries.size();
    if (query.limit && static_cast<std::int64_t>(count) > *query.limit) {
        const auto keep = static_cast<std::size_t>(*query.limit);
        // With 12 entries and a limit of 10, limitToLast selects indexes 2 to 11, otherwise 0 to
        // 9.
        if (query.limitToLast) first = count - keep;
        count = keep;
    }
    std::vector<std::size_t> asListed(count);
    std::iota(asListed.begin(), asListed.end(), first);
    return asListed;
}

std::vector<std::size_t> selectEntries(const QueryDefinition& query, const std::vector<LocalEntry>& entries)
{
    std::vector<QueryCandidate> candidates;
    candidates.reserve(entries.size());
    // The candidates borrow the entries' paths or data by position, so the indexes returned are
    // indexes into entries.
    for (const LocalEntry& entry : entries) candidates.push_back({entry.path, entry.document.data.get()});
    return QueryMatcher(query).select(candidates);
}

}  // namespace vrex::firestore::embedded
