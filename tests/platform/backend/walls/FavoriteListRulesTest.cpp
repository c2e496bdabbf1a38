// Who pinned a wall, as its climbers page lists them: through the client on the real database, a
// signed-in user lists the favourites of exactly one wall or area, and nothing wider (no list
// without the wall, no other person's favourites elsewhere, no route favourites by wall); writes
// stay the owner's. Ascent records are listed by wall alike.
#include "tests/platform/backend/walls/WallRulesFixture.h"

#include "platform/firestore/References.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/Printers.h"

namespace vrex::testing {
namespace {

// Favourites are written with commitAs, which names its user, or planted with seed. Queries go
// through the client, so they run as whoever signInClient named last, and that call has to come
// before them. The listed method turns each query into a number to compare: a count when the rules
// allow it, nullopt when they refuse.
class FavoriteListRules : public WallRulesTest {
protected:
    // The map holds only the fields. The caller puts the same user and wall into the document id
    // (alice_w1 for alice and w1), because the rules compare the two. The creation time is left to
    // the server.
    static ValueMap favoriteOf(const char* user, const char* wall)
    {
        return ValueMap{{"userId", user}, {"wallId", wall}, {"wallName", "Boulder Bar"}, {"wallImageUrl", Value()},
                        {"createdAt", FieldValue::serverTimestamp()}};
    }
    // Whether the signed-in client may read the query's documents; how many it got.
    std::optional<std::size_t> listed(const firestore::Query& query)
    {
        // An allowed query that matches nothing gives 0, so nullopt can only come from the
        // exception path.
        try {
            return awaitTask(query.get()).size();
        } catch (const firestore::FirestoreException& e) {
            // Another error code fails the test here, so a broken query or connection does not
            // pass for a refusal.
            EXPECT_EQ(e.code(), firestore::ErrorCode::PermissionDenied) << e.message().toStdString();
            return std::nullopt;
        }
    }
};

TEST_F(FavoriteListRules, oneWallsFavouritesAreListedAndNothingWider)
{
    ASSERT_TRUE(commitAs("alice", {Write::set("favorites/alice_w1", favoriteOf("alice", "w1"))}));
    ASSERT_TRUE(commitAs("bob", {Write::set("favorites/bob_w1", favoriteOf("bob", "w1"))}));
    // With this one the collection holds three favourites, two of them for w1. The count of 2
    // below therefore shows that the filter worked and the whole collection was not returned.
    ASSERT_TRUE(commitAs("bob", {Write::set("favorites/bob_w2", favoriteOf("bob", "w2"))}));
    ASSERT_TRUE(commitAs("bob", {Write::set("outdoorFavorites/bob_sk-crag", favoriteOf("bob", "sk-crag"))}));
    ASSERT_TRUE(commitAs("bob", {Write::set("routeFavorites/bob_r1", {{"userId", "bob"}, {"routeId", "r1"}, {"wallId", "w1"},
                                                                     {"routeName", "Crimp"},
                                                                     {"createdAt", FieldValue::serverTimestamp()}})}));
    // Carol owns none of the favourites above, so whatever she may list is allowed by the shape of
    // the query and not by ownership.
    signInClient(QStringLiteral("carol"));
    using firestore::FilterOperator;
    const auto favorites = db().collection("favorites");
    EXPECT_EQ(listed(favorites.where("wallId", FilterOperator::Equal, "w1")), 2u);
    EXPECT_EQ(listed(db().collection("outdoorFavorites").where("wallId", FilterOperator::Equal, "sk-crag")), 1u);

    EXPECT_EQ(listed(favorites), std::nullopt) << "every favourite";
    EXPECT_EQ(listed(favorites.where("userId", FilterOperator::Equal, "bob")), std::nullopt) << "another person's";
    EXPECT_EQ(listed(favorites.where("wallName", FilterOperator::Equal, "Boulder Bar")), std::nullopt) << "another field";
    EXPECT_EQ(listed(favorites.where("wallId", FilterOperator::Equal, "")), std::nullopt) << "a blank wall";
    // Each of the two walls could be listed by its own equality query; asking for both at once is
    // what is refused.
    EXPECT_EQ(listed(favorites.where("wallId", FilterOperator::In, ValueList{"w1", "w2"})), std::nullopt)
        << "several walls";
    EXPECT_EQ(listed(db().collection("routeFavorites").where("wallId", FilterOperator::Equal, "w1")), std::nullopt)
        << "route favourites stay their owners'";

    // The query that gave 2 for carol is repeated without a user, so only the missing sign-in can
    // account for the refusal.
    signInClient(std::nullopt);
    EXPECT_EQ(listed(favorites.where("wallId", FilterOperator::Equal, "w1")), std::nullopt) << "signed out";
}

TEST_F(FavoriteListRules, writesStayTheOwnersAndAscentsAreListedByWall)
{
    ASSERT_TRUE(commitAs("bob", {Write::set("favorites/bob_w1", favoriteOf("bob", "w1"))}));
    EXPECT_FALSE(commitAs("carol", {Write::set("favorites/bob_w1", favoriteOf("bob", "w1"))}));
    // The id carries carol's name but the userId is bob's. The write before it had a matching pair
    // that belonged to someone else, so both ways of forging an owner are tried.
    EXPECT_FALSE(commitAs("carol", {Write::set("favorites/carol_w1", favoriteOf("bob", "w1"))}));
    EXPECT_FALSE(commitAs("carol", {Write::remove("favorites/bob_w1")}));
    EXPECT_FALSE(getAs("carol", "favorites/bob_w1")) << "one favourite of another person is not read by its id";
    // The refused writes left the document in place, and its owner can still delete it.
    EXPECT_TRUE(commitAs("bob", {Write::remove("favorites/bob_w1")}));

    // The records are planted directly, so this part tests only who may list them, not who may
    // write them.
    seed("userRouteStats/bob_r1", {{"uid", "bob"}, {"wallId", "w1"}, {"routeId", "r1"}, {"sent", false}});
    seed("outdoorStats/bob_sk-p1", {{"uid", "bob"}, {"wallId", "sk-crag"}, {"routeId", "sk-p1"}, {"sent", true}});
    signInClient(QStringLiteral("carol"));
    using firestore::FilterOperator;
    EXPECT_EQ(listed(db().collection("userRouteStats").where("wallId", FilterOperator::Equal, "w1")), 1u);
    EXPECT_EQ(listed(db().collection("outdoorStats").where("wallId", FilterOperator::Equal, "sk-crag")), 1u);
    EXPECT_EQ(listed(db().collection("userRouteStats")), std::nullopt);
}

}  // namespace
}  // namespace vrex::testing
