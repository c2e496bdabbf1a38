// Width rules of centred content and card grids, and the desktop layout marker.
#include "core/widgets/layout/Adaptive.h"
#include "core/widgets/layout/DesktopLayout.h"
#include "tests/support/EventLoop.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace vrex;

TEST(Adaptive, theSidePaddingCentresContentOfTheMaximumWidthAndIsAtLeastSixteen)
{
    struct Case {
        double view;
        double maxWidth;
        double padding;
    };
    // The padding is half of what the view has beyond the maximum, but at least 16. With a default
    // maximum of 1100, a view of 1132 gives exactly 16 and 1134 gives 17; with the wide maximum of
    // 3000, 3500 gives 250.
    const std::vector<Case> cases{
        {1000, adaptiveMetrics::defaultMaxWidth, 16}, {1500, adaptiveMetrics::defaultMaxWidth, 200},
        {1132, adaptiveMetrics::defaultMaxWidth, 16}, {1134, adaptiveMetrics::defaultMaxWidth, 17},
        {0, adaptiveMetrics::defaultMaxWidth, 16},    {3500, adaptiveMetrics::wideMaxWidth, 250},
        {900, 600, 150},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(contentSidePaddingFor(c.view, c.maxWidth), c.padding) << c.view << " " << c.maxWidth;
    }
}

TEST(Adaptive, theRulesMeasureTheMarkedContentViewElseTheWindow)
{
    QWidget window;
    window.resize(1500, 700);
    auto* column = new QWidget(&window);
    // One pixel below the width of 700 at which a view counts as wide.
    column->setGeometry(200, 0, 699, 700);
    auto* content = new QLabel(column);

    // Unmarked, the content sees the whole window.
    EXPECT_EQ(Adaptive::contentViewOf(content), &window);
    EXPECT_TRUE(Adaptive::isWide(content));
    EXPECT_DOUBLE_EQ(contentSidePadding(content), 200);

    Adaptive::setContentView(column);
    EXPECT_EQ(Adaptive::contentViewOf(content), column);
    EXPECT_FALSE(Adaptive::isWide(content));
    // The width is looked up at the time of the call, so this resize takes effect without marking
    // the column again.
    column->resize(700, 700);
    EXPECT_TRUE(Adaptive::isWide(content));
    // One view, three maximum widths: (3500 − 3000) / 2 = 250, (3500 − 2500) / 2 = 500 and (3500 −
    // 1100) / 2 = 1200.
    column->resize(3500, 700);
    EXPECT_DOUBLE_EQ(sideWide(content), 250);
    EXPECT_DOUBLE_EQ(sideFor(content, 2500), 500);
    EXPECT_DOUBLE_EQ(contentSidePadding(content), 1200);
}

TEST(Adaptive, aWatcherFollowsTheViewsWidthAndAMoveToAnotherView)
{
    QWidget window;
    window.resize(900, 600);
    auto* left = new QWidget(&window);
    auto* right = new QWidget(&window);
    Adaptive::setContentView(left);
    Adaptive::setContentView(right);
    left->resize(500, 600);
    right->resize(1200, 600);
    window.show();

    auto* content = new QWidget(left);
    std::vector<double> widths;
    Adaptive::watchViewWidth(content, [&](double width) { widths.push_back(width); });
    // Watching reports the current width at once, so a caller needs no separate first call.
    EXPECT_EQ(widths, (std::vector<double>{500}));
    left->resize(760, 600);
    left->resize(760, 300);  // the height alone changes nothing
    EXPECT_EQ(widths, (std::vector<double>{500, 760}));
    // Moving the content reports the new view's width although neither view was resized.
    content->setParent(right);
    EXPECT_EQ(widths, (std::vector<double>{500, 760, 1200}));
    left->resize(100, 600);  // no longer its view
    EXPECT_EQ(widths.size(), 3u);
}

TEST(Adaptive, theCardGridFitsColumnsOf360WithSixteenBetween)
{
    // n columns need n * 360 + (n − 1) * 16: two need 736 and three 1112, so one pixel less loses
    // a column. Zero and negative widths still give one column, which keeps later divisions by the
    // count valid.
    const std::vector<std::pair<double, int>> cases{
        {359, 1}, {360, 1}, {735, 1}, {736, 2}, {0, 1}, {-20, 1}, {1112, 3}, {1111, 2}, {3000, 8},
    };
    for (const auto& [width, columns] : cases) {
        const CardGrid grid = cardGrid(width, 120);
        EXPECT_EQ(grid.columns, columns) << width;
        EXPECT_EQ(grid.itemHeight, 120);
    }
}

TEST(Adaptive, theCardGridLayoutPlacesEveryCardAtItsHeightWithSixteenBetween)
{
    QWidget host;
    auto* grid = new CardGridLayout(100, &host);
    std::vector<QWidget*> cards;
    for (int i = 0; i < 5; ++i) {
        cards.push_back(new QWidget(&host));
        grid->addWidget(cards.back());
    }
    // The layout computes the height from the width, so the host is given exactly the height its
    // rows need.
    host.resize(800, grid->heightForWidth(800));
    host.show();
    // Layouts are applied while events are handled; the geometries are final only after this.
    vrex::testing::drainEvents();

    // Two columns of (800 − 16) / 2 = 392; three rows.
    EXPECT_EQ(grid->columns(), 2);
    EXPECT_EQ(grid->heightForWidth(800), 3 * 100 + 2 * 16);
    // Cards are 392 + 16 = 408 apart across and 100 + 16 = 116 down, so the fifth stands alone in
    // the third row at 232.
    EXPECT_EQ(cards[0]->geometry(), QRect(0, 0, 392, 100));
    EXPECT_EQ(cards[1]->geometry(), QRect(408, 0, 392, 100));
    EXPECT_EQ(cards[2]->geometry(), QRect(0, 116, 392, 100));
    EXPECT_EQ(cards[4]->geometry(), QRect(0, 232, 392, 100));

    // 400 is below the 736 that two columns need, so the cards are stacked and take the full
    // width.
    host.resize(400, grid->heightForWidth(400));
    vrex::testing::drainEvents();
    EXPECT_EQ(grid->columns(), 1);
    EXPECT_EQ(cards[4]->geometry(), QRect(0, 4 * 116, 400, 100));
}

TEST(DesktopLayoutMarker, dependentsFollowAMarkerPlacedAboveThemRemovedOrLeftBehind)
{
    QWidget frame;
    auto* content = new QWidget(&frame);
    auto* page = new QWidget(content);
    auto* outside = new QWidget(&frame);
    std::vector<bool> seen;
    // The callback runs once straight away with the present state, the first false in seen.
    DesktopLayout::watch(page, [&](bool desktop) { seen.push_back(desktop); });
    EXPECT_FALSE(DesktopLayout::of(page));
    EXPECT_EQ(seen, (std::vector<bool>{false}));

    DesktopLayout::provide(content);
    EXPECT_TRUE(DesktopLayout::of(page));
    // A marker covers the widget it is placed on as well as those below it, but not the neighbour
    // beside it.
    EXPECT_TRUE(DesktopLayout::of(content));
    EXPECT_FALSE(DesktopLayout::of(outside));
    // Placing it again where it is notifies nobody.
    DesktopLayout::provide(content);
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));

    page->setParent(outside);
    // setParent hides a widget, so it is shown again after each move.
    page->show();
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false}));
    page->setParent(content);
    page->show();
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false, true}));

    // A second marker further up keeps the layout when the inner one goes.
    DesktopLayout::provide(&frame);
    // The outer marker is already in place, so the page's answer stays true throughout and seen
    // gets no new entry. Removing the outer one as well brings the last false.
    DesktopLayout::remove(content);
    EXPECT_TRUE(DesktopLayout::of(page));
    EXPECT_EQ(seen.size(), 4u);
    DesktopLayout::remove(&frame);
    EXPECT_FALSE(DesktopLayout::of(page));
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false, true, false}));
}
