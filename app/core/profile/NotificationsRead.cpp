/*
 * Marks notifications as read by cleaning the id list first and then writing the rest in a single
 * batch. The shorter overload supplies the default Firestore instance.
 */
#include "core/profile/NotificationsRead.h"

#include "platform/firestore/WriteBatch.h"

namespace vrex {

// The parameters are taken by value so that the coroutine's frame owns them across the suspension.
QCoro::Task<> markNotificationsRead(firestore::Firestore db, QString uid, QStringList ids)
{
    QStringList distinct;
    for (const QString& id : ids) {
        const QString trimmed = id.trimmed();
        // Ids are compared after trimming, so "a" and " a " give one write.
        if (!trimmed.isEmpty() && !distinct.contains(trimmed)) distinct.append(trimmed);
    }
    if (distinct.isEmpty() || uid.trimmed().isEmpty()) co_return;
    firestore::WriteBatch batch = db.batch();
    const firestore::CollectionReference notifications = db.collection(QStringLiteral("users/%1/notifications").arg(uid));
    const firestore::ValueMap read{{QStringLiteral("read"), true}};
    // The merge leaves the other fields of a notification in place; a plain set would replace the
    // whole document.
    for (const QString& id : distinct) batch.set(notifications.doc(id), read, firestore::SetOptions::merge());
    co_await batch.commit();
}

QCoro::Task<> markNotificationsRead(QString uid, QStringList ids)
{
    co_await markNotificationsRead(firestore::Firestore::instance(), std::move(uid), std::move(ids));
}

}  // namespace vrex
