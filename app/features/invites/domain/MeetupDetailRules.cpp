/*
 * Decides from an invite, the viewer and the current time what the meetup page may offer. The
 * functions keep no state. meetupMenuItems() asks isMeetupOwner() for the role; the contact, wall
 * and map functions turn stored fields into something to show and leave out what cannot be used.
 */
#include "features/invites/domain/MeetupDetailRules.h"

#include "core/data/WallSpace.h"
#include "platform/links/RouteLinks.h"

namespace vrex {

QString meetupMenuValue(MeetupMenuAction action)
{
    switch (action) {
    case MeetupMenuAction::edit: return QStringLiteral("edit");
    case MeetupMenuAction::remove: return QStringLiteral("delete");
    case MeetupMenuAction::report: return QStringLiteral("report");
    case MeetupMenuAction::block: return QStringLiteral("block");
    case MeetupMenuAction::adminCancel: return QStringLiteral("adminCancel");
    case MeetupMenuAction::adminBan: return QStringLiteral("adminBan");
    }
    // Reached only by a value outside the enum: the cases cover each action, and without a default
    // a compiler can warn about a new one.
    return {};
}

bool isMeetupOwner(const Invite& invite, const std::optional<QString>& viewerUid)
{
    // Without the checks for empty ids, a viewer with a blank uid would match a meetup with a
    // blank owner id.
    return viewerUid && !viewerUid->isEmpty() && !invite.ownerId.isEmpty() && *viewerUid == invite.ownerId;
}

std::vector<MeetupMenuItem> meetupMenuItems(const Invite& invite, const MeetupViewer& viewer, const QDateTime& now)
{
    std::vector<MeetupMenuItem> items;
    if (isMeetupOwner(invite, viewer.uid)) {
        if (invite.isActive(now)) items.push_back({MeetupMenuAction::edit});
        items.push_back({MeetupMenuAction::remove});
        // The owner's list ends here, so an owner in administrator mode gets no administrator
        // items.
        return items;
    }
    items.push_back({MeetupMenuAction::report});
    items.push_back({MeetupMenuAction::block, viewer.ownerBlocked});
    // The mode needs a signed-in administrator; signed out it cannot be on, whatever it says.
    if (viewer.adminMode && viewer.uid && !viewer.uid->isEmpty()) {
        // The two flags are unblock and destructive, in that order.
        items.push_back({MeetupMenuAction::adminCancel, false, true});
        items.push_back({MeetupMenuAction::adminBan, false, true});
    }
    return items;
}

std::vector<ProfileContact> meetupContactsShown(const Invite& invite)
{
    std::vector<ProfileContact> shown;
    for (const InviteContact& contact : invite.contacts) {
        const std::optional<ContactKind> kind = contactKindFromName(contact.kind);
        if (!kind) continue;
        shown.push_back(ProfileContact{.kind = *kind, .value = contact.value, .index = 0});
    }
    return shown;
}

std::optional<QString> meetupLinkedWall(const Invite& invite, bool outdoorAllowed)
{
    if (!invite.wallId || !links::isSafeId(*invite.wallId)) return std::nullopt;
    if (isOutdoorId(*invite.wallId) && !outdoorAllowed) return std::nullopt;
    return invite.wallId;
}

std::optional<QUrl> meetupMapUrl(const QString& host, const QString& place)
{
    // QUrl keeps hosts in lower case, so the comparison below would refuse "MAPS.example" if it
    // were not lowered first.
    const QString name = host.trimmed().toLower();
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(name, QUrl::StrictMode);
    // Only a bare host: no port, user, path or anything else hidden in the setting.
    if (name.isEmpty() || !url.isValid() || url.host() != name || url.port() != -1) return std::nullopt;
    // Refuses what QUrl takes as a host but is no name, such as an IPv6 address with its colons.
    for (const QChar c : name) {
        if (!(c.isLetterOrNumber() || c == u'.' || c == u'-')) return std::nullopt;
    }
    url.setPath(QStringLiteral("/maps/search/"));
    // Every character outside the unreserved set is percent-encoded, so "&", "=", "#", "+" and "/"
    // of the place stay inside the query's value.
    url.setQuery(QStringLiteral("api=1&query=") + QString::fromLatin1(QUrl::toPercentEncoding(place)), QUrl::StrictMode);
    // The query is parsed strictly, so validity is asked again after it. The place "A&B" has
    // become query=A%26B here.
    if (!url.isValid()) return std::nullopt;
    return url;
}

}  // namespace vrex
