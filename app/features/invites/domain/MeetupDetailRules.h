#pragma once

// What the meetup page offers a viewer, decided without widgets: the menu items by role, the
// contacts shown, whether the place links to a wall, and the map search link of the place.
#include "core/invites/Invite.h"
#include "core/profile/ProfileContact.h"

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

namespace vrex {

enum class MeetupMenuAction { edit, remove, report, block, adminCancel, adminBan };

struct MeetupMenuItem {
    MeetupMenuAction action;
    // Unblock in place of block: the viewer blocks the owner now.
    bool unblock = false;
    // Drawn in the destructive red (the administrators' items).
    bool destructive = false;

    friend bool operator==(const MeetupMenuItem&, const MeetupMenuItem&) = default;
};

// The item's stable value ("edit", "delete", "report", "block", "adminCancel", "adminBan").
QString meetupMenuValue(MeetupMenuAction action);

struct MeetupViewer {
    std::optional<QString> uid;  // none: signed out
    bool adminMode = false;      // the administrator mode is in effect
    bool ownerBlocked = false;   // the viewer blocks the meetup's owner
};

// The owner only when signed in with the meetup's owner id (a blank owner id is nobody's).
bool isMeetupOwner(const Invite& invite, const std::optional<QString>& viewerUid);

// Owner: edit while the meetup runs, delete. Anyone else (signed out too): report, block or
// unblock, and in administrator mode the two red administrator items. In this order.
std::vector<MeetupMenuItem> meetupMenuItems(const Invite& invite, const MeetupViewer& viewer, const QDateTime& now);

// The meetup's contacts whose kind the contact tiles know, in their stored order, slot 0.
std::vector<ProfileContact> meetupContactsShown(const Invite& invite);

// The wall the place row links to: an indoor wall always, an outdoor area only while outdoor
// content is allowed; none without a wall id or for an id that cannot stand in a link.
std::optional<QString> meetupLinkedWall(const Invite& invite, bool outdoorAllowed);

// https://<host>/maps/search/?api=1&query=<place>: the place only ever fills the query value;
// none when the host is not a plain host name.
std::optional<QUrl> meetupMapUrl(const QString& host, const QString& place);

}  // namespace vrex
