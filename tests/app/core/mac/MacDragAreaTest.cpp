// The window drag areas: a drag moves the window, a double click zooms it, a click does neither.
#include "core/platform/mac/MacDragArea.h"
#include "core/platform/mac/MacNative.h"
#include "platform/channels/ChannelHub.h"
#include "platform/channels/MethodChannel.h"
#include "tests/support/EventLoop.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

namespace vrex {
namespace {

using testing::drainEvents;

// A press zooms when it comes less than 350 ms after the previous one and close to it: 3 px
// counts, 6 px does not. A zoom uses up both presses, so three quick clicks zoom once and four
// zoom twice. A press too far away is not lost but becomes the first of a new pair.
TEST(ZoomClickDetector, zoomsOnQuickNearPairsOnly)
{
    const struct {
        const char* what;
        std::vector<std::pair<qint64, QPointF>> downs;  // microseconds, position
        std::vector<bool> zooms;
    } cases[] = {
        {"300 ms and 3 px apart", {{0, {10, 10}}, {300000, {13, 10}}}, {false, true}},
        {"400 ms apart", {{0, {10, 10}}, {400000, {10, 10}}}, {false, false}},
        {"just under 350 ms", {{0, {10, 10}}, {349999, {10, 10}}}, {false, true}},
        {"exactly 350 ms", {{0, {10, 10}}, {350000, {10, 10}}}, {false, false}},
        {"8 px apart", {{0, {10, 10}}, {100000, {18, 10}}}, {false, false}},
        {"6 px apart", {{0, {10, 10}}, {100000, {10, 16}}}, {false, false}},
        {"three quick clicks", {{0, {10, 10}}, {100000, {10, 10}}, {200000, {10, 10}}}, {false, true, false}},
        {"four quick clicks", {{0, {10, 10}}, {100000, {10, 10}}, {200000, {10, 10}}, {300000, {10, 10}}},
         {false, true, false, true}},
        {"a far click starts a new pair", {{0, {0, 0}}, {100000, {50, 0}}, {200000, {51, 0}}}, {false, false, true}},
    };
    for (const auto& c : cases) {
        // The detector remembers the previous press, so each row needs a fresh one.
        ZoomClickDetector detector;
        std::vector<bool> zooms;
        // The answer is given on the press itself, without waiting for the release.
        for (const auto& [time, position] : c.downs) zooms.push_back(detector.pointerDown(time, position));
        EXPECT_EQ(zooms, c.zooms) << c.what;
    }
}

// The hub joins both ends of the channel within the process. The host end stands in for the native
// window and records the name of each method called, so the tests can check requests without a
// real window moving.
class MacDragAreaTest : public ::testing::Test {
protected:
    MacDragAreaTest() : host(hub.hostSide(), "vrex/mac")
    {
        host.setMethodCallHandler([this](const channels::MethodCall& call, channels::MethodResult result) {
            calls << call.method;
            result.success();
        });
        // Done after the handler is in place, so that no call can arrive without being recorded.
        MacNative::init(hub.appSide());
    }
    // MacNative is reached through static calls and outlives the fixture, so it is detached here,
    // before the hub is destroyed with the members.
    ~MacDragAreaTest() override { MacNative::detach(); }

    // The held argument is the state after the event, as Qt reports it: the left button on a
    // press, none on a release. A move names no button of its own and shows a drag through held
    // alone.
    static void send(QWidget* target, QEvent::Type type, QPointF at, ulong ms, Qt::MouseButtons held)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, target->mapToGlobal(at), button, held, Qt::NoModifier);
        // The times come from the test and not from the clock, so the gap between two clicks is
        // exact however slowly the test runs. They are in milliseconds, while the detector counts
        // microseconds.
        event.setTimestamp(ms);
        QApplication::sendEvent(target, &event);
    }
    static void click(QWidget* target, QPointF at, ulong ms)
    {
        send(target, QEvent::MouseButtonPress, at, ms, Qt::LeftButton);
        send(target, QEvent::MouseButtonRelease, at, ms + 20, Qt::NoButton);
    }
    // Pending events are run first, so that calls still on their way are counted. The list keeps
    // growing: a later call also returns the earlier entries unless calls is cleared.
    QStringList sent()
    {
        drainEvents();
        return calls;
    }

    // Declared before the host channel, which is built from it and must be destroyed first.
    channels::ChannelHub hub;
    channels::MethodChannel host;
    QStringList calls;
};

TEST_F(MacDragAreaTest, aDoubleClickZoomsOnceAndASingleClickDoesNothing)
{
    MacDragArea strip;
    strip.resize(400, 22);
    strip.show();
    click(&strip, {100, 10}, 1000);
    EXPECT_TRUE(sent().isEmpty());
    // 300 ms and 3 px after the first press, so within both limits.
    click(&strip, {103, 10}, 1300);
    click(&strip, {103, 10}, 1400);  // a third quick click starts a new pair
    EXPECT_EQ(sent(), QStringList{"toggleZoom"});
}

TEST_F(MacDragAreaTest, aDragStartsTheWindowMoveOncePerPress)
{
    MacDragArea strip;
    strip.resize(400, 22);
    strip.show();
    send(&strip, QEvent::MouseButtonPress, {100, 10}, 1000, Qt::LeftButton);
    send(&strip, QEvent::MouseMove, {101, 10}, 1010, Qt::LeftButton);  // within the slop
    EXPECT_TRUE(sent().isEmpty());
    // Now 10 px from the press and past the slop, so the window move starts. The next move, at 30
    // px, must not start it again.
    send(&strip, QEvent::MouseMove, {110, 10}, 1020, Qt::LeftButton);
    send(&strip, QEvent::MouseMove, {130, 10}, 1030, Qt::LeftButton);
    send(&strip, QEvent::MouseButtonRelease, {130, 10}, 1040, Qt::NoButton);
    send(&strip, QEvent::MouseMove, {160, 10}, 1050, Qt::NoButton);  // moving without a press
    EXPECT_EQ(sent(), QStringList{"startDrag"});
}

TEST_F(MacDragAreaTest, contentInsideStillGetsItsClicksAndCountsEachPressOnce)
{
    auto* bar = new QWidget;
    auto* title = new QLabel("Stena", bar);
    title->setGeometry(0, 0, 100, 22);
    auto* button = new QPushButton("+", bar);
    button->setGeometry(200, 0, 40, 22);
    int pressed = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++pressed; });
    MacDragArea strip(bar);
    strip.resize(400, 22);
    strip.show();

    // The label ignores the press, which then reaches the bar and the strip: still one pointer-down.
    click(title, {10, 10}, 1000);
    // Counting the press once for the label and again for the bar would make a pair at the same
    // time and place, and this single click would already zoom.
    EXPECT_TRUE(sent().isEmpty());
    click(title, {11, 10}, 1200);
    EXPECT_EQ(sent(), QStringList{"toggleZoom"});

    // Several seconds after the last click on the title, so it cannot form a pair with it.
    click(button, {20, 10}, 5000);
    EXPECT_EQ(pressed, 1);
    // A child added later is followed too.
    auto* late = new QLabel("late", bar);
    late->setGeometry(300, 0, 50, 22);
    late->show();
    // Drops the zoom recorded for the title, so the one expected below can only come from the late
    // label.
    calls.clear();
    click(late, {5, 5}, 9000);
    click(late, {5, 5}, 9100);
    EXPECT_EQ(sent(), QStringList{"toggleZoom"});
}

}  // namespace
}  // namespace vrex

namespace vrex {
namespace {

// The app bar's tool bar is made a drag strip the same way: its buttons still work.
TEST_F(MacDragAreaTest, aStripGivenTheBehaviourMovesAndZoomsTheWindowAndItsButtonsStillClick)
{
    QWidget strip;
    strip.resize(400, 52);
    auto* back = new QPushButton(QStringLiteral("Back"), &strip);
    back->setGeometry(4, 4, 60, 44);
    int clicked = 0;
    QObject::connect(back, &QPushButton::clicked, [&] { ++clicked; });
    // Attached when the button already exists and before the label does, so the test covers
    // children from both sides of that moment.
    new WindowDragBehaviour(&strip);
    auto* addedLater = new QLabel(QStringLiteral("Title"), &strip);
    addedLater->setGeometry(100, 10, 200, 30);
    strip.show();

    // The button still gets its click, and a single press leaves no call behind in the final list.
    click(back, {10, 10}, 1000);
    EXPECT_EQ(clicked, 1);
    send(addedLater, QEvent::MouseButtonPress, {20, 10}, 5000, Qt::LeftButton);
    // 10 px from the press on the label, enough to start the move from a child of the strip.
    send(addedLater, QEvent::MouseMove, {30, 10}, 5050, Qt::LeftButton);
    send(addedLater, QEvent::MouseButtonRelease, {30, 10}, 5100, Qt::NoButton);
    click(&strip, {350, 20}, 9000);
    click(&strip, {350, 20}, 9200);
    // The order counts as well: the drag was at 5000 ms and the pair of clicks, 200 ms apart, came
    // after it.
    EXPECT_EQ(sent(), QStringList({QStringLiteral("startDrag"), QStringLiteral("toggleZoom")}));
}

}  // namespace
}  // namespace vrex
