#pragma once

#include <QString>

namespace vrex {

// True when the id starts with one to four lower-case ASCII letters and "-" ("o-…", imported areas):
// such a wall, and every route of it, lives in the outdoor collections. Every other id is indoor.
bool isOutdoorId(const QString& id);

// Collection names by space; each takes the id that decides the space.
class WallSpace {
public:
    // Top-level collection of walls: "walls" or "outdoorAreas".
    static QString walls(const QString& id);
    // Sub-collection of routes under a wall document: "routes" or "problems".
    static QString routes(const QString& id);
    // Sub-collection of comments under a route document: "comments" or "outdoorComments".
    static QString comments(const QString& id);
    // Top-level collection of wall favourites: "favorites" or "outdoorFavorites".
    static QString favorites(const QString& id);
    // Top-level collection of route favourites: "routeFavorites" or "outdoorRouteFavorites".
    static QString routeFavorites(const QString& id);
    // Top-level collection of per-user ascent statistics: "userRouteStats" or "outdoorStats".
    static QString stats(const QString& id);
};

}  // namespace vrex
