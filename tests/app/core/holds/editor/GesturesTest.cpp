// The editor's gestures and page lock without a view: synthetic presses, moves, releases, wheels and
// pinches on the app's clock, each case written down as what the gestures asked of the view.
#include "core/holds/editor/EditorGestures.h"
#include "core/holds/editor/PageLock.h"
#include "platform/clock/Clock.h"
#include "tests/support/EventLoop.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

// Replays written sequences of input steps against EditorGestures and compares the log that a
// recording GestureView ends up with. Every table row gets a fresh view, PageLock and
// EditorGestures, while the fixture's manual clock runs on through the whole table, so a long
// press or a watchdog comes due when a step advances the time. Data flows both ways through the
// hooks: the gestures ask the view whether it is editable, uses the lasso or is moving a hold, and
// the view's answers steer what they ask for next. The last test puts a PageLock inside a real
// QScrollArea and checks it with wheel events.
QString gesturePoint(QPointF p)
{
    // Qt writes a double given to arg() with up to six significant digits and no trailing zeros,
    // so (100, 100) becomes "100,100". Pan distances go through the same text.
    return QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
}

// A stand-in for the view: answers the gestures' questions and writes down what they ask for. A
// hold picked up is being moved until it is let go.
struct GestureView {
    bool editable = true;
    bool lasso = false;
    // Whether a press held still finds a hold under it.
    bool holdUnderPress = true;
    bool moving = false;
    QStringList log;

    // The lambdas keep a pointer to this view, so it has to stay in place and outlive the gestures
    // that hold them. The tests see to that by declaring the view first.
    EditorGestures::Hooks hooks()
    {
        EditorGestures::Hooks h;
        h.editable = [this] { return editable; };
        h.lasso = [this] { return lasso; };
        h.moving = [this] { return moving; };
        h.tap = [this](QPointF p) { log << "tap " + gesturePoint(p); };
        // Logged even when nothing lies under the press. Only the moving flag tells the two cases
        // apart, and the gestures read it back through the moving hook.
        h.holdStart = [this](QPointF p) {
            log << "hold " + gesturePoint(p);
            moving = holdUnderPress;
        };
        h.holdMove = [this](QPointF p) { log << "holdMove " + gesturePoint(p); };
        h.holdEnd = [this] {
            log << QStringLiteral("holdEnd");
            moving = false;
        };
        h.pan = [this](QPointF d) { log << "pan " + gesturePoint(d); };
        // Six significant digits also hide rounding noise in the factor, so a notch back out reads
        // as plain "0.8".
        h.zoom = [this](double factor, QPointF focus) { log << QStringLiteral("zoom %1 @ %2").arg(factor).arg(gesturePoint(focus)); };
        // Answers true in every row, so the table does not cover a view that answers false.
        h.strokeStart = [this](QPointF p) {
            log << "stroke " + gesturePoint(p);
            return true;
        };
        h.strokePoint = [this](QPointF p) { log << "point " + gesturePoint(p); };
        h.strokeEnd = [this] { log << QStringLiteral("strokeEnd"); };
        h.strokeDropped = [this] { log << QStringLiteral("strokeDropped"); };
        return h;
    }
};

struct Step {
    enum Kind { press, move, release, wait, wheel, ctrlWheel, pinchBegin, pinchZoom, pinchEnd };
    Kind kind;
    QPointF pos;
    // Milliseconds to wait, wheel units, or the pinch's value in hundredths.
    int amount = 0;
};

Step pressAt(double x, double y) { return {Step::press, {x, y}}; }
Step moveTo(double x, double y) { return {Step::move, {x, y}}; }
Step releaseAt(double x, double y) { return {Step::release, {x, y}}; }
Step waitMs(int ms) { return {Step::wait, {}, ms}; }

// One table row: the view's three answers, the steps, and the exact log in order. Rows that leave
// out the last two fields still check something: their defaults demand that no pointer is counted
// and no press is left under way.
struct GestureCase {
    const char* what;
    bool editable;
    bool lasso;
    bool holdUnderPress;
    std::vector<Step> steps;
    QStringList log;
    // After the last step: pointers the page lock counts, and whether a press is under way.
    int pointersDown = 0;
    bool pressed = false;
};

class GesturesTest : public ::testing::Test {
protected:
    clock::ManualClock clock;
    // Declared after the clock it installs, so it is built from a finished clock and destroyed
    // before it.
    clock::ScopedClock installed{clock};
};

TEST_F(GesturesTest, eachSequenceOfEventsAsksTheViewForItsGestures)
{
    // Several rows come in pairs that pin a limit from both sides: let go after 499 ms is a tap,
    // while 500 ms starts a hold; a 5 px wobble stays a tap, while 20 px pans. The first pan
    // covers the whole way from the press, 20,0, so the photo does not lag behind the pointer. In
    // the watchdog row the waits add up to about 5 s, yet the press survives until 2.5 s after its
    // last move. A forgotten press logs no holdEnd, and strokeDropped can come without any stroke
    // begun.
    const std::vector<GestureCase> cases = {
        {"a press let go where it began is a tap", true, false, true,
         {pressAt(100, 100), releaseAt(100, 100)}, {"tap 100,100"}},
        {"a wobble within the drag distance is still a tap", true, false, true,
         {pressAt(100, 100), moveTo(105, 100), releaseAt(106, 100)}, {"tap 106,100"}},
        {"a drag pans by each step from the first beyond the drag distance", true, false, true,
         {pressAt(100, 100), moveTo(120, 100), moveTo(130, 110), releaseAt(130, 110)}, {"pan 20,0", "pan 10,10"}},
        {"a press let go just before the delay is a tap", true, false, true,
         {pressAt(100, 100), waitMs(499), releaseAt(100, 100)}, {"tap 100,100"}},
        {"held still, then dragged: the hold follows and is let go, without a pan", true, false, true,
         {pressAt(100, 100), waitMs(500), moveTo(150, 100), moveTo(160, 120), releaseAt(160, 120)},
         {"hold 100,100", "holdMove 150,100", "holdMove 160,120", "holdEnd"}},
        {"held on bare photo: the moves and release go to the hold, never a click", true, false, false,
         {pressAt(100, 100), waitMs(600), moveTo(140, 100), releaseAt(140, 100)},
         {"hold 100,100", "holdMove 140,100", "holdEnd"}},
        {"a drag begun before the delay pans and picks nothing up", true, false, true,
         {pressAt(100, 100), moveTo(130, 100), waitMs(600), releaseAt(130, 100)}, {"pan 30,0"}},
        {"with the loupe a long press is a tap", false, false, true,
         {pressAt(100, 100), waitMs(800), releaseAt(100, 100)}, {"tap 100,100"}},
        {"with the lasso a drag draws a stroke instead of panning", true, true, true,
         {pressAt(100, 100), moveTo(120, 100), moveTo(140, 110), releaseAt(140, 110)},
         {"stroke 100,100", "point 120,100", "point 140,110", "strokeEnd"}},
        {"with the lasso a click ends its dot of a stroke, then taps", true, true, true,
         {pressAt(100, 100), releaseAt(100, 100)}, {"stroke 100,100", "strokeEnd", "tap 100,100"}},
        {"with the lasso a hold on bare photo goes on drawing", true, true, false,
         {pressAt(100, 100), waitMs(500), moveTo(130, 100), releaseAt(130, 100)},
         {"stroke 100,100", "hold 100,100", "point 130,100", "holdMove 130,100", "strokeEnd", "holdEnd"}},
        {"a pinch drops the stroke, zooms, and the fingers draw no more", true, true, true,
         {pressAt(100, 100), moveTo(120, 100), {Step::pinchBegin, {}}, {Step::pinchZoom, {110, 100}, 50},
          moveTo(140, 100), releaseAt(140, 100), {Step::pinchEnd, {}}},
         {"stroke 100,100", "point 120,100", "strokeDropped", "zoom 1.5 @ 110,100"}},
        {"a press begun while pinching draws nothing", true, true, true,
         {{Step::pinchBegin, {}}, pressAt(100, 100), moveTo(130, 100), releaseAt(130, 100), {Step::pinchEnd, {}}},
         {"strokeDropped", "strokeDropped"}},
        {"Ctrl+wheel zooms about the pointer by 1.25 a notch; a plain wheel is the page's", true, false, true,
         {{Step::ctrlWheel, {40, 30}, 120}, {Step::ctrlWheel, {40, 30}, -120}, {Step::wheel, {40, 30}, 120},
          {Step::ctrlWheel, {40, 30}, 0}},
         {"zoom 1.25 @ 40,30", "zoom 0.8 @ 40,30", "wheel to the page", "wheel taken"}},
        {"while a hold is moved neither the wheel nor a pinch zooms", true, false, true,
         {pressAt(100, 100), waitMs(500), {Step::ctrlWheel, {100, 100}, 120}, {Step::pinchZoom, {100, 100}, 50},
          releaseAt(100, 100)},
         {"hold 100,100", "wheel to the page", "holdEnd"}},
        {"the watchdog forgets a press still for 2.5 s; its late release does nothing", true, false, false,
         {pressAt(100, 100), waitMs(2499), moveTo(101, 100), waitMs(2499), waitMs(1), releaseAt(101, 100)},
         {"hold 100,100", "holdMove 101,100"}, 0, false},
        {"a press that keeps moving is never forgotten", true, false, true,
         {pressAt(100, 100), moveTo(100, 130), waitMs(2000), moveTo(100, 160), waitMs(2000), moveTo(100, 190),
          waitMs(2400)},
         {"pan 0,30", "pan 0,30", "pan 0,30"}, 1, true},
        {"once the watchdog forgot a press, its later moves and release do nothing", true, false, true,
         {pressAt(100, 100), moveTo(100, 140), waitMs(2500), waitMs(1000), moveTo(100, 180), releaseAt(100, 180)},
         {"pan 0,40"}, 0, false},
    };
    for (const GestureCase& c : cases) {
        GestureView view;
        view.editable = c.editable;
        view.lasso = c.lasso;
        view.holdUnderPress = c.holdUnderPress;
        // With no widget the lock has no page to hold, and serves here as the pointer counter that
        // is checked after the row.
        PageLock lock(nullptr);
        EditorGestures gestures(lock, view.hooks());
        for (const Step& step : c.steps) {
            switch (step.kind) {
            case Step::press: gestures.press(step.pos); break;
            case Step::move: gestures.move(step.pos); break;
            case Step::release: gestures.release(step.pos); break;
            // No events are delivered between steps, so whatever falls due has to run inside this
            // call, before the next step is fed in.
            case Step::wait: clock.advance(std::chrono::milliseconds(step.amount)); break;
            case Step::wheel:
            case Step::ctrlWheel: {
                const bool taken = gestures.wheel(step.pos, QPoint(0, step.amount), step.kind == Step::ctrlWheel);
                // A wheel that zooms has already logged its zoom through the hook. Only the two
                // silent outcomes are written here: one left to the page, and a Ctrl+wheel of 0
                // units, which is taken without zooming.
                if (!taken) view.log << QStringLiteral("wheel to the page");
                else if (step.amount == 0) view.log << QStringLiteral("wheel taken");
                break;
            }
            case Step::pinchBegin: gestures.pinchBegin(); break;
            // The value is the change in scale, not the scale: 50 becomes 0.5 and is logged as a
            // zoom of 1.5.
            case Step::pinchZoom: gestures.pinchZoom(step.amount / 100.0, step.pos); break;
            case Step::pinchEnd: gestures.pinchEnd(); break;
            }
        }
        EXPECT_EQ(view.log, c.log) << c.what << "\n  got: " << view.log.join(QStringLiteral(" | ")).toStdString();
        // The log alone would not show a pointer left counted, which would keep a real page from
        // scrolling.
        EXPECT_EQ(lock.pointersDown(), c.pointersDown) << c.what;
        EXPECT_EQ(gestures.pressed(), c.pressed) << c.what;
    }
}

TEST_F(GesturesTest, aMoveDroppedByTheViewLeavesTheReleaseNoTap)
{
    GestureView view;
    PageLock lock(nullptr);
    EditorGestures gestures(lock, view.hooks());
    gestures.press(QPointF(50, 50));
    clock.advance(editorGestureMetrics::longPressDelay);
    // Stops the test if no hold began; the moves below would then be an ordinary drag and say
    // nothing about a dropped hold.
    ASSERT_TRUE(gestures.holding());
    // Escape put the hold back while the button is still down.
    view.moving = false;
    gestures.holdDropped();
    // 30 px is well past the drag distance. Had the press gone back to an ordinary one after the
    // drop, this would log a pan.
    gestures.move(QPointF(80, 50));
    gestures.release(QPointF(80, 50));
    EXPECT_EQ(view.log, QStringList({"hold 50,50", "holdMove 80,50", "holdEnd"}));
}

TEST_F(GesturesTest, thePageLockHoldsTheNearestScrollAreaFromTheFirstPointerToTheLast)
{
    QScrollArea page;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    auto* view = new QWidget;
    view->setFixedSize(200, 100);
    column->addWidget(view);
    column->addSpacing(2000);
    // The column has to be filled before this call: QScrollArea sizes the widget from its size
    // hint here. The page also takes ownership of the content and, through it, of the view.
    page.setWidget(content);
    page.resize(300, 300);
    page.show();
    drainEvents();
    QScrollBar* bar = page.verticalScrollBar();
    // Without room to scroll, the bar would stay at 0 whether or not the lock works, and the check
    // under the lock would prove nothing.
    ASSERT_GT(bar->maximum(), 0);
    // A negative delta scrolls down, so a wheel that gets through raises the bar's value.
    // sendEvent delivers at once, so the value can be read straight after.
    const auto scrollByWheel = [&page] {
        QWheelEvent wheel(QPointF(20, 20), page.viewport()->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(page.viewport(), &wheel);
    };

    PageLock lock(view);
    int forgotten = 0;
    lock.onForgotten = [&forgotten] { ++forgotten; };
    lock.pointerDown(0);
    lock.pointerDown(1);
    EXPECT_TRUE(lock.holdsPage());
    scrollByWheel();
    EXPECT_EQ(bar->value(), 0);
    lock.pointerUp(0);
    EXPECT_TRUE(lock.holdsPage()) << "one finger is still down";
    lock.pointerUp(1);
    EXPECT_FALSE(lock.holdsPage());
    scrollByWheel();
    const int scrolled = bar->value();
    EXPECT_GT(scrolled, 0);

    // A release that never comes: the watchdog lets the page go and says so, once.
    lock.pointerDown(0);
    clock.advance(pageLockMetrics::pointerWatchdog);
    EXPECT_FALSE(lock.holdsPage());
    EXPECT_EQ(lock.pointersDown(), 0);
    EXPECT_EQ(forgotten, 1);
    scrollByWheel();
    EXPECT_GT(bar->value(), scrolled);
    // A second full period with no pointer down: the callback must not run again for a press
    // already forgotten.
    clock.advance(pageLockMetrics::pointerWatchdog);
    EXPECT_EQ(forgotten, 1);
}

}  // namespace
}  // namespace vrex::testing
