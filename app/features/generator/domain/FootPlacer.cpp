// Feet of a tracking route: one or two start feet below the start hands, then, hand by hand up the
// route, feet in a cone below each hand, more sparsely the harder the route. Every region searched
// becomes one of the route's areas.
#include "features/generator/domain/RouteBuilder.h"

#include "features/generator/domain/GenMath.h"
#include "features/generator/domain/RandomSource.h"
#include "features/generator/domain/RouteGenerator.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vrex {

namespace {

// Exactly zero is a side of its own: when the first start foot is right on the centre line, a
// second foot on either side counts as being on the other side.
int footSideOf(double offset)
{
    return offset > 0 ? 1 : offset < 0 ? -1 : 0;
}

}  // namespace

// The cone's slope: metres gained sideways per metre of depth, from half the opening angle. The
// default 40 degrees gives tan 20°, about 0.36. The clamp holds the half angle at 85 degrees or
// less, short of 90 where the tangent blows up.
double RouteBuilder::coneTangent() const
{
    const double degrees = std::clamp(m_options.feetAngle, 10.0, 170.0) / 2;
    return genmath::tan(degrees * genmath::pi / 180);
}

// A trapezoid hanging below (x, s): a larger s is higher up the wall, so depths are subtracted.
// `half` is the half width at depth 0 and k widens it with depth: with half 0.1 and k 0.36 the
// edge lies 0.46 m from the middle at depth 1. The corner order is the one GenArea promises.
GenArea RouteBuilder::area(double x, double s, double depth1, double depth2, double half, double k, bool used)
{
    GenArea region;
    region.polygon = {
        QPointF(x - half - k * depth1, s - depth1),
        QPointF(x + half + k * depth1, s - depth1),
        QPointF(x + half + k * depth2, s - depth2),
        QPointF(x - half - k * depth2, s - depth2),
    };
    region.used = used;
    return region;
}

// Needs at least one start hand, since the centre is a mean over them. Candidates come from the
// cone, then a looser cone, then simply the nearest free holds; a noisy score picks among them.
// Each chosen foot is marked with use() before the next search, so it cannot be taken twice.
HoldRefs RouteBuilder::startFeet(const HoldRefs& startHands)
{
    double sumX = 0;
    double hMin = std::numeric_limits<double>::infinity();
    double sMin = std::numeric_limits<double>::infinity();
    for (const PreparedHold* hand : startHands) {
        sumX += hand->xm;
        hMin = std::min(hMin, hand->height);
        sMin = std::min(sMin, hand->sm);
    }
    const double cx = sumX / static_cast<double>(startHands.size());

    HoldRefs pool;
    for (const PreparedHold& foot : m_wall.feet)
        pool.push_back(&foot);
    if (pool.empty()) {
        // No feet zone: any hold well below the start hands will do.
        for (const PreparedHold& hold : m_wall.holds) {
            if (!hold.isTop && hold.height < hMin - 0.3)
                pool.push_back(&hold);
        }
    }
    // Leaves before an area is appended, so without any possible foot the route gets the note but
    // no start area.
    if (pool.empty()) {
        m_notes.append(GenNote::noFeetHolds);
        return {};
    }

    const double k = coneTangent();
    // Its `used` is settled below, by whether a first foot is found; its place in the list is here.
    const qsizetype startArea = m_areas.size();
    // The area shows the unscaled cone, also when the foot later comes from the looser search or
    // the nearest-hold fallback.
    m_areas.append(area(cx, sMin, 0.3, 1.6, 0.12, k, true));

    const auto depth = [&](const PreparedHold* hold) { return hMin - hold->height; };
    // The scale loosens every limit at once: 1.8 stretches the depth range from 0.3..1.6 m to
    // about 0.17..2.9 m and makes the cone 1.8 times as wide at each depth.
    const auto inPyramid = [&](const PreparedHold* hold, double scale) {
        const double d = depth(hold);
        return d >= 0.3 / scale && d <= 1.6 * scale && std::abs(hold->xm - cx) <= (k * d + 0.12) * scale;
    };
    const auto isFree = [&](const PreparedHold* hold) { return !isUsed(*hold) && clear(*hold, m_footGap); };

    HoldRefs candidates;
    // The looser pass runs only when the strict one found nothing, so no hold enters the list
    // twice.
    for (double scale : {1.0, 1.8}) {
        for (const PreparedHold* hold : pool) {
            if (isFree(hold) && inPyramid(hold, scale))
                candidates.push_back(hold);
        }
        if (!candidates.empty())
            break;
    }
    // Last resort: the four free holds nearest to the point at the lowest hand's height on the
    // centre line. The stable sort keeps equally near holds in wall order, so the same seed gives
    // the same route.
    if (candidates.empty()) {
        for (const PreparedHold* hold : pool) {
            if (isFree(hold))
                candidates.push_back(hold);
        }
        const auto closeness = [&](const PreparedHold* hold) {
            const double dx = hold->xm - cx;
            const double d = depth(hold);
            return dx * dx + d * d;
        };
        std::stable_sort(candidates.begin(), candidates.end(),
                         [&](const PreparedHold* a, const PreparedHold* b) { return closeness(a) < closeness(b); });
        candidates.resize(std::min<std::size_t>(candidates.size(), 4));
    }

    // Best is 0 for a hold 0.85 m below the lowest hand on the centre line; one 1.45 m below it
    // scores -2. Sideways distance costs less the deeper the hold is, and the absolute depth keeps
    // the divisor at 0.3 or more even for a hold above the hands.
    const auto footScore = [&](const PreparedHold* hold) {
        const double d = depth(hold);
        const double deep = (d - 0.85) / 0.6;
        const double side = (hold->xm - cx) / (0.6 * std::abs(d) + 0.3);
        return -2 * (deep * deep) - 1.5 * (side * side);
    };
    const PreparedHold* first = pick(candidates, footScore, 0.35);
    if (!first) {
        m_areas[startArea].used = false;
        return {};
    }
    use(*first);
    if (m_options.startFeet != 2)
        return {first};

    const int side = footSideOf(first->xm - cx);
    HoldRefs seconds;
    // The candidates were free before the first foot was taken, so both tests are repeated here.
    for (const PreparedHold* hold : candidates) {
        if (isUsed(*hold) || !clear(*hold, m_footGap))
            continue;
        if (dist(*first, *hold) >= m_footGap + first->extra + hold->extra)
            seconds.push_back(hold);
    }
    // Adds to the foot score 0.8 for the other side of the centre and a penalty that is zero at
    // 0.45 m from the first foot and 1 at 0.85 m.
    const PreparedHold* second = pick(
        seconds,
        [&](const PreparedHold* hold) {
            const double otherSide = footSideOf(hold->xm - cx) != side ? 0.8 : 0.0;
            const double apart = (dist(*first, *hold) - 0.45) / 0.4;
            return footScore(hold) + otherSide - apart * apart;
        },
        0.35);
    if (!second) {
        m_notes.append(GenNote::secondFootMissing);
        return {first};
    }
    use(*second);
    return {first, second};
}

// Returns only the newly chosen feet; `placed` merely counts as already there, so a hand with one
// of those in its cone gets no further foot. The random draws happen in hand order, so reordering
// hands or draws changes the route a seed gives.
HoldRefs RouteBuilder::trackingFeet(const HoldRefs& placed, const HoldRefs& hands)
{
    const double reach = m_reach;
    const double k = coneTangent();
    const auto [pFoot, pSecond] = RouteGenerator::trackingFootChances(m_options.effectiveLevel());
    HoldRefs feetSoFar = placed;
    HoldRefs chosen;

    // The same cone that area() draws for the hand further down; the limits must change together.
    const auto below = [&](const PreparedHold& hand, const PreparedHold& foot) {
        const double drop = hand.sm - foot.sm;
        return drop >= 0.33 * reach && drop <= reach && std::abs(foot.xm - hand.xm) <= k * drop + 0.1;
    };
    // Adding to feetSoFar lets a foot taken for one hand also serve later hands.
    const auto takeFoot = [&](const PreparedHold* foot) {
        chosen.push_back(foot);
        feetSoFar.push_back(foot);
        use(*foot);
    };

    for (const PreparedHold* hand : hands) {
        const auto served = std::any_of(feetSoFar.begin(), feetSoFar.end(), [&](const PreparedHold* foot) {
            return foot->index != hand->index && below(*hand, *foot);
        });
        bool placedOne = false;
        // A served hand stops the test before the draw and so uses up no random number.
        if (!served && m_random.nextDouble() < pFoot) {
            HoldRefs pool;
            for (const PreparedHold& hold : m_wall.holds) {
                if (!isUsed(hold) && !hold.isTop && below(*hand, hold) && clear(hold, m_footGap))
                    pool.push_back(&hold);
            }
            if (pool.empty()) {
                // Nothing in the cone: the free hold nearest to the middle of a looser box below the hand.
                const double aimX = hand->xm;
                const double aimS = hand->sm - 0.65 * reach;
                const PreparedHold* best = nullptr;
                double bestDistance = std::numeric_limits<double>::infinity();
                for (const PreparedHold& hold : m_wall.holds) {
                    if (isUsed(hold) || hold.isTop)
                        continue;
                    const double drop = hand->sm - hold.sm;
                    // With a reach of 1.5 m the box spans 0.3 to 1.95 m below the hand and 0.9 m
                    // to each side. It yields one hold at most, so no second foot can follow from
                    // it.
                    if (drop < 0.2 * reach || drop > 1.3 * reach || std::abs(hold.xm - hand->xm) > 0.6 * reach
                        || !clear(hold, m_footGap))
                        continue;
                    const double d = distTo(hold, aimX, aimS);
                    if (!best || d < bestDistance) {
                        best = &hold;
                        bestDistance = d;
                    }
                }
                if (best)
                    pool.push_back(best);
            }
            if (!pool.empty()) {
                placedOne = true;
                m_areas.append(area(hand->xm, hand->sm, 0.33 * reach, reach, 0.1, k, true));
                const PreparedHold* foot = pool[static_cast<std::size_t>(m_random.nextInt(static_cast<int>(pool.size())))];
                takeFoot(foot);
                if (m_random.nextDouble() < pSecond) {
                    HoldRefs seconds;
                    for (const PreparedHold* hold : pool) {
                        if (!isUsed(*hold) && dist(*foot, *hold) >= m_footGap + hold->extra + foot->extra)
                            seconds.push_back(hold);
                    }
                    if (!seconds.empty())
                        takeFoot(seconds[static_cast<std::size_t>(m_random.nextInt(static_cast<int>(seconds.size())))]);
                }
            }
        }
        // Hands already served, hands that lost the draw and hands without a free hold still
        // record their cone, so each hand adds exactly one area.
        if (!placedOne)
            m_areas.append(area(hand->xm, hand->sm, 0.33 * reach, reach, 0.1, k, false));
    }
    return chosen;
}

}  // namespace vrex
