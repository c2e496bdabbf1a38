#include "features/routes/presentation/detail/RouteDetailGone.h"

#include "app/l10n/AppLocalizations.h"
#include "core/widgets/Icons.h"
#include "platform/climbing/OutdoorId.h"
#include "platform/router/Location.h"
#include "platform/router/Router.h"

#include <QPointer>
#include <QWidget>

namespace vrex {

namespace {

// Goes to the location (replacing the pages) or pushes it, from the page while it is there.
std::function<void()> routeGoneNavigation(QWidget* context, QString location, bool push)
{
    // The closure may be kept longer than the page, so it holds a guarded pointer that turns null
    // when the page is destroyed.
    QPointer<QWidget> page(context);
    return [page, location, push] {
        if (!page) return;
        router::Router* router = router::Router::maybeOf(page);
        if (!router) return;
        if (push) {
            router->push(location);
        } else {
            router->go(location);
        }
    };
}

}  // namespace

GoneScreen::Content routeGoneContent(QWidget* context, RoutePageCase shown, const QString& wallId,
                                     const l10n::AppLocalizations& l)
{
    const QString home = QStringLiteral("/home");
    GoneScreen::Content content;
    switch (shown) {
    case RoutePageCase::authorBlocked:
        content.icon = glyphIcon(Glyph::block);
        content.title = l.contentUnavailableTitle();
        content.message = l.contentUnavailableBlocked();
        content.primaryLabel = l.goneToHome();
        content.primaryAction = routeGoneNavigation(context, home, false);
        content.secondaryLabel = l.blockedUsersTitle();
        // Pushed instead of replacing, so this page stays underneath the list of blocked users.
        content.secondaryAction = routeGoneNavigation(context, QStringLiteral("/blocked-users"), true);
        return content;
    case RoutePageCase::routeReported:
        content.icon = glyphIcon(Glyph::flag);
        content.title = l.contentUnavailableTitle();
        content.message = l.contentUnavailableReported();
        content.primaryLabel = l.goneToHome();
        content.primaryAction = routeGoneNavigation(context, home, false);
        return content;
    // Both leave the switch for the text below, so a call with route still gets filled content.
    case RoutePageCase::route:
    case RoutePageCase::gone:
        break;
    }
    // The id changes only the wording; areas and walls share the same /walls/ path.
    const bool area = climbing::isOutdoorId(wallId);
    content.icon = glyphIcon(Glyph::exploreOff);
    content.title = l.goneRouteTitle();
    content.message = area ? l.goneRouteBodyArea() : l.goneRouteBody();
    content.primaryLabel = area ? l.goneToArea() : l.goneToWall();
    content.primaryAction = routeGoneNavigation(context, QStringLiteral("/walls/") + router::encodePathSegment(wallId), false);
    content.secondaryLabel = l.goneToHome();
    content.secondaryAction = routeGoneNavigation(context, home, false);
    return content;
}

}  // namespace vrex
