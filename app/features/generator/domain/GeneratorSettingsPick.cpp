// One route's grade and options drawn from the settings. The draws come in a fixed order and
// number, so a seeded source gives the same picks on every run.
#include "features/generator/domain/FontGrades.h"
#include "features/generator/domain/GeneratorSettings.h"
#include "features/generator/domain/RandomSource.h"

#include <algorithm>
#include <array>

namespace vrex {

namespace {

// The shapes a random shape is drawn from, in draw order (never the drawn path).
constexpr std::array<RouteShape, 7> pickableRouteShapes{
    RouteShape::direct, RouteShape::diagonalLeft, RouteShape::diagonalRight, RouteShape::arc,
    RouteShape::reverseArc, RouteShape::zigzag, RouteShape::random,
};

}  // namespace

GeneratorSettings::Pick GeneratorSettings::pick(RandomSource& random) const
{
    // Options set directly may carry a level beyond the scale; the draw stays within it.
    const int low = std::clamp(lowIndex(), 0, useV_ ? kTopVLevel : kTopFontIndex);
    const int index = span_ > 0 ? low + random.nextInt(highIndex() - low + 1) : low;
    GeneratorOptions options = randomized(random);
    if (useV_) {
        options.level = index;
        options.fineLevel.reset();
        return {labelAt(index), options};
    }
    const FontGrade& entry = fontGradeAt(index);
    options.level = entry.level();
    options.fineLevel = entry.fineLevel;
    return {entry.text(), options};
}

GeneratorOptions GeneratorSettings::randomized(RandomSource& random) const
{
    GeneratorOptions options = options_;
    if (random_.isEmpty()) return options;
    if (isRandom(RandomSetting::shape)) {
        const int drawn = random.nextInt(static_cast<int>(pickableRouteShapes.size()));
        options.shape = pickableRouteShapes[static_cast<std::size_t>(std::clamp(drawn, 0, 6))];
    }
    if (isRandom(RandomSetting::band)) {
        options.corridor = 0.12 + 0.68 * random.nextDouble();
        options.bulge = 0.5 * random.nextDouble();
    }
    if (isRandom(RandomSetting::density)) options.density = random.nextDouble();
    if (isRandom(RandomSetting::feetAngle)) options.feetAngle = 10 + 80 * random.nextDouble();
    if (isRandom(RandomSetting::start)) {
        options.startHands = 1 + random.nextInt(2);
        options.startFeet = 1 + random.nextInt(2);
    }
    if (isRandom(RandomSetting::tops)) options.tops = 1 + random.nextInt(2);
    return options;
}

}  // namespace vrex
