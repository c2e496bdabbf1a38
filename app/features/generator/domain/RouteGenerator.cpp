// One generation: the guide path, then up to 70 attempts per dyno relax level (and once more
// without the dyno) until 6 succeed, and the best of them.
#include "features/generator/domain/RouteGenerator.h"

#include "features/generator/domain/PreparedWall.h"
#include "features/generator/domain/RouteBuilder.h"
#include "features/generator/domain/RoutePath.h"
#include "features/generator/domain/SeededRandom.h"

#include <cmath>
#include <vector>

namespace vrex {

namespace {

constexpr int kGeneratorAttemptsPerLevel = 70;
constexpr std::size_t kGeneratorAttemptsWanted = 6;

// The earliest attempt of the highest score; a score that is not a number loses to every other.
std::size_t generatorBestAttempt(const std::vector<RouteAttempt>& attempts)
{
    // Needs at least one attempt; generate() returns a failure before calling this with none.
    std::size_t best = 0;
    for (std::size_t i = 1; i < attempts.size(); ++i) {
        const double score = attempts[i].score;
        // Comparisons with NaN are false, so without the second test a NaN in first place could
        // not be displaced.
        if (score > attempts[best].score || (std::isnan(attempts[best].score) && !std::isnan(score)))
            best = i;
    }
    return best;
}

}  // namespace

GeneratedRoute RouteGenerator::generate(const PreparedWall& wall, const GeneratorOptions& options, std::int64_t seed)
{
    SeededRandom random(seed);
    return generate(wall, options, seed, random);
}

GeneratedRoute RouteGenerator::generate(const PreparedWall& fullWall, const GeneratorOptions& requested,
                                        std::int64_t seed, RandomSource& random)
{
    GeneratorOptions options = requested;
    // Campus wins over a dyno. The changed options are also the ones recorded in the route, so no
    // missing dyno is noted for it.
    if (options.campus && options.dyno)
        options.dyno = false;
    // This copy must live until the end of the function, because the builders' hold pointers point
    // into it.
    const PreparedWall campusWall = options.campus ? fullWall.withoutHardHolds() : PreparedWall{};
    const PreparedWall& wall = options.campus ? campusWall : fullWall;
    // Counted after the hard holds are gone for campus, and before the path is made or anything is
    // drawn.
    if (wall.hands.size() + wall.tops.size() < 3)
        return GeneratedRoute::failed(GenFailure::fewHolds, seed, options);

    const double t = options.t();
    // One path serves all attempts, which is what allows them to share the projections.
    const RoutePath path = RoutePath::forWall(options.shape, wall, random, options.customPath);
    PathProjections projections(path, wall);

    // Attempts draw from the one source in turn, so each starts where the one before stopped.
    const auto build = [&](const GeneratorOptions& o, int relax) {
        std::vector<RouteAttempt> attempts;
        // Failed builds count towards the 70, so the loop ends at six successes or 70 tries,
        // whichever comes first. Each try gets a fresh builder, as used holds, notes and lazy
        // values belong to one attempt.
        for (int i = 0; i < kGeneratorAttemptsPerLevel && attempts.size() < kGeneratorAttemptsWanted; ++i) {
            RouteBuilder builder(wall, o, path, projections, random, relax, t);
            if (std::optional<RouteAttempt> attempt = builder.build())
                attempts.push_back(std::move(*attempt));
        }
        return attempts;
    };

    std::vector<RouteAttempt> attempts = build(options, 0);
    // A higher level is tried only when the one before gave no route at all. With a dyno the worst
    // case is 280 builds: three levels and the run without it, 70 each.
    for (int relax = 1; attempts.empty() && options.dyno && relax <= 2; ++relax)
        attempts = build(options, relax);
    bool dynoMissing = false;
    if (attempts.empty() && options.dyno) {
        // Only the copy loses the dyno. The route still records the options with the dyno on, and
        // the dynoMissing note tells that it was left out.
        GeneratorOptions withoutDyno = options;
        withoutDyno.dyno = false;
        attempts = build(withoutDyno, 0);
        dynoMissing = true;
    }
    if (attempts.empty())
        return GeneratedRoute::failed(GenFailure::cannotBuild, seed, options);

    RouteAttempt& best = attempts[generatorBestAttempt(attempts)];
    GeneratedRoute route;
    route.path = path.points();
    route.areas = std::move(best.areas);
    route.dynoInfo = std::move(best.dynoInfo);
    route.seed = seed;
    route.options = options;
    route.points = std::move(best.points);
    route.notes = std::move(best.notes);
    if (dynoMissing)
        route.notes.append(GenNote::dynoMissing);
    route.score = best.score;
    return route;
}

}  // namespace vrex
