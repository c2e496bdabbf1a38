/*
 * Drives the real home screen through the fixture: a test seeds users, walls, pins, ascents and
 * notifications, opens the window, waits for the data to arrive and then reads the widgets.
 * Provider overrides and signing out come before open(), while records seeded afterwards reach the
 * open page as live updates. Waiting takes two steps: runUntil waits for a named condition, and
 * settle lets the page come to rest before places and texts are compared. Time comes from the
 * fixture's clock, so tests move it forward instead of sleeping. The last test also compares
 * places and pixels in pictures of the window.
 */
#include "core/competitions/CompetitionsProviders.h"
#include "core/navigation/ShellNav.h"
#include "core/competitions/widgets/PinnedCompCard.h"
#include "core/walls/Favorites.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/KitScrollBars.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/layout/AvatarView.h"
#include "features/home/presentation/feed/HomeLatestSends.h"
#include "features/home/presentation/feed/InfiniteRoutesFeed.h"
#include "features/home/presentation/screen/GettingStartedCard.h"
#include "features/home/presentation/screen/HomeBellButton.h"
#include "features/home/presentation/screen/HomeCompactStats.h"
#include "features/home/presentation/screen/HomeGreetingTitle.h"
#include "features/home/presentation/screen/HomeLikedWallsRow.h"
#include "features/home/presentation/screen/HomeRunningCompetitions.h"
#include "features/home/presentation/screen/HomeWeekLine.h"
#include "features/home/presentation/screen/FindBoulderCard.h"
#include "core/widgets/badges/SupportTierBadge.h"
#include "features/home/domain/feed/HomeLayout.h"
#include "tests/app/features/home/screen/HomeScreenFixture.h"

#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

namespace vrex::testing {
namespace {

TEST_F(HomeScreenTest, showsTheClimbersOwnNumbersPinnedWallsAndWeekFromTheServer)
{
    seedUser(me, QStringLiteral("Ada Maria Lovelace"), {{"supportTierCents", std::int64_t(1999)}, {"supportTierId", "chalk_bag"}});
    seedWall(QStringLiteral("w1"), QStringLiteral("Boulder Bar"));
    seedWall(QStringLiteral("w2"), QStringLiteral("Crimp Cave"));
    seedPin(QStringLiteral("w1"), QStringLiteral("Boulder Bar"));
    seedPin(QStringLiteral("w2"), QStringLiteral("Crimp Cave"));
    // The same wall pinned by another user; the row must still end up with two tiles, not three.
    seedPin(QStringLiteral("w1"), QStringLiteral("Somebody else's"), QStringLiteral("other"));
    seedAscent(QStringLiteral("r1"), 0, true, 1);       // a flash this week
    seedAscent(QStringLiteral("r2"), 3, true, 2);       // a send this week
    seedAscent(QStringLiteral("r3"), 4, true, 9);       // an older send
    seedAscent(QStringLiteral("r4"), 6, false);         // a project
    seedAscent(QStringLiteral("r5"), 9, true, 20, {{"triesUnknown", true}});  // imported
    seedNotification(QStringLiteral("n1"), false);
    seedNotification(QStringLiteral("n2"), false);
    seedNotification(QStringLiteral("n3"), true);
    open();
    HomeScreen* page = home();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->objectName(), QStringLiteral("HomeScreen"));
    // Statistics and pinned walls arrive separately, so both are awaited before anything is read;
    // numbers() is dereferenced below and the tiles are indexed.
    ASSERT_TRUE(runUntil([&] { return page->compactStats()->numbers().has_value() && page->likedWalls()->tiles().size() == 2; }));
    settle();

    EXPECT_EQ(page->greeting()->greeting()->text(), QStringLiteral("Hey, Ada!"));
    EXPECT_NE(page->greeting()->badge(), nullptr);
    EXPECT_TRUE(page->bell()->isVisible());
    // Two of the three notifications are unread.
    EXPECT_EQ(page->bell()->badgeText(), QStringLiteral("2"));

    HomeCompactStats* stats = page->compactStats();
    EXPECT_TRUE(stats->isVisible());
    // Sends are r1, r2, r3 and r5, which makes 4. Tries are 0 + 3 + 4 + 6 = 13, without the 9 of
    // r5, whose tries are unknown. Only r1 was sent with 0 attempts, so there is 1 flash.
    EXPECT_EQ(*stats->numbers(), (HomeCompactNumbers{4, 13, 1}));
    EXPECT_EQ(stats->stat(0)->value(), QStringLiteral("4"));
    EXPECT_EQ(stats->stat(0)->label(), QStringLiteral("Sends"));
    EXPECT_EQ(stats->stat(1)->value(), QStringLiteral("13"));
    EXPECT_EQ(stats->stat(2)->label(), QStringLiteral("Flashes"));

    ASSERT_TRUE(page->weekLine()->isVisible());
    // Only r1 and r2, sent one and two days ago, fall in the week; r3 at 9 days and r5 at 20 are
    // out.
    EXPECT_EQ(page->weekLine()->text()->text(), QStringLiteral("This week 2 sends · 1 flash"));

    const auto& tiles = page->likedWalls()->tiles();
    EXPECT_EQ(tiles[0]->wallId(), QStringLiteral("w1"));
    EXPECT_EQ(tiles[1]->name()->text(), QStringLiteral("Crimp Cave"));
    EXPECT_EQ(page->likedWalls()->findCard(), nullptr);

    // A week later the flash and the send have left the line; a new send brings it back.
    clock.advance(std::chrono::hours(24 * 7));
    // Seeded after the clock has moved, so its 0 days count from the new time. By now r1 is 8 days
    // old and r2 is 9.
    seedAscent(QStringLiteral("r6"), 1, true, 0);
    ASSERT_TRUE(runUntil([&] { return page->weekLine()->numbers() == std::optional<HomeWeekNumbers>(HomeWeekNumbers{1, 0}); }));
    // One attempt before the send means no flash, so the line drops that part and uses the
    // singular.
    EXPECT_EQ(page->weekLine()->text()->text(), QStringLiteral("This week 1 send"));
}

TEST_F(HomeScreenTest, everyTapTargetLeadsWhereItSaysByMouseAndKeyboard)
{
    seedWall(QStringLiteral("w1"), QStringLiteral("Boulder Bar"));
    seedPin(QStringLiteral("w1"), QStringLiteral("Boulder Bar"));
    seedAscent(QStringLiteral("r1"), 2, true, 1);
    open();
    HomeScreen* page = home();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(runUntil([&] { return page->compactStats()->numbers().has_value() && page->likedWalls()->tiles().size() == 1; }));
    settle();
    const struct {
        const char* name;
        // A function rather than a pointer, so the widget is looked up after the return to home
        // and can't be one from an earlier visit.
        std::function<QWidget*()> target;
        Qt::Key key;  // Qt::Key_unknown: a click
        const char* location;
    } cases[] = {
        {"wall tile by Enter", [&] { return static_cast<QWidget*>(home()->likedWalls()->tiles()[0]); }, Qt::Key_Return, "/walls/w1"},
        {"wall tile by click", [&] { return static_cast<QWidget*>(home()->likedWalls()->tiles()[0]); }, Qt::Key_unknown, "/walls/w1"},
        {"bell by Space", [&] { return static_cast<QWidget*>(home()->bell()); }, Qt::Key_Space, "/notifications"},
        {"statistic by Enter", [&] { return static_cast<QWidget*>(home()->compactStats()->stat(1)); }, Qt::Key_Enter, "/profile?tab=prelezene"},
        {"avatar by Space", [&] { return static_cast<QWidget*>(home()->greeting()->avatar()); }, Qt::Key_Space, "/profile"},
    };
    for (const auto& c : cases) {
        // The case before has left home, so each one starts by going back there.
        window->router().go(QStringLiteral("/home"));
        settle();
        clock.advance(std::chrono::seconds(2));  // past the tap guard
        TapGuard::reset();
        ASSERT_NE(home(), nullptr) << c.name;
        QWidget* target = c.target();
        // The same table serves mouse and keyboard; the key alone decides which way the target is
        // activated.
        if (c.key == Qt::Key_unknown) click(target); else press(target, c.key);
        EXPECT_EQ(topLocation(), QString::fromLatin1(c.location)) << c.name;
    }
}

TEST_F(HomeScreenTest, aNewRefreshTickMakesNewLatestSendsAndRoutesAndKeepsTheRest)
{
    // A low window keeps the page taller than its view, so there is something to scroll.
    open(ThemeMode::light, QSize(480, 700));
    HomeScreen* page = home();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->latestSendsKey(), QStringLiteral("home-sends-0"));
    // QPointer turns null once its object is deleted. That lets the test tell a replaced widget
    // from a kept one without touching freed memory.
    QPointer<HomeLatestSends> sends = page->latestSends();
    QPointer<InfiniteRoutesFeed> feed = page->routesFeed();
    QPointer<HomeLikedWallsRow> walls = page->likedWalls();
    QPointer<HomeCompactStats> stats = page->compactStats();
    EXPECT_EQ(sends->objectName(), QStringLiteral("home-sends-0"));
    EXPECT_EQ(feed->objectName(), QStringLiteral("home-feed-0"));
    page->scrollArea()->verticalScrollBar()->setValue(120);
    // The bar limits a value to its range, so the position actually reached is read back and
    // compared later, not the 120 asked for.
    const int scrolled = page->scrollArea()->verticalScrollBar()->value();

    // Raises the tick from 0 to 1. The tick is part of the object names of both sections, so
    // "home-sends-0" has to give way to "home-sends-1".
    window->container().read(homeRefreshTickProvider.notifier())->update([](int tick) { return tick + 1; });
    settle();
    // The page itself must survive the tick, as the pointers used below were taken from it before.
    ASSERT_EQ(home(), page);
    EXPECT_EQ(page->tick(), 1);
    EXPECT_TRUE(sends.isNull());
    EXPECT_TRUE(feed.isNull());
    EXPECT_EQ(page->latestSends()->objectName(), QStringLiteral("home-sends-1"));
    EXPECT_EQ(page->routesFeed()->objectName(), QStringLiteral("home-feed-1"));
    EXPECT_EQ(page->likedWalls(), walls.data());
    EXPECT_EQ(page->compactStats(), stats.data());
    // Replacing two sections must not move the reader's place on the page.
    EXPECT_EQ(page->scrollArea()->verticalScrollBar()->value(), scrolled);
    // In their places: the latest sends after their sponsored slot, the feed after its title's gap.
    const auto sections = page->sections();
    // Gives a widget's index among the page's sections. One that isn't in the list gives the
    // list's size, so it can't pass as the neighbour of a listed slot.
    const auto at = [&](QWidget* widget) { return std::find(sections.begin(), sections.end(), widget) - sections.begin(); };
    const auto slot = [&](const char* name) { return page->findChild<QWidget*>(QString::fromLatin1(name)); };
    EXPECT_EQ(at(page->latestSends()), at(slot("homeSponsored-latestSends")) + 1);
    // A distance of 3 leaves two sections between the slot and the feed.
    EXPECT_EQ(at(page->routesFeed()), at(slot("homeSponsored-latestRoutes")) + 3);
}

TEST_F(HomeScreenTest, runningCompetitionsShowUnderOneTitleAndTakeNoSpaceWithoutAny)
{
    // The override's function holds its own share of the controller, so the stream's source lives
    // as long as the provider may ask for it. The test keeps the other share to send lists later.
    auto competitions = std::make_shared<StreamController<std::vector<CompetitionEntity>>>();
    extraOverrides.push_back(activeCompetitionProvider.overrideWith(
        [competitions](providers::Ref&) { return competitions->stream(); }));
    open();
    // Taken once and used through all the updates: the section stays the same widget and only
    // shows, hides or changes its cards.
    HomeRunningCompetitions* running = home()->runningCompetitions();
    EXPECT_FALSE(running->isVisible());  // still loading
    // The product is 0 for a hidden widget whatever height it still reports.
    EXPECT_EQ(running->height() * running->isVisible(), 0);

    competitions->add({{.id = QStringLiteral("c1"), .name = QStringLiteral("Spring Cup"), .status = CompetitionStatus::running},
                       {.id = QStringLiteral("c2"), .name = QStringLiteral("Summer Jam"), .status = CompetitionStatus::scheduled},
                       {.id = QStringLiteral("c3"), .name = QStringLiteral("Night Boulder"), .status = CompetitionStatus::running}});
    settle();
    ASSERT_TRUE(running->isVisible());
    EXPECT_EQ(running->title()->text(), QStringLiteral("Competition in progress"));
    // The scheduled competition gets no card, so three entries make two cards, and the running
    // ones keep their order.
    ASSERT_EQ(running->cards().size(), 2u);
    // Laid out in the page below the app bar, both cards under the title.
    EXPECT_GT(placeOf(running, window->window()).top(), placeOf(home()->appBar(), window->window()).bottom());
    EXPECT_GE(running->height(), 2 * PinnedCompCard::cardHeight);
    EXPECT_GT(running->cards()[0]->y(), running->title()->geometry().bottom());
    EXPECT_EQ(running->cards()[0]->competition().name, QStringLiteral("Spring Cup"));
    EXPECT_EQ(running->cards()[1]->competition().name, QStringLiteral("Night Boulder"));
    // The title belongs to the section, not to each card, so two cards still share one.
    EXPECT_EQ(home()->findChildren<QWidget*>(QStringLiteral("homeCompetitionTitle")).size(), 1);

    // A list with nothing running must clear the cards as well as hide the section, or old
    // competitions would come back the next time it shows.
    competitions->add({{.id = QStringLiteral("c2"), .name = QStringLiteral("Summer Jam"), .status = CompetitionStatus::scheduled}});
    settle();
    EXPECT_FALSE(running->isVisible());
    EXPECT_TRUE(running->cards().empty());
}

// The wall, pin and ascent are seeded first, so the sections stay hidden because nobody is signed
// in and not for lack of data.
TEST_F(HomeScreenTest, signedOutTheGreetingSaysClimberWithoutBellAvatarActionOrOwnSections)
{
    seedWall(QStringLiteral("w1"), QStringLiteral("Boulder Bar"));
    seedPin(QStringLiteral("w1"), QStringLiteral("Boulder Bar"));
    seedAscent(QStringLiteral("r1"), 2, true, 1);
    // Comes before open(), so the page is built without a user from the start.
    signOut();
    open();
    HomeScreen* page = home();
    ASSERT_NE(page, nullptr);
    settle();
    EXPECT_EQ(page->greeting()->greeting()->text(), QStringLiteral("Hey, Climber!"));
    EXPECT_FALSE(page->bell()->isVisible());
    EXPECT_FALSE(page->greeting()->avatar()->hasOnTap());
    EXPECT_TRUE(page->greeting()->avatar()->showsPersonIcon());
    EXPECT_FALSE(page->compactStats()->isVisible());
    EXPECT_FALSE(page->likedWalls()->isVisible());
    EXPECT_FALSE(page->gettingStarted()->isVisible());
    EXPECT_FALSE(page->weekLine()->isVisible());
}

TEST_F(HomeScreenTest, theBellFollowsUnreadNotificationsUpToNinetyNinePlus)
{
    open();
    HomeBellButton* bell = home()->bell();
    // Waits for a known count of 0 first, so that the later badge is seen to come from the
    // notifications added while the page is open.
    ASSERT_TRUE(runUntil([&] { return bell->unread() == 0; }));
    EXPECT_FALSE(bell->showsBadge());
    EXPECT_FALSE(bell->ringing());
    EXPECT_EQ(bell->toolTip(), QStringLiteral("Notifications"));
    for (int i = 0; i < 5; ++i) seedNotification(QStringLiteral("a%1").arg(i), false);
    ASSERT_TRUE(runUntil([&] { return bell->unread() == 5; }));
    EXPECT_TRUE(bell->showsBadge());
    EXPECT_EQ(bell->badgeText(), QStringLiteral("5"));
    EXPECT_TRUE(bell->ringing());
    // Pads the number to three digits, as in "b007". With the five from before there are now 105
    // unread.
    for (int i = 0; i < 100; ++i) seedNotification(QStringLiteral("b%1").arg(i, 3, 10, QLatin1Char('0')), false);
    ASSERT_TRUE(runUntil([&] { return bell->unread() == 100; }));  // the newest 100
    // The count stops at 100, which is still enough to pass 99 and switch the text to "99+".
    EXPECT_EQ(bell->badgeText(), QStringLiteral("99+"));
}

TEST_F(HomeScreenTest, picturesAtADesktopAndANarrowWidthInBothModes)
{
    seedUser(me, QStringLiteral("Ada Lovelace"), {{"supportTierCents", std::int64_t(1999)}, {"supportTierId", "chalk_bag"}});
    seedWall(QStringLiteral("w1"), QStringLiteral("Boulder Bar"));
    seedWall(QStringLiteral("w2"), QStringLiteral("Crimp Cave with a rather long name for two lines"));
    seedPin(QStringLiteral("w1"), QStringLiteral("Boulder Bar"));
    seedPin(QStringLiteral("w2"), QStringLiteral("Crimp Cave with a rather long name for two lines"));
    seedAscent(QStringLiteral("r1"), 0, true, 1);
    seedAscent(QStringLiteral("r2"), 3, true, 2);
    seedAscent(QStringLiteral("r3"), 5, false);
    for (int i = 0; i < 3; ++i) seedNotification(QStringLiteral("n%1").arg(i), false);
    auto competitions = std::make_shared<StreamController<std::vector<CompetitionEntity>>>();
    const struct {
        const char* name;
        QSize size;
    } widths[] = {{"desktop", QSize(1280, 1000)}, {"narrow", QSize(480, 1000)}};
    // Two widths in two modes make four windows, each opened anew on the same seeded data and
    // closed at the end of its round.
    for (const auto& width : widths) {
        for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
            extraOverrides.push_back(activeCompetitionProvider.overrideWith([competitions](providers::Ref&) {
                return Stream<std::vector<CompetitionEntity>>::value(
                    {{.id = QStringLiteral("c1"), .name = QStringLiteral("Spring Cup"), .status = CompetitionStatus::running}});
            }));
            open(mode, width.size);
            HomeScreen* page = home();
            ASSERT_NE(page, nullptr);
            // All three sources must have delivered before the picture, or it could show a
            // half-filled page.
            ASSERT_TRUE(runUntil([&] { return page->compactStats()->numbers().has_value() && page->likedWalls()->tiles().size() == 2 &&
                                              page->bell()->unread() == 3; }));
            settle();
            // Prints the number of cards on failure, which tells an empty list from a section that
            // has cards but stays hidden.
            ASSERT_TRUE(page->runningCompetitions()->isVisible()) << page->runningCompetitions()->cards().size();
            // The running competition lies in the column between the statistics and the pinned walls.
            const QRect running = placeOf(page->runningCompetitions(), window->window());
            EXPECT_GT(running.top(), placeOf(page->compactStats(), window->window()).bottom()) << width.name;
            EXPECT_LT(running.bottom(), placeOf(page->likedWalls(), window->window()).top()) << width.name;
            const QImage picture = takePicture(*window->window(), QStringLiteral("home-screen-%1-%2").arg(width.name, modeName(mode)));
            // The statistics' cards and the pinned walls stay within the home side padding.
            const double side = homeSide(width.size.width());
            const QRect stats = placeOf(page->compactStats()->stat(0), window->window());
            EXPECT_NEAR(stats.left(), side, 1.5) << width.name;
            const QRect tile = placeOf(page->likedWalls()->tiles()[0], window->window());
            EXPECT_NEAR(tile.left(), side, 1.5) << width.name;
            // The first steps are as wide as the statistics below them.
            ASSERT_TRUE(page->gettingStarted()->isVisible()) << width.name;
            const QRect start = placeOf(page->gettingStarted()->card(), window->window());
            EXPECT_NEAR(start.left(), stats.left(), 1.5) << width.name;
            // The right edge is measured against the last of the three statistics, as the left one
            // was against the first.
            EXPECT_NEAR(start.right(), placeOf(page->compactStats()->stat(2), window->window()).right(), 1.5) << width.name;
            // Nothing of the greeting is cut: the text ends before the bell.
            const QRect greeting = placeOf(page->greeting()->greeting(), window->window());
            EXPECT_LT(greeting.right(), placeOf(page->bell(), window->window()).left()) << width.name;
            // The pixel reads below use window positions as picture positions, which holds only if
            // the picture has one pixel for each unit of the window.
            EXPECT_EQ(picture.width(), width.size.width());
            // The page's bar is the kit's, its handle in the mode's colours (the desktop's own bar
            // kept its light look in the dark mode on some desktops).
            QScrollBar* bar = nullptr;
            // The page may hold other scroll areas with bars of their own, so the tallest visible
            // vertical bar is taken as the page's.
            for (QScrollBar* shown : page->findChildren<QScrollBar*>()) {
                if (shown->isVisible() && shown->orientation() == Qt::Vertical && (!bar || shown->height() > bar->height())) bar = shown;
            }
            ASSERT_NE(bar, nullptr) << width.name;
            EXPECT_TRUE(drawsAsKitScrollBar(bar)) << width.name;
            const AppColors& colours = mode == ThemeMode::dark ? darkColors() : lightColors();
            const QRect barPlace = placeOf(bar, window->window());
            // At the start of the page the handle runs from the bar's top (under the frosted app bar)
            // for the page's share of the bar; near its end it lies over the page as it shows beside
            // the bar.
            const int handleEnd = barPlace.top() + bar->pageStep() * barPlace.height() / (bar->maximum() + bar->pageStep());
            // Eight pixels above the end, to stay clear of the handle's edge.
            const QPoint inHandle(barPlace.center().x(), handleEnd - 8);
            // The handle is translucent, so its expected colour is mixed over what the page shows
            // in the same row, one pixel left of the bar.
            const QColor handle = over(withOpacity(colours.textSecondary, kitScrollBarMetrics::handleOpacity),
                                       QColor::fromRgb(picture.pixel(barPlace.left() - 1, inHandle.y())));
            // A small difference is allowed, as mixing the colours involves rounding.
            EXPECT_TRUE(nearColour(picture.pixel(inHandle), handle, 4)) << width.name << std::hex << picture.pixel(inHandle);
            // Closes this window before the next round opens its own, and settle lets what is left
            // of it finish first.
            window.reset();
            settle();
        }
    }
}

}  // namespace
}  // namespace vrex::testing
