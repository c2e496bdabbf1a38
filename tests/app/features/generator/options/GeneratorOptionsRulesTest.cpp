// What the options page decides without a screen: the density's label and snapping, the shapes'
// labels and helps, the exclusive options (dynamic move, campus, the foot rule), which foot choices
// are shown and selected, the helps that follow them, and the grades of the density preview.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "features/generator/presentation/options/GeneratorOptionsScreen.h"
#include "features/generator/presentation/options/GeneratorOptionsScreenRules.h"

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

namespace rules = generatorOptionsRules;

class GeneratorOptionsRulesTest : public ::testing::Test {
protected:
    // english has to stay declared above l: members are initialised in declaration order and l is
    // bound to what english points at. The shared pointer also keeps the catalogue alive for as
    // long as the tests use the reference.
    std::shared_ptr<const l10n::AppLocalizations> english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
    const l10n::AppLocalizations& l = *english;
};

TEST_F(GeneratorOptionsRulesTest, densityLabelsByTheNearestEighth)
{
    struct Case {
        double density;
        const char* label;
        double snapped;
    };
    // The inputs sit on both sides of the midpoints between eighths. 0.06 is below 0.0625 and
    // snaps to 0, while 0.07 is above it and snaps to 0.125. In the same way 0.3 is 2.4 eighths
    // and becomes 0.25, but 0.32 is 2.56 eighths and becomes 0.375, which also moves the label
    // from Fewer to Normal. The last two rows lie outside 0 to 1 and are held at the ends.
    const Case cases[] = {
        {0.0, "Very few", 0.0},     {0.06, "Very few", 0.0},   {0.07, "Fewer", 0.125},  {0.25, "Fewer", 0.25},
        {0.3, "Fewer", 0.25},       {0.32, "Normal", 0.375},  {0.5, "Normal", 0.5},    {0.68, "Normal", 0.625},
        {0.7, "More", 0.75},        {0.875, "More", 0.875},   {0.94, "Very many", 1.0}, {1.0, "Very many", 1.0},
        {1.4, "Very many", 1.0},    {-0.2, "Very few", 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.density);
        // The label function is given the raw density, not the snapped one, so it has to round in
        // the same way for the text to match the slider's step.
        EXPECT_EQ(GeneratorOptionsScreen::densityLabel(l, c.density), QString::fromUtf8(c.label));
        EXPECT_DOUBLE_EQ(rules::snappedDensity(c.density), c.snapped);
    }
}

TEST_F(GeneratorOptionsRulesTest, everyShapeHasItsLabelAndHelp)
{
    struct Case {
        RouteShape shape;
        QString label;
        QString help;
    };
    // The rows are written by hand, so a new shape is covered here once it is given a row of its
    // own.
    const Case cases[] = {
        {RouteShape::direct, "Straight up", l.optHelpDirect()},
        {RouteShape::diagonalLeft, "Diagonal to the left", l.optHelpDiagLeft()},
        {RouteShape::diagonalRight, "Diagonal to the right", l.optHelpDiagRight()},
        {RouteShape::arc, QStringLiteral("Arc “C”"), l.optHelpArc()},
        {RouteShape::reverseArc, QStringLiteral("Reversed “C”"), l.optHelpReverseArc()},
        {RouteShape::zigzag, l.optShapeZigzag(), l.optHelpZigzag()},
        {RouteShape::random, "Random", l.optHelpRandom()},
        {RouteShape::custom, "Custom shape", l.optHelpCustom()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(routeShapeName(c.shape).toStdString());
        EXPECT_EQ(GeneratorOptionsScreen::shapeLabel(l, c.shape), c.label);
        EXPECT_EQ(GeneratorOptionsScreen::shapeHelp(l, c.shape), c.help);
        // The expected help comes from the same catalogue as the answer, so the comparison above
        // proves which text was picked but would also pass if both were empty. This check and the
        // literal sentence after the loop pin the text itself.
        EXPECT_FALSE(c.help.isEmpty());
    }
    EXPECT_EQ(l.optHelpDirect(), "The line goes straight from the start up to the top.");
}

TEST_F(GeneratorOptionsRulesTest, exclusiveOptionsTable)
{
    struct Case {
        const char* what;
        GeneratorOptions before;
        // Each change takes the options from before and returns a new value, so the shared
        // starting values below can serve several rows without one row affecting the next.
        std::function<GeneratorOptions(const GeneratorOptions&)> change;
        bool dyno;
        bool campus;
        FeetRule feet;
    };
    const GeneratorOptions plain;
    const GeneratorOptions withCampus = plain.copyWith({.campus = true});
    const GeneratorOptions withDyno = plain.copyWith({.dyno = true});
    // copyWith sets just the named fields and applies no exclusion, which is how a value with both
    // options on can exist. The rule functions are what keep the two apart, and they do so when
    // one is switched on; switching one off leaves the other as it was.
    const GeneratorOptions both = plain.copyWith({.dyno = true, .campus = true});
    const GeneratorOptions allFeet = plain.copyWith({.feet = FeetRule::allFeet});
    const Case cases[] = {
        {"dyno on turns campus off", withCampus, [](auto& o) { return rules::withDyno(o, true); }, true, false, FeetRule::tracking},
        {"campus on turns dyno off", withDyno, [](auto& o) { return rules::withCampus(o, true); }, false, true, FeetRule::tracking},
        {"dyno off leaves campus", both, [](auto& o) { return rules::withDyno(o, false); }, false, true, FeetRule::tracking},
        {"campus off leaves dyno", both, [](auto& o) { return rules::withCampus(o, false); }, true, false, FeetRule::tracking},
        {"all feet turns campus off", withCampus, [](auto& o) { return rules::withFeetRule(o, FeetRule::allFeet); }, false, false,
         FeetRule::allFeet},
        {"tracking turns campus off", withCampus.copyWith({.feet = FeetRule::allFeet}),
         [](auto& o) { return rules::withFeetRule(o, FeetRule::tracking); }, false, false, FeetRule::tracking},
        {"the chosen rule again", allFeet, [](auto& o) { return rules::withFeetRule(o, FeetRule::allFeet); }, false, false,
         FeetRule::allFeet},
        {"campus on keeps the foot rule", allFeet, [](auto& o) { return rules::withCampus(o, true); }, false, true,
         FeetRule::allFeet},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GeneratorOptions after = c.change(c.before);
        EXPECT_EQ(after.dyno, c.dyno);
        EXPECT_EQ(after.campus, c.campus);
        EXPECT_EQ(after.feet, c.feet);
        // Nothing else moves.
        EXPECT_EQ(after.copyWith({.dyno = c.before.dyno, .campus = c.before.campus, .feet = c.before.feet}), c.before);
    }
}

TEST_F(GeneratorOptionsRulesTest, footChoicesAndHelpsFollowCampusAndTheFootRule)
{
    struct Case {
        bool campus;
        FeetRule feet;
        bool shown;
        bool allSelected;
        bool trackingSelected;
        QString startHelp;
        QString feetHelp;
    };
    // The rows are the four combinations of campus and foot rule. Campus wins over the rule: in
    // the last row allFeet is still stored, yet neither choice is selected and the campus help is
    // shown.
    const Case cases[] = {
        {false, FeetRule::tracking, true, false, true, l.optStartHelp(), l.optFeetTrackingHelp()},
        {false, FeetRule::allFeet, false, true, false, l.optStartHelpHandsOnly(), l.optFeetAllHelp()},
        {true, FeetRule::tracking, false, false, false, l.optStartHelpHandsOnly(), l.optFeetCampusHelp()},
        {true, FeetRule::allFeet, false, false, false, l.optStartHelpHandsOnly(), l.optFeetCampusHelp()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.campus << " " << feetRuleName(c.feet).toStdString());
        const GeneratorOptions o = GeneratorOptions{}.copyWith({.campus = c.campus, .feet = c.feet});
        EXPECT_EQ(rules::showsFootChoices(o), c.shown);
        EXPECT_EQ(rules::feetRuleSelected(o, FeetRule::allFeet), c.allSelected);
        EXPECT_EQ(rules::feetRuleSelected(o, FeetRule::tracking), c.trackingSelected);
        EXPECT_EQ(rules::startHelp(l, o), c.startHelp);
        EXPECT_EQ(rules::feetRuleHelp(l, o), c.feetHelp);
    }
}

TEST_F(GeneratorOptionsRulesTest, shapeHelpAndPreviewFollowRandomAndCustom)
{
    // The recommended settings draw the shape at random, and that would hide the effect of any
    // fixed shape, so it is switched off first.
    const GeneratorSettings fixed = GeneratorSettings::recommended().withRandom(RandomSetting::shape, false);
    const GeneratorSettings arc = fixed.withOptions(fixed.options().copyWith({.shape = RouteShape::arc}));
    EXPECT_EQ(rules::shapeSectionHelp(l, arc), l.optHelpArc());
    EXPECT_TRUE(rules::showsShapePreview(arc));
    const GeneratorSettings drawn = fixed.withOptions(fixed.options().copyWith({.shape = RouteShape::custom}));
    EXPECT_EQ(rules::shapeSectionHelp(l, drawn), l.optHelpCustom());
    EXPECT_FALSE(rules::showsShapePreview(drawn));
    // The arc is still stored in these settings. Random takes precedence over it, so the help
    // changes and the preview goes although the options themselves did not change.
    const GeneratorSettings random = arc.withRandom(RandomSetting::shape, true);
    EXPECT_EQ(rules::shapeSectionHelp(l, random), l.optShapeRandomHelp());
    EXPECT_FALSE(rules::showsShapePreview(random));
}

TEST_F(GeneratorOptionsRulesTest, theDensityPreviewHasOneRowPerEndOfTheRange)
{
    const GeneratorSettings range = GeneratorSettings::recommended();  // Font 6A to 7A+
    const QList<rules::PreviewGrade> two = rules::densityGrades(range);
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(two[0].label, "6A");
    EXPECT_EQ(two[1].label, "7A+");
    // The position t is the grade's level divided by 15, which puts Font and V grades on one
    // scale. V3 below gives 3 / 15 = 0.2 and V6 gives 6 / 15 = 0.4.
    EXPECT_DOUBLE_EQ(two[0].t, range.levelAt(range.lowIndex()) / 15);
    EXPECT_LT(two[0].t, two[1].t);
    // Equal ends are a valid range. It yields one row instead of two identical ones, and the
    // range's label is that single grade without a dash.
    const GeneratorSettings single = range.withRange(5, 5);
    ASSERT_EQ(rules::densityGrades(single).size(), 1);
    EXPECT_EQ(single.rangeLabel(), single.labelAt(5));
    // The scale is switched before the range is set, so that 3 and 6 count as positions on the V
    // scale and not on the Font scale.
    const GeneratorSettings v = range.withScale(true).withRange(3, 6);
    // The extra parentheses keep the preprocessor from splitting the braced list into several
    // macro arguments at its commas.
    EXPECT_EQ(rules::densityGrades(v), (QList<rules::PreviewGrade>{{"V3", 3.0 / 15}, {"V6", 6.0 / 15}}));
    // These are the highest indices, counted from 0, so the V scale has 16 positions and the Font
    // scale 20.
    EXPECT_EQ(rules::gradeMaxIndex(v), 15);
    EXPECT_EQ(rules::gradeMaxIndex(range), 19);
}

}  // namespace
}  // namespace vrex::testing
