/*
 * Takes pictures of the home lists in light and dark mode, after checking that the widgets have
 * reached the state to be shown. The tests with data seed the same routes, sends, attempts and
 * favourites, open a window, and wait for the expected number of tiles and for the thumbnails
 * before taking a picture. The page test also reads through the gated client, so that it can make
 * the first page fail and let the retry succeed. The last test seeds nothing and pictures what
 * remains.
 */
#include "core/theme/ThemeScope.h"
#include "core/widgets/images/ImageView.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "features/home/presentation/common/HomeSectionTitle.h"
#include "features/home/presentation/feed/FavoriteRouteItem.h"
#include "features/home/presentation/feed/FavoriteRoutesSection.h"
#include "features/home/presentation/feed/HomeLatestSends.h"
#include "features/home/presentation/feed/HomeListScreens.h"
#include "features/home/presentation/feed/HomeProjectsSection.h"
#include "features/home/presentation/feed/InfiniteRoutesFeed.h"
#include "features/home/presentation/feed/ProjectTile.h"
#include "features/home/presentation/feed/RouteFeedCard.h"
#include "features/home/presentation/feed/SendTile.h"
#include "tests/app/features/home/lists/HomeListsFixture.h"

namespace vrex::testing {
namespace {

using firestore::ValueList;

// Every home list with data, their full pages (the latest routes after a failed page) and the
// empty states, in both modes.
class HomeListsPicturesTest : public HomeListsTest, public ::testing::WithParamInterface<ThemeMode> {
protected:
    void seedEverything()
    {
        const ValueList tags{QStringLiteral("crimpy"), QStringLiteral("dyno")};
        // All three points carry photoIndex 0, which matches the single photo in the route's
        // imageUrls.
        const ValueList holds{ValueMap{{"x", 0.3}, {"y", 0.4}, {"photoIndex", std::int64_t{0}}},
                              ValueMap{{"x", 0.5}, {"y", 0.3}, {"photoIndex", std::int64_t{0}}},
                              ValueMap{{"x", 0.45}, {"y", 0.6}, {"photoIndex", std::int64_t{0}}}};
        // The three routes differ in what a card has to lay out: this one has its own photo, tags,
        // points and a co-author, the next only a community photo, and the last no photo but a
        // very long name.
        seedWallRoute("w1", "crimp", {{"name", QStringLiteral("Crimp Line")}, {"grade", QStringLiteral("6B+")}, {"tags", tags},
                                      {"imageUrls", ValueList{storedRoutePhoto("crimp", QColor(0x8A, 0x7F, 0x70))}}, {"points", holds},
                                      {"coAuthorIds", ValueList{QStringLiteral("co")}}, {"coAuthorNames", ValueList{QStringLiteral("Petra Novak")}}});
        seedWallRoute("w1", "slab", {{"name", QStringLiteral("Slab Dance")}, {"grade", QStringLiteral("5C")}, {"noMatching", true},
                                     {"communityPhotoUrl", storedRoutePhoto("slab", QColor(0x6E, 0x86, 0x9A))}});
        seedWallRoute("w2", "roof", {{"name", QStringLiteral("Roof Monster With A Very Long Name Indeed")}, {"grade", QStringLiteral("7A")}});
        // The ages fall into different units: 3 minutes, 90 minutes and 26 hours. The attempts are
        // 0, 2 and 5, so the first send is the flash whose bolt the sections test looks for.
        seedSend("anna", QStringLiteral("Anna Marie"), "crimp", 0, 3);
        seedSend("bob", QStringLiteral("Bob"), "slab", 2, 90);
        seedSend("cyril", QStringLiteral("Cyril"), "roof", 5, 60 * 26);
        // Attempts without a send on two routes, which become the two project tiles the sections
        // test waits for.
        awaitTask(repository->updateAttempts(uid, "crimp", "w1", 4));
        awaitTask(repository->updateAttempts(uid, "roof", "w2", 2));
        int minute = 0;
        for (const char* routeId : {"crimp", "slab"}) {
            // The counter rises before it is used, so crimp was added one minute ago and slab two,
            // which makes crimp the newer favourite.
            seed(QStringLiteral("routeFavorites/%1_%2").arg(uid, routeId),
                 ValueMap{{"userId", uid}, {"routeId", QString::fromLatin1(routeId)}, {"wallId", QStringLiteral("w1")},
                          {"createdAt", firestore::Timestamp::fromDateTime(clock.now().addSecs(-60 * ++minute))}});
        }
    }
    // The column as wide as the page's layout leaves it.
    void fitToPage(QWidget* column)
    {
        // Works only after the column has been placed, since it takes the width from the parent
        // and the margins from the parent's layout.
        QWidget* home = column->parentWidget();
        const QMargins margins = home->layout()->contentsMargins();
        column->setFixedWidth(home->width() - margins.left() - margins.right());
        settle();
    }
    // The stored photos decode on workers: every thumbnail settles shown or failed.
    bool photosSettled(QWidget* under)
    {
        return runUntil([&] {
            const auto views = under->findChildren<ImageView*>();
            // The check for an empty list matters: none_of is true when there are no views, so the
            // wait would end before the first thumbnail had been created.
            return !views.isEmpty() && std::none_of(views.begin(), views.end(), [](ImageView* view) {
                return view->phase() == ImageView::Phase::loading;
            });
        });
    }
    // The mode comes last, so the two runs of a test do not share a name: "latest" in dark mode
    // becomes "home-lists-latest-dark".
    QString name(const QString& what) const { return QStringLiteral("home-lists-") + what + QLatin1Char('-') + modeName(GetParam()); }

    // The sections as the home page stacks them, at the window's width.
    QWidget* homeColumn(int width)
    {
        auto* column = new QWidget;
        column->setFixedWidth(width);
        auto* layout = new QVBoxLayout(column);
        layout->setContentsMargins(0, 12, 0, 12);
        layout->setSpacing(12);
        // This section is handed its title instead of having it placed above, so the title goes
        // away with the section when there are no sends. The feed and the favourites keep theirs
        // because they have something to say when empty.
        layout->addWidget(new HomeLatestSends(5, false, new HomeSectionTitle(english->homeLatestSends(), [] {})));
        layout->addWidget(new HomeSectionTitle(english->homeLatestRoutes(), [] {}));
        layout->addWidget(new InfiniteRoutesFeed(3, false));
        layout->addWidget(new HomeSectionTitle(english->homeMyFavorites(), [] {}));
        layout->addWidget(new FavoriteRoutesSection(3, false));
        layout->addWidget(new HomeProjectsSection(3));
        return column;
    }
};

TEST_P(HomeListsPicturesTest, theHomeSectionsWithData)
{
    seedEverything();
    // Both widths use the data seeded once above; only the window and the column are built anew.
    for (const int width : {480, 900}) {
        openWindow(GetParam(), QSize(width, 1500));
        QWidget* column = place(homeColumn(width));
        fitToPage(column);
        ASSERT_TRUE(runUntil([&] {
            const auto favorites = column->findChildren<FavoriteRouteItem*>();
            // The search goes through all descendants, so the five route cards are three from the
            // feed and two inside the favourite items.
            return column->findChildren<SendTile*>().size() == 3 && column->findChildren<RouteFeedCard*>().size() == 5 &&
                   column->findChildren<ProjectTile*>().size() == 2 && favorites.size() == 2 &&
                   std::none_of(favorites.begin(), favorites.end(), [](auto* item) { return item->isLoading(); });
        }));
        ASSERT_TRUE(photosSettled(column));
        // The last thumbnail may have only just changed its phase, so the repaint gets its turn
        // before the picture.
        settle();
        const QImage picture = takePicture(*window->window(), name(QStringLiteral("sections-%1").arg(width)));
        const AppColors colours = colorsOf(column);
        // The flash's bolt in the warning colour, the grade pills in the accent.
        EXPECT_TRUE(showsColour(picture, colours.warning, {}, 30));
        EXPECT_TRUE(showsColour(picture, colours.accent, {}, 30));
        for (SendTile* tile : column->findChildren<SendTile*>()) EXPECT_GT(tile->card()->height(), 60);
        // Destroys the window with its column before the next round opens another one.
        window.reset();
    }
}

TEST_P(HomeListsPicturesTest, theThreePagesOneAfterAFailedPage)
{
    seedEverything();
    // Installed before the window opens, so that the page's reads go through the gated client.
    useGatedDatabase();
    // With the cache failing too, no cached page can fill the list, and the failed server read
    // leaves it without cards.
    gated->failCache = true;
    openWindow(GetParam(), QSize(480, 900));
    auto* latest = push<HomeLatestRoutesScreen>("/home-latest");
    ASSERT_TRUE(runUntil([&] { return gated->waiting() == 1; }));
    // Refuses the waiting read, which makes the feed put up its note.
    gated->answer(false);
    settle();
    ASSERT_TRUE(shownNote());
    takePicture(*window->window(), name(QStringLiteral("latest-failed")));
    // Only the manual clock moves. Two seconds outlast the pause before the retry, and the end row
    // in view then asks again, which shows as a new waiting read.
    clock.advance(std::chrono::seconds(2));
    ASSERT_TRUE(runUntil([&] { return gated->waiting() == 1; }));
    gated->answer();
    settle();
    ASSERT_EQ(latest->feed()->cards().size(), 3u);
    ASSERT_TRUE(photosSettled(latest));
    // The note from the failed page would otherwise still be in the picture of the loaded one.
    router::hideCurrentNote();
    settle();
    takePicture(*window->window(), name(QStringLiteral("latest")));

    // Nothing more is answered at the gate from here on, so the favourites and the sends have to
    // fill without it.
    window->router().pop();
    auto* favorites = push<HomeFavoriteRoutesScreen>("/home-favorites");
    ASSERT_TRUE(runUntil([&] {
        const auto items = favorites->section()->items();
        // An item exists before its card does, so counting the items alone would let the picture
        // be taken too early.
        return items.size() == 2 && std::all_of(items.begin(), items.end(), [](auto* item) { return item->card() != nullptr; });
    }));
    ASSERT_TRUE(photosSettled(favorites));
    settle();
    takePicture(*window->window(), name(QStringLiteral("favorites")));

    window->router().pop();
    auto* sends = push<HomeLatestSendsScreen>("/home-sends");
    ASSERT_TRUE(runUntil([&] { return sends->sends()->tiles().size() == 3; }));
    ASSERT_TRUE(photosSettled(sends));
    settle();
    takePicture(*window->window(), name(QStringLiteral("sends")));
}

TEST_P(HomeListsPicturesTest, theEmptyStates)
{
    openWindow(GetParam(), QSize(480, 700));
    auto* column = new QWidget;
    column->setFixedWidth(480);
    auto* layout = new QVBoxLayout(column);
    layout->setSpacing(12);
    layout->addWidget(new HomeSectionTitle(english->homeLatestRoutes(), [] {}));
    auto* feed = new InfiniteRoutesFeed(3, false);
    layout->addWidget(feed);
    layout->addWidget(new HomeSectionTitle(english->homeMyFavorites(), [] {}));
    auto* favorites = new FavoriteRoutesSection(3, false);
    layout->addWidget(favorites);
    auto* sends = new HomeLatestSends(5, false, new HomeSectionTitle(english->homeLatestSends(), [] {}));
    layout->addWidget(sends);
    auto* projects = new HomeProjectsSection(3);
    layout->addWidget(projects);
    place(column);
    fitToPage(column);
    // These two sections show something when they are empty, so they can be waited for. The sends
    // and projects show nothing either before or after loading, which is why they are checked only
    // after a further settle.
    ASSERT_TRUE(runUntil([&] { return feed->shown() == InfiniteRoutesFeed::Shown::empty && favorites->emptyCard()->isVisible(); }));
    settle();
    // Sections without data take no room.
    EXPECT_FALSE(sends->isShowing());
    EXPECT_FALSE(projects->isShowing());
    // Zero height includes the title that was handed to the section.
    EXPECT_EQ(sends->height(), 0);
    takePicture(*window->window(), name(QStringLiteral("empty")));

    // The page brings its own feed, separate from the one in the column, so its empty state is
    // waited for again.
    auto* page = push<HomeLatestRoutesScreen>("/home-latest");
    ASSERT_TRUE(runUntil([&] { return page->feed()->shown() == InfiniteRoutesFeed::Shown::empty; }));
    settle();
    takePicture(*window->window(), name(QStringLiteral("latest-empty")));
}

INSTANTIATE_TEST_SUITE_P(Modes, HomeListsPicturesTest, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         [](const ::testing::TestParamInfo<ThemeMode>& info) {
                             // Names the runs by mode, so a failure reads as "theEmptyStates/dark"
                             // and not as a bare index.
                             return info.param == ThemeMode::dark ? std::string("dark") : std::string("light");
                         });

}  // namespace
}  // namespace vrex::testing
