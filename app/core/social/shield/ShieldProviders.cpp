#include "core/social/shield/ShieldProviders.h"

#include "core/account/AccountProviders.h"
#include "core/social/shield/HiddenContentNotifier.h"
#include "core/social/shield/ModerationRepository.h"
#include "platform/firestore/Firestore.h"

#include <optional>

namespace vrex {

using providers::Ref;

namespace {

// The signed-in uid alone, so the block streams restart only when the user changes.
std::optional<QString> shieldSignedInUid(Ref& ref)
{
    return ref.watch(currentUserProvider.select([](const std::optional<AppUser>& user) -> std::optional<QString> {
        if (!user || user->uid.isEmpty()) return std::nullopt;
        return user->uid;
    }));
}

QSet<QString> shieldValueOrEmpty(const providers::AsyncValue<QSet<QString>>& value)
{
    const QSet<QString>* set = value.valueOrNull();
    return set ? *set : QSet<QString>();
}

}  // namespace

const providers::Provider<std::shared_ptr<ModerationRepository>> moderationRepositoryProvider(
    "moderationRepositoryProvider",
    [](Ref&) { return std::make_shared<ModerationRepository>(firestore::Firestore::instance()); });

const providers::StreamProvider<QSet<QString>> blockedUidsProvider("blockedUidsProvider", [](Ref& ref) {
    const std::optional<QString> uid = shieldSignedInUid(ref);
    if (!uid) return Stream<QSet<QString>>::value(QSet<QString>());
    return ref.watch(moderationRepositoryProvider)->watchBlocked(*uid);
});

const providers::StreamProvider<QSet<QString>> blockedByUidsProvider("blockedByUidsProvider", [](Ref& ref) {
    const std::optional<QString> uid = shieldSignedInUid(ref);
    if (!uid) return Stream<QSet<QString>>::value(QSet<QString>());
    // An error (a refused or broken listen) is dropped: the last set stays in use.
    return ref.watch(moderationRepositoryProvider)
        ->watchBlockedBy(*uid)
        .handleError([](std::exception_ptr) { return std::optional<QSet<QString>>(); });
});

const providers::Provider<ContentShield> contentShieldProvider("contentShieldProvider", [](Ref& ref) {
    // A source without a value (loading, or failed before its first) counts as empty.
    const QSet<QString> blocked = shieldValueOrEmpty(ref.watch(blockedUidsProvider));
    const QSet<QString> blockedBy = shieldValueOrEmpty(ref.watch(blockedByUidsProvider));
    const QStringList paths = ref.watch(hiddenContentProvider);
    if (blocked.isEmpty() && blockedBy.isEmpty() && paths.isEmpty()) return ContentShield::empty();
    QSet<QString> users = blocked;
    users.unite(blockedBy);
    return ContentShield(std::move(users), QSet<QString>(paths.begin(), paths.end()));
});

}  // namespace vrex
