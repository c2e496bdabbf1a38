/*
 * Exposes the follow graph as providers that hang off one value, the uid of the signed-in user.
 * Lists, counts and the follow state take their streams from one shared repository; the friend set
 * is derived from two of those lists, and the friend check from that set. When the uid changes,
 * the providers that watch it are built again, which replaces their streams.
 */
#include "core/social/follows/FollowProviders.h"

#include "core/account/AccountProviders.h"
#include "core/social/follows/FollowRepositoryImpl.h"
#include "platform/firestore/Firestore.h"

#include <optional>

namespace vrex {

using providers::AsyncValue;
using providers::AutoDispose;
using providers::Ref;

namespace {

// Only the uid of the signed-in user matters here: a change of the name or photo must not start
// the follow streams over.
std::optional<QString> followSignedInUid(Ref& ref)
{
    return ref.watch(currentUserProvider.select([](const std::optional<AppUser>& user) {
        return user ? std::optional<QString>(user->uid) : std::nullopt;
    }));
}

}  // namespace

// Watches nothing, so signing in or out keeps the same repository.
const providers::Provider<std::shared_ptr<FollowRepository>> followRepositoryProvider(
    "followRepositoryProvider", [](Ref&) -> std::shared_ptr<FollowRepository> {
        return std::make_shared<FollowRepositoryImpl>(firestore::Firestore::instance());
    });

const providers::StreamProviderFamily<QStringList, QString> followingIdsProvider(
    "followingIdsProvider", AutoDispose, [](Ref& ref, const QString& uid) -> Stream<QStringList> {
        // The session uid is only tested for being there: the family key picks whose list is
        // streamed. Watching it still ties the stream to the session, so a switch of accounts
        // opens a new one.
        if (!followSignedInUid(ref)) return Stream<QStringList>::value(QStringList());
        return ref.watch(followRepositoryProvider)->watchFollowingIds(uid);
    });

const providers::StreamProviderFamily<QStringList, QString> followerIdsProvider(
    "followerIdsProvider", AutoDispose, [](Ref& ref, const QString& uid) -> Stream<QStringList> {
        if (!followSignedInUid(ref)) return Stream<QStringList>::value(QStringList());
        return ref.watch(followRepositoryProvider)->watchFollowerIds(uid);
    });

const providers::StreamProviderFamily<int, QString> followingCountProvider(
    "followingCountProvider", AutoDispose, [](Ref& ref, const QString& uid) -> Stream<int> {
        // Signed out, watchers get one 0 as data instead of waiting in the loading state.
        if (!followSignedInUid(ref)) return Stream<int>::value(0);
        return ref.watch(followRepositoryProvider)->watchFollowingCount(uid);
    });

const providers::StreamProviderFamily<int, QString> followerCountProvider(
    "followerCountProvider", AutoDispose, [](Ref& ref, const QString& uid) -> Stream<int> {
        if (!followSignedInUid(ref)) return Stream<int>::value(0);
        return ref.watch(followRepositoryProvider)->watchFollowerCount(uid);
    });

const providers::Provider<AsyncValue<QSet<QString>>> friendIdsProvider(
    "friendIdsProvider", AutoDispose, [](Ref& ref) -> AsyncValue<QSet<QString>> {
        const std::optional<QString> uid = followSignedInUid(ref);
        if (!uid) return AsyncValue<QSet<QString>>::data(QSet<QString>());
        const AsyncValue<QStringList> following = ref.watch(followingIdsProvider(*uid));
        // Both lists are watched before either is tested, so a change in one recomputes the set
        // even while the other still loads.
        const AsyncValue<QStringList> followers = ref.watch(followerIdsProvider(*uid));
        // Both list streams open with [], so the data built here can be an early empty set that
        // fills once the snapshots arrive.
        if (following.kind() == AsyncValue<QStringList>::Kind::Data &&
            followers.kind() == AsyncValue<QStringList>::Kind::Data) {
            // Following [a, b, c] with followers [b, c, d] leaves {b, c}.
            QSet<QString> friends(following.valueOrNull()->cbegin(), following.valueOrNull()->cend());
            const QSet<QString> back(followers.valueOrNull()->cbegin(), followers.valueOrNull()->cend());
            friends.intersect(back);
            return AsyncValue<QSet<QString>>::data(std::move(friends));
        }
        // One failed list is enough to fail the set, even while the other is still loading.
        if (following.hasError()) return AsyncValue<QSet<QString>>::error(following.error());
        if (followers.hasError()) return AsyncValue<QSet<QString>>::error(followers.error());
        return AsyncValue<QSet<QString>>::loading();
    });

const providers::ProviderFamily<bool, QString> isFriendProvider(
    "isFriendProvider", AutoDispose, [](Ref& ref, const QString& uid) {
        const AsyncValue<QSet<QString>> friends = ref.watch(friendIdsProvider);
        return friends.kind() == AsyncValue<QSet<QString>>::Kind::Data && friends.valueOrNull()->contains(uid);
    });

const providers::StreamProviderFamily<bool, QString> isFollowingProvider(
    "isFollowingProvider", AutoDispose, [](Ref& ref, const QString& uid) -> Stream<bool> {
        // Here the session uid is also an argument: it is the follower, and the family key is the
        // followed user.
        const std::optional<QString> me = followSignedInUid(ref);
        if (!me) return Stream<bool>::never();
        return ref.watch(followRepositoryProvider)->watchIsFollowing(*me, uid);
    });

}  // namespace vrex
