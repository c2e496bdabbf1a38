/*
 * Checks how GeneratorSettings holds a grade range on two scales, Font and V, and how its copies
 * change it. A range is a low grade plus a span counted in steps of the current scale, and the
 * high end is cut at the last grade of that scale. The with... calls return changed copies, so the
 * tests chain them from one shared base without disturbing each other. The grade also sets level
 * and fineLevel in the options, which is why many tests check both sides.
 */
#include "features/generator/domain/FontGrades.h"
#include "features/generator/domain/GeneratorSettings.h"

#include <gtest/gtest.h>

namespace vrex {
namespace {

const GeneratorSettings gradeBase = GeneratorSettings::recommended();

TEST(GeneratorSettingsGradeTest, TheRecommendedSettings)
{
    // 6A has index 3 in the Font table and the span of 7 leads to index 10, which is 7A+.
    EXPECT_EQ(gradeBase.rangeLabel(), "6A – 7A+");
    EXPECT_EQ(gradeBase.random(), QList<RandomSetting>{RandomSetting::shape});
    EXPECT_FALSE(gradeBase.useV());
    EXPECT_EQ(gradeBase.font(), "6A");
    EXPECT_EQ(gradeBase.span(), 7);
    EXPECT_EQ(gradeBase.lowIndex(), 3);
    EXPECT_EQ(gradeBase.highIndex(), 10);
    const GeneratorOptions& o = gradeBase.options();
    EXPECT_EQ(o.level, 3);
    EXPECT_EQ(o.fineLevel, 3.0);
    EXPECT_EQ(o.density, 0.5);
    EXPECT_EQ(o.feetAngle, 40.0);
    EXPECT_EQ(o.corridor, 0.22);
    EXPECT_EQ(o.bulge, 0.0);
    EXPECT_EQ(o.feet, FeetRule::tracking);
    EXPECT_EQ(o.startHands, 2);
    EXPECT_EQ(o.startFeet, 1);
    EXPECT_EQ(o.shape, RouteShape::direct);
    EXPECT_EQ(o.tops, 1);
    EXPECT_FALSE(o.zone || o.dyno || o.campus);
}

TEST(GeneratorSettingsGradeTest, LabelsAndLevelsOfGradeIndexesStayWithinTheirScale)
{
    // The scale is what matters here: labelAt and levelAt take the index from the caller, so the
    // grade V2 itself plays no part.
    const GeneratorSettings v = gradeBase.withV(2);
    struct Case {
        // A reference is enough because gradeBase and v both outlive the table.
        const GeneratorSettings& settings;
        int index;
        const char* label;
        double level;
    };
    // The Font scale ends at index 19 and V at 15, so index 19 is 8C on one and already clamped to
    // V15 on the other. Negative indexes give the first grade.
    const Case cases[]{
        {gradeBase, 0, "4+", 0.0},   {gradeBase, 4, "6A+", 3.5}, {gradeBase, 12, "7B+", 8.5},
        {gradeBase, 19, "8C", 15.0}, {gradeBase, 25, "8C", 15.0}, {gradeBase, -3, "4+", 0.0},
        {v, 0, "V0", 0.0},             {v, 7, "V7", 7.0},             {v, 15, "V15", 15.0},
        {v, 19, "V15", 15.0},          {v, -1, "V0", 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.settings.labelAt(c.index), c.label) << c.index;
        EXPECT_EQ(c.settings.levelAt(c.index), c.level) << c.index;
    }
}

TEST(GeneratorSettingsGradeTest, FontForLevelTakesTheNearestGradeAndTheLowerOnATie)
{
    // 3.25 lies halfway between 6A (3.0) and 6A+ (3.5) and takes 6A, while 3.3 is nearer to 6A+.
    // Values outside the table take its first or last grade.
    const std::pair<double, const char*> cases[]{
        {3.25, "6A"}, {7.6, "7B"}, {7.5, "7A+"}, {3.0, "6A"},  {3.3, "6A+"}, {-4, "4+"},
        {0.5, "4+"},  {15, "8C"},  {99, "8C"},   {8.25, "7B"}, {8.26, "7B+"},
    };
    for (const auto& [level, label] : cases) EXPECT_EQ(GeneratorSettings::fontForLevel(level), label) << level;
}

TEST(GeneratorSettingsGradeTest, FontAndVCopiesSetTheOptionsGrade)
{
    const GeneratorSettings plus = gradeBase.withFont("6C+");
    // The whole level is the fine one with its fraction cut off: 5.5 gives 5, not 6.
    EXPECT_EQ(plus.options().level, 5);
    EXPECT_EQ(plus.options().fineLevel, 5.5);
    EXPECT_EQ(plus.fontIndex(), 8);
    EXPECT_EQ(plus.rangeLabel(), "6C+ – 8A");

    // Going through 7A first shows that an unknown label falls back to 6A instead of keeping the
    // previous grade.
    const GeneratorSettings unknown = gradeBase.withFont("7A").withFont("9A");
    EXPECT_EQ(unknown.font(), "6A");
    EXPECT_EQ(unknown.options().fineLevel, 3.0);

    // Moving to V clamps -3 to 0 and drops the fine level but remembers the label 6C+, so the last
    // check of this test can restore the Font options from it.
    const GeneratorSettings v = plus.withV(-3);
    EXPECT_TRUE(v.useV());
    EXPECT_EQ(v.options().level, 0);
    EXPECT_EQ(v.options().fineLevel, std::nullopt);
    EXPECT_EQ(v.font(), "6C+");
    EXPECT_EQ(v.grade(), "V0");
    EXPECT_EQ(gradeBase.withV(40).grade(), "V15");
    EXPECT_EQ(v.withFont(v.font()).options(), plus.options());
}

TEST(GeneratorSettingsGradeTest, RangesAndSpans)
{
    // The ends may come in either order: 12 and 4 become a low index of 4 and a span of 8.
    const GeneratorSettings font = gradeBase.withRange(12, 4);
    EXPECT_EQ(font.font(), "6A+");
    EXPECT_EQ(font.span(), 8);
    EXPECT_EQ(font.rangeLabel(), "6A+ – 7B+");

    const GeneratorSettings v = gradeBase.withV(0).withRange(9, 5);
    EXPECT_EQ(v.grade(), "V5");
    EXPECT_EQ(v.span(), 4);
    EXPECT_EQ(v.rangeLabel(), "V5 – V9");

    EXPECT_EQ(gradeBase.withRange(30, 25).font(), "8C");  // ends beyond the table clamp to its last grade
    EXPECT_EQ(gradeBase.withRange(6, 6).rangeLabel(), "6B+");
    EXPECT_EQ(gradeBase.withSpan(-1).span(), 0);
    EXPECT_EQ(gradeBase.withSpan(31).span(), 30);
    // 8B has index 17, and 17 + 7 = 24 is cut to 19.
    EXPECT_EQ(gradeBase.withFont("8B").highIndex(), 19);
    EXPECT_EQ(gradeBase.withFont("8B").rangeLabel(), "8B – 8C");
}

TEST(GeneratorSettingsGradeTest, ChangingTheScaleKeepsTheHighEnd)
{
    struct Case {
        GeneratorSettings from;
        bool toV;
        const char* grade;
        int span;
        const char* range;
    };
    // Both ends are converted and the span is counted again on the new scale. V3 with span 4 ends
    // at V7, which is 7A+; from index 3 to index 10 the span becomes 7. An end past the scale is
    // cut first, so 8B+ with span 9 ends at 8C and leaves V14 – V15.
    const std::vector<Case> cases{
        {gradeBase.withFont("6A+").withSpan(5), true, "V4", 2, "V4 – V6"},  // fine 3.5 rounds up; "7A" is 6.0
        {gradeBase.withV(3).withSpan(4), false, "6A", 7, "6A – 7A+"},
        {gradeBase, true, "V3", 4, "V3 – V7"},
        {gradeBase.withFont("6B+").withSpan(0), true, "V5", 0, "V5"},  // 4.5 rounds away from zero
        {gradeBase.withFont("8B+").withSpan(9), true, "V14", 1, "V14 – V15"},
        {gradeBase.withV(15).withSpan(9), false, "8C", 0, "8C"},
        {gradeBase.withV(0).withSpan(30), false, "4+", 19, "4+ – 8C"},
        {gradeBase.withV(8).withSpan(1), false, "7B", 2, "7B – 7C"},
    };
    for (const Case& c : cases) {
        const GeneratorSettings to = c.from.withScale(c.toV);
        EXPECT_EQ(to.useV(), c.toV) << c.grade;
        EXPECT_EQ(to.grade(), c.grade);
        EXPECT_EQ(to.span(), c.span) << c.grade;
        EXPECT_EQ(to.rangeLabel(), c.range);
        EXPECT_EQ(to.random(), c.from.random());
        EXPECT_EQ(to.options().density, c.from.options().density);
    }
    // Asking for the scale already in use must change nothing.
    EXPECT_EQ(gradeBase.withScale(false), gradeBase);
    const GeneratorSettings v = gradeBase.withV(7);
    EXPECT_EQ(v.withScale(true), v);
}

TEST(GeneratorSettingsGradeTest, TheRandomSetKeepsItsOrderAndHoldsEachSettingOnce)
{
    // Settings stay in the order they were added, after the base's shape. Adding one again neither
    // repeats nor moves it, and removing an absent one has no effect.
    const GeneratorSettings s = gradeBase.withRandom(RandomSetting::tops, true).withRandom(RandomSetting::density, true);
    EXPECT_EQ(s.random(), (QList<RandomSetting>{RandomSetting::shape, RandomSetting::tops, RandomSetting::density}));
    EXPECT_EQ(s.withRandom(RandomSetting::density, true), s);
    EXPECT_EQ(s.withRandom(RandomSetting::shape, true), s);
    EXPECT_EQ(s.withRandom(RandomSetting::shape, false).random(),
              (QList<RandomSetting>{RandomSetting::tops, RandomSetting::density}));
    EXPECT_EQ(s.withRandom(RandomSetting::band, false), s);
    EXPECT_TRUE(s.isRandom(RandomSetting::tops));
    EXPECT_FALSE(s.isRandom(RandomSetting::band));
    EXPECT_EQ(randomSettingText(RandomSetting::feetAngle), "RandomSetting.feetAngle");
    // Reading a name takes the bare, case-sensitive word, without the "RandomSetting." prefix that
    // randomSettingText writes.
    EXPECT_EQ(randomSettingFromName(u"start"), RandomSetting::start);
    EXPECT_EQ(randomSettingFromName(u"Start"), std::nullopt);
}

TEST(GeneratorSettingsGradeTest, OptionsCopiesReplaceOnlyTheOptions)
{
    GeneratorOptions options = gradeBase.options();
    options.zone = true;
    options.density = 0.9;
    const GeneratorSettings s = gradeBase.withOptions(options);
    EXPECT_EQ(s.options(), options);
    EXPECT_EQ(s.span(), gradeBase.span());
    EXPECT_EQ(s.random(), gradeBase.random());
    EXPECT_EQ(s.font(), gradeBase.font());
}

}  // namespace
}  // namespace vrex
