#pragma once

// Who climbs on a wall: the uids of everybody who has it among their favourites, has an ascent
// record (sent or only tried) on one of its routes, or created one of its routes (hidden ones
// too), live from the default database in the wall's space (indoor or outdoor by its id).
#include "platform/providers/Providers.h"

#include <QString>
#include <QStringList>

namespace vrex {

namespace firestore {
class Firestore;
}

// The three live sets in that order, combined by combineSets: the first value comes with the
// first answer of any of them and grows as the others answer; an error of one is the stream's
// error until a later answer. An id that cannot name a wall gives nobody.
Stream<QStringList> watchWallClimberIds(const firestore::Firestore& db, const QString& wallId);

// The same for the session, by wall id; disposed (its live queries cancelled) when nothing
// watches it.
extern const providers::StreamProviderFamily<QStringList, QString> wallClimberIdsProvider;

}  // namespace vrex
