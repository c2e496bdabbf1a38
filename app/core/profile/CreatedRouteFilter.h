#pragma once

// Which of a person's created routes a profile's route list shows, and in what order, for the text
// typed into its search field and the chosen sort. No widgets.
#include "core/profile/RouteListSort.h"
#include "platform/firestore/Snapshots.h"
#include "platform/firestore/Value.h"

#include <QString>

#include <vector>

namespace vrex::profile {

// What a search matches a route document by: "<name> <grade> <Font label> <V label>", the grade
// part empty for a blank grade, lower-cased.
QString createdRouteSearchText(const firestore::ValueMap& route);

// `createdAt` as the database stores it; the start of the epoch when absent or not a timestamp
// (a creation time the server has not set yet reads as absent).
firestore::Timestamp createdRouteTime(const firestore::ValueMap& route);

// The documents whose search text contains the trimmed, lower-cased query (all for a blank one),
// sorted: newest (and any order without a rule of its own) by createdAt descending, oldest
// ascending, hardest and easiest by grade with ungraded routes last in both.
std::vector<firestore::DocumentSnapshot> shownCreatedRoutes(const std::vector<firestore::DocumentSnapshot>& routes,
                                                            const QString& query, RouteListSort sort);

}  // namespace vrex::profile
