// Hold-to-peek: taps against holds on the app's clock, movement, second pointers, the mouse's
// buttons, disabling, and the keyboard's way in.
#include "core/widgets/controls/HoldToPeekDetector.h"
#include "platform/clock/Clock.h"
#include "tests/app/core/controls/ControlsFixture.h"
#include "tests/support/EventLoop.h"

#include <QMouseEvent>
#include <QTest>

using namespace std::chrono_literals;
using namespace vrex;
using vrex::controls_testing::ControlsScreen;
using vrex::testing::drainEvents;
using Kind = vrex::HoldToPeekTracker::PointerKind;

namespace {

// A photo that takes presses itself (it pans), so the detector sees them only on their way.
class PanningPhoto : public QWidget {
public:
    // The fixed size keeps the points pressed in the tests, such as (50, 50), inside the photo.
    PanningPhoto() { setFixedSize(200, 150); }
    // Shows that watching a press doesn't take it away from the view.
    int presses = 0;

protected:
    // Accepting the event stops Qt from passing it on to the parent, so a detector that waited for
    // unhandled presses would never hear of this one.
    void mousePressEvent(QMouseEvent* event) override
    {
        ++presses;
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
};

class HoldToPeekTest : public controls_testing::WithEnglish {
protected:
    // Declared before the scope that installs it, so that it is destroyed after it: members go in
    // reverse order, and the installed clock must not vanish first. Time on this clock moves only
    // when a test calls advance().
    clock::ManualClock clock;
    clock::ScopedClock installed{clock};
    int taps = 0;
    // Each onPeek call in order. One whole peek is {true, false}, so a missing or doubled end
    // shows up as well as a missing start.
    std::vector<bool> peeks;

    // The callbacks hold the fixture's this pointer, so a detector made with them must not outlive
    // the test. Keyboard activation and the enabled flag keep their defaults.
    HoldToPeekDetector::Options options()
    {
        return {.onTap = [this] { ++taps; }, .onPeek = [this](bool on) { peeks.push_back(on); }};
    }
};

// Delivers the event at once, without the event loop, so the manual clock alone decides how long a
// press lasts. `button` is the one that changed (none for a move) and `buttons` are those still
// down afterwards (none after a release). The screen position is worked out from where the target
// is now, which the dragging test relies on.
void send(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

}  // namespace

TEST_F(HoldToPeekTest, aShortPressIsATapAndAHeldOnePeeksUntilReleased)
{
    struct Step {
        // Counted from the press, not from the step before, so a case's steps must be in rising
        // order and none later than its release.
        std::chrono::milliseconds after;  // since the press
        QPoint moveBy;                     // moved then (none: no move)
    };
    struct Case {
        const char* name;
        Qt::MouseButton button;
        std::vector<Step> moves;
        std::chrono::milliseconds releaseAfter;
        int taps;
        std::vector<bool> peeks;
    };
    // The wobble of (8, 8) is √128 ≈ 11.3 px in a straight line, just inside 12, though its two
    // parts add up to 16; 13 px along one axis is just outside. Moving too far before the delay
    // gives neither a tap nor a peek, however long the press lasts. Once a peek has begun, even 40
    // px doesn't end it; only the release does.
    const Case cases[] = {
        {"released after 100 ms", Qt::LeftButton, {}, 100ms, 1, {}},
        {"held 300 ms", Qt::LeftButton, {}, 300ms, 0, {true, false}},
        {"wobbling within 12 px", Qt::LeftButton, {{50ms, QPoint(8, 8)}}, 100ms, 1, {}},
        {"moved 13 px before the delay", Qt::LeftButton, {{100ms, QPoint(13, 0)}}, 400ms, 0, {}},
        {"moved once peeking", Qt::LeftButton, {{300ms, QPoint(40, 0)}}, 400ms, 0, {true, false}},
        {"the right button", Qt::RightButton, {}, 300ms, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one fixture, so the counts of the last case have to be cleared.
        taps = 0;
        peeks.clear();
        ControlsScreen screen;
        auto* photo = new PanningPhoto;
        auto* detector = new HoldToPeekDetector(photo, options());
        screen.layout().addWidget(detector);
        drainEvents();

        const QPoint start(50, 50);
        QPoint at = start;
        std::chrono::milliseconds now{0};
        send(photo, QEvent::MouseButtonPress, at, c.button, c.button);
        for (const Step& step : c.moves) {
            // Turns times since the press into steps of the clock. For "moved once peeking" it
            // advances 300 ms before the move and then 400 − 300 = 100 ms before the release.
            clock.advance(step.after - now);
            now = step.after;
            at += step.moveBy;
            send(photo, QEvent::MouseMove, at, Qt::NoButton, c.button);
        }
        clock.advance(c.releaseAfter - now);
        send(photo, QEvent::MouseButtonRelease, at, c.button, Qt::NoButton);
        EXPECT_EQ(taps, c.taps);
        EXPECT_EQ(peeks, c.peeks);
        EXPECT_EQ(photo->presses, 1);  // the photo still got its press
        // Holds for every case: whatever the press became, no peek is left on after the release.
        EXPECT_FALSE(detector->peeking());
    }
}

TEST_F(HoldToPeekTest, aViewThatTravelsWithThePointerIsADragNotAStillPress)
{
    // A swiped page or a panned photo moves under the pointer, so the press keeps its place on the
    // view while the pointer travels on the screen.
    ControlsScreen screen;
    auto* photo = new PanningPhoto;
    auto* detector = new HoldToPeekDetector(photo, options());
    screen.layout().addWidget(detector);
    drainEvents();
    const QPoint at(50, 50);
    send(photo, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    clock.advance(100ms);
    // Moves the view 30 px and then sends the same local point, so only the screen position
    // differs. A detector that compared local positions would see no movement and start a peek, as
    // the press lasts 400 ms in all. The 30 px are well past the 12 px allowed.
    detector->move(detector->pos() + QPoint(30, 0));
    send(photo, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
    clock.advance(300ms);
    send(photo, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(peeks, std::vector<bool>{});
}

TEST_F(HoldToPeekTest, pressesOnTheDetectorItselfCountWhenNoPartOfTheViewTakesThem)
{
    ControlsScreen screen;
    // A plain QWidget ignores mouse presses, so Qt passes them up to its parent, the detector.
    auto* plain = new QWidget;  // takes no presses
    plain->setFixedSize(120, 80);
    auto* detector = new HoldToPeekDetector(plain, options());
    screen.layout().addWidget(detector);
    drainEvents();
    QTest::mousePress(plain, Qt::LeftButton, {}, QPoint(10, 10));
    clock.advance(260ms);
    // The peek has begun with the button still down: the clock starts it, not the release.
    EXPECT_EQ(peeks, std::vector<bool>{true});
    QTest::mouseRelease(plain, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(peeks, (std::vector<bool>{true, false}));
    // The clock doesn't move between this press and its release, so it is a tap. It also shows
    // that the finished peek leaves nothing behind that would spoil the next press.
    QTest::mouseClick(plain, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(taps, 1);
}

TEST_F(HoldToPeekTest, aSecondPointerCancelsThePressWhicheverIsLiftedLast)
{
    for (const bool firstLiftedLast : {false, true}) {
        SCOPED_TRACE(firstLiftedLast ? "first lifted last" : "second lifted last");
        taps = 0;
        peeks.clear();
        // Drives the tracker without a widget, because mouse events can't stand for two fingers
        // with their own ids.
        HoldToPeekTracker tracker({.onTap = [this] { ++taps; }, .onPeek = [this](bool on) { peeks.push_back(on); }});
        tracker.pointerDown(1, QPointF(10, 10), Kind::touch);
        clock.advance(100ms);
        tracker.pointerDown(2, QPointF(60, 10), Kind::touch);
        // The second finger came at 100 ms, before a peek could begin. By now the first has been
        // down for 400 ms, long enough for a peek had it been alone.
        clock.advance(300ms);
        if (firstLiftedLast) {
            tracker.pointerUp(2, QPointF(60, 10));
            tracker.pointerUp(1, QPointF(10, 10));
        } else {
            tracker.pointerUp(1, QPointF(10, 10));
            tracker.pointerUp(2, QPointF(60, 10));
        }
        EXPECT_EQ(taps, 0);
        EXPECT_EQ(peeks, std::vector<bool>{});
        // The cancelled press has to take its timer with it; one left running could start a peek
        // after both fingers are gone.
        EXPECT_EQ(clock.pendingTimers(), 0);

        // A cancelled pointer is no tap either, and the next press starts afresh.
        tracker.pointerDown(3, QPointF(0, 0), Kind::touch);
        // Pointer 3 ends by cancel and pointer 4 by a quick release, so the single tap counted
        // below belongs to pointer 4.
        tracker.pointerCancel(3);
        tracker.pointerDown(4, QPointF(0, 0), Kind::touch);
        tracker.pointerUp(4, QPointF(0, 0));
        EXPECT_EQ(taps, 1);
    }
}

TEST_F(HoldToPeekTest, disabledItIgnoresPointersAndDisablingEndsAPeekOnceAfterTheFrame)
{
    ControlsScreen screen;
    auto* photo = new PanningPhoto;
    auto* detector = new HoldToPeekDetector(photo, options());
    screen.layout().addWidget(detector);
    drainEvents();

    send(photo, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    clock.advance(300ms);
    ASSERT_EQ(peeks, std::vector<bool>{true});
    detector->setPeekEnabled(false);
    EXPECT_EQ(peeks, std::vector<bool>{true});  // not yet: after the frame
    // The state changes at once and only the callback waits, so for a moment peeking() is false
    // while the listener hasn't heard of it.
    EXPECT_FALSE(detector->peeking());
    ASSERT_TRUE(vrex::testing::runUntil([&] { return peeks.size() == 2; }));
    // The button was still down when the detector was disabled. Its late release must add neither
    // a second false nor a tap.
    send(photo, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton);
    drainEvents();
    EXPECT_EQ(peeks, (std::vector<bool>{true, false}));
    EXPECT_EQ(taps, 0);

    // Disabled: nothing at all.
    send(photo, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    // Tries both a hold and a short press, as either could slip through on its own.
    clock.advance(300ms);
    send(photo, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton);
    send(photo, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    send(photo, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(peeks.size(), 2u);

    // Enabled again, it works again.
    detector->setPeekEnabled(true);
    send(photo, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    send(photo, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(taps, 1);
}

TEST_F(HoldToPeekTest, withKeyboardActivationEnterAndSpaceTap)
{
    struct Case {
        const char* name;
        bool keyboard;
        bool enabled;
        bool withTap;
        // Expected to be true only when the other three are: the detector shouldn't be a stop for
        // the keyboard when Enter and Space would do nothing.
        bool focusable;
    };
    const Case cases[] = {
        {"keyboard activation on", true, true, true, true},
        {"keyboard activation off", false, true, true, false},
        {"disabled", true, false, true, false},
        {"no tap action", true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        taps = 0;
        ControlsScreen screen;
        auto opts = options();
        opts.keyboardActivation = c.keyboard;
        opts.enabled = c.enabled;
        // options() always sets a tap action, so this case has to take it out.
        if (!c.withTap) opts.onTap = {};
        auto* detector = new HoldToPeekDetector(new PanningPhoto, opts);
        screen.layout().addWidget(detector);
        drainEvents();
        EXPECT_EQ(detector->focusPolicy() != Qt::NoFocus, c.focusable);
        // Without a place in the focus order there are no keys to try.
        if (!c.focusable) continue;
        detector->setFocus();
        ASSERT_TRUE(vrex::testing::runUntil([&] { return detector->hasFocus(); }));
        QTest::keyClick(detector, Qt::Key_Return);
        QTest::keyClick(detector, Qt::Key_Space);
        // One tap for each key, so neither is ignored and neither fires twice.
        EXPECT_EQ(taps, 2);
    }
}
