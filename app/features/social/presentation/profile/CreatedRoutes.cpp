/*
 * Copies out the snapshots that pass three tests in turn: the hidden flag, the climb scope and the
 * shield. It keeps no state, so CreatedTab can run it again on the same stream result whenever the
 * scope or the shield changes.
 */
#include "features/social/presentation/profile/CreatedRoutes.h"

#include "core/social/shield/ContentShield.h"
#include "core/utils/FsParse.h"


namespace vrex {

std::vector<firestore::DocumentSnapshot> filterCreatedRoutes(const std::vector<firestore::DocumentSnapshot>& routes,
                                                             ClimbScope scope, const ContentShield& shield)
{
    std::vector<firestore::DocumentSnapshot> kept;
    for (const firestore::DocumentSnapshot& route : routes) {
        const firestore::ValueMap data = route.data();
        // Only a boolean true drops the route; a document without the field stays in the list.
        if (data.value(QStringLiteral("hidden")) == firestore::Value(true)) continue;
        const QString wallId = FsParse::string(data.value(QStringLiteral("wallId")));
        if (!climbScopeAllows(scope, wallId)) continue;
        const QStringList coAuthors = FsParse::stringList(data.value(QStringLiteral("coAuthorIds")));
        if (shield.hidesRoute(FsParse::string(data.value(QStringLiteral("creatorId"))), route.id(), wallId, coAuthors))
            continue;
        kept.push_back(route);
    }
    return kept;
}

}  // namespace vrex
