// The route's start: one or two hands near the start of the guide path, in the start zone when the
// wall has one.
#include "features/generator/domain/RouteBuilder.h"

#include <algorithm>
#include <cmath>

namespace vrex {

HoldRefs RouteBuilder::startCandidates() const
{
    HoldRefs candidates;
    if (!m_wall.starts.isEmpty()) {
        for (const PreparedHold& hold : m_wall.starts)
            candidates.push_back(&hold);
        return candidates;
    }
    // No start zone: hands at a standing climber's reach, else the lowest ones.
    for (const PreparedHold& hold : m_wall.hands) {
        if (hold.height >= 0.45 && hold.height <= 1.8)
            candidates.push_back(&hold);
    }
    if (candidates.size() >= 2)
        return candidates;
    HoldRefs bySm;
    for (const PreparedHold& hold : m_wall.hands)
        bySm.push_back(&hold);
    std::stable_sort(bySm.begin(), bySm.end(),
                     [](const PreparedHold* a, const PreparedHold* b) { return a->sm < b->sm; });
    const auto wanted = std::max<std::size_t>(
        static_cast<std::size_t>(std::round(0.3 * static_cast<double>(m_wall.hands.size()))), 3);
    bySm.resize(std::min(wanted, bySm.size()));
    return bySm;
}

bool RouteBuilder::pickStartHands(Climb& climb)
{
    const HoldRefs candidates = startCandidates();
    if (candidates.empty())
        return false;
    const QPointF start = m_path.at(0);
    const double radius = std::max(half(0), 0.25);
    const double gripT = m_t - 0.15;
    const PreparedHold* first = pick(gripFilter(candidates), [&](const PreparedHold* hold) {
        const double d = distTo(*hold, start.x(), start.y());
        const double standing = hold->height >= 0.8 && hold->height <= 1.45 ? 0.3 : 0.0;
        return -2.5 * (d * d) / (radius * radius) + 0.8 * gripLog(hold->grip, gripT) + standing;
    });
    if (!first)
        return false;
    use(*first);
    climb.starts = {first};

    if (m_options.startHands == 2) {
        const double limit = std::min(0.5 * m_reach, 0.65);
        const QList<PreparedHold>& pool = m_wall.starts.isEmpty() ? m_wall.hands : m_wall.starts;
        HoldRefs others;
        HoldRefs matching;
        for (const PreparedHold& hold : pool) {
            if (hold.index == first->index)
                continue;
            others.push_back(&hold);
            const double d = dist(*first, hold);
            if (d >= 0.15 && d <= limit && std::abs(hold.sm - first->sm) <= 0.35)
                matching.push_back(&hold);
        }
        const PreparedHold* second = pick(gripFilter(matching), [&](const PreparedHold* hold) {
            const double miss = (dist(*first, *hold) - 0.35) / 0.25;
            const double sideways = std::abs(hold->xm - first->xm) > std::abs(hold->sm - first->sm) ? 0.6 : 0.0;
            return -(miss * miss) + sideways + 0.6 * gripLog(hold->grip, gripT);
        });
        if (!second)
            second = nearest(*first, others);
        if (second) {
            climb.starts.push_back(second);
            use(*second);
        }
    }

    climb.current = first;
    if (climb.starts.size() == 2 && on(*climb.starts[1]).t > on(*first).t)
        climb.current = climb.starts[1];
    return true;
}

const PreparedHold* RouteBuilder::previousHand(const Climb& climb) const
{
    if (!climb.moves.empty()) {
        if (climb.moves.size() >= 2)
            return climb.moves[climb.moves.size() - 2];
        return climb.starts.back();
    }
    // Still on the start holds: the other hand is the start hold the climber does not leave from
    // (the second start hold is not always the one with the greater progress).
    if (climb.starts.size() == 2)
        return climb.starts[0] == climb.current ? climb.starts[1] : climb.starts[0];
    return nullptr;
}

}  // namespace vrex
