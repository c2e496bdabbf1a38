/*
 * Turns the signed-in user's favourite records into a live list, newest first. The provider
 * watches the uid, listens to the matching "routeFavorites" records and passes each snapshot
 * through favoriteRoutesNewestFirst(). The query asks for no order, so the sorting happens here,
 * where records without a settled time can be placed too.
 */
#include "features/home/data/feed/FavoriteRoutes.h"

#include "core/account/AccountProviders.h"
#include "core/utils/FsParse.h"
#include "platform/firestore/Firestore.h"
#include "platform/firestore/References.h"

#include <algorithm>

namespace vrex {

std::vector<FavoriteRouteRef> favoriteRoutesNewestFirst(const std::vector<firestore::DocumentSnapshot>& records)
{
    const QString createdAtField = QStringLiteral("createdAt");
    std::vector<FavoriteRouteRef> favorites;
    favorites.reserve(records.size());
    for (const auto& record : records) {
        // A record without data is left out, so the result may be shorter than the input.
        if (!record.rawData()) continue;
        const firestore::ValueMap& data = *record.rawData();
        FavoriteRouteRef ref;
        ref.id = record.id();
        ref.routeId = FsParse::textOf(data.value(QStringLiteral("routeId")));
        ref.wallId = FsParse::textOf(data.value(QStringLiteral("wallId")));
        // The raw data hold the local estimate of a server time not yet confirmed: the newest of
        // all, which would put a favourite just added before every dated one.
        const auto& pending = record.pendingServerTimestamps();
        // Only the top-level field counts: a pending "meta.createdAt" has two segments and does
        // not match.
        const bool timePending = std::any_of(pending.begin(), pending.end(), [&](const firestore::PendingServerTimestamp& p) {
            return p.field.segments().size() == 1 && p.field.segments().front() == createdAtField;
        });
        // A pending, missing or unreadable time becomes the epoch, which the descending sort below
        // puts behind the dated records.
        ref.createdAt = (timePending ? std::nullopt : FsParse::dateOrNull(data.value(createdAtField)))
                            .value_or(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
        favorites.push_back(std::move(ref));
    }
    // Stable, so records with equal times, such as several at the epoch, keep their snapshot
    // order.
    std::stable_sort(favorites.begin(), favorites.end(),
                     [](const FavoriteRouteRef& a, const FavoriteRouteRef& b) { return a.createdAt > b.createdAt; });
    return favorites;
}

const providers::StreamProvider<std::vector<FavoriteRouteRef>> favoriteRouteRefsProvider(
    "favoriteRouteRefsProvider", providers::AutoDispose, [](providers::Ref& ref) -> Stream<std::vector<FavoriteRouteRef>> {
        // Only the uid matters: a new name or photo keeps the listener.
        const QString uid = ref.watch(currentUserProvider.select([](const std::optional<AppUser>& user) {
            return user ? user->uid : QString();
        }));
        // A stream that never delivers leaves watchers waiting instead of showing them an empty
        // list; a later sign-in changes the uid and runs this again.
        if (uid.isEmpty()) return Stream<std::vector<FavoriteRouteRef>>::never();
        return firestore::Firestore::instance()
            .collection(QStringLiteral("routeFavorites"))
            .where(QStringLiteral("userId"), firestore::FilterOperator::Equal, uid)
            .snapshots()
            .map([](const firestore::QuerySnapshot& snapshot) { return favoriteRoutesNewestFirst(snapshot.docs()); });
    });

}  // namespace vrex
