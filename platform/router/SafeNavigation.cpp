/*
 * Steps back from a widget or from a remembered page, popping where possible and otherwise going
 * to a fallback location when a router is present. pageOf turns a widget into its page's life
 * object and stores the navigator there, so the later calls need only that object and not the
 * widget.
 */
#include "platform/router/SafeNavigation.h"

#include "platform/router/Navigator.h"
#include "platform/router/PageHost.h"
#include "platform/router/Router.h"

namespace vrex::router {

void popOrGo(const QWidget* context, const QString& location)
{
    if (Router* router = Router::maybeOf(context)) {
        if (router->canPop()) router->pop();
        else router->go(location);
        return;
    }
    if (Navigator* navigator = Navigator::maybeOf(context); navigator && navigator->canPop()) navigator->pop();
}

QObject* pageOf(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (const auto* host = qobject_cast<const PageHost*>(w)) {
            const std::shared_ptr<PageLife>& life = host->entry()->life;
            if (!life) return nullptr;
            // The life object is the only thing a caller keeps, so navigatorOfPage depends on this
            // being set before the page is handed out.
            life->navigator = host->sharedNavigator();
            return life.get();
        }
    }
    return nullptr;
}

namespace {

std::shared_ptr<Navigator> navigatorOfPage(const QPointer<QObject>& page)
{
    // A page that is gone leaves the QPointer null; the cast then gives null too, and the callers
    // do nothing.
    const auto* life = dynamic_cast<const PageLife*>(page.data());
    return life ? life->navigator.lock() : nullptr;
}

}  // namespace

void popOrGoFrom(const QPointer<QObject>& page, const QString& location)
{
    const std::shared_ptr<Navigator> navigator = navigatorOfPage(page);
    if (!navigator) return;
    if (Router* router = navigator->router()) {
        if (router->canPop()) router->pop();
        else router->go(location);
        return;
    }
    if (navigator->canPop()) navigator->pop();
}

void popFrom(const QPointer<QObject>& page)
{
    const std::shared_ptr<Navigator> navigator = navigatorOfPage(page);
    if (!navigator) return;
    if (Router* router = navigator->router()) {
        if (router->canPop()) router->pop();
        return;
    }
    if (navigator->canPop()) navigator->pop();
}

}  // namespace vrex::router
