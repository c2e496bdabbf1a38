// The competition map's rules without widgets: which boulders get a pin, their colours, the boxes,
// the leader lines, and where pins stand through spreads and glides.
#include "core/walls/map/MapMarkerLayout.h"
#include "core/walls/map/MarkerSpread.h"
#include "features/competitions/presentation/live/CompMapPins.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vrex {
namespace {

CompetitionBoulder mapBoulder(const QString& id, std::int64_t order, std::optional<double> x, std::optional<double> y,
                              std::optional<QString> grade = std::nullopt)
{
    CompetitionBoulder boulder;
    boulder.id = id;
    boulder.competitionId = QStringLiteral("c1");
    boulder.name = QStringLiteral("Crimp ") + id;
    boulder.order = order;
    boulder.mapX = x;
    boulder.mapY = y;
    boulder.grade = grade;
    return boulder;
}

// Only these three values are set; the zone and top details stay at their defaults. The colour
// cases below therefore show that a zone is recognised by the attempts needed for it.
BoulderAttempt result(std::int64_t failed, std::int64_t tops, std::optional<std::int64_t> toZone)
{
    BoulderAttempt attempt;
    attempt.boulderId = QStringLiteral("b");
    attempt.failedAttempts = failed;
    attempt.tops = tops;
    attempt.attemptsToZone = toZone;
    return attempt;
}

double distance(QPointF a, QPointF b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

TEST(CompMapPins, onlyBouldersWithBothCoordinatesWithinTheMapArePinned)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::optional<double> x, y;
        bool pinned;
    };
    // Both ends of the range belong to the map: 0.0 and 1.0 are pinned, 1.01 and -0.01 are not.
    // One missing coordinate is enough to leave a boulder out, and so is NaN, which compares false
    // with everything and would slip through a check written as "less than 0 or more than 1".
    const Case cases[] = {
        {1.0, 0.0, true},    {0.0, 1.0, true},   {0.5, 0.5, true},          {1.01, 0.5, false},
        {0.5, -0.01, false}, {std::nullopt, 0.5, false}, {0.5, std::nullopt, false}, {nan, 0.5, false},
    };
    for (const Case& c : cases) {
        // The -99 only stands for a missing coordinate in the failure message.
        EXPECT_EQ(compMapIsPinned(mapBoulder(QStringLiteral("b"), 0, c.x, c.y)), c.pinned)
            << c.x.value_or(-99) << ", " << c.y.value_or(-99);
    }
    const std::vector<CompetitionBoulder> pinned = compMapPinned(
        {mapBoulder("a", 0, 0.1, 0.1), mapBoulder("b", 1, std::nullopt, 0.2), mapBoulder("c", 2, 1.0, 0.0)});
    EXPECT_EQ(compMapIds(pinned), (QStringList{"a", "c"}));
    // The fraction 0.1 gives 40 of 400 across and 20 of 200 down; c at (1, 0) lands on the right
    // edge itself.
    EXPECT_EQ(compMapSpots(pinned, QRectF(0, 0, 400, 200)), (std::vector<QPointF>{QPointF(40, 20), QPointF(400, 0)}));
    // In the image's frame: a wide map fitted in a square box.
    EXPECT_EQ(compMapSpots(pinned, QRectF(0, 100, 400, 200)), (std::vector<QPointF>{QPointF(40, 120), QPointF(400, 100)}));
}

TEST(CompMapPins, theColourFollowsTheClimbersResultBeforeTheGrade)
{
    const CompetitionBoulder graded = mapBoulder("b", 0, 0.5, 0.5, QStringLiteral("7C"));
    const CompetitionBoulder ungraded = mapBoulder("b", 0, 0.5, 0.5, QStringLiteral(""));
    const QColor grade = gradeMarkerColor(QStringLiteral("7C"));
    // With equal colours, the cases with grades on and off could not be told apart.
    ASSERT_NE(grade, compMapPinColors::accent) << "the grade's colour must tell apart from the accent";
    struct Case {
        const char* what;
        std::optional<BoulderAttempt> attempt;
        const CompetitionBoulder* boulder;
        bool showGrades;
        QColor colour;
    };
    // The order of precedence is flash, top, zone, tried, then the grade, and last the accent. A
    // zone count of 0 is treated like a missing one, and a result with nothing tried counts as
    // untried. The expected colours are written out as numbers, so changing a constant shows up
    // here. Zone and accent share one value, so those rows differ only in how they get there.
    const Case cases[] = {
        {"flash, grades on", result(0, 1, 1), &graded, true, QColor::fromRgba(0xFFFF6B35)},
        {"top after tries", result(2, 1, 1), &graded, true, QColor::fromRgba(0xFF10B981)},
        {"zone", result(3, 0, 2), &graded, true, QColor::fromRgba(0xFF1769CC)},
        {"tries, zone missing", result(3, 0, std::nullopt), &graded, true, QColor::fromRgba(0xFFF59E0B)},
        {"tries, zone 0", result(1, 0, 0), &graded, false, QColor::fromRgba(0xFFF59E0B)},
        {"nothing tried, grades on", result(0, 0, std::nullopt), &graded, true, grade},
        {"untried, grades on", std::nullopt, &graded, true, grade},
        {"untried, grades off", std::nullopt, &graded, false, QColor::fromRgba(0xFF1769CC)},
        {"untried, empty grade", std::nullopt, &ungraded, true, QColor::fromRgba(0xFF1769CC)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compMapPinColor(c.attempt ? &*c.attempt : nullptr, *c.boulder, c.showGrades), c.colour) << c.what;
    }
}

TEST(CompMapPins, tooltipNameAndBoxes)
{
    // The stored order starts at 0 and the shown number at 1, so order 2 reads as "3.".
    EXPECT_EQ(compMapPinTooltip(mapBoulder("x7", 2, 0.1, 0.1)), QStringLiteral("3. Crimp x7"));
    EXPECT_EQ(compMapPinObjectName(QStringLiteral("x7")), QStringLiteral("comp_map_pin_x7"));
    EXPECT_EQ(compMapContentSize(600, 300, true), QSizeF(600, 300));
    // With false the offered height is ignored, however large, and the map takes its fixed 420.
    EXPECT_EQ(compMapContentSize(600, 1e9, false), QSizeF(600, 420));
    // A wide image in a square box: full width, centred vertically; a tall one: full height.
    EXPECT_EQ(compMapImageRect(QSizeF(400, 400), QSizeF(800, 400)), QRectF(0, 100, 400, 200));
    // 100 by 200 grows by 2 to 200 by 400, and the 200 left over is split into 100 on each side.
    EXPECT_EQ(compMapImageRect(QSizeF(400, 400), QSizeF(100, 200)), QRectF(100, 0, 200, 400));
    // Without a known image size the whole box is used, so nothing is divided by zero.
    EXPECT_EQ(compMapImageRect(QSizeF(400, 400), QSizeF()), QRectF(0, 0, 400, 400));
}

TEST(CompMapPins, leaderLinesOnlyForPinsTwoScreenPixelsAwayFromTheirSpot)
{
    const std::vector<QPointF> spots{{10, 10}, {50, 50}, {90, 90}};
    // The pins stand 1.9, 2 and 0.5 away from their spots. Only the second gets a line at scale 1,
    // so exactly 2 is already enough.
    const std::vector<QPointF> shown{{10, 11.9}, {50, 52}, {90, 90.5}};
    ASSERT_EQ(compMapLeaders(spots, shown, 1).size(), 1u);
    EXPECT_EQ(compMapLeaders(spots, shown, 1)[0], (CompMapLeader{1, QLineF(QPointF(50, 50), QPointF(50, 52))}));
    // At zoom 4 the threshold is 0.5 content pixels: all three.
    EXPECT_EQ(compMapLeaders(spots, shown, 4).size(), 3u);
    // The painted scale never goes below 1 nor above 10.
    EXPECT_EQ(compMapPaintedScale(0.5), 1);
    EXPECT_EQ(compMapPaintedScale(30), 10);
    // The scale is raised to 1 first. Taken as 0.1, it would set the threshold at 20 content
    // pixels and leave no line at all.
    EXPECT_EQ(compMapLeaders(spots, shown, 0.1).size(), 1u);
    // Only the indices both lists have.
    EXPECT_TRUE(compMapLeaders(spots, {}, 1).empty());
}

TEST(CompMapPins, twoBouldersOnOneSpotBecomeTwoPinsWithLeadersToThatSpot)
{
    MapMarkerLayout layout(compMapRules::pinSize);
    const QSizeF size(400, 300);
    // Equal spots give no direction to push in, and the layout still has to part them.
    ASSERT_TRUE(layout.sync({"a", "b"}, {QPointF(200, 150), QPointF(200, 150)}, size));
    const std::vector<QPointF> shown = layout.shown(1);
    ASSERT_EQ(shown.size(), 2u);
    // Pins may overlap a little: 0.85 of 28 is 23.8 pixels between centres. The tiny allowance is
    // for floating point error.
    EXPECT_GE(distance(shown[0], shown[1]), 0.85 * 28 - 1e-6);
    const std::vector<CompMapLeader> leaders = compMapLeaders(layout.spots(), shown, 1);
    ASSERT_EQ(leaders.size(), 2u);
    // Both lines start at the shared spot and end at their own pin.
    EXPECT_EQ(leaders[0].line.p1(), QPointF(200, 150));
    EXPECT_EQ(leaders[1].line.p1(), QPointF(200, 150));
}

TEST(CompMapPins, pinsSpreadOnlyForANewSetASizeOrAnEightPercentZoom)
{
    MapMarkerLayout layout(compMapRules::pinSize);
    const std::vector<QPointF> spots{{100, 100}, {110, 100}, {300, 200}};
    // An empty size means there is nothing to lay out in yet, so the call reports no change and
    // the next sync does the first spread.
    EXPECT_FALSE(layout.sync({"a", "b", "c"}, spots, QSizeF())) << "nothing before the first layout";
    EXPECT_FALSE(layout.zoomTo(2, 1)) << "nor a zoom before it";
    ASSERT_TRUE(layout.sync({"a", "b", "c"}, spots, QSizeF(400, 300)));
    EXPECT_EQ(layout.spreadCount(), 1);
    EXPECT_EQ(layout.from(), layout.to()) << "a layout does not glide";
    // The same ids, spots and size again are recognised and cost no new spread, so repeated calls
    // are harmless.
    EXPECT_FALSE(layout.sync({"a", "b", "c"}, spots, QSizeF(400, 300)));
    EXPECT_EQ(layout.spreadCount(), 1);
    // Moved spots (the image's frame became known) spread again.
    EXPECT_TRUE(layout.sync({"a", "b", "c"}, {{100, 101}, {110, 101}, {300, 201}}, QSizeF(400, 300)));
    EXPECT_TRUE(layout.sync({"a", "b", "c"}, spots, QSizeF(400, 300)));
    EXPECT_EQ(layout.spreadCount(), 3);
    const std::vector<QPointF> atRest = layout.to();
    // The two close pins stand at least 0.85 of a pin apart.
    EXPECT_GE(distance(atRest[0], atRest[1]), 0.85 * 28 - 1e-6);

    EXPECT_FALSE(layout.zoomTo(1.05, 1));
    EXPECT_EQ(layout.spreadCount(), 3);
    EXPECT_EQ(layout.shown(1), atRest) << "a small zoom leaves the pins where they are";

    // 1.08 against the last spread at 1 is exactly the limit, and the limit itself counts.
    ASSERT_TRUE(layout.zoomTo(1.08, 1));
    EXPECT_EQ(layout.spreadCount(), 4);
    EXPECT_DOUBLE_EQ(layout.lastSpreadScale(), 1.08);
    EXPECT_EQ(layout.from(), atRest);
    EXPECT_LT(distance(layout.to()[0], layout.to()[1]), distance(atRest[0], atRest[1]))
        << "zoomed in, the pins need less room on the map";
    // Half-way through the glide the places lie between both spreads.
    const std::vector<QPointF> half = layout.shown(0.5);
    // The argument of shown() is the progress of the glide, and the places in between lie on a
    // straight line; any easing is applied by the caller beforehand.
    EXPECT_EQ(half[0], (layout.from()[0] + layout.to()[0]) / 2);

    // A new zoom during a glide starts from where the pins are shown then.
    const std::vector<QPointF> midway = layout.shown(0.3);
    // The second argument tells how far the running glide has come. Starting from the old targets
    // instead would make the pins jump.
    ASSERT_TRUE(layout.zoomTo(3, 0.3));
    EXPECT_EQ(layout.from(), midway);
    // Another pinned set spreads again without a glide, at the last spread's scale.
    ASSERT_TRUE(layout.sync({"a", "c"}, {spots[0], spots[2]}, QSizeF(400, 300)));
    EXPECT_DOUBLE_EQ(layout.lastSpreadScale(), 3);
    EXPECT_EQ(layout.from(), layout.to());
    EXPECT_EQ(layout.to().size(), 2u);
}

TEST(CompMapPins, pinsStayHalfAPinInsideTheContent)
{
    MapMarkerLayout layout(compMapRules::pinSize);
    // Both spots lie in corners of the content, so each pin has to be pushed in along both axes,
    // to between 14 and 386 across and 14 and 286 down.
    ASSERT_TRUE(layout.sync({"a", "b"}, {QPointF(400, 0), QPointF(0, 300)}, QSizeF(400, 300)));
    for (const QPointF& place : layout.to()) {
        EXPECT_GE(place.x(), 14 - 1e-6);
        EXPECT_LE(place.x(), 400 - 14 + 1e-6);
        EXPECT_GE(place.y(), 14 - 1e-6);
        EXPECT_LE(place.y(), 300 - 14 + 1e-6);
    }
}

}  // namespace
}  // namespace vrex
