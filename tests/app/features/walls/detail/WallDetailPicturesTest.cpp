// The wall page's frame pictured in both modes at one and at three card columns with the search
// open: the header with its chips, the competition label, the search field, the "Routes" row and
// the list's columns under the side padding.
#include "core/widgets/CollapsingHeaderPage.h"
#include "core/widgets/StyledText.h"
#include "features/walls/presentation/detail/RouteSearchBar.h"
#include "features/walls/presentation/detail/RouteSearchController.h"
#include "features/walls/presentation/detail/WallDetailTitleRow.h"
#include "tests/app/features/walls/detail/WallDetailFixture.h"
#include "core/theme/AppColors.h"
#include "tests/support/Pictures.h"

#include <QLineEdit>
#include <QScrollBar>

namespace vrex::testing {
namespace {

struct WallPictureCase {
    const char* name;
    QSize size;
    ThemeMode mode;
    int columns;
};

class WallDetailPicturesTest : public WallDetailTest, public ::testing::WithParamInterface<WallPictureCase> {};
class WallDetailPicturesCollapsedTest : public WallDetailTest {};

TEST_P(WallDetailPicturesTest, theFrameWithTheSearchOpen)
{
    const WallPictureCase c = GetParam();
    storeWall(QStringLiteral("w1"), QStringLiteral("Boulder Bar Bratislava"),
              {{"mapImageUrl", "https://example.test/plan.png"}, {"competitionId", "Boulder Cup 2026"}});
    openWindow(c.size, c.mode);
    window->router().push(QStringLiteral("/walls/w1"));
    settle();
    WallDetailScreen* page = screen();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(runUntil([page] { return page->showing() == WallDetailScreen::Showing::wall; }, 20000));
    page->search()->showAndFocus();
    settle();
    page->searchBar()->input()->setText(QStringLiteral("crimp"));
    page->search()->setQuery(QStringLiteral("crimp"));
    settle();
    EXPECT_EQ(page->columns(), c.columns);

    const QImage picture = takePicture(*scope, QString::fromLatin1(c.name));
    const AppColors& colours = c.mode == ThemeMode::dark ? darkColors() : lightColors();
    // The header stands 280 high over the page, the back and pin chips in its bar.
    EXPECT_EQ(page->page()->headerHeight(), 280);
    EXPECT_EQ(placeOf(page->backButton(), page).topLeft(), QPoint(8, 8));
    EXPECT_EQ(placeOf(page->pinButton(), page).topRight(), QPoint(c.size.width() - 9, 8));
    // The search field starts at the side padding, 14 below the competition section.
    const QRect field = placeOf(page->searchBar()->field(), page);
    EXPECT_EQ(field.left(), static_cast<int>(std::lround(page->sidePadding())));
    EXPECT_EQ(field.height(), 48);
    EXPECT_TRUE(showsColour(picture, colours.surface, field.adjusted(20, 10, -60, -10)));
    const QRect title = placeOf(page->titleRow()->title(), page);
    EXPECT_GT(title.top(), field.bottom() + 16);
    EXPECT_EQ(title.left(), field.left());
}

// Scrolled to its end, the header is down to its bar on the surface colour, the chips still in it.
TEST_F(WallDetailPicturesCollapsedTest, theHeaderCollapsedToItsBar)
{
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        storeWall(QStringLiteral("w1"), QStringLiteral("Boulder Bar Bratislava"));
        // Routes enough for the page to scroll past its header.
        for (int i = 0; i < 6; ++i) {
            seed(QStringLiteral("walls/w1/routes/r%1").arg(i),
                 ValueMap{{"name", QStringLiteral("Route %1").arg(i)}, {"grade", "6B"}, {"creatorId", "setter"},
                          {"creatorName", "Jana"}, {"createdAt", now()}, {"hidden", false}});
        }
        openWindow(QSize(800, 420), mode);
        window->router().push(QStringLiteral("/walls/w1"));
        settle();
        WallDetailScreen* page = screen();
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(runUntil([page] { return page->showing() == WallDetailScreen::Showing::wall; }, 20000));
        QScrollBar* bar = page->page()->scrollArea()->verticalScrollBar();
        bar->setValue(bar->maximum());
        settle();
        ASSERT_GE(bar->maximum(), 224);
        EXPECT_EQ(page->page()->headerHeight(), 56);
        const QImage picture = takePicture(*scope, mode == ThemeMode::dark ? QStringLiteral("wall-detail-collapsed-dark")
                                                                           : QStringLiteral("wall-detail-collapsed-light"));
        const AppColors& colours = mode == ThemeMode::dark ? darkColors() : lightColors();
        // The bar between the chips is the surface; the page below it shows the title row.
        EXPECT_TRUE(nearColour(picture.pixel(400, 28), colours.surface, 4));
        EXPECT_EQ(placeOf(page->backButton(), page).topLeft(), QPoint(8, 8));
        window.reset();
        scope = nullptr;
        container->dispose();
        container.reset();
        settle();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Frames, WallDetailPicturesTest,
    ::testing::Values(WallPictureCase{"wall-detail-one-column-light", QSize(800, 900), ThemeMode::light, 1},
                      WallPictureCase{"wall-detail-one-column-dark", QSize(800, 900), ThemeMode::dark, 1},
                      WallPictureCase{"wall-detail-three-columns-light", QSize(1400, 900), ThemeMode::light, 3},
                      WallPictureCase{"wall-detail-three-columns-dark", QSize(1400, 900), ThemeMode::dark, 3}),
    [](const ::testing::TestParamInfo<WallPictureCase>& info) {
        QString name = QString::fromLatin1(info.param.name);
        return name.remove(QLatin1Char('-')).toStdString();
    });

}  // namespace
}  // namespace vrex::testing
