/*
 * Keeps a wall's live route list and its statistics totals in one shared State and tells the owner
 * when they change. Setting a new limit and retrying both replace the live subscription, whose
 * snapshots and errors go into the load. Totals come from a separate one-time read that starts on
 * entering a popularity order. Callbacks and the read hold State weakly, so an answer that arrives
 * after the feed is gone finds nothing to update.
 */
#include "features/walls/data/detail/WallRouteListFeed.h"

#include "core/data/WallSpace.h"
#include "core/data/WallSpaceRefs.h"
#include "core/network/ChaosMonkey.h"
#include "core/utils/UncaughtErrors.h"
#include "platform/firestore/FieldPath.h"
#include "platform/firestore/References.h"
#include "platform/firestore/ResourcePath.h"

namespace vrex {

struct WallRouteListFeed::State {
    firestore::Firestore db;
    QString wallId;
    std::function<void()> onChanged;
    // -1 until the first setLimit; retry does nothing while it is negative.
    int limit = -1;
    StreamSubscription routes;
    RouteListLoad load;
    bool popularity = false;
    // Goes up on leaving as well as on entering: enter (1), leave (2), enter (3), and a late
    // answer to read 1 no longer matches, although popularity is on again.
    int statsRead = 0;  // which entry into the popularity orders a read answers
    RouteStatTotals totals;

    void changed() const
    {
        if (onChanged) onChanged();
    }
};

namespace {

using WallRouteListState = std::shared_ptr<WallRouteListFeed::State>;

firestore::Query wallRouteListQuery(const firestore::Firestore& db, const QString& wallId, int limit)
{
    const firestore::CollectionReference routes =
        db.collection(WallSpaceRefs::routesOf(firestore::resource_path::requireSegment(wallId)));
    // Indoors newest first; outdoors the database's order of ids.
    const firestore::Query ordered = isOutdoorId(wallId)
                                         ? firestore::Query(routes)
                                         : routes.orderBy(firestore::FieldPath(QStringLiteral("createdAt")), true);
    // Applied after the ordering, so a limit of 20 indoors keeps the 20 newest. Ordering by
    // createdAt also leaves out documents that lack the field.
    return ordered.limit(limit);
}

// Takes its arguments by value, since it is still running after the caller has returned.
QCoro::Task<> wallRouteListReadStats(std::weak_ptr<WallRouteListFeed::State> weak, firestore::Query query, int read)
{
    std::vector<firestore::ValueMap> documents;
    try {
        std::function<QCoro::Task<firestore::QuerySnapshot>()> operation = [query] { return query.get(); };
        const firestore::QuerySnapshot snapshot =
            co_await ChaosMonkey::instance().guardFuture<firestore::QuerySnapshot>(std::move(operation));
        documents.reserve(snapshot.size());
        for (const firestore::DocumentSnapshot& document : snapshot.docs()) documents.push_back(document.data());
    } catch (...) {
        documents.clear();  // a failed read counts no sends and no attempts
    }
    // Locked only after the await, so a pending read does not keep State alive.
    const auto state = weak.lock();
    if (!state || !state->popularity || state->statsRead != read) co_return;
    state->totals = WallRouteListRules::statTotalsOf(documents);
    state->changed();
}

void wallRouteListListen(const WallRouteListState& state)
{
    // Cancelled before the new query is built, so the old limit's listener cannot deliver any
    // more, even when building the query throws.
    state->routes.cancel();
    firestore::Query query;
    try {
        query = wallRouteListQuery(state->db, state->wallId, state->limit);
    } catch (...) {
        // A wall id that names no document (from a link) fails the list, not the page.
        state->load.failed(std::current_exception());
        return;
    }
    std::function<Stream<firestore::QuerySnapshot>()> operation = [query] { return query.snapshots(); };
    const Stream<firestore::QuerySnapshot> snapshots =
        ChaosMonkey::instance().guardStream<firestore::QuerySnapshot>(std::move(operation));
    // State owns the subscription and the subscription its callbacks; a shared pointer captured
    // here would make a cycle that keeps State alive.
    const std::weak_ptr<WallRouteListFeed::State> weak = state;
    state->routes = snapshots.listen(
        [weak](const firestore::QuerySnapshot& snapshot) {
            const auto alive = weak.lock();
            if (!alive) return;
            alive->load.received(routesOfDocuments(snapshot.docs()));
            alive->changed();
        },
        [weak](std::exception_ptr error) {
            const auto alive = weak.lock();
            if (!alive) return;
            alive->load.failed(error);
            alive->changed();
        });
}

}  // namespace

std::vector<ClimbingRoute> routesOfDocuments(const std::vector<firestore::DocumentSnapshot>& documents)
{
    std::vector<ClimbingRoute> routes;
    routes.reserve(documents.size());
    // Local writes show at once: a pending creation time reads as its estimate, which is what the
    // snapshot's own data holds (read in place, not copied).
    for (const firestore::DocumentSnapshot& document : documents) {
        const std::shared_ptr<const firestore::ValueMap>& data = document.rawData();
        // A document without data still gives a route, built from its id and an empty map, so the
        // result has one entry per document.
        routes.push_back(data ? ClimbingRoute::fromMap(document.id(), *data) : ClimbingRoute::fromMap(document.id(), {}));
    }
    return routes;
}

WallRouteListFeed::WallRouteListFeed(firestore::Firestore db, QString wallId)
    : state_(std::make_shared<State>())
{
    state_->db = std::move(db);
    state_->wallId = std::move(wallId);
}

WallRouteListFeed::~WallRouteListFeed()
{
    // Cleared before the cancel, so that nothing still holding State can call back into the owner.
    state_->onChanged = nullptr;
    state_->routes.cancel();
}

void WallRouteListFeed::setOnChanged(std::function<void()> onChanged) { state_->onChanged = std::move(onChanged); }

void WallRouteListFeed::setLimit(int limit)
{
    if (limit == state_->limit) return;
    // Stored first, because the listen below builds its query from it.
    state_->limit = limit;
    wallRouteListListen(state_);
}

int WallRouteListFeed::limit() const { return state_->limit; }

void WallRouteListFeed::retry()
{
    if (state_->limit < 0) return;
    // Comes before the listen, which can record a failure at once; the other way round, that
    // failure would be followed by the retrying mark.
    state_->load.retrying();
    wallRouteListListen(state_);
    state_->changed();
}

const RouteListLoad& WallRouteListFeed::load() const { return state_->load; }

void WallRouteListFeed::setPopularityWanted(bool wanted)
{
    if (wanted == state_->popularity) return;
    state_->popularity = wanted;
    ++state_->statsRead;
    // Noted before the reset, so leaving tells the owner only when there were totals to drop.
    const bool hadTotals = !state_->totals.sends.isEmpty() || !state_->totals.attempts.isEmpty();
    state_->totals = RouteStatTotals();
    if (wanted) {
        const QString wallId = state_->wallId;
        firestore::Query statistics;
        try {
            statistics =
                state_->db.collection(WallSpaceRefs::statsFor(firestore::resource_path::requireSegment(wallId)))
                    .where(firestore::FieldPath(QStringLiteral("wallId")), firestore::FilterOperator::Equal, wallId);
        } catch (...) {
            return;  // no statistics for a wall id that names no document: every count stays 0
        }
        runUnawaited(wallRouteListReadStats(state_, statistics, state_->statsRead));
    } else if (hadTotals) {
        state_->changed();
    }
}

const RouteStatTotals& WallRouteListFeed::totals() const { return state_->totals; }

}  // namespace vrex
