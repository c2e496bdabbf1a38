#pragma once

#include "platform/firestore/Firestore.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

namespace vrex {

// Marks the user's notifications read in one batch: `read` = true merged into
// users/{uid}/notifications/{id} for each distinct id that is not blank; nothing is written when
// none is left. Completes when the batch is committed; a failed commit fails it.
QCoro::Task<> markNotificationsRead(firestore::Firestore db, QString uid, QStringList ids);
QCoro::Task<> markNotificationsRead(QString uid, QStringList ids);

}  // namespace vrex
