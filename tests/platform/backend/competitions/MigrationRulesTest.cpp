// A finished competition's boulders become routes of a wall: the organiser's batch of routes that
// name the competition, with the wall's routeCount raised by exactly their number.
#include "tests/platform/backend/competitions/CompetitionRulesFixture.h"

namespace vrex::testing {
namespace {

// Commits batches in which new routes on wall w1 name the competition they come from, together
// with one raise of the wall's routeCount, and checks which batches the rules accept.
// migratedRoute makes one route, and batch joins several with the raise, taking the counted number
// separately so that a test can make it wrong. SetUp provides c1 as finished and c-running as
// still running. Refused batches leave nothing behind, so the expected totals add up the accepted
// ones alone.
class MigrationRules : public CompetitionRulesTest {
protected:
    // The base comes first: it seeds c1 as running, and the second seed of that path sets it to
    // finished. The other way round c1 would stay running and no migration from it would be
    // accepted.
    void SetUp() override
    {
        CompetitionRulesTest::SetUp();
        seed(kComp, competition("olga", "finished"));
        seed("competitions/c-running", competition("olga", "running"));
    }

    // A route as the migration writes it: no sync, visibility or stamp fields, the competition named.
    ValueMap migratedRoute(const QString& creator, const QString& compId = QStringLiteral("c1")) const
    {
        // createdAt is a fixed time, not a serverTimestamp, and batches carrying it are accepted.
        return ValueMap{{"wallId", "w1"},
                        {"name", "Competition: Slab"},
                        {"grade", "6A"},
                        {"description", Value()},
                        {"points", ValueList{}},
                        {"imageUrls", ValueList{}},
                        {"mapX", Value()},
                        {"mapY", Value()},
                        {"customMapImageUrl", Value()},
                        {"tags", ValueList{}},
                        {"noMatching", false},
                        {"allFeet", false},
                        {"campus", false},
                        {"routeDate", "2026-04-12T18:00:00"},
                        {"creatorId", creator},
                        {"creatorName", "Olga"},
                        {"createdAt", Timestamp{1'700'000'000, 0}},
                        {"sourceCompetitionId", compId}};
    }

    // `routes` routes of the batch and the wall's routeCount raised by `counted`.
    std::vector<Write> batch(int routes, std::int64_t counted, const QString& creator = QStringLiteral("olga"),
                             const QString& compId = QStringLiteral("c1")) const
    {
        std::vector<Write> writes;
        for (int i = 0; i < routes; ++i) {
            // Ids join the competition and a running number: batch(3, 3) writes c1_b0, c1_b1 and
            // c1_b2.
            writes.push_back(Write::set(QStringLiteral("walls/w1/routes/%1_b%2").arg(compId).arg(i),
                                        migratedRoute(creator, compId)));
        }
        // With counted 0 the wall is not touched at all, which makes the uncounted case; otherwise
        // one increment covers the whole batch.
        if (counted != 0) writes.push_back(Write::update("walls/w1", {{"routeCount", FieldValue::increment(counted)}}));
        return writes;
    }
};

TEST_F(MigrationRules, anOrganiserOfAFinishedCompetitionMigratesItsBouldersCountingExactlyTheBatch)
{
    struct Case {
        const char* name;
        const char* writer;
        std::vector<Write> writes;
        bool allowed;
    };
    ValueMap withCoAuthorWhoRefused = migratedRoute("olga");
    withCoAuthorWhoRefused.insert("coAuthorIds", ValueList{Value("zed")});
    withCoAuthorWhoRefused.insert("coAuthorNames", ValueList{Value("Zed")});
    // The id joins blocker and blocked: zed refuses olga, who commits the route naming zed as
    // co-author.
    seed("coAuthorBlocks/zed_olga", {{"blockerId", "zed"}, {"blockedId", "olga"}, {"createdAt", now()}});
    ValueMap withVotes = migratedRoute("olga");
    withVotes.insert("gradeByVotes", true);
    std::vector<Write> otherWall = batch(1, 1);
    // The path lies under w1 while wallId says w2. The raise by 1 from batch(1, 1) stays and fits,
    // so the count is not what is wrong.
    otherWall[0] = Write::set("walls/w1/routes/x", [&] {
        ValueMap route = migratedRoute("olga");
        route.insert("wallId", "w2");
        return route;
    }());
    // The refused rows come first and use ids such as c1_b0; as they store nothing, cora's batch
    // of three finds those paths free.
    const std::vector<Case> cases{
        {"counted one short", "olga", batch(3, 2), false},
        {"counted one too many", "olga", batch(3, 4), false},
        {"not counted", "olga", batch(3, 0), false},
        {"by another user", "bob", batch(3, 3, "bob"), false},
        {"by a climber of the competition", "kim", batch(3, 3, "kim"), false},
        {"in another creator's name", "olga", batch(3, 3, "cora"), false},
        {"of a competition still running", "olga", batch(3, 3, "olga", "c-running"), false},
        {"of a competition that does not exist", "olga", batch(3, 3, "olga", "c-none"), false},
        {"with a co-author who refused the creator", "olga",
         {Write::set("walls/w1/routes/c1_zed", withCoAuthorWhoRefused),
          Write::update("walls/w1", {{"routeCount", FieldValue::increment(std::int64_t(1))}})},
         false},
        {"with the backend's vote fields", "olga",
         {Write::set("walls/w1/routes/c1_v", withVotes),
          Write::update("walls/w1", {{"routeCount", FieldValue::increment(std::int64_t(1))}})},
         false},
        {"naming another wall", "olga", otherWall, false},
        {"a co-organiser's batch of three", "cora", batch(3, 3, "cora"), true},
        {"the creator's batch of five", "olga", [&] {
             // Uses ids of its own, c1_olga0 to c1_olga4, because cora's batch already took c1_b0
             // to c1_b2. batch(5, 5) would write over those three and bring only two new routes
             // for a raise of five.
             std::vector<Write> writes;
             for (int i = 0; i < 5; ++i)
                 writes.push_back(Write::set(QStringLiteral("walls/w1/routes/c1_olga%1").arg(i), migratedRoute("olga")));
             writes.push_back(Write::update("walls/w1", {{"routeCount", FieldValue::increment(std::int64_t(5))}}));
             return writes;
         }(), true},
    };
    for (const Case& c : cases) EXPECT_EQ(commitAs(QString::fromLatin1(c.writer), c.writes), c.allowed) << c.name;
    // 3 from cora's batch and 5 from olga's.
    EXPECT_EQ(integerAt("walls/w1", "routeCount"), 8);
    EXPECT_TRUE(stored("walls/w1/routes/c1_b2"));
    EXPECT_FALSE(stored("walls/w1/routes/c-running_b0"));
}

TEST_F(MigrationRules, aLargeBatchRaisesTheCountByItsNumberAndAnOrdinaryRouteStillCountsOne)
{
    // One commit of 401 writes: 400 routes and a single increment by 400.
    EXPECT_TRUE(commitAs("olga", batch(400, 400)));
    EXPECT_EQ(integerAt("walls/w1", "routeCount"), 400);

    // A raise by more than one needs every new route to come from a competition.
    std::vector<Write> mixed = batch(2, 3);
    mixed.insert(mixed.begin(), Write::set("walls/w1/routes/plain", newRoute("olga")));
    EXPECT_FALSE(commitAs("olga", mixed));

    // An ordinary route claiming a competition goes the migration's way, and is refused outside it.
    ValueMap claimed = newRoute("bob");
    // This field makes the route name c1; the bobs route below goes through createBatch without it
    // and is accepted.
    claimed.insert("sourceCompetitionId", "c1");
    std::vector<Write> claim = createBatch("walls/w1/routes/claimed", claimed);
    EXPECT_FALSE(commitAs("bob", claim));

    // Everything else about routes stays: the author's own route with its counters.
    EXPECT_TRUE(commitAs("bob", createBatch("walls/w1/routes/bobs", "bob")));
    // 400 from olga's batch and 1 from bob's ordinary route.
    EXPECT_EQ(integerAt("walls/w1", "routeCount"), 401);
    // The count cannot be raised by itself: this batch brings no route with it.
    EXPECT_FALSE(commitAs("bob", {Write::update("walls/w1", {{"routeCount", FieldValue::increment(std::int64_t(2))}})}));
}

}  // namespace
}  // namespace vrex::testing
