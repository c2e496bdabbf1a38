/*
 * Turns two or four live database queries into one live list of documents. Each query fills its
 * own slot in a state shared by the callbacks of one listen, and an answer makes madeRoutesOf
 * merge all slots again from scratch, so nothing has to be patched when a document leaves a query.
 * The order of the queries carries meaning: the first opens the gate for output and passes on its
 * errors, and a later one wins when a document comes back twice.
 */
#include "features/routes/data/MadeRoutesQuery.h"

#include "platform/firestore/References.h"

#include <QHash>

#include <algorithm>
#include <memory>
#include <optional>

namespace vrex {

namespace {

const QString madeRoutesCreatedAt = QStringLiteral("createdAt");

// The creation time in microseconds; 0 for anything that is not a database timestamp.
std::int64_t madeRoutesCreatedMicros(const firestore::DocumentSnapshot& document)
{
    const firestore::Value value = document.get(madeRoutesCreatedAt);
    const auto* stamp = value.getIf<firestore::Timestamp>();
    return stamp ? stamp->toMicrosecondsSinceEpoch() : 0;
}

// Searches every collection named `group`, wherever it sits in the tree. Firestore leaves
// documents without the ordering field out of the result. Limiting each query is enough for the
// merged list: a document among the newest `limit` overall is also among the newest `limit` of its
// own query.
Stream<RouteDocuments> madeRoutesQuery(firestore::Firestore database, const QString& group, const QString& field,
                                       firestore::FilterOperator op, const QString& uid, int limit)
{
    return database.collectionGroup(group)
        .where(field, op, uid)
        .orderBy(madeRoutesCreatedAt, true)
        .limit(limit)
        .snapshots()
        .map([](const firestore::QuerySnapshot& snapshot) { return snapshot.docs(); });
}

// What one listen of the merge holds.
struct MadeRoutesMerge {
    // One entry per query at the same index, empty until that query answers.
    std::vector<RouteDocuments> slots;
    // Set by the first answer of query 0, even an empty one, and not reset afterwards.
    bool createdKnown = false;
    std::vector<StreamSubscription> subscriptions;
};

}  // namespace

// With slots [A, B] and [B, C], times A 5, B 3, C 4 and limit 2, the merge is A, B, C, the sorted
// order is 0, 2, 1 and the result is A, C.
RouteDocuments madeRoutesOf(const std::vector<RouteDocuments>& slots, int limit)
{
    RouteDocuments merged;
    QHash<QString, std::size_t> placeOfPath;
    for (const RouteDocuments& slot : slots) {
        for (const firestore::DocumentSnapshot& document : slot) {
            const QString path = document.reference().path();
            const auto known = placeOfPath.constFind(path);
            if (known != placeOfPath.cend()) {
                merged[*known] = document;  // the later query's data, at the first place
                continue;
            }
            placeOfPath.insert(path, merged.size());
            merged.push_back(document);
        }
    }
    std::vector<std::int64_t> times;
    times.reserve(merged.size());
    for (const auto& document : merged) times.push_back(madeRoutesCreatedMicros(document));
    std::vector<std::size_t> order(merged.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorting indices reads each time once and copies only the documents that are kept. The stable
    // sort leaves equal times, such as several zeros, in merged order.
    std::stable_sort(order.begin(), order.end(), [&times](std::size_t a, std::size_t b) { return times[a] > times[b]; });
    // A negative limit counts as 0; cast directly, -1 would become a huge unsigned number and keep
    // everything.
    const std::size_t kept = std::min(order.size(), static_cast<std::size_t>(std::max(limit, 0)));
    RouteDocuments newestFirst;
    newestFirst.reserve(kept);
    for (std::size_t i = 0; i < kept; ++i) newestFirst.push_back(merged[order[i]]);
    return newestFirst;
}

Stream<RouteDocuments> mergeMadeRoutes(std::vector<Stream<RouteDocuments>> queries, int limit)
{
    return Stream<RouteDocuments>([queries = std::move(queries),
                                   limit](std::shared_ptr<StreamSink<RouteDocuments>> sink) -> std::function<void()> {
        auto merge = std::make_shared<MadeRoutesMerge>();
        // Sized before any listen, so a query that answers at once already finds its slot.
        merge->slots.resize(queries.size());
        // The state owns the subscriptions, so a strong pointer in their callbacks could close a
        // cycle that is never freed. An answer arriving after the state is gone stops at the
        // failed lock.
        const std::weak_ptr<MadeRoutesMerge> weak = merge;
        for (std::size_t i = 0; i < queries.size(); ++i) {
            const auto onDocuments = [weak, sink, i, limit](const RouteDocuments& documents) {
                const auto state = weak.lock();
                if (!state) return;
                state->slots[i] = documents;
                if (i == 0) state->createdKnown = true;
                if (state->createdKnown) sink->add(madeRoutesOf(state->slots, limit));
            };
            // Only the created routes can fail the list; the other queries keep their last documents.
            const auto onError = [sink, i](std::exception_ptr error) {
                if (i == 0) sink->addError(error);
            };
            merge->subscriptions.push_back(queries[i].listen(onDocuments, onError, {}));
        }
        return [merge] {
            for (StreamSubscription& subscription : merge->subscriptions) subscription.cancel();
        };
    });
}

Stream<RouteDocuments> watchMadeRoutes(firestore::Firestore database, const QString& uid, int limit, bool outdoor)
{
    using Op = firestore::FilterOperator;
    const QString creatorId = QStringLiteral("creatorId");
    const QString coAuthorIds = QStringLiteral("coAuthorIds");
    // The creator query has to stay first, as slot 0 decides when output begins.
    std::vector<Stream<RouteDocuments>> queries{
        madeRoutesQuery(database, QStringLiteral("routes"), creatorId, Op::Equal, uid, limit),
        madeRoutesQuery(database, QStringLiteral("routes"), coAuthorIds, Op::ArrayContains, uid, limit)};
    if (outdoor) {
        queries.push_back(madeRoutesQuery(database, QStringLiteral("problems"), creatorId, Op::Equal, uid, limit));
        queries.push_back(madeRoutesQuery(database, QStringLiteral("problems"), coAuthorIds, Op::ArrayContains, uid, limit));
    }
    return mergeMadeRoutes(std::move(queries), limit);
}

}  // namespace vrex
