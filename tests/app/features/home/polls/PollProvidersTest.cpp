// The session's poll providers: nothing offered while signed out, the offered polls and the
// user's own vote following the database, and another user's vote never showing as one's own.
#include "tests/app/features/home/polls/PollsFixture.h"

#include "features/home/data/polls/PollProviders.h"
#include "tests/support/AwaitTask.h"

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

using providers::AsyncValue;

class PollProvidersTest : public PollSessionTest {
protected:
    QStringList offered()
    {
        const AsyncValue<std::vector<PollEntity>> value = container->read(activePollsProvider);
        if (!value.hasValue()) return {QStringLiteral("(no value)")};
        QStringList ids;
        for (const PollEntity& poll : *value.valueOrNull()) ids.append(poll.id);
        return ids;
    }
    std::optional<PollVote> myVote(const QString& pollId)
    {
        const AsyncValue<std::optional<PollVote>> value = container->read(myPollVoteProvider(pollId));
        EXPECT_TRUE(value.hasValue());
        return value.hasValue() ? *value.valueOrNull() : std::nullopt;
    }
};

TEST_F(PollProvidersTest, theOfferedPollsAndTheOwnVoteFollowTheSignedInUser)
{
    const PollEntity poll = publish("p1", {{"createdAt", now()}});
    auto polls = container->listen(activePollsProvider, [](const auto&, const auto&) {});
    auto vote = container->listen(myPollVoteProvider("p1"), [](const auto&, const auto&) {});
    settle();
    EXPECT_EQ(offered(), QStringList{"p1"});
    EXPECT_EQ(myVote("p1"), std::nullopt);

    awaitTask(container->read(pollRepositoryProvider)->submitVote(poll, {2, 1}, QString(), alice));
    settle();
    EXPECT_EQ(myVote("p1"), (PollVote{{1, 2}}));

    // Bob sees the polls but not alice's vote as his.
    signInAs(QStringLiteral("bob"));
    settle();
    EXPECT_EQ(offered(), QStringList{"p1"});
    EXPECT_EQ(myVote("p1"), std::nullopt);

    signOut();
    settle();
    EXPECT_TRUE(offered().isEmpty());
    EXPECT_EQ(myVote("p1"), std::nullopt);
}

}  // namespace
}  // namespace vrex::testing
