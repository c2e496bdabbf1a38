// Finding the router and the navigator of a widget: up through its parents to the page it is in.
#include "platform/router/Navigator.h"
#include "platform/router/PageHost.h"
#include "platform/router/Router.h"
#include "platform/router/RouterView.h"

#include <stdexcept>

namespace vrex::router {

Navigator* Navigator::maybeOf(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (const auto* host = qobject_cast<const PageHost*>(w)) return host->navigator();
        if (const auto* view = qobject_cast<const RouterView*>(w)) return view->rootNavigator();
    }
    return nullptr;
}

Navigator& Navigator::of(const QWidget* widget)
{
    if (Navigator* navigator = maybeOf(widget)) return *navigator;
    throw std::logic_error("no navigator above this widget");
}

Router* Router::maybeOf(const QWidget* widget)
{
    Navigator* navigator = Navigator::maybeOf(widget);
    return navigator ? navigator->router() : nullptr;
}

Router& Router::of(const QWidget* widget)
{
    if (Router* router = maybeOf(widget)) return *router;
    throw std::logic_error("no router above this widget");
}

}  // namespace vrex::router
