#pragma once

// The one route a route page shows, live from its document (walls/{wallId}/routes/{routeId}, or
// the problem of an outdoor area): the route while the document exists, none once it does not,
// and the stream's error when the read is refused. Local writes show at once; times the server has
// not confirmed yet read as their estimates. Ids that are not single plain path segments (from an
// address, say) name no document: none, without a read.
#include "core/routes/ClimbingRoute.h"
#include "platform/async/Stream.h"
#include "platform/firestore/Firestore.h"
#include "platform/providers/Providers.h"

#include <QString>

#include <optional>

namespace vrex {


Stream<std::optional<ClimbingRoute>> watchRouteDocument(firestore::Firestore db, QString wallId, QString routeId);

// Over the session's database; disposed when no page watches it.
// The route of (wall id, route id).
extern const providers::StreamProviderFamily<std::optional<ClimbingRoute>, QString, QString> routeDocumentProvider;

}  // namespace vrex
