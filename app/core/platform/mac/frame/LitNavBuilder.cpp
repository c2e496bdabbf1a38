/*
 * Reports the lit navigation entry whenever the router, its location or the fallback changes. The
 * watch passes the router to follow(), which moves the location listener to it, and each of these
 * paths ends in rebuild().
 */
#include "core/platform/mac/frame/LitNavBuilder.h"

#include "core/platform/mac/frame/NavDestinations.h"
#include "core/router/AppRouter.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Router.h"

namespace vrex {

LitNavBuilder::LitNavBuilder(QWidget* host, int fallback, std::function<void(int lit)> build)
    : QObject(host), build_(std::move(build)), fallback_(fallback)
{
    // The watch is tied to the host, so its callback must cope with this object being gone.
    const QPointer<LitNavBuilder> self(this);
    providers::watch(host, routerProvider, [self](const std::shared_ptr<router::Router>& router) {
        if (self) self->follow(router);
    });
}

LitNavBuilder::~LitNavBuilder()
{
    // The listener captures this, and the router may outlive it.
    routerListener_.remove();
}

void LitNavBuilder::follow(const std::shared_ptr<router::Router>& router)
{
    if (router_.lock() != router) {
        routerListener_.remove();
        router_ = router;
        if (router) routerListener_ = router->addListener([this] { rebuild(); });
    }
    rebuild();
}

void LitNavBuilder::setFallback(int fallback)
{
    if (fallback == fallback_) return;
    fallback_ = fallback;
    rebuild();
}

void LitNavBuilder::rebuild()
{
    const std::shared_ptr<router::Router> router = router_.lock();
    // litNavEntry leaves the query and the fragment out itself.
    lit_ = litNavEntry(router ? router->location() : QString(), fallback_);
    if (build_) build_(lit_);
}

}  // namespace vrex
