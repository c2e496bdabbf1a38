#pragma once

#include "core/routes/RoutePoint.h"
#include "platform/firestore/Value.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vrex {

// What a route card of the home lists shows of a route document.
struct RouteFeedCardData {
    QString wallId;
    QString routeId;
    QString name;   // the fallback ("Route") when the route has none
    QString grade;  // "?" when the route has none
    QString creatorId;
    QString creatorName;
    QStringList coAuthorIds;
    QStringList coAuthorNames;
    std::optional<QString> thumbnailUrl;  // the first photo
    QStringList tags;
    bool noMatching = false;
    QList<RoutePoint> points;  // the holds of the first photo
    std::optional<QDateTime> createdAt;

    bool operator==(const RouteFeedCardData&) const = default;

    static RouteFeedCardData of(const firestore::ValueMap& route, const QString& wallId, const QString& routeId,
                                const QString& fallbackName);
};

}  // namespace vrex
