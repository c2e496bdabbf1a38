/*
 * Connects the meetup repository to the signed-in user and derives the lists and counts shown from
 * it. The public, friends' and own streams flow into upcomingInvitesProvider, which joins them,
 * leaves out hidden owners and sorts. The unseen count compares that list with the instant
 * InvitesSeenAt keeps in the preferences for each uid. Signed out, the list streams deliver an
 * empty list without asking for the repository, whose provider throws unless the session overrides
 * it.
 */
#include "core/invites/InvitesProviders.h"

#include "core/account/AccountProviders.h"
#include "core/invites/InviteLists.h"
#include "core/social/shield/ShieldProviders.h"
#include "core/utils/UncaughtErrors.h"
#include "platform/clock/Clock.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/preferences/PreferencesStore.h"
#include "platform/providers/ProviderContainer.h"

namespace vrex {

using providers::AsyncValue;
using providers::Ref;
using InviteList = std::vector<Invite>;

namespace {

// Marked noreturn so that the provider's lambda, which has a return type, can consist of this call
// alone.
[[noreturn]] void invitesRepositoryNeedsSession()
{
    throw providers::UnimplementedError(QStringLiteral(
        "invitesRepositoryProvider has no value of its own: the session must be given the invites feature's "
        "repository (featureSessionOverrides)"));
}

// The signed-in uid alone, so other changes of the profile rebuild nothing here.
std::optional<QString> invitesSignedInUid(const Ref& ref)
{
    // An empty uid counts as signed out, so callers test only for a missing value.
    return ref.watch(currentUserProvider.select([](const std::optional<AppUser>& user) -> std::optional<QString> {
        if (!user || user->uid.isEmpty()) return std::nullopt;
        return user->uid;
    }));
}

QDateTime invitesNow()
{
    return clock::Clock::current().now().toLocalTime();
}

std::shared_ptr<preferences::PreferencesStore> invitesPreferences(const Ref& ref)
{
    // Without a configured store the result is null and the callers go on with the instant in
    // memory only. Other exceptions pass through.
    try {
        return ref.read(preferences::preferencesProvider);
    } catch (const providers::UnimplementedError&) {
        return nullptr;
    }
}

// Takes the task by value so that the coroutine owns it while it runs on after the caller has
// returned.
QCoro::Task<> invitesStoreQuietly(QCoro::Task<> write)
{
    try {
        co_await std::move(write);
    } catch (...) {
        // A lost write only shows some meetups as new once more.
    }
}

const providers::StreamProvider<InviteList> publicInvitesProvider(
    "publicInvitesProvider", providers::AutoDispose, [](Ref& ref) -> Stream<InviteList> {
        // The query does not need the uid, but watching it makes the provider rebuild on signing
        // in, signing out or changing accounts.
        if (!invitesSignedInUid(ref)) return Stream<InviteList>::value(InviteList{});
        return ref.watch(invitesRepositoryProvider)->watchPublicUpcoming();
    });

const providers::StreamProvider<InviteList> friendInvitesProvider(
    "friendInvitesProvider", providers::AutoDispose, [](Ref& ref) -> Stream<InviteList> {
        const std::optional<QString> uid = invitesSignedInUid(ref);
        if (!uid) return Stream<InviteList>::value(InviteList{});
        return ref.watch(invitesRepositoryProvider)->watchFriendsUpcoming(*uid);
    });

}  // namespace

const providers::Provider<std::shared_ptr<InvitesRepository>> invitesRepositoryProvider(
    "invitesRepositoryProvider", [](Ref&) -> std::shared_ptr<InvitesRepository> { invitesRepositoryNeedsSession(); });

const providers::StreamProvider<InviteList> ownInvitesProvider(
    "ownInvitesProvider", providers::AutoDispose, [](Ref& ref) -> Stream<InviteList> {
        const std::optional<QString> uid = invitesSignedInUid(ref);
        if (!uid) return Stream<InviteList>::value(InviteList{});
        return ref.watch(invitesRepositoryProvider)->watchOwn(*uid);
    });

const providers::Provider<AsyncValue<InviteList>> upcomingInvitesProvider(
    "upcomingInvitesProvider", providers::AutoDispose, [](Ref& ref) -> AsyncValue<InviteList> {
        // All four are watched before the first return, so a change in any of them rebuilds the
        // list, even when this run ends early with an error or loading.
        const AsyncValue<InviteList> publicList = ref.watch(publicInvitesProvider);
        const AsyncValue<InviteList> friendsList = ref.watch(friendInvitesProvider);
        const AsyncValue<InviteList> ownList = ref.watch(ownInvitesProvider);
        const ContentShield shield = ref.watch(contentShieldProvider);
        // The public list decides the overall state. Its error is tested before its value, so a
        // list that comes along with an error is not shown.
        if (publicList.hasError()) return AsyncValue<InviteList>::error(publicList.error());
        if (!publicList.hasValue()) return AsyncValue<InviteList>::loading();
        InviteList all = *publicList.valueOrNull();
        // Own last, so the own copy of a meetup wins over what the other queries saw.
        for (const AsyncValue<InviteList>* more : {&friendsList, &ownList}) {
            // A friends' or own list that is loading or has failed is left out, so the result is
            // merely shorter and not an error.
            if (more->hasValue() && !more->hasError())
                all.insert(all.end(), more->valueOrNull()->begin(), more->valueOrNull()->end());
        }
        // The present is read once per rebuild and no timer is set here: a meetup that ends in the
        // meantime stays listed until a watched provider changes or the list is invalidated.
        return AsyncValue<InviteList>::data(upcomingSorted(all, shield.hiddenUsers(), invitesNow()));
    });

void retryUpcomingInvites(providers::ProviderContainer& container)
{
    // The sources are invalidated too, because renewing only the combined list would join the same
    // failed results again.
    container.invalidate(publicInvitesProvider);
    container.invalidate(friendInvitesProvider);
    container.invalidate(ownInvitesProvider);
    container.invalidate(upcomingInvitesProvider);
}

const providers::StreamProviderFamily<std::optional<Invite>, QString> inviteByIdProvider(
    "inviteByIdProvider", providers::AutoDispose, [](Ref& ref, const QString& inviteId) {
        return ref.watch(invitesRepositoryProvider)->watch(inviteId);
    });

const providers::StreamProviderFamily<InviteList, QString> userInvitesProvider(
    "userInvitesProvider", providers::AutoDispose, [](Ref& ref, const QString& ownerUid) -> Stream<InviteList> {
        const std::optional<QString> uid = invitesSignedInUid(ref);
        if (!uid) return Stream<InviteList>::value(InviteList{});
        // The hidden set is empty, so the shield has no effect on a single owner's list; ended
        // meetups are still dropped and the rest sorted, with the present read anew for each list
        // delivered.
        return ref.watch(invitesRepositoryProvider)->watchVisibleOf(ownerUid, *uid).map([](const InviteList& list) {
            return upcomingSorted(list, {}, invitesNow());
        });
    });

const providers::Provider<int> ownActiveInviteCountProvider(
    "ownActiveInviteCountProvider", providers::AutoDispose, [](Ref& ref) {
        const AsyncValue<InviteList> own = ref.watch(ownInvitesProvider);
        // Zero also stands for loading and failed, so it does not prove that the user has no
        // active meetup.
        if (!own.hasValue() || own.hasError()) return 0;
        const QDateTime now = invitesNow();
        int count = 0;
        // The own list is not filtered by time before it gets here, so ended meetups have to be
        // skipped in the count.
        for (const Invite& invite : *own.valueOrNull()) count += invite.isActive(now) ? 1 : 0;
        return count;
    });

QDateTime InvitesSeenAt::build()
{
    // Kept for markSeen, which then writes under the account this state was built for.
    uid_ = invitesSignedInUid(ref());
    const QDateTime now = invitesNow();
    if (!uid_) return now;
    const std::shared_ptr<preferences::PreferencesStore> store = invitesPreferences(ref());
    if (!store) return now;
    // Stored as milliseconds since the epoch, which do not depend on the time zone, and turned
    // into local time on reading.
    if (const std::optional<qint64> stored = store->getInt(preferenceKey(*uid_)))
        return QDateTime::fromMSecsSinceEpoch(*stored).toLocalTime();
    // On an account's first run the present becomes the starting point, so meetups created earlier
    // do not all count as new. Storing it keeps that point for the next start; the write is not
    // awaited, as build must return its value at once.
    runUnawaited(invitesStoreQuietly(store->setInt(preferenceKey(*uid_), now.toMSecsSinceEpoch())));
    return now;
}

void InvitesSeenAt::markSeen()
{
    const QDateTime now = invitesNow();
    // The state changes before anything is stored, so watchers update without waiting for the
    // write, and also when nobody is signed in or there is no store.
    setState(now);
    if (!uid_) return;
    if (const std::shared_ptr<preferences::PreferencesStore> store = invitesPreferences(ref()))
        runUnawaited(invitesStoreQuietly(store->setInt(preferenceKey(*uid_), now.toMSecsSinceEpoch())));
}

const providers::Provider<int> unseenInvitesCountProvider(
    "unseenInvitesCountProvider", providers::AutoDispose, [](Ref& ref) {
        const std::optional<QString> uid = invitesSignedInUid(ref);
        if (!uid) return 0;
        const QDateTime seenAt = ref.watch(invitesSeenAtProvider);
        const AsyncValue<InviteList> upcoming = ref.watch(upcomingInvitesProvider);
        if (!upcoming.hasValue() || upcoming.hasError()) return 0;
        int count = 0;
        for (const Invite& invite : *upcoming.valueOrNull()) {
            // Own meetups and those without a creation time are not counted. The comparison is
            // strict: with seenAt at 12:00:00, one created at that instant is seen and one created
            // a second later is new.
            if (invite.ownerId != *uid && invite.createdAt && *invite.createdAt > seenAt) ++count;
        }
        return count;
    });

}  // namespace vrex
