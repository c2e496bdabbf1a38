#pragma once

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>

namespace vrex {

class ShortLinkService;

namespace routeShortLinkMetrics {
// How long copying waits to learn whom the route's slug leads to before it copies the web link.
inline constexpr std::chrono::milliseconds copyLookupBound{1000};
}  // namespace routeShortLinkMetrics

// Makes sure the route's short link exists (ShortLinkService::ensureRouteShortLink) and answers
// true only when its slug already leads to another route (ShortLinkTaken); every other failure
// (offline, refused) counts as false and is dropped, since the link is shown and copied anyway.
QCoro::Task<bool> ensureRouteShortLinkIsTaken(std::shared_ptr<const ShortLinkService> service, QString grade,
                                              QString routeId, QString routeName, QString wallId);

// Copies the route's link with copyLinkWithNotice, for a route's "Copy link", and starts making
// sure its short link exists without waiting for it. The short link is copied when one read of the
// slug's document, within copyLookupBound on the app's clock, finds it missing or leading to this
// route; when it leads to another route, or the read fails or takes longer, the route's web
// application link (ShortLinkService::routeWebUrl) is copied instead, so what lands on the
// clipboard never leads to another route. Should the ensure still find the slug taken after the
// short link was copied (a route with the same slug created it meanwhile), the web link replaces
// it while the clipboard still holds it. Completes once a link is copied; `context` (which gives
// the session and the note's language) may go meanwhile.
QCoro::Task<> copyRouteLink(QWidget* context, QString grade, QString routeId, QString routeName, QString wallId);

}  // namespace vrex
