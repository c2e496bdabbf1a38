#pragma once

// The wall route list's own reads: the live query of the wall's routes (indoors newest first,
// outdoors in the database's order), made again only when its limit changes, and one read of every
// climber's statistics of the wall for each time the list enters a popularity order. Everything
// runs on the UI thread; the owner (the list) is told after each change.
#include "features/walls/domain/detail/RouteListLoad.h"
#include "features/walls/domain/detail/WallRouteListRules.h"
#include "platform/async/Stream.h"
#include "platform/firestore/Firestore.h"
#include "platform/firestore/Snapshots.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace vrex {

// The routes of a query's documents, in its order.
std::vector<ClimbingRoute> routesOfDocuments(const std::vector<firestore::DocumentSnapshot>& documents);

class WallRouteListFeed {
public:
    WallRouteListFeed(firestore::Firestore db, QString wallId);
    ~WallRouteListFeed();
    WallRouteListFeed(const WallRouteListFeed&) = delete;
    WallRouteListFeed& operator=(const WallRouteListFeed&) = delete;

    // Called after every change of load() or totals().
    void setOnChanged(std::function<void()> onChanged);

    // Listens to the routes with this limit; the query stays when the limit is the one it was made
    // with. The routes shown stay until the new query's first answer.
    void setLimit(int limit);
    int limit() const;
    // Makes the query again after a failure (same limit).
    void retry();
    const RouteListLoad& load() const;

    // Whether a popularity order is on: entering it reads the statistics once, staying keeps them,
    // leaving drops them (the next entry reads again).
    void setPopularityWanted(bool wanted);
    // The statistics' totals; empty outside a popularity order, before the read answers and after it
    // failed.
    const RouteStatTotals& totals() const;

    // What the reads' callbacks reach while the feed lives (defined with the implementation).
    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace vrex
