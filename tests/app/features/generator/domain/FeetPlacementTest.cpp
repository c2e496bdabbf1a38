// Feet on a made wall: the start feet's area, pool, picks and notes, and the tracking feet's cone,
// chances, served hands, fallback and draws.
#include "features/generator/domain/RouteBuilder.h"

#include "features/generator/domain/GenMath.h"

#include "EngineFixture.h"

#include <gtest/gtest.h>

namespace vrex {
namespace {

using enginetest::Kind;
using enginetest::MadeWall;
using enginetest::PlannedRandom;
using enginetest::verticalPath;

// Reach 1.5, so feet keep 0.375 m apart. Start hands at 1.2 m either side of the middle.
MadeWall startWall()
{
    MadeWall wall(1.5);
    // These two take indexes 0 and 1, which start() below passes as the start hands, so the holds
    // a test adds count from 2.
    wall.add(Kind::start, -0.2, 1.2).add(Kind::start, 0.2, 1.2);
    return wall;
}

// What one placement returned together with what it recorded and drew. The start run leaves wholes
// at 0, and the tracking run leaves notes empty without reading them.
struct Feet {
    HoldRefs feet;
    QList<GenNote> notes;
    QList<GenArea> areas;
    int draws = 0;
    int wholes = 0;
};

// Runs one placement on a fresh builder. The wall is held by reference and the returned feet are
// pointers, so the wall must outlive the run and its result. The random source is a member whose
// counts add up over calls, so a test that checks draws needs a new run for each placement. Left
// out of the braces, it answers 0.5 to every real draw.
struct FeetRun {
    const PreparedWall& wall;
    GeneratorOptions options;
    PlannedRandom random;

    Feet start(const QList<int>& used = {})
    {
        const RoutePath path(verticalPath(0, 4));
        PathProjections projections(path, wall);
        RouteBuilder builder(wall, options, path, projections, random, 0, options.t());
        // The hands are marked as used before the search, and so are the extra indexes, which lets
        // a test take a foot hold away in advance.
        builder.use(wall.holds[0]);
        builder.use(wall.holds[1]);
        for (int index : used)
            builder.use(wall.holds[index]);
        Feet feet;
        feet.feet = builder.startFeet({&wall.holds[0], &wall.holds[1]});
        // Notes and areas are read after startFeet, since the placement is what records them.
        feet.notes = builder.notes();
        feet.areas = builder.areas();
        feet.draws = random.draws;
        return feet;
    }

    // Places feet for the given hands while the placed feet already stand. Both groups are marked
    // as used first, and the result holds the new feet without the placed ones.
    Feet tracking(const QList<int>& placed, const QList<int>& hands)
    {
        const RoutePath path(verticalPath(0, 4));
        PathProjections projections(path, wall);
        RouteBuilder builder(wall, options, path, projections, random, 0, options.t());
        HoldRefs placedRefs;
        HoldRefs handRefs;
        for (int index : placed) {
            placedRefs.push_back(&wall.holds[index]);
            builder.use(wall.holds[index]);
        }
        for (int index : hands) {
            handRefs.push_back(&wall.holds[index]);
            builder.use(wall.holds[index]);
        }
        Feet feet;
        feet.feet = builder.trackingFeet(placedRefs, handRefs);
        feet.areas = builder.areas();
        feet.draws = random.draws;
        feet.wholes = random.wholes;
        return feet;
    }
};

// The wall's lists keep copies of a hold, so one hold can have several addresses. The index is the
// same in each copy, which makes it the thing to compare.
QList<int> indexesOf(const HoldRefs& holds)
{
    QList<int> indexes;
    for (const PreparedHold* hold : holds)
        indexes.append(hold->index);
    return indexes;
}

TEST(FeetPlacement, theStartAreaOpensWithTheClampedFeetAngle)
{
    const PreparedWall wall = startWall().add(Kind::foot, 0, 0.35).wall();
    struct Case {
        double feetAngle;
        double usedAngle;
    };
    // Angles are held to 10..170 degrees: 5 opens like 10, and 180 like 170. At 180 the half angle
    // would be 90 degrees, where the tangent has no finite value.
    for (const Case c : {Case{40, 40}, Case{5, 10}, Case{10, 10}, Case{180, 170}, Case{170, 170}}) {
        SCOPED_TRACE(c.feetAngle);
        FeetRun run{wall, GeneratorOptions().copyWith({.feetAngle = c.feetAngle})};
        const Feet feet = run.start();
        EXPECT_EQ(indexesOf(feet.feet), QList<int>{2});
        ASSERT_EQ(feet.areas.size(), 1);
        EXPECT_TRUE(feet.areas[0].used);
        // The sides lean out by the tangent of half the angle: for 40 degrees k is tan 20 = 0.364.
        const double k = genmath::tan(c.usedAngle / 2 * genmath::pi / 180);
        // Corners run top left, top right, bottom right, bottom left. The top edge lies 0.3 m
        // below the hands' 1.2 m and the bottom edge 1.6 m below, at -0.4. The half width is 0.12
        // m plus k times the depth, around the hands' middle at x 0.
        const QList<QPointF> expected{
            {-0.12 - k * 0.3, 0.9}, {0.12 + k * 0.3, 0.9}, {0.12 + k * 1.6, 1.2 - 1.6}, {-0.12 - k * 1.6, 1.2 - 1.6}};
        const QList<QPointF>& polygon = feet.areas[0].polygon;
        ASSERT_EQ(polygon.size(), 4);
        for (qsizetype i = 0; i < 4; ++i) {
            EXPECT_NEAR(polygon[i].x(), expected[i].x(), 1e-12);
            EXPECT_NEAR(polygon[i].y(), expected[i].y(), 1e-12);
        }
        if (c.feetAngle == 40) {
            // The same corners as plain numbers: 0.12 + 0.364 * 0.3 = 0.229 and 0.12 + 0.364 * 1.6
            // = 0.702. They would catch a mistake shared with the formula above.
            EXPECT_NEAR(polygon[1].x(), 0.229, 5e-4);
            EXPECT_NEAR(polygon[2].x(), 0.702, 5e-4);
        }
        // One foot is wanted by default and there is one candidate, so one draw is taken.
        EXPECT_EQ(feet.draws, 1);
    }
}

TEST(FeetPlacement, withoutAFeetZoneOnlyHoldsWellBelowTheStartServe)
{
    struct Case {
        const char* name;
        double otherHeight;
        QList<int> feet;
        QList<GenNote> notes;
        int areas;
    };
    const Case cases[] = {
        // 0.2 m below the lowest start hand is too little: no pool, no area.
        {"too high", 1.0, {}, {GenNote::noFeetHolds}, 0},
        {"half a metre below", 0.7, {2}, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No hold here is a foot, so other holds have to serve. The hand is index 2. The top,
        // index 3, is a full metre below the start hands and still serves in neither case. At 0.7
        // m the area's half width would be 0.12 + 0.364 * 0.5 = 0.30 m, so the hand at x 0.5 is
        // picked although it stands outside.
        const PreparedWall wall = startWall().add(Kind::hand, 0.5, c.otherHeight).add(Kind::top, 0, 0.2).wall();
        FeetRun run{wall, GeneratorOptions()};
        const Feet feet = run.start();
        EXPECT_EQ(indexesOf(feet.feet), c.feet);
        EXPECT_EQ(feet.notes, c.notes);
        EXPECT_EQ(feet.areas.size(), c.areas);
    }
}

TEST(FeetPlacement, aSecondStartFootIsTakenEvenOnTheFirstOnesSide)
{
    struct Case {
        const char* name;
        bool secondHold;
        QList<int> feet;
        QList<GenNote> notes;
        int draws;
    };
    const Case cases[] = {
        {"both on the right", true, {2, 3}, {}, 3},
        {"one foot hold", false, {2}, {GenNote::secondFootMissing}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MadeWall made = startWall();
        made.add(Kind::foot, 0.1, 0.4);
        // Both feet are right of the middle, and sqrt(0.35² + 0.3²) = 0.46 m apart, which clears
        // the 0.375 m that feet must keep. The draws are then 2 for the first pick and 1 for the
        // second.
        if (c.secondHold)
            made.add(Kind::foot, 0.45, 0.1);
        const PreparedWall wall = made.wall();
        FeetRun run{wall, GeneratorOptions().copyWith({.startFeet = 2})};
        const Feet feet = run.start();
        EXPECT_EQ(indexesOf(feet.feet), c.feet);
        EXPECT_EQ(feet.notes, c.notes);
        // One draw per candidate of each pick (the second pick's candidates exclude the first).
        EXPECT_EQ(feet.draws, c.draws);
    }
}

TEST(FeetPlacement, aStartAreaWithoutAFootIsNotMarkedUsed)
{
    // The only foot hold is taken already: the area is still recorded, as searched and unused.
    const PreparedWall wall = startWall().add(Kind::foot, 0, 0.35).wall();
    FeetRun run{wall, GeneratorOptions()};
    const Feet feet = run.start({2});
    EXPECT_TRUE(feet.feet.empty());
    // The wall does have a foot hold, it is just taken, so this is not the noFeetHolds case and no
    // note is given.
    EXPECT_TRUE(feet.notes.isEmpty());
    ASSERT_EQ(feet.areas.size(), 1);
    EXPECT_FALSE(feet.areas[0].used);
    EXPECT_EQ(feet.draws, 0);
}

// Hands at 2.0 and 2.5 m; the cone below a hand reaches 0.495..1.5 m down.
MadeWall trackingWall()
{
    MadeWall wall(1.5);
    wall.add(Kind::hand, 0, 2.0).add(Kind::hand, 0, 2.5);
    return wall;
}

// Two real draws at level 3 both belong to the first hand: one decides on a foot, the next on a
// second foot. At 0.5 the first passes and the second fails, at 0.2 both pass. Each placed foot
// also costs one whole-number draw.
TEST(FeetPlacement, trackingFeetFollowTheLevelsChancesAndSkipServedHands)
{
    struct Case {
        const char* name;
        int level;
        double draw;
        bool startFootPlaced;
        QList<int> feet;
        QList<bool> areasUsed;
        int draws;
        int wholes;
    };
    const Case cases[] = {
        // The first hand's foot at 1.2 m also lies in the second hand's cone: that hand is served.
        {"level 3", 3, 0.5, false, {2}, {true, false}, 2, 1},
        {"level 3, second foot", 3, 0.2, false, {2, 3}, {true, false}, 2, 2},
        // Chance 0.05: one draw per hand, no foot.
        {"level 15", 15, 0.5, false, {}, {false, false}, 2, 0},
        // A start foot already in both cones: no draw at all.
        {"served by a start foot", 3, 0.5, true, {}, {false, false}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MadeWall made = trackingWall();
        // Index 3 is 0.5 m from index 2 and can join it as the second foot, while index 4 is 0.32
        // m away, under the 0.375 m spacing. Index 4 lies 0.7 m and 1.2 m below the hands, within
        // the cone's half widths of 0.35 and 0.54 m there, so as a start foot it serves both.
        made.add(Kind::foot, 0, 1.2).add(Kind::foot, 0.4, 0.9).add(Kind::foot, 0.3, 1.3);
        const PreparedWall wall = made.wall();
        // The fine level wins over the level and is 3 by default, so both are set; with the level
        // alone the level 15 case would still run as level 3.
        FeetRun run{wall, GeneratorOptions().copyWith({.level = c.level, .fineLevel = c.level}), PlannedRandom(c.draw)};
        const Feet feet = c.startFootPlaced ? run.tracking({4}, {0, 1}) : run.tracking({}, {0, 1});
        EXPECT_EQ(indexesOf(feet.feet), c.feet);
        QList<bool> used;
        for (const GenArea& area : feet.areas)
            used.append(area.used);
        // There is one area per hand, in the order of the hands. A hand that is already served
        // still records its area, marked unused.
        EXPECT_EQ(used, c.areasUsed);
        EXPECT_EQ(feet.draws, c.draws);
        EXPECT_EQ(feet.wholes, c.wholes);
    }
}

TEST(FeetPlacement, aHandsRegionIsItsConeAndTheFallbackLooksWider)
{
    MadeWall made = trackingWall();
    made.add(Kind::foot, 0.7, 1.0);  // 1 m below the first hand but 0.7 m aside: outside its cone
    made.add(Kind::top, 0, 1.2);     // in the cone, but a top
    const PreparedWall wall = made.wall();
    FeetRun run{wall, GeneratorOptions()};
    // At 1 m below the hand the cone's half width is 0.1 + 0.364 = 0.46 m, so the foot at 0.7 m is
    // found by the wider search.
    const Feet feet = run.tracking({}, {0});
    EXPECT_EQ(indexesOf(feet.feet), QList<int>{2});
    ASSERT_EQ(feet.areas.size(), 1);
    const double k = genmath::tan(20 * genmath::pi / 180);
    const double r = 1.5;
    // The near edge is 0.495 m below the hand at height 1.505, with a half width of 0.28 m. The
    // far edge is one reach below at 0.5, with a half width of 0.65 m.
    const QList<QPointF> expected{{-0.1 - k * 0.33 * r, 2 - 0.33 * r},
                                  {0.1 + k * 0.33 * r, 2 - 0.33 * r},
                                  {0.1 + k * r, 2 - r},
                                  {-0.1 - k * r, 2 - r}};
    for (qsizetype i = 0; i < 4; ++i) {
        EXPECT_NEAR(feet.areas[0].polygon[i].x(), expected[i].x(), 1e-12);
        EXPECT_NEAR(feet.areas[0].polygon[i].y(), expected[i].y(), 1e-12);
    }
    // The area counts as used although the foot that was found stands outside its polygon.
    EXPECT_TRUE(feet.areas[0].used);
}

}  // namespace
}  // namespace vrex
