// Clicks and taps on a widget inside views that also take drags: the mouse's tolerance and longest
// press, the buttons that count, touch taps at the lift, and the order of the two callbacks.
#include "features/generator/presentation/ClickCatcher.h"

#include "platform/clock/Clock.h"

#include <QApplication>
#include <QPointingDevice>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>

namespace vrex {
namespace {

using namespace std::chrono_literals;
using clock::ManualClock;
using clock::ScopedClock;

// One row of the table: where the pointer is let go and how long after the press, against whether
// that counts as a click. The test presses at (100, 100) in each row, so the distance moved is
// releasedAt less 100 on both axes.
struct PressCase {
    const char* name;
    QPointF releasedAt;
    std::int64_t heldMs;
    bool fires;
};

class ClickPressRuleCases : public ::testing::TestWithParam<PressCase> {};

TEST_P(ClickPressRuleCases, aClickIsAShortPressThatStaysNearItsStart)
{
    const PressCase& c = GetParam();
    ClickPressRule rule;
    // The release is measured against the first point, while the second is the one handed back for
    // a click. They differ here so that mixing them up would fail. The press is at 1000 ms rather
    // than 0, so the rule has to use the time between the two events.
    rule.press({100, 100}, {10, 20}, 1000);
    const std::optional<QPointF> at = rule.release(c.releasedAt, 1000 + c.heldMs);
    EXPECT_EQ(at.has_value(), c.fires);
    if (at) EXPECT_EQ(*at, QPointF(10, 20)) << "the press's own position";
    EXPECT_FALSE(rule.pressed()) << "a release forgets the press either way";
}

// Both limits are inclusive: 12 px and 600 ms still click, 12.5 px and 601 ms do not. The distance
// is a straight line, not per axis: 8 by 8 is about 11.3 px and clicks, 9 by 9 is about 12.7 px
// and does not, although each axis stays under 12.
INSTANTIATE_TEST_SUITE_P(Table, ClickPressRuleCases,
                         ::testing::Values(PressCase{"still", {100, 100}, 100, true},
                                           PressCase{"twelvePxAway", {112, 100}, 100, true},
                                           PressCase{"twelveAndAHalfPxAway", {112.5, 100}, 100, false},
                                           PressCase{"diagonalWithinTwelve", {108, 108}, 100, true},
                                           PressCase{"diagonalPastTwelve", {109, 109}, 100, false},
                                           PressCase{"releasedAt600ms", {100, 100}, 600, true},
                                           PressCase{"releasedAt601ms", {100, 100}, 601, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ClickPressRule, aReleaseWithoutAPressOrAfterACancelIsNoClick)
{
    ClickPressRule rule;
    EXPECT_FALSE(rule.release({0, 0}, 0).has_value());
    rule.press({0, 0}, {0, 0}, 0);
    rule.cancel();
    EXPECT_FALSE(rule.release({0, 0}, 10).has_value());
}

class ClickCatcherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        widget.resize(300, 200);
        catcher = new ClickCatcher(&widget);
        widget.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    }
    // Both callbacks write to the one list, so calls shows their order as well as their number.
    // SetUp leaves this out, because one test needs a catcher without callbacks first.
    void listen()
    {
        catcher->setOnTapAt([this](QPointF at) {
            calls << QStringLiteral("at");
            positions << at;
        });
        catcher->setOnTap([this] { calls << QStringLiteral("tap"); });
    }
    // The manual clock moves between press and release, so held is exactly the time the catcher
    // sees, however slow the machine. The second added at the end keeps one click apart from the
    // next.
    void click(QPoint from, QPoint to, std::chrono::milliseconds held, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(&widget, button, {}, from);
        clock.advance(held);
        QTest::mouseMove(&widget, to);
        QTest::mouseRelease(&widget, button, {}, to);
        clock.advance(1s);
    }

    ManualClock clock;
    // Declared after clock because it refers to it: members are destroyed in reverse, so the
    // installed clock is taken out before the clock itself goes.
    ScopedClock installed{clock};
    QWidget widget;
    ClickCatcher* catcher = nullptr;
    QStringList calls;
    QList<QPointF> positions;
};

TEST_F(ClickCatcherTest, aMouseClickFiresOnceAtThePressWithThePositionFirst)
{
    listen();
    // The pointer drifts 8 px, which is within the tolerance, and the position reported is still
    // (50, 60), where the press was.
    click({50, 60}, {58, 60}, 200ms);
    EXPECT_EQ(calls, (QStringList{"at", "tap"}));
    ASSERT_EQ(positions.size(), 1);
    EXPECT_EQ(positions.first(), QPointF(50, 60));

    click({50, 60}, {50, 60}, 601ms);  // held too long
    click({50, 60}, {70, 60}, 100ms);  // dragged
    EXPECT_EQ(calls.size(), 2);
}

TEST_F(ClickCatcherTest, onlyThePrimaryButtonAloneClicks)
{
    listen();
    click({40, 40}, {40, 40}, 100ms, Qt::RightButton);
    click({40, 40}, {40, 40}, 100ms, Qt::MiddleButton);
    EXPECT_TRUE(calls.isEmpty());

    // The primary button held, a second one pressed and let go: no click, nor when the first goes.
    QTest::mousePress(&widget, Qt::LeftButton, {}, {40, 40});
    // Built by hand so that its button state can hold both buttons at once. The left release that
    // follows is quick and on the spot, so only this second press can have spoilt the click.
    QMouseEvent second(QEvent::MouseButtonPress, QPointF(40, 40), widget.mapToGlobal(QPointF(40, 40)), Qt::RightButton,
                       Qt::LeftButton | Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &second);
    QMouseEvent secondUp(QEvent::MouseButtonRelease, QPointF(40, 40), widget.mapToGlobal(QPointF(40, 40)), Qt::RightButton,
                         Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &secondUp);
    QTest::mouseRelease(&widget, Qt::LeftButton, {}, {40, 40});
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(ClickCatcherTest, withoutCallbacksNothingIsRecorded)
{
    click({40, 40}, {40, 40}, 100ms);
    // Set after a press: the press before was never recorded, so its release is no click.
    QTest::mousePress(&widget, Qt::LeftButton, {}, {40, 40});
    listen();
    QTest::mouseRelease(&widget, Qt::LeftButton, {}, {40, 40});
    EXPECT_TRUE(calls.isEmpty());
    click({40, 40}, {40, 40}, 100ms);
    EXPECT_EQ(calls, (QStringList{"at", "tap"}));
}

TEST_F(ClickCatcherTest, aTouchTapFiresOnceWhereTheFingerLifts)
{
    listen();
    QPointingDevice* touch = QTest::createTouchDevice();
    // Touches are sent to the native window, which exists because SetUp has already shown the
    // widget.
    QWindow* window = widget.windowHandle();
    QTest::touchEvent(window, touch).press(1, {100, 80});
    clock.advance(900ms);  // a finger may rest: the longest press is the mouse's rule
    QTest::touchEvent(window, touch).move(1, {110, 84});
    QTest::touchEvent(window, touch).release(1, {110, 84});
    // The finger moved about 10.8 px and rested 900 ms, past the mouse's 600 ms, and still taps.
    // The position is that of the lift, unlike a mouse click, which reports its press.
    EXPECT_EQ(calls, (QStringList{"at", "tap"}));
    ASSERT_EQ(positions.size(), 1);
    EXPECT_EQ(positions.first(), QPointF(110, 84));

    // A swipe is no tap.
    QTest::touchEvent(window, touch).press(1, {100, 80});
    QTest::touchEvent(window, touch).move(1, {180, 80});
    QTest::touchEvent(window, touch).release(1, {180, 80});
    EXPECT_EQ(calls.size(), 2);
}

// The catcher only watches: a press or release it swallowed would leave the child's counters at 0.
// With setOnTap alone set, a tap must also fire without the callback that takes a position.
TEST_F(ClickCatcherTest, theWidgetStillGetsEveryEvent)
{
    struct Counting : QWidget {
        int presses = 0;
        int releases = 0;
        void mousePressEvent(QMouseEvent*) override { ++presses; }
        void mouseReleaseEvent(QMouseEvent*) override { ++releases; }
    } child;
    child.resize(100, 100);
    int taps = 0;
    auto* own = new ClickCatcher(&child);
    own->setOnTap([&] { ++taps; });
    child.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&child));
    QTest::mouseClick(&child, Qt::LeftButton, {}, {20, 20});
    EXPECT_EQ(child.presses, 1);
    EXPECT_EQ(child.releases, 1);
    EXPECT_EQ(taps, 1);
}

}  // namespace
}  // namespace vrex
