#pragma once

// The tags of the routes a climber sent, for the profile's tag chart: the climber's indoor send
// records live, each route's tags read once from its document.
#include "features/profile/domain/charts/SentTagCounts.h"
#include "platform/async/Stream.h"
#include "platform/firestore/Firestore.h"
#include "platform/providers/Providers.h"

#include <QString>

namespace vrex {

// How many route documents are read at once; the next ones wait until all of these are done.
inline constexpr int kSentRouteTagReadsAtOnce = 20;

// The tag counts of the climber's sent routes (`countSentTags`), one value per snapshot of the
// records (uid and sent), the snapshots handled one after another. Each listen keeps its own route
// id → tags cache, so a route is read once while it lasts and a later snapshot reads only routes
// not met before; a failed or unsafe read counts as a route without tags and is not tried again.
// A failed records query is the stream's error.
Stream<SentTagCounts> watchSentRouteTags(firestore::Firestore db, QString uid);

// watchSentRouteTags on the app's database by uid; disposed when nothing watches it.
extern const providers::StreamProviderFamily<SentTagCounts, QString> sentRouteTagsProvider;

}  // namespace vrex
