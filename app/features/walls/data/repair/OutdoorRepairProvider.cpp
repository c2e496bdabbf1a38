/*
 * Runs the outdoor repair for a signed-in owner account and remembers its success in a preference
 * keyed by uid. The provider passes the user, owner and marker checks in turn, hands the work to
 * OutdoorRepair, and sets the marker last. Failures derived from std::exception are logged and
 * turned into 0, so watchers see a number rather than an error.
 */
#include "features/walls/data/repair/OutdoorRepairProvider.h"

#include "core/account/AccountProviders.h"
#include "features/walls/data/repair/OutdoorRepair.h"
#include "features/walls/data/repair/OutdoorRepairLogging.h"
#include "platform/firestore/Firestore.h"
#include "platform/preferences/PreferencesProvider.h"

#include <exception>
#include <memory>
#include <optional>

namespace vrex {

QString outdoorRepairDoneKey(const QString& uid) { return QStringLiteral("outdoor_repair_done_v1_") + uid; }

const providers::FutureProvider<int> outdoorRepairProvider(
    "outdoorRepairProvider", [](providers::Ref& ref) -> QCoro::Task<int> {
        // Only the uid and the owner gate rebuild it: a changed display name must not start a
        // second run beside the first.
        const std::optional<QString> uid = ref.watch(currentUserProvider.select(
            [](const std::optional<AppUser>& user) { return user ? std::optional<QString>(user->uid) : std::nullopt; }));
        const bool owner = ref.watch(isOwnerAccountProvider);
        if (!uid || uid->isEmpty() || !owner) co_return 0;

        const std::shared_ptr<preferences::PreferencesStore> store = ref.read(preferences::preferencesProvider);
        const QString doneKey = outdoorRepairDoneKey(*uid);
        if (store->getBool(doneKey).value_or(false)) co_return 0;
        // Read, not watched, so the display name is taken once at the start and later changes do
        // not restart the run.
        const std::optional<AppUser> user = ref.read(currentUserProvider);
        const QString creatorName = user ? user->displayName : QString();
        const QString ownerUid = *uid;

        int written = 0;
        try {
            OutdoorRepair repair(firestore::Firestore::instance());
            written = co_await repair.run(creatorName, ownerUid);
            // Must follow the completed run: set earlier, the marker would stop a failed repair
            // from being tried again.
            co_await store->setBool(doneKey, true);
        } catch (const firestore::FirestoreException& error) {
            // Only the code: messages may carry paths of other users' documents.
            qCWarning(lcOutdoorRepair).noquote() << "outdoor repair failed:" << error.codeName();
            co_return 0;
        } catch (const std::exception&) {
            qCWarning(lcOutdoorRepair) << "outdoor repair failed";
            co_return 0;
        }
        co_return written;
    });

}  // namespace vrex
