#pragma once

#include <QString>

namespace vrex {

// A new document id: 10 characters drawn uniformly from A–Z, a–z and 0–9 by the system's secure
// random generator (about 59.5 bits).
QString newDocId();

// An id of the length the database gives a document it names itself (20 characters, same
// alphabet), for a record whose id must be fixed before it is written but that is otherwise named
// by the database (an indoor wall).
QString newAutoDocId();

// A new route id for the wall: "o-" and a new document id for an outdoor wall, else a document id,
// so the route lands in the same space as its wall.
QString newRouteId(const QString& wallId);

// "o-" followed by the id: the id of an outdoor area or problem made in the application.
QString newOutdoorId(const QString& id);

}  // namespace vrex
