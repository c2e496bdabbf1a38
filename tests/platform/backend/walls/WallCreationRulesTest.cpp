// Creating walls: the wall, its creator's weekly counter and the cooldown stamp commit together.
#include "tests/platform/backend/walls/WallRulesFixture.h"

#include "tests/support/Printers.h"

using namespace std::chrono_literals;

namespace vrex::testing {
namespace {

using WallCreationRules = WallRulesTest;

// Commits batches as a signed-in user against the app's real rules, then reads the stored
// documents back to check both the verdict and what was left behind. A wall goes through as one
// batch of three writes: the wall, its creator's counter raised by one, and a cooldown stamp of
// the commit's own time. The clock stands still until a test moves it, so stamps can be compared
// with now() and limits tried to the second. Starting state is seeded as the backend, past the
// rules, and a refused batch must leave that state untouched.
TEST_F(WallCreationRules, aWallCommitsWithItsCounterRaisedAndItsCooldownStamped)
{
    // A hard stop, because the lines below dereference the stored documents without looking
    // whether they exist.
    ASSERT_TRUE(commitAs("alice", createBatch("walls/w1", "alice")));
    EXPECT_EQ(stored("userCounters/alice")->value("wallsCount"), Value(1));
    EXPECT_EQ(stored("rateLimits/alice")->value("wall"), Value(now()));
    EXPECT_EQ(stored("walls/w1")->value("visibleSince"), Value(now()));
}

TEST_F(WallCreationRules, aCreationMissingOrBendingItsCompanionsIsRefusedAndLeavesNothing)
{
    // Starting at 3 rather than at nothing lets the end of the test tell an untouched counter from
    // one that a refused batch raised or recreated.
    seed("userCounters/alice", {{"wallsCount", 3}, {"wallsWeekStart", now()}});
    // Without this hour the seeded window start would equal the commit's time, and the case that
    // moves the window would write the value already there and change nothing.
    advance(1h);
    const auto withWall = [this](ValueMap wall, std::vector<Write> rest) {
        std::vector<Write> batch{Write::set("walls/w1", std::move(wall))};
        batch.insert(batch.end(), rest.begin(), rest.end());
        return batch;
    };
    const Write counterUp = Write::set("userCounters/alice", {{"wallsCount", FieldValue::increment(std::int64_t(1))}},
                                       SetOptions::merge());
    const Write stamp = Write::set("rateLimits/alice", {{"wall", FieldValue::serverTimestamp()}}, SetOptions::merge());
    // Changes one field of an otherwise acceptable wall: "routeCount" is already in the map and
    // gets another value, while "autoImageUrl" is not part of a new wall at all.
    const auto wallWith = [this](const char* key, Value value) {
        ValueMap wall = newWall("alice");
        wall.insert(QString::fromLatin1(key), std::move(value));
        return wall;
    };
    struct Case {
        const char* name;
        std::vector<Write> batch;
    };
    // Each batch departs from the accepted one in a single respect, so a refusal can be put down
    // to that respect alone. Keep it so when adding a case: a second flaw would hide whether the
    // first is still caught.
    const std::vector<Case> cases{
        {"without the counter", withWall(newWall("alice"), {stamp})},
        {"without the stamp", withWall(newWall("alice"), {counterUp})},
        {"with the counter raised by two",
         withWall(newWall("alice"), {Write::set("userCounters/alice", {{"wallsCount", FieldValue::increment(std::int64_t(2))}},
                                                SetOptions::merge()),
                                     stamp})},
        {"with the counter raised twice", withWall(newWall("alice"), {counterUp, counterUp, stamp})},
        {"with a stamp of the device's time",
         withWall(newWall("alice"), {counterUp, Write::set("rateLimits/alice", {{"wall", Timestamp{now().seconds - 5, 0}}},
                                                           SetOptions::merge())})},
        {"with the window moved", withWall(newWall("alice"), {Write::set("userCounters/alice",
                                                                         {{"wallsCount", FieldValue::increment(std::int64_t(1))},
                                                                          {"wallsWeekStart", FieldValue::serverTimestamp()}},
                                                                         SetOptions::merge()),
                                                               stamp})},
        {"in another user's name", withWall(newWall("bob"), {counterUp, stamp})},
        {"with routes already counted", withWall(wallWith("routeCount", 5), {counterUp, stamp})},
        {"with a backend field", withWall(wallWith("autoImageUrl", "https://example.com/a.jpg"), {counterUp, stamp})},
        {"dated a day ahead", withWall(wallWith("createdAt", Timestamp{now().seconds + 86400, 0}), {counterUp, stamp})},
        {"visible since a time of the device's", withWall(wallWith("visibleSince", Timestamp{now().seconds - 60, 0}),
                                                          {counterUp, stamp})},
        {"two walls for one count",
         withWall(newWall("alice"), {Write::set("walls/w2", newWall("alice")), counterUp, stamp})},
        {"an outdoor id among the indoor walls",
         {Write::set("walls/o-abc", newWall("alice")), counterUp, stamp}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(commitAs("alice", c.batch));
    }
    EXPECT_FALSE(stored("walls/w1"));
    EXPECT_FALSE(stored("walls/w2"));
    // Still 3 after thirteen refusals: the increments inside those batches were dropped together
    // with their walls.
    EXPECT_EQ(stored("userCounters/alice")->value("wallsCount"), Value(3));
    // No stamp may remain either. A leftover one would start the cooldown and turn down the whole
    // batch that follows at the same instant.
    EXPECT_FALSE(stored("rateLimits/alice"));
    // The same batch whole is fine.
    EXPECT_TRUE(commitAs("alice", withWall(newWall("alice"), {counterUp, stamp})));
}

TEST_F(WallCreationRules, thirtyWallsAWeekThenANewWindowAfterSevenWholeDays)
{
    seed("userCounters/alice", {{"wallsCount", 0}, {"wallsWeekStart", now()}});
    for (int i = 1; i <= 30; ++i) {
        // One second more than the cooldown, so only the weekly limit is under test. Thirty steps
        // of 61 s come to 1830 s, about half an hour, far inside the seven-day window.
        advance(61s);
        ASSERT_TRUE(commitAs("alice", createBatch(QStringLiteral("walls/w%1").arg(i), "alice"))) << "wall " << i;
    }
    // Rules out the cooldown as the reason for the refusal, which leaves the count of 30.
    advance(61s);
    EXPECT_FALSE(commitAs("alice", createBatch("walls/w31", "alice")));

    // Opens a new window: the count back to zero and the start at the commit's time, both in one
    // write.
    const Write reset = Write::set("userCounters/alice",
                                   {{"wallsCount", 0}, {"wallsWeekStart", FieldValue::serverTimestamp()}},
                                   SetOptions::merge());
    // 6 days and 23 hours after the window began: still the same window.
    clock_.setNow(QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC).addSecs(6 * 86400 + 23 * 3600));
    // 6 × 86400 + 23 × 3600 = 601200 s have passed, one hour short of the 604800 s in seven days.
    EXPECT_FALSE(commitAs("alice", {reset}));
    // A reset may not pick its own start, nor keep a count.
    clock_.setNow(QDateTime(QDate(2026, 1, 8), QTime(12, 0), Qt::UTC));
    // Seven days to the second have passed, so the age of the window no longer stands in the way.
    // What is refused here is a start that differs from the commit's time.
    EXPECT_FALSE(commitAs("alice", {Write::set("userCounters/alice", {{"wallsCount", 0}, {"wallsWeekStart", Timestamp{}}},
                                               SetOptions::merge())}));
    EXPECT_FALSE(commitAs("alice", {Write::set("userCounters/alice",
                                               {{"wallsCount", 5}, {"wallsWeekStart", FieldValue::serverTimestamp()}},
                                               SetOptions::merge())}));
    // The boundary itself counts as elapsed, and the two refused resets before it have not used up
    // the new window.
    EXPECT_TRUE(commitAs("alice", {reset}));
    EXPECT_EQ(stored("userCounters/alice")->value("wallsWeekStart"), Value(now()));
    EXPECT_TRUE(commitAs("alice", createBatch("walls/w31", "alice")));
    // The new window cannot be restarted at once.
    EXPECT_FALSE(commitAs("alice", {reset}));
}

TEST_F(WallCreationRules, theCooldownSpacesCreationsAMinuteApart)
{
    ASSERT_TRUE(commitAs("alice", createBatch("walls/w1", "alice")));
    advance(30s);
    EXPECT_FALSE(commitAs("alice", createBatch("walls/w2", "alice")));
    // Together exactly 60 s since the first wall, which is enough. The refused try at 30 s must
    // not have renewed the stamp, or only half a minute would have passed by now.
    advance(30s);
    EXPECT_TRUE(commitAs("alice", createBatch("walls/w2", "alice")));
    // Other stamps go on as before.
    EXPECT_TRUE(commitAs("alice", {Write::set("rateLimits/alice", {{"comment", FieldValue::serverTimestamp()}},
                                              SetOptions::merge())}));
}

TEST_F(WallCreationRules, countersAreTheirOwnersAndMoveOnlyWithWalls)
{
    // A count above zero with a window that has just begun, so neither lowering the count nor
    // deleting the counter can pass as a reset that is due.
    seed("userCounters/alice", {{"wallsCount", 4}, {"wallsWeekStart", now()}, {"routesCount", 2}});
    const Write up = Write::set("userCounters/alice", {{"wallsCount", FieldValue::increment(std::int64_t(1))}},
                                SetOptions::merge());
    const Write down = Write::set("userCounters/alice", {{"wallsCount", 0}}, SetOptions::merge());
    EXPECT_FALSE(commitAs("alice", {up})) << "a count without a wall";
    EXPECT_FALSE(commitAs("alice", {down})) << "a count lowered inside the window";
    // Everything in this batch names alice, and she could commit it herself; only the signed-in
    // user differs.
    EXPECT_FALSE(commitAs("bob", createBatch("walls/w1", "alice")));
    EXPECT_FALSE(commitAs("bob", {Write::set("userCounters/alice", {{"routesCount", 0}}, SetOptions::merge())}));
    // The route counters move only with routes (the route rules).
    EXPECT_FALSE(commitAs("alice", {Write::set("userCounters/alice", {{"routesCount", 3}}, SetOptions::merge())}));
    // A raised counter goes only with the account's profile (deleting the account); one at zero alone.
    seed("users/alice", {{"uid", "alice"}});
    // The count is 4 and the profile stays, so the deletion is refused. The next line sends the
    // same removal together with that of the profile.
    EXPECT_FALSE(commitAs("alice", {Write::remove("userCounters/alice")}));
    EXPECT_TRUE(commitAs("alice", {Write::remove("users/alice"), Write::remove("userCounters/alice")}));
    seed("userCounters/bob", {{"wallsCount", 0}});
    EXPECT_TRUE(commitAs("bob", {Write::remove("userCounters/bob")}));
    // The first sign-in makes the counter at zero; the first wall may make it at one.
    EXPECT_TRUE(commitAs("bob", {Write::set("userCounters/bob", {{"wallsCount", 0}, {"wallsWeekStart", FieldValue::serverTimestamp()}})}));
    // Nobody may begin at one without a wall in the same batch. Below, the increment in carol's
    // create batch makes the missing counter at one along with her wall.
    EXPECT_FALSE(commitAs("carol", {Write::set("userCounters/carol", {{"wallsCount", 1}})}));
    EXPECT_TRUE(commitAs("carol", createBatch("walls/w9", "carol")));
}

TEST_F(WallCreationRules, aCounterDeletedWithTheProfileDoesNotRestartTheWeek)
{
    // The profile has to exist, as a raised counter can only be deleted in one batch with it.
    seed("users/alice", {{"uid", "alice"}});
    seed("userCounters/alice", {{"wallsCount", 0}, {"wallsWeekStart", now()}});
    for (int i = 1; i <= 30; ++i) {
        advance(61s);
        ASSERT_TRUE(commitAs("alice", createBatch(QStringLiteral("walls/w%1").arg(i), "alice"))) << "wall " << i;
    }
    ASSERT_TRUE(commitAs("alice", {Write::remove("users/alice"), Write::remove("userCounters/alice")}));
    // A plain set without merge, the way a first sign-in writes the counter. The batch that
    // removed the old one left the stamp in rateLimits, which still holds the time of the last
    // wall.
    const Write fresh = Write::set("userCounters/alice", {{"wallsCount", 0}, {"wallsWeekStart", FieldValue::serverTimestamp()}});
    // Past the minute's cooldown, so the refusals below come from the week and not from the
    // spacing of walls.
    advance(61s);
    EXPECT_FALSE(commitAs("alice", {fresh}));
    EXPECT_FALSE(commitAs("alice", createBatch("walls/w31", "alice"))) << "a wall making the counter anew";
    // A whole week after the last wall the counter may begin again.
    advance(std::chrono::hours(7 * 24));
    // Now 7 days and 61 s after the last wall. The wall on the next line goes through at the same
    // instant as the new counter.
    EXPECT_TRUE(commitAs("alice", {fresh}));
    EXPECT_TRUE(commitAs("alice", createBatch("walls/w31", "alice")));
}

TEST_F(WallCreationRules, outdoorAreasNeedOutdoorAccessOrTheAdministratorRole)
{
    EXPECT_FALSE(commitAs("alice", createBatch("outdoorAreas/o-abc", "alice")));
    // The grant is the only change between the refused batch above and the same batch accepted
    // below.
    seed("outdoorAccess/alice", {{"grantedAt", now()}});
    EXPECT_TRUE(commitAs("alice", createBatch("outdoorAreas/o-abc", "alice")));
    // An indoor id is not an outdoor area.
    advance(61s);
    EXPECT_FALSE(commitAs("alice", createBatch("outdoorAreas/abcdef", "alice")));

    EXPECT_FALSE(commitAs("bob", createBatch("outdoorAreas/o-bob", "bob")));
    // A role alone does not open outdoor areas: the organizer is refused, and the administrator,
    // whose role replaces this one, is let in.
    seed("roles/bob", {{"role", "organizer"}});
    EXPECT_FALSE(commitAs("bob", createBatch("outdoorAreas/o-bob", "bob")));
    seed("roles/bob", {{"role", "admin"}});
    EXPECT_TRUE(commitAs("bob", createBatch("outdoorAreas/o-bob", "bob")));

    // Without access, nobody but an administrator changes an area, not even its author's repairs.
    seed("outdoorAreas/sk-kamenny", {{"name", "Kamenný"}, {"routeCount", 3}});
    // The seeded area names no creator, so alice's right to rename it can come only from her
    // access grant, which carol lacks.
    const Write renamed = Write::update("outdoorAreas/sk-kamenny", {{"name", "Kamenný vrch"}});
    EXPECT_FALSE(commitAs("carol", {renamed}));
    EXPECT_TRUE(commitAs("alice", {renamed}));
    EXPECT_TRUE(commitAs("bob", {Write::update("outdoorAreas/sk-kamenny", {{"creatorId", "bob"}})}));
}

TEST_F(WallCreationRules, signedInUsersReadWallsAndAreasAndOnlyTheirOwnOutdoorAccess)
{
    seed("walls/w1", newWall("alice"));
    seed("outdoorAreas/o-abc", newWall("alice"));
    // An empty document is enough here, since these checks are about who may read or write a grant
    // and not about what it holds.
    seed("outdoorAccess/alice", {});
    EXPECT_TRUE(getAs("bob", "walls/w1"));
    EXPECT_TRUE(getAs("bob", "outdoorAreas/o-abc"));
    EXPECT_TRUE(getAs("alice", "outdoorAccess/alice"));
    EXPECT_TRUE(getAs("bob", "outdoorAccess/bob")) << "a missing grant is read as missing";
    EXPECT_FALSE(getAs("bob", "outdoorAccess/alice"));
    EXPECT_FALSE(commitAs("bob", {Write::set("outdoorAccess/bob", {})}));
    EXPECT_FALSE(commitAs("alice", {Write::remove("outdoorAccess/alice")}));
    EXPECT_FALSE(commitAs("alice", {Write::set("outdoorAccess/alice", {{"x", 1}})}));
    try {
        // getAs() needs a user id and takes any database exception for a refusal. A signed-out
        // read is therefore asked for directly, and its error code checked.
        server().authorizeGet("walls/w1", firestore::embedded::Auth::user(std::nullopt), nullptr);
        ADD_FAILURE() << "signed-out reads are refused";
    } catch (const firestore::FirestoreException& e) {
        EXPECT_EQ(e.code(), firestore::ErrorCode::PermissionDenied);
    }
}

}  // namespace
}  // namespace vrex::testing
