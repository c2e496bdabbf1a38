/*
 * Turns one cause into notification documents, written under the recipient with the server's
 * authority. The text helpers decide which strings may go into a document path, and the class
 * methods rely on them before they build one. deliver() runs the checks in turn: the id, the
 * recipient, the recipient's switch, then an earlier notification with the same id. Only after
 * these does it complete the draft's fields and commit. The object keeps just the backend and the
 * actor, so each answer comes from the documents as they stand at the call.
 */
#include "platform/backend/jobs/NotificationDelivery.h"

#include "platform/firestore/FirestoreException.h"
#include "platform/firestore/Write.h"

namespace vrex::backend::jobs {

using firestore::FieldValue;
using firestore::Value;
using firestore::ValueMap;
using firestore::embedded::EmbeddedBackend;

bool isNotifySegment(const QString& text)
{
    // A slash would split the text into further path segments. The limit counts UTF-16 units, so
    // 256 pass and 257 do not.
    return !text.isEmpty() && text.size() <= 256 && !text.contains(QLatin1Char('/')) && text != QLatin1String(".") &&
           text != QLatin1String("..");
}

QString notifyText(const ValueMap& map, const char* field)
{
    const auto* text = map.value(QString::fromLatin1(field)).getIf<QString>();
    return text ? text->trimmed() : QString();
}

QStringList notifyIdList(const ValueMap& map, const char* field)
{
    QStringList ids;
    const firestore::ValueList* list = map.value(QString::fromLatin1(field)).toList();
    if (!list) return ids;
    for (const Value& value : *list) {
        const auto* id = value.getIf<QString>();
        // Unlike notifyText, ids are not trimmed. The first of equal ids keeps its place: a, b, a
        // gives a, b.
        if (id && isNotifySegment(*id) && !ids.contains(*id)) ids.append(*id);
    }
    return ids;
}

NotificationDelivery::NotificationDelivery(EmbeddedBackend& backend, QString actorUid)
    : backend_(backend), actor_(std::move(actorUid))
{
}

QString NotificationDelivery::actorName(const QString& fallback) const
{
    if (isNotifySegment(actor_)) {
        const auto profile = backend_.document(QStringLiteral("users/") + actor_);
        if (profile && profile->data) {
            const QString name = notifyText(*profile->data, "displayName");
            if (!name.isEmpty()) return name;
        }
    }
    return fallback.trimmed();
}

bool NotificationDelivery::reaches(const QString& recipient) const
{
    if (!isNotifySegment(recipient) || !isNotifySegment(actor_)) return false;
    if (recipient == actor_) return false;
    // Blocks are kept by the blocker under users/{blocker}/blocks/{blocked}.
    const QString blocks = QStringLiteral("users/%1/blocks/%2");
    if (backend_.document(blocks.arg(recipient, actor_))) return false;
    if (backend_.document(blocks.arg(actor_, recipient))) return false;
    return true;
}

bool NotificationDelivery::wants(const QString& recipient, notify::NotifyKey key) const
{
    // Stays empty when the document, its "notify" map or a boolean for this key is missing, so
    // that notifyInAppOn can tell "not chosen" from "off".
    std::optional<bool> stored;
    const auto prefs = backend_.document(QStringLiteral("userPrefs/") + recipient);
    if (prefs && prefs->data) {
        if (const ValueMap* switches = prefs->data->value(QStringLiteral("notify")).toMap()) {
            if (const bool* on = switches->value(notify::notifyKeyName(key)).getIf<bool>()) stored = *on;
        }
    }
    return notify::notifyInAppOn(key, stored);
}

bool NotificationDelivery::deliver(const QString& recipient, const QString& notificationId,
                                   const NotificationDraft& draft) const
{
    if (!isNotifySegment(notificationId)) return false;
    if (draft.toActor) {
        // reaches() refuses the actor as recipient, so a draft meant for the actor needs this
        // check of its own.
        if (recipient != actor_ || !isNotifySegment(recipient)) return false;
    } else if (!reaches(recipient)) {
        return false;
    }
    if (draft.key && !wants(recipient, *draft.key)) return false;
    const QString path = QStringLiteral("users/%1/notifications/%2").arg(recipient, notificationId);
    // The id is the cause: one written before, read or not, is never written again.
    if (backend_.document(path)) return false;

    ValueMap data = draft.fields;
    data.insert(QStringLiteral("type"), draft.type);
    data.insert(QStringLiteral("message"), draft.message);
    data.insert(QStringLiteral("read"), false);
    data.insert(QStringLiteral("createdAt"), FieldValue::serverTimestamp());
    if (!draft.toActor) data.insert(QStringLiteral("fromUid"), actor_);
    try {
        // The lookup above and this write are separate steps, so the commit also names the path
        // with 0. Aborted then counts as not delivered now, and other errors go on to the caller.
        backend_.commit({firestore::Write::set(path, std::move(data))}, firestore::embedded::Auth::server(), {{path, 0}});
    } catch (const firestore::FirestoreException& e) {
        // Written meanwhile by another run of the same cause.
        if (e.code() == firestore::ErrorCode::Aborted) return false;
        throw;
    }
    return true;
}

}  // namespace vrex::backend::jobs
