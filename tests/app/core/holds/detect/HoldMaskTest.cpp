// The mask post-processing with masks built here: grids, blobs, ties, tracing, and the detections
// that are dropped.
#include "core/holds/detect/DetectionOutput.h"
#include "core/holds/detect/HoldDetectErrors.h"
#include "core/holds/detect/HoldMask.h"
#include "core/holds/geometry/OutlineGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using vrex::DetectionOutput;
using vrex::HoldMaskGrid;
using vrex::holdMaskGrid;
using vrex::holdMaskOutline;
using vrex::holdsFromDetections;
using vrex::labelHoldMaskBlobs;
using vrex::ScannedHolds;
using vrex::traceHoldMaskBorder;

namespace {

constexpr int kSide = DetectionOutput::maskSide;
using Mask = std::vector<double>;

Mask emptyMask() { return Mask(DetectionOutput::maskValues, 0.0); }

// A mask with the listed (row, column) cells at 1.
Mask maskWith(std::initializer_list<std::pair<int, int>> cells)
{
    Mask mask = emptyMask();
    for (const auto& [r, c] : cells) mask[static_cast<std::size_t>(r * kSide + c)] = 1.0;
    return mask;
}

Mask diskMask(double cy, double cx, double radius)
{
    Mask mask = emptyMask();
    for (int r = 0; r < kSide; ++r) {
        for (int c = 0; c < kSide; ++c) {
            if ((r - cy) * (r - cy) + (c - cx) * (c - cx) < radius * radius) mask[static_cast<std::size_t>(r * kSide + c)] = 0.9;
        }
    }
    return mask;
}

// Cells of the grid that are set (labelled or not), as (x, y) in grid coordinates.
std::vector<std::pair<int, int>> setCells(const HoldMaskGrid& grid)
{
    std::vector<std::pair<int, int>> cells;
    for (int y = 0; y < grid.height; ++y) {
        for (int x = 0; x < grid.width; ++x) {
            if (grid.at(x, y) != 0) cells.emplace_back(x, y);
        }
    }
    return cells;
}

struct Detection {
    std::array<double, 4> box;
    qint64 kind = 0;
    double score = 0.9;
    Mask mask = diskMask(13.5, 13.5, 10);
};

DetectionOutput outputOf(const std::vector<Detection>& detections, int width = 1000, int height = 800)
{
    DetectionOutput output;
    output.width = width;
    output.height = height;
    for (const auto& d : detections) {
        for (const double v : d.box) output.boxes.append(v);
        output.classes.append(d.kind);
        output.scores.append(d.score);
        for (const double v : d.mask) output.masks.append(v);
    }
    return output;
}

// ---- grid ---------------------------------------------------------------------------------------

TEST(HoldMask, gridSideFollowsTheBoxClampedToEightAndNinetySix)
{
    struct Case {
        double boxWidth;
        double boxHeight;
        int gridWidth;
        int gridHeight;
    };
    const Case cases[] = {
        {5, 5, 10, 10},      {300, 40, 98, 42},  {28, 28, 30, 30},   {7.5, 8.49, 10, 10},
        {8.5, 95.5, 11, 98}, {96.4, 2, 98, 10},  {1e30, 1e30, 98, 98}, {std::nan(""), 20, 10, 22},
    };
    for (const auto& c : cases) {
        const HoldMaskGrid grid = holdMaskGrid(emptyMask(), c.boxWidth, c.boxHeight);
        EXPECT_EQ(grid.width, c.gridWidth) << c.boxWidth << " x " << c.boxHeight;
        EXPECT_EQ(grid.height, c.gridHeight) << c.boxWidth << " x " << c.boxHeight;
        EXPECT_EQ(grid.cells.size(), std::size_t(c.gridWidth) * std::size_t(c.gridHeight));
    }
}

TEST(HoldMask, aBoxOfTwentyEightPixelsCopiesTheMaskCellForCell)
{
    const Mask mask = maskWith({{0, 0}, {0, 27}, {27, 0}, {13, 14}});
    const HoldMaskGrid grid = holdMaskGrid(mask, 28, 28);
    EXPECT_EQ(setCells(grid), (std::vector<std::pair<int, int>>{{1, 1}, {28, 1}, {15, 14}, {1, 28}}));
}

TEST(HoldMask, cellsAreSetWhereTheBilinearSampleReachesOneHalf)
{
    // On a 56-cell grid each mask cell spreads over two grid cells; a lone mask cell of 1 next to
    // zeros gives samples of 0.75 at its own two cells and 0.25 beside them.
    Mask mask = emptyMask();
    mask[10 * kSide + 10] = 1.0;
    const HoldMaskGrid grid = holdMaskGrid(mask, 56, 56);
    EXPECT_EQ(setCells(grid), (std::vector<std::pair<int, int>>{{21, 21}, {22, 21}, {21, 22}, {22, 22}}));

    // Exactly 0.5 counts, a hair below does not.
    Mask half = emptyMask();
    half[5 * kSide + 5] = 0.5;
    EXPECT_EQ(setCells(holdMaskGrid(half, 28, 28)).size(), 1u);
    half[5 * kSide + 5] = std::nextafter(0.5, 0.0);
    EXPECT_TRUE(setCells(holdMaskGrid(half, 28, 28)).empty());
}

TEST(HoldMask, theBorderRingStaysEmptyEvenUnderAFullMask)
{
    const HoldMaskGrid grid = holdMaskGrid(Mask(DetectionOutput::maskValues, 1.0), 5, 5);
    for (int i = 0; i < grid.width; ++i) {
        EXPECT_EQ(grid.at(i, 0), 0);
        EXPECT_EQ(grid.at(i, grid.height - 1), 0);
        EXPECT_EQ(grid.at(0, i), 0);
        EXPECT_EQ(grid.at(grid.width - 1, i), 0);
    }
    EXPECT_EQ(setCells(grid).size(), 64u);
}

// ---- blobs --------------------------------------------------------------------------------------

TEST(HoldMask, blobsAreEightConnectedAndTheLargestWins)
{
    // A diagonal chain of 5 cells is one blob; a separate 2 x 3 block of 6 cells is larger.
    HoldMaskGrid grid = holdMaskGrid(maskWith({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4},
                                               {10, 10}, {10, 11}, {10, 12}, {11, 10}, {11, 11}, {11, 12}}),
                                     28, 28);
    const auto blob = labelHoldMaskBlobs(grid);
    ASSERT_TRUE(blob.has_value());
    EXPECT_EQ(blob->label, 2);
    EXPECT_EQ(blob->size, 6);
    EXPECT_EQ(blob->firstCell, 11 * grid.width + 11);
    EXPECT_EQ(grid.at(5, 5), 1);
    EXPECT_EQ(grid.at(12, 12), 2);
}

TEST(HoldMask, onATieTheBlobMetFirstInScanOrderStays)
{
    // Two blobs of 10 cells: one on the right at rows 2-3, one on the left at rows 5-6. Scanning row
    // by row meets the right one first, though it lies further right.
    Mask mask = emptyMask();
    for (int c = 20; c < 25; ++c) {
        mask[static_cast<std::size_t>(2 * kSide + c)] = 1;
        mask[static_cast<std::size_t>(3 * kSide + c)] = 1;
    }
    for (int c = 1; c < 6; ++c) {
        mask[static_cast<std::size_t>(5 * kSide + c)] = 1;
        mask[static_cast<std::size_t>(6 * kSide + c)] = 1;
    }
    HoldMaskGrid grid = holdMaskGrid(mask, 28, 28);
    const auto blob = labelHoldMaskBlobs(grid);
    ASSERT_TRUE(blob.has_value());
    EXPECT_EQ(blob->label, 1);
    EXPECT_EQ(blob->size, 10);
    EXPECT_EQ(blob->firstCell, 3 * grid.width + 21);

    // The outline is the right-hand blob's.
    const auto outline = holdMaskOutline(mask, 28, 28);
    ASSERT_TRUE(outline.has_value());
    for (qsizetype i = 0; i < outline->size(); i += 2) EXPECT_GT((*outline)[i], 0.6);
}

TEST(HoldMask, noBlobOrABlobOfThreeCellsGivesNoOutline)
{
    HoldMaskGrid empty = holdMaskGrid(emptyMask(), 28, 28);
    EXPECT_FALSE(labelHoldMaskBlobs(empty).has_value());
    EXPECT_FALSE(holdMaskOutline(emptyMask(), 28, 28).has_value());
    EXPECT_FALSE(holdMaskOutline(maskWith({{4, 4}, {4, 5}, {5, 4}}), 28, 28).has_value());
    EXPECT_TRUE(holdMaskOutline(maskWith({{4, 4}, {4, 5}, {5, 4}, {5, 5}}), 28, 28).has_value());
}

// ---- tracing ------------------------------------------------------------------------------------

TEST(HoldMask, tracingRunsClockwiseOnScreenFromTheFirstCell)
{
    HoldMaskGrid square = holdMaskGrid(maskWith({{0, 0}, {0, 1}, {1, 0}, {1, 1}}), 28, 28);
    auto blob = labelHoldMaskBlobs(square);
    ASSERT_TRUE(blob.has_value());
    // Right, down, left: clockwise with y growing downwards; the start is not repeated.
    EXPECT_EQ(traceHoldMaskBorder(square, blob->label, blob->firstCell), (QList<double>{1, 1, 2, 1, 2, 2, 1, 2}));

    // A bar one cell high is walked out and back.
    HoldMaskGrid bar = holdMaskGrid(maskWith({{3, 3}, {3, 4}, {3, 5}, {3, 6}}), 28, 28);
    blob = labelHoldMaskBlobs(bar);
    ASSERT_TRUE(blob.has_value());
    EXPECT_EQ(traceHoldMaskBorder(bar, blob->label, blob->firstCell),
              (QList<double>{4, 4, 5, 4, 6, 4, 7, 4, 6, 4, 5, 4}));

    // A disk traced all round: the signed area is positive for clockwise-on-screen order.
    HoldMaskGrid disk = holdMaskGrid(diskMask(13.5, 13.5, 8), 28, 28);
    blob = labelHoldMaskBlobs(disk);
    ASSERT_TRUE(blob.has_value());
    const QList<double> ring = traceHoldMaskBorder(disk, blob->label, blob->firstCell);
    const qsizetype n = ring.size() / 2;
    double signedSum = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype j = (i + 1) % n;
        signedSum += ring[2 * i] * ring[2 * j + 1] - ring[2 * j] * ring[2 * i + 1];
    }
    EXPECT_GT(signedSum, 0);
    EXPECT_NEAR(std::abs(signedSum) / 2, vrex::polygonArea(ring), 1e-9);
    // Every traced cell belongs to the blob and touches the outside.
    for (qsizetype i = 0; i < n; ++i) {
        const int x = static_cast<int>(ring[2 * i]);
        const int y = static_cast<int>(ring[2 * i + 1]);
        EXPECT_EQ(disk.at(x, y), blob->label);
        EXPECT_TRUE(disk.at(x - 1, y) == 0 || disk.at(x + 1, y) == 0 || disk.at(x, y - 1) == 0 || disk.at(x, y + 1) == 0)
            << x << ", " << y;
    }
}

TEST(HoldMask, aBorderTracedBackToTheStartTooSoonGivesNoOutline)
{
    // Four connected cells whose trace returns to the start after one step: start (row 0, col 1),
    // its south-east and south-west neighbours, and the cell below the south-west one.
    const Mask mask = maskWith({{0, 1}, {1, 2}, {1, 0}, {2, 0}});
    HoldMaskGrid grid = holdMaskGrid(mask, 28, 28);
    const auto blob = labelHoldMaskBlobs(grid);
    ASSERT_TRUE(blob.has_value());
    EXPECT_EQ(blob->size, 4);
    EXPECT_EQ(traceHoldMaskBorder(grid, blob->label, blob->firstCell).size(), 4);
    EXPECT_FALSE(holdMaskOutline(mask, 28, 28).has_value());
}

TEST(HoldMask, tracingFollowsOnlyItsLabelAndAValidStart)
{
    // A grid labelled by hand: a two-cell blob of label 7 next to a cell of label 3.
    HoldMaskGrid grid;
    grid.width = 4;
    grid.height = 3;
    grid.cells = {0, 0, 0, 0,  //
                  0, 7, 7, 0,  //
                  0, 0, 3, 0};
    const QList<double> traced = traceHoldMaskBorder(grid, 7, 1 * 4 + 1);
    EXPECT_EQ(traced, (QList<double>{1, 1, 2, 1}));
    EXPECT_TRUE(traceHoldMaskBorder(grid, 7, -1).isEmpty());
    EXPECT_TRUE(traceHoldMaskBorder(grid, 7, 12).isEmpty());
}

// ---- detections ---------------------------------------------------------------------------------

TEST(HoldsFromDetections, dropsOtherClassesLowScoresTinyBoxesAndEmptyMasks)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        Detection detection;
        bool kept;
    };
    const Case cases[] = {
        {"hold", {{100, 100, 200, 180}}, true},
        {"class 1", {{100, 100, 200, 180}, 1}, false},
        {"class -1", {{100, 100, 200, 180}, -1}, false},
        {"score 0.009", {{100, 100, 200, 180}, 0, 0.009}, false},
        {"score 0.01", {{100, 100, 200, 180}, 0, 0.01}, true},
        {"score not a number", {{100, 100, 200, 180}, 0, nan}, false},
        {"box 1.9 wide", {{100, 100, 101.9, 180}}, false},
        {"box 1.9 high", {{100, 100, 200, 101.9}}, false},
        {"box exactly 2 x 2", {{100, 100, 102, 102}}, true},
        {"box turned round", {{200, 180, 100, 100}}, false},
        {"box not a number", {{100, nan, 200, 180}}, false},
        {"box without end", {{100, 100, inf, 180}}, false},
        {"mask below one half", {{100, 100, 200, 180}, 0, 0.9, Mask(DetectionOutput::maskValues, 0.49)}, false},
        {"mask of three cells", {{0, 0, 28, 28}, 0, 0.9, maskWith({{4, 4}, {4, 5}, {5, 4}})}, false},
    };
    for (const auto& c : cases) {
        const ScannedHolds holds = holdsFromDetections(outputOf({c.detection}));
        EXPECT_EQ(holds.size(), c.kept ? 1 : 0) << c.name;
    }
}

TEST(HoldsFromDetections, aScoreOfOneHundredthSentAsAFloatIsKept)
{
    // 0.01 as a 32-bit float is 0.00999999977648258 as a double.
    const double sent = static_cast<double>(0.01f);
    ASSERT_LT(sent, 0.01);
    DetectionOutput output = outputOf({{{100, 100, 200, 180}, 0, sent}, {{100, 100, 200, 180}, 0, double(0.009f)}});
    output.singlePrecisionScores = true;
    EXPECT_EQ(holdsFromDetections(output).size(), 1);
    // Sent as doubles the same value is below the threshold.
    output.singlePrecisionScores = false;
    EXPECT_EQ(holdsFromDetections(output).size(), 0);
}

TEST(HoldsFromDetections, outlinesAreInPhotoFractionsClampedWithFourDecimals)
{
    // One hold inside the photo, one running past its right and bottom edges.
    const ScannedHolds holds = holdsFromDetections(
        outputOf({{{100, 100, 200, 180}}, {{950, 760, 1100, 900}, 0, 0.9, Mask(DetectionOutput::maskValues, 1.0)}}));
    ASSERT_EQ(holds.size(), 2);
    for (const auto& hold : holds) {
        ASSERT_GE(hold.outline.size(), 20);
        ASSERT_LE(hold.outline.size(), 112);
        double sumX = 0;
        double sumY = 0;
        for (qsizetype i = 0; i < hold.outline.size(); ++i) {
            const double v = hold.outline[i];
            EXPECT_GE(v, 0.0);
            EXPECT_LE(v, 1.0);
            EXPECT_EQ(v, vrex::roundToDecimals(v, 4));
            (i % 2 == 0 ? sumX : sumY) += v;
        }
        const double points = static_cast<double>(hold.outline.size() / 2);
        // The centre is the mean before rounding: within half a unit of the 4th decimal of the
        // mean of the rounded values.
        EXPECT_NEAR(hold.x, sumX / points, 5e-5);
        EXPECT_NEAR(hold.y, sumY / points, 5e-5);
        EXPECT_EQ(hold.area, vrex::polygonArea(hold.outline));
    }
    // The disk in the first box lies inside the box: x 0.1 ... 0.2, y 0.125 ... 0.225.
    const auto& inside = holds[0];
    for (qsizetype i = 0; i < inside.outline.size(); i += 2) {
        EXPECT_GT(inside.outline[i], 0.1);
        EXPECT_LT(inside.outline[i], 0.2);
        EXPECT_GT(inside.outline[i + 1], 0.125);
        EXPECT_LT(inside.outline[i + 1], 0.225);
    }
    EXPECT_NEAR(inside.x, 0.15, 0.005);
    EXPECT_NEAR(inside.y, 0.175, 0.005);
    // A disk of radius 10/28 of the box: about pi (0.357 * 100 / 1000) (0.357 * 80 / 800).
    EXPECT_NEAR(inside.area, 3.14159 * 0.0357 * 0.0357, 0.0015);

    // The full mask past the corner reaches the photo's edges exactly.
    const auto& corner = holds[1];
    double maxX = 0;
    double maxY = 0;
    for (qsizetype i = 0; i < corner.outline.size(); i += 2) {
        maxX = std::max(maxX, corner.outline[i]);
        maxY = std::max(maxY, corner.outline[i + 1]);
    }
    EXPECT_EQ(maxX, 1.0);
    EXPECT_EQ(maxY, 1.0);
}

TEST(HoldsFromDetections, keepsTheOrderOfTheDetections)
{
    const ScannedHolds holds = holdsFromDetections(outputOf({
        {{700, 500, 800, 600}},
        {{100, 100, 200, 180}, 1},
        {{100, 100, 200, 180}},
        {{400, 300, 500, 400}},
    }));
    ASSERT_EQ(holds.size(), 3);
    EXPECT_GT(holds[0].x, 0.7);
    EXPECT_LT(holds[1].x, 0.2);
    EXPECT_NEAR(holds[2].x, 0.45, 0.01);
}

TEST(HoldsFromDetections, listsShorterThanTheScoresImplyAreRefused)
{
    const DetectionOutput whole = outputOf({{{100, 100, 200, 180}}, {{300, 300, 400, 380}}});
    ASSERT_EQ(holdsFromDetections(whole).size(), 2);

    struct Case {
        const char* name;
        DetectionOutput output;
    };
    DetectionOutput shortBoxes = whole;
    shortBoxes.boxes.removeLast();
    DetectionOutput shortClasses = whole;
    shortClasses.classes.removeLast();
    DetectionOutput shortMasks = whole;
    shortMasks.masks.removeLast();
    DetectionOutput noSize = whole;
    noSize.width = 0;
    const Case cases[] = {
        {"boxes", shortBoxes}, {"classes", shortClasses}, {"masks", shortMasks}, {"input size", noSize}};
    for (const auto& c : cases) {
        EXPECT_THROW(holdsFromDetections(c.output), vrex::HoldDetectReplyError) << c.name;
    }
    // Longer lists are fine: the scores say how many detections there are.
    DetectionOutput fewerScores = whole;
    fewerScores.scores.removeLast();
    EXPECT_EQ(holdsFromDetections(fewerScores).size(), 1);
    EXPECT_TRUE(holdsFromDetections(DetectionOutput{}).isEmpty());
}

}  // namespace
