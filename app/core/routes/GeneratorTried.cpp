/*
 * Remembers per user id whether the generator was opened. The provider reads the stored flag,
 * while markGeneratorTried first changes the provider's state and then writes the same key in the
 * background, so a later read finds it. Preference failures are swallowed on both paths.
 */
#include "core/routes/GeneratorTried.h"

#include "core/account/AccountProviders.h"
#include "core/utils/UncaughtErrors.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/preferences/PreferencesStore.h"
#include "platform/providers/WidgetRef.h"

#include <memory>
#include <optional>

namespace vrex {

QString generatorTriedKey(const QString& uid)
{
    return QStringLiteral("generator_tried_") + uid;
}

const providers::StateProvider<bool> generatorTriedProvider("generatorTriedProvider", [](providers::Ref& ref) {
    // Watching just the uid keeps other changes of the user record from rerunning this read.
    const QString uid = ref.watch(currentUserProvider.select([](const std::optional<AppUser>& user) {
        return user ? user->uid : QString();
    }));
    if (uid.isEmpty()) return false;
    try {
        const std::shared_ptr<preferences::PreferencesStore> store = ref.read(preferences::preferencesProvider);
        return store && store->getBool(generatorTriedKey(uid)).value_or(false);
    } catch (...) {
        return false;  // no store in this session: the hint counts as not tried
    }
});

namespace {
// Both parameters are taken by value, so the coroutine owns them after its caller has returned.
QCoro::Task<> storeGeneratorTried(std::shared_ptr<preferences::PreferencesStore> store, QString key)
{
    try {
        co_await store->setBool(key, true);
    } catch (...) {
        // Only a hint shown once more; nothing to tell the climber.
    }
}
}  // namespace

void markGeneratorTried(const QWidget* context)
{
    const std::optional<AppUser> user = providers::read(context, currentUserProvider);
    if (!user || user->uid.isEmpty()) return;
    // Set before the store is looked up, so the state changes even when no store can be had.
    providers::read(context, generatorTriedProvider.notifier())->setState(true);
    std::shared_ptr<preferences::PreferencesStore> store;
    try {
        store = providers::read(context, preferences::preferencesProvider);
    } catch (...) {
        return;
    }
    if (store) runUnawaited(storeGeneratorTried(store, generatorTriedKey(user->uid)));
}

}  // namespace vrex
