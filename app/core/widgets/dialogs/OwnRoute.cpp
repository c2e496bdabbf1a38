/*
 * Answers whether a widget's route is still present or on top, and pops it only in the latter
 * case. Each call walks the parents to the nearest PageHost and stores nothing, so the answer fits
 * the moment of the call.
 */
#include "core/widgets/dialogs/OwnRoute.h"

#include "platform/router/PageHost.h"

#include <algorithm>

namespace vrex {

namespace {

router::PageHost* routeHostOf(const QWidget* widget)
{
    // The search starts at the parent, so a PageHost passed in is never its own host.
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto* host = qobject_cast<router::PageHost*>(w)) return host;
    }
    return nullptr;
}

}  // namespace

bool isMounted(const QWidget* widget)
{
    if (!widget) return false;
    router::PageHost* host = routeHostOf(widget);
    if (!host) return true;
    if (host->isLeaving() || !host->navigator()) return false;
    const auto& entries = host->navigator()->entries();
    return std::find(entries.begin(), entries.end(), host->entry()) != entries.end();
}

bool isTopRoute(const QWidget* widget)
{
    router::PageHost* host = routeHostOf(widget);
    return host && !host->isLeaving() && host->navigator() && host->navigator()->top() == host->entry();
}

bool popOwnRoute(const QWidget* widget, std::any value)
{
    // The navigator pops its top entry, so without this test another route could be closed.
    if (!isTopRoute(widget)) return false;
    routeHostOf(widget)->navigator()->pop(std::move(value));
    return true;
}

bool maybePopOwnRoute(const QWidget* widget)
{
    if (!isTopRoute(widget)) return false;
    return routeHostOf(widget)->navigator()->maybePop();
}

}  // namespace vrex
