/*
 * Checks the three-step card on the home page against data that changes while the page is open.
 * The tests seed or write to the embedded database and the preferences store, then wait until the
 * card shows the expected number of done steps. Pinned walls, ascents and routes reach the card
 * through the session's live providers, while the closed state and the generator flag are stored
 * per user in the preferences. Restarts are played by dropping the window, reopening the store
 * from its file and opening the window again.
 */
#include "core/routes/GeneratorTried.h"
#include "core/routes/RouteProviders.h"
#include "core/walls/Favorites.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/StyledText.h"
#include "features/home/presentation/screen/GettingStartedCard.h"
#include "features/home/presentation/screen/FindBoulderCard.h"
#include "features/home/presentation/screen/HomeLikedWallsRow.h"
#include "tests/app/features/home/screen/HomeScreenFixture.h"

namespace vrex::testing {
namespace {

class GettingStartedTest : public HomeScreenTest {
protected:
    // Null when the home page is not on top, for instance after a step has led to /walls. It is
    // looked up anew at each call because a new window brings a new card.
    GettingStartedCard* card() const { return home() ? home()->gettingStarted() : nullptr; }
    // Waits rather than checking once, since the count follows database streams that answer later.
    // Callers assert on it first, which also makes the direct uses of card() after it valid.
    bool cardShows(int done)
    {
        return runUntil([&] { return card() && card()->isVisible() && card()->doneCount() == done; });
    }
    std::vector<bool> steps() const
    {
        std::vector<bool> done;
        for (int i = 0; i < homeStartStepCount; ++i) done.push_back(card()->step(i)->done());
        return done;
    }
    void seedRoute(const QString& id, const QString& creator)
    {
        seed(QStringLiteral("walls/w1/routes/") + id,
             {{"name", "Crimpy"}, {"wallId", "w1"}, {"grade", "6A"}, {"creatorId", creator}, {"createdAt", now()}});
    }
};

TEST_F(GettingStartedTest, aNewUserStartsAtNoneOfThreeAndPinningAWallDoesTheFirstStep)
{
    seedWall(QStringLiteral("w1"), QStringLiteral("Boulder Bar"));
    open();
    ASSERT_TRUE(cardShows(0));
    EXPECT_EQ(card()->title()->text(), QStringLiteral("Start here"));
    EXPECT_EQ(card()->progress()->text(), QStringLiteral("0 of 3"));
    EXPECT_EQ(steps(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(card()->step(0)->label(), QStringLiteral("Find your wall and pin it"));
    EXPECT_EQ(card()->closeButton()->toolTip(), QStringLiteral("Close"));
    // Without pinned walls the row offers the walls instead.
    ASSERT_TRUE(runUntil([&] { return home()->likedWalls()->findCard() != nullptr; }));
    EXPECT_EQ(home()->likedWalls()->findCard()->label()->text(), QStringLiteral("Find my bouldering gym"));

    // The pin is written by the app's own toggle instead of a seed. The card and the row of walls
    // must both pick it up from the database without the page being opened again.
    awaitTask(toggleWallFavorite(me, QStringLiteral("w1"), false, std::nullopt, QStringLiteral("Boulder Bar")));
    ASSERT_TRUE(cardShows(1));
    EXPECT_EQ(card()->progress()->text(), QStringLiteral("1 of 3"));
    EXPECT_EQ(steps(), (std::vector<bool>{true, false, false}));
    EXPECT_FALSE(card()->step(0)->hasOnTap());  // a done step takes no tap
    ASSERT_TRUE(runUntil([&] { return home()->likedWalls()->tiles().size() == 1; }));
    EXPECT_EQ(home()->likedWalls()->findCard(), nullptr);

    // An open step (any of them) and the find-a-wall card lead to the walls tab.
    press(card()->step(2), Qt::Key_Return);
    EXPECT_EQ(topLocation(), QStringLiteral("/walls"));
}

TEST_F(GettingStartedTest, theGeneratorCountsAsAFirstRouteOnlyWhileTheUserHasNoRoute)
{
    seedWall(QStringLiteral("w1"), QStringLiteral("Boulder Bar"));
    // One attempt without a send is enough for the second step. No wall is pinned in this test, so
    // the first step stays open throughout and the count ends at 2, not 3.
    seedAscent(QStringLiteral("r9"), 1, false);
    open();
    ASSERT_TRUE(cardShows(1));
    EXPECT_EQ(steps(), (std::vector<bool>{false, true, false}));
    markGeneratorTried(home());
    ASSERT_TRUE(cardShows(2));
    EXPECT_EQ(steps(), (std::vector<bool>{false, true, true}));
    ASSERT_TRUE(runUntil([&] { return store->getBool(generatorTriedKey(me)) == true; }));

    // With a route of their own the flag no longer matters: forgetting it leaves the step done.
    seedRoute(QStringLiteral("r1"), me);
    // The route count must have arrived before the flag is cleared. Otherwise the third step would
    // for a moment have neither reason to be done, and the check below could fail. The first read
    // guards the second against a value that is still loading.
    ASSERT_TRUE(runUntil([&] { return window->container().read(myRouteCountProvider).valueOrNull() &&
                                      *window->container().read(myRouteCountProvider).valueOrNull() == 1; }));
    window->container().read(generatorTriedProvider.notifier())->setState(false);
    settle();
    EXPECT_EQ(card()->doneCount(), 2);
    EXPECT_TRUE(card()->step(2)->done());
}

TEST_F(GettingStartedTest, closingKeepsTheCardAwayForThisUserAcrossRestartsButNotForAnother)
{
    open();
    ASSERT_TRUE(cardShows(0));
    click(card()->closeButton());
    EXPECT_FALSE(card()->isVisible());
    // getBool gives an optional, so comparing with true also rejects a key that has not been
    // written.
    ASSERT_TRUE(runUntil([&] { return store->getBool(GettingStartedCard::prefKey(me)) == true; }));

    // Another start of the app, from the file (once a later write has reached it).
    awaitTask(store->setString(QStringLiteral("home_test_marker"), QStringLiteral("written")));
    // The window goes first because its providers hold the old store. The next open() passes on
    // whatever store is set at that time, so the new one must be in place before it.
    window.reset();
    settle();
    store = preferences::PreferencesStore::open(prefsDir.filePath(QStringLiteral("preferences.json")));
    open();
    settle();
    // The card still exists but is hidden. Checking the pointer first tells a closed card from a
    // home page that did not open.
    ASSERT_NE(card(), nullptr);
    EXPECT_FALSE(card()->isVisible());

    // Another climber on this computer sees their own steps.
    const QString bob = signInAs(QStringLiteral("bob"));
    ASSERT_NE(bob, me);
    ASSERT_TRUE(cardShows(0));
    // Nothing has been stored for bob: the key is absent, not false. His card shows because it
    // looks under his own key.
    EXPECT_EQ(store->getBool(GettingStartedCard::prefKey(bob)), std::nullopt);
}

// The flag is stored for the first user before the window opens, and the session then goes from
// signed out to that user to another one in the same container. The value read must change with
// each sign-in, so a flag kept from the previous user would show up here.
TEST_F(GettingStartedTest, theGeneratorFlagIsReadPerUserAndFalseSignedOutOrWithoutAStore)
{
    awaitTask(store->setBool(generatorTriedKey(me), true));
    const QString other = signInAs(QStringLiteral("other"));
    signOut();
    open();
    providers::ProviderContainer& container = window->container();
    EXPECT_FALSE(container.read(generatorTriedProvider));  // signed out

    me = signInAs(QStringLiteral("ada"));
    settle();
    EXPECT_TRUE(container.read(generatorTriedProvider));
    signInAs(QStringLiteral("other"));
    settle();
    EXPECT_FALSE(container.read(generatorTriedProvider));
    markGeneratorTried(home());
    EXPECT_TRUE(container.read(generatorTriedProvider));  // at once, before the store has written
    EXPECT_TRUE(runUntil([&] { return store->getBool(generatorTriedKey(other)) == true; }));

    // A session without a preferences store reads false.
    auto bare = providers::ProviderContainer::create(
        {currentUserProvider.overrideWith([](providers::Ref&) { return std::optional<AppUser>(AppUser{.uid = QStringLiteral("x")}); })});
    // This container has a signed-in user but no preferences, so the false comes from the absent
    // store and not from a missing user.
    EXPECT_FALSE(bare->read(generatorTriedProvider));
    bare->dispose();
}

TEST_F(GettingStartedTest, picturesOfTheCardAndTheFindAWallCardInBothModes)
{
    seedWall(QStringLiteral("w1"), QStringLiteral("Boulder Bar"));
    seedAscent(QStringLiteral("r1"), 1, false);
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        open(mode, QSize(480, 1100));
        ASSERT_TRUE(cardShows(1));
        ASSERT_TRUE(runUntil([&] { return home()->likedWalls()->findCard() != nullptr; }));
        settle();
        const QImage start = takePicture(*card(), QStringLiteral("home-getting-started-") + modeName(mode));
        EXPECT_TRUE(showsColour(start, colorsOf(card()).success, {}, 12));  // the done step's check
        FindBoulderCard* find = home()->likedWalls()->findCard();
        const QImage picture = takePicture(*find, QStringLiteral("home-find-boulder-") + modeName(mode));
        // The pill in the surface colour sits in the middle of the picture.
        const QPoint middle(picture.width() / 2, picture.height() / 2);
        // Samples the picture on its vertical centre line, 18 pixels above the middle: in a
        // picture of 300 by 120 that is (150, 42). The point near the corner must differ, which
        // shows that the pill does not fill the whole picture.
        EXPECT_TRUE(nearColour(picture.pixel(middle.x(), middle.y() - 18), colorsOf(find).surface, 6));
        EXPECT_FALSE(nearColour(picture.pixel(12, 12), colorsOf(find).surface, 6));
        window.reset();
        settle();
    }
}

}  // namespace
}  // namespace vrex::testing
