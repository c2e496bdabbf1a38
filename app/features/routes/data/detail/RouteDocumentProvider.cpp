/*
 * Streams one route document as a ClimbingRoute. watchRouteDocument first tests both ids, then
 * wraps the read in an operation that ChaosMonkey's guardStream is given to run, and
 * routeDocumentProvider supplies the default database. Each snapshot is converted on its own, so a
 * route that is deleted and later restored goes to none and back.
 */
#include "features/routes/data/detail/RouteDocumentProvider.h"

#include "core/data/WallSpaceRefs.h"
#include "core/network/ChaosMonkey.h"
#include "platform/firestore/FirestoreException.h"
#include "platform/firestore/References.h"
#include "platform/firestore/ResourcePath.h"
#include "platform/firestore/Snapshots.h"

#include <functional>

namespace vrex {

namespace {

// The database's own test of a document id: one non-empty segment it accepts.
bool routeDocumentIdIsPlain(const QString& id)
{
    try {
        firestore::resource_path::requireSegment(id);
        // Tested apart from requireSegment, so an empty id is refused even if that call lets it
        // through.
        return !id.isEmpty();
    } catch (const firestore::FirestoreException&) {
        return false;
    }
}

}  // namespace

Stream<std::optional<ClimbingRoute>> watchRouteDocument(firestore::Firestore db, QString wallId, QString routeId)
{
    if (!routeDocumentIdIsPlain(wallId) || !routeDocumentIdIsPlain(routeId)) {
        return Stream<std::optional<ClimbingRoute>>::value(std::nullopt);
    }
    // The captures are copies because the operation is handed over and may run after this function
    // has returned. The inner lambda copies routeId for the same reason: it runs on later
    // snapshots.
    std::function<Stream<std::optional<ClimbingRoute>>()> operation = [db, wallId, routeId] {
        const firestore::DocumentReference document = db.doc(WallSpaceRefs::routeDoc(wallId, routeId));
        return document.snapshots().map([routeId](const firestore::DocumentSnapshot& snapshot) -> std::optional<ClimbingRoute> {
            if (!snapshot.exists()) return std::nullopt;
            // The route's id comes from the path that was asked for, not from a field in the data.
            return ClimbingRoute::fromMap(routeId, snapshot.data(firestore::ServerTimestampBehavior::Estimate));
        });
    };
    return ChaosMonkey::instance().guardStream<std::optional<ClimbingRoute>>(std::move(operation));
}

const providers::StreamProviderFamily<std::optional<ClimbingRoute>, QString, QString> routeDocumentProvider(
    "routeDocumentProvider", providers::AutoDispose,
    [](providers::Ref&, const QString& wallId, const QString& routeId) -> Stream<std::optional<ClimbingRoute>> {
        return watchRouteDocument(firestore::Firestore::instance(), wallId, routeId);
    });

}  // namespace vrex
