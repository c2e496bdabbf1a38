#pragma once

namespace vrex::router {

struct RouteEntry;

// Told about every change of a navigator's stack. `previous` is the route below the one concerned
// (nullptr when there is none). A pop is a route leaving from the top (by pop, back, Escape, or a
// go() that returns to a page below); a removal is a route leaving any other way.
class NavigatorObserver {
public:
    virtual ~NavigatorObserver() = default;
    virtual void didPush(const RouteEntry& /*route*/, const RouteEntry* /*previous*/) {}
    virtual void didPop(const RouteEntry& /*route*/, const RouteEntry* /*previous*/) {}
    virtual void didRemove(const RouteEntry& /*route*/, const RouteEntry* /*previous*/) {}
    virtual void didReplace(const RouteEntry& /*newRoute*/, const RouteEntry& /*oldRoute*/) {}
};

}  // namespace vrex::router
