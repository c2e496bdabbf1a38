/*
 * Checks how a boulder attempt is built from a stored map, copied and normalized. Reading keeps
 * stored numbers as they are, even out-of-range ones, and normalizing is the separate step that
 * caps them and fills in the counts that follow from others. The date falls back to the app clock,
 * so that case installs a manual clock and has to take it out again.
 */
#include "features/competitions/domain/BoulderAttempt.h"

#include "platform/clock/Clock.h"

#include <gtest/gtest.h>

namespace vrex {
namespace {

using firestore::Value;
using firestore::ValueMap;

TEST(BoulderAttemptTest, ReadsALegacyDocumentWithoutClamping)
{
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(1'700'000'000'123);
    // The zone count comes as the text "1" and is still read as 1, while a null and a missing key
    // both end as an empty optional.
    const BoulderAttempt attempt = BoulderAttempt::fromMap(
        "c_b_u", ValueMap{{"competitionId", "c"}, {"boulderId", "b"}, {"climberUid", "u"}, {"climberName", "Eva"},
                          {"failedAttempts", 1500}, {"zoneAttempts", "1"}, {"tops", 0}, {"attemptsToZone", nullptr},
                          {"updatedAt", firestore::Timestamp::fromDateTime(at)}});
    EXPECT_EQ(attempt.id, "c_b_u");
    EXPECT_EQ(attempt.climberName, "Eva");
    EXPECT_EQ(attempt.failedAttempts, 1500);
    EXPECT_EQ(attempt.zoneAttempts, 1);
    EXPECT_FALSE(attempt.attemptsToTop.has_value());
    EXPECT_FALSE(attempt.attemptsToZone.has_value());
    EXPECT_EQ(attempt.updatedAt, at);
    // 1500 is capped at 999; the zone, reached but without a stored count, is filled in with the
    // same cap.
    EXPECT_EQ(attempt.normalized().failedAttempts, 999);
    EXPECT_EQ(attempt.normalized().attemptsToZone, 999);
}

TEST(BoulderAttemptTest, AMissingOrUnreadableDateIsNowOnTheAppClock)
{
    clock::ManualClock clock(QDateTime::fromMSecsSinceEpoch(1'800'000'000'000));
    clock::Clock::install(&clock);
    for (const Value& stored : {Value(), Value("not a date"), Value(1234)}) {
        EXPECT_EQ(BoulderAttempt::fromMap("x", ValueMap{{"updatedAt", stored}}).updatedAt, clock.now());
    }
    EXPECT_EQ(BoulderAttempt::fromMap("x", ValueMap{{"updatedAt", "2026-03-01T10:00:00Z"}}).updatedAt,
              QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC));
    // The clock is a local of this test, so the global pointer has to go before it does.
    clock::Clock::install(nullptr);
}

TEST(BoulderAttemptTest, CopyWithClearFlagsWinAndIdsStay)
{
    BoulderAttempt attempt{.id = "c_b_u", .competitionId = "c", .boulderId = "b", .climberUid = "u", .climberName = "Eva"};
    const BoulderAttempt copy =
        attempt.copyWith({.failedAttempts = 2, .attemptsToZone = 3, .clearAttemptsToZone = true});
    EXPECT_EQ(copy.failedAttempts, 2);
    EXPECT_FALSE(copy.attemptsToZone.has_value());
    EXPECT_EQ(copy.id, "c_b_u");
    EXPECT_EQ(copy.climberName, "Eva");
}

TEST(BoulderAttemptTest, NormalizedKeepsTheTimeAndIds)
{
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(42);
    const BoulderAttempt attempt{.id = "i", .boulderId = "b", .failedAttempts = 2, .tops = 1, .updatedAt = at};
    const BoulderAttempt fixed = attempt.normalized();
    // Two failed attempts and a top give 2 + 1 = 3; a top implies the zone, so that becomes 3 as
    // well.
    EXPECT_EQ(fixed.attemptsToTop, 3);
    EXPECT_EQ(fixed.attemptsToZone, 3);
    EXPECT_EQ(fixed.zoneAttempts, 1);
    EXPECT_EQ(fixed.updatedAt, at);
    EXPECT_EQ(fixed.id, "i");
}

}  // namespace
}  // namespace vrex
