/*
 * Tests the latest routes feed and the favourites list as widgets in a window, from what they show
 * to what a key press opens. Several feed tests use the gated client and answer server reads one
 * by one, which lets them look at the feed before an answer, after it and after a failure, and
 * count the reads made. The favourites tests seed the favourite records and the routes separately,
 * because an item gets its card only from the route its record points at. Results arrive
 * asynchronously, so the tests wait for a condition with runUntil before they check exact
 * contents.
 */
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "features/home/data/feed/RoutesFeedPager.h"
#include "features/home/presentation/common/GradePill.h"
#include "features/home/presentation/common/HomeGrid.h"
#include "features/home/presentation/common/HomeMoreButton.h"
#include "features/home/presentation/feed/FavoriteRouteItem.h"
#include "features/home/presentation/feed/FavoriteRoutesSection.h"
#include "features/home/presentation/feed/HomeListScreens.h"
#include "features/home/presentation/feed/InfiniteRoutesFeed.h"
#include "features/home/presentation/feed/RouteFeedCard.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/TimeAgo.h"
#include "core/walls/Favorites.h"
#include "core/widgets/HitArea.h"
#include "platform/firestore/embedded/EmbeddedEngine.h"
#include "tests/app/features/home/lists/HomeListsFixture.h"
#include "tests/support/StartedTask.h"

namespace vrex::testing {
namespace {

using namespace std::chrono_literals;

// The routes are numbered by age, so a list with the newest first counts down: with twelve routes
// it starts at r11 and ends at r00.
class HomeRoutesFeedTest : public HomeListsTest {
protected:
    // Routes spread over two walls, the newest last.
    void seedRoutes(int count)
    {
        // Number 0 becomes r00 on w1 and number 11 becomes r11 on w2. The number also serves as
        // the creation minute, so a higher number means a newer route.
        for (int i = 0; i < count; ++i)
            seedRoute(i % 2 ? QStringLiteral("w2") : QStringLiteral("w1"), QStringLiteral("r%1").arg(i, 2, 10, QLatin1Char('0')), i,
                      {{"grade", QStringLiteral("6A")}, {"creatorName", QStringLiteral("Olga")}});
    }
    static QStringList idsOf(const InfiniteRoutesFeed* feed)
    {
        QStringList ids;
        for (const RouteFeedCard* card : feed->cards()) ids << card->data().routeId;
        return ids;
    }
    // The scroll bar's maximum grows when cards are added, so a test has to call this again after
    // each loaded page to reach the new end.
    void scrollToEnd(HomeLatestRoutesScreen* page)
    {
        QScrollBar* bar = page->scrollArea()->verticalScrollBar();
        bar->setValue(bar->maximum());
        settle();
    }
};

TEST_F(HomeRoutesFeedTest, theHomeFeedShowsThreeRoutesAndShowAllWithoutAskingForMore)
{
    seedRoutes(12);
    useGatedDatabase();
    openWindow();
    auto* feed = place(new InfiniteRoutesFeed(3, false));
    // The cached page shows at once, and the server's takes its place.
    ASSERT_TRUE(runUntil([&] { return gated->waiting() == 1; }));
    // The server's read is still waiting here, so these three can only have come from the cache.
    EXPECT_EQ(idsOf(feed), (QStringList{"r11", "r10", "r09"}));
    // Added while the server's read is held back, so r12 cannot be in the cached page. Its arrival
    // at the front shows that the answer replaced that page, and r09 drops out to keep the limit
    // of three.
    seedRoute("w1", "r12", 12);
    gated->answer();
    settle();
    EXPECT_EQ(feed->shown(), InfiniteRoutesFeed::Shown::list);
    EXPECT_EQ(idsOf(feed), (QStringList{"r12", "r11", "r10"}));
    // Cards on the home page carry no age, unlike those on the full page, where the next test
    // finds one.
    EXPECT_EQ(feed->cards().front()->ageSuffix(), QString());
    ASSERT_TRUE(feed->moreButton()->isVisible());
    // One read in all: the feed with a limit offers the button and does not page on, although nine
    // older routes remain.
    EXPECT_EQ(gated->serverReads, 1);
    EXPECT_EQ(gated->waiting(), 0);

    // Space on the focused card has to open the route just as a click would.
    key(feed->cards().front()->card(), Qt::Key_Space);
    ASSERT_NE(window->opened(), nullptr);
    EXPECT_EQ(window->opened()->id(), QStringLiteral("w1/r12"));
    // Back to the home page first, so that the button below is on the top page when it is clicked.
    window->router().pop();
    settle();
    click(feed->moreButton()->button());
    EXPECT_NE(onTop<HomeLatestRoutesScreen>(), nullptr);
}

TEST_F(HomeRoutesFeedTest, theFullPageLoadsTenAtATimeAsItsEndScrollsIntoView)
{
    seedRoutes(12);
    useGatedDatabase();
    openWindow(ThemeMode::light, QSize(480, 760));
    auto* page = push<HomeLatestRoutesScreen>("/home-latest");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->titleText()->text(), QStringLiteral("Latest routes"));
    InfiniteRoutesFeed* feed = page->feed();
    ASSERT_TRUE(runUntil([&] { return gated->waiting() == 1; }));
    // Lets the first page through: ten of the twelve routes, r11 down to r02.
    gated->answer();
    settle();
    EXPECT_EQ(feed->cards().size(), 10u);
    EXPECT_FALSE(feed->cards().front()->ageSuffix().isEmpty());
    // The end is out of view: nothing more is asked for yet.
    EXPECT_EQ(gated->waiting(), 0);
    EXPECT_EQ(gated->serverReads, 1);
    EXPECT_FALSE(feed->doneText()->isVisible());

    // Bringing the end row into view is what asks for the second page.
    scrollToEnd(page);
    ASSERT_TRUE(runUntil([&] { return gated->waiting() == 1; }));
    // Scrolling can report the end several times, but reads must not overlap.
    EXPECT_EQ(gated->mostInFlight, 1);
    gated->answer();
    settle();
    // The second page brings only r01 and r00. Being shorter than ten, it also tells the feed that
    // the end is reached.
    EXPECT_EQ(feed->cards().size(), 12u);
    EXPECT_EQ(idsOf(feed).back(), QStringLiteral("r00"));
    // The two new cards have moved the end down, so it takes another scroll to see the closing
    // text. This scroll must not cause a third read, as the count below checks.
    scrollToEnd(page);
    EXPECT_TRUE(feed->doneText()->isVisible());
    EXPECT_EQ(feed->doneText()->text(), QStringLiteral("That's all"));
    EXPECT_EQ(gated->serverReads, 2);
    EXPECT_EQ(gated->waiting(), 0);
}

TEST_F(HomeRoutesFeedTest, aFailedPageSaysSoAndTheEndRowAsksAgainAfterItsPause)
{
    seedRoutes(3);
    useGatedDatabase();
    // Without a cached page to show, the feed stays in its loading state until the server's read
    // is answered.
    gated->failCache = true;
    openWindow();
    auto* page = push<HomeLatestRoutesScreen>("/home-latest");
    EXPECT_EQ(page->feed()->shown(), InfiniteRoutesFeed::Shown::loading);
    ASSERT_TRUE(runUntil([&] { return gated->waiting() == 1; }));
    gated->answer(false);
    settle();
    // Only the start is compared, because the rest is the text of the error itself.
    EXPECT_TRUE(noteText().startsWith(QStringLiteral("Error loading routes: "))) << noteText().toStdString();
    // A failure must not look like an empty feed: the list state stays, with no cards but with the
    // end row that will try again.
    EXPECT_EQ(page->feed()->shown(), InfiniteRoutesFeed::Shown::list);
    EXPECT_TRUE(page->feed()->endRow()->isVisible());
    // The end row is in view, but the next try waits for its pause on the clock.
    EXPECT_TRUE(page->feed()->pager()->retryWaiting());
    EXPECT_EQ(gated->waiting(), 0);
    // The pause after the first failure is taken from the pager, so the test follows if its length
    // changes.
    clock.advance(RoutesFeedPager::retryPause(1));
    ASSERT_TRUE(runUntil([&] { return gated->waiting() == 1; }));
    gated->answer();
    settle();
    // Three routes do not fill a page of ten, so one good answer also ends the feed.
    EXPECT_EQ(idsOf(page->feed()), (QStringList{"r02", "r01", "r00"}));
    EXPECT_TRUE(page->feed()->doneText()->isVisible());
}

TEST_F(HomeRoutesFeedTest, hiddenBlockedAndWalllessRoutesStayOutOfTheFeed)
{
    seedRoute("w1", "plain", 1);
    seedRoute("w1", "hidden", 2, {{"hidden", true}});
    // Hidden like the one above but created by the signed-in climber, who still sees it.
    seedRoute("w1", "mineHidden", 3, {{"hidden", true}, {"creatorId", uid}});
    seedRoute("w1", "troll", 4, {{"creatorId", QStringLiteral("troll")}});
    // An empty wallId field keeps the route out. The next route is given no wallId here, and its
    // card must report w2, the wall in its document path.
    seedRoute("w1", "emptyWall", 5, {{"wallId", QString()}});
    seedRoute("w2", "pathWall", 6);
    openWindow();
    // Set before the feed is placed, so the blocked climber's route is filtered from the first
    // page on.
    setShield(ContentShield({QStringLiteral("troll")}, {}));
    // No limit, so the feed reads to its end and the closing text can serve as the sign that
    // everything has arrived.
    auto* feed = place(new InfiniteRoutesFeed(std::nullopt, false));
    ASSERT_TRUE(runUntil([&] { return feed->shown() == InfiniteRoutesFeed::Shown::list && feed->doneText()->isVisible(); }));
    // Newest first by their minutes: 6, 3 and 1.
    EXPECT_EQ(idsOf(feed), (QStringList{"pathWall", "mineHidden", "plain"}));
    EXPECT_EQ(feed->cards().front()->data().wallId, QStringLiteral("w2"));
}

TEST_F(HomeRoutesFeedTest, whenAWholePageIsHiddenTheHomeOffersShowAllAndThePageReadsOn)
{
    // Minutes 20 to 29 make all ten newer than "older" at minute 1, so they fill the first page
    // exactly and push it to the second.
    for (int i = 0; i < 10; ++i) seedRoute("w1", QStringLiteral("h%1").arg(i), 20 + i, {{"hidden", true}});
    seedRoute("w1", "older", 1);
    useGatedDatabase();
    gated->failCache = true;
    openWindow();
    auto* feed = place(new InfiniteRoutesFeed(3, false));
    ASSERT_TRUE(runUntil([&] { return gated->waiting() == 1; }));
    gated->answer();
    settle();
    EXPECT_TRUE(feed->cards().empty());
    // No cards, yet not the empty state: the page read was full, so older routes may follow.
    // Saying that there are none would be wrong, and the button leads on to them.
    EXPECT_EQ(feed->shown(), InfiniteRoutesFeed::Shown::list);
    EXPECT_TRUE(feed->moreButton()->isVisible());
    // The home feed stops here even though it has nothing to show.
    EXPECT_EQ(gated->waiting(), 0);

    // The page has a pager of its own and starts again from the first page, so the ten hidden
    // routes are read once more.
    auto* page = push<HomeLatestRoutesScreen>("/home-latest");
    ASSERT_TRUE(runUntil([&] { return gated->waiting() == 1; }));
    gated->answer();
    // The page's end row is in view with nothing above it: the next page follows by itself.
    ASSERT_TRUE(runUntil([&] { return gated->waiting() == 1; }));
    gated->answer();
    settle();
    EXPECT_EQ(idsOf(page->feed()), QStringList{"older"});
    EXPECT_TRUE(page->feed()->doneText()->isVisible());
}

TEST_F(HomeRoutesFeedTest, theHeartIsItsOwnButtonThatAddsTheFavourite)
{
    QStringList events;
    // The recorder holds a reference to the local list, so it is taken out again at the end of the
    // test.
    setFavoriteEventRecorder([&](const QString& event) { events << event; });
    seedRoute("w1", "r1", 1);
    openWindow();
    auto* feed = place(new InfiniteRoutesFeed(3, true));
    ASSERT_TRUE(runUntil([&] { return feed->cards().size() == 1; }));
    RouteFeedCard* card = feed->cards().front();
    EXPECT_FALSE(card->isFavorite());
    // The key goes to the heart inside the card, not to the card, which would open the route.
    key(card->heartButton(), Qt::Key_Space);
    // Two things are awaited: the stored record shows that the write arrived, and the card's own
    // state shows that the change came back to it.
    ASSERT_TRUE(runUntil([&] { return exists(QStringLiteral("routeFavorites/%1_r1").arg(uid)) && card->isFavorite(); }));
    // The label names what the next press would do, so it changes to removing.
    EXPECT_EQ(card->heartButton()->label(), english->wallRemoveFavourite());
    EXPECT_EQ(events, QStringList{"favorite_route"});
    // The heart opened nothing.
    EXPECT_EQ(window->opened(), nullptr);
    setFavoriteEventRecorder({});
}

TEST_F(HomeRoutesFeedTest, theAgeFollowsTheAuthorsAndOldRoutesShowTheirDate)
{
    // Three days is recent enough for a relative age, while a hundred days falls back to the date.
    const QDateTime recent = clock.now().addDays(-3);
    const QDateTime old = clock.now().addDays(-100);
    // The explicit times take the place of those that seedRoute derives from the minutes.
    seedRoute("w1", "recent", 2, {{"createdAt", firestore::Timestamp::fromDateTime(recent)}});
    seedRoute("w1", "old", 1, {{"createdAt", firestore::Timestamp::fromDateTime(old)}});
    openWindow();
    auto* page = push<HomeLatestRoutesScreen>("/home-latest");
    ASSERT_TRUE(runUntil([&] { return page->feed()->cards().size() == 2; }));
    const RouteFeedCard* first = page->feed()->cards()[0];
    const RouteFeedCard* second = page->feed()->cards()[1];
    EXPECT_EQ(first->data().routeId, QStringLiteral("recent"));
    // The expected text comes from the same formatter, so the test checks which form the card
    // chooses, not the wording. The result is dereferenced because the formatter can also return
    // nothing, but not for an age of three days.
    EXPECT_EQ(first->ageSuffix(), QStringLiteral(" · ") + *formatAddedAgo(TimeTextsOf<l10n::AppLocalizations>(*english), recent));
    EXPECT_EQ(second->ageSuffix(), QStringLiteral(" · ") + shortDate(second, old.toLocalTime()));
}

TEST_F(HomeRoutesFeedTest, withoutRoutesTheFeedSaysThereAreNone)
{
    openWindow();
    auto* feed = place(new InfiniteRoutesFeed(3, false));
    ASSERT_TRUE(runUntil([&] { return feed->shown() == InfiniteRoutesFeed::Shown::empty; }));
    EXPECT_EQ(feed->emptyText()->text(), QStringLiteral("There are no routes here yet."));
    // With nothing to list, there is no full page worth offering.
    EXPECT_FALSE(feed->moreButton()->isVisible());
}

// A favourite is a record of its own, named by climber and route, so a test can seed one without
// the route it points at.
class HomeFavoritesTest : public HomeListsTest {
protected:
    void seedFavorite(const QString& routeId, std::optional<int> minutesAgo, const QString& wallId = QStringLiteral("w1"))
    {
        ValueMap data{{"userId", uid}, {"routeId", routeId}, {"wallId", wallId}};
        // Without a value the field is left out altogether, which gives a record that has no time
        // to sort by.
        if (minutesAgo) data.insert(QStringLiteral("createdAt"), firestore::Timestamp::fromDateTime(clock.now().addSecs(-60 * *minutesAgo)));
        seed(QStringLiteral("routeFavorites/%1_%2").arg(uid, routeId), data);
    }
    static QStringList itemIds(const FavoriteRoutesSection* section)
    {
        QStringList ids;
        for (const FavoriteRouteItem* item : section->items()) ids << item->routeId();
        return ids;
    }
};

TEST_F(HomeFavoritesTest, favouritesShowNewestFirstUpToTheLimitWithShowAll)
{
    for (const char* id : {"f1", "f2", "f3", "f4"}) seedWallRoute("w1", id);
    seedFavorite("f1", 30);
    seedFavorite("f2", std::nullopt);  // its time still pending: last
    seedFavorite("f3", 10);
    seedFavorite("f4", 20);
    openWindow();
    auto* section = place(new FavoriteRoutesSection(3, false));
    ASSERT_TRUE(runUntil([&] { return section->items().size() == 3; }));
    // Sorted by 10, 20 and 30 minutes ago. The undated f2 would come fourth and so falls outside
    // the limit, which is also why the button shows.
    EXPECT_EQ(itemIds(section), (QStringList{"f3", "f4", "f1"}));
    EXPECT_TRUE(section->moreButton()->isVisible());
    // The item is there as soon as the record is, but its card has to wait for the route to be
    // read.
    ASSERT_TRUE(runUntil([&] { return section->items().front()->card() != nullptr; }));
    EXPECT_TRUE(section->items().front()->card()->isFavorite());

    auto* page = push<HomeFavoriteRoutesScreen>("/home-favorites");
    ASSERT_NE(page, nullptr);
    // The full page has no limit, so f2 appears as well, in last place, and no button is needed.
    ASSERT_TRUE(runUntil([&] { return page->section()->items().size() == 4; }));
    EXPECT_EQ(itemIds(page->section()).back(), QStringLiteral("f2"));
    EXPECT_FALSE(page->section()->moreButton()->isVisible());
    EXPECT_EQ(page->titleText()->text(), QStringLiteral("My favourites"));
}

TEST_F(HomeFavoritesTest, aFavouriteJustAddedWhoseServerTimeIsPendingComesAfterEveryDatedOne)
{
    // The route f2 exists from the start; only its favourite is missing until the toggle below
    // writes it.
    for (const char* id : {"f1", "f2", "f3"}) seedWallRoute("w1", id);
    seedFavorite("f1", 30);
    seedFavorite("f3", 10);
    openWindow();
    auto* section = place(new FavoriteRoutesSection(3, false));
    ASSERT_TRUE(runUntil([&] { return section->items().size() == 2; }));
    // The heart's write, held before the server has given it its time: the local view estimates
    // that time as now, the newest of all.
    firestore::embedded::WriteHold hold = backend->firestoreEngine().holdNextWrite();
    // Started but not awaited here: the task cannot finish while its write is held, so waiting at
    // this point would never end.
    StartedTask<void> adding(toggleRouteFavorite(uid, QStringLiteral("f2"), false, QStringLiteral("Route f2"), QStringLiteral("w1")));
    ASSERT_TRUE(runUntil([&] { return section->items().size() == 3; }));
    // Still held, so the third item comes from the local view and not from the server.
    EXPECT_TRUE(hold.isHolding());
    // Sorting by the estimated time would put f2 first. It has to come last until its real time is
    // known.
    EXPECT_EQ(itemIds(section), (QStringList{"f3", "f1", "f2"}));
    // Once the server time arrives the favourite is the newest.
    hold.release();
    // With the hold released the write can complete, and the task is waited for so that an error
    // in it would fail the test.
    ASSERT_TRUE(adding.finish());
    ASSERT_TRUE(runUntil([&] { return itemIds(section) == QStringList{"f2", "f3", "f1"}; }));
}

TEST_F(HomeFavoritesTest, aFavouriteOfAGoneOrBlockedRouteShowsNothingAndNoneShowsTheEmptyCard)
{
    // Of the four favourites, kept has a route that can be shown, gone has no route document,
    // troll has a blocked creator and nowall has an empty wall id.
    seedWallRoute("w1", "kept");
    seedWallRoute("w1", "troll", {{"creatorId", QStringLiteral("troll")}});
    seedFavorite("kept", 1);
    seedFavorite("gone", 2);
    seedFavorite("troll", 3);
    seedFavorite("nowall", 4, QString());
    openWindow();
    setShield(ContentShield({QStringLiteral("troll")}, {}));
    auto* section = place(new FavoriteRoutesSection(3, false));
    // The wall-less record counts toward the limit of three but shows nothing.
    ASSERT_TRUE(runUntil([&] {
        const auto items = section->items();
        // A missing card also means "still loading", so loading has to be over before the null
        // checks below prove anything.
        return items.size() == 3 && std::none_of(items.begin(), items.end(), [](auto* item) { return item->isLoading(); });
    }));
    EXPECT_EQ(itemIds(section), (QStringList{"kept", "gone", "troll"}));
    EXPECT_NE(section->items()[0]->card(), nullptr);
    EXPECT_EQ(section->items()[1]->card(), nullptr);
    EXPECT_EQ(section->items()[2]->card(), nullptr);
    // The four records go past the limit of three, so the button shows, and the empty card stays
    // away because there are favourites, even if only one has a card.
    EXPECT_TRUE(section->moreButton()->isVisible());
    EXPECT_FALSE(section->emptyCard()->isVisible());
    // The first window is closed before the records go, so the second part starts with widgets
    // that have seen none of them.
    window.reset();

    {
        // The block keeps this permission to wait on the UI thread limited to the one commit
        // below.
        const firestore::embedded::AllowUiWaitForSetUp testsOwnWrite;
        backend->firestoreEngine().backend()->commit(
            {firestore::Write::remove(QStringLiteral("routeFavorites/%1_kept").arg(uid)),
             firestore::Write::remove(QStringLiteral("routeFavorites/%1_gone").arg(uid)),
             firestore::Write::remove(QStringLiteral("routeFavorites/%1_troll").arg(uid)),
             firestore::Write::remove(QStringLiteral("routeFavorites/%1_nowall").arg(uid))},
            firestore::embedded::Auth::server());
    }
    openWindow();
    auto* empty = place(new FavoriteRoutesSection(3, false));
    ASSERT_TRUE(runUntil([&] { return empty->emptyCard()->isVisible(); }));
    EXPECT_EQ(empty->emptyCard()->accessibleName(), QStringLiteral("No favorite routes yet. Tap the heart on a route to add one."));
    // The empty card acts as a button: Return opens the walls, where a route can be found to add.
    key(empty->emptyCard(), Qt::Key_Return);
    ASSERT_NE(window->opened(), nullptr);
    EXPECT_EQ(window->opened()->kind(), QStringLiteral("walls"));
}

TEST_F(HomeFavoritesTest, eachCardShowsTheClimbersOwnStatusOnItsRoute)
{
    // What is written for a route, tries and sent, next to the state its badge must show.
    struct Case {
        const char* routeId;
        int tries;
        bool sent;
        RouteAscentState state;
    };
    // The four combinations of tries and sent. A send with no tries counts as a flash, one after
    // three tries as a plain send.
    const std::vector<Case> cases = {{"never", 0, false, RouteAscentState::none},
                                     {"tried", 2, false, RouteAscentState::tried},
                                     {"flashed", 0, true, RouteAscentState::flash},
                                     {"sent", 3, true, RouteAscentState::sent}};
    int minute = 0;
    for (const Case& c : cases) {
        seedWallRoute("w1", c.routeId);
        // Each favourite is a minute older than the one before, so the list with the newest first
        // keeps the order of the cases and index i below fits both.
        seedFavorite(c.routeId, ++minute);
        // Tries are recorded before the send is confirmed. The flashed route skips this step and
        // the never route skips both, so no ascent is written for that one.
        if (c.tries > 0) awaitTask(repository->updateAttempts(uid, c.routeId, "w1", c.tries));
        if (c.sent)
            awaitTask(repository->confirmSend(uid, c.routeId, "w1", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                              std::nullopt));
    }
    openWindow();
    // No limit, because a limit of three would cut off the last case.
    auto* section = place(new FavoriteRoutesSection(std::nullopt, true));
    ASSERT_TRUE(runUntil([&] {
        const auto items = section->items();
        return items.size() == 4 && std::all_of(items.begin(), items.end(), [](auto* item) { return item->card() != nullptr; });
    }));
    // The wait above looks only at the cards; this gives the ascent records behind the badges time
    // to arrive as well.
    settle();
    const AppColors colours = colorsOf(section);
    for (size_t i = 0; i < cases.size(); ++i) {
        RouteFeedCard* card = section->items()[i]->card();
        EXPECT_EQ(card->data().routeId, QString::fromLatin1(cases[i].routeId));
        EXPECT_EQ(card->statusBadge()->state(), cases[i].state) << cases[i].routeId;
        EXPECT_EQ(card->statusBadge()->size(), QSize(routeFeedCardMetrics::statusSide, routeFeedCardMetrics::statusSide));
    }
    // Index 2 is the flash, 3 the send, 1 the tried route and 0 the untouched one, which must have
    // no colour at all instead of a muted one.
    EXPECT_EQ(section->items()[2]->card()->statusBadge()->colour(), std::optional<QColor>(colours.warning));
    EXPECT_EQ(section->items()[3]->card()->statusBadge()->colour(), std::optional<QColor>(colours.accent));
    EXPECT_EQ(section->items()[1]->card()->statusBadge()->colour(), std::optional<QColor>(colours.textMuted));
    EXPECT_EQ(section->items()[0]->card()->statusBadge()->colour(), std::nullopt);
}

}  // namespace
}  // namespace vrex::testing
