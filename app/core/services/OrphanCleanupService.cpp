/*
 * Deletes a user's ascent and favourite records whose indoor wall or route the server no longer
 * has. cleanForUser first reads the wall ids into a Scan, then runs three scans over the user's
 * records, each judging by that wall set and, for routes, by lookups remembered in the same Scan.
 * Inside the scans a failed or cached read becomes UnreliableRead, which ends that scan and clears
 * completed. The wall list is read outside them, so its failure reaches the caller.
 */
#include "core/services/OrphanCleanupService.h"

#include "core/data/WallSpace.h"
#include "platform/async/Timeout.h"

#include <QHash>
#include <QSet>

#include <chrono>

namespace vrex {

using firestore::DocumentSnapshot;
using firestore::ErrorCode;
using firestore::FilterOperator;
using firestore::FirestoreException;
using firestore::QuerySnapshot;
using firestore::Value;

namespace {

// How long one deletion is waited for; one that is still queued goes on by itself.
constexpr std::chrono::seconds kDeleteWait{5};

// A read the cleanup may not act on.
struct UnreliableRead {};

const firestore::GetOptions kFromServer{firestore::Source::Server};

// Flattens a field to text so that an id stored as another type can still be compared: the integer
// 12 becomes "12". Null gives an empty string, which the scans treat as a record that points
// nowhere and remove.
QString textOf(const Value& value)
{
    if (const auto* text = value.getIf<QString>()) return *text;
    if (value.isNull()) return {};
    if (const auto* integer = value.getIf<std::int64_t>()) return QString::number(*integer);
    if (const auto* real = value.getIf<double>()) return QString::number(*real);
    if (const auto* flag = value.getIf<bool>()) return *flag ? QStringLiteral("true") : QStringLiteral("false");
    return firestore::describe(value);
}

// Reads from the server or throws UnreliableRead: a failure, or an answer from the cache.
QCoro::Task<QuerySnapshot> serverQuery(firestore::Query query)
{
    QuerySnapshot snapshot;
    try {
        snapshot = co_await query.get(kFromServer);
    } catch (...) {
        throw UnreliableRead{};
    }
    // A cached answer may lack documents the server has, and no deletion may rest on that.
    if (snapshot.metadata().isFromCache) throw UnreliableRead{};
    co_return snapshot;
}

// False means the server answered that the document is absent; a failed read throws instead, so an
// outage cannot pass for a deleted route.
QCoro::Task<bool> existsOnServer(firestore::DocumentReference document)
{
    DocumentSnapshot snapshot;
    try {
        snapshot = co_await document.get(kFromServer);
    } catch (...) {
        throw UnreliableRead{};
    }
    if (snapshot.metadata().isFromCache) throw UnreliableRead{};
    co_return snapshot.exists();
}

// True means the deletion finished within kDeleteWait. One that lands later has already returned
// false, so the removed counts can be lower than what is finally deleted.
QCoro::Task<bool> removeRecord(firestore::DocumentReference document)
{
    try {
        QCoro::Task<> removal = document.remove();
        co_await withTimeout(std::move(removal), kDeleteWait);
    } catch (...) {
        co_return false;  // refused, or still queued: skipped, the next run tries again
    }
    co_return true;
}

// State shared by the scans of one cleanForUser call. The walls must be filled in before
// routeIsMissing runs, or every route would count as missing.
struct Scan {
    firestore::Firestore db;
    QSet<QString> walls;
    QHash<QString, bool> routeExists;  // "wallId/routeId" → exists, per call

    QCoro::Task<bool> routeIsMissing(QString wallId, QString routeId)
    {
        if (wallId.isEmpty() || routeId.isEmpty()) co_return true;
        const QString key = wallId + QLatin1Char('/') + routeId;
        // Ascents and route favourites share these answers: one of each for the same route costs a
        // single read.
        if (const auto found = routeExists.constFind(key); found != routeExists.constEnd()) co_return !*found;
        bool exists = false;
        // A route under a wall that is gone counts as missing without a read, even if its own
        // document remains.
        if (walls.contains(wallId)) {
            exists = co_await existsOnServer(db.doc(QStringLiteral("walls/%1/routes/%2").arg(wallId, routeId)));
        }
        // Reached only with a reliable answer: when the lookup throws, nothing is remembered and a
        // later scan asks again.
        routeExists.insert(key, exists);
        co_return !exists;
    }
};

// Records of outdoor areas are judged elsewhere: the indoor wall list cannot vouch for them.
bool judgedHere(const QString& wallId)
{
    return wallId.isEmpty() || !isOutdoorId(wallId);
}

// Counts through the reference instead of a return value, so removals made before an
// UnreliableRead still show in the result.
QCoro::Task<> removeOrphanRoutes(Scan& scan, firestore::Query records, int& removed)
{
    const QuerySnapshot snapshot = co_await serverQuery(records);
    for (const DocumentSnapshot& record : snapshot.docs()) {
        const QString wallId = textOf(record.get(QStringLiteral("wallId")));
        if (!judgedHere(wallId)) continue;
        const bool missing = co_await scan.routeIsMissing(wallId, textOf(record.get(QStringLiteral("routeId"))));
        if (!missing) continue;
        const bool done = co_await removeRecord(record.reference());
        if (done) ++removed;
    }
}

// The wall set alone decides here, so the query is the only read and an UnreliableRead can only
// come before the first deletion.
QCoro::Task<> removeOrphanFavorites(Scan& scan, firestore::Query records, int& removed)
{
    const QuerySnapshot snapshot = co_await serverQuery(records);
    for (const DocumentSnapshot& record : snapshot.docs()) {
        const QString wallId = textOf(record.get(QStringLiteral("wallId")));
        if (!judgedHere(wallId) || scan.walls.contains(wallId)) continue;
        const bool done = co_await removeRecord(record.reference());
        if (done) ++removed;
    }
}

}  // namespace

OrphanCleanupService OrphanCleanupService::forProcess()
{
    return OrphanCleanupService(firestore::Firestore::instance());
}

OrphanCleanupService::OrphanCleanupService(firestore::Firestore db) : db_(std::move(db)) {}

QCoro::Task<CleanupResult> OrphanCleanupService::cleanForUser(QString uid) const
{
    CleanupResult result;
    uid = uid.trimmed();
    if (uid.isEmpty()) co_return result;
    Scan scan{db_, {}, {}};

    const firestore::Query wallList = scan.db.collection(QStringLiteral("walls"));
    // Not through serverQuery: every verdict depends on this list, so its error must reach the
    // caller, who could not name the file-local UnreliableRead.
    const QuerySnapshot walls = co_await wallList.get(kFromServer);
    if (walls.metadata().isFromCache)
        throw FirestoreException(ErrorCode::Unavailable, QStringLiteral("The wall list did not come from the server."));
    for (const DocumentSnapshot& wall : walls.docs()) scan.walls.insert(wall.id());

    // The owner's field differs by collection: "uid" in userRouteStats, "userId" in both
    // favourites collections.
    const auto mine = [&](const QString& collection, const QString& field) {
        return scan.db.collection(collection).where(field, FilterOperator::Equal, uid);
    };
    // An unreliable read ends its own scan: what that scan removed before it was judged on server
    // reads, the rest of it waits for the next run. The other scans stand on their own reads.
    try {
        co_await removeOrphanRoutes(scan, mine(QStringLiteral("userRouteStats"), QStringLiteral("uid")), result.removedAscents);
    } catch (const UnreliableRead&) {
        result.completed = false;
    }
    try {
        co_await removeOrphanRoutes(scan, mine(QStringLiteral("routeFavorites"), QStringLiteral("userId")),
                                    result.removedRouteFavorites);
    } catch (const UnreliableRead&) {
        result.completed = false;
    }
    try {
        co_await removeOrphanFavorites(scan, mine(QStringLiteral("favorites"), QStringLiteral("userId")),
                                       result.removedFavorites);
    } catch (const UnreliableRead&) {
        result.completed = false;
    }
    co_return result;
}

}  // namespace vrex
