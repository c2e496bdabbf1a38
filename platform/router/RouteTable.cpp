/*
 * Wraps routes and shells in shared immutable nodes, so copied route lists share the same objects
 * and pointers to them stay comparable.
 */
#include "platform/router/RouteTable.h"

namespace vrex::router {

RouteNode::RouteNode(Route route) : route_(std::make_shared<const Route>(std::move(route))) {}

RouteNode::RouteNode(ShellRoute shell) : shell_(std::make_shared<const ShellRoute>(std::move(shell))) {}

Route redirectRoute(QString path, Redirect redirect)
{
    Route route;
    route.path = std::move(path);
    route.redirect = std::move(redirect);
    return route;
}

}  // namespace vrex::router
