#include "features/walls/data/people/WallClimberIds.h"

#include "core/data/WallSpaceRefs.h"
#include "features/walls/domain/people/CombinedSets.h"
#include "platform/firestore/Firestore.h"
#include "platform/links/RouteLinks.h"

#include <QSet>

namespace vrex {

namespace {

// The distinct non-empty texts of one field of the query's documents, in document order; a missing
// field (or one that is not a text) counts as empty and is left out.
Stream<QStringList> wallClimberFieldSet(const firestore::Query& query, const QString& field)
{
    return query.snapshots().map([field](const firestore::QuerySnapshot& snapshot) {
        QStringList ids;
        QSet<QString> seen;
        for (const firestore::DocumentSnapshot& document : snapshot.docs()) {
            const firestore::Value value = document.get(firestore::FieldPath(field));
            const QString* text = value.getIf<QString>();
            if (!text || text->isEmpty() || seen.contains(*text)) continue;
            seen.insert(*text);
            ids.append(*text);
        }
        return ids;
    });
}

}  // namespace

Stream<QStringList> watchWallClimberIds(const firestore::Firestore& db, const QString& wallId)
{
    // The id becomes a path segment of the routes' collection: only an id that names one document.
    if (!links::isSafeId(wallId)) return Stream<QStringList>::value({});
    const QString wallField = QStringLiteral("wallId");
    const firestore::Query favorites =
        db.collection(WallSpaceRefs::favoritesFor(wallId)).where(wallField, firestore::FilterOperator::Equal, wallId);
    const firestore::Query ascents =
        db.collection(WallSpaceRefs::statsFor(wallId)).where(wallField, firestore::FilterOperator::Equal, wallId);
    const firestore::Query routes = db.collection(WallSpaceRefs::routesOf(wallId));
    return combineSets({wallClimberFieldSet(favorites, QStringLiteral("userId")),
                        wallClimberFieldSet(ascents, QStringLiteral("uid")),
                        wallClimberFieldSet(routes, QStringLiteral("creatorId"))});
}

const providers::StreamProviderFamily<QStringList, QString> wallClimberIdsProvider(
    "wallClimberIdsProvider", providers::AutoDispose, [](providers::Ref&, const QString& wallId) {
        return watchWallClimberIds(firestore::Firestore::instance(), wallId);
    });

}  // namespace vrex
