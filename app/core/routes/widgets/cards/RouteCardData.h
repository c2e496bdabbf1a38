#pragma once

// What a route card shows of one route, as the list that builds the card gives it, and the rules
// the card follows apart from any widget: the climber's ascent state, where the card opens.
#include "core/ascents/RouteStat.h"
#include "core/routes/RoutePoint.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vrex {

struct ClimbingRoute;

struct RouteCardData {
    QString wallId;  // the wall or outdoor area
    QString routeId;
    QString name;
    QString grade;  // as stored on the route
    QString creatorId;
    // Empty: no authors line (co-authors alone give none).
    QString creatorName;
    QStringList coAuthorIds;
    QStringList coAuthorNames;  // in the order of the ids; may be shorter
    QStringList tags;
    bool noMatching = false;
    bool allFeet = false;
    bool campus = false;
    // The holds of the first photo.
    QList<RoutePoint> firstPhotoHolds;
    std::optional<QString> imageUrl;  // the first photo
    // Shown after the authors when not empty.
    std::optional<QString> wallName;
    bool hidden = false;
    std::optional<QDateTime> gradeSetAt;

    // The card of a stored route: its first photo and that photo's holds.
    static RouteCardData of(const ClimbingRoute& route, std::optional<QString> wallName = std::nullopt);

    bool operator==(const RouteCardData&) const = default;
};

// The signed-in climber's state on a route, as the card's dot shows it.
enum class RouteAscentState {
    none,   // no record, or neither sent nor tried: no dot
    flash,  // sent with no attempt before
    sent,   // sent after one or more attempts
    tried,  // attempts but no send
};

// No record counts as not sent with no attempts.
RouteAscentState routeAscentState(const std::optional<RouteStat>& stat);

// "/walls/{wallId}/route/{routeId}", each id one path segment whatever it holds.
QString routeCardLocation(const QString& wallId, const QString& routeId);

}  // namespace vrex
