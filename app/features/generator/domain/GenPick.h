#pragma once

#include "features/generator/domain/GenMath.h"
#include "features/generator/domain/RandomSource.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace vrex::genpick {

// Gumbel noise from one draw: the draw kept inside [1e-9, 0.999999999] so the logarithms stay finite.
inline double gumbel(RandomSource& random)
{
    const double u = std::clamp(random.nextDouble(), 1e-9, 0.999999999);
    return -genmath::log(-genmath::log(u));
}

// The item with the highest score(item) + noise × gumbel, or none. Items are scored in order, each
// score computed before its one draw; a value replaces the best only when strictly greater (the first
// of equals wins, a value that is not a number or minus infinity never wins); an empty range draws
// nothing.
template <typename Range, typename Score>
auto pick(const Range& items, Score&& score, double noise, RandomSource& random)
    -> std::optional<std::decay_t<decltype(*std::begin(items))>>
{
    std::optional<std::decay_t<decltype(*std::begin(items))>> best;
    double bestValue = -std::numeric_limits<double>::infinity();
    for (const auto& item : items) {
        const double s = score(item);
        const double value = s + noise * gumbel(random);
        if (value > bestValue) {
            bestValue = value;
            best = item;
        }
    }
    return best;
}

}  // namespace vrex::genpick
