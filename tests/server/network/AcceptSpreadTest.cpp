/*
 * Drives an AcceptSpread on a manual clock and records the pause and resume calls it makes. An
 * opened session stops accepting for a time that grows with the sessions served, up to a longest
 * pause, while a process that is alone goes on accepting. A hold is a second reason not to accept,
 * and accepting starts again when neither reason is left. The tests step the clock to just before
 * a pause's end and then onto it, so they fix its length to the millisecond.
 */
#include "platform/clock/Clock.h"
#include "server/network/AcceptSpread.h"

#include <gtest/gtest.h>

#include <vector>

namespace vrex::server {
namespace {

// The spread's calls, as the listening socket would take them.
struct AcceptRecord {
    bool accepting = true;
    int pauses = 0;
    int resumes = 0;
    // The callbacks keep a pointer to this record, so it must outlive the spread and must not
    // move; the tests declare it first for that reason.
    AcceptSpread make(int processes)
    {
        return AcceptSpread(AcceptSpreadOptions{.processes = processes},
                            [this] {
                                accepting = false;
                                ++pauses;
                            },
                            [this] {
                                accepting = true;
                                ++resumes;
                            });
    }
};

struct SpreadCase {
    const char* name;
    int processes;
    int sessions;
    int pausedMs;  // 0: never stops accepting
};

class AcceptSpreadCaseTest : public ::testing::TestWithParam<SpreadCase> {};

TEST_P(AcceptSpreadCaseTest, PausesForLongerTheMoreSessionsItServesAndNeverAlone)
{
    const SpreadCase c = GetParam();
    clock::ManualClock manual;
    const clock::ScopedClock scoped(manual);
    AcceptRecord record;
    AcceptSpread spread = record.make(c.processes);
    // The argument is the number of sessions now served, not how many were added.
    spread.sessionOpened(c.sessions);
    if (c.pausedMs == 0) {
        EXPECT_TRUE(record.accepting);
        EXPECT_EQ(record.pauses, 0);
        return;
    }
    EXPECT_FALSE(record.accepting);
    manual.advance(std::chrono::milliseconds(c.pausedMs - 1));
    EXPECT_FALSE(record.accepting);
    manual.advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(record.accepting);
    EXPECT_EQ(record.pauses, 1);
    EXPECT_EQ(record.resumes, 1);
}

// The pauses fit 2 ms for each session: 1 gives 2 and 3 give 6, while 200 would give 400 and stop
// at the longest, 10.
INSTANTIATE_TEST_SUITE_P(Cases, AcceptSpreadCaseTest,
                         ::testing::Values(SpreadCase{"alone", 1, 3, 0}, SpreadCase{"first_session", 4, 1, 2},
                                           SpreadCase{"three_sessions", 4, 3, 6},
                                           SpreadCase{"many_sessions_at_most_the_longest", 10, 200, 10}),
                         [](const ::testing::TestParamInfo<SpreadCase>& info) { return info.param.name; });

// A session opened during a pause starts the pause again, for the new count.
TEST(AcceptSpreadTest, ASessionDuringAPauseWaitsForTheNewCount)
{
    clock::ManualClock manual;
    const clock::ScopedClock scoped(manual);
    AcceptRecord record;
    AcceptSpread spread = record.make(2);
    spread.sessionOpened(1);
    manual.advance(std::chrono::milliseconds(1));
    spread.sessionOpened(2);
    // The first pause would have ended at 2 ms. The second session came at 1 ms with a pause of 4
    // ms, so the end is now at 5 ms: still closed here at 4, open one millisecond later.
    manual.advance(std::chrono::milliseconds(3));
    EXPECT_FALSE(record.accepting);
    manual.advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(record.accepting);
    // Starting the pause again does not call the pause callback a second time.
    EXPECT_EQ(record.pauses, 1);
}

// Held while the other processes start: the spread's own pause ending does not open the port, and
// the hold's end does not cut a pause short.
TEST(AcceptSpreadTest, AHoldOutlastsThePauseAndAPauseOutlastsTheHold)
{
    clock::ManualClock manual;
    const clock::ScopedClock scoped(manual);
    AcceptRecord record;
    AcceptSpread spread = record.make(3);
    spread.hold();
    spread.sessionOpened(1);
    // This is longer than the longest pause, so by now only the hold keeps the port closed.
    manual.advance(std::chrono::milliseconds(20));
    EXPECT_FALSE(record.accepting);
    spread.release();
    EXPECT_TRUE(record.accepting);

    spread.sessionOpened(2);
    spread.hold();
    // The clock has not moved since the session opened, so its 4 ms pause is still running when
    // the hold ends.
    spread.release();
    EXPECT_FALSE(record.accepting);
    manual.advance(std::chrono::milliseconds(40));
    EXPECT_TRUE(record.accepting);
    // Pause and hold overlapped twice, and each overlap counts as one stop and one resume.
    EXPECT_EQ(record.pauses, 2);
    EXPECT_EQ(record.resumes, 2);
}

}  // namespace
}  // namespace vrex::server
