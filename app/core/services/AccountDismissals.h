#pragma once

#include "platform/firestore/Firestore.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>

namespace vrex::preferences {
class PreferencesStore;
}

namespace vrex {

// Which one-time notices the user has already accepted or dismissed on any device: the map
// `dismissed` of userPrefs/{uid} (key → true), mirrored in the device's preferences. Every server
// read and write here is best effort; the device's preferences stay the user's settings when the
// server cannot be reached.
//
//   key        device preference meaning the same     also on the device
//   "trust"    trust_disclaimer_dismissed (true)      trust_disclaimer_pending
//   "welcome"  welcome_dismissed (true)               welcome_pending
//   "consent"  analytics_consent_v1 (true)            —
class AccountDismissals {
public:
    static inline const QString kTrust = QStringLiteral("trust");
    static inline const QString kWelcome = QStringLiteral("welcome");
    static inline const QString kConsent = QStringLiteral("consent");
    // The notices in the order they are uploaded.
    static inline const QStringList kKeys{kTrust, kWelcome, kConsent};

    static constexpr std::chrono::seconds kFetchWait{5};
    // How long save() waits for the write; offline it stays queued and is sent later.
    static constexpr std::chrono::seconds kSaveWait{3};

    // The keys whose value is exactly true. An absent document or map, a time-out after 5 s or any
    // failure gives the empty set.
    static QCoro::Task<QSet<QString>> fetch(firestore::Firestore db, QString uid);
    // Merges {dismissed: {key: true}, updatedAt: server time}; never throws.
    static QCoro::Task<> save(firestore::Firestore db, QString uid, QString key);
    // For trust, welcome and consent in this order: saves the key when this device has dismissed
    // it and the server lacks it. Called when the navigation shell starts.
    static QCoro::Task<> uploadDeviceFlags(firestore::Firestore db, QString uid,
                                           std::shared_ptr<preferences::PreferencesStore> store);
    // Marks "trust" and "welcome" of the set as dismissed and not pending on this device; true when
    // that changed anything. "consent" is left to the trust screen (it grants analytics consent).
    static QCoro::Task<bool> applyToDevice(std::shared_ptr<preferences::PreferencesStore> store, QSet<QString> keys);

    // The device preference that means the key is dismissed; empty for an unknown key.
    static QString devicePreferenceOf(const QString& key);
};

}  // namespace vrex
