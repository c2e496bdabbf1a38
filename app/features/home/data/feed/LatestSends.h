#pragma once

#include "core/ascents/RouteStat.h"
#include "platform/async/Stream.h"
#include "platform/firestore/Firestore.h"
#include "platform/providers/Providers.h"

#include <vector>

namespace vrex {

// Everybody's latest indoor ascent records ("userRouteStats" by "sentAt", newest first), live, as
// many as latestSendsReadLimit(limit) reads; each snapshot read into records in its order.
Stream<std::vector<RouteStat>> watchLatestSendRecords(firestore::Firestore database, int limit);

// The latest sends for a list of that limit in the short (14 days) or long (31 days) window, the
// content shield applied, live while watched (latestSendsFrom; the present time of each snapshot
// from the app's clock). Not cut to the limit.
extern const providers::StreamProviderFamily<std::vector<RouteStat>, int, bool> latestSendsProvider;

}  // namespace vrex
