/*
 * Keeps the router's process-wide plug-in points in one lazily created struct that the static
 * methods read and write. Nothing here locks, so the calls must stay on one thread.
 */
#include "core/router/RouterHooks.h"

#include <algorithm>

namespace vrex {

namespace {

struct Hooks {
    ValueNotifier<bool> rescueActive{false};
    RouterHooks::GoHomeHook goHome;
    quint64 goHomeToken = 0;
    QString startLocation;
    std::vector<router::NavigatorObserver*> observers;
};

// Built on first use, so callers running during static initialisation still find it constructed.
Hooks& hooks()
{
    static Hooks instance;
    return instance;
}

}  // namespace

ValueNotifier<bool>& RouterHooks::sessionRescueActive() { return hooks().rescueActive; }

const RouterHooks::GoHomeHook& RouterHooks::goHomeHook() { return hooks().goHome; }

quint64 RouterHooks::setGoHomeHook(GoHomeHook hook)
{
    hooks().goHome = std::move(hook);
    // Counts up before returning, so the first token is 1. If a second hook then gets 2, clearing
    // with 1 changes nothing.
    return ++hooks().goHomeToken;
}

void RouterHooks::clearGoHomeHook(quint64 token)
{
    if (token == hooks().goHomeToken) hooks().goHome = nullptr;
}

QString RouterHooks::platformStartLocation() { return hooks().startLocation; }

void RouterHooks::setPlatformStartLocation(const QString& location) { hooks().startLocation = location; }

void RouterHooks::addRootObserver(router::NavigatorObserver* observer)
{
    auto& observers = hooks().observers;
    // Adding an observer twice keeps one entry, so it is not notified twice.
    if (std::find(observers.begin(), observers.end(), observer) == observers.end()) observers.push_back(observer);
}

void RouterHooks::removeRootObserver(router::NavigatorObserver* observer)
{
    std::erase(hooks().observers, observer);
}

const std::vector<router::NavigatorObserver*>& RouterHooks::rootObservers() { return hooks().observers; }

}  // namespace vrex
