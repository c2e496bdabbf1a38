/*
 * Checks the texts for past and remaining time, the 72-hour limits, the estimate of the server's
 * clock and the comparison of version numbers. The time tests share a fixture whose clock stands
 * still, so an age can be placed exactly on a limit or one millisecond beside it. Texts come from
 * the fake catalogue as a key with its numbers, which exposes the unit and the rounding chosen.
 * The clock offset is static state that outlives a test and has to be put back.
 */
#include "core/constants/AppVersion.h"
#include "core/utils/ServerClock.h"
#include "core/utils/TimeAgo.h"
#include "core/utils/VisibilityWindow.h"

#include "platform/clock/Clock.h"
#include "tests/app/core/FakeCatalogue.h"
#include "tests/support/Printers.h"

#include <gtest/gtest.h>

using namespace vrex;
using namespace std::chrono_literals;

namespace {

// The order of the members matters: the scoped clock refers to the manual clock and the texts
// refer to the catalogue, so each pair is built in this order and destroyed in reverse.
class TimeTexts : public ::testing::Test {
protected:
    clock::ManualClock clock_;
    clock::ScopedClock scoped_{clock_};
    FakeCatalogue catalogue_;
    TimeTextsOf<FakeCatalogue> strings_{catalogue_};

    // A negative age gives a moment in the future.
    QDateTime ago(std::chrono::milliseconds age) const { return clock_.now().addMSecs(-age.count()); }
};

}  // namespace

TEST_F(TimeTexts, timeAgo)
{
    // Units are rounded down, and a moment in the future reads as now. A month counts 30 days and
    // a year 365, so 364 days give 364 / 30 = 12 months, and 800 days give 800 / 365 = 2 years.
    const std::pair<std::chrono::milliseconds, const char*> cases[] = {
        {0ms, "timeAgoNow"},
        {59s + 999ms, "timeAgoNow"},
        {-3h, "timeAgoNow"},
        {60s, "timeAgoMinutes(1)"},
        {59min + 59s, "timeAgoMinutes(59)"},
        {60min, "timeAgoHours(1)"},
        {23h + 59min, "timeAgoHours(23)"},
        {24h, "timeAgoDays(1)"},
        {29 * 24h + 23h, "timeAgoDays(29)"},
        {30 * 24h, "timeAgoMonths(1)"},
        {364 * 24h, "timeAgoMonths(12)"},
        {365 * 24h, "timeAgoYears(1)"},
        {800 * 24h, "timeAgoYears(2)"},
    };
    for (const auto& [age, text] : cases) EXPECT_EQ(formatTimeAgo(strings_, ago(age)), text) << age.count();
}

TEST_F(TimeTexts, addedAgo)
{
    // Weeks take over at 7 days and run to 55 / 7 = 7. From 56 days on there is no text at all, so
    // callers have to handle the empty result.
    const std::pair<std::chrono::milliseconds, std::optional<QString>> cases[] = {
        {-1h, "timeAgoNow"},
        {5min, "timeAgoMinutes(5)"},
        {6 * 24h, "timeAgoDays(6)"},
        {7 * 24h, "timeAgoWeeks(1)"},
        {55 * 24h, "timeAgoWeeks(7)"},
        {56 * 24h, std::nullopt},
        {400 * 24h, std::nullopt},
    };
    for (const auto& [age, text] : cases) EXPECT_EQ(formatAddedAgo(strings_, ago(age)), text) << age.count();
}

TEST_F(TimeTexts, timeLeft)
{
    // The two largest units are shown and the rest is cut off: 25 h 10 min becomes 1 day 1 hour.
    // The result never falls below one minute, even when the time has already run out.
    const std::pair<std::chrono::milliseconds, const char*> cases[] = {
        {25h + 10min, "timeLeftDaysHours(1,1)"},
        {30s, "timeLeftMinutes(1)"},
        {-5min, "timeLeftMinutes(1)"},
        {59min + 59s, "timeLeftMinutes(59)"},
        {1h + 59min, "timeLeftHoursMinutes(1,59)"},
        {23h + 59min + 59s, "timeLeftHoursMinutes(23,59)"},
        {72h, "timeLeftDaysHours(3,0)"},
    };
    for (const auto& [left, text] : cases) EXPECT_EQ(formatTimeLeft(strings_, left), text) << left.count();
}

TEST_F(TimeTexts, visibilityWindowsLast72Hours)
{
    // Two empty ids do not count as the same user, otherwise a signed-out viewer would pass as the
    // author of an entry without one.
    EXPECT_FALSE(isVisibleTo("", true, false, ""));
    EXPECT_TRUE(isVisibleTo("u1", true, false, "u1"));
    EXPECT_FALSE(isVisibleTo("u1", true, false, "u2"));
    EXPECT_TRUE(isVisibleTo("u1", true, true, ""));
    EXPECT_TRUE(isVisibleTo("u1", false, false, ""));

    EXPECT_TRUE(canAuthorDeleteWall(ago(71h + 59min), false));
    // The limit is exclusive: at exactly 72 hours the right is gone. The flag in the next line
    // lifts the limit altogether.
    EXPECT_FALSE(canAuthorDeleteWall(ago(72h), false));
    EXPECT_TRUE(canAuthorDeleteWall(ago(1000h), true));

    EXPECT_FALSE(canHideAgain(std::nullopt));
    EXPECT_TRUE(canHideAgain(ago(72h - 1ms)));
    EXPECT_FALSE(canHideAgain(ago(72h)));
}

TEST_F(TimeTexts, serverClockLearnsOnlyPlausibleOffsets)
{
    const QDateTime local = clock_.now();
    const auto observe = [&](std::chrono::milliseconds d) { ServerClock::observe(local.addMSecs(d.count()), local); };

    observe(-3s);
    EXPECT_EQ(ServerClock::offset(), -3s);
    EXPECT_EQ(ServerClock::now(), clock_.now().addSecs(-3));
    observe(2900ms);
    // A difference of 2.9 s is taken as no offset and replaces the earlier -3 s by zero, whereas 3
    // s still counts.
    EXPECT_EQ(ServerClock::offset(), 0ms);
    observe(12h);
    EXPECT_EQ(ServerClock::offset(), 12h);
    observe(13h);
    // Twelve hours is the largest difference accepted in either direction. Anything beyond is
    // ignored and leaves the last offset standing.
    EXPECT_EQ(ServerClock::offset(), 12h);
    observe(-12h - 1ms);
    EXPECT_EQ(ServerClock::offset(), 12h);
    // Also puts the shared offset back to zero for the tests that follow.
    observe(0ms);
    EXPECT_EQ(ServerClock::offset(), 0ms);
}

TEST(AppVersion, parseVersionReadsThreePiecesAndOrdersThemPieceByPiece)
{
    using Pieces = std::array<std::int64_t, 3>;
    // A piece that is not wholly a number counts as 0, so the build suffix in "33+131" costs the
    // third piece. The same goes for a number too large for 64 bits. Missing pieces are 0 and a
    // fourth is ignored.
    const std::pair<const char*, Pieces> cases[] = {
        {"1.12.33", {1, 12, 33}},     {"1.13", {1, 13, 0}}, {"1.12.33+131", {1, 12, 0}},
        {" 2.0.1 ", {2, 0, 1}},       {"1.2.3.4", {1, 2, 3}}, {"", {0, 0, 0}},
        {"x.5", {0, 5, 0}},           {"99999999999999999999.1", {0, 1, 0}},
        {"1.100.0", {1, 100, 0}},
    };
    for (const auto& [text, pieces] : cases) EXPECT_EQ(parseVersion(text).pieces, pieces) << text;
    EXPECT_TRUE(parseVersion("").isZero());
    EXPECT_TRUE(parseVersion("0.0.0").isZero());
    EXPECT_FALSE(parseVersion("0.0.1").isZero());

    // Ordered pairs, lower first: a piece of 100 or more must not reach into the piece before it.
    const std::pair<const char*, const char*> ordered[] = {
        {"1.12.33", "1.12.34"}, {"1.99.0", "1.100.0"}, {"1.12.99", "1.12.100"}, {"1.12.150", "1.13.0"},
        {"1.999.999", "2.0.0"}, {"0.0.0", "0.0.1"},    {"1.12.33", "1.13"},
    };
    // Packing the pieces in steps of 100 would fail here: 1.100.0 would give 10000 + 100 * 100 =
    // 20000, the same as 2.0.0.
    for (const auto& [lower, higher] : ordered) {
        EXPECT_LT(parseVersion(lower), parseVersion(higher)) << lower << " < " << higher;
        EXPECT_GT(parseVersion(higher), parseVersion(lower)) << higher << " > " << lower;
    }
    // The constant has to come without the build suffix, which would turn its last piece into 0.
    // These lines name the current version, so they change with every release.
    EXPECT_EQ(parseVersion(kAppVersion), parseVersion("1.12.33"));
    EXPECT_EQ(parseVersion("1.12.33.9"), parseVersion("1.12.33"));
    EXPECT_EQ(appVersionFull(), "1.12.33+131");
}
