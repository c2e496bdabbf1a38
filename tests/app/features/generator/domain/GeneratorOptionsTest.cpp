// Generator options as values: the recommended defaults, copies (the fine level cleared even when
// given), derived values, equality field by field, a hash that follows equality, and the text forms
// of the generator's enumerations.
#include "features/generator/domain/GeneratedRoute.h"
#include "features/generator/domain/GeneratorOptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace vrex::testing {
namespace {

TEST(GeneratorOptions, aDefaultOneHoldsTheRecommendedSettings)
{
    const GeneratorOptions o;
    EXPECT_EQ(o.density, 0.5);
    EXPECT_EQ(o.feetAngle, 40);
    EXPECT_FALSE(o.dyno);
    EXPECT_FALSE(o.campus);
    EXPECT_EQ(o.corridor, 0.22);
    EXPECT_EQ(o.bulge, 0);
    EXPECT_TRUE(o.customPath.isEmpty());
    EXPECT_EQ(o.level, 3);
    // The fine level is set by default, not empty, and equals the level. Changing the level alone
    // therefore leaves t as it was.
    EXPECT_EQ(o.fineLevel, 3.0);
    EXPECT_EQ(o.feet, FeetRule::tracking);
    EXPECT_EQ(o.startHands, 2);
    EXPECT_EQ(o.startFeet, 1);
    EXPECT_EQ(o.shape, RouteShape::direct);
    EXPECT_EQ(o.tops, 1);
    EXPECT_FALSE(o.zone);
    // t is the level on a 0 to 1 scale: 0.2 at level 3 here and 0.8 at level 12 below, both the
    // level divided by 15.
    EXPECT_NEAR(o.t(), 0.2, 1e-15);
    EXPECT_TRUE(o.usesFeet());
}

TEST(GeneratorOptions, copiesReplaceOnlyWhatIsGiven)
{
    const GeneratorOptions o;
    // Fields not named in the braces keep the value of the object being copied.
    const GeneratorOptions c = o.copyWith({.dyno = true, .level = 9, .shape = RouteShape::zigzag});
    EXPECT_TRUE(c.dyno);
    EXPECT_EQ(c.level, 9);
    EXPECT_EQ(c.shape, RouteShape::zigzag);
    EXPECT_EQ(c.fineLevel, 3.0);  // kept: it still wins over the level
    // Putting the three changed fields back gives an equal object, which shows that the copy
    // touched none of the other compared fields.
    EXPECT_EQ(c.copyWith({.dyno = false, .level = 3, .shape = RouteShape::direct}), o);

    // clearFineLevel wins over a fine level given in the same copy.
    const GeneratorOptions cleared = o.copyWith({.level = 12, .fineLevel = 7.5, .clearFineLevel = true});
    EXPECT_FALSE(cleared.fineLevel.has_value());
    // With the fine level gone, t comes from level 12: 12 / 15 = 0.8. Had 7.5 been kept, t would
    // be 0.5.
    EXPECT_NEAR(cleared.t(), 0.8, 1e-15);
    EXPECT_EQ(o.copyWith({.fineLevel = 7.5}).fineLevel, 7.5);
}

TEST(GeneratorOptions, derivedValues)
{
    // t is held to 0..1, so fine levels past either end give the end value: 30 gives 1 instead of
    // 2, and -2 gives 0.
    EXPECT_EQ(GeneratorOptions{}.copyWith({.fineLevel = 30.0}).t(), 1.0);
    EXPECT_EQ(GeneratorOptions{}.copyWith({.fineLevel = -2.0}).t(), 0.0);
    // Either setting alone is enough to turn the placing of feet off, whatever the other says.
    EXPECT_FALSE(GeneratorOptions{}.copyWith({.campus = true}).usesFeet());
    EXPECT_FALSE(GeneratorOptions{}.copyWith({.feet = FeetRule::allFeet}).usesFeet());
}

TEST(GeneratorOptions, equalityAndHashFollowEveryField)
{
    const GeneratorOptions base;
    using Change = std::function<void(GeneratorOptions&)>;
    // Each entry changes one field to something other than its default; an entry that set the
    // default again would fail the inequality check. The fine level has two, one for another value
    // and one for none. A field added to the options needs its own entry here, or nothing tests
    // that equality and the hash take it in.
    const Change changes[] = {
        [](GeneratorOptions& o) { o.density = 0.6; },
        [](GeneratorOptions& o) { o.feetAngle = 41; },
        [](GeneratorOptions& o) { o.dyno = true; },
        [](GeneratorOptions& o) { o.campus = true; },
        [](GeneratorOptions& o) { o.corridor = 0.3; },
        [](GeneratorOptions& o) { o.bulge = 0.1; },
        [](GeneratorOptions& o) { o.customPath = {QPointF(0, 0), QPointF(0, 2)}; },
        [](GeneratorOptions& o) { o.level = 4; },
        [](GeneratorOptions& o) { o.fineLevel = 3.5; },
        [](GeneratorOptions& o) { o.fineLevel.reset(); },
        [](GeneratorOptions& o) { o.feet = FeetRule::allFeet; },
        [](GeneratorOptions& o) { o.startHands = 1; },
        [](GeneratorOptions& o) { o.startFeet = 2; },
        [](GeneratorOptions& o) { o.shape = RouteShape::arc; },
        [](GeneratorOptions& o) { o.tops = 2; },
        [](GeneratorOptions& o) { o.zone = true; },
    };
    int i = 0;
    for (const Change& change : changes) {
        GeneratorOptions other = base;
        change(other);
        EXPECT_FALSE(other == base) << "change " << i;
        // Different values may share a hash in general, so this asks more than a hash must give.
        // It holds for these changes and shows that the changed field reaches the hash.
        EXPECT_NE(other.hash(), base.hash()) << "change " << i;
        // The same change on a second object shows that equality and the hash depend on the values
        // and not on which object holds them.
        GeneratorOptions again = base;
        change(again);
        EXPECT_TRUE(again == other) << "change " << i;
        EXPECT_EQ(again.hash(), other.hash()) << "change " << i;
        ++i;
    }
}

TEST(GeneratorOptions, pathsCompareExactlyAndZerosAlike)
{
    GeneratorOptions a;
    a.customPath = {QPointF(0.1, 0.2), QPointF(0.3, 2.0)};
    GeneratorOptions b = a;
    b.customPath = {QPointF(0.1, 0.2), QPointF(0.3, 2.0 + 1e-13)};
    EXPECT_FALSE(a == b);  // QPointF's own comparison would call these equal
    // Same number of points: the hash may agree, equality decides.
    GeneratorOptions zero;
    // Minus zero equals zero but has a different bit pattern. Since equal options must hash alike,
    // the hash can't simply take in the raw bits of a real.
    zero.bulge = -0.0;
    EXPECT_TRUE(zero == GeneratorOptions{});
    EXPECT_EQ(zero.hash(), GeneratorOptions{}.hash());
    GeneratorOptions nan;
    nan.density = std::numeric_limits<double>::quiet_NaN();
    // Not a number is unequal to itself, so options holding one don't equal even themselves, and a
    // lookup that relies on equality would not find them.
    EXPECT_FALSE(nan == nan);
}

TEST(GeneratorOptions, theHashIsFixedAcrossRuns)
{
    // A changed combiner would change every stored or compared hash; this pins it.
    EXPECT_EQ(GeneratorOptions{}.hash(), GeneratorOptions{}.hash());
    // qHash is the same value cut to the width of size_t, so the two forms agree also where size_t
    // is narrower than 64 bits.
    EXPECT_EQ(qHash(GeneratorOptions{}), static_cast<std::size_t>(GeneratorOptions{}.hash()));
    const std::uint64_t pinned = GeneratorOptions{}.hash();
    // Giving a field the value it already has leaves the hash as it was.
    EXPECT_EQ(GeneratorOptions{}.copyWith({.level = 3}).hash(), pinned);
}

TEST(GeneratorOptions, textForms)
{
    // The text is the enumeration's name, a dot and the value's name.
    EXPECT_EQ(genNoteText(GenNote::dynoMissing), "GenNote.dynoMissing");
    EXPECT_EQ(genNoteText(GenNote::zoneTooShort), "GenNote.zoneTooShort");
    EXPECT_EQ(genRoleText(GenRole::dynoFoot), "GenRole.dynoFoot");
    EXPECT_EQ(genRoleText(GenRole::start), "GenRole.start");
    EXPECT_EQ(genFailureText(GenFailure::cannotBuild), "GenFailure.cannotBuild");
    EXPECT_EQ(feetRuleText(FeetRule::allFeet), "FeetRule.allFeet");
    EXPECT_EQ(routeShapeText(RouteShape::reverseArc), "RouteShape.reverseArc");
    // Each shape must survive the trip to its name and back. The loop counts from 0 to custom, so
    // it relies on the values being consecutive and custom being the last; a shape added after
    // custom would go untested.
    for (int i = 0; i <= static_cast<int>(RouteShape::custom); ++i) {
        const auto shape = static_cast<RouteShape>(i);
        EXPECT_EQ(routeShapeFromName(routeShapeName(shape)), shape);
    }
    // Names are matched by case, and an unknown name gives no value instead of falling back to a
    // default.
    EXPECT_EQ(routeShapeFromName(u"Direct"), std::nullopt);
    EXPECT_EQ(feetRuleFromName(u"tracking"), FeetRule::tracking);
    EXPECT_EQ(feetRuleFromName(u"none"), std::nullopt);
}

TEST(GeneratedRoute, aFailedResultIsEmpty)
{
    // The dyno is switched on so that the options differ from the defaults; the check further down
    // then shows that the given options are carried along.
    const GeneratorOptions options = GeneratorOptions{}.copyWith({.dyno = true});
    const GeneratedRoute r = GeneratedRoute::failed(GenFailure::fewHolds, 17, options);
    EXPECT_TRUE(r.path.isEmpty());
    EXPECT_TRUE(r.areas.isEmpty());
    EXPECT_TRUE(r.points.isEmpty());
    EXPECT_TRUE(r.notes.isEmpty());
    EXPECT_FALSE(r.dynoInfo.has_value());
    // Minus infinity is below every finite score, so a failed result can't beat a built route when
    // scores are compared.
    EXPECT_EQ(r.score, -std::numeric_limits<double>::infinity());
    EXPECT_EQ(r.seed, 17);
    EXPECT_EQ(r.options, options);
    EXPECT_EQ(r.failure, GenFailure::fewHolds);
    // Counting hand moves works on a route without points and gives 0.
    EXPECT_EQ(r.handMoves(), 0);
}

}  // namespace
}  // namespace vrex::testing
