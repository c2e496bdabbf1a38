/*
 * Keeps the reported paths as provider state and mirrors them to the preferences store. build()
 * records the uid and loads its cleaned list; hide() then appends to the state, publishes it and
 * only afterwards starts the write under that uid's key. Without a usable store the list starts
 * empty and additions last for the session.
 */
#include "core/social/shield/HiddenContentNotifier.h"

#include "core/account/AccountProviders.h"
#include "core/utils/UncaughtErrors.h"
#include "platform/preferences/PreferencesProvider.h"

#include <QSet>

#include <memory>

namespace vrex {

namespace {

// Takes its arguments by value, since the write may still be running after hide() has returned.
QCoro::Task<> hiddenContentStore(std::shared_ptr<preferences::PreferencesStore> store, QString key, QStringList paths)
{
    try {
        co_await store->setStringList(key, paths);
    } catch (...) {
        // The path stays hidden for this session; the next hide writes the whole list again.
    }
}

// The stored list without duplicates, in order, the newest 400 at most.
QStringList hiddenContentCleaned(const QStringList& stored)
{
    QStringList paths;
    QSet<QString> seen;
    for (const QString& path : stored) {
        // The first occurrence keeps its place: a, b, a becomes a, b.
        if (path.isEmpty() || seen.contains(path)) continue;
        seen.insert(path);
        paths.append(path);
    }
    // 403 paths give mid(3), which drops the three oldest at the front.
    if (paths.size() > hiddenContentLimits::maxPaths) paths = paths.mid(paths.size() - hiddenContentLimits::maxPaths);
    return paths;
}

}  // namespace

const providers::NotifierProvider<HiddenContentNotifier> hiddenContentProvider("hiddenContentProvider");

QString HiddenContentNotifier::prefsKey(const QString& uid)
{
    return QStringLiteral("hidden_reports_") + uid;
}

QStringList HiddenContentNotifier::build()
{
    // Only the uid: a profile change must not rebuild the list.
    const std::optional<QString> uid = ref().watch(currentUserProvider.select(
        [](const std::optional<AppUser>& user) -> std::optional<QString> {
            if (!user || user->uid.isEmpty()) return std::nullopt;
            return user->uid;
        }));
    // Set before the early returns, so hide() never writes under a previous user's key.
    uid_ = uid;
    if (!uid) return {};
    std::shared_ptr<preferences::PreferencesStore> store;
    try {
        store = ref().watch(preferences::preferencesProvider);
    } catch (...) {
        return {};
    }
    if (!store) return {};
    return hiddenContentCleaned(store->getStringList(prefsKey(*uid)).value_or(QStringList()));
}

void HiddenContentNotifier::hide(const QString& path)
{
    if (!uid_ || path.isEmpty()) return;
    QStringList paths = state();
    if (paths.contains(path)) return;
    paths.append(path);
    if (paths.size() > hiddenContentLimits::maxPaths) paths = paths.mid(paths.size() - hiddenContentLimits::maxPaths);
    // Published before the store is touched, so the content is hidden even if reading the store
    // fails.
    setState(paths);
    std::shared_ptr<preferences::PreferencesStore> store;
    try {
        store = ref().read(preferences::preferencesProvider);
    } catch (...) {
        return;
    }
    if (store) runUnawaited(hiddenContentStore(store, prefsKey(*uid_), paths));
}

}  // namespace vrex
