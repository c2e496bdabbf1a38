// The dyno: one move of the route turned into a jump to a forgiving hold, with feet that make the
// take-off possible (one well below the jumping hand, one a little higher towards the jump, often a
// third below the target). Relax levels 1 and 2 loosen the search when no attempt found one.
#include "features/generator/domain/RouteBuilder.h"

#include "features/generator/domain/RandomSource.h"

#include <array>
#include <cmath>
#include <limits>

namespace vrex {

namespace {

// Grip sets as bits: easy 1, medium 2, hard 4.
constexpr std::uint8_t kDynoEasy = 1;
constexpr std::uint8_t kDynoEasyMedium = 3;
constexpr std::uint8_t kDynoAnyGrip = 7;

struct DynoRelaxValues {
    double tolerance;      // × reach, how far the jump may miss its wanted length
    double leastProgress;  // progress gained along the path per metre of jump
    double footRadius;     // × reach, how far a foot may lie from where it is wanted
};

// Indexed by m_relax, which must therefore be 0, 1 or 2. With a reach of 2 m, level 0 accepts a
// jump within 0.24 m of the wanted length and level 2 within 0.6 m.
constexpr std::array<DynoRelaxValues, 3> kDynoRelax{{
    {0.12, 0.3, 0.2},
    {0.2, 0.3, 0.3},
    {0.3, 0.1, 0.45},
}};

std::uint8_t dynoFirstGrips(int relax, double t)
{
    if (relax == 1)
        return kDynoEasyMedium;
    if (relax == 2)
        return kDynoAnyGrip;
    // Without relaxing, t = 0.5 gives easy holds only, 0.7 adds medium ones and 0.8 allows any
    // grip.
    return t < 0.55 ? kDynoEasy : t < 0.8 ? kDynoEasyMedium : kDynoAnyGrip;
}

// Relies on holdGripIndex numbering the grips in the order of the bits: mask 3 shifted by 2 leaves
// 0, so a hard hold is refused.
bool dynoGripIn(std::uint8_t grips, HoldGrip grip)
{
    return (grips >> holdGripIndex(grip)) & 1U;
}

QPointF dynoPhotoPoint(const PreparedHold& hold)
{
    return QPointF(hold.x, hold.y);
}

}  // namespace

HoldRefs RouteBuilder::dynoCandidates(const PreparedHold& current, double p0, std::uint8_t grips, double widen,
                                      double want, double tolerance, double leastProgress)
{
    const double pathLength = m_path.length();
    HoldRefs candidates;
    for (const PreparedHold& hold : m_wall.hands) {
        if (isUsed(hold) || !dynoGripIn(grips, hold.grip))
            continue;
        const double d = dist(current, hold);
        if (std::abs(d - want) > tolerance || !clear(hold))
            continue;
        // The hold must lie inside the widened corridor around the path and bring the climber
        // forward. With a leastProgress of 0.3, a 1.5 m jump has to gain at least 0.45 m along the
        // path, which rules out jumps that lead back.
        const PathProjection p = on(hold);
        if (p.d <= half(p.t) * widen && (p.t - p0) * pathLength >= leastProgress * d)
            candidates.push_back(&hold);
    }
    return candidates;
}

// Finds the hold nearest to (x, s) within radius × reach, or null. Used holds, top holds and holds
// too close to the target or to a foot in `exclude` are passed over. It marks nothing as used, so
// the caller may still drop the result.
const PreparedHold* RouteBuilder::dynoFoot(double x, double s, const HoldRefs& exclude, double radius,
                                           const PreparedHold& target) const
{
    const auto excluded = [&](const PreparedHold& hold) {
        for (const PreparedHold* other : exclude) {
            if (other->index == hold.index || dist(*other, hold) < m_footGap + other->extra + hold.extra)
                return true;
        }
        return false;
    };
    const PreparedHold* best = nullptr;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const PreparedHold& hold : m_wall.holds) {
        if (isUsed(hold) || hold.isTop || !clear(hold, m_footGap))
            continue;
        if (dist(hold, target) < m_footGap + hold.extra + target.extra || excluded(hold))
            continue;
        const double d = distTo(hold, x, s);
        if (d < radius * m_reach && d < bestDistance) {
            best = &hold;
            bestDistance = d;
        }
    }
    return best;
}

// Chooses the target first and then the feet around the take-off, giving up as soon as a required
// part is missing. The draws from m_random follow the order of these steps, so moving one changes
// which number the later ones get.
std::optional<DynoMove> RouteBuilder::dynoMove(const PreparedHold& current, const PreparedHold* previous, double p0)
{
    const double reach = m_reach;
    // The jump grows with t: 0 asks for 0.5 × reach, 0.6 for 0.92 and 1 for 1.2.
    const double want = (0.7 * m_t + 0.5) * reach;
    const DynoRelaxValues& values = kDynoRelax[static_cast<std::size_t>(m_relax)];
    const double tolerance = values.tolerance * reach;
    // Easy routes jump only from an easy hold to an easy hold until the search is relaxed.
    const bool strict = m_relax == 0 && m_options.effectiveLevel() <= 6;
    if (strict && current.grip != HoldGrip::easy)
        return std::nullopt;

    std::vector<std::uint8_t> gripSets{dynoFirstGrips(m_relax, m_t)};
    if (!strict) {
        gripSets.push_back(kDynoEasyMedium);
        gripSets.push_back(kDynoAnyGrip);
    }
    HoldRefs candidates;
    // Goes from the first grip set to the looser ones, and within a set from the narrow corridor
    // to the wide one. The first list with a hold in it ends the search, so a later set counts
    // only when the earlier ones gave nothing.
    for (std::uint8_t grips : gripSets) {
        for (double widen : {1.6, 2.5}) {
            candidates = dynoCandidates(current, p0, grips, widen, want, tolerance, values.leastProgress);
            if (!candidates.empty())
                break;
        }
        if (!candidates.empty())
            break;
    }
    const PreparedHold* target = pick(
        candidates,
        [&](const PreparedHold* hold) {
            // A jump at the edge of the tolerance loses 4 points and a hold at the corridor's half
            // width 1.2. The floor of 0.05 keeps a very narrow corridor from blowing up the
            // division.
            const double miss = (dist(current, *hold) - want) / tolerance;
            const PathProjection p = on(*hold);
            const double off = p.d / std::max(half(p.t), 0.05);
            return -4 * (miss * miss) - 0.9 * holdGripIndex(hold->grip) - 1.2 * (off * off);
        },
        0.4);
    if (!target)
        return std::nullopt;

    const double dx = target->xm - current.xm;
    // Less than 0.05 sideways counts as straight, and the second foot then goes right below the
    // hand.
    const int side = dx >= 0.05 ? 1 : dx <= -0.05 ? -1 : 0;
    const double radius = values.footRadius;
    const PreparedHold* first = dynoFoot(current.xm, current.sm - 0.75 * reach, {}, radius, *target);
    if (!first)
        return std::nullopt;
    const double u1 = m_random.nextDouble();
    // With u1 = 0.5 the second foot is wanted 0.35 × reach below the hand, moved 0.12 × reach
    // towards the target.
    const PreparedHold* second = dynoFoot(current.xm + side * 0.12 * reach, current.sm - (0.2 + 0.3 * u1) * reach,
                                          {first}, radius, *target);
    // From relax level 1 on, one foot is enough.
    if (!second && m_relax == 0)
        return std::nullopt;

    bool twoHands = false;
    if (previous) {
        const double u2 = m_random.nextDouble();
        twoHands = u2 < 0.5 && dist(*previous, current) <= 0.6 * reach
                   && std::abs(previous->sm - current.sm) <= 0.5 * reach;
    }

    DynoMove jump;
    jump.target = target;
    jump.feet.push_back(first);
    if (second)
        jump.feet.push_back(second);
    if (m_random.nextDouble() < 0.9) {
        if (const PreparedHold* third =
                dynoFoot(target->xm, target->sm - 0.6 * reach, jump.feet, radius + 0.05, *target))
            jump.feet.push_back(third);
    }
    // The feet are marked once nothing can fail any more, so an abandoned attempt takes no holds.
    // The target is not marked here; the caller gets it in jump.target.
    for (const PreparedHold* foot : jump.feet)
        use(*foot);

    jump.length = dist(current, *target);
    jump.want = want;
    jump.info.from = dynoPhotoPoint(current);
    jump.info.to = dynoPhotoPoint(*target);
    if (twoHands)
        jump.info.match = dynoPhotoPoint(*previous);
    for (const PreparedHold* foot : jump.feet)
        jump.info.footPoints.append(dynoPhotoPoint(*foot));
    jump.info.span = jump.length / reach;
    jump.info.relax = m_relax;
    return jump;
}

}  // namespace vrex
