#pragma once

#include "platform/firestore/Value.h"
#include "platform/notify/NotifyKinds.h"

#include <QMap>
#include <QString>

#include <optional>

namespace vrex {

// The user's notification switches as userPrefs/{uid} keeps them: `notify` (kind name → on) holds
// only the kinds the user set; `push` ("all" or a kind name → on) likewise. An immutable value.
struct NotificationPrefs {
    QMap<QString, bool> notify;
    QMap<QString, bool> push;

    // Reads the two maps of a settings document (none: no document); entries with an unknown name
    // or a value that is no boolean are left out.
    static NotificationPrefs fromDoc(const firestore::ValueMap* data);
    // Every kind at its in-app default.
    static QMap<QString, bool> defaults();
    // The master switch and the recommended push kinds on, every other kind off.
    static QMap<QString, bool> pushDefaults();

    // The kind's switch: the stored value, else its default.
    bool inApp(notify::NotifyKey key) const;
    // The master push switch: the stored value, else on.
    bool pushAll() const;

    bool operator==(const NotificationPrefs&) const = default;
};

}  // namespace vrex
