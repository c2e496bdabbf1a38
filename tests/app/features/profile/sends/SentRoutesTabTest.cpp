// The sends tab on the embedded backend: the rows of the user's sends with their live route and
// wall, the flash label and colour, the tags in order, a record without a wall, the shield, the
// list's search, flash filter and sorts, the tap that publishes the shown order, the empty states
// and the scope chips.
#include "core/profile/widgets/RouteListFilters.h"
#include "core/profile/widgets/sends/FilteredSentList.h"
#include "core/profile/widgets/sends/SentRouteListItem.h"
#include "core/routes/RouteOrder.h"
#include "core/walls/ClimbScope.h"
#include "core/walls/ClimbScopeBar.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/controls/SearchField.h"
#include "core/widgets/layout/WallLink.h"
#include "features/profile/presentation/sent/SentRoutesTab.h"
#include "tests/app/features/profile/sends/SendsFixture.h"

#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

using firestore::ValueList;
using firestore::ValueMap;

class SentRoutesTabTest : public SendsTest {
protected:
    // Seeds three sends that differ in what backs them. The copied names of r1 and r2 differ from
    // the live ones, so a check can tell which was shown; r3 has neither a wall nor a route
    // document. The dates run from day 4 down to day 2, and the grades order them differently: 7A,
    // 6C, 6A.
    void seedWallAndRoutes()
    {
        seed("walls/w1", {{"name", "Boulder Bar"}});
        // The generator tag comes first and a blank one sits in the middle, so the row has to both
        // reorder and drop tags.
        seed("walls/w1/routes/r1", {{"name", "Crimp Line"}, {"grade", "6A"}, {"creatorId", "maker"},
                                    {"tags", ValueList{"✨", "Crimp", " ", "Sloper"}}});
        seed("walls/w1/routes/r2", {{"name", "Big Roof"}, {"grade", "7A"}, {"creatorId", "maker"}});
        // Zero attempts mark a flash, and triesUnknown is set as well to see which of the two the
        // row shows.
        seedSend("r1", "w1", {{"attempts", 0}, {"triesUnknown", true}, {"routeName", "Crimp"}, {"originalGrade", "6A"}, {"sentAt", day(4)}});
        seedSend("r2", "w1", {{"attempts", 3}, {"routeName", "Roof"}, {"originalGrade", "7A"}, {"sentAt", day(3)}});
        seedSend("r3", "", {{"attempts", 2}, {"routeName", "Lost one"}, {"originalGrade", "6C"}, {"sentAt", day(2)}});
    }

    SentRoutesTab* openTab(ThemeMode mode = ThemeMode::light)
    {
        openWindow(mode);
        return show(new SentRoutesTab);
    }

    // Holds the rows built so far, not the whole list. A row of another type stays in as null, so
    // the size still counts it and callers have to check for null.
    static std::vector<SentRouteListItem*> items(SentRoutesTab* tab)
    {
        std::vector<SentRouteListItem*> rows;
        if (!tab->list()) return rows;
        for (QWidget* row : tab->list()->rows()) rows.push_back(qobject_cast<SentRouteListItem*>(row));
        return rows;
    }
    // Null when the route has no built row, which also happens to a row far below the view.
    static SentRouteListItem* item(SentRoutesTab* tab, const QString& routeId)
    {
        for (SentRouteListItem* row : items(tab)) {
            if (row && row->record().routeId == routeId) return row;
        }
        return nullptr;
    }
};

// Compares a flash with a send of three attempts, then changes the second one's route while its
// row is on screen.
TEST_F(SentRoutesTabTest, theRowsShowTheLiveRouteAndWallTheFlashAndTheTagsInOrder)
{
    seedWallAndRoutes();
    SentRoutesTab* tab = openTab();
    ASSERT_EQ(tab->showing(), SentRoutesTab::Showing::list);
    ASSERT_EQ(items(tab).size(), 3u);

    SentRouteListItem* flash = item(tab, "r1");
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->nameText()->text(), "Crimp Line") << "the route's name wins over the copy";
    EXPECT_EQ(flash->wallLink()->isLink(), true);
    // The wall's name is looked up through the record's wall id; the record itself carries no copy
    // of it.
    EXPECT_TRUE(flash->wallLink()->findChild<StyledText*>()->text() == "Boulder Bar");
    EXPECT_EQ(flash->attemptsText()->text(), "I flashed it!") << "a flash beats tries unknown";
    EXPECT_EQ(flash->gradeBadge()->text(), "6A");
    EXPECT_EQ(flash->gradeBadge()->fill(), colorsOf(flash).warning);
    EXPECT_EQ(flash->shownTags(), (QStringList{"Crimp", "Sloper", "✨"})) << "the generator tag last";
    EXPECT_FALSE(flash->dateText()->isHidden());
    EXPECT_TRUE(flash->isListening());

    SentRouteListItem* roof = item(tab, "r2");
    ASSERT_NE(roof, nullptr);
    EXPECT_EQ(roof->attemptsText()->text(), "3 attempts");
    // Only the flash gets the warning colour; r2 with its three attempts has the plain blue badge.
    EXPECT_EQ(roof->gradeBadge()->fill(), brand::blue);
    // Its route has no tags, so the row of tags is not created at all rather than left empty.
    EXPECT_EQ(roof->tagRow(), nullptr);

    // A rename and a regrade of the route reach the row at once.
    seed("walls/w1/routes/r2", {{"name", "Bigger Roof"}, {"grade", "7B"}, {"creatorId", "maker"}});
    settle();
    // The pointer from before the change is used again on purpose: the row has to update in place
    // and not be replaced.
    EXPECT_EQ(roof->nameText()->text(), "Bigger Roof");
    EXPECT_EQ(roof->gradeBadge()->text(), "7B");
}

// Without a wall there is no live route to follow and no page to open, so the row falls back on
// the copies in the record and stays inert.
TEST_F(SentRoutesTabTest, aRecordWithoutAWallShowsItsOwnValuesAndIgnoresTaps)
{
    seedWallAndRoutes();
    SentRoutesTab* tab = openTab();
    SentRouteListItem* lost = item(tab, "r3");
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(lost->nameText()->text(), "Lost one");
    EXPECT_EQ(lost->gradeBadge()->text(), "6C");
    EXPECT_EQ(lost->wallLink()->findChild<StyledText*>()->text(), "Unknown wall");
    EXPECT_FALSE(lost->wallLink()->isLink());
    EXPECT_FALSE(lost->isListening());
    EXPECT_FALSE(lost->card()->hasOnTap());
    // Taken before the input, so the check is for no new page whatever the stack held at the
    // start.
    const size_t before = window->stackSize();
    click(lost->card());
    // The keyboard is tried as well, since a card could ignore the mouse and still react to
    // Return.
    key(lost->card(), Qt::Key_Return);
    EXPECT_EQ(window->stackSize(), before);
    EXPECT_FALSE(window->container().read(routeOrderProvider).has_value()) << "nothing published";
}

TEST_F(SentRoutesTabTest, aTapPublishesTheShownOrderAndOpensTheRoute)
{
    seedWallAndRoutes();
    SentRoutesTab* tab = openTab();
    // Hardest first shows r2 (7A), r3 (6C), r1 (6A). This differs from the order by date, so a
    // published order that ignored the chosen sort would fail below.
    tab->list()->setSort(profile::RouteListSort::hardest);
    settle();
    SentRouteListItem* roof = item(tab, "r2");
    ASSERT_NE(roof, nullptr);
    click(roof->card());
    ASSERT_NE(window->opened(), nullptr);
    EXPECT_EQ(window->opened()->id(), "w1/r2");
    // Read after the tap: the route page pages through this order. r3 drops out from between the
    // other two.
    const std::optional<RouteOrder> order = window->container().read(routeOrderProvider);
    ASSERT_TRUE(order.has_value());
    EXPECT_EQ(order->routeIds, (QStringList{"r2", "r1"})) << "hardest first; the record without a wall cannot be paged to";
    // The wall ids run parallel to the route ids, so the entry at one index names the wall of the
    // route at the same index.
    ASSERT_TRUE(order->wallIds.has_value());
    EXPECT_EQ(*order->wallIds, (QStringList{"w1", "w1"}));
}

// Hides a route first through its creator and then through its own path, using the same rows
// throughout.
TEST_F(SentRoutesTabTest, theShieldCollapsesTheRowOfAHiddenRoute)
{
    seedWallAndRoutes();
    SentRoutesTab* tab = openTab();
    SentRouteListItem* roof = item(tab, "r2");
    ASSERT_NE(roof, nullptr);
    EXPECT_FALSE(roof->isCollapsed());
    // Both r1 and r2 are by "maker", so this collapses both rows.
    setShield(ContentShield({QStringLiteral("maker")}, {}));
    EXPECT_TRUE(roof->isCollapsed());
    EXPECT_TRUE(roof->isHidden());
    EXPECT_FALSE(roof->isVisible()) << "it takes no room in the list";
    setShield(ContentShield({}, {ContentShield::routePath("w1", "r1")}));
    // The new shield no longer names the creator, so r2 opens again while r1 is now hidden by its
    // path. The row was kept while collapsed, or the pointer would be of no use here.
    EXPECT_FALSE(roof->isCollapsed());
    EXPECT_TRUE(item(tab, "r1")->isCollapsed());
}

TEST_F(SentRoutesTabTest, flashOnlyWithAQueryThatMatchesNothingKeepsTheBarAndSaysNothingWasFound)
{
    seedWallAndRoutes();
    SentRoutesTab* tab = openTab();
    FilteredSentList* list = tab->list();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->flashChip(), nullptr);
    EXPECT_EQ(list->flashChip()->label(), "I flashed it!");
    EXPECT_EQ(list->sortBar()->options().size(), 5u) << "with the most attempted order";
    click(list->flashChip());
    EXPECT_TRUE(list->choice().flashOnly);
    // Only r1 has zero attempts.
    EXPECT_EQ(list->rows().size(), 1u);
    key(list->flashChip(), Qt::Key_Space);
    EXPECT_FALSE(list->choice().flashOnly) << "the keyboard toggles it too";
    // Switched on again, so the search below runs together with the flash filter.
    click(list->flashChip());

    list->sortBar()->searchField()->setFocus();
    // The keys go to whichever widget took the focus, which need not be the search field object
    // itself.
    QTest::keyClicks(QApplication::focusWidget(), "zz");
    settle();
    EXPECT_EQ(list->choice().query, "zz");
    EXPECT_TRUE(list->rows().empty());
    ASSERT_NE(list->nothingFound(), nullptr);
    EXPECT_EQ(list->nothingFound()->text(), "Nothing found. Try a shorter word.");
    // The bar and the chip have to stay when no row is left, or the user could not undo the search
    // that emptied the list.
    EXPECT_TRUE(list->sortBar()->isVisible());
    EXPECT_TRUE(list->flashChip()->isSelected());
}

// A record that arrives while the list is filtered has to join it without resetting what the user
// set.
TEST_F(SentRoutesTabTest, aNewSendReachesTheListWhichKeepsItsSearchAndSort)
{
    seedWallAndRoutes();
    SentRoutesTab* tab = openTab();
    FilteredSentList* list = tab->list();
    ASSERT_NE(list, nullptr);
    list->setSort(profile::RouteListSort::mostAttempts);
    list->sortBar()->searchField()->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), "roof");
    settle();
    // The query is lower case and still finds r2, "Big Roof".
    ASSERT_EQ(list->shown().size(), 1u);

    // There is no route document for r5, so the search can only match its copied name. Its six
    // attempts beat the three of r2 and put it first.
    seedSend("r5", "w1", {{"attempts", 6}, {"routeName", "Second roof"}, {"originalGrade", "6A"}, {"sentAt", day(6)}});
    settle();
    // A rebuilt list would lose the typed query, the sort and the scroll position.
    EXPECT_EQ(tab->list(), list) << "the same list";
    EXPECT_EQ(list->choice().query, "roof");
    EXPECT_EQ(list->choice().sort, profile::RouteListSort::mostAttempts);
    ASSERT_EQ(list->shown().size(), 2u);
    EXPECT_EQ(list->shown().front().routeId, "r5");
}

TEST_F(SentRoutesTabTest, aLongListBuildsAndListensOnlyForTheRowsNearTheView)
{
    // Ids are padded to three digits, r000 to r119. The day repeats after 27 records: i = 26 gives
    // day 27 and i = 27 gives day 1 again, which stays within the month.
    for (int i = 0; i < 120; ++i) {
        seedSend(QStringLiteral("r%1").arg(i, 3, 10, QLatin1Char('0')), "w1",
                 {{"attempts", i % 4}, {"routeName", QStringLiteral("Route %1").arg(i)}, {"sentAt", day(1 + i % 27)}});
    }
    SentRoutesTab* tab = openTab();
    FilteredSentList* list = tab->list();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->shown().size(), 120u);
    // shown() counts the records that pass the filters, rows() the widgets built for them; the gap
    // between the two is what keeps a long list cheap.
    const size_t first = list->rows().size();
    EXPECT_LT(first, 120u) << "rows far below are not built";
    EXPECT_GE(first, 5u);
    list->scrollArea()->verticalScrollBar()->setValue(list->scrollArea()->verticalScrollBar()->maximum());
    settle();
    EXPECT_GT(list->rows().size(), first) << "scrolling down builds more";
}

TEST_F(SentRoutesTabTest, withoutSendsTheEmptyStateStandsAloneAndInAnotherScopeUnderTheChips)
{
    SentRoutesTab* tab = openTab();
    ASSERT_EQ(tab->showing(), SentRoutesTab::Showing::empty);
    // With the outdoor gate shut there is just one scope, so there is nothing to choose between.
    EXPECT_EQ(tab->scopeBar(), nullptr);
    ASSERT_NE(tab->emptyState(), nullptr);
    EXPECT_EQ(tab->emptyState()->findChild<StyledText*>("userNoSends")->text(), "No climbed routes yet");

    // Sends only outdoors with the scope on indoor: the chips stay so the scope can be changed back.
    seedSend("sk-p1", "sk-crag", {{"attempts", 1}, {"routeName", "Crag line"}, {"sentAt", day(5)}});
    // Opening the gate is what allows the chips; the scope is then set to indoor, which leaves out
    // the only send.
    setOutdoor(true);
    window->container().read(climbScopeProvider.notifier())->set(ClimbScope::indoor);
    settle();
    ASSERT_EQ(tab->showing(), SentRoutesTab::Showing::empty);
    ASSERT_NE(tab->scopeBar(), nullptr);
    EXPECT_NE(tab->scopeBar()->chip(ClimbScope::outdoor), nullptr);
    window->container().read(climbScopeProvider.notifier())->set(ClimbScope::all);
    settle();
    ASSERT_EQ(tab->showing(), SentRoutesTab::Showing::list);
    // The same record appears once the scope covers it, so the empty state came from the scope and
    // not from missing data.
    EXPECT_EQ(tab->list()->shown().size(), 1u);
}

TEST_F(SentRoutesTabTest, picturesOfTheTabWithRowsAndOfTheEmptyState)
{
    seedWallAndRoutes();
    // A grade on the V scale, so the pictures show both scales side by side.
    seed("walls/w1/routes/r4", {{"name", "Slab Dance"}, {"grade", "V4"}, {"creatorId", "maker"}, {"tags", ValueList{"Pinch"}}});
    seedSend("r4", "w1", {{"attempts", 1}, {"routeName", "Slab Dance"}, {"originalGrade", "V4"}, {"sentAt", day(1)}});
    for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        SentRoutesTab* tab = openTab(mode);
        ASSERT_EQ(tab->showing(), SentRoutesTab::Showing::list);
        takePicture(*window->window(), QStringLiteral("profile_sends_tab_") + modeName(mode));
    }
    // The window closes before the sign-out so that no widget of the first user is left during the
    // change. The newcomer has a different uid, so the records seeded above do not count for them
    // and the tab is empty.
    window.reset();
    signOut();
    me = signInAs(QStringLiteral("newcomer"));
    for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        SentRoutesTab* tab = openTab(mode);
        ASSERT_EQ(tab->showing(), SentRoutesTab::Showing::empty);
        takePicture(*window->window(), QStringLiteral("profile_sends_empty_") + modeName(mode));
    }
}

}  // namespace
}  // namespace vrex::testing
