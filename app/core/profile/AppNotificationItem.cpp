/*
 * Turns a stored notification document into an item and derives the in-app path it opens.
 * fromDoc() keeps wallId and routeId as stored, possibly empty, while fromUid, inviteId and the
 * competition fields are none when blank. That is why link() tests the first two for emptiness and
 * the others only for presence.
 */
#include "core/profile/AppNotificationItem.h"

#include "core/utils/FsParse.h"
#include "platform/notify/NotifyKinds.h"

#include <cmath>

namespace vrex {

namespace {

using firestore::Value;

// Accepts both number forms of the database: 3.9 gives 3 and -3.9 gives -3, while a number stored
// as text gives none.
std::optional<std::int64_t> notificationNumber(const Value& value)
{
    if (const auto* whole = value.getIf<std::int64_t>()) return *whole;
    if (const auto* real = value.getIf<double>()) {
        // NaN has to be caught here, because the range check below is false for it and would let
        // it through to the cast.
        if (!std::isfinite(*real)) return std::nullopt;
        // Beyond the 64-bit range there is no sensible count.
        if (std::fabs(*real) >= 9.2e18) return std::nullopt;
        // The limit above lies just under 2^63, about 9.22e18, so this cast stays within the
        // type's range.
        return static_cast<std::int64_t>(std::trunc(*real));
    }
    return std::nullopt;
}

}  // namespace

AppNotificationItem AppNotificationItem::fromDoc(const QString& id, const firestore::ValueMap& data)
{
    AppNotificationItem item;
    item.id = id;
    item.message = FsParse::string(data.value(QStringLiteral("message")));
    item.read = FsParse::boolean(data.value(QStringLiteral("read")));
    if (const auto* at = data.value(QStringLiteral("createdAt")).getIf<firestore::Timestamp>())
        item.createdAt = at->toDateTime();
    const auto text = [&data](const char* field) { return FsParse::stringOrNull(data.value(QString::fromLatin1(field))); };
    const auto nonEmpty = [&data](const char* field) { return FsParse::nonEmpty(data.value(QString::fromLatin1(field))); };
    item.wallId = text("wallId");
    item.routeId = text("routeId");
    item.type = text("type");
    item.fromName = text("fromName");
    item.routeName = text("routeName");
    item.grade = text("grade");
    item.wallName = text("wallName");
    item.attempts = notificationNumber(data.value(QStringLiteral("attempts")));
    item.count = notificationNumber(data.value(QStringLiteral("count")));
    item.excerpt = text("excerpt");
    item.place = text("place");
    item.fromUid = nonEmpty("fromUid");
    item.inviteId = nonEmpty("inviteId");
    item.competitionId = nonEmpty("competitionId");
    item.compName = nonEmpty("compName");
    return item;
}

std::optional<QString> AppNotificationItem::link() const
{
    // The first rule that applies decides; a path is built only from safe ids, else there is none.
    const auto safe = [](const QString& path, std::initializer_list<const QString*> ids) -> std::optional<QString> {
        // The ids stand in the path unescaped, so one that fails the check drops the whole link.
        for (const QString* id : ids) {
            if (!notify::isNotificationLinkId(*id)) return std::nullopt;
        }
        return path;
    };
    // Once both ids are filled in, this rule is final: if either is unsafe the result is none,
    // even when a usable inviteId is present. The two-argument arg() replaces both places in one
    // pass, so a "%2" inside wallId is not taken for a place.
    if (wallId && routeId && !wallId->isEmpty() && !routeId->isEmpty())
        return safe(QStringLiteral("/walls/%1/route/%2").arg(*wallId, *routeId), {&*wallId, &*routeId});
    // An invitation decides whatever the type says; the type is looked at only after this.
    if (inviteId) return safe(QStringLiteral("/meetups/") + *inviteId, {&*inviteId});
    // From here on the type and its own id must both be there: a new-follower item without fromUid
    // falls through to no link.
    const QString kind = type.value_or(QString());
    if (kind == QLatin1String(notify::type::compCoAuthorAdded) && competitionId)
        return safe(QStringLiteral("/comp-panel/") + *competitionId, {&*competitionId});
    if (kind == QLatin1String(notify::type::compSpectatorAdded) && competitionId)
        return safe(QStringLiteral("/competitions/%1/watch").arg(*competitionId), {&*competitionId});
    if (kind == QLatin1String(notify::type::newFollower) && fromUid)
        return safe(QStringLiteral("/users/") + *fromUid, {&*fromUid});
    return std::nullopt;
}

}  // namespace vrex
