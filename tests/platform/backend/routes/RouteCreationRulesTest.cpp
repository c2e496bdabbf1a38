// Creating routes: the author's batch with the wall's routeCount, the daily routesCount and the
// route stamp; the 24-hour allowance on the app's clock; a create retried after a lost answer.
#include "tests/platform/backend/routes/RouteRulesFixture.h"

#include <functional>

namespace vrex::testing {
namespace {

using namespace std::chrono_literals;

using RouteCreationRules = RouteRulesTest;

// Sends route creations and counter writes to the embedded server in the name of several users and
// compares the answers, the stored route and the counters. createBatch() gives four writes in a
// fixed order: the route, the wall's routeCount, the author's routesCount and the route stamp.
// Tests edit the batch by these positions, so a change of that order would make them test
// something else. The daily allowance is followed by moving the fixture's clock, and
// serverTimestamp() takes its time from that clock at the commit.
TEST_F(RouteCreationRules, aRouteIsCreatedOnlyByItsAuthorWithAllItsCountersInOneBatch)
{
    using Edit = std::function<void(std::vector<Write>&)>;
    // Gives an edit that builds alice's route anew with one field replaced and puts it at position
    // 0. The three counter writes stay correct, so a refusal is down to that field.
    const auto routeWith = [this](const char* key, const Value& value) -> Edit {
        return [this, key, value](std::vector<Write>& batch) {
            ValueMap route = newRoute("alice");
            route.insert(QString::fromLatin1(key), value);
            batch[0] = Write::set(kRoute, route);
        };
    };
    // Gives an edit that drops one write. The writes behind it move up, so the index refers to the
    // untouched batch and one case can drop only one.
    const auto without = [](std::size_t index) -> Edit {
        return [index](std::vector<Write>& batch) { batch.erase(batch.begin() + static_cast<std::ptrdiff_t>(index)); };
    };
    // The write is captured by copy, since the edit runs long after the expression that made it.
    const auto replace = [](std::size_t index, Write write) -> Edit {
        return [index, write](std::vector<Write>& batch) { batch[index] = write; };
    };
    // The writer is who commits; the route names alice as its creator unless the edit says
    // otherwise. An empty edit leaves the batch whole.
    struct Case {
        const char* name;
        const char* writer;
        Edit edit;
        bool allowed;
    };
    // Three things are accepted beside refusals that differ from them in one point: the plain
    // batch, a hidden route without a publication time, and two co-authors. Counting two for a
    // single route is refused at the wall and at the author alike, so an increment has to match
    // what the batch creates.
    const std::vector<Case> cases{
        {"the author's batch", "alice", {}, true},
        {"another user's client makes it in alice's name", "bob", {}, false},
        {"the route names another creator", "alice", routeWith("creatorId", "bob"), false},
        {"the route names another wall", "alice", routeWith("wallId", "w2"), false},
        {"without the wall's routeCount", "alice", without(1), false},
        {"without the author's routesCount", "alice", without(2), false},
        {"without the route stamp", "alice", without(3), false},
        {"the wall counts two", "alice",
         replace(1, Write::update("walls/w1", {{"routeCount", FieldValue::increment(std::int64_t(2))}})), false},
        {"the author counts two", "alice",
         replace(2, Write::set("userCounters/alice", {{"routesCount", FieldValue::increment(std::int64_t(2))}},
                               SetOptions::merge())),
         false},
        {"the stamp is the device's time", "alice",
         replace(3, Write::set("rateLimits/alice", {{"route", Timestamp{1, 0}}}, SetOptions::merge())), false},
        {"a revision other than the first", "alice", routeWith("syncRevision", 2), false},
        {"stamped by someone else", "alice", routeWith("updatedBy", "bob"), false},
        {"published at the device's time", "alice", routeWith("visibleSince", Timestamp{1, 0}), false},
        {"hidden as a text", "alice", routeWith("hidden", "true"), false},
        {"made far in the future", "alice", routeWith("createdAt", Timestamp{4102444800, 0}), false},
        {"with votes of its own", "alice", routeWith("gradeByVotes", true), false},
        {"with a backend cover", "alice", routeWith("communityPhotoUrl", "https://x/p.jpg"), false},
        {"hidden, without visibleSince", "alice",
         [&](std::vector<Write>& batch) {
             // Two fields change together here, which routeWith() cannot express: the route is
             // hidden and has no visibleSince.
             ValueMap route = newRoute("alice");
             route.insert("hidden", true);
             route.remove("visibleSince");
             batch[0] = Write::set(kRoute, route);
         },
         true},
        {"with two co-authors", "alice",
         routeWith("coAuthorIds", ValueList{Value("bob"), Value("carol")}), true},
        {"the author is no co-author of their own", "alice", routeWith("coAuthorIds", ValueList{Value("alice")}), false},
        {"at most three co-authors", "alice",
         routeWith("coAuthorIds", ValueList{Value("b"), Value("c"), Value("d"), Value("e")}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Write> batch = createBatch(kRoute, "alice");
        // Calling an empty std::function would throw, so the cases without an edit are skipped
        // here.
        if (c.edit) c.edit(batch);
        EXPECT_EQ(commitAs(QString::fromLatin1(c.writer), batch), c.allowed);
        EXPECT_EQ(stored(kRoute).has_value(), c.allowed);
        // The wall starts each case at 0, so its count is 1 after an accepted batch and still 0
        // after a refused one.
        EXPECT_EQ(integerAt("walls/w1", "routeCount"), c.allowed ? 1 : 0);
        // Each case starts afresh.
        server().commit({Write::remove(kRoute), Write::remove("userCounters/alice"), Write::remove("rateLimits/alice"),
                         Write::update("walls/w1", {{"routeCount", 0}})},
                        firestore::embedded::Auth::server());
    }
}

TEST_F(RouteCreationRules, anOutdoorProblemIsCreatedWithItsAreaAndOutdoorAccess)
{
    const QString problem = QStringLiteral("outdoorAreas/o-crag/problems/o-p1");
    // The same batch is sent before and after the access document exists, so that document alone
    // makes the difference.
    EXPECT_FALSE(commitAs("alice", createBatch(problem, "alice"))) << "the area changes only with outdoor access";
    seed("outdoorAccess/alice", {{"grantedAt", now()}});
    EXPECT_TRUE(commitAs("alice", createBatch(problem, "alice")));
    // One and not two: the refused attempt moved neither counter.
    EXPECT_EQ(integerAt("outdoorAreas/o-crag", "routeCount"), 1);
    EXPECT_EQ(integerAt("userCounters/alice", "routesCount"), 1);
}

TEST_F(RouteCreationRules, aCoAuthorWhoRefusedTheAuthorIsNotAdded)
{
    // The document id is the blocker and then the blocked, "carol_alice", so it speaks for one
    // direction only.
    seed("coAuthorBlocks/carol_alice", {{"blockerId", "carol"}, {"blockedId", "alice"}, {"createdAt", now()}});
    ValueMap route = newRoute("alice");
    route.insert("coAuthorIds", ValueList{Value("bob"), Value("carol")});
    route.insert("coAuthorNames", ValueList{Value("Bob"), Value("Carol")});
    // Bob has refused nobody, yet the whole route fails because of carol; she is not just dropped
    // from the list.
    EXPECT_FALSE(commitAs("alice", createBatch(kRoute, route)));
    // The refusal is of alice only: bob may add carol.
    route.insert("creatorId", "bob");
    // Creator and stamp both change to bob, who also leaves the co-author list, since an author
    // may not be their own co-author.
    route.insert("updatedBy", "bob");
    route.insert("coAuthorIds", ValueList{Value("carol")});
    route.insert("coAuthorNames", ValueList{Value("Carol")});
    EXPECT_TRUE(commitAs("bob", createBatch(kRoute, route)));
}

TEST_F(RouteCreationRules, thirtyRoutesADayThenANewWindowAfterTwentyFourHours)
{
    // The window is opened explicitly, which gives the hours below a known starting point.
    ASSERT_TRUE(commitAs("alice", {Write::set("userCounters/alice", {{"wallsCount", 0},
                                                                     {"wallsWeekStart", FieldValue::serverTimestamp()},
                                                                     {"routesCount", 0},
                                                                     {"routesDayStart", FieldValue::serverTimestamp()}})}));
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(commitAs("alice", createBatch(QStringLiteral("walls/w1/routes/r%1").arg(i), "alice"))) << i;
        // Thirty steps of ten minutes put the clock at 5 h after the loop, still well inside the
        // window.
        advance(10min);
    }
    EXPECT_EQ(integerAt("userCounters/alice", "routesCount"), 30);
    EXPECT_FALSE(commitAs("alice", createBatch("walls/w1/routes/r30", "alice"))) << "the thirty-first of the day";

    // The same write is sent four times below. It holds a placeholder for the server's time, so
    // each commit is dated when it is made.
    const Write reset = Write::set("userCounters/alice", {{"routesCount", 0}, {"routesDayStart", FieldValue::serverTimestamp()}},
                                   SetOptions::merge());
    // 5 h have gone by already, so 18 h 59 min are added.
    advance(23h + 59min - 5h);  // 23 h 59 min after the window began
    EXPECT_FALSE(commitAs("alice", {reset})) << "a reset inside the window";
    EXPECT_FALSE(commitAs("alice", createBatch("walls/w1/routes/r30", "alice")));
    // Bob's write touches alice's counter, which is not his to lower.
    EXPECT_FALSE(commitAs("bob", {Write::set("userCounters/alice", {{"routesCount", 0}}, SetOptions::merge())}));

    advance(1min);
    // Exactly 24 hours after routesDayStart the reset passes, so the end of the window already
    // belongs to the new day.
    EXPECT_TRUE(commitAs("alice", {reset}));
    EXPECT_EQ(integerAt("userCounters/alice", "routesCount"), 0);
    EXPECT_TRUE(commitAs("alice", createBatch("walls/w1/routes/r30", "alice")));
    EXPECT_EQ(integerAt("userCounters/alice", "routesCount"), 1);
    // The accepted reset dated the window anew, so the same write is early again.
    EXPECT_FALSE(commitAs("alice", {reset})) << "the new window runs from the reset";
}

TEST_F(RouteCreationRules, aNewWindowMayBeginWithTheFirstRouteOfTheDay)
{
    seed("userCounters/alice", {{"routesCount", 30}, {"routesDayStart", now()}});
    std::vector<Write> batch = createBatch(kRoute, "alice");
    // The count is set to 1 and not 0, because the batch that opens the window also brings its
    // first route.
    batch[2] = Write::set("userCounters/alice", {{"routesCount", 1}, {"routesDayStart", FieldValue::serverTimestamp()}},
                          SetOptions::merge());
    EXPECT_FALSE(commitAs("alice", batch)) << "while the window lasts";
    advance(24h);
    // The batch is the same as the one refused above; only the 24 hours between them differ.
    EXPECT_TRUE(commitAs("alice", batch));
    // The clock stands still between commit and check, so the server's time in the document equals
    // now().
    EXPECT_EQ(stored("userCounters/alice")->value("routesDayStart"), Value(now()));
}

TEST_F(RouteCreationRules, countersWithoutAWindowStartOneInsteadOfLockingTheirUserOut)
{
    // The counter is full but has no routesDayStart, so there is no time from which 24 hours could
    // be counted.
    seed("userCounters/alice", {{"wallsCount", 2}, {"routesCount", 30}});
    EXPECT_FALSE(commitAs("alice", createBatch(kRoute, "alice")));
    // With no window stored, the reset is accepted at once and brings the missing start with it.
    EXPECT_TRUE(commitAs("alice", {Write::set("userCounters/alice",
                                              {{"routesCount", 0}, {"routesDayStart", FieldValue::serverTimestamp()}},
                                              SetOptions::merge())}));
    // The reset is a merge, so the walls counted in the same document are kept.
    EXPECT_EQ(integerAt("userCounters/alice", "wallsCount"), 2);
    EXPECT_TRUE(commitAs("alice", createBatch(kRoute, "alice")));
    advance(1h);
    EXPECT_FALSE(commitAs("alice", {Write::set("userCounters/alice",
                                               {{"routesCount", 0}, {"routesDayStart", FieldValue::serverTimestamp()}},
                                               SetOptions::merge())}))
        << "once started, the window runs its 24 hours";
}

TEST_F(RouteCreationRules, routeCountsMoveOnlyWithNewRoutes)
{
    // The profile stays in place throughout, so the removal below is of the counter alone; the
    // next test removes both together.
    seed("users/alice", {{"uid", "alice"}});
    // A count of 3 is far from the limit of 30, so none of the refusals can come from a used-up
    // allowance.
    seed("userCounters/alice", {{"wallsCount", 0}, {"routesCount", 3}, {"routesDayStart", now()}});
    // Writes only routesCount, with a plain number or an increment, and leaves the window's start
    // alone.
    const auto routesCount = [](const Value& value) {
        return Write::set("userCounters/alice", {{"routesCount", value}}, SetOptions::merge());
    };
    EXPECT_FALSE(commitAs("alice", {routesCount(FieldValue::increment(std::int64_t(1)))})) << "raised without a route";
    EXPECT_FALSE(commitAs("alice", {routesCount(0)})) << "lowered inside the window";
    // Lowering by one is refused just as lowering to zero is, so a user cannot win back single
    // routes either.
    EXPECT_FALSE(commitAs("alice", {routesCount(2)}));
    EXPECT_FALSE(commitAs("alice", {Write::remove("userCounters/alice")})) << "removed to restart the window";
    EXPECT_FALSE(commitAs("alice", {Write::set("userCounters/alice", {{"routesDayStart", Timestamp{1, 0}}},
                                               SetOptions::merge())}))
        << "the window moved back";
    // After all the refused writes the count is still the seeded 3.
    EXPECT_EQ(integerAt("userCounters/alice", "routesCount"), 3);
    // A new counter document starts at zero, or at one with its first route.
    EXPECT_FALSE(commitAs("bob", {Write::set("userCounters/bob", {{"routesCount", 1}})}));
    // The value is the same 1 that was refused on its own; here the batch holds the route that
    // accounts for it.
    EXPECT_TRUE(commitAs("bob", createBatch("walls/w1/routes/b1", "bob")));
    EXPECT_EQ(integerAt("userCounters/bob", "routesCount"), 1);
}

TEST_F(RouteCreationRules, aCounterDeletedWithTheProfileDoesNotRestartTheDay)
{
    seed("users/alice", {{"uid", "alice"}});
    ASSERT_TRUE(commitAs("alice", {Write::set("userCounters/alice", {{"routesCount", 0},
                                                                     {"routesDayStart", FieldValue::serverTimestamp()}})}));
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(commitAs("alice", createBatch(QStringLiteral("walls/w1/routes/r%1").arg(i), "alice"))) << i;
        // The last route is made at 29 min and the clock stops at 30 min, which the sums below
        // start from.
        advance(1min);
    }
    // Deleting the account's profile takes the counter with it ...
    ASSERT_TRUE(commitAs("alice", {Write::remove("users/alice"), Write::remove("userCounters/alice")}));
    // ... but neither a fresh counter nor a route making one starts a new day inside the old one.
    const Write fresh = Write::set("userCounters/alice", {{"wallsCount", 0},
                                                          {"wallsWeekStart", FieldValue::serverTimestamp()},
                                                          {"routesCount", 0},
                                                          {"routesDayStart", FieldValue::serverTimestamp()}});
    // The batch above removed the profile and the counter but not rateLimits/alice, so the route
    // stamp of the last creation is still stored.
    EXPECT_FALSE(commitAs("alice", {fresh}));
    EXPECT_FALSE(commitAs("alice", createBatch("walls/w1/routes/r30", "alice")));
    advance(23h);
    // This is 23 h 30 min after the window began and 23 h 1 min after the last route, so it is too
    // early by either measure.
    EXPECT_FALSE(commitAs("alice", {fresh}));
    // A whole day after the last route the counter may begin again.
    advance(1h);
    // Now it is 24 h 30 min after the start and 24 h 1 min after the last route.
    EXPECT_TRUE(commitAs("alice", {fresh}));
    EXPECT_TRUE(commitAs("alice", createBatch("walls/w1/routes/r30", "alice")));
    EXPECT_EQ(integerAt("userCounters/alice", "routesCount"), 1);
}

TEST_F(RouteCreationRules, aCreateRetriedAfterALostAnswerCountsNothingTwice)
{
    const std::vector<Write> batch = createBatch(kRoute, "alice");
    ASSERT_TRUE(commitAs("alice", batch));
    // Some time passes, so the retry is a later request and not a repeat at the same moment.
    advance(30s);
    // The answer was lost; the same batch again finds the route stored: it is an update.
    EXPECT_FALSE(commitAs("alice", batch));
    // The commit is all or nothing: when the route's write is refused, the increments in the same
    // batch do not happen either.
    EXPECT_EQ(integerAt("walls/w1", "routeCount"), 1);
    EXPECT_EQ(integerAt("userCounters/alice", "routesCount"), 1);
    // Writing the route alone again is the author's update and moves no counter.
    ValueMap again = newRoute("alice");
    again.remove("visibleSince");  // an edit keeps the publication time
    // The creation time is copied from the stored route, because the one in newRoute() would count
    // as a change.
    again.insert("createdAt", stored(kRoute)->value("createdAt"));
    // The first revision is 1, so the first edit carries 2.
    again.insert("syncRevision", 2);
    // The merge matters: visibleSince is missing from the map, and a plain set would remove it
    // from the stored route.
    EXPECT_TRUE(commitAs("alice", {Write::set(kRoute, again, SetOptions::merge())}));
    EXPECT_EQ(integerAt("walls/w1", "routeCount"), 1);
    EXPECT_EQ(integerAt("userCounters/alice", "routesCount"), 1);
    // Nor does a second route hide in a batch that counts only one.
    std::vector<Write> two = createBatch("walls/w1/routes/r2", "alice");
    // The counters in the batch go up by one for r2, which leaves r3 uncounted, and the whole
    // batch is refused.
    two.push_back(Write::set("walls/w1/routes/r3", newRoute("alice")));
    EXPECT_FALSE(commitAs("alice", two));
}

}  // namespace
}  // namespace vrex::testing
