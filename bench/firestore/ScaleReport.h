// The figures of the scale benchmarks side by side: each scenario at both sizes, ours against raw
// SQLite, the ratio, how the figure grows from 10k to 55k routes, and whether it meets its goal.
#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace vrex::bench {

// What a scenario must reach: a ratio to raw SQLite, or a bound on the figure itself.
struct ScaleGoal {
    enum class Kind { None, RatioToRaw, AtMost };
    Kind kind = Kind::None;
    double bound = 0;

    static ScaleGoal ratioToRaw(double bound) { return {Kind::RatioToRaw, bound}; }
    static ScaleGoal atMost(double bound) { return {Kind::AtMost, bound}; }
};

// How much a figure may grow from the small gym to the large one.
inline constexpr double kScaleGrowthBound = 1.5;

// Keeps one figure (the latest of a scenario and size wins); a scenario's unit and goal come from
// its first figure.
void recordScaleFigure(const QString& scenario, const QString& unit, int routes, double ours,
                       std::optional<double> raw, ScaleGoal goal = {});

// The middle value (the mean of the middle two of an even count); 0 for none.
double medianOf(std::vector<double> values);

// Prints the table of every recorded scenario to stdout.
void printScaleReport();

}  // namespace vrex::bench
