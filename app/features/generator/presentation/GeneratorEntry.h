#pragma once

#include "core/routes/RoutePoint.h"
#include "features/generator/domain/GeneratedRoute.h"
#include "features/generator/domain/GeneratorOptions.h"
#include "features/generator/presentation/RouteBand.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

namespace vrex {

// One proposal of the generator screen. Owned by the screen's entry list and shared with the
// generation and save jobs that work on it; those compare entries by identity (the pointer) to
// tell a still-listed proposal from a dropped one.
struct GeneratorEntry {
    std::int64_t seed = 0;                // seed of the next run, 0 .. 2^31 - 1
    QString grade;                        // grade label shown and saved
    GeneratorOptions options;             // options of the next run
    std::optional<GeneratedRoute> route;  // the published result; none while generating
    QList<RoutePoint> points;             // the result's holds as route holds
    RouteBandPtr band;                    // corridor band of the result, or none
    QStringList report;                   // diagnostic lines of the result
    std::optional<DynoInfo> dyno;         // the result's dyno move
    QString name;                         // shown and saved
    bool saving = false;                  // a save is running
    double progress = 0;                  // of that save, 0..1
    std::optional<QString> routeId;       // reserved by the first save attempt
    std::optional<QString> savedId;       // the stored route after a successful save
    bool saveFailed = false;              // the last save attempt failed

    // A route with no failure and at least one point.
    bool usable() const { return route && !route->failure && !points.isEmpty(); }
    bool generating() const { return !route.has_value(); }
};

using GeneratorEntryPtr = std::shared_ptr<GeneratorEntry>;

}  // namespace vrex
