// The route builder's shared operations: distances, the path and corridor, the grip filter of the
// easiest level, the used holds and the values worked out on first use.
#include "features/generator/domain/RouteBuilder.h"

#include "features/generator/domain/GenMath.h"
#include "features/generator/domain/RandomSource.h"
#include "features/generator/domain/RouteGenerator.h"

#include <algorithm>
#include <limits>

namespace vrex {

// Hands and feet share one index space, so the table covers the largest index in either list. A
// wall without holds leaves it empty, and of() grows it when needed.
PathProjections::PathProjections(const RoutePath& path, const PreparedWall& wall)
    : m_path(path)
{
    int largest = -1;
    for (const PreparedHold& hold : wall.holds)
        largest = std::max(largest, hold.index);
    for (const PreparedHold& hold : wall.feet)
        largest = std::max(largest, hold.index);
    m_values.resize(static_cast<std::size_t>(largest + 1));
    m_known.resize(static_cast<std::size_t>(largest + 1), 0);
}

PathProjection PathProjections::of(const PreparedHold& hold)
{
    const auto index = static_cast<std::size_t>(std::max(hold.index, 0));
    if (index >= m_values.size()) {
        m_values.resize(index + 1);
        m_known.resize(index + 1, 0);
    }
    if (!m_known[index]) {
        m_values[index] = m_path.project(hold.xm, hold.sm);
        m_known[index] = 1;
    }
    return m_values[index];
}

// Relax is held to 0..2. With a reach of 2 m the move cap is 2 m, or 1.5 m for campus, and the
// foot gap is 0.5 m. The wall, path, projections and random source are kept by reference and must
// outlive the builder.
RouteBuilder::RouteBuilder(const PreparedWall& wall, const GeneratorOptions& options, const RoutePath& path,
                           PathProjections& projections, RandomSource& random, int relax, double t)
    : m_wall(wall)
    , m_options(options)
    , m_path(path)
    , m_projections(projections)
    , m_random(random)
    , m_relax(std::clamp(relax, 0, 2))
    , m_t(t)
    , m_reach(wall.reach)
    , m_moveCap(options.campus ? 0.75 * wall.reach : wall.reach)
    , m_footGap(0.25 * wall.reach)
    , m_end(path.at(1))
{
}

double RouteBuilder::dist(const PreparedHold& a, const PreparedHold& b)
{
    const double dx = a.xm - b.xm;
    const double ds = a.sm - b.sm;
    return genmath::sqrt(dx * dx + ds * ds);
}

double RouteBuilder::distTo(const PreparedHold& hold, double xm, double sm)
{
    const double dx = hold.xm - xm;
    const double ds = hold.sm - sm;
    return genmath::sqrt(dx * dx + ds * ds);
}

double RouteBuilder::half(double progress) const
{
    return RouteGenerator::bandHalf(m_options, m_reach, progress);
}

double RouteBuilder::toEnd(const PreparedHold& hold) const
{
    return distTo(hold, m_end.x(), m_end.y());
}

// gripMix gives no share below 0.01, so the logarithm stays finite and no lower than about -4.6.
double RouteBuilder::gripLog(HoldGrip grip, double x)
{
    return genmath::log(RouteGenerator::gripMix(x)[static_cast<std::size_t>(holdGripIndex(grip))]);
}

bool RouteBuilder::easyOnly() const
{
    return m_options.effectiveLevel() < 0.5;
}

// A list that is not empty never comes back empty, so callers can read an empty result as "no
// candidates at all". Above the easiest level the list passes through unchanged.
HoldRefs RouteBuilder::gripFilter(const HoldRefs& holds)
{
    if (!easyOnly() || holds.empty())
        return holds;
    HoldRefs easy;
    for (const PreparedHold* hold : holds) {
        if (hold->grip == HoldGrip::easy)
            easy.push_back(hold);
    }
    if (!easy.empty())
        return easy;
    // The easiest level found no easy hold here: a medium one (or any) has to do, and the route says so.
    m_mediumFallback = true;
    HoldRefs notHard;
    for (const PreparedHold* hold : holds) {
        if (hold->grip != HoldGrip::hard)
            notHard.push_back(hold);
    }
    return notHard.empty() ? holds : notHard;
}

// The gap is measured between the holds' edges as given by their extras: with extras of 0.05 and
// 0.1 and the default gap, the centres must be at least 0.28 m apart.
bool RouteBuilder::clear(const PreparedHold& hold, double gap) const
{
    for (const PreparedHold* used : m_used) {
        if (dist(*used, hold) < used->extra + gap + hold.extra)
            return false;
    }
    return true;
}

// Null for an empty list; the earlier hold wins at equal distance.
const PreparedHold* RouteBuilder::nearest(const PreparedHold& from, const HoldRefs& holds)
{
    const PreparedHold* best = nullptr;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const PreparedHold* hold : holds) {
        const double d = dist(from, *hold);
        if (!best || d < bestDistance) {
            best = hold;
            bestDistance = d;
        }
    }
    return best;
}

bool RouteBuilder::isUsed(const PreparedHold& hold) const
{
    const auto index = static_cast<std::size_t>(std::max(hold.index, 0));
    return index < m_usedFlags.size() && m_usedFlags[index];
}

// Keeps the flags and the list in step, since isUsed() reads the flags and clear() walks the list.
// The address is stored, so the hold must be the wall's own and not a copy. A second call for the
// same hold does nothing.
void RouteBuilder::use(const PreparedHold& hold)
{
    if (isUsed(hold))
        return;
    const auto index = static_cast<std::size_t>(std::max(hold.index, 0));
    if (index >= m_usedFlags.size())
        m_usedFlags.resize(index + 1, 0);
    m_usedFlags[index] = 1;
    m_used.push_back(&hold);
}

// Uses no draw, so it may be called at any point without shifting the random sequence.
double RouteBuilder::baseGap()
{
    if (!m_baseGap)
        m_baseGap = RouteGenerator::targetGap(HoldGrip::medium, HoldGrip::medium, m_t, 0);
    return *m_baseGap;
}

double RouteBuilder::gapScale()
{
    if (!m_gapScale) {
        const double u = m_random.nextDouble();
        // The draw varies the density's factor by up to a tenth either way: at density 0.5 the
        // scale lies from 0.9 to just under 1.1.
        double scale = RouteGenerator::densityScale(m_options.density) * (0.9 + 0.2 * u);
        // Campus moves stay short whatever the density asks for.
        if (m_options.campus)
            scale = std::min(scale, 0.7 / std::max(baseGap(), 0.05));
        m_gapScale = scale;
    }
    return *m_gapScale;
}

// Somewhere from 0.3 to just under 0.55 of the path. The first call takes a draw, so callers test
// that a dyno is wanted before asking.
double RouteBuilder::dynoAt()
{
    if (!m_dynoAt)
        m_dynoAt = 0.3 + 0.25 * m_random.nextDouble();
    return *m_dynoAt;
}

}  // namespace vrex
