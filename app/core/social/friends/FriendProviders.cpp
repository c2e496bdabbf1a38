/*
 * Provides the friend-code store, a live stream of the signed-in user's last friend notice, and
 * the test for whether a notice is new. The stream is rebuilt when the uid changes, and the test
 * compares two successive states of such a stream.
 */
#include "core/social/friends/FriendProviders.h"

#include "core/account/AccountProviders.h"
#include "core/social/friends/FriendQrRepository.h"
#include "platform/firestore/Firestore.h"

namespace vrex {

using providers::AsyncValue;
using providers::AutoDispose;
using providers::Ref;

const providers::Provider<std::shared_ptr<FriendQrRepository>> friendQrRepositoryProvider(
    "friendQrRepositoryProvider",
    [](Ref&) { return std::make_shared<FriendQrRepository>(firestore::Firestore::instance()); });

const providers::StreamProvider<std::optional<FriendNotice>> friendNoticeProvider(
    "friendNoticeProvider", AutoDispose, [](Ref& ref) -> Stream<std::optional<FriendNotice>> {
        // Only the uid: a new name or photo of the user must not start the stream over.
        const std::optional<QString> uid = ref.watch(currentUserProvider.select([](const std::optional<AppUser>& user) {
            return user ? std::optional<QString>(user->uid) : std::nullopt;
        }));
        if (!uid) return Stream<std::optional<FriendNotice>>::never();
        return ref.watch(friendQrRepositoryProvider)->watchLastFriend(*uid);
    });

bool isNewFriendNotice(const std::optional<AsyncValue<std::optional<FriendNotice>>>& previous,
                       const AsyncValue<std::optional<FriendNotice>>& next)
{
    // There are two layers here: the pointer is null when the state has no value, and the optional
    // behind it is empty when the value is "no friend yet". Neither is announced.
    const std::optional<FriendNotice>* now = next.valueOrNull();
    if (!now || !*now) return false;
    if (!previous || !previous->hasValue()) return false;
    const std::optional<FriendNotice>* before = previous->valueOrNull();
    // The pointer needs no null test after the hasValue check above; an empty optional means the
    // first notice has just arrived.
    if (!*before) return true;
    return (*before)->at != (*now)->at;
}

}  // namespace vrex
