// Keyboard access and tap guards: the tap guard's timing, one action at a time per button, a
// widget's coroutine ending with the widget, tap targets reached from the keyboard with their
// focus ring, the icon hit area and the haptic taps.
#include "core/widgets/FocusHighlight.h"
#include "core/widgets/GlobalTapHapticListener.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/KeyTapDetector.h"
#include "core/widgets/Once.h"
#include "core/widgets/TapGuard.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "platform/async/Completer.h"
#include "platform/clock/Clock.h"
#include "platform/router/RouteEntry.h"
#include "platform/router/Router.h"
#include "platform/scopes/Haptics.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/EventLoop.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPointingDevice>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace vrex;
using clock::ManualClock;
using clock::ScopedClock;
using vrex::testing::drainEvents;
using vrex::testing::runUntil;

namespace {

// The guard's state is static and would carry over from one test to the next. Members are
// initialised before the constructor's body, so reset() already runs under the manual clock.
class TapGuardTest : public ::testing::Test {
protected:
    TapGuardTest() { TapGuard::reset(); }
    ManualClock clock;
    // Declared after the clock it installs, so it is destroyed first and the clock is never left
    // installed after its end.
    ScopedClock installed{clock};
};

// A window with two tap targets, shown and active, so focus and key presses work.
struct TapWindow {
    TapWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(20, 20, 20, 20);
        // The tap callbacks hold `this`, so a TapWindow must stay where it was made; do not copy
        // or move it.
        first = new KeyTapDetector(new QLabel(QStringLiteral("first")), [this] { ++firstTaps; }, &window);
        second = new KeyTapDetector(new QLabel(QStringLiteral("second")), [this] { ++secondTaps; }, &window);
        layout->addWidget(first);
        layout->addWidget(second);
        window.resize(300, 200);
        window.show();
        window.activateWindow();
        (void)QTest::qWaitForWindowActive(&window);
    }
    QWidget window;
    // Both detectors are children of the window, which deletes them.
    KeyTapDetector* first;
    KeyTapDetector* second;
    int firstTaps = 0;
    int secondTaps = 0;
};

}  // namespace

// Without a pop, 1000 ms is too soon and 1900 ms is enough; with a pop in between, 400 ms is too
// soon and 500 ms is enough.
TEST_F(TapGuardTest, acceptsTapsByTheirDistanceFromTheLastAcceptedOneAndPops)
{
    int runs = 0;
    const auto tap = TapGuard::wrap([&] { ++runs; });
    // Tells the guard of a pop directly, so the timing table needs no router.
    const auto popOnce = [] { TapGuardObserver().didPop(router::RouteEntry{}, nullptr); };
    const struct {
        const char* name;
        std::vector<std::pair<std::chrono::milliseconds, bool>> taps;  // wait before the tap, pop before it
        int accepted;
    } table[] = {
        {"300 ms apart", {{0ms, false}, {300ms, false}}, 1},
        {"1 s apart, no pop", {{0ms, false}, {1000ms, false}}, 1},
        {"a pop, then 500 ms after the first", {{0ms, false}, {500ms, true}}, 2},
        {"a pop, yet only 400 ms after the first", {{0ms, false}, {400ms, true}}, 1},
        {"2 s apart", {{0ms, false}, {2000ms, false}}, 2},
        // The rejected tap at 1.0 s does not extend the guard: 1.9 s counts from the first.
        {"rejected taps do not extend", {{0ms, false}, {1000ms, false}, {900ms, false}}, 2},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        TapGuard::reset();
        runs = 0;
        for (const auto& [wait, pop] : row.taps) {
            // The wait comes first, so a pop falls at the same instant as the tap after it. In the
            // third row the clock moves to 500 ms, the pop is reported, and the tap at 500 ms is
            // the second one accepted.
            clock.advance(wait);
            if (pop) popOnce();
            tap();
        }
        EXPECT_EQ(runs, row.accepted);
        clock.advance(5s);
    }
    // An empty action stays empty when wrapped, so a caller can still tell that there is nothing
    // to tap.
    EXPECT_FALSE(TapGuard::wrap({}));
}

TEST_F(TapGuardTest, aRouteClosedOnTheRouterLetsTheNextTapInAfterTheMinimum)
{
    using namespace router;
    const auto page = [](const RouteState&) -> QWidget* { return new QWidget; };
    RouterConfig config;
    config.initialLocation = QStringLiteral("/home");
    config.routes = {Route{.path = QStringLiteral("/home"), .builder = page},
                     Route{.path = QStringLiteral("/detail"), .builder = page}};
    // Without this observer the guard would not hear of the router's pops, and the last tap below
    // would be rejected.
    config.observers.push_back(TapGuardObserver::instance());
    Router router(config);
    int opened = 0;
    const auto open = TapGuard::wrap([&] {
        ++opened;
        (void)router.push(QStringLiteral("/detail"));
    });

    open();
    ASSERT_EQ(router.location(), "/detail");
    clock.advance(500ms);
    open();  // still on the page the first tap opened
    EXPECT_EQ(opened, 1);
    // The clock stays at 500 ms from here on. The tap before this was rejected at that same time,
    // so the pop alone lets the next one in.
    router.pop();
    ASSERT_EQ(router.location(), "/home");
    open();  // back: 500 ms after the first is enough
    EXPECT_EQ(opened, 2);
}

namespace {

// Kept by the test outside the coroutine's frame, so it can still be read after the frame is gone.
struct GuardedWaitTrace {
    bool frameFreed = false;
    bool reachedAfterWait = false;
    int value = 0;
};

// A widget's coroutine: waits for a result, then writes to the widget.
QCoro::Task<> guardedWaitOf(QWidget* owner, Completer<int> result, GuardedWaitTrace* trace)
{
    // A local of the coroutine: its destructor runs when the coroutine returns, throws or is
    // destroyed while waiting, so it marks the end of the frame in each of these cases.
    struct Sentinel {
        bool* freed;
        ~Sentinel() { *freed = true; }
    } sentinel{&trace->frameFreed};
    // If the owner has gone, control does not come back here with a value, so the lines below may
    // use the owner without a check.
    trace->value = co_await whileAlive(owner, result.future());
    trace->reachedAfterWait = true;
    owner->setObjectName(QStringLiteral("answered"));
}

// Work that answers at once, or fails.
QCoro::Task<> guardedWriteOf(bool fails)
{
    // Completed before it is awaited, so the outcome depends on `fails` alone and the test has
    // nothing to release.
    const Completer<void> answered;
    answered.complete();
    co_await answered.future();
    if (fails) throw std::runtime_error("no network");
}

// The same with a result, as orNothing needs a value to pass on.
QCoro::Task<int> guardedLookupOf(bool fails)
{
    const Completer<void> answered;
    answered.complete();
    co_await answered.future();
    if (fails) throw std::runtime_error("no network");
    co_return 4;
}

}  // namespace

// Crosses two questions: does the widget go before the answer, and is the answer an error? The
// code after the wait runs only when the widget lives and the answer is a value; an error is
// reported in both failing cases, even with the widget gone.
TEST(WhileAlive, aWidgetsCoroutineGoesOnWhileTheWidgetLivesAndEndsQuietlyWhenItIsGone)
{
    struct Case {
        const char* name;
        bool ownerGoesFirst;
        bool fails;
        bool reachesAfterWait;
        std::size_t reported;  // at the uncaught-error handler
    };
    const Case cases[] = {
        {"completes", false, false, true, 0},
        {"fails: the error reaches the handler", false, true, false, 1},
        {"widget gone, then completes", true, false, false, 0},
        {"widget gone, then fails: the late error reaches the handler", true, true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::exception_ptr> reported;
        // The handler holds a reference to this round's list, so it is taken out again at the end
        // of the round.
        setUncaughtErrorHandler([&](std::exception_ptr e) { reported.push_back(e); });
        auto* owner = new QWidget;
        Completer<int> result;
        GuardedWaitTrace trace;
        // Nobody awaits this task, so an error that leaves it can only show up at the handler.
        runUnawaited(guardedWaitOf(owner, result, &trace));
        drainEvents();
        EXPECT_FALSE(trace.frameFreed);

        if (c.ownerGoesFirst) {
            delete owner;
            owner = nullptr;
            drainEvents();
            // Still waiting: what it waits for may refer to its locals.
            EXPECT_FALSE(trace.frameFreed);
        }
        if (c.fails) {
            result.completeError(std::make_exception_ptr(std::runtime_error("lookup failed")));
        } else {
            result.complete(7);
        }
        drainEvents();

        // The frame is freed once the answer arrives, whether or not the widget is still there.
        EXPECT_TRUE(trace.frameFreed);
        EXPECT_EQ(trace.reachedAfterWait, c.reachesAfterWait);
        if (c.reachesAfterWait) {
            EXPECT_EQ(trace.value, 7);
            EXPECT_EQ(owner->objectName(), QStringLiteral("answered"));
        }
        // An ASSERT, because front() below needs an entry.
        ASSERT_EQ(reported.size(), c.reported);
        if (c.reported) {
            EXPECT_THROW(std::rethrow_exception(reported.front()), std::runtime_error);
        }
        // Null where the widget went first, and then this does nothing.
        delete owner;
        setUncaughtErrorHandler({});
    }
}

// A button's task that loses its widget must not leave the button busy: the code after the wait is
// skipped, yet busy() ends and no error is reported.
TEST(WhileAlive, aButtonWhoseWidgetWentIsFreedWithoutAReport)
{
    std::vector<std::exception_ptr> reported;
    setUncaughtErrorHandler([&](std::exception_ptr e) { reported.push_back(e); });
    Once once;
    auto* owner = new QWidget;
    const Completer<void> work;
    bool reachedAfterWait = false;
    const auto press = once.wrap([&]() -> QCoro::Task<> {
        co_await whileAlive(owner, work.future());
        reachedAfterWait = true;
    });
    press();
    EXPECT_TRUE(once.busy());
    delete owner;
    // Deleting the widget does not end the wait by itself; the work still has to finish before the
    // task can.
    work.complete();
    ASSERT_TRUE(runUntil([&] { return !once.busy(); }));
    EXPECT_FALSE(reachedAfterWait);
    EXPECT_TRUE(reported.empty());
    setUncaughtErrorHandler({});
}

// failureOf turns a thrown error into a value: a TaskFailure that is true and carries the error,
// or false after success. orNothing does the same for a result: nullopt for the failing lookup, 4
// for the other.
TEST(WhileAlive, expectedFailuresAreHandledInsideTheAwaitedTask)
{
    const TaskFailure failed = vrex::testing::awaitTask(failureOf(guardedWriteOf(true)));
    ASSERT_TRUE(failed);
    EXPECT_THROW(std::rethrow_exception(failed.error), std::runtime_error);
    EXPECT_FALSE(vrex::testing::awaitTask(failureOf(guardedWriteOf(false))));
    EXPECT_EQ(vrex::testing::awaitTask(orNothing(guardedLookupOf(true))), std::nullopt);
    EXPECT_EQ(vrex::testing::awaitTask(orNothing(guardedLookupOf(false))), std::optional<int>(4));
}

// Presses during a run are dropped and not queued: three presses give one start. The change
// callback runs once as the task starts and once as it ends, so it counts 1 while busy and 2
// after.
TEST(Once, ignoresActivationsWhileTheTaskRunsAndReportsBusyTwice)
{
    Once once;
    int starts = 0;
    int changes = 0;
    Completer<void> running;
    const auto press = once.wrap([&]() -> QCoro::Task<> {
        ++starts;
        const Completer<void> wait = running;
        co_await wait.future();
    }, [&] { ++changes; });

    press();
    EXPECT_TRUE(once.busy());
    press();
    press();
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(changes, 1);
    running.complete();
    ASSERT_TRUE(runUntil([&] { return !once.busy(); }));
    EXPECT_EQ(changes, 2);
    // `running` is already complete by now, so this start does not wait for anything new.
    press();
    EXPECT_EQ(starts, 2);
}

// Failure ends a run just as success does: the change callback comes a second time, and the error
// goes to the handler once.
TEST(Once, aFailedTaskFreesTheButtonAndIsReportedAndPlainActionsNeverBlock)
{
    std::vector<std::exception_ptr> reported;
    setUncaughtErrorHandler([&](std::exception_ptr e) { reported.push_back(e); });
    Once once;
    int changes = 0;
    Completer<void> running;
    const auto failing = once.wrap([running]() -> QCoro::Task<> {
        // A lambda's captures stay in the lambda and are not copied into the coroutine's frame;
        // this local is, so the wait does not depend on the capture.
        const Completer<void> wait = running;
        co_await wait.future();
        throw std::runtime_error("save failed");
    }, [&] { ++changes; });
    failing();
    running.complete();
    ASSERT_TRUE(runUntil([&] { return !once.busy(); }));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(reported.size(), 1u);
    setUncaughtErrorHandler({});

    int plain = 0;
    // An action that returns no task is never busy, so both calls run and the change callback
    // stays out of it: `changes` is still the 2 of the failed task.
    const auto sync = once.wrap([&] { ++plain; }, [&] { ++changes; });
    sync();
    sync();
    EXPECT_EQ(plain, 2);
    EXPECT_EQ(changes, 2);
    // As with the tap guard, wrapping nothing gives nothing.
    EXPECT_FALSE(once.wrap(std::function<void()>()));
    EXPECT_FALSE(once.wrap(nullptr));
}

TEST(KeyTapDetector, enterAndSpaceRunTheTapOncePerPressAndAreNotPassedOn)
{
    TapWindow w;
    w.first->setFocus(Qt::TabFocusReason);
    // Focus may arrive only through the event loop, and the keys below are of use only once it is
    // there.
    ASSERT_TRUE(runUntil([&] { return w.first->hasFocus(); }));

    int seenByWindow = 0;
    // Qt hands a key press that a widget does not accept on to its parent, so a filter on the
    // window counts the presses the target let through. It returns false and so does not swallow
    // them itself.
    struct Counter : QObject {
        int* count;
        explicit Counter(int* c) : count(c) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::KeyPress) ++*count;
            return false;
        }
    } counter(&seenByWindow);
    w.window.installEventFilter(&counter);

    QTest::keyClick(w.first, Qt::Key_Space);
    QTest::keyClick(w.first, Qt::Key_Return);
    // Key_Enter is the one on the keypad, a different code from Key_Return, so both need handling.
    QTest::keyClick(w.first, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(w.firstTaps, 3);
    EXPECT_EQ(seenByWindow, 0);

    // A held key repeats: no more taps, and the repeats go on to the window.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
    // Sent by hand, since keyClick makes a fresh press and not a repeat.
    QCoreApplication::sendEvent(w.first, &repeat);
    EXPECT_EQ(w.firstTaps, 3);
    EXPECT_FALSE(repeat.isAccepted());
    EXPECT_EQ(seenByWindow, 1);

    // A key the target has no use for goes on as well: the window's count rises from 1 to 2 and no
    // tap runs.
    QTest::keyClick(w.first, Qt::Key_A);
    EXPECT_EQ(w.firstTaps, 3);
    EXPECT_EQ(seenByWindow, 2);

    QTest::mouseClick(w.second, Qt::LeftButton);
    EXPECT_EQ(w.secondTaps, 1);
}

TEST(KeyTapDetector, withoutATapItTakesNoFocusAndIgnoresKeys)
{
    TapWindow w;
    w.first->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(runUntil([&] { return w.first->hasFocus(); }));
    w.first->setOnTap({});
    EXPECT_EQ(w.first->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(w.first->hasFocus());  // it lets go of the focus it had
    // Tabbing passes it by.
    w.second->setFocus(Qt::TabFocusReason);
    // Three Tabs are more than the two targets, so the focus has gone round the window at least
    // once and would have met the first.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), w.first);
    }
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    // Sent straight to the target, which can no longer get a key through the focus. Left
    // unaccepted, it stays available to the parent.
    QCoreApplication::sendEvent(w.first, &space);
    EXPECT_FALSE(space.isAccepted());
    QTest::mouseClick(w.first, Qt::LeftButton);
    EXPECT_EQ(w.firstTaps, 0);
}

// The ring needs both the focus and the keyboard mode. That mode is held by one shared object, so
// the test first sets it with a key and does not rely on what ran before.
TEST(KeyTapDetector, theRingShowsForKeyboardFocusOnly)
{
    TapWindow w;
    QTest::keyClick(&w.window, Qt::Key_Tab);  // moving with the keyboard
    ASSERT_EQ(FocusHighlight::instance().mode(), FocusHighlight::Mode::traditional);
    w.second->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(runUntil([&] { return w.second->hasFocus(); }));
    EXPECT_TRUE(w.second->ringShown());

    QTest::mouseClick(w.first, Qt::LeftButton);  // a click focuses, in the pointer mode
    ASSERT_TRUE(runUntil([&] { return w.first->hasFocus(); }));
    EXPECT_EQ(FocusHighlight::instance().mode(), FocusHighlight::Mode::touch);
    EXPECT_FALSE(w.first->ringShown());
    // It has lost the focus to the first, and the mode is now touch.
    EXPECT_FALSE(w.second->ringShown());

    QTest::keyClick(w.first, Qt::Key_Shift);  // any key brings the ring back
    EXPECT_TRUE(w.first->ringShown());
}

// The optional argument is the width and falls back to the 40 before it: nullopt gives 40 x 40, 56
// gives 56 x 40.
TEST(HitArea, isOneButtonWithItsLabelEnabledOnlyWithAnAction)
{
    QWidget window;
    auto* enabled = new HitArea(new QLabel(QStringLiteral("×")), [] {}, QStringLiteral("Close"), 40, std::nullopt, &window);
    auto* disabled = new HitArea(new QLabel(QStringLiteral("⋯")), {}, QStringLiteral("More"), 40, 56, &window);
    EXPECT_EQ(enabled->size(), QSize(40, 40));
    EXPECT_EQ(disabled->size(), QSize(56, 40));

    QAccessibleInterface* on = QAccessible::queryAccessibleInterface(enabled);
    QAccessibleInterface* off = QAccessible::queryAccessibleInterface(disabled);
    ASSERT_TRUE(on && off);
    EXPECT_EQ(on->role(), QAccessible::Button);
    EXPECT_EQ(on->text(QAccessible::Name), "Close");
    EXPECT_FALSE(on->state().disabled);
    // The label inside is not offered as a child, so a screen reader meets one button called
    // "Close" and not the sign "×" as well.
    EXPECT_EQ(on->childCount(), 0);
    EXPECT_EQ(off->text(QAccessible::Name), "More");
    EXPECT_TRUE(off->state().disabled);
}

TEST(GlobalTapHapticListener, clicksForShortStillTapsAtMostOnceIn35ms)
{
    ManualClock clock;
    ScopedClock installed(clock);
    int clicks = 0;
    // Adds 1 for a selection click and 0 for other kinds, as the comparison is a bool.
    scopes::Haptics::setObserver([&](scopes::HapticKind kind) { clicks += kind == scopes::HapticKind::selectionClick; });

    QWidget window;
    window.resize(300, 300);
    new GlobalTapHapticListener(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Input goes to the native window and not to a widget, so it takes the path of real input
    // through the application.
    QWindow* handle = window.windowHandle();

    // The move comes halfway through the hold; the second half is hold - hold / 2, so the two add
    // up to the hold even when it is odd. The 100 ms at the end keep the 35 ms limit from hiding
    // the next tap's click.
    const auto tap = [&](std::chrono::milliseconds hold, QPoint from, QPoint to) {
        QTest::mousePress(handle, Qt::LeftButton, {}, from);
        clock.advance(hold / 2);
        QTest::mouseMove(handle, to);
        clock.advance(hold - hold / 2);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, to);
        clock.advance(100ms);
    };
    // Moves about 7 px (5 across, 5 down), which still counts as a tap, unlike the 13 px below.
    tap(100ms, {50, 50}, {55, 55});
    EXPECT_EQ(clicks, 1);
    tap(600ms, {50, 50}, {50, 50});  // held too long
    EXPECT_EQ(clicks, 1);
    tap(100ms, {50, 50}, {63, 50});  // moved 13 px
    EXPECT_EQ(clicks, 1);

    // Two fingers lifted together: one click.
    QPointingDevice* touch = QTest::createTouchDevice();
    // A touch sequence is sent when its temporary object ends, at the end of the statement, so the
    // clock steps between these statements fall between the events.
    QTest::touchEvent(handle, touch).press(1, {40, 40}).press(2, {120, 120});
    clock.advance(80ms);
    // The second finger is listed as stationary, since it is still down while the first one lifts.
    QTest::touchEvent(handle, touch).release(1, {40, 40}).stationary(2);
    clock.advance(10ms);
    QTest::touchEvent(handle, touch).release(2, {120, 120});
    // The second finger lifts 10 ms after the first, inside the 35 ms, so the count goes from 1 to
    // 2 and not to 3.
    EXPECT_EQ(clicks, 2);
    // The observer refers to the local `clicks`, so it is removed before that goes.
    scopes::Haptics::setObserver({});
}
