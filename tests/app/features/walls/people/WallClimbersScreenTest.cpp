// A wall's climbers page as the walls feature registers it, over the real database with the app's
// rules, read by a climber who is none of the people listed: everybody who favourited the wall,
// has a record on one of its routes or made one, each once and in uid order; creators of hidden
// routes; an outdoor area's own collections and title; the list live; people without a profile
// taking no room; presence by the clock; rows that open the profile by click and key; the refused
// read; pictures in both modes.
#include "core/social/follows/OnlineDot.h"
#include "core/social/people/PersonAvatar.h"
#include "core/widgets/ClimberLoader.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/badges/SupportTierBadge.h"
#include "core/widgets/layout/VirtualizedList.h"
#include "features/walls/presentation/people/ClimberRow.h"
#include "features/walls/presentation/people/ClimberTile.h"
#include "features/walls/presentation/people/WallClimbersScreen.h"
#include "tests/app/features/walls/people/WallPeopleFixture.h"

namespace vrex::testing {
namespace {

using namespace std::chrono_literals;

// Each test writes people, favourites, records and routes to the database, opens the climbers page
// through the router and reads the widgets it built. Settling lets the answers arrive before the
// checks, so a test that wants the loading state has to look before it settles. Two views of the
// list are compared: the uids the page holds, and the names on tiles that show a person. They
// differ when somebody listed has no profile. The online state also depends on the test's clock,
// which a test moves by hand.
class WallClimbersScreenTest : public WallPeopleTest {
protected:
    WallClimbersScreen* openClimbers(const QString& wallId, ThemeMode mode = ThemeMode::light, QSize size = QSize(480, 760))
    {
        openWindow(mode, size);
        window->router().push(QStringLiteral("/walls/") + wallId + QStringLiteral("/climbers"));
        settle();
        return window->top<WallClimbersScreen>();
    }
    // Tiles in any state other than shown are skipped, so this list can be shorter than the page's
    // uids. It keeps the order of the tiles.
    static QStringList names(const WallClimbersScreen* screen)
    {
        QStringList out;
        for (const ClimberTile* tile : screen->tiles()) {
            if (tile->state() == ClimberTile::State::shown) out << tile->row()->nameText()->text();
        }
        return out;
    }
    // Finds a tile by uid whatever its state, so a person without a profile is found as well. The
    // result is null when the uid is not listed.
    static ClimberTile* tileOf(const WallClimbersScreen* screen, const QString& uid)
    {
        for (ClimberTile* tile : screen->tiles())
            if (tile->uid() == uid) return tile;
        return nullptr;
    }
};

TEST_F(WallClimbersScreenTest, whoFavouritedTriedOrCreatedIsListedOnceInUidOrder)
{
    // Uids and names sort in opposite directions: amy, mia, zed by uid, but Anna, Mia, Zoe by
    // name. That way the expected order can come only from the uids.
    seedUser("zed", "Anna");
    seedUser("amy", "Zoe");
    seedUser("mia", "Mia");
    seedUser("other", "Other");
    // zed is all three; amy only sent; mia only made a route.
    seedFavorite("zed", "w1");
    seedAscent("zed", "w1", "r1", false);
    seedRoute("w1", "r2", "zed");
    seedAscent("amy", "w1", "r2", true);
    seedRoute("w1", "r3", "mia");
    // Another wall's people stay off.
    seedFavorite("other", "w9");
    seedAscent("other", "w9", "r9", true);

    WallClimbersScreen* screen = openClimbers("w1");
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->state(), WallClimbersScreen::State::list);
    EXPECT_EQ(screen->titleText()->text(), QStringLiteral("Climbers on this wall"));
    EXPECT_EQ(screen->uids(), (QStringList{"amy", "mia", "zed"}));
    EXPECT_EQ(names(screen), (QStringList{"Zoe", "Mia", "Anna"})) << "uid order, not name order";
    const std::vector<ClimberTile*> tiles = screen->tiles();
    ASSERT_EQ(tiles.size(), 3u);
    // The divider belongs to the tile below it, so the first tile has none and each of the two
    // that follow has one.
    EXPECT_FALSE(tiles[0]->dividerAbove());
    EXPECT_TRUE(tiles[1]->dividerAbove());
    EXPECT_TRUE(tiles[2]->dividerAbove());
    EXPECT_EQ(tiles[0]->row()->avatar()->initial(), QStringLiteral("Z"));
}

TEST_F(WallClimbersScreenTest, aWallWithOnlyHiddenRoutesStillListsTheirCreators)
{
    seedUser("setter", "Setter");
    seedRoute("w2", "r1", "setter", true);
    seedRoute("w2", "r2", "setter", true);
    // A route without a creator and one with a blank creator name nobody.
    seed(WallSpaceRefs::routeDoc("w2", "r3"), {{"name", "Old"}, {"hidden", true}});
    seed(WallSpaceRefs::routeDoc("w2", "r4"), {{"name", "Blank"}, {"creatorId", ""}});
    WallClimbersScreen* screen = openClimbers("w2");
    ASSERT_NE(screen, nullptr);
    // Four routes yield one uid: the two hidden ones share a creator, and the other two have no
    // usable one.
    EXPECT_EQ(screen->uids(), (QStringList{"setter"}));
    EXPECT_EQ(names(screen), (QStringList{"Setter"}));
}

TEST_F(WallClimbersScreenTest, anOutdoorAreaReadsItsOwnCollectionsAndIsTheArea)
{
    const QString area = QStringLiteral("sk-crag");
    seedUser("fan", "Fan");
    seedUser("sender", "Sender");
    seedUser("maker", "Maker");
    seedUser("indoor", "Indoor");
    // The same seeding helpers serve walls and outdoor areas. For this id they write to the
    // outdoor collections, which the two existence checks below confirm before the page is opened.
    seedFavorite("fan", area);
    seedAscent("sender", area, "sk-p1", true);
    seedRoute(area, "sk-p2", "maker");
    // The indoor twin collections, should they ever name the area, are not the area's.
    seed(QStringLiteral("favorites/indoor_sk-crag"), {{"userId", "indoor"}, {"wallId", area}, {"createdAt", now()}});
    seed(QStringLiteral("userRouteStats/indoor_sk-p1"), {{"uid", "indoor"}, {"wallId", area}, {"routeId", "sk-p1"}});
    ASSERT_TRUE(exists(QStringLiteral("outdoorFavorites/fan_sk-crag")));
    ASSERT_TRUE(exists(QStringLiteral("outdoorAreas/sk-crag/problems/sk-p2")));

    WallClimbersScreen* screen = openClimbers(area);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->titleText()->text(), QStringLiteral("Climbers in the area"));
    // Each of the three comes from a different source: fan from a favourite, maker from a problem,
    // sender from a record. The uid indoor must be missing although both of its documents name
    // this area.
    EXPECT_EQ(screen->uids(), (QStringList{"fan", "maker", "sender"}));
}

TEST_F(WallClimbersScreenTest, theListFollowsTheWallAndAPersonWithoutAProfileTakesNoRoom)
{
    seedUser("ben", "Ben");
    seedFavorite("ben", "w1");
    // The page is opened by hand here because openClimbers settles before it returns, and by then
    // the loading state would be over.
    openWindow();
    window->router().push(QStringLiteral("/walls/w1/climbers"));
    WallClimbersScreen* screen = window->top<WallClimbersScreen>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->state(), WallClimbersScreen::State::loading) << "before the database answered";
    EXPECT_TRUE(screen->loader()->isVisible());
    settle();
    ASSERT_EQ(screen->uids(), (QStringList{"ben"}));

    // A new send by somebody else, and a record whose climber has no profile.
    seedUser("ana", "Ana");
    seedAscent("ana", "w1", "r1", true);
    seedAscent("ghost", "w1", "r1", false);
    settle();
    // The page lists ghost by uid because a record is enough for that. Only the names leave ghost
    // out, as there is no profile to show.
    EXPECT_EQ(screen->uids(), (QStringList{"ana", "ben", "ghost"}));
    EXPECT_EQ(names(screen), (QStringList{"Ana", "Ben"}));
    ClimberTile* ghost = tileOf(screen, "ghost");
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->state(), ClimberTile::State::absent);
    EXPECT_FALSE(ghost->row()->isVisible());
    EXPECT_EQ(ghost->height(), climberTileMetrics::dividerWidth) << "only its divider stays";
    // Ben is second after ana, so his tile is the divider plus a full row, against the bare
    // divider of the ghost tile.
    EXPECT_EQ(tileOf(screen, "ben")->height(), climberTileMetrics::dividerWidth + climberRowMetrics::height);

    // Everybody leaves: the people icon over "No climbers yet".
    unseed(QStringLiteral("favorites/ben_w1"));
    // A record's id is the uid and the route id joined by an underscore. Each of the three people
    // is listed for one reason only, so removing these three documents empties the page.
    unseed(QStringLiteral("userRouteStats/ana_r1"));
    unseed(QStringLiteral("userRouteStats/ghost_r1"));
    settle();
    EXPECT_EQ(screen->state(), WallClimbersScreen::State::empty);
    EXPECT_TRUE(screen->emptyIcon()->isVisible());
    EXPECT_EQ(screen->messageText()->text(), QStringLiteral("No climbers yet"));
}

TEST_F(WallClimbersScreenTest, aPersonSeenOnlineShowsTheGreenDotAndPillUntilTheSightingIsTwoMinutesOld)
{
    // The duration is the age of the last sighting: 30 s lies inside the two minutes, while the
    // 300 s of the next person is already past them.
    seedUser("fresh", "Fresh", 30s, {{"supportTierCents", 500}});
    seedUser("stale", "Stale", 300s);
    seedFavorite("fresh", "w1");
    seedFavorite("stale", "w1");
    WallClimbersScreen* screen = openClimbers("w1");
    ASSERT_NE(screen, nullptr);
    // The row pointers are kept for the whole test, so the later checks also show that the passing
    // of time changes the existing rows and does not build new ones.
    ClimberRow* fresh = tileOf(screen, "fresh")->row();
    ClimberRow* stale = tileOf(screen, "stale")->row();
    EXPECT_TRUE(fresh->showsOnline());
    EXPECT_TRUE(fresh->onlinePill()->isVisible());
    EXPECT_EQ(fresh->onlinePill()->text(), QStringLiteral("Online"));
    EXPECT_FALSE(fresh->chevron()->isVisible());
    EXPECT_EQ(fresh->dot()->dotColour(), QColor(0xFF10B981));
    ASSERT_NE(fresh->badge(), nullptr) << "a supporter's badge";
    EXPECT_EQ(stale->badge(), nullptr);
    EXPECT_FALSE(stale->showsOnline());
    EXPECT_TRUE(stale->chevron()->isVisible());
    EXPECT_FALSE(stale->onlinePill()->isVisible());
    EXPECT_EQ(stale->dot()->dotColour(), colorsOf(stale).textMuted);

    // 90 s later the first sighting is past its two minutes, with no new record.
    clock.advance(91s);
    settle();
    EXPECT_FALSE(fresh->showsOnline());
    EXPECT_TRUE(fresh->chevron()->isVisible());
    EXPECT_EQ(fresh->dot()->dotColour(), colorsOf(fresh).textMuted);
}

TEST_F(WallClimbersScreenTest, aRowOpensTheProfileByClickAndKeyAndTheArrowGoesBack)
{
    seedUser("ana", "Ana");
    seedFavorite("ana", "w1");
    WallClimbersScreen* screen = openClimbers("w1");
    ASSERT_NE(screen, nullptr);
    ClimberRow* row = tileOf(screen, "ana")->row();
    EXPECT_EQ(row->accessibleName(), QStringLiteral("Ana"));
    click(row);
    ASSERT_NE(window->opened(), nullptr);
    EXPECT_EQ(window->opened()->kind(), QStringLiteral("user"));
    EXPECT_EQ(window->opened()->id(), QStringLiteral("ana"));
    window->router().pop();
    settle();
    // The same row is pressed again in the next step, so the tap guard has to run out first or the
    // press could be swallowed.
    waitOutTapGuard();
    for (const Qt::Key pressed : {Qt::Key_Return, Qt::Key_Space}) {
        // Popping the profile must bring back the very same screen object, since the row pointer
        // taken above is used again in each pass.
        ASSERT_EQ(window->top<WallClimbersScreen>(), screen);
        key(row, pressed);
        ASSERT_NE(window->opened(), nullptr);
        EXPECT_EQ(window->opened()->id(), QStringLiteral("ana"));
        window->router().pop();
        settle();
        waitOutTapGuard();
    }
    EXPECT_EQ(screen->backButton()->toolTip(), QStringLiteral("Back"));
    click(screen->backButton());
    EXPECT_EQ(window->top<WallClimbersScreen>(), nullptr);
    // One page is left on the stack, so the arrow removed the climbers page and nothing beneath
    // it.
    EXPECT_EQ(window->stackSize(), 1u);
}

TEST_F(WallClimbersScreenTest, listsThatCannotBeReadSayNoClimbersYetWithoutTheIcon)
{
    // The favourite is written before signing out, so there is something to list and the result
    // below comes from the refused read, not from a wall without people.
    seedFavorite("ana", "w1");
    signOut();
    WallClimbersScreen* screen = openClimbers("w1");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->state(), WallClimbersScreen::State::error);
    EXPECT_TRUE(screen->messageText()->isVisible());
    // The text is the same as on an empty wall, so only the state and the missing icon tell the
    // two apart.
    EXPECT_EQ(screen->messageText()->text(), QStringLiteral("No climbers yet"));
    EXPECT_FALSE(screen->emptyIcon()->isVisible());
}

TEST_F(WallClimbersScreenTest, picturesInBothModes)
{
    // The letter at the start of each uid fixes the row order in the picture, as rows are sorted
    // by uid. Between them the four cover a recent sighting, an old one and none, with and without
    // a badge, and a name too long for its row.
    seedUser("a-online", "Ana Kovač", 10s, {{"supportTierCents", 2000}});
    seedUser("b-offline", "Ben Novak", 600s);
    seedUser("c-photo", "Cyril With A Rather Long Name That Will Not Fit", std::nullopt, {{"supportTierCents", 500}});
    seedUser("d-online", "Dana", 5s);
    for (const char* uid : {"a-online", "b-offline", "c-photo", "d-online"}) seedFavorite(uid, "w1");
    for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        SCOPED_TRACE(modeName(mode).toStdString());
        WallClimbersScreen* screen = openClimbers("w1", mode, QSize(420, 520));
        ASSERT_NE(screen, nullptr);
        // All four profiles must have arrived before the picture is taken, otherwise it would show
        // gaps.
        ASSERT_EQ(names(screen).size(), 4);
        takePicture(*window->window(), QStringLiteral("wall-climbers-%1").arg(modeName(mode)));
    }
    // Wide: the rows begin where the content padding less their own 16 does.
    WallClimbersScreen* wide = openClimbers("w1", ThemeMode::light, QSize(1300, 520));
    ASSERT_NE(wide, nullptr);
    ASSERT_FALSE(wide->tiles().empty());
    // In a window 1300 wide, a content column of 1100 leaves (1300 - 1100) / 2 = 100 on each side.
    // The tile starts further left by its own inset, so that the row's content lines up with the
    // column.
    EXPECT_EQ(wide->tiles()[0]->geometry().left(), (1300 - 1100) / 2 - wallClimbersMetrics::sideInset);
    takePicture(*window->window(), QStringLiteral("wall-climbers-wide"));
    // The only route of w3 has a blank creator, so the wall has data but nobody to list, and the
    // page ends up empty.
    seed(QStringLiteral("walls/w3/routes/r1"), {{"creatorId", ""}});
    for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        WallClimbersScreen* screen = openClimbers("w3", mode, QSize(420, 520));
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(screen->state(), WallClimbersScreen::State::empty);
        takePicture(*window->window(), QStringLiteral("wall-climbers-empty-%1").arg(modeName(mode)));
    }
}

}  // namespace
}  // namespace vrex::testing
