// The countdown bar on the server's clock: its time texts, colours and labels by the time left, the
// stop once the time is up, overtime counting on past the end, standing still while paused, and a
// bar made after the end; pictures in both modes.
#include "features/competitions/presentation/board/CountdownTimerBar.h"
#include "tests/app/features/competitions/board/CompBoardFixture.h"

namespace vrex::testing {
namespace {

using namespace std::chrono_literals;
using Look = CountdownTimerBar::Look;

// Each row pairs a remaining time with its text. The expected strings are read as UTF-8 because
// the minus sign, U+2212, is not ASCII.
TEST(CountdownText, hoursOnlyWhenThereAreAnyAndAMinusSignBeforeTimeBeyondTheEnd)
{
    // The rows fix the rounding and the width. Fractions of a second are cut, so 999ms is still
    // "00:00"; minutes and seconds keep two digits; hours are not padded and do not wrap into
    // days, so 25h reads "25:00:00".
    const struct {
        std::chrono::milliseconds remaining;
        const char* text;
    } cases[] = {
        {1h + 5min + 7s, "1:05:07"}, {59min + 59s, "59:59"}, {61s, "01:01"}, {60s, "01:00"}, {0ms, "00:00"},
        {999ms, "00:00"}, {-5s, "\u221200:05"}, {-(1h + 2min), "\u22121:02:00"}, {25h, "25:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatCountdown(c.remaining), QString::fromUtf8(c.text));
    }
    EXPECT_FALSE(formatCountdown(-5s).contains(u'-')) << "the minus sign, not a hyphen";
}

class CountdownTimerBarTest : public CompBoardTest {
protected:
    // The end is an absolute time, which the tests derive from the fixture's clock, so
    // clock.advance() alone decides what is left. A frozenAt value makes the bar a paused one.
    CountdownTimerBar* place(QDateTime end, bool overtime, std::optional<QDateTime> frozenAt = std::nullopt)
    {
        openWindow();
        return window->place(new CountdownTimerBar(std::move(end), overtime, std::move(frozenAt)));
    }
};

TEST_F(CountdownTimerBarTest, theLookFollowsTheTimeLeftAndTheCountdownStopsWhenTimeIsUp)
{
    // Starts two seconds above the limit between calm and urgent: 62 and 61 seconds are calm,
    // while exactly 60 is already urgent.
    CountdownTimerBar* bar = place(clock.now().addSecs(62), false);
    EXPECT_EQ(bar->timeText(), QStringLiteral("01:02"));
    EXPECT_EQ(bar->look(), Look::calm);
    EXPECT_EQ(bar->barColour(), brand::blue);
    EXPECT_EQ(bar->label(), QStringLiteral("Time left"));
    clock.advance(1s);
    EXPECT_EQ(bar->timeText(), QStringLiteral("01:01"));
    EXPECT_EQ(bar->look(), Look::calm);
    clock.advance(1s);
    EXPECT_EQ(bar->timeText(), QStringLiteral("01:00"));
    EXPECT_EQ(bar->look(), Look::urgent);
    EXPECT_EQ(bar->barColour(), brand::errorRed);
    EXPECT_EQ(bar->label(), QStringLiteral("Time left"));

    // Lands exactly on the end: zero already counts as time up, and the bar stops ticking.
    clock.advance(60s);
    EXPECT_EQ(bar->timeText(), QStringLiteral("00:00"));
    EXPECT_EQ(bar->look(), Look::timeUp);
    EXPECT_EQ(bar->label(), QStringLiteral("Time is up"));
    EXPECT_EQ(bar->barColour(), lightColors().textMuted);
    EXPECT_FALSE(bar->ticking());
    // Without the stop, ten more seconds would turn the text into a negative time.
    clock.advance(10s);
    EXPECT_EQ(bar->timeText(), QStringLiteral("00:00"));

    // Reopened into overtime: it counts again, beyond the end, in red.
    bar->setArguments(clock.now().addSecs(-5), true, std::nullopt);
    // New arguments have to wake a bar that had stopped. The end lies 5 seconds back, hence the
    // minus five seconds below.
    EXPECT_TRUE(bar->ticking());
    EXPECT_EQ(bar->timeText(), QString::fromUtf8("\u221200:05"));
    EXPECT_EQ(bar->look(), Look::overtime);
    EXPECT_EQ(bar->label(), QStringLiteral("Over the limit · runs until the organizer ends it"));
    EXPECT_EQ(bar->barColour(), brand::errorRed);
    // The 5 seconds already over plus 1h 1min 55s make exactly 1h 2min beyond the end.
    clock.advance(1h + 1min + 55s);
    EXPECT_EQ(bar->timeText(), QString::fromUtf8("\u22121:02:00"));
    EXPECT_TRUE(bar->ticking());
}

TEST_F(CountdownTimerBarTest, whilePausedTheTimeStandsAndOnResumeItCountsFromTheNewEnd)
{
    const QDateTime end = clock.now().addSecs(600);
    // Paused 30 seconds before now with the end 600 seconds ahead: the time left is end minus
    // frozenAt, 630 seconds or "10:30".
    CountdownTimerBar* bar = place(end, false, clock.now().addSecs(-30));
    EXPECT_EQ(bar->timeText(), QStringLiteral("10:30"));
    clock.advance(2min);
    EXPECT_EQ(bar->timeText(), QStringLiteral("10:30"));
    // Unchanged arguments change nothing.
    bar->setArguments(end, false, clock.now().addSecs(-150));
    // Two minutes have passed, so now minus 150 seconds is the same instant as the first now minus
    // 30. The bar gets equal values and must keep its text.
    EXPECT_EQ(bar->timeText(), QStringLiteral("10:30"));
    // The resumed end is 630 seconds from now, just what the paused bar showed, so the text does
    // not jump. Only the next second shows that it is running again.
    bar->setArguments(clock.now().addSecs(630), false, std::nullopt);
    EXPECT_EQ(bar->timeText(), QStringLiteral("10:30"));
    clock.advance(1s);
    EXPECT_EQ(bar->timeText(), QStringLiteral("10:29"));
}

TEST_F(CountdownTimerBarTest, aBarMadeAfterTheEndShowsTheTimeBeyondItUntilItsFirstTick)
{
    // Without overtime a late bar still starts with the raw difference, minus three seconds. The
    // first tick then sets it to zero and stops it.
    CountdownTimerBar* bar = place(clock.now().addSecs(-3), false);
    EXPECT_EQ(bar->timeText(), QString::fromUtf8("\u221200:03"));
    clock.advance(1s);
    EXPECT_EQ(bar->timeText(), QStringLiteral("00:00"));
    EXPECT_EQ(bar->look(), Look::timeUp);
    EXPECT_FALSE(bar->ticking());
}

TEST_F(CountdownTimerBarTest, pictures)
{
    for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        openWindow(mode, QSize(420, 360));
        // One bar for each look: 3907 seconds (1h 5min 7s) is calm, 42 is urgent, -1 is time up
        // and -65 is overtime.
        for (const auto& [seconds, overtime] : {std::pair{3907, false}, {42, false}, {-1, false}, {-65, true}})
            window->place(new CountdownTimerBar(clock.now().addSecs(seconds), overtime, std::nullopt))->setMinimumWidth(400);
        // The tick is needed before the picture, since a bar made after its end turns to the
        // time-up look at its first tick. The others move on too: 42 seconds become 41.
        clock.advance(1s);
        settle();
        takePicture(*window->window(), QStringLiteral("comp_countdown_bar_") + (mode == ThemeMode::dark ? "dark" : "light"));
    }
}

}  // namespace
}  // namespace vrex::testing
