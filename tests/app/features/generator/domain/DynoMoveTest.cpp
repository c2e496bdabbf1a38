// The dyno on a made wall: the strict search of easy levels, the grip sets by relax level, the
// take-off's feet and hands, the jump's side and span, and the draws each step takes.
#include "features/generator/domain/RouteBuilder.h"

#include "EngineFixture.h"
#include "GeometryFixture.h"

#include <gtest/gtest.h>

namespace vrex {
namespace {

using enginetest::Kind;
using enginetest::MadeWall;
using enginetest::PlannedRandom;
using enginetest::verticalPath;

// Reach 1.6: at level 3 (t 0.2) the wanted jump is 1.024 m with a tolerance of 0.192 m (relax 0).
// The hand jumps from 1.5 m; its first foot is wanted 1.2 m below, the second 0.56 m below (a draw
// of 0.5), the third 0.96 m below the target.
struct DynoWall {
    double targetX = 0;
    bool secondFoot = true;
    bool mediumTarget = false;  // a medium hold at exactly the wanted length
    HoldGrip currentGrip = HoldGrip::easy;
};

enum DynoHold { jumpHand = 0, otherHand = 1, jumpTarget = 2, takeOffFoot = 3, targetFoot = 4, rightFoot = 5 };

PreparedWall dynoWall(const DynoWall& layout)
{
    MadeWall wall(1.6);
    wall.add(Kind::hand, 0, 1.5, layout.currentGrip)           // 0 the jumping hand
        .add(Kind::hand, -0.3, 1.4)                            // 1 the other hand
        .add(Kind::hand, layout.targetX, 2.7, HoldGrip::easy)  // 2 the target, 1.2 m up
        .add(Kind::foot, 0, 0.3)                               // 3 the take-off foot
        .add(Kind::foot, 0.3, 1.85);                           // 4 the foot below the target
    if (layout.secondFoot) {
        wall.add(Kind::foot, 0.192, 0.94);  // 5 where a jump to the right wants it
        wall.add(Kind::foot, 0, 0.94);      // 6 straight below
    }
    if (layout.mediumTarget)
        wall.add(Kind::hand, 0, 1.5 + 1.024);  // 7 (or 5) medium, at the wanted length
    return wall.wall();
}

struct DynoRun {
    std::optional<DynoMove> jump;
    int draws = 0;
};

DynoRun runDyno(const PreparedWall& wall, int relax, RandomSource& random, bool withPrevious = true, int level = 3)
{
    GeneratorOptions options;
    options.level = level;
    options.fineLevel = level;
    options.dyno = true;
    const RoutePath path(verticalPath(0, 4));
    PathProjections projections(path, wall);
    RouteBuilder builder(wall, options, path, projections, random, relax, options.t());
    const PreparedHold& from = wall.holds[jumpHand];
    builder.use(from);
    builder.use(wall.holds[otherHand]);
    DynoRun run;
    run.jump = builder.dynoMove(from, withPrevious ? &wall.holds[otherHand] : nullptr, 1.5 / 4);
    return run;
}

QPointF photoOf(const PreparedHold& hold)
{
    return QPointF(hold.x, hold.y);
}

TEST(DynoMove, easyLevelsLeaveOnlyFromAnEasyHoldAndThenDrawNothing)
{
    const PreparedWall wall = dynoWall({.currentGrip = HoldGrip::medium});
    geometrytest::ScriptedRandom none({});
    EXPECT_FALSE(runDyno(wall, 0, none).jump.has_value());
    EXPECT_EQ(none.drawsTaken, 0);
    // Relaxed, or above level 6, a medium hold may jump.
    PlannedRandom relaxed;
    EXPECT_TRUE(runDyno(wall, 1, relaxed).jump.has_value());
    PlannedRandom harder;
    EXPECT_TRUE(runDyno(wall, 0, harder, true, 7).jump.has_value());
}

TEST(DynoMove, aFullTakeOffHasThreeFeetAndTheSpanOfTheJump)
{
    const PreparedWall wall = dynoWall({});
    PlannedRandom random;
    const DynoRun run = runDyno(wall, 0, random);
    ASSERT_TRUE(run.jump.has_value());
    const DynoMove& jump = *run.jump;
    EXPECT_EQ(jump.target->index, jumpTarget);
    ASSERT_EQ(jump.feet.size(), 3u);
    EXPECT_EQ(jump.feet[0]->index, takeOffFoot);
    EXPECT_EQ(jump.feet[1]->index, 6);  // straight below: the target is straight up (side 0)
    EXPECT_EQ(jump.feet[2]->index, targetFoot);
    EXPECT_NEAR(jump.length, 1.2, 1e-12);
    EXPECT_NEAR(jump.want, 0.64 * 1.6, 1e-12);
    EXPECT_NEAR(jump.info.span, 0.75, 1e-12);
    EXPECT_EQ(jump.info.relax, 0);
    EXPECT_EQ(jump.info.from, photoOf(wall.holds[jumpHand]));
    EXPECT_EQ(jump.info.to, photoOf(wall.holds[jumpTarget]));
    EXPECT_FALSE(jump.info.match.has_value());  // the hand draw of 0.5 is not below 0.5
    EXPECT_EQ(jump.info.footPoints,
              (QList<QPointF>{photoOf(wall.holds[3]), photoOf(wall.holds[6]), photoOf(wall.holds[4])}));
    // The target pick (one candidate), the second foot's depth, the hands, the third foot.
    EXPECT_EQ(random.draws, 4);
}

TEST(DynoMove, theOtherHandJoinsTheTakeOffOnALowHandDraw)
{
    const PreparedWall wall = dynoWall({});
    struct Case {
        bool withPrevious;
        double handDraw;
        bool twoHands;
        int draws;
    };
    for (const Case c : {Case{true, 0.2, true, 4}, Case{true, 0.5, false, 4}, Case{false, 0.2, false, 3}}) {
        // Draws: 0 the target, 1 the second foot's depth, 2 the hands (with a previous hand).
        PlannedRandom random(0.5, {{2, c.handDraw}});
        const DynoRun run = runDyno(wall, 0, random, c.withPrevious);
        ASSERT_TRUE(run.jump.has_value());
        EXPECT_EQ(run.jump->info.match.has_value(), c.twoHands);
        if (c.twoHands) {
            EXPECT_EQ(*run.jump->info.match, photoOf(wall.holds[otherHand]));
        }
        EXPECT_EQ(random.draws, c.draws);
    }
}

TEST(DynoMove, theThirdFootIsLeftOutOnAHighDraw)
{
    const PreparedWall wall = dynoWall({});
    PlannedRandom random(0.5, {{3, 0.95}});
    const DynoRun run = runDyno(wall, 0, random);
    ASSERT_TRUE(run.jump.has_value());
    EXPECT_EQ(run.jump->feet.size(), 2u);
    EXPECT_EQ(run.jump->info.footPoints.size(), 2);
}

TEST(DynoMove, aMissingSecondFootDropsTheDynoOnlyAtRelaxZero)
{
    const PreparedWall wall = dynoWall({.secondFoot = false});
    PlannedRandom strict;
    EXPECT_FALSE(runDyno(wall, 0, strict).jump.has_value());
    EXPECT_EQ(strict.draws, 2);  // the target and the second foot's depth
    for (int relax : {1, 2}) {
        PlannedRandom random;
        const DynoRun run = runDyno(wall, relax, random);
        ASSERT_TRUE(run.jump.has_value()) << relax;
        EXPECT_EQ(run.jump->info.relax, relax);
        EXPECT_EQ(run.jump->info.footPoints,
                  (QList<QPointF>{photoOf(wall.holds[takeOffFoot]), photoOf(wall.holds[targetFoot])}));
    }
}

TEST(DynoMove, theSecondFootLeansTowardsAJumpOfAtLeastFiveCentimetres)
{
    struct Case {
        double targetX;
        int secondFoot;
    };
    for (const Case c : {Case{0.05, rightFoot}, Case{0.049, 6}, Case{0, 6}}) {
        SCOPED_TRACE(c.targetX);
        PlannedRandom random;
        const DynoRun run = runDyno(dynoWall({.targetX = c.targetX}), 0, random);
        ASSERT_TRUE(run.jump.has_value());
        EXPECT_EQ(run.jump->feet[1]->index, c.secondFoot);
    }
}

TEST(DynoMove, gripSetsWidenWithTheRelaxLevel)
{
    // A medium hold at exactly the wanted length beside an easy one 0.176 m too far: the strict
    // search takes the easy one; relax 1 lets the medium one win by its length despite its grip;
    // relax 2's wider tolerance makes the miss cheap, and the easier grip wins again.
    const PreparedWall wall = dynoWall({.secondFoot = false, .mediumTarget = true});
    const int medium = static_cast<int>(wall.holds.size()) - 1;
    struct Case {
        int relax;
        int target;
    };
    for (const Case c : {Case{0, jumpTarget}, Case{1, medium}, Case{2, jumpTarget}}) {
        PlannedRandom random;
        const DynoRun run = runDyno(wall, c.relax, random);
        if (c.relax == 0) {
            // The second foot is missing, so relax 0 gives none, but only after choosing the target.
            EXPECT_FALSE(run.jump.has_value());
            PlannedRandom again;
            const DynoRun full = runDyno(dynoWall({.mediumTarget = true}), 0, again);
            ASSERT_TRUE(full.jump.has_value());
            EXPECT_EQ(full.jump->target->index, jumpTarget);
            continue;
        }
        ASSERT_TRUE(run.jump.has_value()) << c.relax;
        EXPECT_EQ(run.jump->target->index, c.target) << c.relax;
    }
}

TEST(DynoMove, theOtherHandOfAStartIsTheStartHoldNotLeft)
{
    const PreparedWall wall = dynoWall({});
    PlannedRandom random;
    GeneratorOptions options;
    const RoutePath path(verticalPath(0, 4));
    PathProjections projections(path, wall);
    RouteBuilder builder(wall, options, path, projections, random, 0, options.t());
    const PreparedHold* a = &wall.holds[jumpHand];
    const PreparedHold* b = &wall.holds[otherHand];
    const PreparedHold* m1 = &wall.holds[jumpTarget];
    const PreparedHold* m2 = &wall.holds[targetFoot];
    struct Case {
        HoldRefs starts;
        HoldRefs moves;
        const PreparedHold* current;
        const PreparedHold* expected;
    };
    const Case cases[] = {
        {{a, b}, {}, a, b},  // leaving from the first start hold: the other is the second
        {{a, b}, {}, b, a},
        {{a}, {}, a, nullptr},
        {{a, b}, {m1}, m1, b},
        {{a, b}, {m1, m2}, m2, m1},
    };
    for (const Case& c : cases) {
        RouteBuilder::Climb climb;
        climb.starts = c.starts;
        climb.moves = c.moves;
        climb.current = c.current;
        EXPECT_EQ(builder.previousHand(climb), c.expected);
    }
}

}  // namespace
}  // namespace vrex
