// The wall page's route list on the real page over the embedded backend with the app's rules:
// paging by 20, the published order, chips, the sort sheet, an area's folded sector groups, the
// search, a failing query with and without routes shown, the lazy card rows of a long list, and
// pictures in both themes.
#include "core/routes/RouteOrder.h"
#include "core/routes/widgets/cards/PendingRouteCards.h"
#include "core/routes/widgets/cards/RouteCard.h"
#include "core/routes/widgets/cards/RouteRulesLine.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/AsyncErrorView.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TextFit.h"
#include "features/walls/presentation/detail/RouteSearchBar.h"
#include "features/walls/presentation/detail/RouteSearchController.h"
#include "features/walls/presentation/detail/list/RouteListChipRow.h"
#include "features/walls/presentation/detail/list/RouteListChips.h"
#include "features/walls/presentation/detail/list/RouteListControlsRow.h"
#include "features/walls/presentation/detail/list/RouteListErrorNote.h"
#include "features/walls/presentation/detail/list/RouteListFooters.h"
#include "features/walls/presentation/detail/list/RouteListPills.h"
#include "features/walls/presentation/detail/list/RouteListSheets.h"
#include "features/walls/presentation/detail/list/RouteSectorHeader.h"
#include "features/walls/presentation/detail/list/WallRouteCardList.h"
#include "features/walls/presentation/detail/list/WallRouteList.h"
#include "features/walls/presentation/detail/list/WallRouteTile.h"
#include "core/sponsored/widgets/SponsoredCard.h"
#include "core/sponsored/widgets/SponsoredListCard.h"
#include "platform/async/Stream.h"
#include "platform/providers/Providers.h"
#include "platform/providers/WidgetRef.h"
#include "platform/firestore/embedded/DatabaseThread.h"
#include "tests/app/features/walls/detail/WallDetailFixture.h"
#include "tests/support/Pictures.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <limits>
#include <map>
#include <string_view>

namespace vrex::testing {

namespace {

// Fixture for the wall page's route list. A test stores its documents first, then calls openWindow
// and openList, and works on the returned list; the store helpers write through the backend while
// openList and the later waits let the page catch up. Most checks compare three views of the same
// routes: the list's plan, the tiles built for it and the order published in the container.
class WallRouteListViewTest : public WallDetailTest {
protected:
    // Route documents as the backend stores them, r00 the newest (a minute apart), each with the
    // given tags and name (else "Route <i>").
    struct StoredRoute {
        QString name;
        QStringList tags;
        // Without a value the stored document has no sectorId field at all, which is how a route
        // outside every sector is made.
        std::optional<QString> sectorId;
        QString grade = QStringLiteral("6B");
    };
    // The position in the vector decides both id and age: routes[0] becomes r000, one minute old,
    // and routes[4] becomes r004, five minutes old. Listing routes therefore means listing them
    // newest first, and tests can name a route by its index. An empty vector commits nothing.
    void storeRoutes(const QString& collection, const std::vector<StoredRoute>& routes)
    {
        std::vector<firestore::Write> writes;  // in commits of at most 400, as the backend takes them
        for (std::size_t i = 0; i < routes.size(); ++i) {
            const StoredRoute& route = routes[i];
            firestore::ValueList tags;
            for (const QString& tag : route.tags) tags.emplace_back(tag);
            ValueMap data{{"name", route.name.isEmpty() ? QStringLiteral("Route %1").arg(i) : route.name},
                          {"grade", route.grade},
                          {"creatorId", "setter"},
                          {"creatorName", "Jana"},
                          {"createdAt", firestore::Timestamp::fromDateTime(clock.now().addSecs(-60 * (int(i) + 1)))},
                          {"hidden", false},
                          {"tags", firestore::Value(tags)},
                          {"order", std::int64_t(0)}};
            if (route.sectorId) data.insert(QStringLiteral("sectorId"), *route.sectorId);
            // The index is padded to three digits, so 7 gives r007 and the ids sort as text in the
            // same order as the numbers, up to r999.
            writes.push_back(firestore::Write::set(collection + QStringLiteral("/r%1").arg(i, 3, 10, QLatin1Char('0')), data));
            // The second condition sends the remainder with the last route: 600 routes go out as
            // 400 and 200. With exactly 400 both conditions hold on the same route, so there is
            // still one commit and no empty one after it.
            if (writes.size() == 400 || i + 1 == routes.size()) {
                // Lives to the end of this block and so covers the commit below.
                const firestore::embedded::AllowUiWaitForSetUp testsOwnWrite;
                // The documents are written under the server's identity, not the climber's, so a
                // test can store routes of the creator "setter" whoever is signed in, or nobody.
                backend->firestoreEngine().backend()->commit(writes, firestore::embedded::Auth::server());
                // Without this the next batch would start with the 400 writes already sent, and
                // its size would pass 400 without ever equalling it again.
                writes.clear();
            }
        }
    }
    // `count` routes, every third tagged "Crimp" and the others "Sloper".
    void storeGymRoutes(const QString& wallId, int count)
    {
        std::vector<StoredRoute> routes;
        // Tests count on these shares: 18 routes give 6 "Crimp" (0, 3, ... 15) and 12 "Sloper".
        // The empty name makes storeRoutes fall back to "Route <i>", which the long-list test
        // searches for.
        for (int i = 0; i < count; ++i) routes.push_back({QString(), {i % 3 == 0 ? QStringLiteral("Crimp") : QStringLiteral("Sloper")}});
        storeRoutes(QStringLiteral("walls/") + wallId + QStringLiteral("/routes"), routes);
    }

    // The page's route list once it shows routes (or failed).
    WallRouteList* openList(const QString& location)
    {
        // Gives null when the wall's page did not open or its list is of another type, so callers
        // check the result before using it.
        WallDetailScreen* page = openWall(location);
        if (!page) return nullptr;
        auto* list = qobject_cast<WallRouteList*>(page->routeList());
        // An EXPECT with a return by hand, because ASSERT_NE can stand only in a function that
        // returns void.
        EXPECT_NE(list, nullptr);
        if (!list) return nullptr;
        // Any state but loading ends the wait, a failure included, and a timeout is recorded but
        // still returns the list. What the list shows is for the calling test to check.
        EXPECT_TRUE(runUntil([list] { return list->showing() != WallRouteList::Showing::loading; }, 20000));
        settle();
        return list;
    }

    static QStringList idsOf(const std::vector<ClimbingRoute>& routes)
    {
        QStringList ids;
        for (const ClimbingRoute& route : routes) ids << route.id;
        return ids;
    }
    // Holds only the tiles that are built at the moment, in the list's order. In a long list that
    // is fewer than the plan's shown routes, so tests compare it with a part of them.
    static QStringList tileIds(const WallRouteList* list)
    {
        QStringList ids;
        for (const WallRouteTile* tile : list->tiles()) ids << tile->routeId();
        return ids;
    }
    // Read afresh on each call and empty until an order has been published, which is why the waits
    // test the optional before its ids.
    std::optional<RouteOrder> publishedOrder() const { return container->read(routeOrderProvider); }
    // The area "o-crag": 600 problems in 20 sectors, every one matching the search "crimp".
    void storeBigCrag()
    {
        firestore::ValueList sectors;
        // Sectors s0 to s19. Their order here is the order in which the groups are expected on the
        // page.
        for (int s = 0; s < 20; ++s)
            sectors.emplace_back(ValueMap{{"id", QStringLiteral("s%1").arg(s)}, {"name", QStringLiteral("Sector %1").arg(s)}});
        seed(QStringLiteral("outdoorAreas/o-crag"),
             ValueMap{{"name", "Big crag"}, {"country", "Slovensko"}, {"creatorId", "setter"}, {"createdAt", now()},
                      {"routeCount", std::int64_t(600)}, {"hidden", false}, {"sectors", firestore::Value(sectors)}});
        std::vector<StoredRoute> routes;
        // Dealt out in turn, so each sector gets 30 routes: s0 has r000, r020, r040 and so on, s19
        // has r019, r039 and so on. Neighbours by age therefore lie in different groups, and the
        // grouped order differs clearly from the newest-first one.
        for (int i = 0; i < 600; ++i) routes.push_back({QStringLiteral("Crimp line %1").arg(i), {}, QStringLiteral("s%1").arg(i % 20)});
        storeRoutes(QStringLiteral("outdoorAreas/o-crag/problems"), routes);
    }

    // The big crag's page opened and left idle until it has readied its groups.
    WallRouteList* openIdleBigCrag()
    {
        storeBigCrag();
        openWindow(QSize(800, 900));
        WallRouteList* list = openList(QStringLiteral("/walls/o-crag"));
        // Both conditions matter: all 600 routes must have arrived and the list must report its
        // groups warm. A null list ends the test of the condition before the lambda can use it,
        // and a timeout gives null as well, so the calling test stops at its ASSERT_NE.
        if (!list || !runUntil([list] { return list->plan().shown.size() == 600u && list->groupsWarm(); }, 20000))
            return nullptr;
        settle();
        return list;
    }

    static void clickOn(QWidget* target)
    {
        // The point is in the target's own coordinates, so the click lands in its middle wherever
        // the widget sits on the page.
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
        drainEvents();
    }
    static int liveCards(const QWidget* root)
    {
        // A widget given to deleteLater stays a child until its deferred delete is delivered.
        // Without this, cards already thrown away would still be counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Finds hidden cards too, so the number includes those a list keeps out of sight for
        // reuse, unlike list->tiles().
        return static_cast<int>(root->findChildren<RouteCard*>().size());
    }
    template <typename T>
    T* sheetOnTop() const
    {
        // Null when no modal route lies on top, when it has no host yet, or when its content is
        // not a T. A test thus notices a sheet that did not open as well as a wrong one.
        const auto top = window->router().rootNavigator().top();
        if (!top || !top->isModal()) return nullptr;
        router::PageHost* host = window->view()->rootView()->hostOf(*top);
        return host ? qobject_cast<T*>(host->content()) : nullptr;
    }
    // The list scrolls with the whole page, so tests move the page's bar to bring other rows into
    // view.
    QScrollBar* pageBar() const { return screen()->page()->scrollArea()->verticalScrollBar(); }
    // Picks the order from the sort sheet, as the climber does.
    void chooseSort(WallRouteList* list, RouteListSort mode)
    {
        // An ASSERT that fails in here leaves only this helper; the calling test goes on with the
        // old order and fails at its own checks.
        clickOn(list->controlsRow()->sortPill());
        settle();
        auto* sheet = sheetOnTop<RouteSortSheet>();
        ASSERT_NE(sheet, nullptr);
        RouteSortOption* chosen = nullptr;
        for (RouteSortOption* option : sheet->options()) {
            if (option->mode() == mode) chosen = option;
        }
        ASSERT_NE(chosen, nullptr);
        clickOn(chosen);
        settle();
        // Waits for the choice alone. The routes in the new order may need another answer from the
        // backend, so a test that depends on them waits for the expected first route itself.
        ASSERT_TRUE(runUntil([list, mode] { return list->choices().sortMode() == mode; }));
        settle();
    }
    // Each shown tile's tags as its card lists them, and the boxes and chips its line lays out.
    static QStringList tileTags(const WallRouteList* list)
    {
        // Delivers pending deletes first, so that cards replaced by the last change are gone
        // before the tiles are read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList tags;
        for (const WallRouteTile* tile : list->tiles()) {
            // Builds one text per tile from its id, its tags and the number of places laid out,
            // such as "r002:Crimp Sloper (2)". Comparing tags and places together catches a card
            // that knows its tags but draws none, or draws those of the route it showed before.
            const RouteRulesLine* line = tile->card()->rulesLine();
            // Visibility is asked relative to the tile, so a tile scrolled off the page does not
            // count as hidden. A hidden line counts as 0 places, which gives "r000: (0)" for a
            // route without tags.
            const int chips = line->isVisibleTo(tile) ? static_cast<int>(line->itemPlaces().size()) : 0;
            tags << tile->routeId() + QLatin1Char(':') + line->shownTags().join(QLatin1Char(' ')) +
                        QStringLiteral(" (%1)").arg(chips);
        }
        return tags;
    }
};

// Counts the route tiles made while it lives (each is put into its row once made).
class RouteTilesMade : public QObject {
public:
    // Installed on the application, so the filter sees child events of all its widgets and needs
    // no list to watch. Counting starts here; tests make a new object whenever they want to count
    // from zero.
    RouteTilesMade() { qApp->installEventFilter(this); }
    ~RouteTilesMade() override { qApp->removeEventFilter(this); }
    int count() const { return count_; }

protected:
    // Only looks: the base's answer lets each event go on to its receiver.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The cast works because a tile is given its parent after it is made. While a QObject is
        // still being constructed it is not yet of its final class, so a tile made with a parent
        // straight away would not be recognised. A tile moved to another parent would count a
        // second time.
        if (event->type() == QEvent::ChildAdded &&
            qobject_cast<WallRouteTile*>(static_cast<QChildEvent*>(event)->child()))
            ++count_;
        return QObject::eventFilter(watched, event);
    }

private:
    int count_ = 0;
};

// The tests also write this id out in paths such as "walls/w1/routes" and "/walls/w1", so changing
// it here means changing those too.
const QString kGym = QStringLiteral("w1");

}  // namespace

TEST_F(WallRouteListViewTest, anIndoorWallPagesByTwentyAndPublishesTheShownOrderOnce)
{
    storeWall(kGym, QStringLiteral("Boulder Bar"));
    // One full page of 20 and a rest of 5, so a single further load reaches the end.
    storeGymRoutes(kGym, 25);
    openWindow(QSize(800, 900));
    WallRouteList* list = openList(QStringLiteral("/walls/w1"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->plan().shown.size(), 20u);
    EXPECT_TRUE(WallRouteList::shows(list->controlsRow()));
    EXPECT_TRUE(WallRouteList::shows(list->chipRow()));
    EXPECT_TRUE(WallRouteList::shows(list->pendingCards()));
    ASSERT_TRUE(WallRouteList::shows(list->loadMoreRow()));
    EXPECT_EQ(list->cardList()->rowCount(), 20);

    // Newest first; the route page pages through exactly the shown order, written once.
    QStringList expected;
    for (int i = 0; i < 20; ++i) expected << QStringLiteral("r%1").arg(i, 3, 10, QLatin1Char('0'));
    // Waits, because the order may be published after the list has shown its routes.
    ASSERT_TRUE(runUntil([&] { return publishedOrder() && publishedOrder()->routeIds == expected; }));
    EXPECT_EQ(publishedOrder()->wallId, kGym);
    EXPECT_EQ(publishedOrder()->wallIds, std::nullopt);
    // The tiles built so far must be a prefix of the expected ids; rows further down may not exist
    // yet.
    EXPECT_EQ(tileIds(list), expected.mid(0, tileIds(list).size()));
    const int writes = list->orderWrites();
    EXPECT_EQ(writes, 1);
    // A build that shows the same routes does not write the order again.
    const int builds = list->builds();
    // Going to two columns and back forces builds over unchanged routes and ends in the layout the
    // test began with. The count of builds shows that they really happened, the count of writes
    // that none of them published again.
    list->setColumns(2, list->sidePadding());
    settle();
    list->setColumns(1, list->sidePadding());
    settle();
    EXPECT_GT(list->builds(), builds);
    EXPECT_EQ(list->orderWrites(), writes);

    list->requestLoadMore();
    ASSERT_TRUE(runUntil([list] { return list->plan().shown.size() == 25u; }, 20000));
    settle();
    EXPECT_FALSE(WallRouteList::shows(list->loadMoreRow()));
    // The limit grows by whole pages, 20 + 20 = 40, even though only 25 routes exist.
    EXPECT_EQ(list->choices().loadLimit(), 40);
    EXPECT_EQ(list->choices().revealFromRow(), 20) << "only the new rows fade in";
    ASSERT_TRUE(runUntil([&] { return publishedOrder() && publishedOrder()->routeIds.size() == 25; }));
    EXPECT_EQ(publishedOrder()->routeIds, idsOf(list->plan().shown));
    // Nothing more to load: a further request changes nothing.
    list->requestLoadMore();
    settle();
    EXPECT_EQ(list->choices().loadLimit(), 40);
}

TEST_F(WallRouteListViewTest, theLoadMoreButtonAndThePagesScrollToTheEndLoadTheNextRoutes)
{
    storeWall(kGym, QStringLiteral("Boulder Bar"));
    // Three steps: 20 at first, 40 after the button, 45 after the scroll.
    storeGymRoutes(kGym, 45);
    openWindow(QSize(800, 900));
    WallRouteList* list = openList(QStringLiteral("/walls/w1"));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(WallRouteList::shows(list->loadMoreRow()));
    clickOn(list->loadMoreRow()->button());
    ASSERT_TRUE(runUntil([list] { return list->plan().shown.size() == 40u; }, 20000));
    settle();
    // The page's gestures near its end ask for more through its search controller.
    const int requests = screen()->search()->loadMoreRequests();
    pageBar()->setValue(pageBar()->maximum());
    settle();
    ASSERT_GT(screen()->search()->loadMoreRequests(), requests);
    ASSERT_TRUE(runUntil([list] { return list->plan().shown.size() == 45u; }, 20000));
    // Three pages of 20, of which 45 places are filled.
    EXPECT_EQ(list->choices().loadLimit(), 60);
}

TEST_F(WallRouteListViewTest, aTagChipNarrowsTheListAndItsThirdTapRestoresIt)
{
    storeWall(kGym, QStringLiteral("Boulder Bar"));
    // Fewer than a page, so all routes are loaded from the start and the counts below come from
    // the chips alone: 6 "Crimp" and 12 "Sloper".
    storeGymRoutes(kGym, 18);
    openWindow(QSize(800, 900));
    WallRouteList* list = openList(QStringLiteral("/walls/w1"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->plan().tagChips, (QStringList{"Crimp", "Sloper"}));
    // Looks the chip up anew for each use, so the test does not depend on the row keeping the same
    // widget after a tap.
    const auto crimpChip = [list]() -> RouteListTagChip* {
        for (RouteListTagChip* chip : list->chipRow()->findChildren<RouteListTagChip*>()) {
            if (chip->tag() == QStringLiteral("Crimp")) return chip;
        }
        return nullptr;
    };
    ASSERT_NE(crimpChip(), nullptr);
    clickOn(crimpChip());
    settle();
    EXPECT_EQ(crimpChip()->choice(), ChipChoice::selected);
    EXPECT_EQ(list->plan().shown.size(), 6u);
    for (const ClimbingRoute& route : list->plan().shown) EXPECT_TRUE(route.tags.contains(QStringLiteral("Crimp")));
    // The route page must page through the narrowed list, so the published order has to shrink
    // with it.
    ASSERT_TRUE(runUntil([&] { return publishedOrder() && publishedOrder()->routeIds.size() == 6; }));

    clickOn(crimpChip());
    settle();
    EXPECT_EQ(crimpChip()->choice(), ChipChoice::excluded);
    // The second tap turns the filter round: the 6 "Crimp" routes go and the 12 others stay.
    EXPECT_EQ(list->plan().shown.size(), 12u);
    clickOn(crimpChip());
    settle();
    EXPECT_EQ(crimpChip()->choice(), ChipChoice::neutral);
    EXPECT_EQ(list->plan().shown.size(), 18u);
}

TEST_F(WallRouteListViewTest, theSortSheetChangesTheOrderAndHighlightsThePill)
{
    storeWall(kGym, QStringLiteral("Boulder Bar"));
    storeGymRoutes(kGym, 16);
    openWindow(QSize(800, 900));
    WallRouteList* list = openList(QStringLiteral("/walls/w1"));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(WallRouteList::shows(list->controlsRow()));
    EXPECT_EQ(list->plan().shown.front().id, QStringLiteral("r000"));
    // Opened by hand rather than with chooseSort, because the sheet's options are counted before
    // one is picked.
    clickOn(list->controlsRow()->sortPill());
    settle();
    auto* sheet = sheetOnTop<RouteSortSheet>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->options().size(), 6u) << "no grouping on an indoor wall";
    RouteSortOption* oldest = nullptr;
    for (RouteSortOption* option : sheet->options()) {
        if (option->mode() == RouteListSort::oldest) oldest = option;
    }
    ASSERT_NE(oldest, nullptr);
    clickOn(oldest);
    settle();
    ASSERT_TRUE(runUntil([list] { return list->choices().sortMode() == RouteListSort::oldest; }));
    // With 16 routes r015 is the oldest, so it leads once the order is reversed.
    ASSERT_TRUE(runUntil([list] { return !list->plan().shown.empty() && list->plan().shown.front().id == "r015"; }, 20000));
    // Newest reads page by page, but any other order needs the routes beyond the first page to
    // sort them rightly, so the query asks for up to 500.
    EXPECT_EQ(list->plan().firestoreLimit, 500);
    EXPECT_FALSE(list->controlsRow()->sortPill()->isDefault());
    EXPECT_FALSE(WallRouteList::shows(list->loadMoreRow()));
    // value(0) gives an empty string for an empty list, so the condition stays false instead of
    // reading out of range.
    ASSERT_TRUE(runUntil([&] { return publishedOrder() && publishedOrder()->routeIds.value(0) == "r015"; }));
}

TEST_F(WallRouteListViewTest, aPersonalFilterFromTheFilterSheetReadsTheClimbersOwnRecords)
{
    storeWall(kGym, QStringLiteral("Boulder Bar"));
    storeGymRoutes(kGym, 16);
    // Stores one climber's record of one route under the id "<climber>_<route>", with the same two
    // ids as fields.
    const auto record = [this](const QString& routeId, std::int64_t attempts, bool sent) {
        seed(QStringLiteral("userRouteStats/") + climber + QLatin1Char('_') + routeId,
             ValueMap{{"uid", climber}, {"routeId", routeId}, {"wallId", kGym}, {"attempts", attempts}, {"sent", sent}});
    };
    // Two records that tell the filters apart: r001 is sent, r002 has 3 attempts but no send. The
    // other 14 routes have no record and must appear under neither filter.
    record(QStringLiteral("r001"), 2, true);
    record(QStringLiteral("r002"), 3, false);
    openWindow(QSize(800, 900));
    WallRouteList* list = openList(QStringLiteral("/walls/w1"));
    ASSERT_NE(list, nullptr);
    // Opens the filter sheet and taps one option. It returns void so that ASSERT_NE may stand in
    // it; a failure there leaves the lambda, not the test.
    const auto choose = [&](RouteListFilter filter) {
        clickOn(list->controlsRow()->filterPill());
        settle();
        auto* sheet = sheetOnTop<RouteFilterSheet>();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->groupingSwitch(), nullptr) << "no grouping on an indoor wall";
        for (RouteFilterOption* option : sheet->options()) {
            if (option->mode() == filter) clickOn(option);
        }
        settle();
    };
    choose(RouteListFilter::sent);
    ASSERT_TRUE(runUntil([list] { return list->plan().shown.size() == 1u; }, 20000));
    EXPECT_EQ(list->plan().shown.front().id, "r001");
    EXPECT_EQ(list->controlsRow()->filterPill()->activeCount(), 1);
    choose(RouteListFilter::inProgress);
    // The id is part of the condition because the filter before also left one route. By size alone
    // the wait would end at once, on the old list.
    ASSERT_TRUE(runUntil([list] { return list->plan().shown.size() == 1u && list->plan().shown.front().id == "r002"; }, 20000));
    // Tapping the chosen filter again clears it: every route again.
    choose(RouteListFilter::inProgress);
    ASSERT_TRUE(runUntil([list] { return list->plan().shown.size() == 16u; }, 20000));
    EXPECT_EQ(list->controlsRow()->filterPill()->activeCount(), 0);
}

TEST_F(WallRouteListViewTest, anAdministratorInAdminModeSeesADeleteBadgeOnEveryCard)
{
    // Set before the window opens, so that the page is built in admin mode from the start.
    adminMode = true;
    storeWall(kGym, QStringLiteral("Boulder Bar"));
    storeGymRoutes(kGym, 4);
    openWindow(QSize(800, 900));
    WallRouteList* list = openList(QStringLiteral("/walls/w1"));
    ASSERT_NE(list, nullptr);
    const std::vector<WallRouteTile*> tiles = list->tiles();
    ASSERT_EQ(tiles.size(), 4u);
    for (const WallRouteTile* tile : tiles) EXPECT_NE(tile->deleteBadge(), nullptr);
}

TEST_F(WallRouteListViewTest, anAreaGroupedBySectorShowsFoldedHeadersThatOpenTheSectorOrUnfold)
{
    storeArea(QStringLiteral("o-dolina"), QStringLiteral("Dolina"));
    // The routes arrive mixed on purpose: by age the sectors run s2, s1, none, s1, removed. The
    // grouped order must follow the area's sectors and keep newest first only within each group.
    storeRoutes(QStringLiteral("outdoorAreas/o-dolina/problems"),
                {{"Cave one", {}, QStringLiteral("s2")},
                 {"Left one", {}, QStringLiteral("s1")},
                 {"Loose one", {}, std::nullopt},
                 {"Left two", {}, QStringLiteral("s1")},
                 {"Gone sector", {}, QStringLiteral("removed")}});
    openWindow(QSize(800, 900));
    WallRouteList* list = openList(QStringLiteral("/walls/o-dolina"));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->plan().grouped);
    EXPECT_EQ(list->plan().firestoreLimit, 3000);
    EXPECT_TRUE(WallRouteList::shows(list->controlsRow())) << "an area always offers the controls";
    // Two sectors and one group for the rest. "Other" takes both the route without a sector and
    // the one whose sector id the area does not have.
    ASSERT_EQ(list->sectorHeaders().size(), 3u);
    QStringList names;
    for (RouteSectorHeader* header : list->sectorHeaders()) {
        names << header->nameText()->text();
        EXPECT_FALSE(header->isExpanded());
    }
    EXPECT_EQ(names, (QStringList{"Left side", "Cave", "Other"}));
    EXPECT_EQ(list->sectorHeaders()[0]->countText(), "2 routes");
    EXPECT_TRUE(list->tiles().empty()) << "groups start folded";
    EXPECT_FALSE(WallRouteList::shows(list->cardList()));
    // The published order holds the folded routes too, sector by sector.
    ASSERT_TRUE(runUntil([&] { return publishedOrder() && publishedOrder()->routeIds.size() == 5; }));
    // Left side has r001 and r003, Cave has r000, Other has r002 and r004. The order is complete
    // although no card is shown yet.
    EXPECT_EQ(publishedOrder()->routeIds, (QStringList{"r001", "r003", "r000", "r002", "r004"}));

    // The last group unfolds through its fold button; its header stays and turns.
    RouteSectorHeader* other = list->sectorHeaders()[2];
    // Unlike a real sector, "Other" has no page of its own to open, so its header carries no
    // chevron and the button is used to unfold it.
    ASSERT_EQ(other->chevron(), nullptr);
    clickOn(other->foldButton());
    settle();
    ASSERT_EQ(list->sectorHeaders()[2], other);
    EXPECT_TRUE(other->isExpanded());
    EXPECT_EQ(tileIds(list), (QStringList{"r002", "r004"}));

    // A search opens every group while it lasts.
    screen()->search()->show();
    // Each group has a match, "Left one", "Cave one" and "Loose one", so all three headers stay
    // and can be compared with those from before the search.
    screen()->search()->setQuery(QStringLiteral("one"));
    settle();
    // The same headers, which cannot fold while the search holds them open.
    ASSERT_EQ(list->sectorHeaders()[2], other);
    for (RouteSectorHeader* header : list->sectorHeaders()) {
        EXPECT_TRUE(header->isExpanded());
        EXPECT_FALSE(header->foldButton()->isEnabled());
    }
    // A tap on the header's card must not fold the group either; the disabled button alone would
    // not prove that.
    clickOn(other->card());
    settle();
    EXPECT_TRUE(other->isExpanded());
    screen()->search()->hide();
    settle();
    // The search leaves the climber's own folding untouched: the group never opened is folded
    // again, the one opened by hand stays open.
    EXPECT_FALSE(list->sectorHeaders()[0]->isExpanded());
    EXPECT_TRUE(list->sectorHeaders()[2]->isExpanded()) << "opened by hand";
    for (RouteSectorHeader* header : list->sectorHeaders()) EXPECT_TRUE(header->foldButton()->isEnabled());
    // Folded again by its button, as before the search.
    clickOn(list->sectorHeaders()[2]->foldButton());
    settle();
    EXPECT_FALSE(list->sectorHeaders()[2]->isExpanded());

    // A real sector's header opens the sector's page, which comes back to the area.
    clickOn(list->sectorHeaders()[0]->card());
    settle();
    // The location names the sector and where the climber came from; the second part is what the
    // way back to the area rests on.
    EXPECT_EQ(topLocation(), "/walls/o-dolina?sector=s1&from=area");
}

TEST_F(WallRouteListViewTest, theSearchNarrowsTheListAndSaysWhenNothingIsFound)
{
    storeWall(kGym, QStringLiteral("Boulder Bar"));
    std::vector<StoredRoute> routes;
    for (int i = 0; i < 16; ++i) routes.push_back({QStringLiteral("Plain %1").arg(i), {}});
    // Index 5 is stored as r005, the id the only tile must have below.
    routes[5].name = QStringLiteral("Moonrise");
    storeRoutes(QStringLiteral("walls/w1/routes"), routes);
    openWindow(QSize(800, 900));
    WallRouteList* list = openList(QStringLiteral("/walls/w1"));
    ASSERT_NE(list, nullptr);
    screen()->search()->show();
    // Written in lower case, so the match with "Moonrise" also shows that case does not matter.
    screen()->search()->setQuery(QStringLiteral("moonrise"));
    settle();
    ASSERT_TRUE(runUntil([list] { return list->plan().shown.size() == 1u; }, 20000));
    EXPECT_EQ(list->plan().shown.front().name, "Moonrise");
    // A search has to look beyond the first page of 20, so it reads up to 500 routes and leaves
    // nothing for the load-more row.
    EXPECT_EQ(list->plan().firestoreLimit, 500);
    EXPECT_FALSE(WallRouteList::shows(list->loadMoreRow()));
    EXPECT_EQ(tileIds(list), (QStringList{"r005"}));

    screen()->search()->setQuery(QStringLiteral("zzqxw"));
    settle();
    ASSERT_TRUE(WallRouteList::shows(list->emptyText()));
    EXPECT_EQ(list->emptyText()->text()->text(), "Nothing found. Try a shorter word.");
    EXPECT_FALSE(WallRouteList::shows(list->cardList()));

    // Leaving the search shows every route again; with none the text says so.
    screen()->search()->hide();
    settle();
    EXPECT_EQ(list->plan().shown.size(), 16u);
    EXPECT_FALSE(WallRouteList::shows(list->emptyText()));
}

TEST_F(WallRouteListViewTest, cardsShowTheirOwnTagsOnceAfterASearchItsClearingAndASort)
{
    storeWall(kGym, QStringLiteral("Boulder Bar"));
    // Newest first: a route without tags, then one with a tag, then one with two.
    storeRoutes(QStringLiteral("walls/w1/routes"), {{"Bare", {}, std::nullopt, "6A"},
                                                    {"Smear", {"Sloper"}, std::nullopt, "7A"},
                                                    {"Pinchy", {"Crimp", "Sloper"}, std::nullopt, "6B"}});
    openWindow(QSize(800, 900));
    WallRouteList* list = openList(QStringLiteral("/walls/w1"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(tileIds(list), (QStringList{"r000", "r001", "r002"}));
    // The starting state that both later steps are measured against: no tags, one tag, two tags,
    // from top to bottom.
    EXPECT_EQ(tileTags(list), (QStringList{"r000: (0)", "r001:Sloper (1)", "r002:Crimp Sloper (2)"}));

    // The search puts the tagged route into the row of the bare one, whose card shows it now.
    screen()->search()->show();
    screen()->search()->setQuery(QStringLiteral("smear"));
    settle();
    ASSERT_TRUE(runUntil([list] { return list->plan().shown.size() == 1u; }, 20000));
    settle();
    EXPECT_EQ(tileTags(list), (QStringList{"r001:Sloper (1)"}));

    screen()->search()->clear();
    settle();
    ASSERT_TRUE(runUntil([list] { return list->plan().shown.size() == 3u; }, 20000));
    settle();
    EXPECT_EQ(tileTags(list), (QStringList{"r000: (0)", "r001:Sloper (1)", "r002:Crimp Sloper (2)"}));

    // By grade the order becomes 7A, 6B, 6A, that is r001, r002, r000. Each row changes its route:
    // the first goes from no tags to one, the last from two tags to none, so leftovers of the
    // earlier route would show in either direction.
    chooseSort(list, RouteListSort::hardest);
    ASSERT_TRUE(runUntil([list] { return !list->plan().shown.empty() && list->plan().shown.front().id == "r001"; }, 20000));
    settle();
    EXPECT_EQ(tileTags(list), (QStringList{"r001:Sloper (1)", "r002:Crimp Sloper (2)", "r000: (0)"}));
}

TEST_F(WallRouteListViewTest, gradesOffTheScalesComeAfterEveryGradedRouteInBothGradeOrders)
{
    storeWall(kGym, QStringLiteral("Boulder Bar"));
    // "5", "V3" and "7A" are grades of two scales that must sort together; "xyz" and "P" have no
    // place on either. The ungraded ones are stored first and third, so they cannot end up last
    // just by keeping their stored places.
    storeRoutes(QStringLiteral("walls/w1/routes"), {{"Odd", {}, std::nullopt, "xyz"},
                                                    {"Hard", {}, std::nullopt, "7A"},
                                                    {"Project", {}, std::nullopt, "P"},
                                                    {"Easy", {}, std::nullopt, "5"},
                                                    {"Middle", {}, std::nullopt, "V3"}});
    openWindow(QSize(800, 900));
    WallRouteList* list = openList(QStringLiteral("/walls/w1"));
    ASSERT_NE(list, nullptr);
    chooseSort(list, RouteListSort::easiest);
    ASSERT_EQ(list->plan().shown.size(), 5u);
    // The ungraded and the project come last, in no order of their own.
    const auto ungradedLast = [list](const QStringList& graded) {
        const QStringList ids = tileIds(list);
        EXPECT_EQ(ids.mid(0, 3), graded);
        // The start is capped at the list's size, since stepping past the end of a list with fewer
        // than 3 tiles would be undefined. A set is compared because the two may come in either
        // order.
        EXPECT_EQ(QSet<QString>(ids.begin() + std::min<qsizetype>(3, ids.size()), ids.end()),
                  (QSet<QString>{"r000", "r002"}));
    };
    // Easiest first: 5, then V3, then 7A.
    ungradedLast({"r003", "r004", "r001"});
    chooseSort(list, RouteListSort::hardest);
    ASSERT_TRUE(runUntil([list] { return !list->plan().shown.empty() && list->plan().shown.front().id == "r001"; }, 20000));
    settle();
    // The graded three turn round, but the other two must not move to the front with them.
    ungradedLast({"r001", "r004", "r003"});
}

TEST_F(WallRouteListViewTest, aWallWithoutRoutesSaysSo)
{
    storeWall(kGym, QStringLiteral("Boulder Bar"));
    openWindow(QSize(800, 900));
    // The location asks for a tag filter, yet the wall has no route to carry the tag.
    WallRouteList* list = openList(QStringLiteral("/walls/w1?tag=Crimp"));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(WallRouteList::shows(list->emptyText()));
    EXPECT_EQ(list->emptyText()->text()->text(), "No routes yet");
    EXPECT_FALSE(WallRouteList::shows(list->chipRow())) << "no chip for a tag no route carries";
    EXPECT_FALSE(WallRouteList::shows(list->controlsRow()));
}

// The list alone under the session's scope, on a wall the test chooses.
class WallRouteListAloneTest : public WallRouteListViewTest {
protected:
    WallRouteList* placeList(const QString& wallId)
    {
        openWindow(QSize(800, 900));
        // Gets an empty wall entity, so what the list shows comes from the route query under the
        // given wall id and not from a page around it.
        auto* list = new WallRouteList(wallId, WallEntity{}, std::nullopt, std::nullopt);
        own = new providers::ProviderScope(container, nullptr);
        // Provided before the list becomes the scope's child, so that the texts are there when the
        // list first looks for them.
        localizationScope.provide(own, Localization::of(l10n::Locale(u"en")));
        own->setChild(list);
        own->resize(800, 900);
        own->show();
        // No page sets the layout here, so the test gives one column and a side padding of 16
        // itself.
        list->setColumns(1, 16);
        settle();
        return list;
    }
    void TearDown() override
    {
        // The scope and the list in it go first, because they were made on the container that the
        // base fixture looks after.
        delete own;
        own = nullptr;
        WallRouteListViewTest::TearDown();
    }
    providers::ProviderScope* own = nullptr;
};

TEST_F(WallRouteListAloneTest, aFailingQueryKeepsTheLastListWithItsNoteAndItsRetryRecovers)
{
    storeGymRoutes(kGym, 25);
    WallRouteList* list = placeList(kGym);
    ASSERT_TRUE(runUntil([list] { return list->showing() == WallRouteList::Showing::routes; }, 20000));
    ASSERT_EQ(list->plan().shown.size(), 20u);
    EXPECT_FALSE(WallRouteList::shows(list->errorNote()));

    // The session ends: the next page is refused, the routes shown stay with the note above them.
    signOut();
    // A larger limit needs a new query, and that is the one that fails. The 20 routes already
    // answered for must not be lost with it.
    list->requestLoadMore();
    ASSERT_TRUE(runUntil([list] { return WallRouteList::shows(list->errorNote()); }, 20000));
    EXPECT_EQ(list->showing(), WallRouteList::Showing::routes);
    EXPECT_EQ(list->plan().shown.size(), 20u);
    EXPECT_TRUE(WallRouteList::shows(list->cardList()));
    EXPECT_FALSE(list->errorNote()->text()->text().isEmpty());
    EXPECT_EQ(list->errorNote()->retryButton()->label(), "Try again");

    // The climber's id is kept again, as the fixture's other helpers and records refer to it.
    climber = signInAs(QStringLiteral("climber"));
    clickOn(list->errorNote()->retryButton());
    // The retry repeats the larger request: it ends with all 25 routes, not with the 20 that were
    // shown during the failure.
    ASSERT_TRUE(runUntil([list] { return list->plan().shown.size() == 25u; }, 20000));
    settle();
    EXPECT_FALSE(WallRouteList::shows(list->errorNote()));
}

TEST_F(WallRouteListAloneTest, aQueryFailingBeforeAnyAnswerShowsTheErrorViewWhoseRetryRecovers)
{
    storeGymRoutes(kGym, 3);
    // Signed out before the list exists, so its very first query fails and there are no earlier
    // routes to fall back on.
    signOut();
    WallRouteList* list = placeList(kGym);
    // Either state is right here, since the failure may already have arrived while placeList
    // settled.
    EXPECT_TRUE(WallRouteList::shows(list->skeletons()) || list->showing() == WallRouteList::Showing::failed);
    ASSERT_TRUE(runUntil([list] { return list->showing() == WallRouteList::Showing::failed; }, 20000));
    settle();
    ASSERT_NE(list->errorView(), nullptr);
    EXPECT_TRUE(WallRouteList::shows(list->errorView()));
    EXPECT_FALSE(WallRouteList::shows(list->skeletons()));
    EXPECT_FALSE(WallRouteList::shows(list->cardList()));
    ASSERT_NE(list->errorView()->retryButton(), nullptr);

    climber = signInAs(QStringLiteral("climber"));
    clickOn(list->errorView()->retryButton());
    ASSERT_TRUE(runUntil([list] { return list->showing() == WallRouteList::Showing::routes; }, 20000));
    settle();
    EXPECT_EQ(list->plan().shown.size(), 3u);
    EXPECT_FALSE(WallRouteList::shows(list->errorView()));
}

TEST_F(WallRouteListViewTest, aLongListBuildsOnlyTheRowsNearWhatThePageShows)
{
    storeWall(kGym, QStringLiteral("Boulder Bar"));
    // Exactly as many as a search reads at most, so the whole wall fits into one answer.
    storeGymRoutes(kGym, 500);
    openWindow(QSize(800, 900));
    WallRouteList* list = openList(QStringLiteral("/walls/w1"));
    ASSERT_NE(list, nullptr);
    // Any order but newest asks for 500 at once.
    screen()->search()->show();
    screen()->search()->setQuery(QStringLiteral("route"));
    settle();
    ASSERT_TRUE(runUntil([list] { return list->plan().shown.size() == 500u; }, 20000));
    settle();
    WallRouteCardList* cards = list->cardList();
    ASSERT_EQ(cards->rowCount(), 500);
    ASSERT_TRUE(cards->rowWidget(0));
    // Measured rather than written down, so the limits below hold when the card's design changes
    // its height. The check against 40 also keeps the divisions by it meaningful.
    const int rowHeight = cards->rowWidget(0)->height();
    ASSERT_GT(rowHeight, 40);
    // The list is as high as all its rows while only a screenful and the margins around it exist.
    EXPECT_EQ(cards->height(), 500 * rowHeight);
    const int atTop = liveCards(screen());
    // At least enough cards to fill the 900 pixels of the window. With a row of 100 pixels that is
    // 9.
    EXPECT_GE(atTop, 900 / rowHeight);
    // The window plus 450 pixels on either side, and 2 rows for those cut by an edge. With a row
    // of 100 pixels that allows 1800 / 100 + 2 = 20 cards, far from 500.
    EXPECT_LE(atTop, (900 + 2 * 450) / rowHeight + 2);

    // Scrolled to the middle, the rows there are built and the ones at the top are gone.
    QScrollBar* bar = pageBar();
    bar->setValue(bar->maximum() / 2);
    settle();
    const std::vector<int> built = cards->builtRows();
    ASSERT_FALSE(built.empty());
    // Half way down the page lies near row 250, so a first built row above 100 shows that the top
    // rows were let go.
    EXPECT_GT(built.front(), 100);
    EXPECT_LE(liveCards(screen()), (900 + 2 * 450) / rowHeight + 2);
    const int middleRow = built[built.size() / 2];
    QWidget* shown = cards->rowWidget(middleRow);
    ASSERT_NE(shown, nullptr);
    // Each row sits at its index times the row height although the rows above it do not exist,
    // which is what keeps the scroll bar true.
    EXPECT_EQ(shown->y(), middleRow * rowHeight);
    // The tiles show the routes of their rows, in the published order.
    const auto* tile = shown->findChild<WallRouteTile*>();
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->routeId(), list->plan().shown[static_cast<std::size_t>(middleRow)].id);

    // A keystroke that keeps the routes updates the rows in place.
    screen()->search()->setQuery(QStringLiteral("route "));
    settle();
    EXPECT_EQ(cards->rowWidget(middleRow), shown);
}

TEST_F(WallRouteListViewTest, aSearchOnABigCragOpensEveryGroupButBuildsOnlyTheRowsNearWhatThePageShows)
{
    storeBigCrag();
    openWindow(QSize(800, 900));
    WallRouteList* list = openList(QStringLiteral("/walls/o-crag"));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(runUntil([list] { return list->plan().shown.size() == 600u; }, 20000));
    ASSERT_EQ(list->sectorHeaders().size(), 20u);

    screen()->search()->show();
    // Starts after the folded page is ready and before the query, so it counts just the tiles the
    // search makes.
    auto made = std::make_unique<RouteTilesMade>();
    screen()->search()->setQuery(QStringLiteral("crimp"));
    settle();
    // Waits for the last header to open, which lies far below the window; the first one alone
    // would not show that the whole column has been handled.
    ASSERT_TRUE(runUntil([list] { return list->plan().grouped && list->sectorHeaders().size() == 20u &&
                                         list->sectorHeaders().back()->isExpanded(); }, 20000));
    settle();
    for (RouteSectorHeader* header : list->sectorHeaders()) EXPECT_TRUE(header->isExpanded());
    // Only the rows near what the page shows are built, not 600 cards; each group keeps at most a
    // couple of rows that scrolled away for reuse.
    const std::vector<WallRouteTile*> atTop = list->tiles();
    ASSERT_FALSE(atTop.empty());
    // The groups place their cards with a gap between them, so a row's share of the height is the
    // card and one gap.
    const int rowHeight = atTop.front()->height() + wallRouteListMetrics::cardGap;
    // The most cards the 20 groups may hold back for reuse. They count in liveCards but not in
    // list->tiles(), so only the limits on liveCards allow for them.
    const int kept = 20 * wallRouteListMetrics::groupPoolSize;
    // Nor were more made on the way: the groups below the page built nothing while the column
    // still moved them into place.
    EXPECT_LE(made->count(), (900 + 2 * 450) / rowHeight + 4);
    // The next letter narrows every group in place: the cards in view take their new routes.
    made = std::make_unique<RouteTilesMade>();
    screen()->search()->setQuery(QStringLiteral("crimp line 1"));
    settle();
    ASSERT_TRUE(runUntil([list] { return list->plan().shown.size() < 600u; }, 20000));
    settle();
    ASSERT_FALSE(list->tiles().empty());
    EXPECT_EQ(list->tiles().front()->routeId(), list->plan().shown.front().id);
    // Narrowing should refill the cards that exist. A few new ones are allowed, a whole new
    // screenful is not.
    EXPECT_LE(made->count(), 4);
    made.reset();
    screen()->search()->setQuery(QStringLiteral("crimp"));
    settle();
    ASSERT_TRUE(runUntil([list] { return list->plan().shown.size() == 600u; }, 20000));
    settle();
    EXPECT_LE(static_cast<int>(atTop.size()), (900 + 2 * 450) / rowHeight + 4);
    EXPECT_LE(liveCards(screen()), (900 + 2 * 450) / rowHeight + 4 + kept);
    // The tile taken at the first search is asked again: after narrowing and widening it shows the
    // plan's first route once more.
    EXPECT_EQ(atTop.front()->routeId(), list->plan().shown.front().id);

    // Scrolled to the middle of the page, the cards there are built and those at the top are gone.
    QScrollBar* bar = pageBar();
    bar->setValue(bar->maximum() / 2);
    settle();
    const std::vector<WallRouteTile*> inMiddle = list->tiles();
    ASSERT_FALSE(inMiddle.empty());
    EXPECT_LE(static_cast<int>(inMiddle.size()), (900 + 2 * 450) / rowHeight + 4);
    EXPECT_LE(liveCards(screen()), (900 + 2 * 450) / rowHeight + 4 + kept);
    QStringList shownIds;
    for (const ClimbingRoute& route : list->plan().shown) shownIds << route.id;
    // The middle lies near route 300 of 600, so an index above 200 leaves room for the headers and
    // the margin and still rules out cards from the top.
    EXPECT_GT(shownIds.indexOf(inMiddle.front()->routeId()), 200);
    for (const WallRouteTile* tile : inMiddle) {
        // Positions are taken relative to the viewport: a card may lie outside it by less than one
        // window height, that is between -900 and 1800. Cards further off would mean that rows are
        // built where nobody sees them.
        const QRect place = placeOf(tile, screen()->page()->scrollArea()->viewport());
        EXPECT_LT(place.bottom(), 900 + 900) << tile->routeId().toStdString();
        EXPECT_GT(place.top(), -900) << tile->routeId().toStdString();
    }
}

TEST_F(WallRouteListViewTest, aBigCragsFirstLetterTakesTheCardsMadeWhileIdleAndRowsScrolledIntoViewShowTheirRoutes)
{
    WallRouteList* list = openIdleBigCrag();
    ASSERT_NE(list, nullptr);
    // Folded, the page shows no card: those made ahead are out of sight.
    EXPECT_TRUE(list->tiles().empty());
    const auto shownIds = [list] { return idsOf(list->plan().shown); };
    // A contiguous run of the shown routes, in the order of the cards down the page.
    const auto expectInOrder = [&](const char* where) {
        SCOPED_TRACE(where);
        const QStringList tiles = tileIds(list);
        ASSERT_FALSE(tiles.isEmpty());
        const QStringList shown = shownIds();
        const qsizetype first = shown.indexOf(tiles.front());
        ASSERT_GE(first, 0);
        EXPECT_EQ(tiles, shown.mid(first, tiles.size()));
        // Starts at the lowest possible number, as the first card may lie above the viewport and
        // have a negative top.
        int top = std::numeric_limits<int>::min();
        for (const WallRouteTile* tile : list->tiles()) {
            const QRect place = placeOf(tile, screen()->page()->scrollArea()->viewport());
            EXPECT_GT(place.top(), top) << tile->routeId().toStdString();
            top = place.top();
            EXPECT_EQ(tile->card()->shownName(), list->plan().shown[static_cast<std::size_t>(shown.indexOf(tile->routeId()))].name);
        }
    };

    screen()->search()->show();
    // The card each route showed in at the first search.
    std::map<QString, const WallRouteTile*> firstCards;
    // The same search runs twice, first on cards made while idle, then on those kept from the
    // first round, and both must do almost without new ones.
    for (const char* round : {"first search", "after the search was cleared"}) {
        SCOPED_TRACE(round);
        // Made before the query, so cards that had to be built for the search are counted.
        auto made = std::make_unique<RouteTilesMade>();
        screen()->search()->setQuery(QStringLiteral("crimp"));
        ASSERT_TRUE(runUntil([list] { return list->plan().grouped && list->sectorHeaders().size() == 20u &&
                                             list->sectorHeaders().front()->isExpanded() && !list->tiles().empty(); }, 20000));
        settle();
        // The cards in view were made while the page was idle, or kept from the last search.
        EXPECT_LE(made->count(), 4);
        expectInOrder("at the top");
        EXPECT_EQ(tileIds(list).front(), shownIds().front());
        // The same search again shows each route in the card that showed it: no card takes another.
        for (const WallRouteTile* tile : list->tiles()) {
            // The first round has nothing to compare with. In the second, a route missing from the
            // map yields a null pointer, so a card for a route not shown before fails as well.
            if (firstCards.empty() || round == std::string_view("first search")) continue;
            EXPECT_EQ(firstCards[tile->routeId()], tile) << tile->routeId().toStdString();
        }
        if (round == std::string_view("first search")) {
            for (const WallRouteTile* tile : list->tiles()) firstCards[tile->routeId()] = tile;
        }
        screen()->search()->clear();
        settle();
        // Clearing the search folds the groups again, which is the state the second round must
        // start from.
        ASSERT_TRUE(runUntil([list] { return !list->sectorHeaders().front()->isExpanded(); }, 20000));
        settle();
        EXPECT_TRUE(list->tiles().empty());
    }
    // The cards kept out of sight for the next search never take the keyboard's focus.
    QWidget* top = screen()->window();
    // Keyboard focus needs an active window; otherwise focusWidget would give nothing to follow.
    top->activateWindow();
    auto* bar = screen()->findChild<RouteSearchBar*>();
    ASSERT_NE(bar, nullptr);
    bar->input()->setFocus();
    settle();
    int reached = 0;
    // Walks along the tab order with 60 presses. Each goes to the widget that has the focus, or to
    // the window when none has, so the walk goes on after the focus is lost.
    for (int i = 0; i < 60; ++i) {
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : top, Qt::Key_Tab);
        focused = QApplication::focusWidget();
        if (!focused) continue;
        ++reached;
        EXPECT_FALSE(keptOutOfSight(focused)) << i << " " << focused->metaObject()->className();
    }
    // Shows that the walk reached widgets at all; without it, a page that takes no focus would
    // pass the loop unnoticed.
    EXPECT_GT(reached, 0);

    // Scrolled down a narrowed search, the rows that come into view are built with their own routes,
    // across the groups' edges.
    screen()->search()->setQuery(QStringLiteral("crimp line 1"));
    ASSERT_TRUE(runUntil([list] { return list->plan().shown.size() < 600u && !list->tiles().empty(); }, 20000));
    settle();
    expectInOrder("narrowed, at the top");
    QScrollBar* page = pageBar();
    // The three places are worked out before the first scroll, so a page whose height changes on
    // the way does not shift them. With a maximum of 9000 they are 3000, 6000 and 9000.
    for (const int step : {page->maximum() / 3, 2 * page->maximum() / 3, page->maximum()}) {
        page->setValue(step);
        settle();
        expectInOrder("scrolled");
    }
}

// Each sector group's list in the column, in the groups' order.
static std::vector<WallRouteCardList*> groupListsOf(const WallRouteList* list)
{
    std::vector<WallRouteCardList*> lists;
    for (WallRouteCardList* rows : list->groupsView()->findChildren<WallRouteCardList*>(QStringLiteral("routeGroupRows")))
        lists.push_back(rows);
    // findChildren follows the object tree, not the screen, so the lists are sorted by their y.
    // The test pairs them with the plan's groups by index and needs this order.
    std::sort(lists.begin(), lists.end(), [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
    return lists;
}

TEST_F(WallRouteListViewTest, aBigCragsIdlePageReadiesEveryGroupsListFoldedAndTheFirstSearchFillsEachWithItsOwnRoutes)
{
    WallRouteList* list = openIdleBigCrag();
    ASSERT_NE(list, nullptr);
    // Made while idle: every group's list, folded to no height, no card of them on the page.
    const int pageHeight = list->height();
    std::vector<WallRouteCardList*> lists = groupListsOf(list);
    ASSERT_EQ(lists.size(), 20u);
    for (const WallRouteCardList* rows : lists) {
        // Parked and without height: the lists exist and can be filled at once, but take no room
        // below their headers.
        EXPECT_TRUE(rows->isParked());
        EXPECT_EQ(rows->height(), 0);
    }
    EXPECT_TRUE(list->tiles().empty());

    // A route renamed after the lists were made: the search shows its new name, not the one the
    // folded list was made with.
    {
        // r019 belongs to s19, since 19 % 20 = 19, and is the newest there. So the change falls
        // into the last group, whose list was made while idle and lies furthest from the window.
        const firestore::embedded::AllowUiWaitForSetUp testsOwnWrite;
        backend->firestoreEngine().backend()->commit(
            {firestore::Write::update(QStringLiteral("outdoorAreas/o-crag/problems/r019"),
                                      {{"name", QStringLiteral("Crimp line 19 with a much longer name")}})},
            firestore::embedded::Auth::server());
    }
    // Waits until the plan itself has the new name, so that the search below cannot pass or fail
    // on the old data.
    ASSERT_TRUE(runUntil([list] {
        const auto& shown = list->plan().shown;
        return std::any_of(shown.begin(), shown.end(), [](const ClimbingRoute& r) { return r.name.endsWith(QStringLiteral("longer name")); });
    }, 20000));
    settle();
    EXPECT_EQ(list->height(), pageHeight);

    screen()->search()->show();
    screen()->search()->setQuery(QStringLiteral("crimp"));
    ASSERT_TRUE(runUntil([list] { return list->plan().grouped && list->sectorHeaders().size() == 20u &&
                                         list->sectorHeaders().back()->isExpanded() && !list->tiles().empty(); }, 20000));
    settle();
    // The same lists, filled: each with its own group's routes, in the plan's order.
    EXPECT_EQ(groupListsOf(list), lists);
    const RouteListPlan& plan = list->plan();
    ASSERT_EQ(plan.groups.size(), 20u);
    for (std::size_t g = 0; g < lists.size(); ++g) {
        SCOPED_TRACE(g);
        const WallRouteCardList* rows = lists[g];
        EXPECT_FALSE(rows->isParked());
        QStringList inList;
        // Reads the ids from the list's content rather than from its tiles, so rows that are not
        // built are checked too. Ad slots have no route and are passed over; the others point into
        // the content's routes by index.
        for (const std::vector<Mixed>& row : rows->content().rows) {
            for (const Mixed& slot : row) {
                if (!slot.isAd()) inList << (*rows->content().routes)[static_cast<std::size_t>(slot.itemIndex)].id;
            }
        }
        const WallRouteListRules::RouteSectorGroup& group = plan.groups[g];
        // A group is a run of the plan's shown routes. With 30 routes in each, group 2 begins at
        // 60 and covers 60 to 89.
        EXPECT_EQ(inList, idsOf(plan.shown).mid(group.first, group.count));
        for (const QString& id : inList) {
            const auto route = std::find_if(plan.shown.begin(), plan.shown.end(), [&](const ClimbingRoute& r) { return r.id == id; });
            ASSERT_NE(route, plan.shown.end());
            // Compares with the route's own sector as well, since equal ids alone would not notice
            // a plan that put a route into the wrong group.
            EXPECT_EQ(route->sectorId.value_or(QString()), group.key);
        }
    }
    // Every card on the page shows its route's name as it is now.
    for (const WallRouteTile* tile : list->tiles()) {
        const auto route = std::find_if(plan.shown.begin(), plan.shown.end(), [&](const ClimbingRoute& r) { return r.id == tile->routeId(); });
        ASSERT_NE(route, plan.shown.end());
        EXPECT_EQ(tile->card()->shownName(), route->name);
    }
    QScrollBar* page = pageBar();
    page->setValue(page->maximum());
    settle();
    const QStringList atBottom = tileIds(list);
    ASSERT_FALSE(atBottom.isEmpty());
    EXPECT_EQ(atBottom.back(), idsOf(plan.shown).back());
    bool renamedSeen = false;
    // Looks from the bottom up, because r019 is in the last group. Steps of 300 are smaller than
    // the window, so no row is jumped over, and the search ends as soon as the route is found.
    for (int step = page->maximum(); step >= 0 && !renamedSeen; step -= 300) {
        page->setValue(step);
        settle();
        for (const WallRouteTile* tile : list->tiles()) {
            if (tile->routeId() != QStringLiteral("r019")) continue;
            renamedSeen = true;
            EXPECT_EQ(tile->card()->shownName(), QStringLiteral("Crimp line 19 with a much longer name"));
        }
    }
    // The name is checked only when the tile turns up, so a route that never appeared has to fail
    // here.
    EXPECT_TRUE(renamedSeen);
}

// One picture: its name, the window it is taken in and the number of columns the page must choose
// for that width.
struct RouteListPictureCase {
    const char* name;
    QSize size;
    ThemeMode mode;
    int columns;
};

class WallRouteListPicturesTest : public WallRouteListViewTest,
                                  public ::testing::WithParamInterface<RouteListPictureCase> {};

TEST_P(WallRouteListPicturesTest, theListWithControlsAndChips)
{
    const RouteListPictureCase c = GetParam();
    storeWall(kGym, QStringLiteral("Boulder Bar Bratislava"));
    std::vector<StoredRoute> routes;
    const QStringList names{"Moonrise", "Crimp city", "Heel hook heaven", "Pinch me", "Dynamo", "Slab story"};
    for (int i = 0; i < 24; ++i) {
        // The first six routes have the plain names, the later ones add their index, so route 7 is
        // "Crimp city 7" and no two are alike.
        StoredRoute route{names[i % names.size()] + (i >= 6 ? QStringLiteral(" %1").arg(i) : QString()),
                          {i % 3 == 0 ? QStringLiteral("Crimp") : QStringLiteral("Sloper")}};
        // Every fourth route gets a second tag with an accent, so the picture shows cards with one
        // and with two tags and a letter outside ASCII.
        if (i % 4 == 0) route.tags << QStringLiteral("Dynamické");
        // Mixes grades of two scales with "?", so the picture also holds a card without a real
        // grade.
        route.grade = QStringList{"6A", "6B+", "7A", "5C", "V4", "?"}[i % 6];
        routes.push_back(route);
    }
    storeRoutes(QStringLiteral("walls/w1/routes"), routes);
    openWindow(c.size, c.mode);
    WallRouteList* list = openList(QStringLiteral("/walls/w1"));
    ASSERT_NE(list, nullptr);
    // The page picks the columns from the window's width: one at 800, three at 1400.
    EXPECT_EQ(list->columns(), c.columns);
    pageBar()->setValue(224);
    settle();
    ASSERT_TRUE(WallRouteList::shows(list->controlsRow()));
    ASSERT_TRUE(WallRouteList::shows(list->chipRow()));
    const QImage picture = takePicture(*scope, QString::fromLatin1(c.name));
    EXPECT_FALSE(picture.isNull());
    // The controls and the cards keep to the side padding; the cards of a row stand side by side.
    const int side = list->sidePadding();
    EXPECT_EQ(list->controlsRow()->mapTo(list, QPoint(0, 0)).x(), side);
    const std::vector<WallRouteTile*> tiles = list->tiles();
    // Makes sure a full first row exists before tiles[0] and tiles[1] are read.
    ASSERT_GE(static_cast<int>(tiles.size()), c.columns);
    EXPECT_EQ(tiles[0]->mapTo(list, QPoint(0, 0)).x(), side);
    // Equal heights in the list's coordinates mean the first two cards share a row; with one
    // column there is no neighbour to compare.
    if (c.columns > 1) EXPECT_EQ(tiles[1]->mapTo(list, QPoint(0, 0)).y(), tiles[0]->mapTo(list, QPoint(0, 0)).y());
}

INSTANTIATE_TEST_SUITE_P(
    Modes, WallRouteListPicturesTest,
    ::testing::Values(RouteListPictureCase{"route-list-one-column-light", QSize(800, 900), ThemeMode::light, 1},
                      RouteListPictureCase{"route-list-one-column-dark", QSize(800, 900), ThemeMode::dark, 1},
                      RouteListPictureCase{"route-list-three-columns-light", QSize(1400, 900), ThemeMode::light, 3},
                      RouteListPictureCase{"route-list-three-columns-dark", QSize(1400, 900), ThemeMode::dark, 3}),
    [](const ::testing::TestParamInfo<RouteListPictureCase>& info) {
        // GoogleTest allows only letters, digits and underscores in these names, so the hyphens
        // go: "route-list-one-column-dark" becomes "routelistonecolumndark". The names must stay
        // different from each other without them.
        QString name = QString::fromLatin1(info.param.name);
        return name.remove(QLatin1Char('-')).toStdString();
    });

TEST_F(WallRouteListViewTest, picturesOfAnAreaGroupedAndOfASearchWithoutResults)
{
    // Each round opens its own window in one theme and takes it down at the end, so the second
    // does not inherit the search or the unfolded group of the first.
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        const QString suffix = mode == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light");
        storeArea(QStringLiteral("o-dolina"), QStringLiteral("Dolina"));
        storeRoutes(QStringLiteral("outdoorAreas/o-dolina/problems"),
                    {{"Cave one", {"Crimp"}, QStringLiteral("s2")},
                     {"Left one", {}, QStringLiteral("s1")},
                     {"Loose one", {}, std::nullopt},
                     {"Left two", {"Sloper"}, QStringLiteral("s1")}});
        storeWall(kGym, QStringLiteral("Boulder Bar"));
        storeGymRoutes(kGym, 16);
        openWindow(QSize(800, 900), mode);
        WallRouteList* area = openList(QStringLiteral("/walls/o-dolina"));
        ASSERT_NE(area, nullptr);
        ASSERT_EQ(area->sectorHeaders().size(), 3u);
        // Opens the second group, Cave, so the picture shows an unfolded group between folded
        // ones.
        clickOn(area->sectorHeaders()[1]->foldButton());
        settle();
        pageBar()->setValue(224);
        settle();
        takePicture(*scope, QStringLiteral("route-list-area-grouped-") + suffix);

        // Opened in the same window, after which screen() means the gym's page and the search
        // below belongs to it.
        WallRouteList* gym = openList(QStringLiteral("/walls/w1"));
        ASSERT_NE(gym, nullptr);
        screen()->search()->show();
        screen()->search()->setQuery(QStringLiteral("zzqxw"));
        settle();
        ASSERT_TRUE(WallRouteList::shows(gym->emptyText()));
        takePicture(*scope, QStringLiteral("route-list-search-empty-") + suffix);

        // The window goes before the container, because its widgets were built on it; the plain
        // scope pointer is cleared so that nothing reaches a widget of the closed window. The last
        // settle lets pending events run out before the next round.
        window.reset();
        scope = nullptr;
        container->dispose();
        container.reset();
        settle();
    }
}

TEST_F(WallRouteListViewTest, sponsoredCardsFollowTheCampaignsWallTargetingLive)
{
    // The two versions of the campaign differ only in the wall they aim at, so a card that appears
    // or stays away can have no other cause.
    const auto campaignFor = [](const char* wallId) {
        return ValueMap{{"title", "Chalk bag"},
                        {"advertiser", "Rock Co"},
                        {"published", true},
                        {"stores", ValueMap{{"macos", true}}},
                        {"routes", ValueMap{{"on", true}, {"first", 4}, {"every", 0}}},
                        {"target", ValueMap{{"wallIds", firestore::ValueList{wallId}}}}};
    };
    seed(QStringLiteral("config/sponsored"), {{"enabled", true}, {"stores", ValueMap{{"macos", true}}}});
    seed(QStringLiteral("sponsored/chalk"), campaignFor("w9"));
    storeWall(kGym, QStringLiteral("Boulder Bar"));
    storeGymRoutes(kGym, 8);
    // Tall enough to build rows well down the list of 8 routes, so a missing card is not just one
    // that waits to be scrolled to.
    openWindow(QSize(800, 2400));
    WallRouteList* list = openList(QStringLiteral("/walls/w1"));
    ASSERT_NE(list, nullptr);
    settle();
    EXPECT_TRUE(list->findChildren<SponsoredListCard*>().isEmpty()) << "aimed at another wall";

    // Overwrites the same document while the page is open. Nothing is reloaded by the test, so the
    // card can come only from the live change.
    seed(QStringLiteral("sponsored/chalk"), campaignFor("w1"));
    // With "first" 4 and "every" 0 the 8 routes get one card and no repeats.
    ASSERT_TRUE(runUntil([list] { return list->findChildren<SponsoredListCard*>().size() == 1; }));
    const SponsoredListCard* card = list->findChildren<SponsoredListCard*>().front();
    ASSERT_TRUE(card->campaign());
    EXPECT_EQ(card->campaign()->title, QStringLiteral("Chalk bag"));
    EXPECT_EQ(card->adIndex(), 0);
    // The real card in the campaign's route look, at its own height (no margin given, no cell to fill).
    ASSERT_NE(card->card(), nullptr);
    EXPECT_EQ(card->card()->look(), SponsoredStyle::route);
    EXPECT_EQ(card->card()->placement(), SponsoredPlacement::routes);
    // The name joins the campaign's id and the index of the ad in the list.
    EXPECT_EQ(card->objectName(), QStringLiteral("ad-chalk-0"));
    // The height must be what the card itself asks for at its width; a card stretched or cut by
    // its row would differ.
    EXPECT_EQ(card->card()->height(), card->card()->heightForWidth(card->card()->width()));
}

}  // namespace vrex::testing
