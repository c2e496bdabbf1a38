#pragma once

#include "core/utils/ShortLinkStore.h"

#include "platform/firestore/Value.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <stdexcept>

namespace vrex {

// The slug of a route's short link already leads to another route. It is never re-pointed, so the
// other route's shared links and printed codes keep working; the caller may fall back to the
// route's full link.
class ShortLinkTaken : public std::runtime_error {
public:
    ShortLinkTaken(QString slug, QString heldByWallId, QString heldByRouteId);
    const QString slug;
    const QString heldByWallId;
    const QString heldByRouteId;
};

// What a route's short-link document holds: `wallId`, `routeId`, `updatedAt` (server time), and the
// trimmed `routeName` and `routeGrade` (links::kShortLinkNameMax and kShortLinkGradeMax code units)
// when not empty.
struct ShortLinkDocument {
    QString slug;
    firestore::ValueMap fields;
};

// The document for the route, or none when either id (trimmed) is not a safe id.
std::optional<ShortLinkDocument> shortLinkDocumentFor(const QString& grade, const QString& routeId,
                                                      const QString& routeName, const QString& wallId);

enum class ShortLinkWrite {
    Create,   // no document yet
    Refresh,  // the document leads to this route: update its name, grade and time
    Taken,    // the document leads to another route: leave it alone
};

// The write a route's short link needs, given the document found under its slug.
ShortLinkWrite decideShortLinkWrite(const std::optional<firestore::ValueMap>& existing, const QString& wallId,
                                    const QString& routeId);

// Short links of routes: "https://<site host>/r/<slug>" and the document that resolves them.
class ShortLinkService {
public:
    ShortLinkService(QString siteHost, std::shared_ptr<ShortLinkStore> store);

    // The short-link address and its form without scheme (shown under a QR code), from the ids as
    // passed.
    QString routeUrl(const QString& routeId, const QString& wallId) const;
    QString routeDisplayUrl(const QString& routeId, const QString& wallId) const;
    // The route's page in the web application on the same site (VrexLink::webRouteLink): what is
    // shared instead when the short link is taken by another route.
    QString routeWebUrl(const QString& routeId, const QString& wallId) const;
    // The trimmed display form of routeWebUrl, without the scheme.
    QString routeWebDisplayUrl(const QString& routeId, const QString& wallId) const;

    // Whom the route's slug leads to now, by one read of its document (store errors passed on).
    QCoro::Task<ShortLinkWrite> shortLinkState(QString routeId, QString wallId) const;

    // Makes sure `shortLinks/<slug>` leads to the route, creating or refreshing it; completes at once
    // when the ids are not safe. Idempotent; callers start it when they share or show a short link
    // and need not wait. Throws ShortLinkTaken when the slug leads to another route, and passes on
    // store errors.
    QCoro::Task<void> ensureRouteShortLink(QString grade, QString routeId, QString routeName, QString wallId) const;

private:
    QString siteHost_;
    std::shared_ptr<ShortLinkStore> store_;
};

}  // namespace vrex
