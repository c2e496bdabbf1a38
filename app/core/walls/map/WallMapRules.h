#pragma once

// What the wall's routes map shows, apart from widgets: which routes have a place on the plan, which
// of them the climber's filters leave, the plan's proportions, where the markers stand in the laid
// out box, the order they are painted in, and the lines from a moved marker back to its spot.
#include "core/ascents/RouteStat.h"
#include "core/routes/ClimbingRoute.h"

#include <QHash>
#include <QLineF>
#include <QPointF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace vrex {

// The climber's progress filter, in the order its chips stand.
enum class MapStatus { notTried, inProgress, notSent, sent };

inline constexpr std::array<MapStatus, 4> allMapStatuses{MapStatus::notTried, MapStatus::inProgress,
                                                        MapStatus::notSent, MapStatus::sent};

// A tag chip's state; each tap moves it one step: neutral → included → excluded → neutral.
enum class MapTagChoice { neutral, included, excluded };

MapTagChoice nextMapTagChoice(MapTagChoice choice);

// The filters of one map view (nothing is kept beyond it). A tag is in at most one of the sets.
struct WallMapFilters {
    std::optional<MapStatus> status;
    QSet<QString> included;
    QSet<QString> excluded;

    // Selects the status, or clears the filter when it is the selected one.
    void toggleStatus(MapStatus chosen);
    // Moves the tag one step along neutral, included, excluded.
    void stepTag(const QString& tag);
    MapTagChoice choiceOf(const QString& tag) const;

    bool operator==(const WallMapFilters&) const = default;
};

// Both coordinates set and each within 0..1, ends included.
bool isPlacedOnMap(const ClimbingRoute& route);

// The placed routes in route-id order: the index order of spreading, painting and leader lines.
std::vector<ClimbingRoute> placedMapRoutes(const std::vector<ClimbingRoute>& routes);

// The climber's records of the wall by route id (a later record replaces an earlier one).
QHash<QString, RouteStat> mapRecordsByRoute(const std::vector<RouteStat>& records, const QString& wallId);

// The tags of the placed routes in first-seen order, generator tags last.
QStringList mapTagsOf(const std::vector<ClimbingRoute>& placed);

// Whether the record (none: never touched) passes the status filter (none: everything passes).
bool mapStatusPasses(std::optional<MapStatus> status, const RouteStat* record);

// The highlighted route always shows; any other passes the excluded tags (an excluded generator tag
// excludes every generator form), the included tags (one of them at least, when any), and the
// status filter on its record.
bool isShownOnMap(const ClimbingRoute& route, const WallMapFilters& filters, const QHash<QString, RouteStat>& records,
                  const std::optional<QString>& highlightRouteId);

std::vector<ClimbingRoute> visibleMapRoutes(const std::vector<ClimbingRoute>& placed, const WallMapFilters& filters,
                                            const QHash<QString, RouteStat>& records,
                                            const std::optional<QString>& highlightRouteId);

namespace wallMapRules {
inline constexpr double minRatio = 0.4;
inline constexpr double maxRatio = 3.0;
// Until the plan's proportions are known the box stands at 4 : 3.
inline constexpr double pendingRatio = 4.0 / 3.0;
// A marker's diameter on the screen, the highlighted one's scale.
inline constexpr double markerSize = 20;
inline constexpr double highlightScale = 1.35;
// A zoom that moved this share away from the last spread's spreads again.
inline constexpr double respreadShare = 0.08;
// A marker this far (screen pixels) or further from its spot gets a line back to it.
inline constexpr double leaderMinDistance = 6;
}  // namespace wallMapRules

// The plan's own ratio: width / height, 1 for a picture without height (or a failed one).
double planRatioOf(QSizeF imageSize);
// The ratio the box is laid out at: within 0.4..3 (the plan is stretched to it).
double clampedMapRatio(double ratio);

// The routes' true spots in a box of that size.
std::vector<QPointF> mapMarkerSpots(const std::vector<ClimbingRoute>& routes, QSizeF box);

// The indexes in paint order: every route but the highlighted one in list order, then that one, so
// that it lies on top.
std::vector<int> mapPaintOrder(const std::vector<ClimbingRoute>& routes, const std::optional<QString>& highlightRouteId);

// Whether a zoom at `scale` has moved far enough from the last spread's scale to spread again.
bool mapZoomNeedsRespread(double scale, double lastSpreadScale);

// A line from the shown marker back to its true spot, in box coordinates.
struct MapLeaderLine {
    int index = 0;
    QLineF line;
    bool operator==(const MapLeaderLine&) const = default;
};

// The lines for every index both lists have whose marker stands, on the screen at the zoom
// `scale` (1 when not above 0), at least 6 px from its spot.
std::vector<MapLeaderLine> mapLeaderLines(const std::vector<QPointF>& spots, const std::vector<QPointF>& shown,
                                          double scale);

}  // namespace vrex
