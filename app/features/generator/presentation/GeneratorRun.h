#pragma once

#include "core/routes/RoutePoint.h"
#include "features/generator/domain/GeneratedRoute.h"
#include "features/generator/domain/GeneratorReport.h"
#include "features/generator/domain/GeneratorOptions.h"
#include "features/generator/domain/PreparedWall.h"
#include "features/generator/presentation/RouteBand.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace vrex {

class WallGeometry;

// One generator run: a pure function of its three copied inputs, called on a worker.
using GeneratorRunner = std::function<GeneratedRoute(PreparedWall, GeneratorOptions, std::int64_t)>;

// The band of a usable result: the wall's geometry, the result, the options of the run and the
// prepared wall's reach in metres. Called on the worker after the run.
using GeneratorBandMaker = std::function<RouteBandPtr(const WallGeometry&, const GeneratedRoute&,
                                                      const GeneratorOptions&, double reach)>;

// RouteGenerator::generate.
GeneratorRunner defaultGeneratorRunner();

// The band of the result's guide path, as wide as the generator's corridor for the run's options at
// each progress, with the result's foot search areas; none for a path too short for a band.
RouteBandPtr generatedRouteBand(const WallGeometry& geometry, const GeneratedRoute& route,
                                const GeneratorOptions& options, double reach);

// The seed after a failed run: (seed * 31 + 7919) masked to 31 bits.
std::int64_t nextGeneratorSeed(std::int64_t seed);

// What one worker job hands back to the screen: the run's result and, for a usable one, everything
// the screen shows derived from it, so the UI thread only stores values.
struct GeneratorOutcome {
    GeneratedRoute route;
    QList<RoutePoint> points;    // empty for a failure
    RouteBandPtr band;           // none without geometry or band maker
    QStringList report;          // empty unless usable
    std::optional<QString> error;  // what the run threw, if it threw

    // No failure and at least one point.
    bool usable() const { return !route.failure && !points.isEmpty(); }
};

// The whole job: the run (a throw becomes an unexpected failure with the seed and options), then
// points, band and report of a usable result (with the words of the screen's language). Inputs are
// copies owned by the job.
GeneratorOutcome runGeneratorJob(const GeneratorRunner& runner, const GeneratorBandMaker& bandMaker,
                                 const PreparedWall& prepared, std::shared_ptr<const WallGeometry> geometry,
                                 const GeneratorOptions& options, std::int64_t seed,
                                 const GenerationReportWords& words = {});

}  // namespace vrex
