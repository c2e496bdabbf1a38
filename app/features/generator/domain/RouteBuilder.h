#pragma once

#include "features/generator/domain/GenPick.h"
#include "features/generator/domain/GeneratedRoute.h"
#include "features/generator/domain/GeneratorOptions.h"
#include "features/generator/domain/PreparedWall.h"
#include "features/generator/domain/RoutePath.h"
#include "features/generator/domain/RouteScore.h"

#include <QList>
#include <QPointF>

#include <cstdint>
#include <optional>
#include <vector>

namespace vrex {

class RandomSource;

// Holds of the wall in a builder's lists; they point into the wall's own lists, which outlive it.
using HoldRefs = std::vector<const PreparedHold*>;

// Where each hold lies against the generation's guide path, worked out once per hold. Pure values
// of (path, hold), so every builder of one generation shares it.
class PathProjections {
public:
    // Sized for the wall's hold indexes up front; a value, as the table may still grow.
    PathProjections(const RoutePath& path, const PreparedWall& wall);

    PathProjection of(const PreparedHold& hold);

private:
    const RoutePath& m_path;
    std::vector<PathProjection> m_values;  // by hold index
    std::vector<std::uint8_t> m_known;
};

// One successful builder run.
struct RouteAttempt {
    QList<GenPoint> points;
    QList<GenNote> notes;
    double score = 0;
    QList<GenArea> areas;
    std::optional<DynoInfo> dynoInfo;
};

// A jump found from the current hand.
struct DynoMove {
    const PreparedHold* target = nullptr;
    HoldRefs feet;      // 1 to 3, first, second, third
    DynoInfo info;
    double length = 0;  // metres from the jumping hand to the target
    double want = 0;    // the wanted jump length in metres
};

// The state of one attempt at a route: the holds used so far, the notes and foot areas, and the
// values worked out on first use. Two of those draw from the shared source at the moment of their
// first use (the move-length scale and where a dyno becomes due), which fixes their place in the
// sequence of draws, so they stay lazy. Run once by build().
class RouteBuilder {
public:
    RouteBuilder(const PreparedWall& wall, const GeneratorOptions& options, const RoutePath& path,
                 PathProjections& projections, RandomSource& random, int relax, double t);

    std::optional<RouteAttempt> build();

    // The steps of build(), open so that the engine's tests can run one on a made state.

    // The hands of the route so far, in the order they were taken.
    struct Climb {
        HoldRefs starts;
        HoldRefs moves;
        HoldRefs tops;
        const PreparedHold* current = nullptr;
        std::vector<ScoredMove> lengths;  // one per move: its length and wanted length, the rest when scored
        std::optional<DynoMove> dyno;
    };

    // Start hands (the route's first steps).
    HoldRefs startCandidates() const;
    bool pickStartHands(Climb& climb);
    const PreparedHold* previousHand(const Climb& climb) const;

    // The move loop and its candidates.
    bool climbToTops(Climb& climb);
    HoldRefs endTops() const;
    HoldRefs along(const HoldRefs& advancing, double widen);
    HoldRefs advancingHands(const PreparedHold& current, const PathProjection& at, double maxLength);
    HoldRefs lastResortHands(const PreparedHold& current, const PathProjection& at);
    HoldRefs pickTops(const PreparedHold& current, const HoldRefs& reachable);

    // After the loop: the zone hold (or none) and the finished attempt.
    const PreparedHold* pickZone(const Climb& climb);
    RouteAttempt finish(const Climb& climb, const HoldRefs& startFeet, const HoldRefs& trackingFeet,
                        const PreparedHold* zone);

    // Feet: below the start hands, then in a cone below each hand.
    HoldRefs startFeet(const HoldRefs& startHands);
    HoldRefs trackingFeet(const HoldRefs& placed, const HoldRefs& hands);
    static GenArea area(double x, double s, double depth1, double depth2, double half, double k, bool used);
    double coneTangent() const;

    // The dyno: a long move to a forgiving hold with feet for the take-off, or none.
    std::optional<DynoMove> dynoMove(const PreparedHold& current, const PreparedHold* previous, double p0);
    HoldRefs dynoCandidates(const PreparedHold& current, double p0, std::uint8_t grips, double widen,
                            double want, double tolerance, double leastProgress);
    const PreparedHold* dynoFoot(double x, double s, const HoldRefs& exclude, double radius,
                                 const PreparedHold& target) const;

    // The operations every step uses.
    static double dist(const PreparedHold& a, const PreparedHold& b);
    static double distTo(const PreparedHold& hold, double xm, double sm);
    PathProjection on(const PreparedHold& hold) { return m_projections.of(hold); }
    double half(double progress) const;
    double toEnd(const PreparedHold& hold) const;
    static double gripLog(HoldGrip grip, double x);
    bool easyOnly() const;
    HoldRefs gripFilter(const HoldRefs& holds);
    bool clear(const PreparedHold& hold, double gap = 0.13) const;
    static const PreparedHold* nearest(const PreparedHold& from, const HoldRefs& holds);
    bool isUsed(const PreparedHold& hold) const;
    void use(const PreparedHold& hold);

    // The scored, noisy choice: one draw per item, the first of equal values wins.
    template <typename Score>
    const PreparedHold* pick(const HoldRefs& items, Score&& score, double noise = 0.45)
    {
        const auto chosen = genpick::pick(items, score, noise, m_random);
        return chosen ? *chosen : nullptr;
    }

    // Values worked out on first use.
    double baseGap();
    double gapScale();
    double dynoAt();

    const QList<GenNote>& notes() const { return m_notes; }
    const QList<GenArea>& areas() const { return m_areas; }

private:
    const PreparedWall& m_wall;
    const GeneratorOptions m_options;
    const RoutePath& m_path;
    PathProjections& m_projections;
    RandomSource& m_random;
    const int m_relax;
    const double m_t;
    const double m_reach;
    const double m_moveCap;
    const double m_footGap;
    const QPointF m_end;

    QList<GenNote> m_notes;
    QList<GenArea> m_areas;
    std::vector<std::uint8_t> m_usedFlags;  // by hold index
    HoldRefs m_used;
    bool m_mediumFallback = false;

    std::optional<double> m_baseGap;
    std::optional<double> m_gapScale;
    std::optional<double> m_dynoAt;
};

}  // namespace vrex
