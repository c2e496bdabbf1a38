#pragma once

#include "features/generator/domain/GeneratedRoute.h"
#include "features/generator/domain/GeneratorOptions.h"
#include "features/generator/domain/HoldGrip.h"
#include "features/generator/domain/RandomSource.h"

#include <array>
#include <cstdint>
#include <utility>

namespace vrex {

class PreparedWall;

// Builds one boulder route on a prepared wall: start hands, hand moves up a guide path, tops, an
// optional zone and dyno, and feet, every hold one of the wall's own. A pure function of
// (wall, options, seed): the same inputs give the same route on every thread, process and machine,
// so it may run on any worker with copies of its inputs.
//
// Up to 70 attempts (per relax level of a dyno, and once more without the dyno) of a one-route
// builder run until 6 succeed; the best by score wins, the earliest among equals. Every choice is a
// scored pick with Gumbel noise drawn from one random source in a fixed order.
class RouteGenerator {
public:
    // The route of that seed (a SeededRandom made from it). Failures come back in `failure`.
    static GeneratedRoute generate(const PreparedWall& wall, const GeneratorOptions& options, std::int64_t seed);
    // The same with the caller's source (tests script and count the draws); `seed` is only recorded.
    static GeneratedRoute generate(const PreparedWall& wall, const GeneratorOptions& options, std::int64_t seed,
                                   RandomSource& random);

    // The tuning functions; they draw nothing. The report explains routes with them.

    // The wanted length of a move from a hold of grip `from` to one of grip `to`, as a fraction of
    // reach, at difficulty t (0..1) and steepness `load` (see load()).
    static double targetGap(HoldGrip from, HoldGrip to, double t, double load);
    // Half width in metres of the corridor around the guide path at progress p.
    static double bandHalf(const GeneratorOptions& options, double reach, double p);
    // The factor on move lengths of a density (1 at 0.5).
    static double densityScale(double density);
    // The steepness load of a hold on a section of that overhang angle (degrees) at that height (m).
    static double load(double angleDeg, double heightM);
    // The wanted shares of easy, medium and hard holds at difficulty t (each at least 0.01).
    static std::array<double, 3> gripMix(double t);
    // The longest move as a fraction of reach.
    static double maxGap(double t);
    // Holds per reach length (for the report).
    static double holdsPerSpan(double t, double density);
    // (chance of a foot under a hand, chance of a second foot) at that level.
    static std::pair<double, double> trackingFootChances(double level);
};

}  // namespace vrex
