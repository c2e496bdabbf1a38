#pragma once

#include <QString>

namespace vrex {

// The database paths of a wall's documents in the right space; the space is always decided by the
// wall id where there is one. The repositories turn these paths into references of the database
// client (`db.doc(WallSpaceRefs::routeDoc(wallId, routeId))`).
class WallSpaceRefs {
public:
    // "walls/<wallId>" or "outdoorAreas/<wallId>".
    static QString wallDoc(const QString& wallId);
    // "<wallDoc>/routes" or "<wallDoc>/problems".
    static QString routesOf(const QString& wallId);
    static QString routeDoc(const QString& wallId, const QString& routeId);
    // "<routeDoc>/comments" or "<routeDoc>/outdoorComments".
    static QString commentsOf(const QString& wallId, const QString& routeId);
    // Top-level collections; pass the wall id, or for route favourites the route id (same space).
    static QString favoritesFor(const QString& id);
    static QString routeFavoritesFor(const QString& id);
    static QString statsFor(const QString& id);
};

}  // namespace vrex
