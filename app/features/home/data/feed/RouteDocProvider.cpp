/*
 * Gives live access to the fields of a single route document, chosen by wall and route id. Both
 * ids are checked before a path is built from them, and the snapshots are then reduced to their
 * field map or to nothing.
 */
#include "features/home/data/feed/RouteDocProvider.h"

#include "core/data/WallSpaceRefs.h"
#include "platform/firestore/Firestore.h"
#include "platform/firestore/References.h"
#include "platform/links/RouteLinks.h"

namespace vrex {

const providers::StreamProviderFamily<std::optional<firestore::ValueMap>, QString, QString> routeDocProvider(
    "routeDocProvider", providers::AutoDispose,
    [](providers::Ref&, const QString& wallId, const QString& routeId) -> Stream<std::optional<firestore::ValueMap>> {
        // Ids come from other climbers' records: one that is not a plain path segment names no route.
        if (!links::isSafeId(wallId) || !links::isSafeId(routeId))
            return Stream<std::optional<firestore::ValueMap>>::value(std::nullopt);
        return firestore::Firestore::instance()
            .doc(WallSpaceRefs::routeDoc(wallId, routeId))
            .snapshots()
            .map([](const firestore::DocumentSnapshot& snapshot) -> std::optional<firestore::ValueMap> {
                // A deleted or absent document gives none; if it appears later, the listener
                // delivers its fields.
                if (!snapshot.exists() || !snapshot.rawData()) return std::nullopt;
                return *snapshot.rawData();
            });
    });

}  // namespace vrex
