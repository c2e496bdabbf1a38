// The wall page over the embedded backend: which wall it shows (unknown, hidden from the viewer,
// its creator's hidden wall, an unknown sector), the header's back and pin (the favourite written
// and removed; no pin signed out), the hero's actions and inset, the title row's pages, the menu's
// Find only while the page is on top, the search opened by a pull, Escape in the search field, and
// the crumb of a sector page going back or replacing itself.
#include "core/platform/mac/MacActions.h"
#include "core/widgets/AsyncErrorView.h"
#include "core/widgets/CollapsingHeaderPage.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/SoftButton.h"
#include "core/widgets/StyledText.h"
#include "core/routes/GeneratorTried.h"
#include "core/sponsored/widgets/SponsoredListCard.h"
#include "platform/async/Stream.h"
#include "platform/providers/Providers.h"
#include "platform/providers/WidgetRef.h"
#include "features/walls/presentation/detail/RouteSearchBar.h"
#include "features/walls/presentation/detail/RouteSearchController.h"
#include "features/walls/presentation/detail/WallDetailTitleRow.h"
#include "tests/app/features/walls/detail/WallDetailFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>

namespace vrex::testing {
namespace {

// Drives the wall page as a user would, with real mouse, key and wheel events against an embedded
// backend, and checks the page's state, the router's top location and the stored documents. Most
// tests follow one order: store the wall, open the window, open the wall by its location, then act
// and settle before looking. Work that reaches the backend is awaited with runUntil, because
// settling alone does not promise that a write or a live answer has arrived. Session changes such
// as signing out come before the window opens, so the page is built in that state.
class WallDetailScreenTest : public WallDetailTest {
protected:
    // A failed ASSERT here leaves this helper and not the calling test, so the caller runs on with
    // the failure recorded. The click lands on the widget's centre, and settling afterwards lets
    // the navigation or rebuild it started take effect before the caller looks.
    static void tap(QWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        settle();
    }
    // Gives an empty string for a null page or a missing text, so a comparison with the expected
    // words fails instead of crashing the run.
    static QString textOf(QWidget* page, const char* name)
    {
        auto* text = page ? page->findChild<StyledText*>(QString::fromLatin1(name)) : nullptr;
        return text ? text->text() : QString();
    }
};

// The action row's button of that name when the row offers it (the row hides those it does not).
QWidget* offered(WallDetailScreen* page, const char* name)
{
    // Null means either that no such button exists or that the row hid it. isHidden looks at the
    // button's own flag, so the answer does not depend on whether the window around it is showing.
    QWidget* button = page->actionRow()->findChild<QWidget*>(QString::fromLatin1(name));
    return button && !button->isHidden() ? button : nullptr;
}

TEST_F(WallDetailScreenTest, anUnknownWallShowsWallNotFoundUnderAnEmptyBar)
{
    // One wall is stored so that the lookup of the unknown id runs against a list that has
    // something in it.
    storeWall(QStringLiteral("w1"), QStringLiteral("Boulder Bar"));
    openWindow();
    WallDetailScreen* page = openWall(QStringLiteral("/walls/nope"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->showing(), WallDetailScreen::Showing::notFound);
    EXPECT_EQ(textOf(page, "wallNotFound"), QStringLiteral("Wall not found"));
    EXPECT_NE(page->findChild<FrostedAppBar*>(), nullptr);
    // There is no collapsing header page in this state, so code that uses page() has to check what
    // showing() says first.
    EXPECT_EQ(page->page(), nullptr);
}

TEST_F(WallDetailScreenTest, wallsThatCannotBeReadShowTheErrorUnderAnEmptyBar)
{
    storeWall(QStringLiteral("w1"), QStringLiteral("Boulder Bar"));
    signOut();  // the backend refuses the session's reads
    openWindow();
    WallDetailScreen* page = openWall(QStringLiteral("/walls/w1"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->showing(), WallDetailScreen::Showing::error);
    EXPECT_NE(page->findChild<AsyncErrorView*>(), nullptr);
    EXPECT_NE(page->findChild<FrostedAppBar*>(), nullptr);
}

TEST_F(WallDetailScreenTest, aHiddenWallIsNotFoundExceptForItsCreator)
{
    storeWall(QStringLiteral("hid"), QStringLiteral("Secret cave"), {{"hidden", true}});
    // Both walls are hidden and differ in their creator, which is what lets the second one through
    // for this viewer.
    storeWall(QStringLiteral("mine"), QStringLiteral("My garage"), {{"hidden", true}, {"creatorId", climber}});
    openWindow();
    EXPECT_EQ(openWall(QStringLiteral("/walls/hid"))->showing(), WallDetailScreen::Showing::notFound);
    WallDetailScreen* own = openWall(QStringLiteral("/walls/mine"));
    ASSERT_EQ(own->showing(), WallDetailScreen::Showing::wall);
    EXPECT_EQ(own->wall()->name, QStringLiteral("My garage"));
}

TEST_F(WallDetailScreenTest, anUnknownSectorShowsTheWholeAreaAndAKnownOneItsSector)
{
    storeArea(QStringLiteral("o-dolina"), QStringLiteral("Dolina"));
    openWindow();
    // A sector id that matches nothing is not an error: the page falls back to the whole area, and
    // its hero key then carries no sector part.
    WallDetailScreen* whole = openWall(QStringLiteral("/walls/o-dolina?sector=gone"));
    ASSERT_EQ(whole->showing(), WallDetailScreen::Showing::wall);
    EXPECT_FALSE(whole->sector().has_value());
    EXPECT_EQ(whole->heroKey(), QStringLiteral("wall-o-dolina"));
    // The key is also set as a property on the hero widget, and both places have to agree.
    EXPECT_EQ(whole->hero()->property("heroKey").toString(), QStringLiteral("wall-o-dolina"));
    // The area offers an outdoor photo, never the wall's.
    EXPECT_NE(offered(whole, "wallAddOutdoorPhoto"), nullptr);
    EXPECT_EQ(offered(whole, "wallAddPhoto"), nullptr);

    WallDetailScreen* sector = openWall(QStringLiteral("/walls/o-dolina?sector=s2"));
    // The sector is checked before it is read, since reading an empty optional through the arrow
    // is undefined.
    ASSERT_TRUE(sector->sector().has_value());
    EXPECT_EQ(sector->sector()->name, QStringLiteral("Cave"));
    EXPECT_EQ(sector->heroKey(), QStringLiteral("wall-o-dolina-s2"));
    // "New route" preselects the sector.
    tap(sector->titleRow()->newRouteButton());
    ASSERT_NE(openedPage(), nullptr);
    EXPECT_EQ(openedPage()->kind(), QStringLiteral("addRoute"));
    // The location carries the sector id along, which is how the next page learns which sector to
    // preselect.
    EXPECT_EQ(openedPage()->location(), QStringLiteral("/walls/o-dolina/add-route?sector=s2"));
}

TEST_F(WallDetailScreenTest, thePinWritesAndRemovesTheFavourite)
{
    // The wall's first photo is given here because the favourite stores a copy of its name and
    // image address, both checked below.
    storeWall(QStringLiteral("w1"), QStringLiteral("Boulder Bar"),
              {{"photoUrls", Value::list({Value("https://example.test/a.jpg")})}});
    openWindow();
    WallDetailScreen* page = openWall(QStringLiteral("/walls/w1"));
    ASSERT_EQ(page->showing(), WallDetailScreen::Showing::wall);
    EXPECT_EQ(page->pinButton()->label(), QStringLiteral("Pin wall"));
    EXPECT_DOUBLE_EQ(page->pinIcon()->angle(), 0.35);
    EXPECT_EQ(page->pinIcon()->colour(), QColor(Qt::white));
    // The document id joins the user and the wall, so a user has one favourite document for a
    // given wall and removing it needs no search.
    const QString favorite = QStringLiteral("favorites/") + climber + QStringLiteral("_w1");
    tap(page->pinButton());
    ASSERT_TRUE(runUntil([&] { return exists(favorite); }, 20000));
    EXPECT_EQ(stored(favorite)->value(QStringLiteral("wallName")), Value(QStringLiteral("Boulder Bar")));
    EXPECT_EQ(stored(favorite)->value(QStringLiteral("wallImageUrl")), Value(QStringLiteral("https://example.test/a.jpg")));
    // The stored document and the icon's colour are awaited separately. The colour shows that the
    // page itself has learned of the favourite; without this wait the second tap could arrive
    // while the page still took the wall for unpinned.
    ASSERT_TRUE(runUntil([&] { return page->pinIcon()->colour() == QColor::fromRgba(0xFF4490E0); }, 20000));
    tap(page->pinButton());
    ASSERT_TRUE(runUntil([&] { return !exists(favorite); }, 20000));
    ASSERT_TRUE(runUntil([&] { return page->pinIcon()->colour() == QColor(Qt::white); }, 20000));
}

TEST_F(WallDetailScreenTest, withoutASignedInUserThePinIsDisabledAndNoRoutesCanBeAdded)
{
    storeWall(QStringLiteral("w1"), QStringLiteral("Boulder Bar"));
    profileMissing = true;  // the session lists walls, but nobody is signed in to pin
    openWindow();
    WallDetailScreen* page = openWall(QStringLiteral("/walls/w1"));
    ASSERT_EQ(page->showing(), WallDetailScreen::Showing::wall);
    // The button stays in the header but has no tap handler, whereas the two route buttons below
    // are not visible at all.
    EXPECT_FALSE(page->pinButton()->hasOnTap());
    EXPECT_FALSE(page->titleRow()->newRouteButton()->isVisible());
    EXPECT_FALSE(page->titleRow()->generatorButton()->isVisible());
    // Clicking the disabled pin anyway checks the outcome as well as the missing handler: no
    // favourite may be written.
    tap(page->pinButton());
    EXPECT_FALSE(exists(QStringLiteral("favorites/") + climber + QStringLiteral("_w1")));
}

TEST_F(WallDetailScreenTest, theHeroKeepsRoomForItsActionsWhichOpenTheirPages)
{
    storeWall(QStringLiteral("w1"), QStringLiteral("Boulder Bar"),
              {{"mapImageUrl", "https://example.test/plan.png"},
               {"photoUrls", Value::list({Value("https://example.test/a.jpg")})}});
    storeWall(QStringLiteral("w2"), QStringLiteral("Tower"),
              {{"photoUrls", Value::list({Value("https://example.test/a.jpg"), Value("https://example.test/b.jpg")})}});
    openWindow();
    WallDetailScreen* busy = openWall(QStringLiteral("/walls/w1"));
    // A plan plus a single photo gives both the map and the add-photo button, hence 68 + 2 * 48 =
    // 164. The second wall has two photos and no plan, so it offers neither and keeps 68.
    EXPECT_EQ(busy->heroRightInset(), 164);
    EXPECT_NE(offered(busy, "wallMap"), nullptr);
    EXPECT_NE(offered(busy, "wallAddPhoto"), nullptr);
    WallDetailScreen* quiet = openWall(QStringLiteral("/walls/w2"));
    EXPECT_EQ(quiet->heroRightInset(), 68);
    EXPECT_EQ(offered(quiet, "wallMap"), nullptr);
    EXPECT_EQ(offered(quiet, "wallAddPhoto"), nullptr);
    // The action row sits 16 from the header's right and bottom.
    const QRect row = quiet->actionRow()->geometry();
    // QRect::right() is the last column inside the rectangle, one less than left + width, hence
    // the extra 1. In a parent 800 wide a row ending at column 783 leaves 800 - 783 - 1 = 16.
    EXPECT_EQ(quiet->actionRow()->parentWidget()->width() - row.right() - 1, 16);
    EXPECT_EQ(quiet->actionRow()->parentWidget()->height() - row.bottom() - 1, 16);
    tap(quiet->actionRow()->findChild<QWidget*>(QStringLiteral("wallInfoButton")));
    ASSERT_NE(openedPage(), nullptr);
    EXPECT_EQ(openedPage()->location(), QStringLiteral("/walls/w2/info"));
    // The wall travels with the navigation as a typed extra. The pointer is null when the extra
    // holds another type, so it is asserted before the name is read through it.
    ASSERT_NE(openedPage()->extra().as<WallEntity>(), nullptr);
    EXPECT_EQ(openedPage()->extra().as<WallEntity>()->name, QStringLiteral("Tower"));
}

TEST_F(WallDetailScreenTest, theGeneratorIsMarkedTriedBeforeItOpens)
{
    storeWall(QStringLiteral("w1"), QStringLiteral("Boulder Bar"));
    openWindow();
    WallDetailScreen* page = openWall(QStringLiteral("/walls/w1"));
    EXPECT_EQ(page->titleRow()->title()->text(), QStringLiteral("Routes"));
    EXPECT_EQ(page->titleRow()->generatorButton()->toolTip(), QStringLiteral("Route generator"));
    EXPECT_EQ(page->titleRow()->newRouteButton()->label(), QStringLiteral("New route"));
    EXPECT_FALSE(container->read(generatorTriedProvider));
    tap(page->titleRow()->generatorButton());
    // The provider has to have changed as soon as the tap settles, while the stored flag is
    // awaited below because saving it may take longer.
    EXPECT_TRUE(container->read(generatorTriedProvider));
    // The key is made from the user's id, so the flag belongs to one user and not to the whole
    // installation.
    ASSERT_TRUE(runUntil([&] { return store->getBool(generatorTriedKey(climber)) == true; }, 20000));
    ASSERT_NE(openedPage(), nullptr);
    EXPECT_EQ(openedPage()->location(), QStringLiteral("/walls/w1/generator"));
    window->router().pop();
    settle();
    clock.advance(std::chrono::seconds(2));  // past the tap guard's gap
    tap(screen()->titleRow()->newRouteButton());
    EXPECT_EQ(openedPage()->location(), QStringLiteral("/walls/w1/add-route"));
}

TEST_F(WallDetailScreenTest, backLeavesForTheWallsEvenFromALink)
{
    storeWall(QStringLiteral("w1"), QStringLiteral("Boulder Bar"));
    openWindow();
    WallDetailScreen* page = openWall(QStringLiteral("/walls/w1"));
    EXPECT_EQ(page->backButton()->label(), QStringLiteral("Back"));
    tap(page->backButton());
    // Here the wall was pushed over the walls list, so back has a page to return to. The second
    // half of the test uses go, which leaves nothing underneath.
    EXPECT_EQ(topLocation(), QStringLiteral("/walls"));
    // Opened as the only page (a link), back goes to the walls.
    window->router().go(QStringLiteral("/walls/w1"));
    settle();
    ASSERT_NE(screen(), nullptr);
    // The lambda asks for screen() on each pass instead of holding a pointer, so it follows
    // whichever wall page is on top while the wall loads.
    ASSERT_TRUE(runUntil([this] { return screen()->showing() == WallDetailScreen::Showing::wall; }, 20000));
    tap(screen()->backButton());
    EXPECT_EQ(topLocation(), QStringLiteral("/walls"));
}

TEST_F(WallDetailScreenTest, findOpensTheSearchOnlyWhileThePageIsOnTop)
{
    storeWall(QStringLiteral("w1"), QStringLiteral("Boulder Bar"));
    openWindow();
    WallDetailScreen* page = openWall(QStringLiteral("/walls/w1"));
    // Pushing the route page covers the wall page but keeps it alive, so the same page pointer is
    // used again after the pop.
    window->router().push(QStringLiteral("/walls/w1/route/r1"));
    settle();
    MacActions::requestFind();
    settle();
    // The request is sent while the wall page is covered. If the page answered it there, the
    // search would be found open on return and the route page would have lost the shortcut.
    EXPECT_FALSE(page->search()->isVisible());
    window->router().pop();
    settle();
    MacActions::requestFind();
    settle();
    EXPECT_TRUE(page->search()->isVisible());
    EXPECT_TRUE(page->searchBar()->input()->hasFocus());
}

TEST_F(WallDetailScreenTest, theSearchButtonTogglesTheBarAndHidingClearsTheQuery)
{
    storeWall(QStringLiteral("w1"), QStringLiteral("Boulder Bar"));
    openWindow();
    WallDetailScreen* page = openWall(QStringLiteral("/walls/w1"));
    // The bar exists while the search is closed and takes no height, so its field can be reached
    // through the page at any time.
    EXPECT_EQ(page->searchBar()->height(), 0);
    tap(page->titleRow()->searchButton());
    EXPECT_TRUE(page->search()->isVisible());
    EXPECT_TRUE(page->searchBar()->input()->hasFocus());
    // Typing real keys tests the path from the field to the controller; setting the query directly
    // would bypass it.
    QTest::keyClicks(page->searchBar()->input(), QStringLiteral("crimp"));
    EXPECT_TRUE(page->search()->isSearching());
    tap(page->titleRow()->searchButton());
    EXPECT_FALSE(page->search()->isVisible());
    EXPECT_FALSE(page->search()->isSearching());
    // Closing clears the controller's query and the field's text alike. If the text stayed,
    // reopening would show words that no longer filter the list.
    EXPECT_EQ(page->searchBar()->input()->text(), QString());
}

TEST_F(WallDetailScreenTest, escapeInTheSearchFieldClearsThenClosesAndOnlyThenLeaves)
{
    storeWall(QStringLiteral("w1"), QStringLiteral("Boulder Bar"));
    openWindow();
    WallDetailScreen* page = openWall(QStringLiteral("/walls/w1"));
    tap(page->titleRow()->searchButton());
    QTest::keyClicks(page->searchBar()->input(), QStringLiteral("6a"));
    // Escape works in three steps here: with text it clears the query, with an empty field it
    // closes the bar, and with the bar closed it leaves the page. Each press is followed by a
    // check that the next step has not happened yet.
    QTest::keyClick(page->searchBar()->input(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(screen(), page);
    EXPECT_TRUE(page->search()->isVisible());
    EXPECT_EQ(page->search()->query(), QString());
    QTest::keyClick(page->searchBar()->input(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(screen(), page);
    EXPECT_FALSE(page->search()->isVisible());
    // This press goes to the page and not to the field, because the search has been closed by now.
    QTest::keyClick(page, Qt::Key_Escape);
    settle();
    EXPECT_EQ(topLocation(), QStringLiteral("/walls"));
}

TEST_F(WallDetailScreenTest, pullingAShortPageDownPastItsTopOpensTheSearch)
{
    storeWall(QStringLiteral("w1"), QStringLiteral("Boulder Bar"));
    // The window is tall so that a wall without routes fits in it, leaving nothing to scroll: the
    // pull has to work on a page whose scroll bar cannot move.
    openWindow(QSize(800, 1400));
    WallDetailScreen* page = openWall(QStringLiteral("/walls/w1"));
    QWidget* viewport = page->page()->scrollArea()->viewport();
    // Builds a touchpad event with pixel deltas and an explicit phase. sendEvent delivers it at
    // once, so the effect of one step can be checked before the next is sent.
    const auto wheel = [viewport](QPoint pixels, Qt::ScrollPhase phase) {
        const QPointF at(400, 500);
        QWheelEvent event(at, viewport->mapToGlobal(at), pixels, {}, Qt::NoButton, Qt::NoModifier, phase, false);
        QApplication::sendEvent(viewport, &event);
    };
    wheel({}, Qt::ScrollBegin);
    // A pull of 30 pixels is not enough, and the second step brings it to 60, which opens the
    // search while the fingers are still down.
    wheel({0, 30}, Qt::ScrollUpdate);
    EXPECT_FALSE(page->search()->isVisible());
    EXPECT_GT(page->page()->stretch(), 0);  // the header stretches meanwhile
    wheel({0, 30}, Qt::ScrollUpdate);
    EXPECT_TRUE(page->search()->isVisible());
    wheel({}, Qt::ScrollEnd);
    settle();
    // Ending the gesture lets the header return to its normal height, so a stretch must not remain
    // once the page has settled.
    EXPECT_DOUBLE_EQ(page->page()->stretch(), 0);
}

TEST_F(WallDetailScreenTest, aMouseWheelTurnedUpAtTheTopLeavesTheSearchClosedWhileATouchpadPullOpensIt)
{
    storeWall(QStringLiteral("w1"), QStringLiteral("Boulder Bar"));
    openWindow(QSize(800, 1400));
    WallDetailScreen* page = openWall(QStringLiteral("/walls/w1"));
    QWidget* viewport = page->page()->scrollArea()->viewport();
    // Without phases the two devices are told apart by their deltas: the wheel sends an angle
    // alone, at 120 to a notch, while the touchpad sends pixels as well.
    const auto wheel = [viewport](QPoint pixels, QPoint angle) {
        const QPointF at(400, 500);
        QWheelEvent event(at, viewport->mapToGlobal(at), pixels, angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &event);
    };
    // Ten notches up, far more than a pull's worth past the top.
    for (int i = 0; i < 10; ++i) wheel({}, {0, 120});
    settle();
    EXPECT_FALSE(page->search()->isVisible());
    clock.advance(std::chrono::seconds(1));  // the wheel's run ends
    settle();
    // A touchpad that gives pixel deltas without phases pulls the page.
    wheel({0, 30}, {0, 30});
    // The same 30 and then 60 pixels as in the pull with phases, so both kinds of touchpad need
    // the same distance.
    EXPECT_FALSE(page->search()->isVisible());
    wheel({0, 30}, {0, 30});
    EXPECT_TRUE(page->search()->isVisible());
}

TEST_F(WallDetailScreenTest, theCrumbGoesBackToTheAreaItCameFromElseReplacesThePage)
{
    storeArea(QStringLiteral("o-dolina"), QStringLiteral("Dolina"));
    openWindow();
    // From a link: the sector page gives way to the area's.
    WallDetailScreen* linked = openWall(QStringLiteral("/walls/o-dolina?sector=s1"));
    ASSERT_TRUE(linked->sector().has_value());
    // The depth is noted with the linked page open. Replacing that page has to leave the depth
    // unchanged, whereas pushing the area on top would add one.
    const std::size_t depth = stackSize();
    linked->backToArea(QStringLiteral("o-dolina"));
    settle();
    EXPECT_EQ(stackSize(), depth);
    EXPECT_EQ(topLocation(), QStringLiteral("/walls/o-dolina"));
    ASSERT_NE(screen(), nullptr);
    EXPECT_NE(screen(), linked);
    // From the area's sector header: back to that area page.
    WallDetailScreen* area = screen();
    // Opening the sector over the area makes the stack one deeper, and going back has to restore
    // both the depth and the very same area page. The from=area part of the location tells this
    // case from the link above.
    WallDetailScreen* fromArea = openWall(QStringLiteral("/walls/o-dolina?sector=s1&from=area"));
    fromArea->backToArea(QStringLiteral("o-dolina"));
    settle();
    EXPECT_EQ(stackSize(), depth);
    EXPECT_EQ(screen(), area);
}

TEST_F(WallDetailScreenTest, theSidePaddingAndColumnsFollowThePageWidth)
{
    storeWall(QStringLiteral("w1"), QStringLiteral("Boulder Bar"));
    // 887 is the last width with one column: (887 - 820) / 2 = 33.5 on either side. One pixel more
    // gives two columns at the minimum padding.
    openWindow(QSize(887, 900));
    WallDetailScreen* page = openWall(QStringLiteral("/walls/w1"));
    EXPECT_EQ(page->columns(), 1);
    EXPECT_DOUBLE_EQ(page->sidePadding(), 33.5);
    // The open window is resized instead of a new one being made, so this checks that a living
    // page lays itself out again.
    scope->resize(888, 900);
    settle();
    EXPECT_EQ(page->columns(), 2);
    EXPECT_DOUBLE_EQ(page->sidePadding(), 16);
    // The search bar is given the page's padding, so its field stays in line with the list after
    // the resize.
    EXPECT_DOUBLE_EQ(page->searchBar()->sidePadding(), 16);
}

}  // namespace
}  // namespace vrex::testing
