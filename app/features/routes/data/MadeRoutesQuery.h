#pragma once

// The queries behind RouteRepository::watchMadeRoutes: the route documents a user made, created or
// co-authored, indoors and (when asked) outdoors, live.
#include "core/routes/RouteRepository.h"
#include "platform/async/Stream.h"
#include "platform/firestore/Firestore.h"
#include "platform/firestore/Snapshots.h"

#include <QString>

#include <vector>

namespace vrex {

// The routes the user created or co-authors (and the outdoor problems when `outdoor`), newest
// `createdAt` first, at most `limit`. Only the created routes' query can fail the stream; the
// others fail silently and keep their last documents. The first list comes once the created routes
// are known.
Stream<RouteDocuments> watchMadeRoutes(firestore::Firestore database, const QString& uid, int limit = 100,
                                       bool outdoor = false);

// The merge behind watchMadeRoutes, over any live queries: the latest documents of each query (its
// slot), nothing before the first query answers, then after every answer the documents of all
// slots merged by path (listed where first met, with the data of the last query that returned it),
// newest `createdAt` first, at most `limit`. Only the first query's errors reach the listener.
// Listening subscribes to the queries in order; cancelling cancels them in order.
Stream<RouteDocuments> mergeMadeRoutes(std::vector<Stream<RouteDocuments>> queries, int limit);

// One emitted list of the merge: the slots in query order, merged, sorted and cut. A `createdAt`
// that is not a database timestamp counts as the oldest.
RouteDocuments madeRoutesOf(const std::vector<RouteDocuments>& slots, int limit);

}  // namespace vrex
