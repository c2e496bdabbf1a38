#pragma once

#include "core/social/shield/ContentShield.h"
#include "platform/firestore/Snapshots.h"

#include <QString>

#include <vector>

namespace vrex {

// The wall of a feed route: its "wallId" text, or, when the field is missing, the wall document of
// its path. Empty when neither names one (the screen shows no card for it).
QString feedRouteWallId(const firestore::DocumentSnapshot& route);

// Whether a route of the feed may be shown to the viewer: it has data, the content shield hides
// neither its creator nor its path, and it is visible to the viewer (not hidden, their own, or in
// administrator mode).
bool feedRouteVisible(const firestore::DocumentSnapshot& route, const ContentShield& shield, bool adminMode,
                      const QString& viewerUid);

// The routes of the list that may be shown, in their order.
std::vector<firestore::DocumentSnapshot> visibleFeedRoutes(const std::vector<firestore::DocumentSnapshot>& routes,
                                                           const ContentShield& shield, bool adminMode,
                                                           const QString& viewerUid);

}  // namespace vrex
