/*
 * Carries dismissed notices between the device's preferences and the user's document in Firestore.
 * Upwards, uploadDeviceFlags() compares the local flags with what fetch() returns and hands each
 * missing key to save(). Downwards, applyToDevice() writes a set of keys into the preferences.
 * Server failures are swallowed here, so callers see an empty set or a finished task and no
 * exception.
 */
#include "core/services/AccountDismissals.h"

#include "platform/async/Timeout.h"
#include "platform/preferences/PreferencesStore.h"

namespace vrex {

using firestore::FieldValue;
using firestore::ValueMap;

namespace {

const QString kTrustDismissed = QStringLiteral("trust_disclaimer_dismissed");
const QString kTrustPending = QStringLiteral("trust_disclaimer_pending");
const QString kWelcomeDismissed = QStringLiteral("welcome_dismissed");
const QString kWelcomePending = QStringLiteral("welcome_pending");
// Has no pending counterpart, and is only read here, for the upload.
const QString kAnalyticsConsent = QStringLiteral("analytics_consent_v1");

firestore::DocumentReference prefsOf(const firestore::Firestore& db, const QString& uid)
{
    return db.doc(QStringLiteral("userPrefs/") + uid);
}

// Marks one notice dismissed and not pending; true when either flag was different.
QCoro::Task<bool> markDismissed(std::shared_ptr<preferences::PreferencesStore> store, QString dismissedKey,
                                QString pendingKey)
{
    // Worked out before the writes, which would hide the difference. A flag that was never set
    // counts as not dismissed; one already dismissed and not pending gives false.
    const bool changed = store->getBool(dismissedKey) != true || store->getBool(pendingKey) == true;
    try {
        co_await store->setBool(dismissedKey, true);
        co_await store->setBool(pendingKey, false);
    } catch (const preferences::PreferencesWriteError&) {
        // The store keeps the values for this run; settings writes are best effort.
    }
    co_return changed;
}

}  // namespace

QString AccountDismissals::devicePreferenceOf(const QString& key)
{
    if (key == kTrust) return kTrustDismissed;
    if (key == kWelcome) return kWelcomeDismissed;
    if (key == kConsent) return kAnalyticsConsent;
    return {};
}

QCoro::Task<QSet<QString>> AccountDismissals::fetch(firestore::Firestore db, QString uid)
{
    QSet<QString> keys;
    try {
        QCoro::Task<firestore::DocumentSnapshot> read = prefsOf(db, uid).get();
        const firestore::DocumentSnapshot snapshot = co_await withTimeout(std::move(read), kFetchWait);
        if (snapshot.exists()) {
            const firestore::Value dismissed = snapshot.get(QStringLiteral("dismissed"));
            if (const ValueMap* entries = dismissed.toMap()) {
                for (const auto& [key, value] : *entries) {
                    // Only a boolean true counts; an entry holding false or the text "true" is
                    // skipped.
                    if (value == firestore::Value(true)) keys.insert(key);
                }
            }
        }
    } catch (...) {
        keys.clear();
    }
    co_return keys;
}

QCoro::Task<> AccountDismissals::save(firestore::Firestore db, QString uid, QString key)
{
    try {
        // The merge reaches into the nested map: saving "welcome" over {trust: true} leaves both
        // keys. Without it the write would replace the whole document, including the `display`
        // settings stored beside them.
        const ValueMap fields{{QStringLiteral("dismissed"), ValueMap{{key, true}}},
                              {QStringLiteral("updatedAt"), FieldValue::serverTimestamp()}};
        QCoro::Task<> write = prefsOf(db, uid).set(fields, firestore::SetOptions::merge());
        co_await withTimeout(std::move(write), kSaveWait);
    } catch (...) {
        // Best effort: the device keeps the dismissal and uploads it again from the shell.
    }
}

QCoro::Task<> AccountDismissals::uploadDeviceFlags(firestore::Firestore db, QString uid,
                                                   std::shared_ptr<preferences::PreferencesStore> store)
{
    // A failed fetch looks like an account with no dismissals, so every key dismissed here is
    // saved again, which only rewrites the same true.
    const QSet<QString> onServer = co_await fetch(db, uid);
    for (const QString& key : kKeys) {
        // The saves run one after another, so with no connection this can take about 5 + 3 × 3 =
        // 14 seconds.
        if (store->getBool(devicePreferenceOf(key)) == true && !onServer.contains(key)) co_await save(db, uid, key);
    }
}

QCoro::Task<bool> AccountDismissals::applyToDevice(std::shared_ptr<preferences::PreferencesStore> store,
                                                   QSet<QString> keys)
{
    bool changed = false;
    if (keys.contains(kTrust)) {
        // Awaited into its own variable, not inside the `||`, where an earlier true would skip the
        // call and leave the notice unmarked.
        const bool trustChanged = co_await markDismissed(store, kTrustDismissed, kTrustPending);
        changed = changed || trustChanged;
    }
    if (keys.contains(kWelcome)) {
        const bool welcomeChanged = co_await markDismissed(store, kWelcomeDismissed, kWelcomePending);
        changed = changed || welcomeChanged;
    }
    co_return changed;
}

}  // namespace vrex
