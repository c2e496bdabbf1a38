/*
 * Checks how GeneratorSettings::pick turns settings into one grade and one set of options. Most
 * tests feed it ScriptedDraws, then compare both the result and the log of draws, since the order,
 * number and bounds of the draws are part of what is fixed here. The grade is drawn first, then
 * each setting that is switched on, in one fixed order. A seeded source at the end shows that
 * equal states give equal picks and that values stay in range.
 */
#include "features/generator/domain/GeneratorSettings.h"
#include "features/generator/domain/SeededRandom.h"
#include "tests/app/features/generator/settings/ScriptedDraws.h"

#include <QSet>

#include <gtest/gtest.h>

namespace vrex {
namespace {

using testing::ScriptedDraws;

// Range 6A – 7A+ with only the shape random. Tests that want no shape draw have to switch it off
// themselves.
const GeneratorSettings pickBase = GeneratorSettings::recommended();

TEST(GeneratorSettingsPickTest, ASingleGradeWithNothingRandomDrawsNothing)
{
    const GeneratorSettings s = pickBase.withSpan(0).withRandom(RandomSetting::shape, false).withFont("7A");
    // With an empty script, a draw would fail inside ScriptedDraws as well as show up in the log.
    ScriptedDraws draws;
    const GeneratorSettings::Pick pick = s.pick(draws);
    EXPECT_TRUE(draws.log().isEmpty());
    EXPECT_EQ(pick.grade, "7A");
    EXPECT_EQ(pick.options, s.options());
}

TEST(GeneratorSettingsPickTest, TheGradeIsDrawnWithinTheRangeThenTheShape)
{
    struct Case {
        int gradeDraw;
        int shapeDraw;
        const char* grade;
        int level;
        double fine;
        RouteShape shape;
    };
    // The first number is an index into the eight grades from 6A to 7A+, the second into the seven
    // shapes. Grade draw 1 gives 6A+, which shares whole level 3 with 6A and differs only in the
    // fine level, 3.5. Shape draw 3 gives arc.
    const Case cases[]{
        {0, 0, "6A", 3, 3.0, RouteShape::direct},
        {1, 3, "6A+", 3, 3.5, RouteShape::arc},
        {2, 5, "6B", 4, 4.0, RouteShape::zigzag},
        {7, 6, "7A+", 7, 7.0, RouteShape::random},
        {4, 1, "6C", 5, 5.0, RouteShape::diagonalLeft},
    };
    for (const Case& c : cases) {
        ScriptedDraws draws({c.gradeDraw, c.shapeDraw});
        const GeneratorSettings::Pick pick = pickBase.pick(draws);
        EXPECT_EQ(draws.log(), (QStringList{"int(8)", "int(7)"}));
        EXPECT_EQ(pick.grade, c.grade);
        EXPECT_EQ(pick.options.level, c.level);
        EXPECT_EQ(pick.options.fineLevel, c.fine);
        EXPECT_EQ(pick.options.shape, c.shape);
        // Everything not drawn is the settings' own.
        GeneratorOptions expected = pickBase.options();
        expected.level = c.level;
        expected.fineLevel = c.fine;
        expected.shape = c.shape;
        EXPECT_EQ(pick.options, expected) << c.grade;
    }
}

TEST(GeneratorSettingsPickTest, EveryRandomSettingDrawsInTheFixedOrderWhateverTheOrderItWasSwitchedOn)
{
    // Switched on back to front: the draws still follow the settings' own order.
    GeneratorSettings s = pickBase.withRandom(RandomSetting::shape, false).withV(2).withSpan(3);
    for (auto it = kAllRandomSettings.rbegin(); it != kAllRandomSettings.rend(); ++it) s = s.withRandom(*it, true);
    // Whole numbers go to grade (3: V5), shape (2: diagonalRight), start hands (1: two), start
    // feet (0: one) and tops (1: two). Reals go to corridor, bulge, density and feet angle, in
    // that order.
    ScriptedDraws draws({3, 2, 1, 0, 1}, {0.5, 0.25, 0.75, 0.125});
    const GeneratorSettings::Pick pick = s.pick(draws);
    EXPECT_EQ(draws.log(), (QStringList{"int(4)", "int(7)", "double", "double", "double", "double", "int(2)", "int(2)",
                                        "int(2)"}));
    EXPECT_TRUE(draws.scriptUsedUp());
    EXPECT_EQ(pick.grade, "V5");
    EXPECT_EQ(pick.options.level, 5);
    // A grade on the V scale has no half steps, so no fine level is set.
    EXPECT_EQ(pick.options.fineLevel, std::nullopt);
    EXPECT_EQ(pick.options.shape, RouteShape::diagonalRight);
    EXPECT_DOUBLE_EQ(pick.options.corridor, 0.12 + 0.68 * 0.5);
    // The second real, 0.25, is halved.
    EXPECT_DOUBLE_EQ(pick.options.bulge, 0.125);
    EXPECT_DOUBLE_EQ(pick.options.density, 0.75);
    // The angle runs from 10 to 90: 10 + 80 * 0.125 = 20.
    EXPECT_DOUBLE_EQ(pick.options.feetAngle, 20);
    EXPECT_EQ(pick.options.startHands, 2);
    EXPECT_EQ(pick.options.startFeet, 1);
    EXPECT_EQ(pick.options.tops, 2);
    // The settings themselves are untouched by a pick.
    EXPECT_EQ(s.options().shape, RouteShape::direct);
    EXPECT_EQ(s.options().level, 2);
}

TEST(GeneratorSettingsPickTest, EachSettingDrawsOnlyItsOwnValues)
{
    struct Case {
        RandomSetting setting;
        QList<int> ints;
        QList<double> doubles;
        QStringList log;
    };
    const std::vector<Case> cases{
        {RandomSetting::shape, {4}, {}, {"int(7)"}},
        {RandomSetting::band, {}, {1.0, 1.0}, {"double", "double"}},
        {RandomSetting::density, {}, {0.0}, {"double"}},
        {RandomSetting::feetAngle, {}, {0.5}, {"double"}},
        {RandomSetting::start, {0, 1}, {}, {"int(2)", "int(2)"}},
        {RandomSetting::tops, {0}, {}, {"int(2)"}},
    };
    // Span 0 leaves the grade undrawn and the shape is off, so the log holds the draws of the one
    // setting under test and nothing else.
    const GeneratorSettings single = pickBase.withRandom(RandomSetting::shape, false).withSpan(0);
    for (const Case& c : cases) {
        ScriptedDraws draws(c.ints, c.doubles);
        const GeneratorSettings::Pick pick = single.withRandom(c.setting, true).pick(draws);
        EXPECT_EQ(draws.log(), c.log) << randomSettingName(c.setting).toStdString();
        GeneratorOptions expected = single.options();
        switch (c.setting) {
        case RandomSetting::shape: expected.shape = RouteShape::reverseArc; break;
        // A scripted 1.0 gives the upper ends exactly, 0.8 and 0.5. The band is the one setting
        // that takes two reals.
        case RandomSetting::band:
            expected.corridor = 0.12 + 0.68;
            expected.bulge = 0.5;
            break;
        case RandomSetting::density: expected.density = 0; break;
        case RandomSetting::feetAngle: expected.feetAngle = 50; break;
        // One is added to each draw, so 0 and 1 become one hand and two feet.
        case RandomSetting::start:
            expected.startHands = 1;
            expected.startFeet = 2;
            break;
        case RandomSetting::tops: expected.tops = 1; break;
        }
        EXPECT_EQ(pick.options, expected) << randomSettingName(c.setting).toStdString();
    }
}

TEST(GeneratorSettingsPickTest, AGradeAtTheTopOfTheScaleStillDrawsOnce)
{
    // Span 3 above V15 is cut to V15 alone. The draw depends on the span being above zero, not on
    // how many grades are left, so int(1) is still logged; with span 0 there would be none.
    const GeneratorSettings s = pickBase.withV(15).withSpan(3).withRandom(RandomSetting::shape, false);
    ScriptedDraws draws({0});
    EXPECT_EQ(s.pick(draws).grade, "V15");
    EXPECT_EQ(draws.log(), QStringList{"int(1)"});
}

TEST(GeneratorSettingsPickTest, OptionsBeyondTheScaleStillPickAGradeOnIt)
{
    GeneratorOptions beyond = pickBase.options();
    beyond.level = 40;
    // withOptions replaces the level that withV(3) set, so the range starts at 40 and is brought
    // back to V15, the only grade left.
    const GeneratorSettings s = pickBase.withV(3).withSpan(2).withOptions(beyond);
    ScriptedDraws draws({0, 0});
    const GeneratorSettings::Pick pick = s.pick(draws);
    EXPECT_EQ(draws.log(), (QStringList{"int(1)", "int(7)"}));
    EXPECT_EQ(pick.grade, "V15");
    EXPECT_EQ(pick.options.level, 15);
}

TEST(GeneratorSettingsPickTest, TheSameSourceStateGivesTheSamePicks)
{
    GeneratorSettings s = pickBase;
    for (RandomSetting setting : kAllRandomSettings) s = s.withRandom(setting, true);
    SeededRandom a(2024);
    SeededRandom b(2024);
    QList<GeneratorSettings::Pick> first;
    for (int i = 0; i < 40; ++i) {
        first << s.pick(a);
        // Both sources must make the same draws in each round; one extra draw on either side would
        // shift all the picks after it.
        EXPECT_EQ(s.pick(b), first.last());
    }
    QSet<QString> grades;
    QSet<int> shapes;
    for (const GeneratorSettings::Pick& pick : first) {
        grades.insert(pick.grade);
        shapes.insert(static_cast<int>(pick.options.shape));
        EXPECT_GE(pick.options.corridor, 0.12);
        // The upper ends are excluded because a real draw stays below 1; only a script can hit
        // them.
        EXPECT_LT(pick.options.corridor, 0.8);
        EXPECT_GE(pick.options.feetAngle, 10);
        EXPECT_LT(pick.options.feetAngle, 90);
        // Custom is not among the seven shapes that can be drawn, as a pick has no path to give
        // it.
        EXPECT_NE(pick.options.shape, RouteShape::custom);
    }
    EXPECT_GT(grades.size(), 3);
    EXPECT_GT(shapes.size(), 3);
}

TEST(GeneratorSettingsPickTest, ADrawnPathStaysWhenTheShapeIsNotDrawn)
{
    GeneratorOptions drawn = pickBase.options();
    drawn.shape = RouteShape::custom;
    drawn.customPath = {{0, 0.4}, {0.2, 1.6}, {-0.1, 3.0}};
    const GeneratorSettings s =
        pickBase.withOptions(drawn).withRandom(RandomSetting::shape, false).withRandom(RandomSetting::tops, true);
    // 4 is the grade, 6C, and 1 the tops, two. Nothing is drawn for the shape, so the custom shape
    // and its path come through together.
    ScriptedDraws draws({4, 1});
    const GeneratorSettings::Pick pick = s.pick(draws);
    EXPECT_EQ(pick.options.shape, RouteShape::custom);
    EXPECT_EQ(pick.options.customPath, drawn.customPath);
    EXPECT_EQ(pick.grade, "6C");
    EXPECT_EQ(pick.options.tops, 2);
}

}  // namespace
}  // namespace vrex
