/*
 * Builds a display sync for whoever is signed in and ties its life to the provider's build: a uid
 * starts a sync over the port from displaySettingsPortProvider, and disposal ends it.
 */
#include "core/services/AccountDisplaySyncProvider.h"

#include "core/providers/SignedInUidProvider.h"
#include "core/services/AccountDisplaySync.h"
#include "core/services/SessionDisplaySettings.h"

namespace vrex {

using providers::Ref;

const providers::Provider<std::shared_ptr<DisplaySettingsPort>> displaySettingsPortProvider(
    "displaySettingsPortProvider",
    [](Ref& ref) -> std::shared_ptr<DisplaySettingsPort> { return std::make_shared<SessionDisplaySettings>(ref); });

const providers::Provider<providers::NoValue> accountDisplaySyncProvider("accountDisplaySyncProvider", [](Ref& ref) {
    const std::optional<QString> uid = ref.watch(signedInUidProvider.select(&signedInUidOf));
    if (!uid) return providers::NoValue{};
    auto sync = std::make_shared<AccountDisplaySync>(firestore::Firestore::instance(), *uid,
                                                     ref.read(displaySettingsPortProvider));
    sync->start();
    // The callback's copy of the shared pointer keeps the sync alive until disposal, as the
    // provider's value holds nothing.
    ref.onDispose([sync] { sync->end(); });
    return providers::NoValue{};
});

}  // namespace vrex
