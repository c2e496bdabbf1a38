// Voting on the embedded backend: the vote stored once in the app's shape, a second one refused
// with the first unchanged, refusals before anything is sent, the 12 s limit on the app's clock,
// the rules keeping each vote its voter's, and the live list of polls to offer.
#include "tests/app/features/home/polls/PollsFixture.h"

#include "features/home/data/polls/PollRepository.h"
#include "features/home/domain/polls/PollBallot.h"
#include "platform/async/Timeout.h"
#include "platform/firestore/References.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/StartedTask.h"

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

using firestore::FieldValue;
using firestore::ValueList;

// The options come from pollData: 0 is Slab, 1 is Cave and 2 is Roof. The submitted {2, 0, 2, 9}
// must come out as {0, 2}: sorted, the repeated 2 kept once, and 9 dropped because no such option
// exists. The text loses its tags and outer spaces.
TEST_F(PollsTest, aVoteIsStoredOnceInTheAppsShapeAndASecondIsRefusedLeavingTheFirst)
{
    const PollEntity poll = publish("p1", {{"allowOptionalText", true}});
    const PollRepository repository(db());
    awaitTask(repository.submitVote(poll, {2, 0, 2, 9}, QStringLiteral("  <b>more</b> roofs "), alice));

    const std::optional<ValueMap> vote = stored(votePath("p1", alice));
    ASSERT_TRUE(vote);
    EXPECT_EQ(vote->value("userId"), Value(alice));
    EXPECT_EQ(vote->value("optionIndices"), Value(ValueList{Value(0), Value(2)}));
    EXPECT_EQ(vote->value("selectedLabels"), Value(ValueList{Value("Slab"), Value("Roof")}));
    EXPECT_EQ(vote->value("textResponse"), Value("more roofs"));
    EXPECT_EQ(vote->value("platform"), Value("macOS"));
    EXPECT_TRUE(vote->value("createdAt").getIf<firestore::Timestamp>());
    // Counting the fields catches a stray one that the checks above would not name. The six
    // include textResponse, which is there because this vote carried text.
    EXPECT_EQ(vote->size(), 6);

    // Just the expected type is caught here. Any other exception leaves the test body and
    // GoogleTest reports it as a failure.
    try {
        awaitTask(repository.submitVote(poll, {1}, QString(), alice));
        ADD_FAILURE() << "a second vote was taken";
    } catch (const PollAlreadyVotedException&) {
    }
    // The whole map is compared, createdAt included, so even a rewrite with the same choices but a
    // new time would show.
    EXPECT_EQ(stored(votePath("p1", alice)), vote);

    // A text poll stores no indices and no labels, and no text field without text elsewhere.
    const PollEntity text = publish("p2", {{"type", "text"}});
    // The choices {0, 1} are passed on purpose: a text poll must store both lists empty rather
    // than leave them out or keep the indices. The text comes back with one space put before its
    // equals sign.
    awaitTask(submitPollVote(db(), text, {0, 1}, QStringLiteral("=SUM(A1)"), alice));
    const std::optional<ValueMap> textVote = stored(votePath("p2", alice));
    ASSERT_TRUE(textVote);
    EXPECT_EQ(textVote->value("optionIndices"), Value(ValueList{}));
    EXPECT_EQ(textVote->value("selectedLabels"), Value(ValueList{}));
    EXPECT_EQ(textVote->value("textResponse"), Value(" =SUM(A1)"));
    const PollEntity single = publish("p3", {{"type", "single"}});
    // Blank text on a poll without allowOptionalText must leave the field out altogether, not
    // store an empty string.
    awaitTask(submitPollVote(db(), single, {1}, QStringLiteral("   "), alice));
    EXPECT_FALSE(stored(votePath("p3", alice))->contains("textResponse"));
}

// Both refusals can use the same poll and user because neither may leave a vote behind. The one
// check at the end covers both: had either attempt written something, the document would exist.
TEST_F(PollsTest, aRefusedChoiceSendsNothing)
{
    const PollEntity poll = publish("p1");
    const PollRepository repository(db());
    EXPECT_THROW(awaitTask(repository.submitVote(poll, {}, QString(), alice)), PollValidationException);
    EXPECT_THROW(awaitTask(repository.submitVote(poll, {0}, QStringLiteral("idiot"), alice)), PollProfanityException);
    EXPECT_FALSE(exists(votePath("p1", alice)));
}

TEST_F(PollsTest, aVoteTheDatabaseDoesNotAnswerEndsAfterTwelveSecondsOnTheAppsClock)
{
    const PollEntity poll = publish("p1");
    // The wrapper passes reads on to the real engine but lets a transaction's commit wait on a
    // completer that nothing completes. The vote therefore gets as far as its commit and hangs
    // there, so the time limit is what ends it.
    auto held = std::make_shared<HeldCommitEngine>(backend->firestoreEngine().shared_from_this());
    const PollRepository repository{firestore::Firestore(held)};
    const StartedTask<void> vote(repository.submitVote(poll, {1}, QString(), alice));
    // The task has to reach its wait before the clock moves, so that the limit counts from the
    // present time. The two steps then add up to 11,999 + 1 = 12,000 ms: still pending after the
    // first, ended after the second.
    settle();
    clock.advance(std::chrono::milliseconds(11'999));
    settle();
    EXPECT_FALSE(vote.isDone());
    clock.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(vote.finish());
    try {
        std::rethrow_exception(vote.error());
    } catch (const TimeoutError& e) {
        EXPECT_EQ(e.limit(), kPollVoteTimeout);
    } catch (...) {
        ADD_FAILURE() << "not a time-out";
    }
}

// Runs a table of database operations as alice, directly against the rules and without the
// repository's own checks. Bob votes first, so that there is a foreign vote to read, overwrite and
// delete. The order of the table matters: the refused creations come before alice's accepted vote,
// and the cases that read, change or delete her vote need it to exist.
TEST_F(PollsTest, votesAreTheVotersOwnAndPollsTheOperators)
{
    publish("p1");
    publish("yn", {{"type", "yes_no"}});
    const QString bob = signInAs(QStringLiteral("bob"));
    awaitTask(submitPollVote(db(), PollEntity::fromData("p1", pollData()).value(), {0}, QString(), bob));
    alice = signInAs(QStringLiteral("alice"));

    // Builds a vote the rules accept on p1, index 1 with one label, and lays the changes over it.
    // A refused case thus differs from an accepted vote just in what its name says.
    const auto vote = [](const QString& uid, ValueMap changes = {}) {
        ValueMap fields{{"userId", uid},
                        {"optionIndices", ValueList{Value(1)}},
                        {"selectedLabels", ValueList{Value("Cave")}},
                        {"platform", "macOS"},
                        {"createdAt", FieldValue::serverTimestamp()}};
        for (const auto& [key, value] : changes) fields.insert(key, value);
        return fields;
    };
    // The attempt is a function, so building the table sends nothing. An operation starts when the
    // loop calls it, after the cases above it have finished.
    struct Case {
        const char* name;
        std::function<QCoro::Task<void>()> attempt;
        bool allowed;
    };
    const Case cases[] = {
        {"alice reads the poll", [this] { return voidOf(db().doc("polls/p1").get()); }, true},
        {"alice lists the active polls",
         [this] {
             return voidOf(db().collection("polls").where(firestore::FieldPath("active"), firestore::FilterOperator::Equal, true).get());
         },
         true},
        {"alice changes the poll", [this] { return db().doc("polls/p1").update(ValueMap{{"totalVotes", 99}}); }, false},
        {"alice publishes a poll", [this] { return db().doc("polls/mine").set(pollData()); }, false},
        {"alice reads bob's vote", [this, bob] { return voidOf(db().doc(votePath("p1", bob)).get()); }, false},
        {"alice lists the votes", [this] { return voidOf(db().collection("polls/p1/votes").get()); }, false},
        {"alice votes in bob's name", [this, bob, vote] { return db().doc(votePath("p1", bob)).set(vote(bob)); }, false},
        {"alice's vote names bob", [this, bob, vote] { return db().doc(votePath("p1", alice)).set(vote(bob)); }, false},
        {"alice deletes bob's vote", [this, bob] { return db().doc(votePath("p1", bob)).remove(); }, false},
        {"a vote under no poll", [this, vote] { return db().doc(votePath("nothing", alice)).set(vote(alice)); }, false},
        {"a vote with a field of its own", [this, vote] { return db().doc(votePath("p1", alice)).set(vote(alice, {{"weight", 10}})); }, false},
        {"indices out of order", [this, vote] {
             // Two labels go with the two indices, so a difference in number cannot be the cause
             // of the refusal. The yes/no case below does the same with indices in order.
             return db().doc(votePath("p1", alice)).set(vote(alice, {{"optionIndices", ValueList{Value(2), Value(0)}},
                                                                     {"selectedLabels", ValueList{Value("a"), Value("b")}}}));
         }, false},
        {"an index beyond the options", [this, vote] {
             return db().doc(votePath("p1", alice)).set(vote(alice, {{"optionIndices", ValueList{Value(3)}}, {"selectedLabels", ValueList{Value("x")}}}));
         }, false},
        {"two answers to a yes/no poll", [this, vote] {
             return db().doc(votePath("yn", alice)).set(vote(alice, {{"optionIndices", ValueList{Value(0), Value(1)}},
                                                                     {"selectedLabels", ValueList{Value("a"), Value("b")}}}));
         }, false},
        {"labels that do not match", [this, vote] { return db().doc(votePath("p1", alice)).set(vote(alice, {{"selectedLabels", ValueList{}}})); }, false},
        {"alice votes", [this, vote] { return db().doc(votePath("p1", alice)).set(vote(alice)); }, true},
        {"alice reads her vote", [this] { return voidOf(db().doc(votePath("p1", alice)).get()); }, true},
        {"alice changes her vote", [this] {
             // Index 0 exists and the stored vote has one label, so the new value would itself be
             // well formed. What is refused is changing a vote at all.
             return db().doc(votePath("p1", alice)).update(ValueMap{{"optionIndices", ValueList{Value(0)}}});
         }, false},
        {"alice deletes her vote", [this] { return db().doc(votePath("p1", alice)).remove(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::exception_ptr error;
        try {
            awaitTask(c.attempt());
        } catch (...) {
            error = std::current_exception();
        }
        EXPECT_EQ(error == nullptr, c.allowed);
        // A refusal must carry PermissionDenied. codeOf gives nullopt for anything that is not a
        // Firestore exception, so an unrelated failure does not pass as a refusal.
        if (!c.allowed) {
            EXPECT_EQ(codeOf(error), std::optional(firestore::ErrorCode::PermissionDenied));
        }
    }
    // The refused writes to bob's vote carried index 1, so finding 0 shows that his own vote
    // survived them and the attempted deletion.
    EXPECT_EQ(stored(votePath("p1", bob))->value("optionIndices"), Value(ValueList{Value(0)}));

    signOut();
    try {
        awaitTask(db().doc("polls/p1").get());
        ADD_FAILURE() << "read while signed out";
    } catch (const firestore::FirestoreException& e) {
        EXPECT_EQ(e.code(), firestore::ErrorCode::PermissionDenied);
    }
}

TEST_F(PollsTest, theOfferedPollsFollowTheDatabaseAndAnUnreadablePollIsLeftOutAlone)
{
    publish("good", {{"createdAt", now()}});
    // A number as the question makes this poll unreadable. It must drop out without ending the
    // stream or taking the good poll with it.
    publish("broken", {{"question", 42}});
    publish("off", {{"active", false}});
    publish("later", {{"scheduledStart", firestore::Timestamp::fromDateTime(clock.now().addSecs(3600))}});
    // The listener below writes to this list by reference, so it is declared before the
    // subscription and outlives it.
    std::vector<QStringList> seen;
    const PollRepository repository(db());
    StreamSubscription subscription = repository.watchPollsToOffer().listen([&](const std::vector<PollEntity>& polls) {
        QStringList ids;
        for (const PollEntity& poll : polls) ids.append(poll.id);
        seen.push_back(ids);
    });
    settle();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), QStringList{"good"});

    // Visibility is decided at each snapshot by the app's clock.
    clock.advance(std::chrono::hours(2));
    // Moving the clock two hours passes the start of "later", set one hour ahead, but the list is
    // worked out again when a snapshot arrives. Publishing "newer" brings that snapshot. The
    // expected order has the newest createdAt first and "later", which has none, last.
    publish("newer", {{"createdAt", now()}});
    settle();
    EXPECT_EQ(seen.back(), (QStringList{"newer", "good", "later"}));
    subscription.cancel();
}

}  // namespace
}  // namespace vrex::testing
