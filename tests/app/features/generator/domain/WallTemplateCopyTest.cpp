/*
 * Checks the copyWith methods of the template and its parts, and the cleaning of typed names.
 * Copies start from one stored template whose optional fields are largely filled, and a change set
 * names what to replace; the tests then look at both the replaced and the kept fields. Absent in a
 * change set means "keep", so removing an optional value takes a separate clear flag, and the
 * flags for areas and for the camera combine differently with given values.
 */
#include "TemplateFixture.h"

#include <gtest/gtest.h>

namespace vrex {
namespace {

using namespace vrex::testing;

// Neighbouring fields get different values, such as 1000 and 2000 for the two stamps, so a copy
// that mixes them up is noticed. Photo size, sections, bounds, feet and top stay at their
// defaults, and the tests rely on that.
WallTemplate storedTemplate()
{
    WallTemplateData d;
    d.id = QStringLiteral("tpl-1");
    d.wallId = QStringLiteral("wall-1");
    d.authorId = QStringLiteral("u1");
    d.authorName = QStringLiteral("Jana");
    d.name = QStringLiteral("Cave");
    d.routeCount = 3;
    d.createdAt = QDateTime::fromMSecsSinceEpoch(1000);
    d.updatedAt = QDateTime::fromMSecsSinceEpoch(2000);
    d.mapX = 0.3;
    d.mapY = 0.4;
    d.startLo = ZoneLine::horizontal(0.9);
    d.startHi = ZoneLine::horizontal(0.7);
    d.startArea = QList<double>{0.1, 0.9, 0.5, 0.8, 0.9, 0.95};
    d.feetArea = QList<double>{0.1, 0.95, 0.5, 0.9, 0.9, 0.99};
    d.topArea = QList<double>{0.0, 0.0, 1.0, 0.0, 0.5, 0.3};
    d.camMake = QStringLiteral("Google");
    d.camModel = QStringLiteral("Pixel 8");
    d.focalMm = 6.9;
    d.focal35 = 24;
    d.holds = {holdAt(0.2, 0.3)};
    return WallTemplate(std::move(d));
}

TEST(WallTemplateCopy, KeepsWhatIsNotGivenAndNeverTheStoredStamps)
{
    const WallTemplate t = storedTemplate();
    // An empty change set must give the same signature as the original, which compares the written
    // content in one go.
    EXPECT_EQ(t.copyWith({}).signature(), t.signature());

    // Designated initialisers have to follow the order in which WallTemplateChanges declares its
    // members, so a field added here must go in its declared place or the test won't compile.
    const WallTemplate c = t.copyWith({.name = QStringLiteral("Roof"),
                                       .mapX = 0.6,
                                       .startHi = ZoneLine::horizontal(0.6),
                                       .photoUrl = QStringLiteral("http://127.0.0.1/q.jpg"),
                                       .photoW = 800,
                                       .wideLens = true,
                                       .sections = QList<WallSection>{{2, 0}, {2, 40}},
                                       .feet = ZoneLine::horizontal(0.8)});
    EXPECT_EQ(c.name(), QStringLiteral("Roof"));
    EXPECT_EQ(c.mapX(), 0.6);
    // Paired fields are replaced one by one: a new mapX leaves mapY alone, and a new photoW leaves
    // photoH at its default 0.
    EXPECT_EQ(c.mapY(), 0.4);
    EXPECT_EQ(c.startLo(), ZoneLine::horizontal(0.9));
    EXPECT_EQ(c.startHi(), ZoneLine::horizontal(0.6));
    EXPECT_EQ(c.photoW(), 800);
    EXPECT_EQ(c.photoH(), 0);
    EXPECT_TRUE(c.wideLens());
    EXPECT_EQ(c.sections().size(), 2);
    // New sections do not bring new bounds. A caller who changes the number of sections has to
    // give both lists.
    EXPECT_EQ(c.bounds(), t.bounds());
    EXPECT_EQ(c.feet(), ZoneLine::horizontal(0.8));
    EXPECT_EQ(c.top(), t.top());
    EXPECT_EQ(c.holds(), t.holds());
    // Lists not replaced are shared, not copied.
    EXPECT_TRUE(c.holds().isSharedWith(t.holds()));
    // Identity, author, route count and both stamps come across unchanged.
    EXPECT_EQ(c.id(), t.id());
    EXPECT_EQ(c.wallId(), t.wallId());
    EXPECT_EQ(c.authorId(), t.authorId());
    EXPECT_EQ(c.authorName(), t.authorName());
    EXPECT_EQ(c.routeCount(), 3);
    EXPECT_EQ(c.createdAt(), t.createdAt());
    EXPECT_EQ(c.updatedAt(), t.updatedAt());
    // The original is untouched.
    EXPECT_EQ(t.name(), QStringLiteral("Cave"));
}

TEST(WallTemplateCopy, AreasAndTheirClearFlags)
{
    const WallTemplate t = storedTemplate();
    const QList<double> given{0.2, 0.2, 0.8, 0.2, 0.5, 0.6};
    // The feet area is both given and cleared on purpose, to settle which of the two wins.
    const WallTemplate c = t.copyWith({.startArea = given, .feetArea = given, .clearFeetArea = true, .clearTopArea = true});
    EXPECT_EQ(c.startArea(), given);
    EXPECT_FALSE(c.feetArea());  // the flag wins over a given area
    EXPECT_FALSE(c.topArea());
    // Cleared areas fall back to their lines.
    EXPECT_EQ(c.inFeetZone(0.5, 0.9), t.feet().isBelow(0.5, 0.9));
    // With the area gone the start zone is the band between the lines at 0.9 and 0.7, and row 0.8
    // lies inside it. Clearing one area leaves the others in place.
    EXPECT_EQ(t.copyWith({.clearStartArea = true}).inStartZone(0.5, 0.8), true);
    EXPECT_EQ(t.copyWith({.clearStartArea = true}).feetArea(), t.feetArea());
}

TEST(WallTemplateCopy, CameraRecord)
{
    const WallTemplate t = storedTemplate();
    // Without the flag each given field replaces its own, the rest is kept.
    const WallTemplate model = t.copyWith({.camModel = QStringLiteral("Pixel 9"), .focal35 = 13.0});
    EXPECT_EQ(model.camMake(), QStringLiteral("Google"));
    EXPECT_EQ(model.camModel(), QStringLiteral("Pixel 9"));
    EXPECT_EQ(model.focalMm(), 6.9);
    EXPECT_EQ(model.focal35(), 13.0);
    // A new photo's record replaces the whole old one.
    const WallTemplate newPhoto = t.copyWith({.camMake = QStringLiteral("Apple"), .focalMm = 2.2, .clearCamera = true});
    EXPECT_EQ(newPhoto.camMake(), QStringLiteral("Apple"));
    EXPECT_FALSE(newPhoto.camModel());
    EXPECT_EQ(newPhoto.focalMm(), 2.2);
    EXPECT_FALSE(newPhoto.focal35());
    const WallTemplate none = t.copyWith({.clearCamera = true});
    // The accessors return optionals, so the chain tests presence and not value; one leftover
    // field is enough to fail it.
    EXPECT_FALSE(none.camMake() || none.camModel() || none.focalMm() || none.focal35());
}

TEST(TemplateHoldCopy, OutlineMovesWithTheCentre)
{
    const TemplateHold hold{0.5, 0.5, HoldGrip::easy, 2, QList<double>{0.45, 0.45, 0.55, 0.45, 0.5, 0.55}};
    // The centre moves by +0.1 and -0.1, and the outline's x and y numbers take the same shift:
    // 0.45, 0.45 becomes 0.55, 0.35.
    const TemplateHold moved = hold.copyWith({.x = 0.6, .y = 0.4});
    EXPECT_EQ(moved.x, 0.6);
    EXPECT_EQ(moved.y, 0.4);
    EXPECT_EQ(moved.grip, HoldGrip::easy);
    EXPECT_EQ(moved.r, 2);
    ASSERT_TRUE(moved.outline);
    const QList<double> expected{0.55, 0.35, 0.65, 0.35, 0.6, 0.45};
    for (qsizetype i = 0; i < expected.size(); ++i) EXPECT_NEAR((*moved.outline)[i], expected[i], 1e-12) << i;

    // x alone keeps y; the outline is clamped at the photo's edge.
    const TemplateHold atEdge = hold.copyWith({.x = 0.98});
    EXPECT_EQ(atEdge.y, 0.5);
    const QList<double> clamped{0.93, 0.45, 1.0, 0.45, 0.98, 0.55};
    for (qsizetype i = 0; i < clamped.size(); ++i) EXPECT_NEAR((*atEdge.outline)[i], clamped[i], 1e-12) << i;
    // The loop's tolerance would accept a value a hair above 1, so the clamped one is compared
    // exactly.
    EXPECT_EQ((*atEdge.outline)[2], 1.0);

    // Only the grip: nothing moves.
    const TemplateHold harder = hold.copyWith({.grip = HoldGrip::hard});
    EXPECT_EQ(harder.grip, HoldGrip::hard);
    // Without a new centre no shift is added, so the outline must be equal to the last bit.
    EXPECT_EQ(harder.outline, hold.outline);
    EXPECT_EQ(harder.x, 0.5);

    // A hold without an outline moves only its centre.
    EXPECT_FALSE(TemplateHold{}.copyWith({.x = 0.1, .y = 0.2}).outline);
    // Fields not given keep the type's own defaults: 0.5 and 0.55 for the centre, 4.0 m for the
    // section's length.
    EXPECT_EQ(ReachCircle{}.copyWith({.r = 0.4}), (ReachCircle{0.5, 0.55, 0.4}));
    EXPECT_EQ(WallSection{}.copyWith({.angleDeg = -10}), (WallSection{4.0, -10}));
}

TEST(WallTemplateCleanName, TrimsCollapsesAndCapitalises)
{
    struct Case {
        QString typed;
        QString clean;
    };
    // Whitespace includes tabs, line breaks and the no-break space; inner runs become one space
    // and outer ones go. The first character alone is raised, accented letters included, so "Fine"
    // keeps its capital and a leading digit stays as it is. Blank input gives an empty name.
    const Case cases[] = {
        {QStringLiteral("  ľavá   strana "), QStringLiteral("Ľavá strana")},
        {QStringLiteral("\tcave\n\nroof\u00a0"), QStringLiteral("Cave roof")},
        {QStringLiteral("   "), QString()},
        {QString(), QString()},
        {QStringLiteral("9a wall"), QStringLiteral("9a wall")},
        {QStringLiteral("already Fine"), QStringLiteral("Already Fine")},
    };
    for (const Case& c : cases) EXPECT_EQ(WallTemplate::cleanName(c.typed), c.clean) << c.typed.toStdString();
}

}  // namespace
}  // namespace vrex
