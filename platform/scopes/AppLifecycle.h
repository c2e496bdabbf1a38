#pragma once

#include "platform/async/Stream.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

namespace vrex::scopes {

// The application's lifecycle, in this order (a change passes through the states between):
// resumed (shown and focused), inactive (shown, not focused), hidden (no window shown: all hidden
// or minimised), paused (suspended by the system), detached (quitting).
enum class AppLifecycleState { resumed, inactive, hidden, paused, detached };

QString toString(AppLifecycleState state);

// The state Qt's application state, the main window's visibility and quitting amount to.
AppLifecycleState lifecycleStateFor(Qt::ApplicationState applicationState, bool windowShown, bool quitting);

// Every state passed on the way from one state to another, ending with the target; empty when
// they are equal. Observers acting on "inactive" therefore always see it before "hidden".
std::vector<AppLifecycleState> lifecycleSteps(AppLifecycleState from, AppLifecycleState to);

// The application's lifecycle as a stream of steps. instance() follows the running application
// (Qt's application state, the tracked window, aboutToQuit); a test makes its own and feeds it.
class AppLifecycle final : public QObject {
    Q_OBJECT
public:
    AppLifecycle();
    ~AppLifecycle() override;

    // The process's lifecycle, connected to the QGuiApplication on first use.
    static AppLifecycle& instance();

    AppLifecycleState state() const { return state_; }
    // Each step of every change (see lifecycleSteps).
    Stream<AppLifecycleState> changes() const { return controller_.stream(); }

    // The main window whose visibility counts (until then the application counts as shown).
    void trackWindow(QWidget* window);

    // The inputs (wired to Qt by instance()).
    void setApplicationState(Qt::ApplicationState state);
    void setWindowShown(bool shown);
    void setQuitting();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void recompute();

    Qt::ApplicationState applicationState_ = Qt::ApplicationActive;
    bool windowShown_ = true;
    bool quitting_ = false;
    AppLifecycleState state_ = AppLifecycleState::resumed;
    QPointer<QWidget> window_;
    StreamController<AppLifecycleState> controller_;
};

}  // namespace vrex::scopes
