#include "core/session/AppRecovery.h"

#include "core/router/RouterHooks.h"
#include "core/utils/ErrorText.h"
#include "platform/clock/Clock.h"
#include "platform/scopes/PostFrame.h"

#include <QApplication>
#include <QDateTime>
#include <QTimer>
#include <QWidget>

#include <array>
#include <optional>

namespace vrex {

namespace {

// The words by which the router and its navigators name what went wrong (case-sensitive).
constexpr std::array<const char*, 6> kNavigationMarkers{
    "Navigator", "Router", "vrex::router", "_history", "GlobalKey", "Duplicate"};

std::optional<QDateTime>& lastRecovery()
{
    static std::optional<QDateTime> last;
    return last;
}

// The widget whose next frame counts: the active window, else any visible top-level one.
QWidget* frameWidget()
{
    if (auto* active = QApplication::activeWindow()) return active;
    for (auto* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible()) return widget;
    }
    return nullptr;
}

void goHomeIfStillHooked()
{
    if (const auto& hook = RouterHooks::goHomeHook()) hook();
}

}  // namespace

ValueNotifier<int>& AppRecovery::restarts()
{
    static ValueNotifier<int> counter(0);
    return counter;
}

int AppRecovery::restart()
{
    const int before = restarts().value();
    restarts().setValue(before + 1);
    return before;
}

bool AppRecovery::isNavigationError(const QString& text)
{
    for (const char* marker : kNavigationMarkers) {
        if (text.contains(QLatin1String(marker), Qt::CaseSensitive)) return true;
    }
    return false;
}

void AppRecovery::recoverFromNavigationError(std::exception_ptr error)
{
    recoverFromNavigationError(errorText(error));
}

void AppRecovery::recoverFromNavigationError(const QString& text)
{
    try {
        if (!isNavigationError(text)) return;
        if (!RouterHooks::goHomeHook()) return;
        const QDateTime now = clock::Clock::current().now();
        if (const auto& last = lastRecovery()) {
            const qint64 seconds = last->secsTo(now);
            if (seconds <= 4) return;  // also a clock set back
        }
        lastRecovery() = now;
        if (auto* widget = frameWidget()) {
            scopes::afterNextFrame(widget, goHomeIfStillHooked);
        } else {
            QTimer::singleShot(0, qApp, goHomeIfStillHooked);
        }
    } catch (...) {
        // Recovery is a courtesy: it must never add a failure of its own.
    }
}

void AppRecovery::resetForTesting()
{
    lastRecovery().reset();
    restarts().setValue(0);
}

}  // namespace vrex
