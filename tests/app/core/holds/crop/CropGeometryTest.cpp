// The crop maps of hold positions, the bounds a crop must keep, the drag rule of the crop's sides
// and the stage's layout.
#include "core/holds/crop/CropDrag.h"
#include "core/holds/crop/CropGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vrex {
namespace {

// Checks the arithmetic of cropping with fixed numbers, without widgets. Positions are fractions
// of a photo: cropping rescales the holds of the chosen photo to the cropped area, and mapping
// back reverses that. The bounds around the holds then limit how far a side can be dragged and
// widen a crop that starts too small. The last test turns fractions into stage pixels and back.
// The helper gives its holds a fixed type and size, so a mapping that dropped them would be
// noticed.
RoutePoint cropTestHold(double x, double y, int photo = 0, std::optional<QList<double>> outline = std::nullopt)
{
    RoutePoint p;
    p.x = x;
    p.y = y;
    p.photoIndex = photo;
    p.type = HoldType::top;
    p.size = HoldMarkerSize::large;
    p.outline = std::move(outline);
    return p;
}

// Compares side by side within 1e-9, since sums such as 0.5 + 0.012 are not exact in binary
// floating point.
void expectNear(const CropRect& a, const CropRect& b, const std::string& what)
{
    EXPECT_NEAR(a.l, b.l, 1e-9) << what;
    EXPECT_NEAR(a.t, b.t, 1e-9) << what;
    EXPECT_NEAR(a.r, b.r, 1e-9) << what;
    EXPECT_NEAR(a.b, b.b, 1e-9) << what;
}

TEST(CropGeometry, pointsAfterCropMovesTheHoldsOfThePhotoAndClampsThoseOutside)
{
    struct Case {
        const char* name;
        double x, y;
        CropRect crop;
        double wantX, wantY;
    };
    // A coordinate maps to (x - left) / (right - left), clamped to 0..1. The corner case gives
    // (0.4 - 0.2) / 0.4 = 0.5, and the hold below the crop gives 0.95 / 0.8 = 1.19, which becomes
    // 1.
    const Case cases[] = {
        {"inside", 0.5, 0.5, {0.25, 0.25, 0.75, 0.75}, 0.5, 0.5},
        {"left of the crop lands on its left edge", 0.05, 0.5, {0.1, 0, 1, 1}, 0, 0.5},
        {"below the crop lands on its bottom edge", 0.5, 0.95, {0, 0, 1, 0.8}, 0.5, 1},
        {"a corner", 0.4, 0.3, {0.2, 0.1, 0.6, 0.5}, 0.5, 0.5},
        {"the whole photo keeps it", 0.123, 0.987, {0, 0, 1, 1}, 0.123, 0.987},
    };
    for (const Case& c : cases) {
        const QList<RoutePoint> after = pointsAfterCrop({cropTestHold(c.x, c.y)}, 0, c.crop);
        ASSERT_EQ(after.size(), 1) << c.name;
        EXPECT_NEAR(after[0].x, c.wantX, 1e-12) << c.name;
        EXPECT_NEAR(after[0].y, c.wantY, 1e-12) << c.name;
        EXPECT_EQ(after[0].type, HoldType::top) << c.name;
        EXPECT_EQ(after[0].size, HoldMarkerSize::large) << c.name;
        EXPECT_EQ(after[0].photoIndex, 0) << c.name;
    }
}

TEST(CropGeometry, holdsOfOtherPhotosStayTheSameValuesInTheirPlaces)
{
    const QList<double> outline{0.1, 0.1, 0.2, 0.1, 0.2, 0.2};
    const QList<RoutePoint> points{cropTestHold(0.9, 0.9, 1, outline), cropTestHold(0.4, 0.5, 0), cropTestHold(0.05, 0.05, 2)};
    const CropRect crop{0.2, 0.2, 0.8, 0.8};
    // Both directions follow the same rule: entries of other photos keep their place in the list
    // and their values.
    for (const QList<RoutePoint>& mapped : {pointsAfterCrop(points, 0, crop), pointsToOriginal(points, 0, crop)}) {
        ASSERT_EQ(mapped.size(), 3);
        EXPECT_EQ(mapped[0], points[0]);
        // The outline still shares its data with the input, so an untouched hold costs no copy of
        // its vertices.
        EXPECT_TRUE(mapped[0].outline->isSharedWith(*points[0].outline));
        EXPECT_EQ(mapped[2], points[2]);
        EXPECT_NE(mapped[1], points[1]);
    }
}

TEST(CropGeometry, outlinesMovePairByPairAndLoseATrailingOddElement)
{
    // Seven numbers make three vertices; the last 0.4 has no partner and must be dropped rather
    // than read as half a point.
    const QList<double> odd{0.2, 0.2, 0.6, 0.2, 0.6, 0.6, 0.4};
    const CropRect crop{0.2, 0.2, 0.6, 0.6};
    const QList<RoutePoint> after = pointsAfterCrop({cropTestHold(0.4, 0.4, 0, odd)}, 0, crop);
    ASSERT_TRUE(after[0].outline.has_value());
    const QList<double> want{0, 0, 1, 0, 1, 1};
    ASSERT_EQ(after[0].outline->size(), want.size());
    for (qsizetype i = 0; i < want.size(); ++i) EXPECT_NEAR((*after[0].outline)[i], want[i], 1e-12) << i;

    const QList<RoutePoint> back = pointsToOriginal({cropTestHold(0.5, 0.5, 0, odd)}, 0, crop);
    ASSERT_EQ(back[0].outline->size(), 6);
    // The third number is the x of the second vertex: 0.2 + 0.6 * 0.4 = 0.44, the left edge plus
    // the fraction of the crop's width.
    EXPECT_NEAR((*back[0].outline)[2], 0.2 + 0.6 * 0.4, 1e-12);

    // No outline stays no outline.
    EXPECT_FALSE(pointsAfterCrop({cropTestHold(0.4, 0.4)}, 0, crop)[0].outline.has_value());
    // Vertices outside the crop are clamped like centres.
    const QList<RoutePoint> clamped = pointsAfterCrop({cropTestHold(0.4, 0.4, 0, QList<double>{0.0, 0.9, 0.3, 0.3, 0.5, 0.5})}, 0, crop);
    // The vertex (0.0, 0.9) maps to (-0.5, 1.75). Clamping yields exactly 0 and 1, so plain
    // equality holds.
    EXPECT_EQ((*clamped[0].outline)[0], 0.0);
    EXPECT_EQ((*clamped[0].outline)[1], 1.0);
}

TEST(CropGeometry, pointsToOriginalUndoesTheCropOfHoldsInsideIt)
{
    const CropRect crops[] = {{0.1, 0.2, 0.9, 0.7}, {0, 0, 1, 1}, {0.33, 0.05, 0.5, 0.95}};
    for (const CropRect& crop : crops) {
        // The first hold and its vertices lie inside the crop, because a clamped point loses its
        // place and could not be mapped back. The second hold belongs to photo 3 and has to pass
        // through both calls unchanged.
        const QList<RoutePoint> points{
            cropTestHold((crop.l + crop.r) / 2, (crop.t + crop.b) / 2, 0,
                         QList<double>{crop.l + 0.01, crop.t + 0.01, crop.r - 0.01, crop.t + 0.02, crop.l + 0.02, crop.b - 0.01}),
            cropTestHold(0.7, 0.1, 3)};
        const QList<RoutePoint> round = pointsToOriginal(pointsAfterCrop(points, 0, crop), 0, crop);
        EXPECT_NEAR(round[0].x, points[0].x, 1e-12);
        EXPECT_NEAR(round[0].y, points[0].y, 1e-12);
        for (qsizetype i = 0; i < 6; ++i) EXPECT_NEAR((*round[0].outline)[i], (*points[0].outline)[i], 1e-12);
        EXPECT_EQ(round[1], points[1]);
    }
    // Unclamped: a point beyond the cropped photo maps beyond the crop.
    EXPECT_NEAR(pointsToOriginal({cropTestHold(1.5, -0.5)}, 0, CropRect{0.2, 0.2, 0.6, 0.6})[0].x, 0.8, 1e-12);
}

TEST(CropGeometry, holdsBoundsSpanCentresAndOutlinesWithAMarginClampedToThePhoto)
{
    struct Case {
        const char* name;
        QList<RoutePoint> points;
        std::optional<CropRect> want;
    };
    // The margin is 0.012 on each side, cut off at the photo's edge: 0.005 - 0.012 becomes 0 and
    // 0.995 + 0.012 becomes 1. In the case with an outline, the right side comes from the vertex
    // at 0.7, giving 0.712; the unpaired 0.9 at the end is ignored.
    const Case cases[] = {
        {"one hold in the middle", {cropTestHold(0.5, 0.5)}, CropRect{0.488, 0.488, 0.512, 0.512}},
        {"near the bottom left corner", {cropTestHold(0.005, 0.995)}, CropRect{0, 0.983, 0.017, 1}},
        {"no holds", {}, std::nullopt},
        {"holds on other photos only", {cropTestHold(0.5, 0.5, 1)}, std::nullopt},
        {"centres and an outline",
         {cropTestHold(0.3, 0.4), cropTestHold(0.6, 0.5, 0, QList<double>{0.55, 0.45, 0.7, 0.45, 0.7, 0.62, 0.9})},
         CropRect{0.288, 0.388, 0.712, 0.632}},
        {"holds of another photo do not count", {cropTestHold(0.5, 0.5), cropTestHold(0.01, 0.01, 1)}, CropRect{0.488, 0.488, 0.512, 0.512}},
    };
    for (const Case& c : cases) {
        const std::optional<CropRect> got = holdsBounds(c.points, 0);
        // Has to be an ASSERT: the comparison below reads the wanted value, which is there only
        // when both agree.
        ASSERT_EQ(got.has_value(), c.want.has_value()) << c.name;
        if (got) expectNear(*got, *c.want, c.name);
    }
}

TEST(CropDrag, eachSideStopsAtTheHoldsTheMinimumSizeAndThePhotoEdge)
{
    const CropRect whole{0, 0, 1, 1};
    const std::optional<CropRect> needed = CropRect{0.3, 0.2, 0.7, 0.8};
    struct Case {
        const char* name;
        CropRect rect;
        std::optional<CropRect> needed;
        CropSide side;
        double d;
        CropRect want;
        bool blocked;
    };
    // The distance is added to the side, then limited. In the minimum size case, left 0 + 0.3
    // would pass 0.35 - 0.1 = 0.25, so the size stops it before the holds at 0.3 do. Without
    // needed bounds a stop is never reported as blocked. An overshoot of 0.0015 past the holds is
    // tolerated too: the side is held back, but not marked.
    const Case cases[] = {
        {"left moves freely", whole, needed, CropSide::left, 0.1, {0.1, 0, 1, 1}, false},
        {"left stops at the leftmost hold's bound", whole, needed, CropSide::left, 0.5, {0.3, 0, 1, 1}, true},
        {"top stops at the holds", whole, needed, CropSide::top, 0.25, {0, 0.2, 1, 1}, true},
        {"right stops at the holds", whole, needed, CropSide::right, -0.5, {0, 0, 0.7, 1}, true},
        {"bottom stops at the holds", whole, needed, CropSide::bottom, -0.3, {0, 0, 1, 0.8}, true},
        {"pushing against the photo edge with holds is blocked", {0.1, 0, 1, 1}, needed, CropSide::left, -0.2, whole, true},
        {"pushing against the photo edge without holds is not", {0.1, 0, 1, 1}, std::nullopt, CropSide::left, -0.2, whole, false},
        {"narrowed to exactly 0.1 and no further", {0.5, 0, 1, 1}, std::nullopt, CropSide::right, -0.45, {0.5, 0, 0.6, 1}, false},
        {"the minimum size stops it, blocked with holds", {0.0, 0, 0.35, 1}, CropRect{0.3, 0.1, 0.33, 0.2}, CropSide::left, 0.3, {0.25, 0, 0.35, 1}, true},
        {"within the tolerance is not blocked", whole, needed, CropSide::left, 0.3015, {0.3, 0, 1, 1}, false},
        {"the bottom goes up to 0.1 above the top", {0, 0.5, 1, 1}, std::nullopt, CropSide::bottom, -1, {0, 0.5, 1, 0.6}, false},
    };
    for (const Case& c : cases) {
        const CropDragResult result = dragCropSide(c.rect, c.needed, c.side, c.d);
        expectNear(result.rect, c.want, c.name);
        EXPECT_EQ(result.blocked, c.blocked) << c.name;
    }
}

TEST(CropDrag, aStartThatCutsIntoTheHoldsIsWidenedOnlyWhereItDoes)
{
    const CropRect needed{0.3, 0.2, 0.7, 0.8};
    // Left 0.4 and bottom 0.75 cut into the bounds and move out to 0.3 and 0.8. Top and right
    // already lie outside them and stay.
    expectNear(widenedToContain(CropRect{0.4, 0.1, 0.9, 0.75}, needed), CropRect{0.3, 0.1, 0.9, 0.8}, "cut on two sides");
    expectNear(widenedToContain(CropRect{0.1, 0.1, 0.9, 0.9}, needed), CropRect{0.1, 0.1, 0.9, 0.9}, "contains them");
    expectNear(widenedToContain(CropRect{0.4, 0.1, 0.9, 0.75}, std::nullopt), CropRect{0.4, 0.1, 0.9, 0.75}, "no holds");
}

TEST(CropStageLayout, thePhotoIsCentredWithRoomAroundAndTheKnobsStayInsideTheCrop)
{
    // A 2000 x 1000 photo on a 656 x 456 stage: scale min(600 / 2000, 400 / 1000) = 0.3.
    const CropStageLayout layout = CropStageLayout::of(QSizeF(656, 456), QSizeF(2000, 1000), CropRect{0.25, 0.1, 0.75, 0.9});
    // The 2000 x 1000 photo becomes 600 x 300, centred at (656 - 600) / 2 = 28 and (456 - 300) / 2
    // = 78. The crop's left side is then at 28 + 0.25 * 600 = 178.
    EXPECT_EQ(layout.photoBox, QRectF(28, 78, 600, 300));
    EXPECT_EQ(layout.cropBox, QRectF(QPointF(178, 108), QPointF(478, 348)));
    // A band is 30 wide and centred on its side, here 178 - 15 = 163. The knobs sit 26 inside the
    // crop, at 178 + 26 = 204.
    EXPECT_EQ(layout.band(CropSide::left), QRectF(163, 108, 30, 240));
    EXPECT_EQ(layout.band(CropSide::bottom), QRectF(178, 333, 300, 30));
    EXPECT_EQ(layout.knobCentre(CropSide::left), QPointF(204, 228));
    EXPECT_EQ(layout.knobCentre(CropSide::top), QPointF(328, 134));
    EXPECT_EQ(layout.knobCentre(CropSide::right), QPointF(452, 228));
    EXPECT_EQ(layout.knobCentre(CropSide::bottom), QPointF(328, 322));
    // A horizontal side uses the x distance alone, 60 / 600 = 0.1, and a vertical side the y
    // distance, -30 / 300 = -0.1.
    EXPECT_DOUBLE_EQ(layout.fractionOf(CropSide::left, QPointF(60, 5)), 0.1);
    EXPECT_DOUBLE_EQ(layout.fractionOf(CropSide::bottom, QPointF(60, -30)), -0.1);

    // A crop narrower than two knob insets: the knobs meet at its centre, never beyond.
    const CropStageLayout narrow = CropStageLayout::of(QSizeF(656, 456), QSizeF(2000, 1000), CropRect{0.45, 0.1, 0.5, 0.9});
    // This crop is 0.05 * 600 = 30 wide, less than two insets of 26, so without the limit the two
    // knobs would pass each other.
    EXPECT_DOUBLE_EQ(narrow.knobCentre(CropSide::left).x(), narrow.cropBox.center().x());
    EXPECT_DOUBLE_EQ(narrow.knobCentre(CropSide::right).x(), narrow.cropBox.center().x());
}

}  // namespace
}  // namespace vrex
