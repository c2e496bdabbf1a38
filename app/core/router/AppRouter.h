#pragma once

#include "platform/providers/Providers.h"
#include "platform/router/NavigatorKey.h"
#include "platform/router/Router.h"

#include <memory>

namespace vrex {

// The key of the root navigator, one per process, given to every router (dialogs, sheets, notes,
// the Escape key and menu commands reach the topmost navigator through it).
using router::rootNavigatorKey;

// The router of the current provider container, made the first time it is watched and disposed
// with the container: the application's route table with the feature screens of
// screenBuildersProvider, starting at "/home" (or at the platform's start location when that is
// not "/"), every location passing the router session's redirect
// (which re-runs when the session notifies and when the role changes), the competition-panel
// guard, the error page, at most 5 redirects in a row. While it lives it is the navigation
// recovery's way home, and it reports every location the user sees to ScreenTracking.
std::shared_ptr<router::Router> makeAppRouter(providers::Ref& ref);

inline const auto routerProvider = providers::Provider<std::shared_ptr<router::Router>>(
    "routerProvider", [](providers::Ref& ref) { return makeAppRouter(ref); });

}  // namespace vrex
