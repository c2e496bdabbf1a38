// The move loop: from the start up the guide path one hand move at a time, each a scored, noisy
// choice among the hands ahead inside the corridor, until tops are in reach (or a dyno is due).
#include "features/generator/domain/RouteBuilder.h"

#include "features/generator/domain/RouteGenerator.h"

#include <algorithm>
#include <array>
#include <limits>

namespace vrex {

namespace {

constexpr int kBuilderMaxSteps = 30;
constexpr std::array<double, 3> kBuilderWidenings{1.6, 2.5, 4.0};

}  // namespace

// Falls back to every top when none lies near the path's end, so the result is empty only for a
// wall without tops.
HoldRefs RouteBuilder::endTops() const
{
    const double radius = std::max(0.6 * m_reach, half(1) + 0.4);
    HoldRefs near;
    HoldRefs all;
    for (const PreparedHold& top : m_wall.tops) {
        all.push_back(&top);
        if (toEnd(top) <= radius)
            near.push_back(&top);
    }
    return near.empty() ? all : near;
}

HoldRefs RouteBuilder::advancingHands(const PreparedHold& current, const PathProjection& at, double maxLength)
{
    // Everything `along` asks but the corridor, which each widening tests on this list; the cheap
    // tests first, the projection last (all are pure, so their order changes nothing).
    const double pathLength = m_path.length();
    HoldRefs advancing;
    for (const PreparedHold& hold : m_wall.hands) {
        if (isUsed(hold))
            continue;
        const double d = dist(current, hold);
        if (d > maxLength || !clear(hold))
            continue;
        // The gain is progress along the path in metres, checked against the straight distance. A
        // hold 1 m away must gain 0.3 to 1.75 m, which drops sideways moves and holds that project
        // onto a far later part of the path.
        const double gain = (on(hold).t - at.t) * pathLength;
        if (gain >= std::max(0.3 * d, 0.1) && gain <= 1.5 * d + 0.25)
            advancing.push_back(&hold);
    }
    return advancing;
}

// A widening of 1 is the corridor itself; larger factors admit holds further off the path from the
// same list.
HoldRefs RouteBuilder::along(const HoldRefs& advancing, double widen)
{
    HoldRefs inBand;
    for (const PreparedHold* hold : advancing) {
        const PathProjection p = on(*hold);
        if (p.d <= half(p.t) * widen)
            inBand.push_back(hold);
    }
    return inBand;
}

// Drops the corridor and the gain limits: any unused hold further along the path will do, up to
// the full move cap and with a clearance of 0.1 instead of 0.13.
HoldRefs RouteBuilder::lastResortHands(const PreparedHold& current, const PathProjection& at)
{
    HoldRefs ahead;
    for (const PreparedHold& hold : m_wall.hands) {
        if (isUsed(hold) || dist(current, hold) > m_moveCap || !clear(hold, 0.1))
            continue;
        if (on(hold).t > at.t)
            ahead.push_back(&hold);
    }
    return ahead;
}

// Needs climb.current set, as each step starts by reading it. True means the tops are filled in;
// false leaves a partly filled climb that build() discards.
bool RouteBuilder::climbToTops(Climb& climb)
{
    // Asking for the scale here puts its draw, if not yet taken, ahead of every draw the loop
    // makes.
    const double scale = gapScale();
    // With a reach of 1.8 m, t 0 and scale 1, maxGap allows 0.45 of reach and the usual gap 1.5 *
    // 0.2, so the cap is 0.81 m. A large scale can raise it, but not past the move cap.
    const double stepCap =
        std::min(m_moveCap, m_reach * std::max(RouteGenerator::maxGap(m_t), 1.5 * scale * baseGap()));
    const HoldRefs ends = endTops();
    const double pathLength = m_path.length();

    for (int step = 0; step < kBuilderMaxSteps; ++step) {
        const PreparedHold& current = *climb.current;
        const PathProjection at = on(current);

        HoldRefs reachable;
        double nearTop = std::numeric_limits<double>::infinity();
        for (const PreparedHold* top : ends) {
            const double d = dist(current, *top);
            // A top may sit slightly lower than the current hand, by less than 0.15 m.
            if (!isUsed(*top) && d <= stepCap && top->sm > current.sm - 0.15) {
                reachable.push_back(top);
                nearTop = std::min(nearTop, d);
            }
        }

        const HoldRefs advancing = advancingHands(current, at, stepCap);
        HoldRefs inBand = along(advancing, 1);
        const auto isEasy = [](const PreparedHold* hold) { return hold->grip == HoldGrip::easy; };
        if (easyOnly() && std::none_of(inBand.begin(), inBand.end(), isEasy)) {
            // The easiest level looks a little shorter for an easy hold before settling for less.
            HoldRefs easier;
            // This search has its own limit of 0.85 of reach, or the move cap if that is less, so
            // it can find easy holds beyond stepCap.
            for (const PreparedHold* hold :
                 along(advancingHands(current, at, std::min(0.85 * m_reach, m_moveCap)), 1)) {
                if (isEasy(hold))
                    easier.push_back(hold);
            }
            if (!easier.empty())
                inBand = easier;
        }
        HoldRefs next = gripFilter(inBand);
        // The corridor widens only while nothing was found, so the narrowest one that holds a
        // candidate decides. The last resort comes after all three.
        for (double widen : kBuilderWidenings) {
            if (!next.empty())
                break;
            next = gripFilter(along(advancing, widen));
        }
        if (next.empty())
            next = gripFilter(lastResortHands(current, at));

        // No next hold is chosen yet, so a medium one without load stands in. The value only
        // decides whether a top is close enough.
        const double wanted =
            RouteGenerator::targetGap(current.grip, HoldGrip::medium, m_t, 0) * m_reach * scale;
        // Tops are taken when there is no other way on, at the path's end, in the last two steps,
        // or from 0.6 of the path when one is within 1.3 times the wanted length: 1.04 m for a
        // wanted 0.8 m.
        if (!reachable.empty()
            && (next.empty() || at.t >= 0.97 || step >= 28 || (at.t >= 0.6 && nearTop <= 1.3 * wanted))) {
            HoldRefs tops = pickTops(current, reachable);
            // Without tops from pickTops the step carries on as an ordinary move.
            if (!tops.empty()) {
                climb.tops = std::move(tops);
                return true;
            }
        }

        // The order of the tests matters: dynoAt() draws on its first call, so a route without a
        // dyno must not get that far.
        if (m_options.dyno && !climb.dyno && at.t >= dynoAt()) {
            std::optional<DynoMove> jump = dynoMove(current, previousHand(climb), at.t);
            // When no jump is found the step makes a normal move, and the next steps try again.
            if (jump) {
                const PreparedHold* target = jump->target;
                climb.lengths.push_back(ScoredMove{jump->length, jump->want});
                climb.moves.push_back(target);
                use(*target);
                climb.current = target;
                climb.dyno = std::move(jump);
                continue;
            }
        }

        // Tested only now because tops or a dyno can continue the climb even when no ordinary hold
        // is left.
        if (next.empty())
            return false;
        // An easy level with a dyno still to come prefers easy holds, from which a dyno may leave.
        const bool easyBonus =
            m_options.dyno && !climb.dyno && m_options.effectiveLevel() <= 6 && at.t >= dynoAt() - 0.2;
        // Four parts are weighed: length, grip share, distance from the path and progress per
        // metre. With a reach of 1.8 m and a wanted 0.8 m, a move 0.19 m too long or too short
        // costs about 1, and a hold on the corridor's edge costs 1.2. A move straight along the
        // path earns 0.5.
        const PreparedHold* chosen = pick(
            next,
            [&](const PreparedHold* hold) {
                const double d = dist(current, *hold);
                const double load = RouteGenerator::load(hold->angle, hold->height);
                const double want = std::min(
                    RouteGenerator::targetGap(current.grip, hold->grip, m_t, load) * m_reach * scale, stepCap);
                const PathProjection p = on(*hold);
                const double miss = (d - want) / (0.12 * m_reach + 0.2 * want);
                // The lower bounds of 0.05 here and on the distance below keep the divisions from
                // blowing up.
                const double off = p.d / std::max(half(p.t), 0.05);
                const double bonus = easyBonus && hold->grip == HoldGrip::easy ? 1.0 : 0.0;
                return -4 * (miss * miss) + gripLog(hold->grip, m_t) - 1.2 * (off * off)
                       + 0.5 * (p.t - at.t) * pathLength / std::max(d, 0.05) + bonus;
            },
            0.6);
        if (!chosen)
            return false;
        const double load = RouteGenerator::load(chosen->angle, chosen->height);
        // Recorded for the route's score without the stepCap limit that the pick applies.
        const double wantedLength = RouteGenerator::targetGap(current.grip, chosen->grip, m_t, load) * m_reach * scale;
        climb.lengths.push_back(ScoredMove{dist(current, *chosen), wantedLength});
        climb.moves.push_back(chosen);
        use(*chosen);
        climb.current = chosen;
    }
    // Thirty steps without reaching tops count as a failed attempt.
    return false;
}

}  // namespace vrex
