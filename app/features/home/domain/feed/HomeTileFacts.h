#pragma once

#include "core/ascents/RouteStat.h"
#include "core/social/shield/ContentShield.h"
#include "platform/firestore/Value.h"

#include <QString>

#include <optional>

namespace vrex {

// Who is signed in and how, as the home tiles judge a route's visibility.
struct HomeViewer {
    QString uid;  // empty when nobody is signed in
    bool adminMode = false;
};

// The climber of a send as its sentence names them: the first word of the trimmed name; the
// fallback ("Climber") when there is none.
QString sendClimberName(const RouteStat& record, const QString& fallback);

// The route's name for a tile: the route's "name", else the record's name, else the fallback
// ("Route"); each only when not blank.
QString homeTileRouteName(const std::optional<firestore::ValueMap>& route, const RouteStat& record,
                          const QString& fallback);

// A send's grade: the climber's own, else the route's, else the record's original grade.
std::optional<QString> sendTileGrade(const std::optional<firestore::ValueMap>& route, const RouteStat& record);
// A project's grade: the route's, else the record's original grade (the climber's opinion is not used).
std::optional<QString> projectTileGrade(const std::optional<firestore::ValueMap>& route, const RouteStat& record);

// Whether a route document may be shown to the viewer: the content shield hides neither its
// creator nor its path, and it is visible to the viewer (not hidden, their own, or in
// administrator mode).
bool homeRouteShown(const firestore::ValueMap& route, const QString& routeId, const QString& wallId,
                    const ContentShield& shield, const HomeViewer& viewer);

// Whether a tile of the record shows, once its route document is known (none: the route is gone).
// A send tile also asks the route's visibility; a project tile only the content shield.
enum class HomeTileKind { send, project };
bool homeTileShown(HomeTileKind kind, const std::optional<firestore::ValueMap>& route, const RouteStat& record,
                   const ContentShield& shield, const HomeViewer& viewer);

}  // namespace vrex
