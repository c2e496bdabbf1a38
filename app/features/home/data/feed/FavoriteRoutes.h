#pragma once

#include "platform/firestore/Snapshots.h"
#include "platform/providers/Providers.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace vrex {

// One of the climber's favourite routes as its record names it.
struct FavoriteRouteRef {
    QString id;  // the favourite record's own id
    QString routeId;
    QString wallId;
    QDateTime createdAt;  // the epoch when missing (a server time still pending)

    bool operator==(const FavoriteRouteRef&) const = default;
};

// The favourite records read and sorted newest first (those without a time last).
std::vector<FavoriteRouteRef> favoriteRoutesNewestFirst(const std::vector<firestore::DocumentSnapshot>& records);

// The signed-in climber's indoor favourite routes, newest first, live; never delivers while
// nobody is signed in.
extern const providers::StreamProvider<std::vector<FavoriteRouteRef>> favoriteRouteRefsProvider;

}  // namespace vrex
