/*
 * Builds a route's short and full addresses and keeps the document behind the short one up to
 * date. A write first turns the trimmed ids into a slug and fields, then reads the document under
 * that slug and decides between creating, refreshing and refusing. The same decision function
 * answers the read-only state query, so both agree on who holds a slug. A slug held by another
 * route is never overwritten.
 */
#include "core/utils/ShortLinkService.h"

#include "core/utils/FsParse.h"
#include "core/utils/ShortSlugUtils.h"
#include "core/utils/VrexLink.h"
#include "platform/links/RouteLinks.h"

namespace vrex {

namespace {

using firestore::FieldValue;
using firestore::ValueMap;

// The first `limit` code units, one fewer when the cut would split a surrogate pair (half a
// character cannot be stored as text).
QString cutTo(const QString& text, qsizetype limit)
{
    if (text.size() <= limit) return text;
    // With limit 3 and a surrogate pair at indexes 2 and 3, text[2] is the high half, so the cut
    // moves back to 2. The limit must be at least 1, as the unit before the cut is read.
    qsizetype end = limit;
    if (text[end - 1].isHighSurrogate()) --end;
    return text.left(end);
}

// Parameters are taken by value so that the coroutine's frame owns them across each suspension;
// references could dangle once the caller has moved on.
QCoro::Task<void> ensureIn(std::shared_ptr<ShortLinkStore> store, ShortLinkDocument doc)
{
    // The ids are read back from the fields to be written, so the comparison uses exactly the
    // trimmed values that would be stored.
    const QString wallId = FsParse::string(doc.fields.value(QStringLiteral("wallId")));
    const QString routeId = FsParse::string(doc.fields.value(QStringLiteral("routeId")));
    // Two rounds at most: a create that lost a race is decided again against the winner's document.
    for (int round = 0;; ++round) {
        const std::optional<ValueMap> existing = co_await store->get(doc.slug);
        switch (decideShortLinkWrite(existing, wallId, routeId)) {
        case ShortLinkWrite::Taken: {
            throw ShortLinkTaken(doc.slug, FsParse::string(existing->value(QStringLiteral("wallId"))),
                                 FsParse::string(existing->value(QStringLiteral("routeId"))));
        }
        case ShortLinkWrite::Refresh:
            // A merge leaves fields that are not given, so when the new name or grade is empty the
            // document keeps its former one.
            co_await store->merge(doc.slug, doc.fields);
            co_return;
        case ShortLinkWrite::Create: {
            bool lostRace = false;
            try {
                co_await store->create(doc.slug, doc.fields);
            } catch (const ShortLinkAlreadyExists&) {
                // The loop has no bound of its own; this rethrow ends it when the create of the
                // second round fails too.
                if (round >= 1) throw;
                lostRace = true;
            }
            if (!lostRace) co_return;
            // Leaves only the switch, so the for loop goes round and reads the document that won
            // the race.
            break;
        }
        }
    }
}

}  // namespace

// The base class is initialised before the members, so the message still reads slugIn before it is
// moved into slug.
ShortLinkTaken::ShortLinkTaken(QString slugIn, QString wallId, QString routeId)
    : std::runtime_error("short link " + slugIn.toStdString() + " leads to another route"),
      slug(std::move(slugIn)),
      heldByWallId(std::move(wallId)),
      heldByRouteId(std::move(routeId))
{
}

std::optional<ShortLinkDocument> shortLinkDocumentFor(const QString& grade, const QString& routeId,
                                                      const QString& routeName, const QString& wallId)
{
    const QString wall = wallId.trimmed();
    const QString route = routeId.trimmed();
    // Checked after trimming, so spaces around an id do not matter, and before the slug is
    // derived, so no document exists for unsafe ids.
    if (!VrexLink::isSafeId(wall) || !VrexLink::isSafeId(route)) return std::nullopt;

    ValueMap fields;
    fields.insert(QStringLiteral("wallId"), wall);
    fields.insert(QStringLiteral("routeId"), route);
    // A placeholder that the database replaces with its own time at the commit, so the local clock
    // plays no part.
    fields.insert(QStringLiteral("updatedAt"), FieldValue::serverTimestamp());
    if (const QString name = routeName.trimmed(); !name.isEmpty()) {
        fields.insert(QStringLiteral("routeName"), cutTo(name, links::kShortLinkNameMax));
    }
    if (const QString g = grade.trimmed(); !g.isEmpty()) fields.insert(QStringLiteral("routeGrade"), cutTo(g, links::kShortLinkGradeMax));
    return ShortLinkDocument{ShortSlugUtils::forRoute(route, wall), std::move(fields)};
}

// The held ids are trimmed here but the given ones are not, so callers must pass them trimmed.
// Both have to match: the same route id under another wall is Taken.
ShortLinkWrite decideShortLinkWrite(const std::optional<ValueMap>& existing, const QString& wallId,
                                    const QString& routeId)
{
    if (!existing) return ShortLinkWrite::Create;
    const QString heldWall = FsParse::string(existing->value(QStringLiteral("wallId"))).trimmed();
    const QString heldRoute = FsParse::string(existing->value(QStringLiteral("routeId"))).trimmed();
    return heldWall == wallId && heldRoute == routeId ? ShortLinkWrite::Refresh : ShortLinkWrite::Taken;
}

ShortLinkService::ShortLinkService(QString siteHost, std::shared_ptr<ShortLinkStore> store)
    : siteHost_(std::move(siteHost)), store_(std::move(store))
{
}

QString ShortLinkService::routeUrl(const QString& routeId, const QString& wallId) const
{
    return QStringLiteral("https://") + routeDisplayUrl(routeId, wallId);
}

QString ShortLinkService::routeDisplayUrl(const QString& routeId, const QString& wallId) const
{
    return siteHost_ + QStringLiteral("/r/") + ShortSlugUtils::forRoute(routeId, wallId);
}

QString ShortLinkService::routeWebUrl(const QString& routeId, const QString& wallId) const
{
    // The wall comes before the route here, the reverse of ShortSlugUtils::forRoute; both are
    // strings, so a swap would compile.
    return VrexLink::webRouteLink(siteHost_, wallId.trimmed(), routeId.trimmed());
}

QString ShortLinkService::routeWebDisplayUrl(const QString& routeId, const QString& wallId) const
{
    return routeWebUrl(routeId, wallId).mid(QStringLiteral("https://").size());
}

QCoro::Task<ShortLinkWrite> ShortLinkService::shortLinkState(QString routeId, QString wallId) const
{
    const QString wall = wallId.trimmed();
    const QString route = routeId.trimmed();
    // Copied before the first suspension, so nothing after the await touches a member and the
    // service may be destroyed meanwhile.
    const std::shared_ptr<ShortLinkStore> store = store_;
    const std::optional<ValueMap> existing = co_await store->get(ShortSlugUtils::forRoute(route, wall));
    co_return decideShortLinkWrite(existing, wall, route);
}

QCoro::Task<void> ShortLinkService::ensureRouteShortLink(QString grade, QString routeId, QString routeName,
                                                         QString wallId) const
{
    auto doc = shortLinkDocumentFor(grade, routeId, routeName, wallId);
    if (!doc) co_return;
    // The store is held by the coroutine, so the work finishes even when the service is gone.
    co_await ensureIn(store_, std::move(*doc));
}

}  // namespace vrex
