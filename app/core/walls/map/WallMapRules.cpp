/*
 * Turns routes, records and filters into what the map draws, using plain functions without shared
 * state. Routes are first reduced to the placed ones in id order, then to those the filters leave;
 * spots, paint order and leader lines are then computed from that list. Positions in the list
 * serve as the common key between these results, so a caller has to pass the same list, in the
 * same order, to each step.
 */
#include "core/walls/map/WallMapRules.h"

#include "core/utils/RouteTagUtils.h"

#include <algorithm>
#include <cmath>

namespace vrex {

MapTagChoice nextMapTagChoice(MapTagChoice choice)
{
    switch (choice) {
    case MapTagChoice::neutral: return MapTagChoice::included;
    case MapTagChoice::included: return MapTagChoice::excluded;
    case MapTagChoice::excluded: return MapTagChoice::neutral;
    }
    return MapTagChoice::neutral;
}

void WallMapFilters::toggleStatus(MapStatus chosen)
{
    if (status == chosen) status.reset();
    else status = chosen;
}

MapTagChoice WallMapFilters::choiceOf(const QString& tag) const
{
    if (included.contains(tag)) return MapTagChoice::included;
    if (excluded.contains(tag)) return MapTagChoice::excluded;
    return MapTagChoice::neutral;
}

void WallMapFilters::stepTag(const QString& tag)
{
    // The current choice is read before both sets are cleared. Clearing both and then inserting
    // into one at most keeps a tag from being included and excluded at once; a step from excluded
    // inserts nothing, which is neutral.
    const MapTagChoice next = nextMapTagChoice(choiceOf(tag));
    included.remove(tag);
    excluded.remove(tag);
    if (next == MapTagChoice::included) included.insert(tag);
    if (next == MapTagChoice::excluded) excluded.insert(tag);
}

namespace {

bool wallMapFractionInRange(const std::optional<double>& value)
{
    // An unset coordinate stops the check here, so the value is read only when there is one.
    return value && std::isfinite(*value) && *value >= 0.0 && *value <= 1.0;
}

}  // namespace

bool isPlacedOnMap(const ClimbingRoute& route)
{
    return wallMapFractionInRange(route.mapX) && wallMapFractionInRange(route.mapY);
}

std::vector<ClimbingRoute> placedMapRoutes(const std::vector<ClimbingRoute>& routes)
{
    std::vector<ClimbingRoute> placed;
    for (const ClimbingRoute& route : routes) {
        if (isPlacedOnMap(route)) placed.push_back(route);
    }
    // Ids compare as text, so "10" comes before "9"; routes with equal ids keep their incoming
    // order.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const ClimbingRoute& a, const ClimbingRoute& b) { return a.id < b.id; });
    return placed;
}

QHash<QString, RouteStat> mapRecordsByRoute(const std::vector<RouteStat>& records, const QString& wallId)
{
    QHash<QString, RouteStat> byRoute;
    for (const RouteStat& record : records) {
        if (record.wallId == wallId) byRoute.insert(record.routeId, record);
    }
    return byRoute;
}

QStringList mapTagsOf(const std::vector<ClimbingRoute>& placed)
{
    QStringList tags;
    QSet<QString> seen;
    for (const ClimbingRoute& route : placed) {
        for (const QString& tag : route.tags) {
            if (seen.contains(tag)) continue;
            seen.insert(tag);
            tags.push_back(tag);
        }
    }
    return RouteTagUtils::ordered(tags);
}

bool mapStatusPasses(std::optional<MapStatus> status, const RouteStat* record)
{
    if (!status) return true;
    switch (*status) {
    // A missing record counts as untouched. A record marked sent with 0 attempts is not "not
    // tried": it passes only the sent filter.
    case MapStatus::notTried: return !record || (record->attempts == 0 && !record->sent);
    case MapStatus::inProgress: return record && record->attempts > 0 && !record->sent;
    case MapStatus::notSent: return !record || !record->sent;
    case MapStatus::sent: return record && record->sent;
    }
    return true;
}

bool isShownOnMap(const ClimbingRoute& route, const WallMapFilters& filters, const QHash<QString, RouteStat>& records,
                  const std::optional<QString>& highlightRouteId)
{
    // Tested before the filters, so not even an excluded tag hides the highlighted route.
    if (highlightRouteId && route.id == *highlightRouteId) return true;
    const bool generatorExcluded = std::any_of(filters.excluded.cbegin(), filters.excluded.cend(),
                                               [](const QString& tag) { return RouteTagUtils::isGeneratorTag(tag); });
    for (const QString& tag : route.tags) {
        if (filters.excluded.contains(tag)) return false;
        if (generatorExcluded && RouteTagUtils::isGeneratorTag(tag)) return false;
    }
    if (!filters.included.isEmpty()) {
        const bool any = std::any_of(route.tags.cbegin(), route.tags.cend(),
                                     [&filters](const QString& tag) { return filters.included.contains(tag); });
        if (!any) return false;
    }
    const auto record = records.constFind(route.id);
    // The pointer leads into the hash itself and is used only during this call, so no record is
    // copied.
    return mapStatusPasses(filters.status, record == records.constEnd() ? nullptr : &*record);
}

std::vector<ClimbingRoute> visibleMapRoutes(const std::vector<ClimbingRoute>& placed, const WallMapFilters& filters,
                                            const QHash<QString, RouteStat>& records,
                                            const std::optional<QString>& highlightRouteId)
{
    std::vector<ClimbingRoute> visible;
    for (const ClimbingRoute& route : placed) {
        if (isShownOnMap(route, filters, records, highlightRouteId)) visible.push_back(route);
    }
    return visible;
}

double planRatioOf(QSizeF imageSize)
{
    if (imageSize.height() <= 0 || imageSize.width() <= 0) return 1.0;
    return imageSize.width() / imageSize.height();
}

double clampedMapRatio(double ratio)
{
    // Checked first because std::clamp would hand NaN straight back. Infinity also gives 1 here,
    // not the upper limit.
    if (!std::isfinite(ratio)) return 1.0;
    return std::clamp(ratio, wallMapRules::minRatio, wallMapRules::maxRatio);
}

std::vector<QPointF> mapMarkerSpots(const std::vector<ClimbingRoute>& routes, QSizeF box)
{
    std::vector<QPointF> spots;
    spots.reserve(routes.size());
    for (const ClimbingRoute& route : routes) {
        // Spots are fractions of the box: 0.25 and 0.5 in a 400 by 300 box give (100, 150). An
        // unset coordinate counts as 0 instead of being skipped, so spot i still belongs to route
        // i.
        spots.emplace_back(route.mapX.value_or(0) * box.width(), route.mapY.value_or(0) * box.height());
    }
    return spots;
}

std::vector<int> mapPaintOrder(const std::vector<ClimbingRoute>& routes, const std::optional<QString>& highlightRouteId)
{
    std::vector<int> order;
    std::optional<int> highlighted;
    for (int i = 0; i < int(routes.size()); ++i) {
        // Only the first route with the highlighted id is held back; a duplicate stays in list
        // order, so each index appears exactly once.
        if (highlightRouteId && routes[std::size_t(i)].id == *highlightRouteId && !highlighted) highlighted = i;
        else order.push_back(i);
    }
    if (highlighted) order.push_back(*highlighted);
    return order;
}

bool mapZoomNeedsRespread(double scale, double lastSpreadScale)
{
    // Without a usable earlier scale there is nothing to divide by, so a spread is due. Otherwise
    // the share is relative to the last spread: after one at 1.08, the next is due at about 1.166
    // upwards or 0.994 downwards.
    if (lastSpreadScale <= 0) return true;
    // A hair below the share still counts, so 1.08 from 1.0 spreads despite rounding.
    return std::abs(scale / lastSpreadScale - 1) >= wallMapRules::respreadShare - 1e-9;
}

std::vector<MapLeaderLine> mapLeaderLines(const std::vector<QPointF>& spots, const std::vector<QPointF>& shown,
                                          double scale)
{
    const double s = scale > 0 ? scale : 1.0;
    std::vector<MapLeaderLine> lines;
    const std::size_t n = std::min(spots.size(), shown.size());
    for (std::size_t i = 0; i < n; ++i) {
        const QLineF line(shown[i], spots[i]);
        // The length is in box units and the limit in screen pixels, hence the factor: a marker 4
        // units from its spot gets no line at zoom 1, but does at 1.5, where it stands 6 pixels
        // away.
        if (line.length() * s >= wallMapRules::leaderMinDistance) lines.push_back({int(i), line});
    }
    return lines;
}

}  // namespace vrex
