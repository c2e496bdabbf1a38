// After-frame callbacks, the application lifecycle, reduced motion and haptics.
#include "platform/scopes/AppLifecycle.h"
#include "platform/scopes/Haptics.h"
#include "platform/scopes/PostFrame.h"
#include "platform/scopes/ReducedMotion.h"
#include "tests/support/EventLoop.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace vrex::scopes::frametest {

using vrex::testing::drainEvents;
using vrex::testing::runUntil;

// The callback has to wait for a real paint of the widget. Queued events alone must not set it
// off, and once it has run it must not run again.
TEST(AfterNextFrame, runsOnceTheWidgetHasBeenPaintedNotBefore)
{
    QWidget widget;
    widget.resize(50, 50);
    int runs = 0;
    int paints = 0;
    struct PaintCounter : QObject {
        int* count;
        explicit PaintCounter(int* c) : count(c) {}
        // An event filter sees the event before the widget does, so the count is already raised
        // while the paint is under way. It returns false so that the event still reaches the
        // widget.
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint) ++*count;
            return false;
        }
    } counter(&paints);
    widget.installEventFilter(&counter);
    // Minus one is below any paint count, so it cannot be mistaken for a recorded value.
    int paintsWhenRun = -1;
    afterNextFrame(&widget, [&] {
        ++runs;
        paintsWhenRun = paints;
    });
    drainEvents();
    EXPECT_EQ(runs, 0);  // not shown: no frame yet
    widget.show();
    ASSERT_TRUE(runUntil([&] { return runs == 1; }));
    EXPECT_GE(paintsWhenRun, 1);
    // On a widget already shown: after the next frame, which it asks for itself.
    const int before = paints;
    // The earlier paints must not satisfy this second request: the count recorded in the callback
    // has to be greater than the one taken just before.
    afterNextFrame(&widget, [&] {
        ++runs;
        paintsWhenRun = paints;
    });
    ASSERT_TRUE(runUntil([&] { return runs == 2; }));
    EXPECT_GT(paintsWhenRun, before);
    // One more turn of the event loop gives a wrongly repeated callback its chance to show up.
    drainEvents();
    EXPECT_EQ(runs, 2);
}

TEST(AfterNextFrame, aWidgetDestroyedFirstRunsNothing)
{
    int runs = 0;
    {
        QWidget widget;
        widget.show();
        // The widget dies at the end of the block, before the event loop turns again. The counter
        // lives outside the block, so a late callback would be counted.
        afterNextFrame(&widget, [&] { ++runs; });
    }
    drainEvents();
    EXPECT_EQ(runs, 0);
}

struct StateCase {
    Qt::ApplicationState application;
    bool windowShown;
    bool quitting;
    AppLifecycleState expected;
};

TEST(AppLifecycleMapping, qtStatesMapToTheFiveLifecycleStates)
{
    // The rows fix the precedence. Quitting wins over an active, shown window; suspended gives
    // paused whether or not a window is shown; after that a window not shown, or a hidden
    // application, gives hidden. Only with a shown window do active and inactive give resumed and
    // inactive.
    const StateCase cases[] = {
        {Qt::ApplicationActive, true, false, AppLifecycleState::resumed},
        {Qt::ApplicationInactive, true, false, AppLifecycleState::inactive},
        {Qt::ApplicationActive, false, false, AppLifecycleState::hidden},
        {Qt::ApplicationInactive, false, false, AppLifecycleState::hidden},
        {Qt::ApplicationHidden, true, false, AppLifecycleState::hidden},
        {Qt::ApplicationSuspended, true, false, AppLifecycleState::paused},
        {Qt::ApplicationSuspended, false, false, AppLifecycleState::paused},
        {Qt::ApplicationActive, true, true, AppLifecycleState::detached},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lifecycleStateFor(c.application, c.windowShown, c.quitting), c.expected)
            << c.application << " shown " << c.windowShown << " quitting " << c.quitting;
    }
}

TEST(AppLifecycleMapping, aChangePassesThroughTheStatesBetween)
{
    using S = AppLifecycleState;
    // The list leaves out the starting state and ends with the target. The order is resumed,
    // inactive, hidden, paused, detached, walked in either direction, so paused to resumed gives
    // hidden, inactive, resumed.
    EXPECT_EQ(lifecycleSteps(S::resumed, S::hidden), (std::vector<S>{S::inactive, S::hidden}));
    EXPECT_EQ(lifecycleSteps(S::paused, S::resumed), (std::vector<S>{S::hidden, S::inactive, S::resumed}));
    EXPECT_EQ(lifecycleSteps(S::inactive, S::detached), (std::vector<S>{S::hidden, S::paused, S::detached}));
    EXPECT_TRUE(lifecycleSteps(S::hidden, S::hidden).empty());
}

TEST(AppLifecycleTracking, followsTheApplicationStateTheWindowAndQuitting)
{
    AppLifecycle lifecycle;
    QStringList steps;
    auto subscription = lifecycle.changes().listen([&](const AppLifecycleState& s) { steps.append(toString(s)); });
    QWidget window;
    window.show();
    lifecycle.trackWindow(&window);
    lifecycle.setApplicationState(Qt::ApplicationInactive);
    window.hide();
    window.show();
    lifecycle.setApplicationState(Qt::ApplicationActive);
    window.showMinimized();
    lifecycle.setQuitting();
    // Entry by entry: inactive application, window hidden, window shown again, active application.
    // Minimizing counts as not shown and passes through inactive to hidden, and quitting adds
    // paused and detached. Tracking a window that is already shown adds nothing.
    EXPECT_EQ(steps, (QStringList{"inactive", "hidden", "inactive", "resumed", "inactive", "hidden", "paused",
                                  "detached"}));
    EXPECT_EQ(lifecycle.state(), AppLifecycleState::detached);
}

TEST(AppLifecycleTracking, theProcessInstanceStartsFromTheRunningApplication)
{
    AppLifecycle& lifecycle = AppLifecycle::instance();
    EXPECT_EQ(&lifecycle, &AppLifecycle::instance());
    // The window is taken as shown although none is tracked yet. The tracking test above uses its
    // own object, so it leaves this shared one untouched.
    EXPECT_EQ(lifecycle.state(), lifecycleStateFor(QGuiApplication::applicationState(), true, false));
}

TEST(ReducedMotionSetting, changesAreAnnounced)
{
    QList<bool> heard;
    auto subscription = ReducedMotion::changes().listen([&](const bool& on) { heard.append(on); });
    // The setting is static and outlives the test, so the test expects it off at the start and
    // switches it off again at the end. The second switch to true changes nothing and is not
    // announced.
    EXPECT_FALSE(ReducedMotion::enabled());
    ReducedMotion::setEnabled(true);
    ReducedMotion::setEnabled(true);
    ReducedMotion::setEnabled(false);
    EXPECT_EQ(heard, (QList<bool>{true, false}));
}

TEST(HapticFeedback, doesNothingButTellsAnObserver)
{
    Haptics::selectionClick();  // nobody observes: nothing happens
    QList<HapticKind> felt;
    Haptics::setObserver([&](HapticKind kind) { felt.append(kind); });
    Haptics::selectionClick();
    Haptics::heavyImpact();
    // An empty function takes the observer away. This must happen before the test ends, because
    // the lambda refers to the local list while the observer is static. The light impact that
    // follows is therefore not recorded.
    Haptics::setObserver({});
    Haptics::lightImpact();
    EXPECT_EQ(felt, (QList<HapticKind>{HapticKind::selectionClick, HapticKind::heavyImpact}));
}

}  // namespace vrex::scopes::frametest
