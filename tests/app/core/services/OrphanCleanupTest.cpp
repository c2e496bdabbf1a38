// Removing ascent records and favourites of walls and routes that are gone — and never on a read
// that failed or did not come from the server.
#include "core/services/OrphanCleanupService.h"
#include "tests/app/core/services/ServicesFixture.h"

using namespace vrex;
using namespace vrex::testing;
using Outcome = ScriptedEngine::Outcome;

namespace {

// Three walls cover the cases a record can point to: one with a route, one that exists without
// routes, and one that is only referred to.
class OrphanCleanupTest : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        jana = signInAs("1");
        // w1 has the route r1; w2 has no routes; w9 was deleted.
        seed("walls/w1", {{"name", "Boulder bar"}});
        seed("walls/w1/routes/r1", {{"name", "Crimp"}});
        seed("walls/w2", {{"name", "Empty gym"}});
    }

    void seedRecords()
    {
        // A null wall or route leaves the field out of the document altogether, which is how a
        // record without a route is made.
        const auto stat = [&](const char* id, Value wall, Value route) {
            ValueMap data{{"uid", jana}};
            if (!wall.isNull()) data.insert("wallId", wall);
            if (!route.isNull()) data.insert("routeId", route);
            seed(QStringLiteral("userRouteStats/") + id, data);
        };
        // The numbered ids fix the order in which the scan meets the records. Tests with a broken
        // read rely on it: a4 has to come after a2 so that it is still there when the scan stops.
        stat("a1_exists", "w1", "r1");
        stat("a2_routeGone", "w1", "r2");
        // A second record of the same missing route shows whether the answer of the first check is
        // used again.
        stat("a3_routeGoneAgain", "w1", "r2");
        stat("a4_wallGone", "w9", "r1");
        stat("a5_noRoute", "w1", Value());
        // The wall is a number here, not a text, so it can match no wall id and the record counts
        // as an orphan.
        stat("a6_numberWall", 12, "r1");
        // No wall with this id is seeded, yet the record has to stay: outdoor ascents are not
        // judged by the wall list.
        stat("a7_outdoor", "ab-crag", "o-r1");
        // As much an orphan as a2, but it belongs to Petr, and a run for Jana must leave it.
        seed("userRouteStats/petr_a2", {{"uid", "petr"}, {"wallId", "w1"}, {"routeId", "r2"}});
        seed("routeFavorites/b1_exists", {{"userId", jana}, {"wallId", "w1"}, {"routeId", "r1"}});
        seed("routeFavorites/b2_routeGone", {{"userId", jana}, {"wallId", "w1"}, {"routeId", "r2"}});
        // A wall favourite is judged by the wall alone, so a wall without routes is enough to keep
        // it.
        seed("favorites/c1_noRoutes", {{"userId", jana}, {"wallId", "w2"}});
        seed("favorites/c2_wallGone", {{"userId", jana}, {"wallId", "w9"}});
        seed("favorites/petr_c2", {{"userId", "petr"}, {"wallId", "w9"}});
    }

    QString jana;
};

TEST_F(OrphanCleanupTest, recordsOfMissingWallsAndRoutesGoOthersStay)
{
    seedRecords();
    auto engine = scripted();
    // The service is a temporary that lives to the end of this statement. awaitTask returns before
    // that, so the coroutine can use it throughout.
    const CleanupResult result = awaitTask(OrphanCleanupService(firestore::Firestore(engine)).cleanForUser(jana));

    EXPECT_TRUE(result.completed);
    // These are a2 to a6: two with a missing route, one with a missing wall, one without a route
    // and one with a numeric wall.
    EXPECT_EQ(result.removedAscents, 5);
    EXPECT_EQ(result.removedRouteFavorites, 1);
    EXPECT_EQ(result.removedFavorites, 1);
    for (const char* gone : {"userRouteStats/a2_routeGone", "userRouteStats/a3_routeGoneAgain", "userRouteStats/a4_wallGone",
                             "userRouteStats/a5_noRoute", "userRouteStats/a6_numberWall", "routeFavorites/b2_routeGone",
                             "favorites/c2_wallGone"}) {
        EXPECT_FALSE(exists(gone)) << gone;
    }
    for (const char* kept : {"userRouteStats/a1_exists", "userRouteStats/a7_outdoor", "userRouteStats/petr_a2",
                             "routeFavorites/b1_exists", "favorites/c1_noRoutes", "favorites/petr_c2"}) {
        EXPECT_TRUE(exists(kept)) << kept;
    }
    // Each route is read once per run; a route of a deleted wall is not read at all.
    EXPECT_EQ(engine->documentReads("walls/w1/routes/r1"), 1);
    // Asked about three times, by a2, a3 and b2, so the answer is shared between the ascents and
    // the route favourites.
    EXPECT_EQ(engine->documentReads("walls/w1/routes/r2"), 1);
    EXPECT_EQ(engine->documentReads("walls/w9/routes/r1"), 0);
    EXPECT_EQ(engine->queryReads("walls"), 1);

    // A blank id gives an ordinary result with nothing removed, not an exception.
    EXPECT_EQ(awaitTask(OrphanCleanupService(db()).cleanForUser("  ")).removedAscents, 0);
}

// The wall list decides for all scans which walls are gone. A list that lacks a wall would condemn
// good records, so here the run throws, unlike with a bad read inside a single scan.
TEST_F(OrphanCleanupTest, aWallListThatIsNotTheServersStopsEverything)
{
    seedRecords();
    struct Case {
        const char* name;
        Outcome walls;
    };
    for (const Case& c : {Case{"failed", Outcome::Fail}, Case{"from the cache", Outcome::FromCache}}) {
        SCOPED_TRACE(c.name);
        auto engine = scripted();
        engine->script("walls", c.walls);
        EXPECT_THROW(awaitTask(OrphanCleanupService(firestore::Firestore(engine)).cleanForUser(jana)),
                     firestore::FirestoreException);
        // No ascent was even listed, so the wall list is checked before the first scan begins.
        EXPECT_EQ(engine->queryReads("userRouteStats"), 0);
    }
    // Offline the server cannot be asked at all.
    setNetwork(false);
    EXPECT_THROW(awaitTask(OrphanCleanupService(db()).cleanForUser(jana)), firestore::FirestoreException);
    setNetwork(true);
    EXPECT_TRUE(exists("userRouteStats/a2_routeGone"));
    EXPECT_TRUE(exists("favorites/c2_wallGone"));
}

// A bad read inside a scan does not throw. That scan stops where it is, the others go on, and the
// result says that the run was not completed.
TEST_F(OrphanCleanupTest, anUnreliableReadEndsItsOwnScanOnlyAndRemovesNothingItVouchesFor)
{
    struct Case {
        const char* name;
        const char* path;
        Outcome outcome;
        std::vector<const char*> kept;  // judged on the unreliable read, or after it in the same scan
        std::vector<const char*> gone;  // judged by the other scans on their own server reads
    };
    // In the first row a2 needs the failed check of r2, which ends the ascents before a4, although
    // a4's wall is known to be gone. The route favourites need the same route and stop at b2. The
    // wall favourites need no route check, so c2 still goes.
    const std::vector<Case> cases{
        {"a failed route check", "walls/w1/routes/r2", Outcome::Fail,
         {"userRouteStats/a2_routeGone", "userRouteStats/a4_wallGone", "routeFavorites/b2_routeGone"},
         {"favorites/c2_wallGone"}},
        {"a route check from the cache", "walls/w1/routes/r2", Outcome::FromCache,
         {"userRouteStats/a2_routeGone", "userRouteStats/a4_wallGone", "routeFavorites/b2_routeGone"},
         {"favorites/c2_wallGone"}},
        {"a failed list of ascents", "userRouteStats", Outcome::Fail,
         {"userRouteStats/a2_routeGone", "userRouteStats/a4_wallGone"},
         {"routeFavorites/b2_routeGone", "favorites/c2_wallGone"}},
        {"ascents listed from the cache", "userRouteStats", Outcome::FromCache,
         {"userRouteStats/a2_routeGone", "userRouteStats/a4_wallGone"},
         {"routeFavorites/b2_routeGone", "favorites/c2_wallGone"}},
        {"favourites listed from the cache", "favorites", Outcome::FromCache,
         {"favorites/c2_wallGone"},
         {"userRouteStats/a2_routeGone", "userRouteStats/a4_wallGone", "routeFavorites/b2_routeGone"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Seeded again for each case, since the round before has removed some of the records.
        seedRecords();
        // A new engine drops the outcome scripted for the previous case.
        auto engine = scripted();
        engine->script(c.path, c.outcome);
        const CleanupResult result = awaitTask(OrphanCleanupService(firestore::Firestore(engine)).cleanForUser(jana));
        EXPECT_FALSE(result.completed);
        for (const char* path : c.kept) EXPECT_TRUE(exists(path)) << path;
        for (const char* path : c.gone) EXPECT_FALSE(exists(path)) << path;
        // The intact records are checked in each case, whichever read was the bad one.
        EXPECT_TRUE(exists("userRouteStats/a1_exists"));
        EXPECT_TRUE(exists("favorites/c1_noRoutes"));
    }
}

TEST_F(OrphanCleanupTest, aRefusedDeletionIsSkippedAndTheScanGoesOn)
{
    seedRecords();
    // Set after the seeding, so that it meets the first deletion of the cleanup and not a seed
    // write.
    backend->firestoreEngine().failNextWrite(firestore::ErrorCode::PermissionDenied);
    const CleanupResult result = awaitTask(OrphanCleanupService(db()).cleanForUser(jana));
    // A refused deletion does not make the run incomplete; completed speaks of the reads that the
    // scans rest on.
    EXPECT_TRUE(result.completed);
    // Five ascents are orphans and a2 was refused, so 5 - 1 = 4. The count is of real removals,
    // not of orphans found.
    EXPECT_EQ(result.removedAscents, 4);  // the first orphan was refused
    EXPECT_TRUE(exists("userRouteStats/a2_routeGone"));
    EXPECT_FALSE(exists("userRouteStats/a3_routeGoneAgain"));
    EXPECT_FALSE(exists("favorites/c2_wallGone"));
}

}  // namespace
