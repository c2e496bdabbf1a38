/*
 * Builds the route value that a save hands to the repository, reading the entry and the template
 * without changing either.
 */
#include "features/generator/presentation/save/GeneratedRouteRecord.h"

#include "features/generator/domain/WallTemplate.h"

namespace vrex {

QString generatedRouteName(const GeneratorEntry& entry, const QString& fallbackName)
{
    return entry.name.isEmpty() ? fallbackName : entry.name;
}

ClimbingRoute generatedRouteRecord(const GeneratorEntry& entry, const QString& wallId, const WallTemplate& wallTemplate,
                                   const GeneratedRouteAuthor& author, const QString& name, const QDateTime& now)
{
    // The options the result was built with (after the campus rule), else those of the next run.
    const GeneratorOptions& options = entry.route ? entry.route->options : entry.options;
    // One conversion serves both date fields below, so they hold the same moment.
    const QDateTime local = now.toLocalTime();

    ClimbingRoute route;
    route.wallId = wallId;
    route.name = name;
    route.grade = entry.grade;
    // The holds are copied, so resetting their photoIndex leaves the entry's own points as they
    // were.
    route.points = entry.points;
    // The template photo is the route's only photo.
    for (RoutePoint& point : route.points) point.photoIndex = 0;
    route.mapX = wallTemplate.mapX();
    route.mapY = wallTemplate.mapY();
    if (entry.dyno) route.tags.append(QString::fromUtf16(kDynoRouteTag));
    route.tags.append(ClimbingRoute::generatedTag());
    route.noMatching = false;
    // Campus wins over the foot rule: allFeet together with campus gives allFeet false and campus
    // true, so the record does not carry both.
    route.allFeet = options.feet == FeetRule::allFeet && !options.campus;
    route.campus = options.campus;
    route.routeDate = local;
    route.createdAt = local;
    route.creatorId = author.uid;
    route.creatorName = author.displayName;
    route.hidden = true;
    route.generator = true;
    route.templateId = wallTemplate.id();
    return route;
}

}  // namespace vrex
