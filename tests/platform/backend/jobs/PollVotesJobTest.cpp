// The poll vote count on the whole embedded backend: each vote counted once, a deleted vote
// uncounted, and the count right again after the backend stops before it could count.
#include "platform/backend/jobs/PollVotesJob.h"
#include "tests/platform/backend/jobs/JobsFixture.h"

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

using firestore::Value;
using firestore::ValueList;
using firestore::ValueMap;
using firestore::Write;

const QString kPoll = QStringLiteral("polls/p1");

class PollVotesJobTest : public JobsTest {
protected:
    void SetUp() override
    {
        JobsTest::SetUp();
        seed(kPoll, {{"question", "Which wall next?"}, {"active", true}, {"type", "multiple"}});
        drainEvents();
    }

    void vote(const QString& uid, ValueList indices)
    {
        seed(kPoll + "/votes/" + uid, {{"userId", uid}, {"optionIndices", indices}, {"platform", "macOS"}});
        drainEvents();
    }
    // The poll's counts as stored: the totalVotes and each option's count.
    std::pair<Value, Value> counts()
    {
        const ValueMap poll = stored(kPoll).value_or(ValueMap{});
        return {poll.value("totalVotes"), poll.value("voteCounts")};
    }
    void restart()
    {
        backend.reset();
        start();
        for (int i = 0; i < 5; ++i) drainEvents();
    }
};

TEST_F(PollVotesJobTest, eachVoteCountsOnceAndADeletedVoteLeavesTheCount)
{
    vote("alice", {Value(0), Value(2)});
    EXPECT_EQ(counts(), (std::pair<Value, Value>(1, ValueMap{{"0", 1}, {"2", 1}})));
    // Bob's vote names an option twice and holds one that is no index: each option counts once.
    vote("bob", {Value(2), Value(2), Value(-1), Value("1")});
    EXPECT_EQ(counts(), (std::pair<Value, Value>(2, ValueMap{{"0", 1}, {"2", 2}})));
    // The same vote written again counts nothing more, and the poll is not written again.
    const int writes = commitsOf(kPoll);
    vote("bob", {Value(2)});
    EXPECT_EQ(counts(), (std::pair<Value, Value>(2, ValueMap{{"0", 1}, {"2", 2}})));
    EXPECT_EQ(commitsOf(kPoll), writes);

    server().commit({Write::remove(kPoll + "/votes/alice")}, firestore::embedded::Auth::server());
    drainEvents();
    EXPECT_EQ(counts(), (std::pair<Value, Value>(1, ValueMap{{"2", 1}})));
    // The poll's other fields stay as the operators wrote them.
    EXPECT_EQ(stored(kPoll)->value("question"), Value("Which wall next?"));

    // A vote under a poll that does not exist makes no poll.
    seed("polls/ghost/votes/alice", {{"userId", "alice"}, {"optionIndices", ValueList{Value(0)}}});
    drainEvents();
    EXPECT_FALSE(stored("polls/ghost"));
}

TEST_F(PollVotesJobTest, aBackendStoppedBeforeItCountedCountsAtItsNextStartAndOnlyOnce)
{
    vote("alice", {Value(1)});
    // The process ends right after a vote's commit, before the job could run.
    seed(kPoll + "/votes/bob", {{"userId", "bob"}, {"optionIndices", ValueList{Value(1)}}});
    restart();
    EXPECT_EQ(counts(), (std::pair<Value, Value>(2, ValueMap{{"1", 2}})));

    // Counts lost with a write the job never saw (the operators republished the poll) come back.
    seed(kPoll, {{"question", "Which wall next?"}, {"active", true}, {"totalVotes", 7}});
    restart();
    EXPECT_EQ(counts(), (std::pair<Value, Value>(2, ValueMap{{"1", 2}})));
    restart();
    EXPECT_EQ(counts(), (std::pair<Value, Value>(2, ValueMap{{"1", 2}})));
}

}  // namespace
}  // namespace vrex::testing
