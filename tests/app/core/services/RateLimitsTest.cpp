// Per-action cooldowns on this device and the server stamp that travels in the action's batch.
#include "core/services/RateLimits.h"
#include "platform/links/RouteLinks.h"
#include "tests/app/core/services/ServicesFixture.h"

using namespace vrex;
using namespace vrex::testing;
using namespace std::chrono_literals;

namespace {

// The last performances are kept in static state shared by the whole process. It is cleared on
// both sides of each test, so neither an earlier test nor a later one sees a cooldown from this
// one.
class RateLimitsTest : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        RateLimits::forgetAll();
    }
    void TearDown() override { RateLimits::forgetAll(); }
};

TEST_F(RateLimitsTest, eachActionHasItsNameAndCooldown)
{
    struct Case {
        RateLimitedAction action;
        const char* name;
        std::chrono::milliseconds cooldown;
    };
    const std::vector<Case> cases{
        {RateLimitedAction::comment, "comment", 5s}, {RateLimitedAction::route, "route", 10s},
        {RateLimitedAction::wall, "wall", 60s},      {RateLimitedAction::report, "report", 30s},
        {RateLimitedAction::invite, "invite", 30s},  {RateLimitedAction::contactClick, "contactClick", 2s},
        {RateLimitedAction::feedback, "feedback", 60s},
    };
    // Ties the table to the list of actions: a new action fails here until it has a row with its
    // name and cooldown.
    ASSERT_EQ(cases.size(), kRateLimitedActions.size());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rateLimitedActionName(c.action), c.name);
        EXPECT_EQ(toString(c.action), QStringLiteral("RateLimitedAction.") + c.name);
        EXPECT_EQ(cooldownOf(c.action), c.cooldown);
    }
}

// Follows one action through its cooldown: 5 s after the mark, 3 s after two more seconds, and 0
// once it has run out.
TEST_F(RateLimitsTest, theCooldownRunsFromTheLastLocalPerformance)
{
    EXPECT_EQ(RateLimits::remaining(RateLimitedAction::comment), 0ms);  // never performed in this run
    RateLimits::markPerformed(RateLimitedAction::comment);
    EXPECT_EQ(RateLimits::remaining(RateLimitedAction::comment), 5s);
    EXPECT_EQ(RateLimits::remaining(RateLimitedAction::report), 0ms);  // each action on its own

    clock.advance(2s);
    EXPECT_EQ(RateLimits::remaining(RateLimitedAction::comment), 3s);
    // Setting the wall clock neither shortens nor stretches the wait.
    clock.setNow(clock.now().addSecs(3600));
    // setNow moved only the wall clock by an hour, while advance moves the time that the cooldown
    // is measured in.
    EXPECT_EQ(RateLimits::remaining(RateLimitedAction::comment), 3s);
    clock.advance(4s);
    // Six seconds have passed against a cooldown of five, and the rest stops at zero instead of
    // going negative.
    EXPECT_EQ(RateLimits::remaining(RateLimitedAction::comment), 0ms);

    RateLimits::markPerformed(RateLimitedAction::comment);
    // A new mark starts the full cooldown again.
    EXPECT_EQ(RateLimits::remaining(RateLimitedAction::comment), 5s);
}

TEST_F(RateLimitsTest, theStampCommitsWithTheActionsBatchOrNotAtAll)
{
    const QString uid = signInAs("1");
    firestore::WriteBatch batch = db().batch();
    const QString link = "shortLinks/" + links::routeShortSlug("r1", "w1");
    batch.set(db().doc(link), ValueMap{{"wallId", "w1"}, {"routeId", "r1"}, {"updatedAt", firestore::FieldValue::serverTimestamp()}});
    // Only adds a write to the caller's batch and commits nothing, hence the size of 2: the link
    // and the stamp.
    RateLimits::stamp(batch, db(), uid, RateLimitedAction::route);
    EXPECT_EQ(batch.size(), 2u);
    // Gives a write that was sent too early the chance to arrive, so the check below would catch
    // it.
    drainEvents();
    EXPECT_FALSE(exists("rateLimits/" + uid));  // nothing before the caller commits

    awaitTask(batch.commit());
    EXPECT_TRUE(exists(link));
    // The whole map is compared: one field, named after the action, holding the server's time at
    // the commit.
    EXPECT_EQ(*stored("rateLimits/" + uid), (ValueMap{{"route", now()}}));

    // A later stamp of another action merges beside the first.
    const firestore::Timestamp routeTime = now();
    // Time has to pass here, or the old route time and the new report time would be equal and an
    // overwritten stamp would go unnoticed.
    clock.advance(30s);
    firestore::WriteBatch report = db().batch();
    RateLimits::stamp(report, db(), uid, RateLimitedAction::report);
    awaitTask(report.commit());
    EXPECT_EQ(*stored("rateLimits/" + uid), (ValueMap{{"route", routeTime}, {"report", now()}}));

    // A batch the server refuses takes its stamp down with it (and the other way round).
    firestore::WriteBatch refused = db().batch();
    const QString otherLink = "shortLinks/" + links::routeShortSlug("r2", "w1");
    refused.set(db().doc(otherLink), ValueMap{{"wallId", "w1"}, {"routeId", "r2"}, {"updatedAt", firestore::FieldValue::serverTimestamp()}});
    // The link has the same form as the one accepted above, so it is the stamp for another user's
    // document that gets the batch refused. Neither document may exist afterwards.
    RateLimits::stamp(refused, db(), "someoneElse", RateLimitedAction::route);
    EXPECT_THROW(awaitTask(refused.commit()), firestore::FirestoreException);
    EXPECT_FALSE(exists(otherLink));
    EXPECT_FALSE(exists("rateLimits/someoneElse"));
}

}  // namespace
