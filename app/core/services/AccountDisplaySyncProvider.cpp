#include "core/services/AccountDisplaySyncProvider.h"

#include "core/providers/SignedInUidProvider.h"
#include "core/services/AccountDisplaySync.h"

namespace vrex {

using providers::Ref;

const providers::Provider<std::shared_ptr<DisplaySettingsPort>> displaySettingsPortProvider(
    "displaySettingsPortProvider", [](Ref&) -> std::shared_ptr<DisplaySettingsPort> {
        throw providers::UnimplementedError(QStringLiteral(
            "displaySettingsPortProvider has no value of its own: the session must override it with its display settings"));
    });

const providers::Provider<providers::NoValue> accountDisplaySyncProvider("accountDisplaySyncProvider", [](Ref& ref) {
    const std::optional<QString> uid = ref.watch(signedInUidProvider.select(&signedInUidOf));
    if (!uid) return providers::NoValue{};
    auto sync = std::make_shared<AccountDisplaySync>(firestore::Firestore::instance(), *uid,
                                                     ref.read(displaySettingsPortProvider));
    sync->start();
    ref.onDispose([sync] { sync->end(); });
    return providers::NoValue{};
});

}  // namespace vrex
