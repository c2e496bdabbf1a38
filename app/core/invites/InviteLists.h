#pragma once

// How lists of meetups are combined and ordered for showing: one rule each, shared by the
// repository's merged query and the providers.
#include "core/invites/Invite.h"
#include "platform/async/Stream.h"

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace vrex {

// One meetup per id in first-seen order; a later duplicate's value replaces the kept one in place
// (so a list's own copy, put last, wins).
std::vector<Invite> uniqueInvites(const std::vector<Invite>& invites);

// The meetups still running at `now`, none of the hidden owners, one per id as uniqueInvites keeps
// them, by start; at one instant a timed one before an all-day one, then by id.
std::vector<Invite> upcomingSorted(const std::vector<Invite>& invites, const QSet<QString>& hiddenUserIds,
                                   const QDateTime& now);

// The meetups of one category, in order; all of them without a category.
std::vector<Invite> invitesOfCategory(const std::vector<Invite>& invites, std::optional<InviteCategory> category);

// A run of meetups on one day, as the meetups tab heads them.
struct InviteDayGroup {
    QDate day;
    std::vector<Invite> invites;
};

// A new group wherever a meetup's day differs from the previous meetup's, in the list's order.
std::vector<InviteDayGroup> inviteDayGroups(const std::vector<Invite>& invites);

// The latest lists of both streams joined (first, then second, one per id) after every event once
// both have delivered; errors of either pass through; it does not end with its sources. Listens to
// the first, then the second, and cancels them in that order.
Stream<std::vector<Invite>> mergeInviteStreams(Stream<std::vector<Invite>> first, Stream<std::vector<Invite>> second);

}  // namespace vrex
