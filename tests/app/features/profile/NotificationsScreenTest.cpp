// The notifications page as the profile feature registers it, over the user's notifications on the
// embedded backend with the app's rules: the loader, the empty state (also signed out), the rows in
// the database's order with their sentences, times and chevrons, without a blocked user's; the
// first list's unread items marked read in one batch, once per page; a row that opens its route
// by click and key; the settings button; pictures in both modes.
#include "core/profile/NotificationProviders.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/EmptyState.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/StyledText.h"
#include "features/profile/presentation/NotificationSettingsScreen.h"
#include "features/profile/presentation/NotificationTile.h"
#include "features/profile/presentation/NotificationsScreen.h"
#include "tests/app/features/profile/ProfileFixture.h"

namespace vrex::testing {
namespace {

using firestore::Value;
using firestore::ValueMap;

// Each test seeds documents through the fixture first and then opens the page, so the page's first
// list already holds them.
class NotificationsScreenTest : public ProfileScreensTest {
protected:
    // The titles come in the order in which the screen holds its tiles, so comparing them with a
    // list checks the order as well as the sentences.
    static QStringList titles(const NotificationsScreen* screen)
    {
        QStringList out;
        for (const NotificationTile* tile : screen->tiles()) out << tile->titleText()->text();
        return out;
    }
    // The kinds the pictures show, newest first, two of them read.
    void seedSeveral()
    {
        // The wall and route ids make the row a link: opening this one must give "w1/r1". With no
        // read field given, seedNotification stores it as unread.
        seedNotification("n1", {{"type", "my_route_flash"}, {"fromName", "Ana Kovač"}, {"fromUid", "ana"},
                                {"routeName", "Crimp line"}, {"wallId", "w1"}, {"routeId", "r1"}}, 5);
        seedNotification("n2", {{"type", "my_route_comment"}, {"fromName", "Ben"}, {"fromUid", "ben"}, {"routeName", "Slab"},
                                {"excerpt", "The top is wet after rain, bring a towel"}, {"wallId", "w1"}, {"routeId", "r2"}},
                         60);
        // This row and the next set read themselves, which keeps seedNotification from filling in
        // false.
        seedNotification("n3", {{"type", "new_follower"}, {"fromName", "Cyril"}, {"fromUid", "cyril"}, {"read", true}}, 180);
        // It names neither a wall, a route nor a user, so the row has nowhere to lead; the tests
        // use it, at index 3, as the row without a link.
        seedNotification("n4", {{"type", "my_send_milestone"}, {"count", 50}, {"read", true}}, 60 * 24);
        // The sentence expected for this type is the stored message, word for word.
        seedNotification("n5", {{"type", "poll"}, {"message", "A word from the Vrex team"}}, 60 * 48);
    }
};

TEST_F(NotificationsScreenTest, theListShowsTheNewestFirstWithTheirSentencesTimesAndLinks)
{
    seedSeveral();
    NotificationsScreen* screen = open<NotificationsScreen>("/notifications");
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->state(), NotificationsScreen::State::list);
    // The ages are 5, 60, 180, 1440 and 2880 minutes, so newest first is the order n1 to n5.
    EXPECT_EQ(titles(screen), QStringList({"Flash! Ana Kovač – your route Crimp line on the first try.",
                                           "Ben commented on your route Slab: “The top is wet after rain, bring a towel”",
                                           "Cyril now follows you", "50 routes sent! Keep going.",
                                           "A word from the Vrex team"}));
    EXPECT_TRUE(screen->tiles()[0]->chevron()->isVisible());
    // Index 3 is n4, the milestone without a target, so it shows no chevron.
    EXPECT_FALSE(screen->tiles()[3]->chevron()->isVisible());
    EXPECT_FALSE(screen->tiles()[0]->subtitleText()->text().isEmpty());
}

TEST_F(NotificationsScreenTest, theFirstListsUnreadItemsAreMarkedReadInOneBatchOncePerPage)
{
    // The loop index is also the age in minutes, which gives the five items different times, from
    // noon back to 11:56.
    for (int i = 0; i < 5; ++i) seedNotification(QStringLiteral("u%1").arg(i), {{"type", "new_follower"}, {"fromName", "Ana"}}, i);
    seedNotification("r0", {{"type", "new_follower"}, {"fromName", "Ana"}, {"read", true}}, 10);
    // Each seed is itself a commit under the user's notifications and has been counted, so the
    // counter goes back to zero between the seeding and the opening.
    notificationCommits = 0;
    NotificationsScreen* screen = open<NotificationsScreen>("/notifications");
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->markedRead());
    // The counter counts commits and not documents: five separate updates would give 5, one batch
    // gives 1.
    EXPECT_EQ(notificationCommits, 1);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(stored(QStringLiteral("users/%1/notifications/u%2").arg(me).arg(i))->value("read"), Value(true));

    // A later arrival on the same page stays unread; the page marks nothing more.
    seedNotification("late", {{"type", "new_follower"}, {"fromName", "Ben"}}, -1);
    // The new item has to travel from the database to the open page before its tiles are counted.
    settle();
    // Five unread, one read and the late one make 7. An age of -1 puts the late item at 12:01,
    // after all the others.
    EXPECT_EQ(screen->tiles().size(), 7u);
    // The row is listed but its stored field is unchanged, so being shown later is not enough to
    // be marked.
    EXPECT_EQ(stored(QStringLiteral("users/%1/notifications/late").arg(me))->value("read"), Value(false));
    // One commit from the opening plus one from the seed; a second marking by the page would make
    // it 3.
    EXPECT_EQ(notificationCommits, 2);  // the seed alone

    // Opened again with everything read but the late one: one more batch, of that one.
    window.reset();
    // The marking is done once per page, so the old page must be gone and its events handled
    // before a new one is opened and counted.
    settle();
    notificationCommits = 0;
    open<NotificationsScreen>("/notifications");
    // Only the late item is still unread here, since the first page marked the other five and r0
    // was stored as read.
    EXPECT_EQ(notificationCommits, 1);
    EXPECT_EQ(stored(QStringLiteral("users/%1/notifications/late").arg(me))->value("read"), Value(true));

    // With nothing unread, nothing is written.
    window.reset();
    settle();
    notificationCommits = 0;
    NotificationsScreen* again = open<NotificationsScreen>("/notifications");
    // The flag is true here although nothing was written, so it cannot be read as proof that a
    // batch was sent.
    EXPECT_TRUE(again->markedRead());
    EXPECT_EQ(notificationCommits, 0);
}

TEST_F(NotificationsScreenTest, aRowOpensItsRouteByClickAndKeyAndTheSettingsAreAButtonAway)
{
    seedSeveral();
    NotificationsScreen* screen = open<NotificationsScreen>("/notifications");
    ASSERT_NE(screen, nullptr);
    // Index 0 is n1, whose wall w1 and route r1 must come back as the id of the opened page.
    click(screen->tiles()[0]);
    ASSERT_NE(window->opened(), nullptr);
    EXPECT_EQ(window->opened()->kind(), "route");
    EXPECT_EQ(window->opened()->id(), "w1/r1");
    window->router().pop();
    settle();
    // The clock is manual and stands still between the two presses, so the test moves it one
    // millisecond past the tap guard's gap before it presses again.
    clock.advance(std::chrono::milliseconds(TapGuard::noPopGapMs + 1));
    // The second row is opened by the Return key, so both ways of opening are tried on different
    // rows and the ids tell them apart.
    key(screen->tiles()[1], Qt::Key_Return);
    ASSERT_NE(window->opened(), nullptr);
    EXPECT_EQ(window->opened()->id(), "w1/r2");
    window->router().pop();
    settle();
    clock.advance(std::chrono::milliseconds(TapGuard::noPopGapMs + 1));

    // A row without a link does nothing.
    const size_t depth = window->stackSize();
    // The clock was moved past the gap just before, so an unchanged stack is due to the row having
    // no link and not to the tap guard.
    click(screen->tiles()[3]);
    EXPECT_EQ(window->stackSize(), depth);

    // The click on the row without a link came at the current clock time, so the clock moves on
    // once more before the button is pressed.
    clock.advance(std::chrono::milliseconds(TapGuard::noPopGapMs + 1));
    click(screen->settingsButton());
    EXPECT_NE(onTop<NotificationSettingsScreen>(), nullptr);
}

TEST_F(NotificationsScreenTest, aBlockedUsersNotificationIsNotListed)
{
    seedSeveral();
    // The id of the block document is the blocked user's uid, the same "ben" that n2 carries as
    // fromUid.
    seed(QStringLiteral("users/%1/blocks/ben").arg(me), {{"createdAt", now()}});
    NotificationsScreen* screen = open<NotificationsScreen>("/notifications");
    ASSERT_NE(screen, nullptr);
    // Five are seeded and only n2 comes from ben, which leaves 4.
    EXPECT_EQ(screen->tiles().size(), 4u);
    for (const NotificationTile* tile : screen->tiles()) EXPECT_NE(tile->item().fromUid, QStringLiteral("ben"));
}

TEST_F(NotificationsScreenTest, signedOutOrWithNoneTheEmptyStateLeadsToTheSettings)
{
    // The signed-in round must come first: opening signed out ends the session, and a later
    // opening does not sign in again.
    for (const bool signedIn : {true, false}) {
        SCOPED_TRACE(signedIn ? "none yet" : "signed out");
        NotificationsScreen* screen = open<NotificationsScreen>("/notifications", signedIn);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->state(), NotificationsScreen::State::empty);
        auto* empty = screen->emptyPage()->findChild<VrexEmptyState*>();
        ASSERT_NE(empty, nullptr);
        ASSERT_NE(empty->actionButton(), nullptr);
        // The manual clock is moved in each round, as it would otherwise stand where the round
        // before left it.
        clock.advance(std::chrono::milliseconds(TapGuard::noPopGapMs + 1));
        click(empty->actionButton());
        EXPECT_NE(onTop<NotificationSettingsScreen>(), nullptr);
        // This destroys the page along with the screen and empty-state pointers taken above, so
        // nothing may use them after it.
        window.reset();
        settle();
    }
}

TEST_F(NotificationsScreenTest, picturesInBothModes)
{
    seedSeveral();
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        NotificationsScreen* screen = open<NotificationsScreen>("/notifications", true, mode);
        ASSERT_NE(screen, nullptr);
        const QImage list = takePicture(*window->window(), "notifications_list_" + modeName(mode));
        EXPECT_FALSE(list.isNull());
        window.reset();
        settle();
    }
    // The object lives until the end of the test, so it is in force during the commit that
    // follows.
    const firestore::embedded::AllowUiWaitForSetUp testsOwnWrite;
    // All five go in one commit made as the server and not as the signed-in user. The windows
    // opened below then find no notifications.
    server().commit({firestore::Write::remove(QStringLiteral("users/%1/notifications/n1").arg(me)),
                     firestore::Write::remove(QStringLiteral("users/%1/notifications/n2").arg(me)),
                     firestore::Write::remove(QStringLiteral("users/%1/notifications/n3").arg(me)),
                     firestore::Write::remove(QStringLiteral("users/%1/notifications/n4").arg(me)),
                     firestore::Write::remove(QStringLiteral("users/%1/notifications/n5").arg(me))},
                    firestore::embedded::Auth::server());
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        NotificationsScreen* screen = open<NotificationsScreen>("/notifications", true, mode);
        ASSERT_NE(screen, nullptr);
        // The state is checked before the picture is taken, so a picture of a list cannot pass for
        // the empty page.
        EXPECT_EQ(screen->state(), NotificationsScreen::State::empty);
        takePicture(*window->window(), "notifications_empty_" + modeName(mode));
        window.reset();
        settle();
    }
}

}  // namespace
}  // namespace vrex::testing
