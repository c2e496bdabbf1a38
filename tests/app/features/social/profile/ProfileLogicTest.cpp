// The lists of another user's profile, without a screen: the created routes the tab lists, with
// the order they publish, and the sends' order. (The profile's numbers are tested with the shared
// profile core.)
#include "core/profile/widgets/MadeRouteRows.h"
#include "core/social/shield/ContentShield.h"
#include "features/social/presentation/profile/CreatedRoutes.h"

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

using firestore::Value;
using firestore::ValueMap;

// Builds a snapshot without a backend: the reference has a null owner and serves for its path and
// id alone, here walls/{wallId}/routes/{id}. The wallId argument replaces one given in fields.
firestore::DocumentSnapshot routeDoc(const QString& wallId, const QString& id, ValueMap fields)
{
    fields.insert(QStringLiteral("wallId"), wallId);
    return firestore::DocumentSnapshot(firestore::DocumentReference(nullptr, QStringLiteral("walls/") + wallId +
                                                                                 QStringLiteral("/routes/") + id),
                                       std::optional<ValueMap>(fields), firestore::SnapshotMetadata{});
}

TEST(CreatedRoutesTest, hiddenRoutesOtherScopesAndShieldedAuthorsOrPathsAreLeftOut)
{
    const std::vector<firestore::DocumentSnapshot> routes{
        routeDoc("w1", "r1", {{"creatorId", "u2"}}),
        routeDoc("w1", "r2", {{"creatorId", "u2"}, {"hidden", true}}),
        routeDoc("w1", "r3", {{"creatorId", "u2"}, {"hidden", "true"}}),  // not exactly true: listed
        routeDoc("o-crag", "p1", {{"creatorId", "u2"}}),
        routeDoc("w1", "r4", {{"creatorId", "u2"}, {"coAuthorIds", Value::list({"blocked"})}}),
        routeDoc("w1", "r5", {{"creatorId", "blocked"}, {"coAuthorIds", Value::list({"u2"})}}),
        routeDoc("w2", "r6", {{"creatorId", "u2"}}),
    };
    // The first set names people, the second document paths. It drops r4 for its co-author, r5 for
    // its creator and r6 for its path, although the author of r6 is not blocked.
    const ContentShield shield({"blocked"}, {"walls/w2/routes/r6"});
    const auto ids = [](const std::vector<firestore::DocumentSnapshot>& kept) {
        QStringList list;
        for (const auto& doc : kept) list << doc.id();
        return list;
    };
    EXPECT_EQ(ids(filterCreatedRoutes(routes, ClimbScope::all, shield)), (QStringList{"r1", "r3", "p1"}));
    // The scope follows the wall: p1 on "o-crag" counts as outdoor, the routes on w1 as indoor.
    // Kept routes stay in the order given.
    EXPECT_EQ(ids(filterCreatedRoutes(routes, ClimbScope::indoor, shield)), (QStringList{"r1", "r3"}));
    EXPECT_EQ(ids(filterCreatedRoutes(routes, ClimbScope::outdoor, shield)), (QStringList{"p1"}));
    // With an empty shield r4, r5 and r6 come back, but r2 stays out, because the hidden flag is
    // checked apart from the shield.
    EXPECT_EQ(ids(filterCreatedRoutes(routes, ClimbScope::all, ContentShield())),
              (QStringList{"r1", "r3", "p1", "r4", "r5", "r6"}));
}

TEST(CreatedRoutesTest, theOrderNamesEveryListedRouteWithItsWall)
{
    // The two routes lie on different walls, so an id alone would not be enough to open them; each
    // entry pairs the route with its wall.
    const auto order = profile::madeRouteOrder({routeDoc("w1", "r1", {}), routeDoc("o-crag", "p1", {})});
    EXPECT_EQ(order, (std::vector<RouteOrderEntry>{{"r1", "w1"}, {"p1", "o-crag"}}));
}

}  // namespace
}  // namespace vrex::testing
