/*
 * Collects benchmark figures in one list for the whole process and prints them as a table.
 * Scenarios add their figures through recordScaleFigure, and printScaleReport then reads the list,
 * so it has to run after them. Goals, ratios and growth are worked out only while printing. The
 * list has no lock, so calls must not overlap between threads.
 */
#include "bench/firestore/ScaleReport.h"

#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <vector>

namespace vrex::bench {

namespace {

struct ScaleFigure {
    double ours = 0;
    std::optional<double> raw;
    // Empty without a raw figure or with a raw figure of zero, which avoids dividing by zero; 6 ms
    // against a raw 4 ms gives 1.5.
    std::optional<double> ratio() const { return raw && *raw > 0 ? std::optional<double>(ours / *raw) : std::nullopt; }
};

struct ScaleScenario {
    QString name;
    QString unit;
    ScaleGoal goal;
    std::map<int, ScaleFigure> bySize;
};

// The list is created on the first call and shared by recording and printing. Rows print in the
// order in which scenarios were first recorded.
std::vector<ScaleScenario>& scaleScenarios()
{
    static std::vector<ScaleScenario> scenarios;
    return scenarios;
}

QString scaleCell(std::optional<double> value, const char* format = "%.3f")
{
    // The format must take exactly one double: "%.1fx" turns 1.52 into "1.5x". A missing value
    // becomes a dash.
    return value ? QString::asprintf(format, *value) : QStringLiteral("-");
}

bool scaleGoalMet(const ScaleGoal& goal, const ScaleFigure& figure)
{
    switch (goal.kind) {
    case ScaleGoal::Kind::None:
        return true;
    case ScaleGoal::Kind::RatioToRaw:
        // A ratio goal without a usable raw figure counts as missed, since there is nothing to
        // show that it was reached.
        return figure.ratio() && *figure.ratio() <= goal.bound;
    case ScaleGoal::Kind::AtMost:
        return figure.ours <= goal.bound;
    }
    return true;
}

QString scaleGoalText(const ScaleGoal& goal)
{
    switch (goal.kind) {
    case ScaleGoal::Kind::None:
        return QStringLiteral("-");
    case ScaleGoal::Kind::RatioToRaw:
        return QStringLiteral("ratio<=%1").arg(goal.bound);
    case ScaleGoal::Kind::AtMost:
        return QStringLiteral("<=%1").arg(goal.bound);
    }
    return {};
}

}  // namespace

double medianOf(std::vector<double> values)
{
    if (values.empty()) return 0;
    // The vector was taken by value, so sorting leaves the caller's order alone.
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    // For 1, 2, 3, 4 the middle index is 2 and the result (2 + 3) / 2 = 2.5; for three values the
    // index is 1, the middle one.
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void recordScaleFigure(const QString& scenario, const QString& unit, int routes, double ours,
                       std::optional<double> raw, ScaleGoal goal)
{
    auto& scenarios = scaleScenarios();
    auto found = std::find_if(scenarios.begin(), scenarios.end(), [&](const ScaleScenario& s) { return s.name == scenario; });
    if (found == scenarios.end()) {
        scenarios.push_back(ScaleScenario{scenario, unit, goal, {}});
        // push_back may move the list's storage and invalidates the end iterator held in `found`,
        // so it is taken again.
        found = std::prev(scenarios.end());
    }
    found->bySize[routes] = ScaleFigure{ours, raw};
}

void printScaleReport()
{
    const auto& scenarios = scaleScenarios();
    if (scenarios.empty()) return;
    // The widths here must match those of the row format below, or the columns no longer line up.
    std::printf("\n%-44s %-5s | %10s %10s %8s | %10s %10s %8s | %7s | %-10s %s\n", "scenario", "unit", "10k ours",
                "10k raw", "ratio", "55k ours", "55k raw", "ratio", "55k/10k", "goal", "met");
    for (const ScaleScenario& scenario : scenarios) {
        // Only these two exact sizes have columns. A figure recorded at another size is still
        // checked against the goal but its value is not printed.
        const auto small = scenario.bySize.find(10'000);
        const auto large = scenario.bySize.find(55'000);
        const auto figure = [&](auto it) { return it != scenario.bySize.end() ? std::optional<ScaleFigure>(it->second) : std::nullopt; };
        const std::optional<ScaleFigure> s = figure(small);
        const std::optional<ScaleFigure> l = figure(large);
        std::optional<double> growth;
        // Growth needs both sizes and a small figure above zero: 2 ms growing to 3 ms gives 1.5,
        // which still passes because only more than the bound is a miss.
        if (s && l && s->ours > 0) growth = l->ours / s->ours;
        QStringList misses;
        for (const auto& [routes, f] : scenario.bySize) {
            if (!scaleGoalMet(scenario.goal, f)) misses << QStringLiteral("goal missed at %1k").arg(routes / 1000);
        }
        // Applies to scenarios without a goal too, so such a row can still show a miss. Unknown
        // growth adds none.
        if (growth && *growth > kScaleGrowthBound) misses << QStringLiteral("grows over %1x").arg(kScaleGrowthBound);
        const QString met = misses.isEmpty() ? QStringLiteral("yes") : misses.join(QStringLiteral(", "));
        // The temporary strings behind qPrintable live until the end of this full statement, so
        // their pointers stay valid throughout the call.
        std::printf("%-44s %-5s | %10s %10s %8s | %10s %10s %8s | %7s | %-10s %s\n", qPrintable(scenario.name),
                    qPrintable(scenario.unit), qPrintable(scaleCell(s ? std::optional(s->ours) : std::nullopt)),
                    qPrintable(scaleCell(s ? s->raw : std::nullopt)), qPrintable(scaleCell(s ? s->ratio() : std::nullopt, "%.1fx")),
                    qPrintable(scaleCell(l ? std::optional(l->ours) : std::nullopt)),
                    qPrintable(scaleCell(l ? l->raw : std::nullopt)), qPrintable(scaleCell(l ? l->ratio() : std::nullopt, "%.1fx")),
                    qPrintable(scaleCell(growth, "%.2fx")), qPrintable(scaleGoalText(scenario.goal)), qPrintable(met));
    }
    std::fflush(stdout);
}

}  // namespace vrex::bench
