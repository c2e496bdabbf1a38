/*
 * Reduces three inputs (Qt's application state, window visibility and quitting) to one lifecycle
 * state and streams the changes. Each setter stores its input and calls recompute, which derives
 * the target and walks there one neighbouring state at a time. The shared instance is fed by Qt
 * signals and an event filter on the tracked window.
 */
#include "platform/scopes/AppLifecycle.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>

namespace vrex::scopes {

QString toString(AppLifecycleState state)
{
    switch (state) {
    case AppLifecycleState::resumed: return QStringLiteral("resumed");
    case AppLifecycleState::inactive: return QStringLiteral("inactive");
    case AppLifecycleState::hidden: return QStringLiteral("hidden");
    case AppLifecycleState::paused: return QStringLiteral("paused");
    case AppLifecycleState::detached: return QStringLiteral("detached");
    }
    return {};
}

AppLifecycleState lifecycleStateFor(Qt::ApplicationState applicationState, bool windowShown, bool quitting)
{
    // The order decides when several conditions hold: a suspended application with a hidden window
    // is paused, not hidden.
    if (quitting) return AppLifecycleState::detached;
    if (applicationState == Qt::ApplicationSuspended) return AppLifecycleState::paused;
    if (applicationState == Qt::ApplicationHidden || !windowShown) return AppLifecycleState::hidden;
    if (applicationState == Qt::ApplicationInactive) return AppLifecycleState::inactive;
    return AppLifecycleState::resumed;
}

std::vector<AppLifecycleState> lifecycleSteps(AppLifecycleState from, AppLifecycleState to)
{
    std::vector<AppLifecycleState> steps;
    int at = static_cast<int>(from);
    const int target = static_cast<int>(to);
    while (at != target) {
        // Relies on the enum's declaration order. From resumed (0) to hidden (2) this yields
        // inactive, hidden; the way back yields inactive, resumed.
        at += at < target ? 1 : -1;
        steps.push_back(static_cast<AppLifecycleState>(at));
    }
    return steps;
}

AppLifecycle::AppLifecycle() = default;

AppLifecycle::~AppLifecycle()
{
    controller_.close();
}

AppLifecycle& AppLifecycle::instance()
{
    static AppLifecycle* lifecycle = [] {
        auto* l = new AppLifecycle();
        if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            l->setParent(app);
            // Takes over the current state first, since the signal reports only later changes.
            l->setApplicationState(QGuiApplication::applicationState());
            connect(app, &QGuiApplication::applicationStateChanged, l,
                    [l](Qt::ApplicationState s) { l->setApplicationState(s); });
            connect(app, &QCoreApplication::aboutToQuit, l, [l] { l->setQuitting(); });
        }
        return l;
    }();
    return *lifecycle;
}

void AppLifecycle::trackWindow(QWidget* window)
{
    if (window_) window_->removeEventFilter(this);
    window_ = window;
    // With null, the last known visibility stays in force.
    if (!window) return;
    window->installEventFilter(this);
    setWindowShown(window->isVisible() && !window->isMinimized());
}

bool AppLifecycle::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::WindowStateChange:
            // Reads the window itself rather than the event type, as a window can be minimised
            // without being hidden.
            setWindowShown(window_->isVisible() && !window_->isMinimized());
            break;
        default: break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void AppLifecycle::setApplicationState(Qt::ApplicationState state)
{
    applicationState_ = state;
    recompute();
}

void AppLifecycle::setWindowShown(bool shown)
{
    windowShown_ = shown;
    recompute();
}

void AppLifecycle::setQuitting()
{
    // Nothing clears this, so later inputs leave the state at detached.
    quitting_ = true;
    recompute();
}

void AppLifecycle::recompute()
{
    const AppLifecycleState target = lifecycleStateFor(applicationState_, windowShown_, quitting_);
    for (AppLifecycleState step : lifecycleSteps(state_, target)) {
        // Set before the step is sent, so a listener that reads state() sees the step it is being
        // told about.
        state_ = step;
        controller_.add(step);
    }
}

}  // namespace vrex::scopes
