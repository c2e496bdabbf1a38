// The users directory on the embedded backend: its states, the filter as the user types, the
// server's matches after the pause, the content shield, the "search" event once per search, the
// way to a profile, and pictures in both modes.
#include "core/analytics/Analytics.h"
#include "core/social/people/PersonAvatar.h"
#include "core/widgets/AsyncErrorView.h"
#include "core/widgets/ClimberLoader.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/controls/SearchField.h"
#include "features/social/presentation/UsersScreen.h"
#include "platform/preferences/PreferencesStore.h"
#include "tests/app/core/social/people/PeopleScreenFixture.h"
#include "tests/support/TemporaryFolders.h"

#include <QLineEdit>
#include <QScrollArea>

using namespace std::chrono_literals;

namespace vrex::testing {
namespace {

// Fixture that adds recording to the people screen: a store in a temporary folder and an Analytics
// object that the page reports to. Tests seed people, set the shield or script the reads first and
// call openDirectory() afterwards, as the first read happens on opening.
class UsersScreenTest : public PeopleScreenTest {
protected:
    void SetUp() override
    {
        PeopleScreenTest::SetUp();
        prefs = preferences::PreferencesStore::open(prefsDir.filePath(QStringLiteral("preferences.json")));
        // Consent is stored and awaited before init() receives the store, so the recorder starts
        // with it given. The search event test depends on recording being on.
        awaitTask(prefs->setBool(Analytics::kConsentKey, true));
        analytics = std::make_unique<Analytics>();
        AnalyticsContext context;
        context.lifecycle = lifecycle.stream();
        context.excludedEmailDigests = QSet<QString>();
        analytics->init(prefs, std::move(context));
        settle();
    }

    void openDirectory(QSize size = QSize(980, 720))
    {
        // The page gets a plain pointer and the fixture keeps the ownership, so analytics must not
        // be replaced while the page is open.
        Analytics* recorder = analytics.get();
        openWindow(QStringLiteral("/users"),
                   {router::Route{.path = QStringLiteral("/users"),
                                  .builder = [recorder](const router::RouteState&) -> QWidget* {
                                      return new UsersScreen(UsersScreen::Options{.analytics = recorder});
                                  }}},
                   size);
        // Waits for the first read to end, whether in rows, an empty list or an error. A test
        // whose read never ends has to open the window itself.
        runUntil([this] { return screen() && screen()->showing() != UsersScreen::Showing::loading; });
        settle();
    }

    UsersScreen* screen() const { return root ? root->findChild<UsersScreen*>() : nullptr; }
    QLineEdit* input() const { return screen()->searchField()->input(); }
    // Adds to whatever the field already holds. The clock does not move, so the pause before the
    // server search has not passed when this returns; tests advance it themselves.
    void type(const QString& text)
    {
        QTest::keyClicks(input(), text);
        settle();
    }
    void clickClear()
    {
        HitArea* clear = screen()->searchField()->clearButton();
        ASSERT_NE(clear, nullptr);
        QTest::mouseClick(clear, Qt::LeftButton, {}, clear->rect().center());
    }
    QStringList shownUids() const { return uidsOf(screen()->shownUsers()); }
    // Counts all search events still waiting in the queue, so the number grows over a test and is
    // not reset by reading it. Each one must also carry the key of this page.
    int searchEvents() const
    {
        int count = 0;
        for (const AnalyticsEvent& event : analytics->queue().waiting()) {
            if (event.name == QLatin1String("search")) {
                EXPECT_EQ(event.key, QStringLiteral("users"));
                ++count;
            }
        }
        return count;
    }

    // Members are destroyed in reverse order, so the recorder goes first, while the lifecycle
    // stream, the store and the folder it was set up with still exist. Keep this order.
    vrex::testing::TemporaryDir prefsDir;
    std::shared_ptr<preferences::PreferencesStore> prefs;
    StreamController<scopes::AppLifecycleState> lifecycle;
    std::unique_ptr<Analytics> analytics;
};

TEST_F(UsersScreenTest, showsTheLoaderWhileTheUsersLoad)
{
    auto scripted = scriptReads();
    // The read never answers, so openDirectory(), which waits for the loading to end, cannot be
    // used here.
    scripted->script(QStringLiteral("users"), ScriptedEngine::Outcome::Hang);
    openWindow(QStringLiteral("/users"), {router::Route{.path = QStringLiteral("/users"), .builder = makeUsersScreen}});
    EXPECT_EQ(screen()->showing(), UsersScreen::Showing::loading);
    EXPECT_TRUE(screen()->findChild<ClimberLoader*>()->isVisible());
}

TEST_F(UsersScreenTest, showsTheErrorWithoutRetryWhenTheUsersFailToLoad)
{
    // Scripted before the page opens, because the failure has to meet its very first read.
    scriptReads()->script(QStringLiteral("users"), ScriptedEngine::Outcome::Fail);
    openDirectory();
    EXPECT_EQ(screen()->showing(), UsersScreen::Showing::failed);
    auto* error = screen()->findChild<AsyncErrorView*>();
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->retryButton(), nullptr);
}

TEST_F(UsersScreenTest, typingFiltersAtOnceAndServerMatchesBeyondThePageJoinAfterThePause)
{
    // The numbers are padded to three digits, so sorting by name is sorting by number: 7 gives uid
    // c007 and "Climber 007". That puts c000 first and leaves Zed behind the whole page of 300.
    for (int i = 0; i < 300; ++i)
        seedPerson({QStringLiteral("c%1").arg(i, 3, 10, QChar('0')), QStringLiteral("Climber %1").arg(i, 3, 10, QChar('0')),
                    QStringLiteral("c%1@example.com").arg(i)});
    seedPerson({"zed", "Zed Beyond", "zed@example.com"});  // after the first 300 by name
    scriptReads();
    openDirectory();
    EXPECT_EQ(screen()->shownUsers().size(), 300u);
    EXPECT_EQ(userReads(), 1);

    type(QStringLiteral("z"));  // one letter: filtered locally, nothing read
    EXPECT_EQ(screen()->showing(), UsersScreen::Showing::empty);
    EXPECT_EQ(screen()->emptyText(), QStringLiteral("No results for “z”"));
    // A full second is longer than the pause, so the missing read is due to the single letter and
    // not to the waiting time.
    advance(1s);
    EXPECT_EQ(userReads(), 1);

    type(QStringLiteral("ed "));  // "zed ": the server looks for "zed" and "Zed"
    // The pause is 350 ms: nothing may be read after 349, and the one millisecond that follows
    // starts the search.
    advance(349ms);
    EXPECT_EQ(userReads(), 1);
    advance(1ms);
    ASSERT_TRUE(runUntil([this] { return screen()->showing() == UsersScreen::Showing::rows; }));
    // One read for the page and one for each of the two spellings, 1 + 2 = 3.
    EXPECT_EQ(userReads(), 3);
    EXPECT_EQ(shownUids(), (QStringList{"zed"}));  // "zed beyond" contains "zed "
    ASSERT_NE(screen()->tileOf(QStringLiteral("zed")), nullptr);

    // Clearing shows the loaded users in their server order again.
    clickClear();
    settle();
    // 300 and not 301: the match from the server belonged to the search and is not kept among the
    // loaded users.
    EXPECT_EQ(screen()->shownUsers().size(), 300u);
    EXPECT_EQ(screen()->shownUsers().front().uid, QStringLiteral("c000"));
    EXPECT_EQ(screen()->query(), QString());
}

TEST_F(UsersScreenTest, aWholeNameFollowedByASpaceIsNotShownWhileOneThatGoesOnIs)
{
    seedPerson({"jan", "Jan", "j1@example.com"});
    seedPerson({"janmaly", "Jan Malý", "j2@example.com"});
    openDirectory();
    type(QStringLiteral("jan "));
    advance(SettledQuery::settleDelay);
    settle();
    // The server is asked without the space, but the rows are still filtered by the text as typed.
    // "jan" does not contain "jan " and drops out, while "jan malý" does contain it and stays.
    EXPECT_EQ(screen()->settledQuery(), QStringLiteral("jan"));
    EXPECT_EQ(shownUids(), (QStringList{"janmaly"}));
}

TEST_F(UsersScreenTest, anotherPersonIsFoundByTheirAddressOnlyWhenItIsTypedWhole)
{
    seedPerson({"jan", "Jan", "jan.horak@example.com"});
    seedPerson({"eva", "Eva", "eva@example.com"});
    openDirectory();
    // Addresses are private: part of one matches nobody.
    type(QStringLiteral("example"));
    // The word is in both addresses. Waiting out the pause gives the server search its chance too,
    // so the empty result covers both ways of finding someone.
    advance(SettledQuery::settleDelay);
    settle();
    EXPECT_EQ(screen()->showing(), UsersScreen::Showing::empty);
    clickClear();
    settle();
    // The whole address finds its owner through the backend's lookup once the typing settles.
    type(QStringLiteral("Jan.Horak@example.com"));
    // Nothing shows before the pause even for a complete address, since the filter on the loaded
    // users does not match other people's addresses. The capitals typed here also show that the
    // lookup ignores case.
    EXPECT_EQ(screen()->showing(), UsersScreen::Showing::empty);
    advance(SettledQuery::settleDelay);
    ASSERT_TRUE(runUntil([this] { return screen()->showing() == UsersScreen::Showing::rows; }));
    EXPECT_EQ(shownUids(), (QStringList{"jan"}));
}

TEST_F(UsersScreenTest, blockedAndBlockingUsersNeverShowEvenWhenTheSearchFindsThem)
{
    seedPerson({"jana", "Jana Blocked", "jb@example.com"});
    seedPerson({"janb", "Jana Free", "jf@example.com"});
    // Set before the page opens, so the very first list is already filtered.
    shield = ContentShield({QStringLiteral("jana")}, {});
    openDirectory();
    EXPECT_FALSE(shownUids().contains(QStringLiteral("jana")));
    EXPECT_TRUE(shownUids().contains(meUid));  // the signed-in user is listed like anybody
    // Both names start with this word, so only the shield can be the reason that one of them is
    // missing.
    type(QStringLiteral("Jana"));
    advance(SettledQuery::settleDelay);
    settle();
    EXPECT_EQ(shownUids(), (QStringList{"janb"}));
}

TEST_F(UsersScreenTest, withEverybodyHiddenItSaysThereAreNoClimbers)
{
    // The signed-in user is the only person in this test, so hiding them leaves nobody. With no
    // search text the message speaks of climbers and not of results.
    shield = ContentShield({meUid}, {});
    openDirectory();
    EXPECT_EQ(screen()->showing(), UsersScreen::Showing::empty);
    EXPECT_EQ(screen()->emptyText(), QStringLiteral("No climbers"));
}

TEST_F(UsersScreenTest, recordsOneSearchEventPerSearchThatStartsFromAnEmptyField)
{
    openDirectory();
    EXPECT_EQ(searchEvents(), 0);
    type(QStringLiteral("ja"));
    // Two keys but one event: it is recorded when the field stops being empty, without waiting for
    // the pause, and further letters belong to the same search.
    EXPECT_EQ(searchEvents(), 1);
    type(QStringLiteral("n"));
    EXPECT_EQ(searchEvents(), 1);
    clickClear();  // clearing records nothing
    settle();
    EXPECT_EQ(searchEvents(), 1);
    type(QStringLiteral("x"));
    EXPECT_EQ(searchEvents(), 2);
    // Deleting back to empty by hand, then typing again, is a new search too.
    QTest::keyClick(input(), Qt::Key_Backspace);
    type(QStringLiteral("y"));
    EXPECT_EQ(searchEvents(), 3);
}

TEST_F(UsersScreenTest, aCardOpensTheProfileByClickAndByKeyboard)
{
    seedPerson({"ann", "Ann Apple", "ann@example.com"});
    seedPerson({"bob", "Bob Bright", "bob@example.com"});
    openDirectory();
    UsersScreenTile* ann = screen()->tileOf(QStringLiteral("ann"));
    ASSERT_NE(ann, nullptr);
    QTest::mouseClick(ann->card(), Qt::LeftButton, {}, ann->card()->rect().center());
    settle();
    EXPECT_EQ(currentLocation(), QStringLiteral("/users/ann"));
    router->pop();
    settle();
    advance(2s);  // past the tap guard

    // Down from the field to the first card, down again to the second, Enter opens it.
    input()->setFocus();
    // The first key goes to the field and the later ones to whatever has the focus, because each
    // Down moves it on. The test counts on Ann and Bob being the first two rows by name.
    QTest::keyClick(input(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    settle();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    EXPECT_EQ(currentLocation(), QStringLiteral("/users/bob"));
}

class UsersScreenPicturesTest : public UsersScreenTest, public ::testing::WithParamInterface<ThemeMode> {};

TEST_P(UsersScreenPicturesTest, theDirectoryWithItsCards)
{
    const bool dark = GetParam() == ThemeMode::dark;
    // Written directly because this record needs a join date and a support tier. The morning of
    // the 2nd in UTC is still November in every time zone, so "November 2023" does not depend on
    // the machine.
    seed(QStringLiteral("users/sup"), {{"displayName", "Beáta Supporter"},
                                       {"createdAt", firestore::Timestamp::fromDateTime(QDateTime(QDate(2023, 11, 2), QTime(9, 0), Qt::UTC))},
                                       {"supportTierCents", 500}});
    seedPerson({"ann", "Ann Apple", "ann@example.com"});
    seedPerson({"long", "Maximiliána Kristína Veľmi-Dlhé-Priezvisko Horná-Dolná Nováková", "long@example.com"});
    openDirectory(QSize(720, 640));
    // The mode changes while the page is open, so the picture also shows that the page repaints in
    // the new colours.
    theme->setMode(GetParam());
    settle();
    const QString mode = dark ? QStringLiteral("dark") : QStringLiteral("light");
    const QImage image = takePicture(*scope, "users-" + mode);
    const AppColors& colours = dark ? darkColors() : lightColors();

    // The page background at the bottom, below the cards.
    EXPECT_TRUE(nearColour(image.pixel(4, image.height() - 4), colours.background, 3));
    // The bar on top, the first card below the bar and the search area.
    const QRect bar = placeOf(screen()->appBar(), scope);
    UsersScreenTile* first = screen()->tileOf(screen()->shownUsers().front().uid);
    ASSERT_NE(first, nullptr);
    const QRect card = placeOf(first, scope);
    // The card's place is the sum of everything above it: the bar, the search area and the gap
    // over the list.
    EXPECT_EQ(card.top(), usersScreenMetrics::barHeight + usersScreenMetrics::searchAreaHeight + usersScreenMetrics::listTopGap);
    EXPECT_GE(card.top(), bar.bottom());
    EXPECT_EQ(card.height(), usersScreenMetrics::tileHeight);
    // Cards in the surface colour, 10 apart.
    EXPECT_TRUE(nearColour(image.pixel(card.center().x(), card.top() + 3), colours.surface, 3));
    const QRect second = placeOf(screen()->tileOf(screen()->shownUsers()[1].uid), scope);
    // QRect::bottom() is the last row inside the rectangle, hence the extra 1. A card from 100
    // with height 80 ends at 179, and the next one at 190 gives 190 - 179 - 1 = 10.
    EXPECT_EQ(second.top() - card.bottom() - 1, usersScreenMetrics::tileGap);
    // The initial in the accent.
    EXPECT_TRUE(showsColour(image, colours.accent, placeOf(first->avatar(), scope), 40));
    // Texts: the title, the hint, "Member since" with month and year.
    EXPECT_EQ(screen()->findChild<StyledText*>("usersTitle")->text(), QStringLiteral("Community"));
    EXPECT_EQ(screen()->searchField()->input()->placeholderText(), QStringLiteral("Search climbers..."));
    UsersScreenTile* supporter = screen()->tileOf(QStringLiteral("sup"));
    ASSERT_NE(supporter, nullptr);
    EXPECT_EQ(supporter->joined()->text(), QStringLiteral("Member since November 2023"));
    // The support tier shows twice, beside the name and on the avatar, and each badge would be
    // null without it.
    ASSERT_NE(supporter->titleBadge(), nullptr);
    ASSERT_NE(supporter->avatar()->badge(), nullptr);
    // A long name stays on one line inside its card.
    UsersScreenTile* longName = screen()->tileOf(QStringLiteral("long"));
    ASSERT_NE(longName, nullptr);
    EXPECT_TRUE(placeOf(longName, scope).contains(placeOf(longName->name(), scope)));

    // The empty result, for the look of the message.
    type(QStringLiteral("nobody at all"));
    // Taken without moving the clock: the filter on the loaded users has already emptied the list,
    // so the message stands before any server search.
    takePicture(*scope, "users-noresult-" + mode);
    EXPECT_EQ(screen()->emptyText(), QStringLiteral("No results for “nobody at all”"));
}

INSTANTIATE_TEST_SUITE_P(Modes, UsersScreenPicturesTest, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         [](const ::testing::TestParamInfo<ThemeMode>& mode) { return mode.param == ThemeMode::dark ? "dark" : "light"; });

}  // namespace
}  // namespace vrex::testing
