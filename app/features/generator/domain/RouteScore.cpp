/*
 * Reduces a built route to cost terms and weighs them into one score, which is 0 at best and drops
 * as the route strays from what was wanted.
 */
#include "features/generator/domain/RouteScore.h"

#include <algorithm>
#include <cmath>

namespace vrex {

double RouteCost::score() const
{
    return -(2.5 * lengths + 1.2 * grips + 0.6 * corridor + shortness + 1.5 * unfinished * unfinished);
}

RouteCost routeCost(const RouteScoreInput& input)
{
    RouteCost cost;
    const auto moveCount = static_cast<double>(input.moves.size());
    if (input.moves.empty()) {
        cost.lengths = 0.3;
    } else {
        double lengths = 0;
        double corridor = 0;
        for (const ScoredMove& move : input.moves) {
            // The tolerance grows with the wanted length and the reach: for 1 m wanted and a reach
            // of 2 it is 0.44, so a move of 1.44 m adds 1.
            const double miss = (move.length - move.wanted) / (0.2 * move.wanted + 0.12 * input.reach);
            lengths += miss * miss;
            const double off = move.offPath / std::max(move.halfWidth, 0.05);
            corridor += off * off;
        }
        cost.lengths = lengths / moveCount;
        cost.corridor = corridor / moveCount;
    }

    int holds = 0;
    for (int count : input.gripCounts)
        holds += count;
    // Without counted holds there are no shares to compare, and the term stays 0.
    if (holds > 0) {
        for (std::size_t grip = 0; grip < 3; ++grip)
            cost.grips += std::abs(static_cast<double>(input.gripCounts[grip]) / holds - input.gripMix[grip]);
    }

    cost.shortness = input.moves.size() <= 1 ? 0.6 : input.moves.size() == 2 ? 0.2 : 0.0;
    const double lastProgress = input.moves.empty() ? 0.0 : input.moves.back().progress;
    // Stopping at 0.5 leaves 0.2, which score squares into a cost of 0.06.
    cost.unfinished = std::max(0.7 - lastProgress, 0.0);
    return cost;
}

}  // namespace vrex
