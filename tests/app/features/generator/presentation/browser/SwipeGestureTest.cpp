// The sideways swipe between route pages as a state machine: distance, slant and duration limits,
// a zoomed page, a second pointer and a cancel spoiling it, lifts it never saw.
#include "features/generator/presentation/widgets/SwipeGesture.h"

#include <gtest/gtest.h>

namespace vrex {
namespace {

// One row of the swipe table: the whole way from press to lift, the time the pointer was down, the
// zoom state at the lift, and the answer expected.
struct SwipeCase {
    const char* name;
    QPointF drag;
    std::int64_t heldMs;
    bool zoomed;
    SwipeMove expected;
};

class SwipeCases : public ::testing::TestWithParam<SwipeCase> {};

TEST_P(SwipeCases, aLiftTurnsThePageOnlyForAQuickFlatLongEnoughSwipe)
{
    const SwipeCase& c = GetParam();
    SwipeGesture gesture;
    const QPointF start(300, 200);
    // Pressing at 1000 instead of 0 makes sure the duration is the difference of the two times,
    // not the time of the lift.
    gesture.down(7, start, 1000);
    gesture.move(7, start + c.drag / 2);
    gesture.move(7, start + c.drag);
    // The lift carries no position, so the swipe is judged by the last move before it.
    EXPECT_EQ(gesture.up(7, 1000 + c.heldMs, c.zoomed), c.expected);
    EXPECT_TRUE(gesture.pointers().empty());
}

// The rows sit on both sides of each limit. 48 px is enough and 47.9 is not; the way across must
// be at least 2.2 times the way up or down (132 / 60 is exactly 2.2, 131.9 / 60 just under); 699
// ms is quick and 700 is not. Left gives next, right gives previous.
INSTANTIATE_TEST_SUITE_P(
    Table, SwipeCases,
    ::testing::Values(SwipeCase{"left47px", {-47, 0}, 200, false, SwipeMove::none},
                      SwipeCase{"left48px", {-48, 0}, 200, false, SwipeMove::next},
                      SwipeCase{"right48px", {48, 0}, 200, false, SwipeMove::previous},
                      SwipeCase{"right47point9px", {47.9, 0}, 200, false, SwipeMove::none},
                      SwipeCase{"slantAtTheRatio", {-132, 60}, 200, false, SwipeMove::next},
                      SwipeCase{"slantPastTheRatio", {-131.9, 60}, 200, false, SwipeMove::none},
                      SwipeCase{"slantUpAtTheRatio", {66, -30}, 200, false, SwipeMove::previous},
                      SwipeCase{"vertical", {0, -200}, 200, false, SwipeMove::none},
                      SwipeCase{"liftedAt699ms", {-120, 0}, 699, false, SwipeMove::next},
                      SwipeCase{"liftedAt700ms", {-120, 0}, 700, false, SwipeMove::none},
                      SwipeCase{"longPress", {-300, 0}, 1500, false, SwipeMove::none},
                      SwipeCase{"zoomedPans", {-300, 0}, 200, true, SwipeMove::none},
                      SwipeCase{"zoomedRight", {300, 0}, 200, true, SwipeMove::none},
                      SwipeCase{"noDrag", {0, 0}, 100, false, SwipeMove::none}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SwipeGesture, aSecondPointerSpoilsTheSwipeUntilAllAreLiftedAndANewSingleTouchStarts)
{
    SwipeGesture gesture;
    gesture.down(1, {300, 200}, 0);
    gesture.move(1, {200, 200});
    // The first pointer is already 100 px to the left, a full swipe if it were lifted now.
    gesture.down(2, {400, 200}, 50);
    EXPECT_TRUE(gesture.spoilt());
    gesture.move(1, {100, 200});
    EXPECT_EQ(gesture.drag(), QPointF(-100, 0)) << "moves with two pointers down leave the drag";
    EXPECT_EQ(gesture.up(2, 100, false), SwipeMove::none) << "another pointer is still down";
    EXPECT_EQ(gesture.up(1, 120, false), SwipeMove::none) << "spoilt";

    // A pointer put down while the first is still down does not start a fresh gesture either.
    gesture.down(3, {300, 200}, 200);
    gesture.down(4, {310, 200}, 210);
    // Pointer 4 stays down alone and then goes 210 px from its own press within 90 ms; only the
    // spoilt mark stops it from turning the page.
    gesture.up(3, 220, false);
    gesture.move(4, {100, 200});
    EXPECT_EQ(gesture.up(4, 300, false), SwipeMove::none) << "the survivor of a spoilt pair";

    // All pointers are up by now, so this press clears the mark.
    gesture.down(5, {300, 200}, 400);
    EXPECT_FALSE(gesture.spoilt());
    gesture.move(5, {200, 200});
    EXPECT_EQ(gesture.up(5, 500, false), SwipeMove::next);
}

TEST(SwipeGesture, aCancelSpoilsAndALiftItNeverSawOrSawTwiceDoesNothing)
{
    SwipeGesture gesture;
    EXPECT_EQ(gesture.up(1, 10, false), SwipeMove::none) << "no press at all";
    gesture.down(1, {300, 200}, 0);
    gesture.move(1, {100, 200});
    // A cancel takes the pointer out of the set as a lift does, but the 200 px it went must not
    // count.
    gesture.cancel(1);
    EXPECT_TRUE(gesture.spoilt());
    EXPECT_TRUE(gesture.pointers().empty());
    EXPECT_EQ(gesture.up(1, 100, false), SwipeMove::none);

    // A cancel spoils only its own gesture; the next press starts afresh, even with the same id.
    gesture.down(1, {300, 200}, 1000);
    gesture.move(1, {100, 200});
    EXPECT_EQ(gesture.up(1, 1100, false), SwipeMove::next);
    EXPECT_EQ(gesture.up(1, 1100, false), SwipeMove::none) << "the same lift seen by a parent";
}

TEST(SwipeGesture, aFreshPressForgetsTheLastDragAndMovesOfOtherPointersAreIgnored)
{
    SwipeGesture gesture;
    gesture.down(1, {300, 200}, 0);
    gesture.move(1, {100, 200});
    gesture.up(1, 100, false);
    // The old drag of -200 px would turn the page again at the next lift if the press did not
    // reset it.
    gesture.down(1, {300, 200}, 1000);
    EXPECT_EQ(gesture.drag(), QPointF());
    EXPECT_EQ(gesture.downAt(), QPointF(300, 200));
    EXPECT_EQ(gesture.downTime(), 1000);
    // Pointer 9 was never pressed; taken for pointer 1, its position would mean a drag of -300 px.
    gesture.move(9, {0, 200});
    EXPECT_EQ(gesture.drag(), QPointF());
    EXPECT_EQ(gesture.up(1, 1100, false), SwipeMove::none);
}

}  // namespace
}  // namespace vrex
