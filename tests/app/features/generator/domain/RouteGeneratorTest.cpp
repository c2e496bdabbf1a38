// Whole generations: on made walls whose every distance and progress is known (arg-max choices
// under a constant source, the number and order of draws, failures, notes, ties) and on the
// 300-hold sample wall (repeatability, campus and free-feet routes, the feet's spacing).
#include "features/generator/domain/RouteGenerator.h"

#include "features/generator/domain/PreparedWall.h"
#include "features/generator/domain/RouteScore.h"
#include "features/generator/domain/WallTemplate.h"
#include "tools/template-seed/SampleTemplate.h"

#include "EngineFixture.h"
#include "GeometryFixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

namespace vrex {
namespace {

using enginetest::holdAt;
using enginetest::holdIds;
using enginetest::Kind;
using enginetest::ladder;
using enginetest::MadeWall;
using enginetest::PlannedRandom;
using enginetest::rolesOf;
using enginetest::verticalPath;
using R = GenRole;

// One hand, free feet, the guide path straight up the ladder from its start to its top.
GeneratorOptions ladderOptions(int rungs, double spacing = 0.5)
{
    GeneratorOptions options;
    options.feet = FeetRule::allFeet;
    options.startHands = 1;
    options.shape = RouteShape::custom;
    options.customPath = verticalPath(0.5, 0.5 + spacing * (rungs + 1));
    return options;
}

const PreparedWall& sampleWall()
{
    static const PreparedWall wall = PreparedWall::from(
        WallTemplate::fromMap(QString::fromLatin1(tools::kSampleTemplateId), tools::sampleTemplateDocument()));
    return wall;
}

// The score of a ladder route of `moves` moves of 0.5 m, all medium, on the path of ladderOptions.
double ladderScore(int moves, double gapScale, double reach = 1.5)
{
    const double t = 0.2;
    const double wanted = RouteGenerator::targetGap(HoldGrip::medium, HoldGrip::medium, t, 0) * reach * gapScale;
    const double miss = (0.5 - wanted) / (0.2 * wanted + 0.12 * reach);
    const double a = miss * miss;
    const auto mix = RouteGenerator::gripMix(t);
    const double b = mix[0] + (1 - mix[1]) + mix[2];
    const double d = moves <= 1 ? 0.6 : moves == 2 ? 0.2 : 0.0;
    const double e = std::max(0.7 - static_cast<double>(moves) / (moves + 1), 0.0);
    return -(2.5 * a + 1.2 * b + d + 1.5 * e * e);
}

TEST(RouteGenerator, tooFewHandAndTopHoldsFailAtOnceWithoutADraw)
{
    struct Case {
        const char* name;
        PreparedWall wall;
        bool campus;
    };
    const Case cases[] = {
        {"two hands, no top", MadeWall().add(Kind::start, 0, 0.5).add(Kind::hand, 0, 1).wall(), false},
        {"hard tops dropped for campus",
         MadeWall()
             .add(Kind::start, 0, 0.5)
             .add(Kind::top, 0, 1.5)
             .add(Kind::top, 0.3, 1.5, HoldGrip::hard)
             .add(Kind::top, -0.3, 1.5, HoldGrip::hard)
             .wall(),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GeneratorOptions options;
        options.campus = c.campus;
        geometrytest::ScriptedRandom random({});
        const GeneratedRoute route = RouteGenerator::generate(c.wall, options, 42, random);
        ASSERT_EQ(route.failure, GenFailure::fewHolds);
        EXPECT_EQ(random.drawsTaken + random.wholesTaken + random.booleansTaken, 0);
        EXPECT_TRUE(route.path.isEmpty());
        EXPECT_TRUE(route.points.isEmpty());
        EXPECT_TRUE(route.areas.isEmpty());
        EXPECT_TRUE(route.notes.isEmpty());
        EXPECT_FALSE(route.dynoInfo.has_value());
        EXPECT_EQ(route.score, -std::numeric_limits<double>::infinity());
        EXPECT_EQ(route.seed, 42);
        EXPECT_EQ(route.options, options);
    }
    // The same four holds without the campus rule are enough.
    const GeneratedRoute full = RouteGenerator::generate(cases[1].wall, GeneratorOptions(), 42);
    EXPECT_NE(full.failure, GenFailure::fewHolds);
}

TEST(RouteGenerator, aLadderIsClimbedRungByRungWithTheBoundNumberOfDraws)
{
    // Per attempt: the start (one candidate), the move-length scale, one move candidate per rung,
    // the top; six attempts; the drawn path draws nothing.
    for (int rungs : {1, 2, 3, 6}) {
        SCOPED_TRACE(rungs);
        PlannedRandom random;
        const PreparedWall wall = ladder(rungs).wall();
        const GeneratedRoute route = RouteGenerator::generate(wall, ladderOptions(rungs), 7, random);
        ASSERT_FALSE(route.failure.has_value());
        QList<int> expectedIds{0};
        QList<GenRole> expectedRoles{R::start};
        for (int i = 1; i <= rungs; ++i) {
            expectedIds.append(i);
            expectedRoles.append(R::move);
        }
        expectedIds.append(rungs + 1);
        expectedRoles.append(R::top);
        EXPECT_EQ(holdIds(wall, route), expectedIds);
        EXPECT_EQ(rolesOf(route), expectedRoles);
        EXPECT_EQ(route.handMoves(), rungs);
        EXPECT_EQ(random.draws, 6 * (rungs + 3));
        EXPECT_EQ(random.wholes + random.booleans, 0);
        EXPECT_TRUE(route.notes.isEmpty());
        EXPECT_TRUE(route.areas.isEmpty());
        EXPECT_EQ(route.path, verticalPath(0.5, 0.5 + 0.5 * (rungs + 1)));
        EXPECT_NEAR(route.score, ladderScore(rungs, 1.0), 1e-12);
    }
}

TEST(RouteGenerator, theMoveLengthScaleIsDrawnRightAfterTheStartHands)
{
    // Each attempt of the three-rung ladder draws six times: start, scale, three moves, top. A
    // draw of 0 scales the wanted moves by 0.9 only where the scale is drawn.
    struct Case {
        int position;
        double gapScale;
    };
    for (const Case c : {Case{0, 1.0}, Case{1, 0.9}, Case{2, 1.0}, Case{5, 1.0}}) {
        SCOPED_TRACE(c.position);
        std::map<int, double> plan;
        for (int attempt = 0; attempt < 6; ++attempt)
            plan[attempt * 6 + c.position] = 0.0;
        PlannedRandom random(0.5, plan);
        const GeneratedRoute route = RouteGenerator::generate(ladder(3).wall(), ladderOptions(3), 1, random);
        EXPECT_NEAR(route.score, ladderScore(3, c.gapScale), 1e-12);
        EXPECT_EQ(random.draws, 36);
    }
    EXPECT_NE(ladderScore(3, 0.9), ladderScore(3, 1.0));
}

TEST(RouteGenerator, anAttemptWithFeetAndAZoneDrawsInTheBoundOrder)
{
    // The three-rung ladder with a foot below the start and one beside the last rung. Per attempt,
    // 11 reals: 0 start, 1 scale, 2-4 moves, 5 top, 6 the start foot (one candidate), 7-8 the zone
    // (rungs 2 and 3, at progress 0.5 and 0.75), 9 the chance for rung 3 (rungs 1 and 2 stand over
    // the start foot already, the top over the foot found for rung 3), 10 its second foot's chance;
    // and one whole number, the foot of rung 3 from its pool of one.
    MadeWall made = ladder(3);
    made.add(Kind::foot, 0.3, 0.0).add(Kind::foot, 0.5, 1.2);
    const PreparedWall wall = made.wall();
    GeneratorOptions options = ladderOptions(3);
    options.feet = FeetRule::tracking;
    options.zone = true;
    struct Case {
        const char* name;
        std::map<int, double> perAttempt;
        QList<GenRole> roles;
    };
    const Case cases[] = {
        {"constant", {}, {R::start, R::move, R::zone, R::move, R::top, R::foot, R::foot}},
        // Noise for the zone's second candidate outweighs its distance from the middle.
        {"zone draws", {{7, 0.001}, {8, 0.999}}, {R::start, R::move, R::move, R::zone, R::top, R::foot, R::foot}},
        // The same values two places earlier fall on the top and the start foot, one candidate each.
        {"earlier", {{5, 0.001}, {6, 0.999}}, {R::start, R::move, R::zone, R::move, R::top, R::foot, R::foot}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<int, double> plan;
        for (int attempt = 0; attempt < 6; ++attempt) {
            for (const auto& [position, value] : c.perAttempt)
                plan[attempt * 11 + position] = value;
        }
        PlannedRandom random(0.5, plan);
        const GeneratedRoute route = RouteGenerator::generate(wall, options, 2, random);
        ASSERT_FALSE(route.failure.has_value());
        EXPECT_EQ(rolesOf(route), c.roles);
        EXPECT_EQ(holdIds(wall, route), (QList<int>{0, 1, 2, 3, 4, 5, 6}));
        QList<bool> used;
        for (const GenArea& area : route.areas)
            used.append(area.used);
        EXPECT_EQ(used, (QList<bool>{true, false, false, true, false}));
        EXPECT_TRUE(route.notes.isEmpty());
        EXPECT_EQ(random.draws, 66);
        EXPECT_EQ(random.bounds, QList<int>(6, 1));
    }
}

TEST(RouteGenerator, equalScoresGoToTheAttemptBuiltFirst)
{
    // Mirror-image starts and tops: a route up either side scores exactly the same. Each attempt
    // draws for the two starts, the scale and the one reachable top; the draws make the first
    // attempt take one side and the five after it the other.
    const PreparedWall wall = MadeWall(2.0)
                                  .add(Kind::start, -0.3, 0.5)
                                  .add(Kind::start, 0.3, 0.5)
                                  .add(Kind::top, -0.3, 1.5)
                                  .add(Kind::top, 0.3, 1.5)
                                  .wall();
    GeneratorOptions options = ladderOptions(1);
    options.customPath = verticalPath(0.5, 1.5);
    struct Case {
        bool firstTakesLeft;
        QList<int> expected;
    };
    for (const Case& c : {Case{true, {0, 2}}, Case{false, {1, 3}}}) {
        std::map<int, double> plan;
        for (int attempt = 0; attempt < 6; ++attempt) {
            const bool left = (attempt == 0) == c.firstTakesLeft;
            plan[attempt * 4] = left ? 0.9 : 0.1;
            plan[attempt * 4 + 1] = left ? 0.1 : 0.9;
        }
        PlannedRandom random(0.5, plan);
        const GeneratedRoute route = RouteGenerator::generate(wall, options, 3, random);
        EXPECT_EQ(holdIds(wall, route), c.expected);
        EXPECT_EQ(random.draws, 24);
    }
}

TEST(RouteGenerator, theZoneIsTheMiddleMoveOrANoteOnShortRoutes)
{
    struct Case {
        const char* name;
        int rungs;
        double pathTop;  // a path far above the top leaves every move below 0.3
        QList<GenRole> roles;
        QList<GenNote> notes;
        int zoneDraws;
    };
    const Case cases[] = {
        {"two moves out of range", 2, 10.5, {R::start, R::move, R::move, R::top}, {GenNote::zoneTooShort}, 0},
        {"four moves out of range", 4, 10.5, {R::start, R::move, R::move, R::zone, R::move, R::top}, {}, 0},
        // Progress 1/6 .. 5/6: three moves in range, the one at 0.5 nearest the wanted 0.55.
        {"five moves, picked", 5, 3.5, {R::start, R::move, R::move, R::zone, R::move, R::move, R::top}, {}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GeneratorOptions options = ladderOptions(c.rungs);
        options.zone = true;
        options.customPath = verticalPath(0.5, c.pathTop);
        PlannedRandom random;
        const GeneratedRoute route = RouteGenerator::generate(ladder(c.rungs).wall(), options, 0, random);
        EXPECT_EQ(rolesOf(route), c.roles);
        EXPECT_EQ(route.notes, c.notes);
        EXPECT_EQ(route.handMoves(), c.rungs);
        EXPECT_EQ(random.draws, 6 * (c.rungs + 3 + c.zoneDraws));
    }
}

TEST(RouteGenerator, theEasiestLevelPrefersEasyHoldsAndSaysWhenItHadToUseOthers)
{
    GeneratorOptions easiest = ladderOptions(3).copyWith({.level = 0, .clearFineLevel = true});
    {
        // Nothing easy anywhere: medium holds, with the note.
        const PreparedWall wall = ladder(3).wall();
        const GeneratedRoute route = RouteGenerator::generate(wall, easiest, 0);
        EXPECT_EQ(holdIds(wall, route), (QList<int>{0, 1, 2, 3, 4}));
        EXPECT_EQ(route.notes, QList<GenNote>{GenNote::mediumGripUsed});
    }
    {
        // An easy hold a little beyond the step (1 m up, within 0.85 of reach) is taken over the
        // medium one half-way.
        const PreparedWall wall = MadeWall()
                                      .add(Kind::start, 0, 0.5, HoldGrip::easy)
                                      .add(Kind::hand, 0, 1.0)
                                      .add(Kind::hand, 0, 1.5, HoldGrip::easy)
                                      .add(Kind::top, 0, 2.0, HoldGrip::easy)
                                      .wall();
        easiest.customPath = verticalPath(0.5, 2.0);
        const GeneratedRoute route = RouteGenerator::generate(wall, easiest, 0);
        EXPECT_EQ(holdIds(wall, route), (QList<int>{0, 2, 3}));
        EXPECT_EQ(rolesOf(route), (QList<GenRole>{R::start, R::move, R::top}));
        EXPECT_TRUE(route.notes.isEmpty());
    }
}

TEST(RouteGenerator, attemptsThatCannotFinishEndInCannotBuild)
{
    {
        // Tops only: no attempt finds a start, and none draws; the path's four draws come first.
        const PreparedWall wall =
            MadeWall().add(Kind::top, -0.3, 2).add(Kind::top, 0, 2.1).add(Kind::top, 0.3, 2).wall();
        PlannedRandom random;
        const GeneratedRoute route = RouteGenerator::generate(wall, GeneratorOptions(), 5, random);
        EXPECT_EQ(route.failure, GenFailure::cannotBuild);
        EXPECT_EQ(random.draws, 4);
        EXPECT_TRUE(route.points.isEmpty());
        EXPECT_TRUE(route.path.isEmpty());
        EXPECT_EQ(route.score, -std::numeric_limits<double>::infinity());
    }
    {
        // Thirty steps up a long ladder without reaching its top: 70 attempts of start, scale and
        // thirty moves each.
        PlannedRandom random;
        const GeneratedRoute route = RouteGenerator::generate(ladder(35).wall(), ladderOptions(35), 5, random);
        EXPECT_EQ(route.failure, GenFailure::cannotBuild);
        EXPECT_EQ(random.draws, 70 * 32);
    }
}

TEST(RouteGenerator, aDynoThatFitsNowhereIsLeftOutWithANote)
{
    // The ladder has no feet for a take-off and no hold a jump's length away. Every relax level
    // runs its 70 attempts (start, scale, the dyno's due point, three moves, top: 7 draws each,
    // the strict search from a medium hold drawing nothing), then six attempts without the dyno.
    GeneratorOptions options = ladderOptions(3);
    options.dyno = true;
    const PreparedWall wall = ladder(3).wall();
    PlannedRandom random;
    const GeneratedRoute route = RouteGenerator::generate(wall, options, 9, random);
    ASSERT_FALSE(route.failure.has_value());
    EXPECT_EQ(route.notes, QList<GenNote>{GenNote::dynoMissing});
    EXPECT_FALSE(route.dynoInfo.has_value());
    EXPECT_TRUE(route.options.dyno);
    EXPECT_EQ(holdIds(wall, route), (QList<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(random.draws, 3 * 70 * 7 + 6 * 6);
    EXPECT_NEAR(route.score, ladderScore(3, 1.0), 1e-12);
}

TEST(RouteGenerator, theSameInputsGiveTheSameRoute)
{
    const GeneratorOptions recommended;
    const GeneratorOptions variants[] = {
        recommended,
        recommended.copyWith({.dyno = true}),
        recommended.copyWith({.startFeet = 2, .shape = RouteShape::zigzag, .tops = 2, .zone = true}),
        recommended.copyWith({.level = 10, .fineLevel = 10.5, .shape = RouteShape::random}),
    };
    const PreparedWall copy = sampleWall();
    for (const GeneratorOptions& options : variants) {
        for (std::int64_t seed : {0, 17, -3}) {
            const GeneratedRoute a = RouteGenerator::generate(sampleWall(), options, seed);
            const GeneratedRoute b = RouteGenerator::generate(copy, options, seed);
            ASSERT_FALSE(a.failure.has_value());
            EXPECT_EQ(a.points, b.points);
            EXPECT_EQ(a.notes, b.notes);
            EXPECT_EQ(a.areas, b.areas);
            EXPECT_EQ(a.path, b.path);
            EXPECT_EQ(a.dynoInfo, b.dynoInfo);
            EXPECT_EQ(std::bit_cast<std::uint64_t>(a.score), std::bit_cast<std::uint64_t>(b.score));
            EXPECT_EQ(a.options, options);
            EXPECT_EQ(a.seed, seed);
        }
    }
    // Another seed, another route.
    EXPECT_NE(RouteGenerator::generate(sampleWall(), recommended, 0).points,
              RouteGenerator::generate(sampleWall(), recommended, 1).points);
}

TEST(RouteGenerator, campusRoutesHaveNoDynoNoHardHoldsAndNoFeet)
{
    GeneratorOptions options;
    options.campus = true;
    options.dyno = true;
    for (std::int64_t seed = 0; seed < 8; ++seed) {
        const GeneratedRoute route = RouteGenerator::generate(sampleWall(), options, seed);
        ASSERT_FALSE(route.failure.has_value()) << seed;
        EXPECT_FALSE(route.options.dyno);
        EXPECT_TRUE(route.options.campus);
        EXPECT_FALSE(route.dynoInfo.has_value());
        EXPECT_TRUE(route.areas.isEmpty());
        EXPECT_FALSE(route.notes.contains(GenNote::dynoMissing));
        for (const GenPoint& point : route.points) {
            const PreparedHold* hold = holdAt(sampleWall(), point);
            ASSERT_NE(hold, nullptr);
            EXPECT_NE(hold->grip, HoldGrip::hard) << seed;
            EXPECT_NE(point.role, R::foot);
            EXPECT_NE(point.role, R::dynoFoot);
        }
    }
}

TEST(RouteGenerator, freeFeetRoutesNameNoFeetAndNoAreas)
{
    for (bool dyno : {false, true}) {
        GeneratorOptions options;
        options.feet = FeetRule::allFeet;
        options.dyno = dyno;
        for (std::int64_t seed = 0; seed < 6; ++seed) {
            const GeneratedRoute route = RouteGenerator::generate(sampleWall(), options, seed);
            ASSERT_FALSE(route.failure.has_value());
            EXPECT_TRUE(route.areas.isEmpty());
            for (const GenPoint& point : route.points) {
                EXPECT_NE(point.role, R::foot);
                EXPECT_NE(point.role, R::dynoFoot);
            }
        }
    }
}

TEST(RouteGenerator, aDynoJoinsTheRouteAsAMoveWithItsFeet)
{
    GeneratorOptions options;
    options.dyno = true;
    int dynos = 0;
    for (std::int64_t seed = 0; seed < 12; ++seed) {
        const GeneratedRoute route = RouteGenerator::generate(sampleWall(), options, seed);
        ASSERT_FALSE(route.failure.has_value());
        if (!route.dynoInfo) {
            EXPECT_EQ(route.notes.last(), GenNote::dynoMissing);
            continue;
        }
        ++dynos;
        const DynoInfo& dyno = *route.dynoInfo;
        QList<QPointF> hands;
        QList<QPointF> moves;
        QList<QPointF> dynoFeet;
        for (const GenPoint& point : route.points) {
            const QPointF at(point.x, point.y);
            if (point.role == R::start || point.role == R::move || point.role == R::zone)
                hands.append(at);
            if (point.role == R::move || point.role == R::zone)
                moves.append(at);
            if (point.role == R::dynoFoot)
                dynoFeet.append(at);
        }
        EXPECT_TRUE(hands.contains(dyno.from));
        EXPECT_TRUE(moves.contains(dyno.to));
        EXPECT_NE(dyno.from, dyno.to);
        if (dyno.match) {
            EXPECT_TRUE(hands.contains(*dyno.match));
            EXPECT_NE(*dyno.match, dyno.from);
        }
        EXPECT_EQ(dynoFeet, dyno.footPoints);
        EXPECT_EQ(rolesOf(route).last(), R::dynoFoot);
        EXPECT_GT(dyno.span, 0);
        EXPECT_FALSE(route.notes.contains(GenNote::dynoMissing));
    }
    EXPECT_GT(dynos, 6);
}

TEST(RouteGenerator, sampleRoutesUseEachHoldOnceAndKeepTheirFeetApart)
{
    const PreparedWall& wall = sampleWall();
    const double footGap = 0.25 * wall.reach;
    const GeneratorOptions recommended;
    const GeneratorOptions variants[] = {
        recommended,
        recommended.copyWith({.dyno = true}),
        recommended.copyWith({.startFeet = 2, .tops = 2, .zone = true}),
        recommended.copyWith({.level = 1, .fineLevel = 1.5, .shape = RouteShape::arc}),
    };
    int feetSeen = 0;
    for (const GeneratorOptions& options : variants) {
        for (std::int64_t seed = 0; seed < 10; ++seed) {
            const GeneratedRoute route = RouteGenerator::generate(wall, options, seed);
            ASSERT_FALSE(route.failure.has_value());
            QList<const PreparedHold*> holds;
            for (const GenPoint& point : route.points) {
                const PreparedHold* hold = holdAt(wall, point);
                ASSERT_NE(hold, nullptr);
                EXPECT_FALSE(holds.contains(hold)) << "hold " << hold->index << " twice, seed " << seed;
                holds.append(hold);
            }
            for (qsizetype i = 0; i < route.points.size(); ++i) {
                const GenRole role = route.points[i].role;
                if (role != R::foot && role != R::dynoFoot)
                    continue;
                ++feetSeen;
                EXPECT_FALSE(holds[i]->isTop);
                for (qsizetype j = 0; j < route.points.size(); ++j) {
                    // Start and tracking feet come after every hand; dyno feet after the hands
                    // before the jump, so only their spacing from other feet is bound.
                    const GenRole other = route.points[j].role;
                    if (j == i || (role == R::dynoFoot && other != R::foot && other != R::dynoFoot))
                        continue;
                    const double d = std::hypot(holds[i]->xm - holds[j]->xm, holds[i]->sm - holds[j]->sm);
                    EXPECT_GE(d, footGap + holds[i]->extra + holds[j]->extra - 1e-9)
                        << "seed " << seed << " holds " << holds[i]->index << ", " << holds[j]->index;
                }
            }
            if (options.dyno && route.dynoInfo) {
                EXPECT_GE(route.dynoInfo->footPoints.size(), 1);
                EXPECT_LE(route.dynoInfo->footPoints.size(), 3);
            }
        }
    }
    EXPECT_GT(feetSeen, 40);
}

}  // namespace
}  // namespace vrex
