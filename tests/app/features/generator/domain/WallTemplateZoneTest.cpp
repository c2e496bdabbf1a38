/*
 * Checks how a template sorts points of the photo into zones, and what follows from that. A
 * ZoneLine tells on which side a point lies; the start, feet and top zones use such lines unless
 * an area outline replaces them. The counts of feet, top and hand holds come from the zones, and
 * missing() turns the counts into the gaps that keep a template from being ready. Positions run
 * from 0 to 1 with y growing downwards, so above means a smaller y. The last test covers the
 * radius a hold gets on the photo.
 */
#include "TemplateFixture.h"

#include <gtest/gtest.h>

#include <QHash>

#include <unordered_set>

namespace vrex {
namespace {

using namespace vrex::testing;

TEST(ZoneLineSides, AboveBelowAndSide)
{
    // side is the point's y less the line's y, or for a vertical line its x less the line's x. It
    // does not depend on toRight, whereas above and below do: a side of 0.1 is above for rightOf
    // but below for leftOf.
    struct Case {
        const char* what;
        ZoneLine line;
        double x, y;
        bool above, below;
        double side;
    };
    // A horizontal line runs from its first value at x 0 to its second at x 1, so at x 0.5 it is
    // 0.2 + 0.5 * 0.4 = 0.4. A vertical line runs in the same way from y 0 to y 1.
    const ZoneLine sloped{0.2, 0.6, false, true};  // y 0.4 at x 0.5
    const ZoneLine rightOf{0.3, 0.7, true, true};  // x 0.5 at y 0.5
    const ZoneLine leftOf{0.3, 0.7, true, false};
    const Case cases[] = {
        {"horizontal, above", sloped, 0.5, 0.3, true, false, -0.1},
        {"horizontal, below", sloped, 0.5, 0.5, false, true, 0.1},
        {"horizontal, on the line", sloped, 0.5, 0.4, true, true, 0.0},
        {"horizontal, left edge", sloped, 0.0, 0.25, false, true, 0.05},
        {"vertical right, zone side", rightOf, 0.6, 0.5, true, false, 0.1},
        {"vertical right, other side", rightOf, 0.4, 0.5, false, true, -0.1},
        {"vertical right, on the line", rightOf, 0.5, 0.5, true, true, 0.0},
        {"vertical left, zone side", leftOf, 0.4, 0.5, true, false, -0.1},
        {"vertical left, other side", leftOf, 0.6, 0.5, false, true, 0.1},
        {"vertical left, top edge", leftOf, 0.3, 0.0, true, true, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A point on the line counts as both above and below, so neither test can be replaced by
        // negating the other.
        EXPECT_EQ(c.line.isAbove(c.x, c.y), c.above);
        EXPECT_EQ(c.line.isBelow(c.x, c.y), c.below);
        EXPECT_NEAR(c.line.side(c.x, c.y), c.side, 1e-12);
    }
}

TEST(ZoneLineSides, ZonePolygonCoversTheZoneSide)
{
    // The corners are compared in order as well. A horizontal line gives the part of the photo
    // over it, closed by the line from right to left. A vertical one gives the part on the side
    // toRight names.
    const std::array<QPointF, 4> horizontal = ZoneLine{0.2, 0.6, false, false}.zonePolygon();
    EXPECT_EQ(horizontal, (std::array<QPointF, 4>{QPointF(0, 0), QPointF(1, 0), QPointF(1, 0.6), QPointF(0, 0.2)}));
    EXPECT_EQ(ZoneLine({0.3, 0.7, true, true}).zonePolygon(),
              (std::array<QPointF, 4>{QPointF(0.3, 0), QPointF(1, 0), QPointF(1, 1), QPointF(0.7, 1)}));
    EXPECT_EQ(ZoneLine({0.3, 0.7, true, false}).zonePolygon(),
              (std::array<QPointF, 4>{QPointF(0, 0), QPointF(0.3, 0), QPointF(0.7, 1), QPointF(0, 1)}));
}

TEST(ZoneLineSides, EqualityAndHashOverAllFields)
{
    const ZoneLine base{0.3, 0.4, true, false};
    EXPECT_EQ(base, (ZoneLine{0.3, 0.4, true, false}));
    // 0.0 and -0.0 compare equal, so they must hash equal too, or a set could hold both.
    EXPECT_EQ(qHash(ZoneLine{0.0, 0.4, true, false}), qHash(ZoneLine{-0.0, 0.4, true, false}));
    const ZoneLine others[] = {{0.31, 0.4, true, false}, {0.3, 0.41, true, false}, {0.3, 0.4, false, false},
                               {0.3, 0.4, true, true}};
    // Each of the four others differs from base in one field. The two containers use different
    // hash hooks, std::hash and qHash, so both are exercised.
    std::unordered_set<ZoneLine> set{base};
    QSet<ZoneLine> qset{base};
    for (const ZoneLine& other : others) {
        EXPECT_NE(other, base);
        set.insert(other);
        qset.insert(other);
    }
    // A second copy of base must not add an entry: one base and four others make 5.
    set.insert(ZoneLine{0.3, 0.4, true, false});
    qset.insert(ZoneLine{0.3, 0.4, true, false});
    EXPECT_EQ(set.size(), 5u);
    EXPECT_EQ(qset.size(), 5);
    // copyWith keeps the orientation.
    EXPECT_EQ(base.copyWith({.left = 0.1, .toRight = true}), (ZoneLine{0.1, 0.4, true, true}));
    EXPECT_EQ(base.copyWith({}), base);
}

TEST(WallTemplateZones, LinesAndAreas)
{
    // The feet and top lines are not set, so their defaults of 0.84 and 0.2 apply.
    WallTemplateData d;
    d.startLo = ZoneLine::horizontal(0.9);
    d.startHi = ZoneLine::horizontal(0.66);
    const WallTemplate lines(d);
    struct Case {
        double x, y;
        bool start, feet, top;
    };
    // Both ends of the band, 0.66 and 0.9, belong to it. Zones may overlap: a point at 0.84 is in
    // the start band and also in the feet zone.
    const Case onLines[] = {
        {0.5, 0.9, true, true, false},    // on the lower start line; below the feet line
        {0.5, 0.66, true, false, false},  // on the upper start line
        {0.5, 0.8, true, false, false},   {0.5, 0.95, false, true, false}, {0.5, 0.6, false, false, false},
        {0.5, 0.84, true, true, false},   // exactly on the feet line
        {0.5, 0.2, false, false, true},   // exactly on the top line
        {0.1, 0.1, false, false, true},
    };
    for (const Case& c : onLines) {
        SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(lines.inStartBand(c.x, c.y), c.start);
        // With no start area set, the zone and the band give the same answer; the area cases below
        // show them apart.
        EXPECT_EQ(lines.inStartZone(c.x, c.y), c.start);
        EXPECT_EQ(lines.inFeetZone(c.x, c.y), c.feet);
        EXPECT_EQ(lines.inTopZone(c.x, c.y), c.top);
    }

    // The band needs both lines, whichever is set.
    WallTemplateData onlyLo = d;
    onlyLo.startHi.reset();
    // Even a point right on the line that is left, at 0.9, is outside the band.
    for (double y : {0.0, 0.66, 0.8, 0.9, 1.0}) EXPECT_FALSE(WallTemplate(onlyLo).inStartBand(0.5, y));

    // Areas replace their lines; points are tested by the even-odd rule.
    const QList<double> square{0.4, 0.4, 0.6, 0.4, 0.6, 0.6, 0.4, 0.6};
    const WallTemplate areas = WallTemplate(d).copyWith({.startArea = square, .feetArea = square, .topArea = square});
    const Case inAreas[] = {
        {0.5, 0.5, true, true, true},
        {0.5, 0.8, false, false, false},  // in the band and below the feet line, outside the areas
        {0.5, 0.1, false, false, false},
        {0.39, 0.5, false, false, false},
    };
    for (const Case& c : inAreas) {
        SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(areas.inStartZone(c.x, c.y), c.start);
        EXPECT_EQ(areas.inFeetZone(c.x, c.y), c.feet);
        EXPECT_EQ(areas.inTopZone(c.x, c.y), c.top);
        // inStartBand goes on looking at the lines even when a start area is set. At (0.5, 0.8)
        // the band is still true while the start zone is false.
        EXPECT_EQ(areas.inStartBand(c.x, c.y), lines.inStartBand(c.x, c.y));
    }
}

TEST(WallTemplateZones, CountsAndWhatIsMissing)
{
    QList<TemplateHold> allLow;
    // All eight holds lie under the feet line, which leaves no top hold and no hand hold.
    for (int i = 0; i < 8; ++i) allLow.append(holdAt(0.1 * i, 0.9));
    EXPECT_EQ(readyTemplate(allLow).missing(), (QList<TemplateGap>{TemplateGap::noTopHold, TemplateGap::fewHandHolds}));
    // Seven holds are too few, and then only that is reported; the missing top and hand holds are
    // not listed beside it.
    EXPECT_EQ(readyTemplate(allLow.mid(0, 7)).missing(), (QList<TemplateGap>{TemplateGap::fewHolds}));

    // Two top holds, three hand holds, three feet: ready.
    const QList<TemplateHold> mixed{holdAt(0.1, 0.1), holdAt(0.2, 0.15), holdAt(0.3, 0.5), holdAt(0.4, 0.5),
                                    holdAt(0.5, 0.5), holdAt(0.6, 0.9), holdAt(0.7, 0.9), holdAt(0.8, 0.9)};
    const WallTemplate ready = readyTemplate(mixed);
    EXPECT_EQ(ready.feetHolds(), 3);
    EXPECT_EQ(ready.topHolds(), 2);
    // Hand holds are what is left after taking off the other two counts: 8 - 3 - 2 = 3, which is
    // just enough.
    EXPECT_EQ(ready.handHolds(), 3);
    EXPECT_TRUE(ready.missing().isEmpty());
    EXPECT_TRUE(ready.isReady());
    EXPECT_EQ(ready.countWhere([](const TemplateHold& h) { return h.x > 0.45; }), 4);

    // One hand hold fewer; a hold in both zones is taken off twice.
    QList<TemplateHold> twoHands = mixed;
    // Moving this hold from 0.5 to 0.95 makes it a fourth foothold, so the hands are 8 - 4 - 2 =
    // 2, one below the minimum.
    twoHands[2] = holdAt(0.3, 0.95);
    EXPECT_EQ(readyTemplate(twoHands).missing(), (QList<TemplateGap>{TemplateGap::fewHandHolds}));
    // With the top line at 0.92 all eight holds are top holds, and three of them are still feet.
    // The count of hands is then -3, since the subtraction is not stopped at zero.
    const WallTemplate overlapping = readyTemplate(mixed).copyWith({.top = ZoneLine::horizontal(0.92)});
    EXPECT_EQ(overlapping.topHolds(), 8);
    EXPECT_EQ(overlapping.handHolds(), 8 - 3 - 8);

    // Without a photo, only what the photo lacks counts; a blank name is no name.
    const WallTemplate noPhoto = readyTemplate(allLow).copyWith({.name = QStringLiteral("   "), .photoUrl = QString()});
    EXPECT_EQ(noPhoto.missing(), (QList<TemplateGap>{TemplateGap::name, TemplateGap::photo}));

    EXPECT_EQ(templateGapText(TemplateGap::fewHandHolds), QStringLiteral("TemplateGap.fewHandHolds"));
    EXPECT_EQ(templateGapText(TemplateGap::noTopHold), QStringLiteral("TemplateGap.noTopHold"));
}

TEST(WallTemplateZones, HoldPhotoRadius)
{
    TemplateHold hold = holdAt(0.5, 0.5);
    const double dots[] = {0.008, 0.016, 0.03};
    for (int r = 0; r < 3; ++r) {
        // r picks one of three fixed dot sizes. The loop leaves it at 2, which the last check of
        // this test depends on.
        hold.r = r;
        EXPECT_EQ(hold.photoRadius(), dots[r]);
    }
    // A 0.1 square outline: area 0.01, the radius of a circle of that area; either winding.
    hold.outline = QList<double>{0.45, 0.45, 0.55, 0.45, 0.55, 0.55, 0.45, 0.55};
    EXPECT_NEAR(hold.photoRadius(), std::sqrt(0.01 / M_PI), 1e-12);
    // The same square the other way round, whose signed area would be negative, must give the same
    // radius.
    hold.outline = QList<double>{0.45, 0.55, 0.55, 0.55, 0.55, 0.45, 0.45, 0.45};
    EXPECT_NEAR(hold.photoRadius(), std::sqrt(0.01 / M_PI), 1e-12);
    // A flat outline has no area and falls back to the dot.
    hold.outline = QList<double>{0.4, 0.5, 0.5, 0.5, 0.6, 0.5};
    // The fallback is the dot for r 2, as the loop left it.
    EXPECT_EQ(hold.photoRadius(), 0.03);
}

}  // namespace
}  // namespace vrex
