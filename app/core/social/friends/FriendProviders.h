#pragma once

#include "core/social/friends/FriendScan.h"
#include "platform/providers/Providers.h"

#include <memory>
#include <optional>

namespace vrex {

class FriendQrRepository;

// The session's friend-code store on the default database.
extern const providers::Provider<std::shared_ptr<FriendQrRepository>> friendQrRepositoryProvider;

// The last friend who redeemed the signed-in user's code (friendCodes/{uid}.lastFriend), none while
// there is none; no value at all while signed out. Follows only the uid of the signed-in user.
// Disposed when nothing listens.
extern const providers::StreamProvider<std::optional<FriendNotice>> friendNoticeProvider;

// The rule by which a new-friend notice is announced: the new state carries a notice, the
// previous state already carried a value (so the notice found at start-up is never announced), and
// the notice's time differs from the previous notice's (or there was none).
bool isNewFriendNotice(const std::optional<providers::AsyncValue<std::optional<FriendNotice>>>& previous,
                       const providers::AsyncValue<std::optional<FriendNotice>>& next);

}  // namespace vrex
