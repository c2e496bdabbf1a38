#pragma once

#include "platform/router/RouteState.h"
#include "platform/router/RouteTable.h"

#include <vector>

namespace vrex::router {

// One route of a navigation: a page, or the tab shell the pages after it live in.
struct RouteMatch {
    const Route* route = nullptr;
    const ShellRoute* shell = nullptr;
    // For a shell: the branch the following matches belong to.
    int branch = -1;
    RouteState state;
    // Pushed over the pages below it rather than reached by go().
    bool pushed = false;

    bool isShell() const { return shell != nullptr; }
};

// The routes of a location, outermost first, or an error (nothing matches, too many redirects).
struct MatchList {
    Location uri;
    std::vector<RouteMatch> matches;
    Extra extra;
    QString error;

    bool isError() const { return !error.isEmpty(); }
    bool isEmpty() const { return matches.empty(); }
    QString location() const { return uri.toString(); }
    // The last match that shows a page (not a shell), or nullptr.
    const RouteMatch* leaf() const;
};

// The location the user sees: a pushed page's own location (path and query) when the last match
// was pushed, otherwise the list's location.
QString visibleLocation(const MatchList& matches);

}  // namespace vrex::router
