#pragma once

#include "features/profile/domain/NotificationPrefs.h"
#include "platform/firestore/Firestore.h"
#include "platform/providers/Providers.h"

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vrex {

// Writes the notification switches of userPrefs/{uid}, each a merge that keeps the document's
// other fields and the maps' other entries, with `updatedAt` the server's time; each waits at most
// writeSoon's time and the write goes on in the background.
class NotificationPrefsRepository {
public:
    // notify.{kind} = value.
    static QCoro::Task<> set(firestore::Firestore db, QString uid, notify::NotifyKey kind, bool value);
    // push.{kind or "all"} = value.
    static QCoro::Task<> setPush(firestore::Firestore db, QString uid, std::optional<notify::NotifyKey> kind, bool value);
    // notify and push back at their recommended values.
    static QCoro::Task<> reset(firestore::Firestore db, QString uid);
};

// The signed-in user's switches, live; signed out, one empty value.
extern const providers::StreamProvider<NotificationPrefs> notificationPrefsProvider;

}  // namespace vrex
