// The paper card's layout without widgets: columns and blocks for a few and many boulders, the
// sizes of rows and texts, the header's fields, the fitting scales and the zoom page's quarter turn.
#include "features/competitions/presentation/paper/PaperLayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace vrex::testing {
namespace {

using namespace vrex::paper;

// A number of boulders with the column count and the blocks it must lead to.
struct BlockCase {
    int boulders;
    int columns;
    std::vector<std::pair<int, int>> blocks;  // first, count
};

class PaperBlocksTest : public ::testing::TestWithParam<BlockCase> {};

TEST_P(PaperBlocksTest, theBouldersFillBlocksOfFiveToTenColumnsStackedFourteenApart)
{
    const BlockCase& c = GetParam();
    const double width = 600;
    const PaperTableLayout layout = layoutPaperTable(width, c.boulders);
    EXPECT_EQ(layout.metrics.columns, c.columns);
    EXPECT_DOUBLE_EQ(layout.metrics.columnWidth, width / c.columns);
    ASSERT_EQ(layout.blocks.size(), c.blocks.size());
    // The four rows are 0.40, 1.23, 0.63 and 0.62 of a column's width, 2.88 together. With 10
    // columns in 600 px a column is 60 wide and a block 172.8 high.
    const double blockHeight = 2.88 * layout.metrics.columnWidth;
    for (std::size_t i = 0; i < c.blocks.size(); ++i) {
        const PaperBlock& block = layout.blocks[i];
        EXPECT_EQ(block.first, c.blocks[i].first) << i;
        EXPECT_EQ(block.count, c.blocks[i].second) << i;
        // Left aligned, every column exactly as wide, so a short block does not stretch.
        EXPECT_DOUBLE_EQ(block.rect.left(), 0);
        EXPECT_DOUBLE_EQ(block.rect.width(), block.count * layout.metrics.columnWidth);
        EXPECT_NEAR(block.rect.height(), blockHeight, 1e-9);
        // Gaps lie only between blocks. For 23 boulders the tops are 0, 186.8 and 373.6.
        EXPECT_NEAR(block.rect.top(), i * (blockHeight + kBlockGap), 1e-9);
    }
    // n blocks have n - 1 gaps: 3 x 172.8 + 2 x 14 = 546.4 for 23 boulders.
    EXPECT_NEAR(layout.height, c.blocks.size() * blockHeight + (c.blocks.size() - 1) * kBlockGap, 1e-9);
}

// 3 shows the lower limit of five columns, 10 a block that is exactly full, 11 a single boulder
// running over into a new block, and 7 a count used as it is.
INSTANTIATE_TEST_SUITE_P(Boulders, PaperBlocksTest,
                         ::testing::Values(BlockCase{3, 5, {{0, 3}}}, BlockCase{10, 10, {{0, 10}}},
                                           BlockCase{11, 10, {{0, 10}, {10, 1}}},
                                           BlockCase{23, 10, {{0, 10}, {10, 10}, {20, 3}}},
                                           BlockCase{7, 7, {{0, 7}}}),
                         [](const ::testing::TestParamInfo<BlockCase>& info) { return std::to_string(info.param.boulders); });

TEST(PaperLayoutTest, threeBouldersGetAFifthOfTheWidthEachAtTheLeft)
{
    const PaperTableLayout layout = layoutPaperTable(500, 3);
    // The width is shared among at least five columns, 500 / 5 = 100, so three boulders end at 300
    // and leave the rest empty.
    EXPECT_DOUBLE_EQ(layout.metrics.columnWidth, 100);
    EXPECT_DOUBLE_EQ(layout.blocks.at(0).rect.right(), 300);
}

TEST(PaperLayoutTest, rowsAndTextsFollowTheColumnWidthWithinTheirLimits)
{
    // 100 px columns: rows 40, 123, 63, 62; label 27 clamps to 14, pen 55 to 30, number 15.
    const PaperTableMetrics wide = paperTableMetrics(1000, 10);
    // Row heights grow with the column without a limit; only the text sizes below are clamped.
    EXPECT_DOUBLE_EQ(wide.numberRow, 40);
    EXPECT_DOUBLE_EQ(wide.attemptsRow, 123);
    EXPECT_DOUBLE_EQ(wide.zoneRow, 63);
    EXPECT_DOUBLE_EQ(wide.topRow, 62);
    EXPECT_DOUBLE_EQ(wide.labelSize, 14);
    EXPECT_DOUBLE_EQ(wide.penSize, 30);
    EXPECT_DOUBLE_EQ(wide.numberSize, 15);
    // 40 px columns: label 10.8, pen 22, number 11.8.
    const PaperTableMetrics middle = paperTableMetrics(400, 10);
    EXPECT_NEAR(middle.labelSize, 10.8, 1e-9);
    EXPECT_NEAR(middle.penSize, 22, 1e-9);
    EXPECT_NEAR(middle.numberSize, 11.8, 1e-9);
    // 20 px columns: the smallest sizes.
    const PaperTableMetrics narrow = paperTableMetrics(200, 12);
    // Twelve boulders still make ten columns, hence 20 px each. In proportion the texts would be
    // 5.4, 11 and 5.9, and each is raised to its lower limit.
    EXPECT_DOUBLE_EQ(narrow.labelSize, 8.5);
    EXPECT_DOUBLE_EQ(narrow.penSize, 15);
    EXPECT_DOUBLE_EQ(narrow.numberSize, 9.5);
}

TEST(PaperLayoutTest, noBouldersGiveNoBlocks)
{
    const PaperTableLayout layout = layoutPaperTable(600, 0);
    // Nothing to lay out is a case of its own: counting n - 1 gaps would give a height of -14
    // here.
    EXPECT_TRUE(layout.blocks.empty());
    EXPECT_DOUBLE_EQ(layout.height, 0);
}

TEST(PaperLayoutTest, theSheetHoldsTheHeaderThenTheTableInsideItsPadding)
{
    const PaperSheetLayout sheet = layoutPaperSheet(900, 23, true);
    // 14 px of padding on each side leaves 900 - 28 = 872 for the name, which has the first row to
    // itself.
    EXPECT_EQ(sheet.nameField, QRectF(14, 14, 872, 28));
    // Category and signature share the second row with 14 px between them.
    EXPECT_DOUBLE_EQ(sheet.categoryField.top(), 14 + 28 + 8);
    // Equal halves of what the gap leaves: (872 - 14) / 2 = 429, so the signature starts at 457
    // and ends at 886, in line with the name above.
    EXPECT_DOUBLE_EQ(sheet.categoryField.width(), sheet.signatureField.width());
    EXPECT_DOUBLE_EQ(sheet.signatureField.left() - sheet.categoryField.right(), kFieldGap);
    EXPECT_DOUBLE_EQ(sheet.signatureField.right(), 886);
    EXPECT_DOUBLE_EQ(sheet.table.top(), 14 + paperHeaderHeight());
    EXPECT_DOUBLE_EQ(sheet.table.width(), 872);
    // The sheet's height follows from the table plus the bottom padding, so more boulders make a
    // taller sheet.
    EXPECT_NEAR(sheet.size.height(), sheet.table.bottom() + 14, 1e-9);
    // The last argument asks for the zoom mark; without it the rectangle is empty, and that is how
    // a caller can tell there is none.
    EXPECT_FALSE(sheet.zoomMark.isEmpty());
    EXPECT_DOUBLE_EQ(sheet.zoomMark.width(), kZoomMarkSize);
    EXPECT_TRUE(layoutPaperSheet(900, 23, false).zoomMark.isEmpty());
}

TEST(PaperLayoutTest, thePageOnlyShrinksTheCardAndTheZoomPageFitsItEitherWay)
{
    // The smaller of the two ratios counts, here min(1800 / 900, 1800 / 600) = 2. Without leave to
    // enlarge it is capped at 1; the last line allows it and gets the full 2.
    EXPECT_DOUBLE_EQ(paperFitScale(QSizeF(1800, 1800), QSizeF(900, 600), false), 1);
    // Here the width is the tighter side, 450 / 900, and in the next line the height, 300 / 600.
    EXPECT_DOUBLE_EQ(paperFitScale(QSizeF(450, 1800), QSizeF(900, 600), false), 0.5);
    EXPECT_DOUBLE_EQ(paperFitScale(QSizeF(900, 300), QSizeF(900, 600), false), 0.5);
    EXPECT_DOUBLE_EQ(paperFitScale(QSizeF(1800, 1800), QSizeF(900, 600), true), 2);
}

// The screen decides whether the sheet turns, and the area left for it decides the layout width.
struct ZoomCase {
    QSizeF screen;
    QSizeF area;
    bool quarterTurn;
    double width;
};

class PaperZoomPlacementTest : public ::testing::TestWithParam<ZoomCase> {};

TEST_P(PaperZoomPlacementTest, aShortestSideUnder600TurnsTheCardAndTheWidthStaysWithin420To1400)
{
    const ZoomCase& c = GetParam();
    // The area comes first and the screen second. Both are QSizeF, so swapping them would compile
    // and silently give other results.
    const PaperZoomPlacement placement = placePaperZoom(c.area, c.screen);
    EXPECT_EQ(placement.quarterTurn, c.quarterTurn);
    EXPECT_DOUBLE_EQ(placement.layoutWidth, c.width);
}

// An upright sheet takes the area's width, a turned one its height, and the result is then held
// between the limits: 300 becomes 420 and 2384 becomes 1400. The area may be under 600 high
// without causing a turn, as the 1000 x 600 screen shows.
INSTANTIATE_TEST_SUITE_P(Screens, PaperZoomPlacementTest,
                         ::testing::Values(
                             // 599 high: turned, laid out along the area's height.
                             ZoomCase{QSizeF(1000, 599), QSizeF(984, 460), true, 460},
                             ZoomCase{QSizeF(599, 1000), QSizeF(583, 860), true, 860},
                             // 600: upright, along the width.
                             ZoomCase{QSizeF(1000, 600), QSizeF(984, 460), false, 984},
                             // A window narrower than 420 still lays the card out 420 wide.
                             ZoomCase{QSizeF(400, 800), QSizeF(384, 660), true, 660},
                             ZoomCase{QSizeF(700, 400), QSizeF(684, 300), true, 420},
                             ZoomCase{QSizeF(2400, 1600), QSizeF(2384, 1460), false, 1400}),
                         [](const ::testing::TestParamInfo<ZoomCase>& info) {
                             // The sizes are cut to whole numbers because a decimal point is not
                             // allowed in a test name.
                             return std::to_string(int(info.param.screen.width())) + "x" +
                                    std::to_string(int(info.param.screen.height()));
                         });

}  // namespace
}  // namespace vrex::testing
