#include "core/walls/OutdoorAccess.h"

#include "core/account/AccountProviders.h"
#include "platform/firestore/Firestore.h"
#include "platform/firestore/References.h"
#include "platform/firestore/Snapshots.h"

#include <exception>
#include <optional>

namespace vrex {

using providers::Provider;
using providers::Ref;

Stream<bool> OutdoorRepository::watchAccess(QString uid)
{
    const auto swallow = [](std::exception_ptr) { return std::optional<bool>(); };
    if (uid.isEmpty() || uid.contains(QLatin1Char('/'))) return Stream<bool>::value(false);
    Stream<firestore::DocumentSnapshot> snapshots;
    try {
        snapshots = firestore::Firestore::instance().collection(QStringLiteral("outdoorAccess")).doc(uid).snapshots();
    } catch (...) {
        // No database yet: nothing is known, so nothing is delivered (as for a failing read).
        return Stream<bool>::error(std::current_exception()).handleError(swallow);
    }
    return snapshots.map([](const firestore::DocumentSnapshot& snapshot) { return snapshot.exists(); })
        .handleError(swallow);
}

const Provider<std::shared_ptr<OutdoorRepository>> outdoorRepositoryProvider(
    "outdoorRepositoryProvider", [](Ref&) { return std::make_shared<OutdoorRepository>(); });

namespace {

// Whether outdoorAccess/{uid} exists for the signed-in user. Only the uid is watched, so other
// changes of the user record do not restart the listener.
const providers::StreamProvider<bool> outdoorAccessProvider("outdoorAccessProvider", [](Ref& ref) {
    const QString uid = ref.watch(currentUserProvider.select(
        [](const std::optional<AppUser>& user) -> QString { return user ? user->uid : QString(); }));
    if (uid.isEmpty()) return Stream<bool>::value(false);
    return ref.watch(outdoorRepositoryProvider)->watchAccess(uid);
});

}  // namespace

const Provider<bool> outdoorAllowedProvider("outdoorAllowedProvider", [](Ref& ref) {
    if (!ref.watch(currentUserProvider)) return false;
    if (ref.watch(isOwnerAccountProvider)) return true;
    if (ref.watch(isAdminProvider)) return true;
    // Only an answer for the current user counts: while the stream of a new user loads, the
    // previous user's answer is still kept in the state and must not open the gate.
    const auto access = ref.watch(outdoorAccessProvider);
    return access.kind() == providers::AsyncValue<bool>::Kind::Data && *access.valueOrNull();
});

}  // namespace vrex
