#pragma once

#include <array>
#include <vector>

namespace vrex {

// One hand move of a built route as the score weighs it.
struct ScoredMove {
    double length = 0;     // metres from the hand before
    double wanted = 0;     // the wanted length in metres
    double offPath = 0;    // metres from the guide path
    double halfWidth = 0;  // the corridor's half width at the move's progress
    double progress = 0;   // 0..1 along the guide path
};

// What a route is scored on.
struct RouteScoreInput {
    std::vector<ScoredMove> moves;   // in the order they were made, a dyno's jump included
    std::array<int, 3> gripCounts{};  // easy, medium, hard among start hands, moves and tops
    std::array<double, 3> gripMix{};  // the wanted shares at the route's difficulty
    double reach = 0;
};

// The terms of a route's cost; the score is minus their weighted sum (higher is better).
struct RouteCost {
    double lengths = 0;   // mean squared miss of the wanted move lengths (0.3 without moves)
    double grips = 0;     // how far the grip shares lie from the wanted mix
    double corridor = 0;  // mean squared offset from the path in corridor half widths
    double shortness = 0; // 0.6 for at most one move, 0.2 for two
    double unfinished = 0;  // how far short of 0.7 of the path the last move stops

    double score() const;
};

RouteCost routeCost(const RouteScoreInput& input);

}  // namespace vrex
