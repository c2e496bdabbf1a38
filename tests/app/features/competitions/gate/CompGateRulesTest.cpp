// The gate's rules apart from its widgets: the proofs tried, the retry block's seconds and the
// stored time it accepts, and whether a join predates the last password change.
#include "features/competitions/presentation/gate/CompGateRules.h"

#include <gtest/gtest.h>

namespace vrex::compgate {
namespace {

TEST(CompGateRulesTest, CandidatesAreTheTrimmedTextThenItsLowerCaseWithoutRepeats)
{
    // Both spellings matter because the gate tries them in turn: the text as typed first, then
    // lower-cased. "boulder" is already lower case, so it yields one candidate and is not tried
    // twice.
    EXPECT_EQ(passwordCandidates(QStringLiteral("  Boulder ")), (QStringList{"Boulder", "boulder"}));
    EXPECT_EQ(passwordCandidates(QStringLiteral("boulder")), (QStringList{"boulder"}));
    EXPECT_EQ(passwordCandidates(QStringLiteral("ŽULA")), (QStringList{"ŽULA", "žula"}));
    // Only white space leaves no candidate, so there is nothing to send and nothing to be refused.
    EXPECT_TRUE(passwordCandidates(QStringLiteral(" \t ")).isEmpty());
}

TEST(CompGateRulesTest, SecondsLeftAreRoundedUpAndNeverNegative)
{
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(1'800'000'000'000, Qt::UTC);
    // 4001 ms left still reads 5 and 1 ms still reads 1, so the label reaches 0 only when the
    // block is really over.
    const struct {
        qint64 aheadMs;
        int seconds;
    } cases[] = {{5000, 5}, {4001, 5}, {4000, 4}, {1, 1}, {0, 0}, {-300, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(retrySecondsLeft(now.addMSecs(c.aheadMs), now), c.seconds) << c.aheadMs;
    }
    EXPECT_EQ(retrySecondsLeft(std::nullopt, now), 0);
}

TEST(CompGateRulesTest, AStoredTimeIsTakenOnlyUpToFiveSecondsAhead)
{
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(1'800'000'000'000, Qt::UTC);
    const qint64 ms = now.toMSecsSinceEpoch();
    // The limit is inclusive: 5000 ms ahead is taken, 5001 is not. A past time is taken too and
    // does no harm, because its seconds left come out as 0.
    EXPECT_EQ(acceptedStoredRetryAt(ms + 5000, now), now.addMSecs(5000));
    EXPECT_FALSE(acceptedStoredRetryAt(ms + 5001, now));
    EXPECT_EQ(acceptedStoredRetryAt(ms - 10, now), now.addMSecs(-10));
    EXPECT_FALSE(acceptedStoredRetryAt(std::nullopt, now));
}

TEST(CompGateRulesTest, OnlyAKnownJoinBeforeTheChangeCountsAsChanged)
{
    const QDateTime change = QDateTime::fromMSecsSinceEpoch(1'800'000'000'000, Qt::UTC);
    // The comparison is strict, so joining at the very moment of the change counts as current. A
    // missing time on either side also counts as current.
    EXPECT_TRUE(joinedBeforePasswordChange(change.addSecs(-1), change));
    EXPECT_FALSE(joinedBeforePasswordChange(change, change));
    EXPECT_FALSE(joinedBeforePasswordChange(change.addSecs(1), change));
    EXPECT_FALSE(joinedBeforePasswordChange(std::nullopt, change));
    EXPECT_FALSE(joinedBeforePasswordChange(change, std::nullopt));
}

TEST(CompGateRulesTest, KeysAndTheLiveLocation)
{
    // The keys are spelled out because stored values are found by them: a changed spelling would
    // lose running blocks and parked names. The parked keys carry the user id, so two accounts on
    // one device stay apart.
    EXPECT_EQ(retryAtKey("c1"), "comp_pw_retry_at_c1");
    EXPECT_EQ(pendingNameKey("c1", "u1"), "comp_entrant_pending_c1_u1");
    EXPECT_EQ(pendingCategoryKey("c1", "u1"), "comp_entrant_pending_cat_c1_u1");
    EXPECT_EQ(liveLocation("c1"), "/competitions/c1/live");
}

}  // namespace
}  // namespace vrex::compgate
