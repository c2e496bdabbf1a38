/*
 * Keeps the moment the invites were last seen, in the notifier's state and, for a signed-in user,
 * in the preferences store. build() picks the user and loads or seeds the moment; markSeen() sets
 * it to now and saves it under the uid that build() left in uid_.
 */
#include "core/providers/StandInMeetupsProvider.h"

#include "core/account/AccountProviders.h"
#include "core/utils/UncaughtErrors.h"
#include "platform/clock/Clock.h"
#include "platform/preferences/PreferencesProvider.h"

namespace vrex {

namespace {

// The session's store; none in a container that was given none (the seen moment then lives in
// memory only).
std::shared_ptr<preferences::PreferencesStore> invitesSeenStoreOf(const providers::Ref& ref)
{
    // A failed read becomes null, so callers carry on without saving instead of failing
    // themselves.
    try {
        return ref.read(preferences::preferencesProvider);
    } catch (const std::exception&) {
        return nullptr;
    }
}

}  // namespace

QString InvitesSeenAt::preferenceKey(const QString& uid)
{
    return QStringLiteral("invites_seen_at_") + uid;
}

QDateTime InvitesSeenAt::build()
{
    // Only the uid is selected, so other changes to the user record do not run build() again.
    uid_ = ref().watch(currentUserProvider.select([](const std::optional<AppUser>& user) -> std::optional<QString> {
        if (!user) return std::nullopt;
        return user->uid;
    }));
    const QDateTime now = clock::Clock::current().now();
    if (!uid_) return now;
    const std::shared_ptr<preferences::PreferencesStore> store = invitesSeenStoreOf(ref());
    if (!store) return now;
    if (const std::optional<qint64> stored = store->getInt(preferenceKey(*uid_))) {
        return QDateTime::fromMSecsSinceEpoch(*stored);
    }
    // Seeding the store makes the next build() return this first moment rather than a later now.
    runUnawaited(store->setInt(preferenceKey(*uid_), now.toMSecsSinceEpoch()));
    return now;
}

void InvitesSeenAt::markSeen()
{
    const QDateTime now = clock::Clock::current().now();
    setState(now);
    if (!uid_) return;
    if (const std::shared_ptr<preferences::PreferencesStore> store = invitesSeenStoreOf(ref())) {
        runUnawaited(store->setInt(preferenceKey(*uid_), now.toMSecsSinceEpoch()));
    }
}

}  // namespace vrex
