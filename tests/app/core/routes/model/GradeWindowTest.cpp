// How long a first grade stays open to anybody's correction, and what a choice on the wheel writes.
#include "core/routes/GradeWindow.h"

#include "platform/clock/Clock.h"

#include <gtest/gtest.h>

namespace vrex {
namespace {

using namespace std::chrono_literals;

// A fixed UTC time keeps the arithmetic exact: in UTC, `addDays(-3)` is always 72 hours, with no
// daylight saving shift to move the boundary.
const QDateTime gradeWindowTestStart(QDate(2026, 3, 1), QTime(9, 30), Qt::UTC);

TEST(GradeWindowTest, isOpenForLessThanThreeDaysAfterTheFirstGradingOnTheAppsClock)
{
    clock::ManualClock clock(gradeWindowTestStart);
    // Declared after the clock it refers to, so it is destroyed first and the installed clock
    // outlives its use.
    clock::ScopedClock installed(clock);
    struct Case {
        const char* label;
        std::optional<QDateTime> gradeSetAt;
        bool open;
    };
    // The window is half open: 72 h less 1 ms is still inside, 72 h is not. An invalid `QDateTime`
    // is a filled optional, so having a value is not enough to open the window, and a stamp 90 s
    // in the future counts as open.
    const Case cases[] = {
        {"graded by its author: no stamp", std::nullopt, false},
        {"an invalid time", QDateTime(), false},
        {"just now", gradeWindowTestStart, true},
        {"one millisecond short of three days", gradeWindowTestStart.addMSecs(-(72h - 1ms).count()), true},
        {"exactly three days", gradeWindowTestStart.addDays(-3), false},
        {"more than three days", gradeWindowTestStart.addDays(-4), false},
        {"a stamp ahead of this device's clock", gradeWindowTestStart.addSecs(90), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(gradeWindowOpen(c.gradeSetAt), c.open);
        // Passing the time explicitly must agree with the call above, which reads the app's clock;
        // that clock stands at the same start until it is advanced below.
        EXPECT_EQ(gradeWindowOpen(c.gradeSetAt, gradeWindowTestStart), c.open);
    }
    // The same stamp closes as the app's clock moves on.
    const std::optional<QDateTime> stamp = gradeWindowTestStart;
    clock.advance(72h - 1min);
    EXPECT_TRUE(gradeWindowOpen(stamp));
    // 71 h 59 min plus this minute makes exactly 72 h. The window is closed at that very instant,
    // which is also the end that `gradeWindowEnd` reports.
    clock.advance(1min);
    EXPECT_FALSE(gradeWindowOpen(stamp));
    EXPECT_EQ(gradeWindowEnd(*stamp), clock.now());
}

TEST(GradeWindowTest, aChoiceIsWrittenUnlessItChangesNothing)
{
    struct Case {
        const char* current;
        const char* chosen;
        bool writes;
    };
    // Blanks around a grade do not make it a different one: " ? " to "?" and "6B+ " to "6B+" write
    // nothing. Going back from "6B+" to "?" is a real change and is written.
    const Case cases[] = {
        {"?", "6B+", true}, {"6B+", "6C", true},  {"6B+", "?", true}, {"6B+", "6B+", false},
        {"?", "?", false},  {" ? ", "?", false}, {"V4", "V5", true}, {"6B+ ", "6B+", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.current) + " -> " + c.chosen);
        EXPECT_EQ(gradeChoiceWrites(QString::fromUtf8(c.current), QString::fromUtf8(c.chosen)), c.writes);
    }
}

TEST(GradeWindowTest, onlyAFirstGradingOrOneAfterTheWindowStampsTheTime)
{
    const QDateTime now = gradeWindowTestStart;
    struct Case {
        const char* label;
        const char* current;
        std::optional<QDateTime> gradeSetAt;
        bool stamps;
    };
    // A "?" route is stamped whatever stamp it holds, even one from 60 s ago. For a graded route
    // the window decides: after 2 days the old stamp stays, so corrections cannot prolong the
    // window, while at exactly 3 days, or with no stamp, a new one is set.
    const Case cases[] = {
        {"the first grading of a \"?\" route", "?", std::nullopt, true},
        {"a \"?\" route with an old stamp left", "?", now.addSecs(-60), true},
        {"a correction inside the window keeps the stamp", "6B+", now.addDays(-2), false},
        {"after the window", "6B+", now.addDays(-3), true},
        {"a route graded by its author", "6B+", std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(gradeChoiceStamps(QString::fromUtf8(c.current), c.gradeSetAt, now), c.stamps);
    }
}

}  // namespace
}  // namespace vrex
