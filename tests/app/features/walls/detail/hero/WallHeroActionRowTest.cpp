// The action row over the hero: which buttons a wall, an area and a sector get, their order and
// spacing, the actions they run, the title's inset beside them, the add-photo buttons that open
// the photo picking (and take no taps while busy), and pictures of the row over the hero.
#include "core/walls/outdoor_photos/AddOutdoorPhotoButton.h"
#include "core/widgets/SoftButton.h"
#include "features/walls/presentation/detail/hero/AddWallPhotoButtons.h"
#include "features/walls/presentation/detail/hero/PhotoIconButton.h"
#include "features/walls/presentation/detail/hero/WallHeroActionRow.h"
#include "tests/app/features/walls/detail/hero/WallHeroFixture.h"

namespace vrex::testing {
namespace {

// Lays a hero and its action row together from one plan and counts what the map and info buttons
// run. The counters belong to the fixture because the row's callbacks capture it.
class WallHeroActionRowTest : public WallHeroTest {
protected:
    // The hero with the row laid over it as the wall page lays it: 16 from the right and bottom.
    WallHeroActionRow* showRow(const WallEntity& wall, const std::optional<WallSector>& sector = std::nullopt)
    {
        // Opens a light window only if the test has not opened one; the picture test opens its own
        // in the mode it needs.
        if (!scope) showWindow();
        const WallHeroActions plan = wallHeroActions(wall, sector);
        // The hero gets its inset from the plan of the same wall and sector, so title and row
        // agree. A later setWall() on the row does not pass through here and leaves the hero's
        // inset as it was.
        hero = showHero({.wall = wall, .sector = sector, .rightInset = plan.titleRightInset()});
        // The row is a child of the hero: it is placed in the hero's coordinates and deleted with
        // it.
        auto* row = new WallHeroActionRow(wall, sector, [this] { ++maps; }, [this] { ++infos; }, hero);
        row->show();
        // Must come before the move, which works out the position from the row's final width and
        // height.
        row->adjustSize();
        row->move(hero->width() - heroActionMetrics::margin - row->width(),
                  hero->height() - heroActionMetrics::margin - row->height());
        settle();
        return row;
    }

    // The hero of the latest showRow() call; a second call replaces it.
    WallHeroContent* hero = nullptr;
    int maps = 0;
    int infos = 0;
};

TEST_F(WallHeroActionRowTest, anIndoorWallWithAMapAndOnePhotoHasMapAddPhotoAndInfoEightApart)
{
    WallEntity wall = heroWall(QStringLiteral("wallrow"), QStringLiteral("Row Wall"));
    wall.placeId = QStringLiteral("none");
    wall.photoUrls = {serve(QStringLiteral("one.jpg"))};
    wall.mapImageUrl = serve(QStringLiteral("map.jpg"), 2);
    WallHeroActionRow* row = showRow(wall);
    // Margin 16, the row's 3 × 40 + 2 × 8 = 136, and the gap of 12 to the title.
    EXPECT_EQ(row->plan().titleRightInset(), 164);
    // The outdoor button does not exist for an indoor wall, while the other buttons exist and are
    // merely hidden when not wanted. Check this one for null and the others for visibility.
    EXPECT_EQ(row->addOutdoorPhotoButton(), nullptr);
    ASSERT_TRUE(row->mapButton()->isVisible());
    ASSERT_TRUE(row->addPhotoButton()->isVisible());
    ASSERT_TRUE(row->infoButton()->isVisible());
    EXPECT_EQ(row->mapButton()->toolTip(), QStringLiteral("Topo"));
    EXPECT_EQ(row->addPhotoButton()->toolTip(), QStringLiteral("Add photo"));
    EXPECT_EQ(row->infoButton()->toolTip(), QStringLiteral("Info"));
    // Measured from left edge to left edge: 40 for the button and 8 for the gap.
    EXPECT_EQ(row->addPhotoButton()->x() - row->mapButton()->x(), 48);
    EXPECT_EQ(row->infoButton()->x() - row->addPhotoButton()->x(), 48);
    EXPECT_EQ(row->width(), 3 * 40 + 2 * 8);
    // The title ends before the row, 12 short of it.
    EXPECT_EQ(hero->titleArea().right() + 1, row->x() - 12);

    // One button by mouse, the other by keyboard. Each counter at exactly 1 also shows that the
    // two actions are not swapped.
    click(row->mapButton());
    row->infoButton()->setFocus();
    QTest::keyClick(row->infoButton(), Qt::Key_Space);
    EXPECT_EQ(maps, 1);
    EXPECT_EQ(infos, 1);

    // Two photos and no map: the info button alone.
    WallEntity plain = wall;
    plain.mapImageUrl.reset();
    plain.photoUrls.append(serve(QStringLiteral("two.jpg"), 1));
    // The same row takes on another wall and works out its plan anew. One button leaves 16 + 40 +
    // 12 = 68.
    row->setWall(plain, std::nullopt);
    settle();
    EXPECT_FALSE(row->mapButton()->isVisible());
    EXPECT_FALSE(row->addPhotoButton()->isVisible());
    EXPECT_TRUE(row->infoButton()->isVisible());
    EXPECT_EQ(row->plan().titleRightInset(), 68);
}

TEST_F(WallHeroActionRowTest, anAreaAndItsSectorsGetTheOutdoorPhotoButtonAndNeverTheWallOne)
{
    WallEntity area = heroWall(QStringLiteral("o-rowarea"), QStringLiteral("Row Area"));
    area.placeId.reset();
    area.sectors = {WallSector{QStringLiteral("s1"), QStringLiteral("Gate"), std::nullopt, std::nullopt, std::nullopt}};
    WallHeroActionRow* row = showRow(area);
    // Asserted, as the lines below use the button.
    ASSERT_NE(row->addOutdoorPhotoButton(), nullptr);
    EXPECT_EQ(row->addOutdoorPhotoButton()->place().areaId, QStringLiteral("o-rowarea"));
    // For the area itself the photo's place names no sector; after the switch below it must name
    // "s1".
    EXPECT_FALSE(row->addOutdoorPhotoButton()->place().sectorId.has_value());
    EXPECT_EQ(row->addOutdoorPhotoButton()->height(), 40);
    EXPECT_FALSE(row->addPhotoButton()->isVisible());
    EXPECT_FALSE(row->mapButton()->isVisible());
    // Two buttons, outdoor photo and info: 16 + 40 + 8 + 40 + 12.
    EXPECT_EQ(row->plan().titleRightInset(), 116);
    // The outdoor button comes first.
    EXPECT_LT(row->addOutdoorPhotoButton()->x(), row->infoButton()->x());

    row->setWall(area, area.sectorById(QStringLiteral("s1")));
    settle();
    // Fetched again after setWall() and not kept from before, since the row may have made a new
    // button for the new place.
    ASSERT_NE(row->addOutdoorPhotoButton(), nullptr);
    EXPECT_EQ(row->addOutdoorPhotoButton()->place().sectorId, QStringLiteral("s1"));
}

TEST_F(WallHeroActionRowTest, theAddPhotoButtonsOpenThePickingAndABusyOneTakesNoTaps)
{
    WallEntity wall = heroWall(QStringLiteral("wallpick"), QStringLiteral("Pick Wall"));
    wall.placeId = QStringLiteral("none");
    WallHeroActionRow* row = showRow(wall);
    AddWallPhotoIconButton* add = row->addPhotoButton();
    ASSERT_TRUE(add->isVisible());
    click(add);
    // The photo source sheet asks where the photos come from.
    ASSERT_NE(topModal(), nullptr);
    // Closes the sheet, so that one found after the busy taps could only have come from them.
    QTest::keyClick(topModal(), Qt::Key_Escape);
    settle();
    ASSERT_EQ(topModal(), nullptr);

    // Set by hand, so the busy state is tested without a real upload.
    add->setBusy(true);
    EXPECT_TRUE(add->spinnerShown());
    click(add);
    add->setFocus();
    QTest::keyClick(add, Qt::Key_Return);
    settle();
    EXPECT_EQ(topModal(), nullptr);

    // The wide button for the page's column leads to the same picking, with the wall handed to it
    // directly.
    auto* soft = new AddIndoorPhotoSoftButton(wall, page());
    column().addWidget(soft);
    settle();
    EXPECT_EQ(soft->label(), QStringLiteral("Add photos"));
    EXPECT_FALSE(soft->uploading());
    click(soft);
    EXPECT_NE(topModal(), nullptr);
}

TEST_F(WallHeroActionRowTest, pictures)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // GoogleTest has already run SetUp() for this test, so it is undone and run again to give
        // each mode a fresh window. The TearDown() after the test then closes the last one.
        TearDown();
        SetUp();
        showWindow(dark);
        WallEntity wall = heroWall(QStringLiteral("wallpicture"), QStringLiteral("Boulder Bar"));
        wall.placeId = QStringLiteral("none");
        wall.rock = QStringLiteral("vápenec");
        wall.location = QStringLiteral("Bratislava, Mlynské nivy with a long address that must not reach the buttons");
        wall.photoUrls = {serve(QStringLiteral("p.jpg"), 1)};
        wall.mapImageUrl = serve(QStringLiteral("map.jpg"), 2);
        WallHeroActionRow* row = showRow(wall);
        // Without the wait the picture could show the hero before its photo has loaded.
        waitForPhotos(hero);
        const QImage picture = takePicture(*page(), QStringLiteral("wall-hero-action-row-%1").arg(mode(dark)), placeOf(hero, page()));
        EXPECT_TRUE(showsColour(picture, Qt::white, placeOf(row->infoButton(), hero), 40));

        WallEntity area = heroWall(QStringLiteral("o-picturearea"), QStringLiteral("Súľov"));
        area.placeId.reset();
        area.tint = 0.6;
        area.mapImageUrl = wall.mapImageUrl;
        // Puts a new hero in the same window and in the hero member, so the picture below is of
        // the area and the wall's row above must no longer be used.
        WallHeroActionRow* outdoor = showRow(area);
        (void)outdoor;
        takePicture(*page(), QStringLiteral("wall-hero-action-row-area-%1").arg(mode(dark)), placeOf(hero, page()));
    }
}

}  // namespace
}  // namespace vrex::testing
