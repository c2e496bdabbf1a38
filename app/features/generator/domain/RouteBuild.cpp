// One attempt at a route, in the order its draws are bound to: start hands, the move loop with
// tops and dyno, start feet, the zone hold, tracking feet; then the notes, points and score.
#include "features/generator/domain/RouteBuilder.h"

#include "features/generator/domain/RouteGenerator.h"

namespace vrex {

// Gives nothing as soon as the hands fail, before any feet or zone are chosen. The draws already
// taken from the shared source stay taken, so the next attempt continues from there.
std::optional<RouteAttempt> RouteBuilder::build()
{
    Climb climb;
    if (!pickStartHands(climb) || !climbToTops(climb))
        return std::nullopt;
    // The climb can reach the tops without having found a jump. Such a route is rejected here,
    // which lets the generator move on to a higher relax level.
    if (m_options.dyno && !climb.dyno)
        return std::nullopt;

    const bool usesFeet = m_options.usesFeet();
    const HoldRefs feet = usesFeet ? startFeet(climb.starts) : HoldRefs{};
    const PreparedHold* zone = nullptr;
    // The zone pick draws from the random source, so moving it past the tracking feet would change
    // the routes that existing seeds give.
    if (m_options.zone)
        zone = pickZone(climb);
    HoldRefs tracking;
    if (usesFeet) {
        HoldRefs placed = feet;
        // Only moves and tops are passed on as hands; the start hands already had their feet from
        // startFeet.
        HoldRefs hands = climb.moves;
        if (climb.dyno)
            placed.insert(placed.end(), climb.dyno->feet.begin(), climb.dyno->feet.end());
        hands.insert(hands.end(), climb.tops.begin(), climb.tops.end());
        tracking = trackingFeet(placed, hands);
    }
    if (m_mediumFallback)
        m_notes.append(GenNote::mediumGripUsed);
    return finish(climb, feet, tracking, zone);
}

const PreparedHold* RouteBuilder::pickZone(const Climb& climb)
{
    HoldRefs middle;
    for (const PreparedHold* move : climb.moves) {
        const double p = on(*move).t;
        if (p >= 0.3 && p <= 0.8)
            middle.push_back(move);
    }
    if (!middle.empty()) {
        return pick(
            middle,
            [&](const PreparedHold* hold) {
                const double off = on(*hold).t - 0.55;
                const double hard = hold->grip == HoldGrip::hard ? 1.2 : 0.0;
                const double easy = hold->grip == HoldGrip::easy ? 0.4 : 0.0;
                return -4 * (off * off) - hard + easy;
            },
            0.3);
    }
    // Reached only when no move lies in the middle range. From three moves on the middle one
    // serves: index 1 of three, index 2 of four.
    if (climb.moves.size() < 3) {
        m_notes.append(GenNote::zoneTooShort);
        return nullptr;
    }
    return climb.moves[climb.moves.size() / 2];
}

RouteAttempt RouteBuilder::finish(const Climb& climb, const HoldRefs& startFeet, const HoldRefs& trackingFeet,
                                  const PreparedHold* zone)
{
    RouteAttempt attempt;
    const auto add = [&](const PreparedHold* hold, GenRole role) {
        attempt.points.append(GenPoint{hold->x, hold->y, role, hold->outline, hold->size});
    };
    for (const PreparedHold* hold : climb.starts)
        add(hold, GenRole::start);
    // The zone is one of the moves, so it changes that point's role and adds no point. A null zone
    // matches no hold.
    for (const PreparedHold* hold : climb.moves)
        add(hold, hold == zone ? GenRole::zone : GenRole::move);
    for (const PreparedHold* hold : climb.tops)
        add(hold, GenRole::top);
    for (const PreparedHold* hold : startFeet)
        add(hold, GenRole::foot);
    for (const PreparedHold* hold : trackingFeet)
        add(hold, GenRole::foot);
    // Free feet name no holds, not even the dyno's.
    if (climb.dyno && m_options.usesFeet()) {
        for (const PreparedHold* hold : climb.dyno->feet)
            add(hold, GenRole::dynoFoot);
    }

    RouteScoreInput score;
    score.reach = m_reach;
    score.gripMix = RouteGenerator::gripMix(m_t);
    // The lengths hold one entry per move in the same order, which is what lets the loop below
    // index both lists with i. The climb has to append to both together.
    score.moves = climb.lengths;
    for (std::size_t i = 0; i < climb.moves.size(); ++i) {
        const PathProjection p = on(*climb.moves[i]);
        score.moves[i].offPath = p.d;
        score.moves[i].halfWidth = half(p.t);
        score.moves[i].progress = p.t;
    }
    for (const HoldRefs* hands : {&climb.starts, &climb.moves, &climb.tops}) {
        for (const PreparedHold* hold : *hands)
            ++score.gripCounts[static_cast<std::size_t>(holdGripIndex(hold->grip))];
    }

    attempt.notes = m_notes;
    attempt.score = routeCost(score).score();
    attempt.areas = m_areas;
    if (climb.dyno)
        attempt.dynoInfo = climb.dyno->info;
    return attempt;
}

}  // namespace vrex
