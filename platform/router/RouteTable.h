#pragma once

#include "platform/router/RouteState.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace vrex::router {

class NavigationShell;
class NavigatorKey;
class NavigatorObserver;
struct Route;
struct ShellRoute;

// How a page enters and leaves (timings in PageTransition.h).
enum class PageKind {
    Standard,  // the theme's page transition: fade and a short slide from the right
    Fade,      // fades in and out
    Tab,       // no transition
    Friend,    // fades and grows over a dimmed, non-dismissible barrier; the page below stays visible
};

// Builds the page's view from the navigation. The router owns the widget it returns.
using PageBuilder = std::function<QWidget*(const RouteState&)>;
// Another location to show instead, or none to show this one.
using Redirect = std::function<std::optional<QString>(const RouteState&)>;
// Builds the view around a tab shell; it places the given shell (the current tab's pages) inside.
using ShellBuilder = std::function<QWidget*(const RouteState&, NavigationShell*)>;

// One entry of a route table: a plain route or a tab shell.
class RouteNode {
public:
    RouteNode(Route route);
    RouteNode(ShellRoute shell);

    const Route* route() const { return route_.get(); }
    const ShellRoute* shell() const { return shell_.get(); }

private:
    std::shared_ptr<const Route> route_;
    std::shared_ptr<const ShellRoute> shell_;
};

using RouteList = std::vector<RouteNode>;

// A path with its page. The path of a top-level route starts with "/"; the path of a child route
// is relative to its parent ("create", ":wallId/info"). A segment ":name" is a path parameter.
// Routes are matched in the order they are listed, parents before children, so a fixed segment
// listed first wins over a parameter ("/walls/create" before "/walls/:wallId").
struct Route {
    QString path;
    PageBuilder builder;
    PageKind page = PageKind::Standard;
    // A redirect route (no builder) or a check before the page shows.
    Redirect redirect;
    // Where the page goes: the root navigator when this is the root key, else the navigator of
    // the enclosing tab branch (or the root outside a shell).
    NavigatorKey* parentNavigatorKey = nullptr;
    RouteList routes;
    QString name;
};

// One tab of a shell: its own navigator and stack of pages.
struct ShellBranch {
    RouteList routes;
    // Where the tab starts; by default the path of its first route.
    QString initialLocation;
    std::vector<NavigatorObserver*> observers;
};

// A tab shell whose branches each keep their own stack while the user switches tabs.
struct ShellRoute {
    std::vector<ShellBranch> branches;
    // Without a builder the shell shows the current tab alone.
    ShellBuilder builder;
    PageKind page = PageKind::Standard;
    NavigatorKey* parentNavigatorKey = nullptr;
};

// A route that only sends its location on ("/outdoor/:areaId" to "/walls/:areaId").
Route redirectRoute(QString path, Redirect redirect);

}  // namespace vrex::router
