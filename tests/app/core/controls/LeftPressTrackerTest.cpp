// The follower of the left button's press over a watched tree: a press seen again on its way up
// counts once, moves only while it is held, a release only after it, other buttons and events not.
#include "core/widgets/controls/LeftPressTracker.h"

#include <QMouseEvent>
#include <QPointingDevice>

#include <gtest/gtest.h>

#include <vector>

using namespace vrex;

namespace {

using PressStep = LeftPressTracker::Step;

QMouseEvent pressEvent(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held)
{
    return QMouseEvent(type, at, at, at, button, held, Qt::NoModifier, QPointingDevice::primaryPointingDevice());
}

struct PressInput {
    QEvent::Type type;
    QPointF at;
    Qt::MouseButton button = Qt::LeftButton;
    Qt::MouseButtons held = Qt::LeftButton;
};

std::vector<PressStep> stepsOf(LeftPressTracker& press, const std::vector<PressInput>& inputs)
{
    std::vector<PressStep> steps;
    for (const PressInput& input : inputs) {
        const QMouseEvent event = pressEvent(input.type, input.at, input.button, input.held);
        steps.push_back(press.see(&event));
    }
    return steps;
}

}  // namespace

TEST(LeftPressTracker, countsAPressOnceAndItsMovesAndReleaseOnlyWhileItIsHeld)
{
    using E = QEvent;
    struct Case {
        const char* name;
        std::vector<PressInput> inputs;
        std::vector<PressStep> expected;
    };
    const Case cases[] = {
        {"press, move, release",
         {{E::MouseButtonPress, {10, 10}}, {E::MouseMove, {30, 12}, Qt::NoButton}, {E::MouseButtonRelease, {30, 12}, Qt::LeftButton, {}}},
         {PressStep::pressed, PressStep::moved, PressStep::released}},
        {"the same press again on its way up to a parent",
         {{E::MouseButtonPress, {10, 10}}, {E::MouseButtonPress, {10, 10}}, {E::MouseButtonRelease, {10, 10}, Qt::LeftButton, {}}},
         {PressStep::pressed, PressStep::none, PressStep::released}},
        {"a double click's second press elsewhere is a new press",
         {{E::MouseButtonPress, {10, 10}}, {E::MouseButtonDblClick, {14, 10}}},
         {PressStep::pressed, PressStep::pressed}},
        {"moves and a release without a press",
         {{E::MouseMove, {30, 12}, Qt::NoButton}, {E::MouseButtonRelease, {30, 12}, Qt::LeftButton, {}}},
         {PressStep::none, PressStep::none}},
        {"a move once the button is no longer held",
         {{E::MouseButtonPress, {10, 10}}, {E::MouseMove, {30, 12}, Qt::NoButton, {}}},
         {PressStep::pressed, PressStep::none}},
        {"the right button",
         {{E::MouseButtonPress, {10, 10}, Qt::RightButton, Qt::RightButton},
          {E::MouseButtonRelease, {10, 10}, Qt::RightButton, {}}},
         {PressStep::none, PressStep::none}},
        {"a release after the release",
         {{E::MouseButtonPress, {10, 10}}, {E::MouseButtonRelease, {10, 10}, Qt::LeftButton, {}},
          {E::MouseButtonRelease, {10, 10}, Qt::LeftButton, {}}},
         {PressStep::pressed, PressStep::released, PressStep::none}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LeftPressTracker press;
        EXPECT_EQ(stepsOf(press, c.inputs), c.expected);
    }
}

TEST(LeftPressTracker, tellsWhereThePressBeganAndWhereThePointerIsAndForgetsItWhenReset)
{
    // Each event is made as it comes: the events of one device share their point, as Qt delivers them.
    LeftPressTracker press;
    const auto down = [&press] {
        const QMouseEvent event = pressEvent(QEvent::MouseButtonPress, {10, 20}, Qt::LeftButton, Qt::LeftButton);
        return press.see(&event);
    };
    const auto move = [&press] {
        const QMouseEvent event = pressEvent(QEvent::MouseMove, {40, 25}, Qt::NoButton, Qt::LeftButton);
        return press.see(&event);
    };
    ASSERT_EQ(down(), PressStep::pressed);
    ASSERT_EQ(move(), PressStep::moved);
    EXPECT_TRUE(press.pressed());
    EXPECT_EQ(press.pressAt(), QPointF(10, 20));
    EXPECT_EQ(press.at(), QPointF(40, 25));

    // A hidden view forgets the press: what follows starts nothing, and the same press counts anew.
    press.reset();
    EXPECT_FALSE(press.pressed());
    EXPECT_EQ(move(), PressStep::none);
    EXPECT_EQ(down(), PressStep::pressed);

    // Any other event is nothing to it.
    QEvent other(QEvent::Show);
    EXPECT_EQ(press.see(&other), PressStep::none);
    EXPECT_TRUE(press.pressed());
}
