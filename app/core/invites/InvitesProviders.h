#pragma once

// The session's meetups as screens watch them: the repository, the merged upcoming list of the
// meetups tab, a user's visible meetups, one meetup, the own active count, the moment the tab was
// last seen and how many listed meetups appeared since.
#include "core/invites/Invite.h"
#include "core/invites/InvitesRepository.h"
#include "platform/providers/Providers.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace vrex {

// One per session; its body is the invites feature's repository (invitesSessionOverrides), and read
// without it, it fails loudly.
extern const providers::Provider<std::shared_ptr<InvitesRepository>> invitesRepositoryProvider;

// Every meetup of the signed-in user, expired ones included; signed out one empty list.
extern const providers::StreamProvider<std::vector<Invite>> ownInvitesProvider;

// The meetups tab's list: public, friends' and own meetups still running, without the owners the
// content shield hides, in order (upcomingSorted). The public list decides loading and error; a
// failing friends or own list is left out.
extern const providers::Provider<providers::AsyncValue<std::vector<Invite>>> upcomingInvitesProvider;
// The tab list's retry: its public, friends' and own queries listen again (a failed live query
// stays failed until then).
void retryUpcomingInvites(providers::ProviderContainer& container);

// One meetup by id, or none; the same signed in or out.
extern const providers::StreamProviderFamily<std::optional<Invite>, QString> inviteByIdProvider;

// The owner's meetups the signed-in user may see, still running, in order (no shield: the owner's
// page was opened on purpose); signed out one empty list.
extern const providers::StreamProviderFamily<std::vector<Invite>, QString> userInvitesProvider;

// How many own meetups are running, by the time the provider last built.
extern const providers::Provider<int> ownActiveInviteCountProvider;

// When the signed-in user last looked at the meetups tab, kept per user in the device's preferences
// under "invites_seen_at_<uid>" (milliseconds since the epoch). A user's first run stores now, so
// nothing older counts as new.
class InvitesSeenAt : public providers::StateNotifier<QDateTime> {
public:
    QDateTime build();
    // Now becomes the last look; stored for the user, not awaited.
    void markSeen();

    static QString preferenceKey(const QString& uid) { return QStringLiteral("invites_seen_at_") + uid; }

private:
    std::optional<QString> uid_;
};
inline const auto invitesSeenAtProvider = providers::NotifierProvider<InvitesSeenAt>("invitesSeenAtProvider");

// Meetups of others in the tab's list that the server stamped after the last look; 0 signed out.
extern const providers::Provider<int> unseenInvitesCountProvider;

}  // namespace vrex
