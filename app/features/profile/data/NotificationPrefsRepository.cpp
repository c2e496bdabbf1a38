/*
 * Merges notification switches into userPrefs/{uid} and reads the same document back as a live
 * stream. The writers differ only in the partial maps they build; notificationPrefsMerge adds the
 * time and does the write for them.
 */
#include "features/profile/data/NotificationPrefsRepository.h"

#include "core/account/AccountProviders.h"
#include "core/network/WriteSoon.h"

namespace vrex {

namespace {

using firestore::FieldValue;
using firestore::ValueMap;

ValueMap notificationSwitchMap(const QMap<QString, bool>& switches)
{
    ValueMap map;
    for (auto it = switches.cbegin(); it != switches.cend(); ++it) map.insert(it.key(), it.value());
    return map;
}

// The arguments are taken by value because the coroutine can outlast the caller's variables once
// it suspends.
QCoro::Task<> notificationPrefsMerge(firestore::Firestore db, QString uid, ValueMap fields)
{
    fields.insert(QStringLiteral("updatedAt"), FieldValue::serverTimestamp());
    // With merge, {notify: {x: true}} changes only that entry and the time; a plain set would
    // replace the whole document.
    QCoro::Task<> write = db.doc(QStringLiteral("userPrefs/") + uid).set(fields, firestore::SetOptions::merge());
    co_await writeSoon(std::move(write));
}

}  // namespace

QCoro::Task<> NotificationPrefsRepository::set(firestore::Firestore db, QString uid, notify::NotifyKey kind, bool value)
{
    ValueMap fields{{QStringLiteral("notify"), ValueMap{{notify::notifyKeyName(kind), value}}}};
    co_await notificationPrefsMerge(std::move(db), std::move(uid), std::move(fields));
}

QCoro::Task<> NotificationPrefsRepository::setPush(firestore::Firestore db, QString uid,
                                                  std::optional<notify::NotifyKey> kind, bool value)
{
    // No kind means the master switch, so (nullopt, false) stores false under kPushAllName.
    const QString name = kind ? notify::notifyKeyName(*kind) : QString::fromLatin1(notify::kPushAllName);
    ValueMap fields{{QStringLiteral("push"), ValueMap{{name, value}}}};
    co_await notificationPrefsMerge(std::move(db), std::move(uid), std::move(fields));
}

QCoro::Task<> NotificationPrefsRepository::reset(firestore::Firestore db, QString uid)
{
    // Reset writes the defaults out as values and deletes nothing, so a stored entry whose name is
    // not among the defaults survives the merge.
    ValueMap fields{{QStringLiteral("notify"), notificationSwitchMap(NotificationPrefs::defaults())},
                    {QStringLiteral("push"), notificationSwitchMap(NotificationPrefs::pushDefaults())}};
    co_await notificationPrefsMerge(std::move(db), std::move(uid), std::move(fields));
}

const providers::StreamProvider<NotificationPrefs> notificationPrefsProvider(
    "notificationPrefsProvider", [](providers::Ref& ref) -> Stream<NotificationPrefs> {
        // Only the uid is selected, so a change to another field of the user does not open a new
        // listener. An empty uid counts as signed out, as it could not name a document.
        const std::optional<QString> uid =
            ref.watch(currentUserProvider.select([](const std::optional<AppUser>& user) -> std::optional<QString> {
                if (!user || user->uid.isEmpty()) return std::nullopt;
                return user->uid;
            }));
        if (!uid) return Stream<NotificationPrefs>::value({});
        return firestore::Firestore::instance()
            .doc(QStringLiteral("userPrefs/") + *uid)
            .snapshots()
            .map([](const firestore::DocumentSnapshot& snapshot) {
                // Without a document the value is empty, and its lookups then answer with the
                // defaults.
                if (!snapshot.exists()) return NotificationPrefs{};
                const ValueMap data = snapshot.data();
                return NotificationPrefs::fromDoc(&data);
            });
    });

}  // namespace vrex
