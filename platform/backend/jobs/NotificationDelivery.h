#pragma once

#include "platform/firestore/Value.h"
#include "platform/firestore/embedded/EmbeddedBackend.h"
#include "platform/notify/NotifyKinds.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vrex::backend::jobs {

// One notification to hand to a recipient: its stored type, the switch that governs it (none: it
// has none), its plain sentence and the fields its type shows.
struct NotificationDraft {
    QString type;
    std::optional<notify::NotifyKey> key;
    QString message;
    firestore::ValueMap fields;
    // The recipient's own doing may be told (their own send milestones).
    bool toActor = false;
};

// Hands notifications of one cause, done by one person, to their recipients with the server's
// authority, each under users/{recipient}/notifications/{id}.
class NotificationDelivery {
public:
    NotificationDelivery(firestore::embedded::EmbeddedBackend& backend, QString actorUid);

    // The actor's name as their profile has it, else the fallback (the name a record carries).
    QString actorName(const QString& fallback = {}) const;

    // Whether this recipient would be told anything of this actor at all: a user id, not the actor,
    // no block either way.
    bool reaches(const QString& recipient) const;
    // Whether the recipient's switch for the kind is on (userPrefs/{uid}.notify, else the default).
    bool wants(const QString& recipient, notify::NotifyKey key) const;
    // Writes the notification unless reaches() or wants() says no, or a notification with this id
    // was written before. True when it was written now.
    bool deliver(const QString& recipient, const QString& notificationId, const NotificationDraft& draft) const;

private:
    firestore::embedded::EmbeddedBackend& backend_;
    QString actor_;
};

// A text that can stand as one path segment (a uid, an id).
bool isNotifySegment(const QString& text);
// The text of a field, trimmed; "" when it is not a text.
QString notifyText(const firestore::ValueMap& map, const char* field);
// The distinct texts of a list field that can stand as a segment, in order.
QStringList notifyIdList(const firestore::ValueMap& map, const char* field);

}  // namespace vrex::backend::jobs
