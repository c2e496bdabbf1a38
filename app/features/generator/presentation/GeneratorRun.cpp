/*
 * Holds the work of one generation job, from the generator call to the values a screen can store
 * as they are. The runner and the band maker are passed in as functions, and the defaults here
 * forward to RouteGenerator. An exception from the runner is turned into a failed result, so the
 * caller handles it like other failures.
 */
#include "features/generator/presentation/GeneratorRun.h"

#include "features/generator/domain/GeneratorReport.h"
#include "features/generator/domain/RouteGenerator.h"
#include "features/generator/domain/WallGeometry.h"
#include "features/generator/presentation/GeneratorPoints.h"

#include <exception>

namespace vrex {

GeneratorRunner defaultGeneratorRunner()
{
    return [](PreparedWall wall, GeneratorOptions options, std::int64_t seed) {
        return RouteGenerator::generate(wall, options, seed);
    };
}

RouteBandPtr generatedRouteBand(const WallGeometry& geometry, const GeneratedRoute& route,
                                const GeneratorOptions& options, double reach)
{
    // Options and reach are captured by copy, so the function does not depend on the caller's
    // references.
    const auto halfWidth = [options, reach](double p) { return RouteGenerator::bandHalf(options, reach, p); };
    std::optional<RouteBand> band = RouteBand::of(geometry, route.path, halfWidth, route.areas);
    if (!band) return nullptr;
    return std::make_shared<const RouteBand>(std::move(*band));
}

std::int64_t nextGeneratorSeed(std::int64_t seed)
{
    // Unsigned arithmetic: the wrap of the product is defined and leaves the low 31 bits as they are.
    const auto product = static_cast<std::uint64_t>(seed) * 31u + 7919u;
    // Seed 1 gives 7950. The largest seed, 2147483647, wraps around to 7888, so the result stays
    // within 0 to 2^31 - 1.
    return static_cast<std::int64_t>(product & 0x7fffffffu);
}

GeneratorOutcome runGeneratorJob(const GeneratorRunner& runner, const GeneratorBandMaker& bandMaker,
                                 const PreparedWall& prepared, std::shared_ptr<const WallGeometry> geometry,
                                 const GeneratorOptions& options, std::int64_t seed,
                                 const GenerationReportWords& words)
{
    GeneratorOutcome out;
    try {
        out.route = runner(prepared, options, seed);
    } catch (const std::exception& e) {
        out.error = QString::fromUtf8(e.what());
    } catch (...) {
        out.error = QStringLiteral("unknown error");
    }
    if (out.error) {
        // Points, band and report stay empty on this path, and usable() is false.
        out.route = GeneratedRoute::failed(GenFailure::unexpected, seed, options);
        return out;
    }
    // Must come before the usable() test, which looks at the points as well as the failure.
    out.points = routePointsOf(out.route);
    if (!out.usable()) return out;
    // Geometry and band maker are both optional; without either one the result stays usable and
    // has no band.
    if (geometry && bandMaker) out.band = bandMaker(*geometry, out.route, options, prepared.reach);
    out.report = describeGeneration(out.route, prepared, words);
    return out;
}

}  // namespace vrex
