// What each control of a result row writes, from the stored result through the row's values to the
// written result, as a table of the corrections organisers make from paper cards.
#include "features/competitions/presentation/results/ClimberResultRules.h"

#include <gtest/gtest.h>

namespace vrex {
namespace {

// A fixed time handed to the rules, so the written updatedAt can be compared exactly.
const QDateTime kNow = QDateTime::fromMSecsSinceEpoch(1'800'000'000'000, Qt::UTC);

// The numbers of a result before the tap. The failed tries leave out the topping one, so a top at
// attempt 3 is stored with failed 2 and toTop 3.
struct Stored {
    std::int64_t failed = 0;
    std::int64_t zone = 0;
    std::int64_t tops = 0;
    std::optional<std::int64_t> toZone;
    std::optional<std::int64_t> toTop;
};

// The numbers expected after the tap. A case without a Written expects no result to be left to
// write.
struct Written {
    std::int64_t failed;
    std::int64_t zone;
    std::int64_t tops;
    std::optional<std::int64_t> toZone;
    std::optional<std::int64_t> toTop;
};

// Without stored numbers the card has no result for b1, as for a boulder never tried. The stored
// result gets no id or climber name here, so the ones checked after a tap have to come from the
// card.
Scorecard cardWith(const std::optional<Stored>& stored)
{
    Scorecard card;
    card.competitionId = QStringLiteral("c1");
    card.uid = QStringLiteral("u1");
    card.climberName = QStringLiteral("Cyril");
    if (stored) {
        BoulderAttempt result;
        result.boulderId = QStringLiteral("b1");
        result.failedAttempts = stored->failed;
        result.zoneAttempts = stored->zone;
        result.tops = stored->tops;
        result.attemptsToZone = stored->toZone;
        result.attemptsToTop = stored->toTop;
        card.results.put(result);
    }
    return card;
}

// Follows one tap all the way: stored result to row values, the control applied to them, then the
// result to write. The card goes into the last step as well, because the row values hold just an
// attempt count and two flags, while the zone's own attempt is known only to the stored result.
std::optional<BoulderAttempt> afterTap(const Scorecard& card, ClimberResultControl control)
{
    const ClimberResultValues values = climberResultValuesOf(card.results.find(QStringLiteral("b1")));
    return climberResultToWrite(card, QStringLiteral("b1"), climberResultAfter(values, control), kNow);
}

TEST(ClimberResultRules, eachControlWritesTheResultOfItsRow)
{
    struct Case {
        const char* name;
        std::optional<Stored> stored;
        ClimberResultControl control;
        std::optional<Written> written;
    };
    // Two failed tries, zone at 2 and top at 3, which the row counts as 3 attempts. Taking the top
    // off turns all 3 into failed ones; a plus makes it 4 attempts, so failed 3 and top at 4.
    const Stored topAt3ZoneAt2{2, 1, 1, 2, 3};
    // A zone alone counts its try as failed, since that try did not top. In the last case the zone
    // at 5 is lowered to 3 together with the attempts, as it may not lie beyond them.
    const std::vector<Case> cases{
        {"top on nothing is a flash", std::nullopt, ClimberResultControl::Top, Written{0, 1, 1, 1, 1}},
        {"zone on nothing is a zone at 1", std::nullopt, ClimberResultControl::Zone, Written{1, 1, 0, 1, std::nullopt}},
        {"plus on nothing is one failed try", std::nullopt, ClimberResultControl::Plus, Written{1, 0, 0, std::nullopt, std::nullopt}},
        {"zone off takes the top too", topAt3ZoneAt2, ClimberResultControl::Zone, Written{3, 0, 0, std::nullopt, std::nullopt}},
        {"top off keeps the zone's attempt", topAt3ZoneAt2, ClimberResultControl::Top, Written{3, 1, 0, 2, std::nullopt}},
        {"plus on a top moves the top", topAt3ZoneAt2, ClimberResultControl::Plus, Written{3, 1, 1, 2, 4}},
        {"minus from 1 removes a flash", Stored{0, 1, 1, 1, 1}, ClimberResultControl::Minus, std::nullopt},
        {"minus from 1 removes a zone", Stored{1, 1, 0, 1, std::nullopt}, ClimberResultControl::Minus, std::nullopt},
        {"plus at 999 stays at 999", Stored{999, 0, 0, std::nullopt, std::nullopt}, ClimberResultControl::Plus,
         Written{999, 0, 0, std::nullopt, std::nullopt}},
        {"the zone's attempt follows the attempts down", Stored{4, 1, 0, 5, std::nullopt}, ClimberResultControl::Minus,
         Written{3, 1, 0, 3, std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<BoulderAttempt> result = afterTap(cardWith(c.stored), c.control);
        // Presence is compared first and stops the test on a mismatch, so both optionals can be
        // read below.
        ASSERT_EQ(result.has_value(), c.written.has_value());
        if (!result) continue;
        EXPECT_EQ(result->failedAttempts, c.written->failed);
        EXPECT_EQ(result->zoneAttempts, c.written->zone);
        EXPECT_EQ(result->tops, c.written->tops);
        EXPECT_EQ(result->attemptsToZone, c.written->toZone);
        EXPECT_EQ(result->attemptsToTop, c.written->toTop);
        // The id joins competition, boulder and climber, in that order.
        EXPECT_EQ(result->id, QStringLiteral("c1_b1_u1"));
        EXPECT_EQ(result->climberName, QStringLiteral("Cyril"));
        EXPECT_EQ(result->updatedAt, kNow);
    }
}

TEST(ClimberResultRules, theRowShowsTheToppingAttemptAndAZoneUnderATop)
{
    EXPECT_EQ(climberResultValuesOf(nullptr), (ClimberResultValues{0, false, false}));
    BoulderAttempt topOnly;
    topOnly.failedAttempts = 2;
    topOnly.tops = 1;
    // The topping try is added to the 2 failed ones, giving 3, and the zone shows although only
    // the top was stored.
    EXPECT_EQ(climberResultValuesOf(&topOnly), (ClimberResultValues{3, true, true}));
}

// Repeated taps must build on each other, with the zone's attempt moving down alongside the count:
// 5, 4, 3.
TEST(ClimberResultRules, stepsDownFromAZoneAtFiveEndAtThree)
{
    Scorecard card = cardWith(Stored{5, 1, 0, 5, std::nullopt});
    for (int step = 0; step < 2; ++step) {
        const std::optional<BoulderAttempt> lowered = afterTap(card, ClimberResultControl::Minus);
        ASSERT_TRUE(lowered);
        // Puts the lowered result back so that the next tap starts from it; otherwise both taps
        // would start at 5 and end at 4.
        card = card.withResult(*lowered);
    }
    EXPECT_EQ(card.results.find(QStringLiteral("b1"))->attemptsToZone, 3);
    EXPECT_EQ(card.results.find(QStringLiteral("b1"))->failedAttempts, 3);
}

}  // namespace
}  // namespace vrex
