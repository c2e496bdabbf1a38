/*
 * Streams the latest ascent records of all users and narrows them to what a home list may show.
 * watchLatestSendRecords() does the plain reading, and latestSendsProvider puts the shield and
 * time window on top of each snapshot.
 */
#include "features/home/data/feed/LatestSends.h"

#include "core/social/shield/ShieldProviders.h"
#include "features/home/domain/feed/AscentLists.h"
#include "platform/clock/Clock.h"
#include "platform/firestore/References.h"

namespace vrex {

Stream<std::vector<RouteStat>> watchLatestSendRecords(firestore::Firestore database, int limit)
{
    return database.collection(QStringLiteral("userRouteStats"))
        .orderBy(QStringLiteral("sentAt"), true)
        .limit(latestSendsReadLimit(limit))
        .snapshots()
        .map([](const firestore::QuerySnapshot& snapshot) {
            std::vector<RouteStat> records;
            records.reserve(snapshot.docs().size());
            // Documents without data are skipped, so fewer records than the read limit may come
            // out.
            for (const auto& document : snapshot.docs())
                if (document.rawData()) records.push_back(RouteStat::fromMap(*document.rawData()));
            return records;
        });
}

const providers::StreamProviderFamily<std::vector<RouteStat>, int, bool> latestSendsProvider(
    "latestSendsProvider", providers::AutoDispose,
    [](providers::Ref& ref, const int& limit, const bool& longWindow) -> Stream<std::vector<RouteStat>> {
        // Watched, not just read: a changed shield starts the stream anew with the new one
        // captured below.
        const ContentShield shield = ref.watch(contentShieldProvider);
        return watchLatestSendRecords(firestore::Firestore::instance(), limit)
            .map([shield, longWindow](const std::vector<RouteStat>& records) {
                // The time is taken per snapshot, so a send that grows too old leaves the list
                // only when the next snapshot arrives.
                return latestSendsFrom(records, shield, clock::Clock::current().now().toLocalTime(), longWindow);
            });
    });

}  // namespace vrex
