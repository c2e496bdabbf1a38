#pragma once

// A stand-in for what the meetups feature, not built yet, gives the tab shell and the desktop frame:
// the moment the user last looked at the meetups tab, and the number of meetups created since. The
// seen moment is the meetups feature's own (stored per user); the count carries that feature's name
// and shape and counts nothing, as there are no meetups to count yet. The meetups feature replaces
// this file with its own providers.
#include "platform/providers/Providers.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace vrex {

// When the signed-in user last looked at the meetups tab. The first time for a user counts as now
// (and is stored), so nothing is unseen on a first run.
class InvitesSeenAt : public providers::StateNotifier<QDateTime> {
public:
    QDateTime build();

    // Sets the seen moment to now and stores it for the user (not awaited).
    void markSeen();

    // The preference that holds a user's seen moment, in milliseconds since the epoch.
    static QString preferenceKey(const QString& uid);

private:
    std::optional<QString> uid_;
};

inline const auto invitesSeenAtProvider = providers::NotifierProvider<InvitesSeenAt>("invitesSeenAtProvider");

// Meetups: how many upcoming meetups of other users were created after the user last looked at the
// meetups tab (stand-in: no meetups are listed yet, so none; it follows the seen moment, so a count
// that the meetups feature gives drops to nothing once the tab is seen).
inline const auto unseenInvitesCountProvider =
    providers::Provider<int>("unseenInvitesCountProvider", providers::AutoDispose, [](providers::Ref& ref) {
        ref.watch(invitesSeenAtProvider);
        return 0;
    });

}  // namespace vrex
