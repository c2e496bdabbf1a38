// The walls tab in a window: sides, search with headers and counts, competitions and sponsored
// slots, the "search" event, the layouts, the virtualised list, refresh, the delete flow with its
// four questions, Find, and pictures in both themes.
#include "core/walls/OutdoorColors.h"
#include "core/walls/WallCoverArt.h"
#include "core/platform/mac/MacActions.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/KeyTapDetector.h"
#include "core/widgets/controls/SearchField.h"
#include "features/walls/presentation/WallCard.h"
#include "features/walls/presentation/WallsSectionHeaders.h"
#include "features/walls/presentation/WallsSidePill.h"
#include "tests/app/features/walls/screen/WallsScreenFixture.h"

#include "core/sponsored/widgets/SponsoredCard.h"
#include "core/widgets/VrexCard.h"
#include "tests/support/Pictures.h"

#include <QLineEdit>
#include <QScrollBar>

using namespace std::chrono_literals;

namespace vrex::testing {
namespace {

using Kind = WallsListItem::Kind;

// The helpers go through screen(), which looks the widget up anew each time and is null before
// open(), so open() has to come first.
class WallsScreenPageTest : public WallsScreenTest {
protected:
    // brezno and Dolina Bratislava tie on 12 routes, so their names decide the order. Bratislava
    // is both a wall's location and part of an area's name, so one query can find something on
    // both sides.
    std::vector<WallEntity> mixedWalls() const
    {
        WallEntity rocky = screenArea(QStringLiteral("o-rock"), QStringLiteral("Dolina Bratislava"), 12, 0.5);
        rocky.rock = QStringLiteral("vápenec");
        return {screenWall(QStringLiteral("w1"), QStringLiteral("Boulder Bar"), 40, QStringLiteral("Bratislava")),
                screenWall(QStringLiteral("w2"), QStringLiteral("Tower"), 20, QStringLiteral("Košice")),
                screenArea(QStringLiteral("o-b"), QStringLiteral("brezno"), 12, 0.0), rocky,
                screenArea(QStringLiteral("o-z"), QStringLiteral("Zádiel"), 30, 1.0)};
    }
    std::vector<Kind> kinds() const
    {
        std::vector<Kind> result;
        for (const WallsListItem& item : screen()->layout().items) result.push_back(item.kind);
        return result;
    }
    // Unlike kinds(), which reads the whole layout, this sees only cards that exist as widgets,
    // those in or near the view. A test that wants the ids of a long list has to open a tall
    // window.
    QStringList cardIds() const
    {
        QStringList ids;
        for (WallCard* card : screen()->cards()) ids << card->data().wallId;
        return ids;
    }
    // Text goes in at the cursor and adds to what is there, so a new query needs the field cleared
    // first.
    void type(const QString& text)
    {
        // One character at a time, as typing does (keyClicks knows only ASCII keys).
        for (const QChar c : text) screen()->searchField()->input()->insert(QString(c));
        settle();
    }
};

TEST_F(WallsScreenPageTest, skeletonUntilTheFirstListThenTheCards)
{
    // Nothing has been sent on the stream yet, so the provider is still loading and the skeleton
    // stands in for the list.
    open();
    EXPECT_EQ(screen()->showing(), WallsScreen::Showing::skeleton);
    showWalls({screenWall("a", "Alpha", 3), screenWall("b", "Beta", 1)});
    ASSERT_EQ(screen()->showing(), WallsScreen::Showing::list);
    EXPECT_EQ(cardIds(), (QStringList{"a", "b"}));
    EXPECT_FALSE(screen()->sidePill()->isVisible());
    EXPECT_EQ(screen()->layout().bottomInset, 100);
    EXPECT_EQ(kinds(), (std::vector<Kind>{Kind::indoorCard, Kind::indoorCard}));
}

TEST_F(WallsScreenPageTest, aWallEditedWhileTheListShowsItShowsItsNewValues)
{
    open();
    showWalls({screenWall("a", "Alpha", 3, QStringLiteral("Bratislava")), screenWall("b", "Beta", 1)});
    ASSERT_NE(screen()->cardOf(QStringLiteral("a")), nullptr);
    EXPECT_EQ(screen()->cardOf(QStringLiteral("a"))->shownName(), QStringLiteral("Alpha"));
    // The same id comes back with other values. The card is looked up again rather than kept,
    // since a new list may give the wall another widget.
    showWalls({screenWall("a", "Alpha renamed", 3, QStringLiteral("Košice")), screenWall("b", "Beta", 1)});
    WallCard* card = screen()->cardOf(QStringLiteral("a"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->shownName(), QStringLiteral("Alpha renamed"));
    EXPECT_EQ(card->locationText(), QStringLiteral("Košice"));
    // A new order (more routes) moves the cards with it.
    showWalls({screenWall("b", "Beta", 9), screenWall("a", "Alpha renamed", 3)});
    EXPECT_EQ(cardIds(), (QStringList{"b", "a"}));
    EXPECT_EQ(screen()->cardOf(QStringLiteral("b"))->chipText(), QStringLiteral("9 routes"));
}

TEST_F(WallsScreenPageTest, aFailedStreamShowsTheErrorWithRetryAndNothingElse)
{
    open();
    walls.addError(std::make_exception_ptr(std::runtime_error("offline")));
    settle();
    ASSERT_EQ(screen()->showing(), WallsScreen::Showing::error);
    ASSERT_NE(screen()->errorView(), nullptr);
    EXPECT_TRUE(screen()->errorView()->isVisible());
    EXPECT_FALSE(screen()->list()->isVisible());
    auto* retry = screen()->errorView()->findChild<ActionButton*>(QStringLiteral("wallsRetry"));
    ASSERT_NE(retry, nullptr);
    EXPECT_EQ(retry->label(), english->retry());
    QTest::mouseClick(retry, Qt::LeftButton, {}, retry->rect().center());
    settle();
    // The controller stays usable after an error, so the list that follows the retry comes through
    // the same one.
    walls.add({screenWall("a", "Alpha", 3)});
    settle();
    EXPECT_EQ(screen()->showing(), WallsScreen::Showing::list);
    EXPECT_EQ(cardIds(), QStringList{"a"});
}

TEST_F(WallsScreenPageTest, outdoorAreasBringTheSideSwitchAndOnlyTheChosenSideIsListed)
{
    sponsored = SponsoredContext{{wallsCampaign("c1", "Chalk")}, kAppPlatform, "en"};
    open();
    showWalls(mixedWalls());
    EXPECT_TRUE(screen()->sidePill()->isVisible());
    EXPECT_EQ(screen()->layout().bottomInset, 170);
    // Indoor side: the walls with a sponsored card between them, no headers.
    EXPECT_EQ(kinds(), (std::vector<Kind>{Kind::indoorCard, Kind::sponsored, Kind::indoorCard}));
    EXPECT_EQ(cardIds(), (QStringList{"w1", "w2"}));

    container->read(wallsSideProvider.notifier())->set(WallsSide::outdoor);
    settle();
    // The campaign is still set, with a slot after each wall, yet the outdoor side lists no
    // sponsored card.
    EXPECT_EQ(kinds(), (std::vector<Kind>{Kind::outdoorCard, Kind::outdoorCard, Kind::outdoorCard}));
    // By routes, then by lower-cased names: brezno before Dolina.
    EXPECT_EQ(cardIds(), (QStringList{"o-z", "o-b", "o-rock"}));
    WallCard* rock = screen()->cardOf(QStringLiteral("o-rock"));
    ASSERT_NE(rock, nullptr);
    // The area has no location, so the line shows its rock instead, with the Slovak "vápenec" put
    // into English.
    EXPECT_EQ(rock->locationText(), QStringLiteral("Limestone"));
    EXPECT_EQ(rock->artColour(), outdoorTint(0.5));
}

TEST_F(WallsScreenPageTest, aSearchListsBothSidesWithHeadersCountsAndCompetitionsButNoSponsoredCards)
{
    sponsored = SponsoredContext{{wallsCampaign("c1", "Chalk")}, kAppPlatform, "en"};
    // The scheduled one is given first and a finished one is among them: the layout has to put the
    // running one at the top and the scheduled one at the end, and leave the finished one out.
    competitions = {CompetitionEntity{.id = "s1", .name = "Autumn cup", .status = CompetitionStatus::scheduled},
                    CompetitionEntity{.id = "r1", .name = "Live final", .status = CompetitionStatus::running},
                    CompetitionEntity{.id = "f1", .name = "Over", .status = CompetitionStatus::finished}};
    // Tall enough for the whole result, since cardIds() and findChild() see only widgets that were
    // made, and those are limited to the view and its margin.
    open(QSize(700, 4000));
    showWalls(mixedWalls());
    type(QStringLiteral("brat"));
    // w1 matches through its location and o-rock through its name. Neither listed competition has
    // "brat" in its name, so competitions aren't filtered by the query, and the campaign adds no
    // card while searching.
    EXPECT_EQ(kinds(), (std::vector<Kind>{Kind::runningComp, Kind::sprayHeader, Kind::indoorCard, Kind::outdoorHeader,
                                          Kind::outdoorCard, Kind::scheduledComp}));
    auto* header = screen()->findChild<OutdoorSectionHeader*>();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->countText(), QStringLiteral("1"));
    EXPECT_EQ(cardIds(), (QStringList{"w1", "o-rock"}));
    EXPECT_NE(screen()->findChild<SprayWallSectionHeader*>(), nullptr);
    // The switch stays while searching, without filtering.
    EXPECT_TRUE(screen()->sidePill()->isVisible());

    screen()->searchField()->clear();
    settle();
    // The rock isn't searched: "vápenec" has an "e", yet o-rock is missing from the result.
    // Boulder, Tower, Zádiel and brezno match by name.
    type(QStringLiteral("e"));
    EXPECT_EQ(kinds(), (std::vector<Kind>{Kind::runningComp, Kind::sprayHeader, Kind::indoorCard, Kind::indoorCard,
                                          Kind::outdoorHeader, Kind::outdoorCard, Kind::outdoorCard,
                                          Kind::scheduledComp}));
    EXPECT_EQ(cardIds(), (QStringList{"w1", "w2", "o-z", "o-b"}));  // Dolina has no "e"
    // Only outdoor matches: the outdoor header with its count, no spray-wall header.
    screen()->searchField()->clear();
    type(QStringLiteral("zád"));
    EXPECT_EQ(kinds(), (std::vector<Kind>{Kind::runningComp, Kind::outdoorHeader, Kind::outdoorCard,
                                          Kind::scheduledComp}));
}

TEST_F(WallsScreenPageTest, theFirstCharacterOfASearchRecordsOneEvent)
{
    open();
    showWalls({screenWall("a", "Alpha", 3)});
    // Two characters make one event, because only the step from an empty field to a filled one
    // counts. Typing on adds none, clearing adds none, and the "b" after clearing starts a second
    // search.
    type(QStringLiteral("al"));
    EXPECT_EQ(searchEvents(), 1);
    type(QStringLiteral("pha"));
    EXPECT_EQ(searchEvents(), 1);
    HitArea* clear = screen()->searchField()->clearButton();
    ASSERT_NE(clear, nullptr);
    QTest::mouseClick(clear, Qt::LeftButton, {}, clear->rect().center());
    settle();
    EXPECT_EQ(screen()->query(), QString());
    EXPECT_EQ(searchEvents(), 1);
    type(QStringLiteral("b"));
    EXPECT_EQ(searchEvents(), 2);
}

TEST_F(WallsScreenPageTest, theLayoutFollowsTheWidth)
{
    // 767 less 16 on both sides leaves at most 735, one short of the 736 that two columns need.
    open(QSize(767, 800));
    showWalls({screenWall("a", "A", 3), screenWall("b", "B", 2)});
    EXPECT_FALSE(screen()->layout().grid);
    // In one column no margin is set, so the card keeps its own. In the grid below it is given an
    // explicit zero margin, because the cells already have gaps between them.
    EXPECT_FALSE(screen()->cards().front()->data().margin.has_value());
    // The layout works on the viewport, so the difference between the list and its viewport, such
    // as a scroll bar, is added to make the usable width exactly 768.
    scope->resize(768 + screen()->list()->width() - screen()->list()->viewport()->width(), 800);
    settle();
    EXPECT_TRUE(screen()->layout().grid);
    EXPECT_EQ(screen()->layout().columns, 2);
    EXPECT_EQ(screen()->cards().front()->data().margin, QMargins());
}

TEST_F(WallsScreenPageTest, onlyCardsInViewAndTheMarginAreWidgetsAndScrollingReusesThem)
{
    std::vector<WallEntity> many;
    for (int i = 0; i < 5000; ++i) {
        many.push_back(i % 5 == 4 ? screenArea(QStringLiteral("o-%1").arg(i), QStringLiteral("Area %1").arg(i), 1)
                                  : screenWall(QStringLiteral("w%1").arg(i), QStringLiteral("Wall %1").arg(i), 5000 - i));
    }
    open(QSize(600, 800));
    showWalls(many);
    const int cardHeight = screen()->layout().items.front().rect.height();
    const int viewport = screen()->list()->viewport()->height();
    // The view plus 810 prepared above and below it, in whole cards, and 2 more for the cards cut
    // at either end. With a view of 800 and cards 200 high, for example, that is 2420 / 200 = 12,
    // plus 2, so 14 widgets.
    const int expectedMax = (viewport + 2 * 810) / cardHeight + 2;
    EXPECT_LE(static_cast<int>(screen()->itemWidgets().size()), expectedMax);
    EXPECT_GE(static_cast<int>(screen()->itemWidgets().size()), viewport / cardHeight);
    const int madeAtStart = screen()->widgetsMade();

    QScrollBar* bar = screen()->list()->verticalScrollBar();
    for (int step = 1; step <= 20; ++step) {
        // A jump of 3000 is more than the view and both margins together, at most 800 + 1620 =
        // 2420, so none of the earlier places is still in range and the whole set has to be
        // replaced.
        bar->setValue(step * 3000);
        settle();
    }
    EXPECT_LE(static_cast<int>(screen()->itemWidgets().size()), expectedMax);
    // Cards that left are given the walls coming in: hardly any new widgets.
    EXPECT_LE(screen()->widgetsMade(), madeAtStart + expectedMax);
    const int top = bar->value();
    for (WallCard* card : screen()->cards()) {
        // Card positions are in the list's content, the same scale as the scroll bar's value, so
        // they can be compared directly with top.
        const QRect place = card->geometry();
        EXPECT_GE(place.bottom(), top - 810);
        EXPECT_LE(place.top(), top + viewport + 810);
        // With areas present and no search, only the indoor side is listed, so an area's id here
        // would mean that the other side came in.
        EXPECT_TRUE(card->data().wallId.startsWith(u'w'));
    }
}

TEST_F(WallsScreenPageTest, aSignedOutUserGetsNoPinAndTwoMenuItems)
{
    open();
    showWalls({screenWall("a", "Alpha", 1)});
    WallCard* card = screen()->cardOf(QStringLiteral("a"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->pinButton(), nullptr);
    EXPECT_EQ(card->deleteButton(), nullptr);
    EXPECT_EQ(card->menuTitles(), (QStringList{english->mapOpenWall(), english->commonCopyLink()}));
    EXPECT_EQ(card->chipText(), QStringLiteral("1 route"));
}

TEST_F(WallsScreenPageTest, aSignedInUserPinsAndTheMenuOffersTheFavourite)
{
    AppUser me;
    me.uid = QStringLiteral("me");
    user = me;
    // b is a favourite and a isn't, so the pin and the menu are checked in both states. They word
    // adding differently but removing the same way.
    favorites = {QStringLiteral("b")};
    open();
    showWalls({screenWall("a", "Alpha", 2), screenWall("b", "Beta", 1)});
    WallCard* a = screen()->cardOf(QStringLiteral("a"));
    WallCard* b = screen()->cardOf(QStringLiteral("b"));
    ASSERT_TRUE(a && b);
    ASSERT_NE(a->pinButton(), nullptr);
    EXPECT_EQ(a->pinButton()->label(), english->wallPinTooltip());
    EXPECT_EQ(b->pinButton()->label(), english->wallRemoveFavourite());
    EXPECT_EQ(a->menuTitles().last(), english->wallAddFavourite());
    EXPECT_EQ(b->menuTitles().last(), english->wallRemoveFavourite());
    EXPECT_EQ(a->chipText(), QStringLiteral("2 routes"));
}

TEST_F(WallsScreenPageTest, tappingACardOpensTheWallAndTheActionsPushTheirPages)
{
    open();
    // The space in the id has to be escaped as %20 when the path is built, so that the id stays
    // one readable segment of /walls/:wallId.
    showWalls({screenWall("a b", "Alpha", 2)});
    screen()->cardOf(QStringLiteral("a b"))->open();
    settle();
    EXPECT_EQ(window->router().location(), QStringLiteral("/walls/a%20b"));
    window->router().go(QStringLiteral("/walls"));
    settle();
    ASSERT_EQ(screen()->actions().size(), 3u);
    EXPECT_EQ(screen()->actions()[0]->label(), english->commonOpenLink());
    EXPECT_EQ(screen()->actions()[1]->label(), english->mapTitle());
    EXPECT_EQ(screen()->actions()[2]->label(), english->wallsCreate());
    screen()->actions()[1]->activate();
    settle();
    EXPECT_EQ(window->router().location(), QStringLiteral("/walls/map"));
}

TEST_F(WallsScreenPageTest, anAdministratorWhoCancelsAtTheThirdQuestionDeletesNothing)
{
    admin = true;
    // The repository gets the walls too, because the list on screen comes from the stream while
    // the delete goes to the repository.
    repository->setWalls({screenWall("a", "Alpha", 2)});
    open();
    showWalls(repository->walls());
    WallCard* card = screen()->cardOf(QStringLiteral("a"));
    ASSERT_NE(card, nullptr);
    ASSERT_NE(card->deleteButton(), nullptr);
    // The delete button is reached and pressed with the keyboard.
    card->deleteButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(card->deleteButton(), Qt::Key_Return);
    settle();
    EXPECT_EQ(dialogTitle(), english->woDeleteTitle());
    pressDialogButton("confirm");
    EXPECT_EQ(dialogTitle(), english->woSureTitle());
    pressDialogButton("confirm");
    EXPECT_EQ(dialogTitle(), english->woReallyTitle());
    pressDialogButton("cancel");
    EXPECT_EQ(topModal(), nullptr);
    EXPECT_TRUE(repository->deleted.empty());
}

TEST_F(WallsScreenPageTest, fourConfirmationsDeleteTheWallWithForce)
{
    admin = true;
    repository->setWalls({screenWall("a", "Alpha", 2)});
    open();
    showWalls(repository->walls());
    screen()->cardOf(QStringLiteral("a"))->deleteButton()->activate();
    settle();
    const QStringList titles = {english->woDeleteTitle(), english->woSureTitle(), english->woReallyTitle(),
                                english->woLastConfirm()};
    for (const QString& title : titles) {
        EXPECT_EQ(dialogTitle(), title);
        // pressDialogButton() settles, so on the next turn the following question is already on
        // top. A question out of order fails on its title.
        pressDialogButton("confirm");
    }
    // The last confirmation starts an asynchronous delete, so the test waits for its result
    // instead of reading it at once.
    ASSERT_TRUE(runUntil([&] { return !repository->deleted.empty(); }));
    EXPECT_EQ(repository->deleted, std::vector<QString>{QStringLiteral("a")});
    EXPECT_EQ(repository->deleteForced, std::vector<bool>{true});
}

TEST_F(WallsScreenPageTest, aFailedDeletionIsToldInTheUsersWordsAndTheListStays)
{
    admin = true;
    // The text "backend down" must not reach the user; the note has the general error message
    // instead.
    repository->deleteFailure = std::make_exception_ptr(std::runtime_error("backend down"));
    open();
    showWalls({screenWall("a", "Alpha", 2)});
    screen()->cardOf(QStringLiteral("a"))->deleteButton()->activate();
    settle();
    for (int i = 0; i < 4; ++i) pressDialogButton("confirm");
    ASSERT_TRUE(runUntil([&] { return !noteText().isEmpty(); }));
    EXPECT_EQ(noteText(), english->errorGeneric());
    // No new list was sent after the failure, so a missing card here would mean that the screen
    // had removed it by itself.
    EXPECT_EQ(cardIds(), QStringList{"a"});
}

TEST_F(WallsScreenPageTest, refreshReloadsAndStopsAfterEightSecondsAtMost)
{
    open();
    showWalls({screenWall("a", "Alpha", 2)});
    // No new list is sent after this, so the refresh has nothing to finish with and only the time
    // limit can end it.
    screen()->refresh();
    settle();
    EXPECT_TRUE(screen()->isRefreshing());
    // The list already shown stays while reloading.
    EXPECT_EQ(screen()->showing(), WallsScreen::Showing::list);
    clock.advance(8s);
    settle();
    EXPECT_FALSE(screen()->isRefreshing());
}

TEST_F(WallsScreenPageTest, findFocusesTheSearchField)
{
    open();
    showWalls({screenWall("a", "Alpha", 2)});
    // A widget has the keyboard focus only in the active window, so the window is activated before
    // the request.
    screen()->window()->activateWindow();
    MacActions::requestFind();
    settle();
    EXPECT_TRUE(screen()->searchField()->input()->hasFocus());
}

TEST_F(WallsScreenPageTest, theSponsoredEntriesAreRealCardsFillingGridCellsAndKeepingTheTileMarginInOneColumn)
{
    struct Case {
        const char* name;
        QSize window;
        bool grid;
    };
    const Case cases[] = {{"grid", QSize(1200, 760), true}, {"one_column", QSize(480, 900), false}};
    for (bool darkMode : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            dark = darkMode;
            if (container) container->dispose();
            // open() keeps an existing container, so without this reset the next case would still
            // run with the providers of the one before.
            container.reset();
            window.reset();
            scope = nullptr;
            root = nullptr;
            settle();
            SponsoredCampaign campaign = wallsCampaign("c1", "Chalk that keeps you on the wall");
            campaign.body = QStringLiteral("Liquid chalk in a refill pouch: less dust in the gym.");
            campaign.url = QStringLiteral("https://rock.example.test/chalk");
            // Three walls would have room for two cards; a maximum of one gives the single card
            // expected below.
            campaign.walls.max = 1;
            sponsored = SponsoredContext{{campaign}, kAppPlatform, "en"};
            open(c.window);
            showWalls({screenWall("w1", "Boulder Bar", 42, QStringLiteral("Bratislava")),
                       screenWall("w2", "Tower of Holds", 1, QStringLiteral("Košice")),
                       screenWall("w3", "Hangar", 17)});
            // The app clock stands still unless it is advanced, so it is moved on before sizes and
            // pictures are taken, for whatever waits on it.
            clock.advance(10s);
            settle();
            ASSERT_EQ(screen()->layout().grid, c.grid);
            const QList<SponsoredListCard*> ads = screen()->findChildren<SponsoredListCard*>();
            ASSERT_EQ(ads.size(), 1);
            SponsoredCard* card = ads.front()->card();
            ASSERT_NE(card, nullptr);
            EXPECT_EQ(card->campaign().id, QStringLiteral("c1"));
            EXPECT_EQ(card->look(), SponsoredStyle::wall);
            EXPECT_EQ(card->placement(), SponsoredPlacement::walls);
            auto* look = qobject_cast<VrexCard*>(card->lookWidget());
            ASSERT_NE(look, nullptr);
            const auto item = std::find_if(screen()->layout().items.begin(), screen()->layout().items.end(),
                                           [](const WallsListItem& i) { return i.kind == Kind::sponsored; });
            ASSERT_NE(item, screen()->layout().items.end());
            EXPECT_EQ(ads.front()->size(), item->rect.size());
            if (c.grid) {
                // The cell's height, the card to its edge: no margin, the picture giving way.
                EXPECT_EQ(item->rect.height(), screen()->layout().cellHeight);
                EXPECT_DOUBLE_EQ(look->cardRect().bottom(), double(card->height()));
            } else {
                // Its own height with the walls' 16 below, like the wall cards.
                EXPECT_EQ(item->rect.height(), card->heightForWidth(item->rect.width()));
                EXPECT_DOUBLE_EQ(look->cardRect().bottom(), card->height() - 16.0);
            }
            takePicture(*scope, QStringLiteral("walls_list_sponsored_") + QString::fromLatin1(c.name) +
                                    (darkMode ? QStringLiteral("_dark") : QStringLiteral("_light")));
        }
    }
}

TEST_F(WallsScreenPageTest, pictures)
{
    struct Shot {
        QString name;
        QSize size;
        bool outdoor;
    } shots[] = {{QStringLiteral("walls_list_grid"), QSize(1200, 760), false},
                 {QStringLiteral("walls_list_one_column"), QSize(480, 900), false},
                 {QStringLiteral("walls_list_outdoor"), QSize(900, 760), true}};
    for (bool darkMode : {false, true}) {
        for (const Shot& shot : shots) {
            dark = darkMode;
            AppUser me;
            me.uid = QStringLiteral("me");
            user = me;
            favorites = {QStringLiteral("w2")};
            if (container) container->dispose();
            container.reset();
            window.reset();
            scope = nullptr;
            root = nullptr;
            settle();
            makeContainer();
            // The preference store lives through the whole test, so the side is written for the
            // indoor pictures too. Otherwise the first dark picture would start with the outdoor
            // choice left by the last light one.
            const QString side = shot.outdoor ? QStringLiteral("outdoor") : QStringLiteral("indoor");
            // Waited for and done before open(), so the side is already stored when the screen is
            // built.
            awaitTask(store->setString(QStringLiteral("walls_side_v1"), side));
            open(shot.size);
            std::vector<WallEntity> list = {
                screenWall("w1", "Boulder Bar", 42, QStringLiteral("Bratislava")),
                screenWall("w2", "Tower of Holds", 1, QStringLiteral("Košice")),
                screenWall("w3", "Hangar", 17),
            };
            list[2].hidden = true;
            // The areas are added only here, because with them in the list the side switch would
            // appear in the other pictures too.
            if (shot.outdoor) {
                WallEntity a = screenArea("o-a", "Súľovské skaly", 64, 0.0);
                a.rock = QStringLiteral("zlepenec");
                a.location = QStringLiteral("Súľov");
                list.push_back(a);
                list.push_back(screenArea("o-b", "Drienok", 30, 0.5));
                list.push_back(screenArea("o-c", "Zádiel", 12, 1.0));
            }
            showWalls(list);
            clock.advance(10s);
            settle();
            const QString name = shot.name + (darkMode ? QStringLiteral("_dark") : QStringLiteral("_light"));
            const QImage image = takePicture(*scope, name);
            // The generated art and the card surfaces are drawn; the page background fills the rest.
            const QColor background = colorsOf(screen()).background;
            // The colours are taken from the screen's own theme, so the same checks hold for light
            // and dark.
            EXPECT_TRUE(showsColour(image, background)) << name.toStdString();
            ASSERT_FALSE(screen()->cards().empty());
            // The card's place is worked out relative to scope, because the picture is taken of
            // scope and the surface colour is looked for inside that rectangle.
            const QRect firstCard = placeOf(screen()->cards().front(), scope);
            EXPECT_TRUE(showsColour(image, colorsOf(screen()).surface, firstCard, 6)) << name.toStdString();
            if (shot.outdoor) {
                EXPECT_TRUE(screen()->sidePill()->isVisible());
            }
        }
    }
}

}  // namespace
}  // namespace vrex::testing
