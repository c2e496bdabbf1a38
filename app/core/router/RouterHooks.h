#pragma once

#include "platform/async/ChangeNotifier.h"

#include <QString>

#include <functional>
#include <vector>

namespace vrex::router {
class NavigatorObserver;
}

namespace vrex {

// What the rest of the application plugs into the router of every session, process-wide: the
// start-up sequence, the session root and the services the router reports to. All on the UI thread.
class RouterHooks {
public:
    // True while a session rescue runs: the redirect holds every location on the splash page.
    // The session rescue sets it; the router session listens to it.
    static ValueNotifier<bool>& sessionRescueActive();

    // Set by routerProvider for as long as its router lives: sends that router to "/home". The
    // navigation recovery calls it after a navigation error. Setting returns a token; clearing with
    // it clears only that hook, so a router that goes after its successor was made leaves the
    // successor's hook in place.
    using GoHomeHook = std::function<void()>;
    static const GoHomeHook& goHomeHook();
    static quint64 setGoHomeHook(GoHomeHook hook);
    static void clearGoHomeHook(quint64 token);

    // A location the platform asked the application to start at (a link it was opened with);
    // empty or "/" means none. Read when a router is made.
    static QString platformStartLocation();
    static void setPlatformStartLocation(const QString& location);

    // Observers given to the root navigator of every router made from now on (the tap guard's).
    // The caller keeps ownership and removes an observer before destroying it.
    static void addRootObserver(router::NavigatorObserver* observer);
    static void removeRootObserver(router::NavigatorObserver* observer);
    static const std::vector<router::NavigatorObserver*>& rootObservers();
};

}  // namespace vrex
