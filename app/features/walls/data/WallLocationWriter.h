#pragma once

#include "core/map/VrexMap.h"
#include "platform/firestore/Firestore.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace vrex {

// Stores a chosen position on a wall or outdoor area: `lat` and `lng` of its document (in the
// space its id decides), nothing else. A missing document, a refusal or an id that names no wall
// fails with the database's error; nothing is retried and no time limit applies.
QCoro::Task<> saveWallLocation(QString wallId, LatLng point);
QCoro::Task<> saveWallLocation(firestore::Firestore db, QString wallId, LatLng point);

}  // namespace vrex
