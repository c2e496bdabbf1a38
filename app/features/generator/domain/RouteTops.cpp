// The route's end: one or two top holds near the end of the guide path.
#include "features/generator/domain/RouteBuilder.h"

#include "features/generator/domain/RouteGenerator.h"

#include <algorithm>
#include <cmath>

namespace vrex {

// Scores the reachable tops by move length, grip, closeness to the path's end and upward
// direction, then looks for a partner when two tops are wanted. The result is empty if no first
// top is picked, and holds a single top if no partner turns up.
HoldRefs RouteBuilder::pickTops(const PreparedHold& current, const HoldRefs& reachable)
{
    const double capTop = std::min(RouteGenerator::maxGap(m_t) * m_reach, m_moveCap);
    const double endHalf = std::max(half(1), 0.3);
    const double scale = gapScale();
    const PreparedHold* first = pick(
        gripFilter(reachable),
        [&](const PreparedHold* top) {
            const double d = dist(current, *top);
            // The cap limits the wanted distance, not the candidates; a farther top is only scored
            // down for its miss.
            const double want =
                std::min(RouteGenerator::targetGap(current.grip, top->grip, m_t, 0) * m_reach * scale, capTop);
            const double miss = (d - want) / (0.12 * m_reach + 0.2 * want);
            const double fromEnd = toEnd(*top) / endHalf;
            return -3 * (miss * miss) + 0.8 * gripLog(top->grip, m_t - 0.1) - 1.5 * (fromEnd * fromEnd)
                   + 0.4 * (top->sm - current.sm) / std::max(d, 0.05);
        },
        0.5);
    if (!first)
        return {};
    // Comes before the loops below, which pass over holds that isUsed reports.
    use(*first);
    if (m_options.tops != 2)
        return {first};

    // pairs holds the tops that two hands can share comfortably, while unusedTops is the fallback
    // without limits on distance.
    HoldRefs unusedTops;
    HoldRefs pairs;
    for (const PreparedHold& top : m_wall.tops) {
        if (isUsed(top))
            continue;
        unusedTops.push_back(&top);
        const double d = dist(*first, top);
        if (d >= 0.08 && d <= 0.45 && std::abs(top.sm - first->sm) <= 0.3)
            pairs.push_back(&top);
    }
    const PreparedHold* second = pick(gripFilter(pairs), [&](const PreparedHold* top) {
        // Best at 0.25 m apart; 0.45 m already scores -1.
        const double miss = (dist(*first, *top) - 0.25) / 0.2;
        return -(miss * miss);
    });
    if (!second)
        second = nearest(*first, unusedTops);
    if (!second) {
        // No other top at all: a hand hold up there finishes the route with both hands.
        HoldRefs high;
        for (const PreparedHold& hand : m_wall.hands) {
            if (!isUsed(hand) && hand.sm > first->sm - 0.4)
                high.push_back(&hand);
        }
        second = nearest(*first, high);
    }
    if (!second)
        return {first};
    use(*second);
    return {first, second};
}

}  // namespace vrex
