#pragma once

// Routes, sectors and records for the wall route list's tests, made the way the route documents
// read them.
#include "core/ascents/RouteStat.h"
#include "core/routes/ClimbingRoute.h"
#include "core/walls/WallEntity.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <vector>

namespace vrex::testing {

inline QDateTime routeListDay(int day)
{
    return QDateTime(QDate(2026, 3, 1).addDays(day), QTime(12, 0), QTimeZone::utc());
}

// A route created on the given day of March 2026 (and in that order by default).
inline ClimbingRoute listRoute(const QString& id, int day = 0, const QString& grade = QStringLiteral("6A"))
{
    ClimbingRoute route;
    route.id = id;
    route.wallId = QStringLiteral("wallA");
    route.name = QStringLiteral("Route ") + id;
    route.grade = grade;
    route.creatorId = QStringLiteral("setter");
    route.creatorName = QStringLiteral("Setter");
    route.createdAt = routeListDay(day);
    return route;
}

inline ClimbingRoute withTags(ClimbingRoute route, QStringList tags)
{
    route.tags = std::move(tags);
    return route;
}

inline ClimbingRoute inSector(ClimbingRoute route, const QString& sectorId)
{
    route.sectorId = sectorId;
    return route;
}

inline QStringList idsOf(const std::vector<ClimbingRoute>& routes)
{
    QStringList ids;
    for (const ClimbingRoute& route : routes) ids << route.id;
    return ids;
}

inline WallSector listSector(const QString& id, const QString& name)
{
    WallSector sector;
    sector.id = id;
    sector.name = name;
    return sector;
}

inline RouteStat myRecord(const QString& routeId, std::int64_t attempts, bool sent, const QString& wallId = "wallA")
{
    RouteStat record;
    record.uid = QStringLiteral("me");
    record.routeId = routeId;
    record.wallId = wallId;
    record.attempts = attempts;
    record.sent = sent;
    return record;
}

}  // namespace vrex::testing
