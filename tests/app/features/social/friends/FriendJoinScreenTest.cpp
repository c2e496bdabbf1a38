// The page of a friend link: redeemed once against the backend, its outcome shown, closed by itself
// after a success, by its button, or by a click beside the card once there is an outcome.
#include "core/social/friends/FriendsSurface.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/StyledText.h"
#include "features/social/presentation/FriendJoinScreen.h"
#include "tests/app/core/social/friends/FriendsUiFixture.h"
#include "tests/support/Pictures.h"

#include <QTest>

using namespace std::chrono_literals;

namespace vrex::testing {
namespace {

// Fixture with two accounts: the owner, whose code the link carries, and the scanner, who opens
// it. After SetUp the backend session is the scanner's, and a test that needs the owner has to
// switch accounts itself.
class FriendJoinScreenTest : public FriendsUiTest {
protected:
    void SetUp() override
    {
        FriendsUiTest::SetUp();
        owner = signInWithRecord(QStringLiteral("1"), QStringLiteral("Eva"));
        // The code is requested while the owner is still signed in; the sign-out has to come after
        // it.
        code = awaitTask(repository->myCode(owner));
        signOut();
        scanner = signInWithRecord(QStringLiteral("2"), QStringLiteral("Petr"));
    }

    static router::Route friendRoute()
    {
        return router::Route{.path = QStringLiteral("/friend/:token"), .builder = makeFriendJoinScreen,
                             .page = router::PageKind::Friend};
    }
    // The window of the signed-in scanner (or of `user`), on /home.
    void openAs(std::optional<AppUser> user, ThemeMode mode = ThemeMode::light)
    {
        openWindow(std::move(user), mode, {friendRoute()});
    }
    // Opens the link's page over /home and waits for it to stand.
    FriendJoinScreen* openLink(const QString& token)
    {
        router->push(QStringLiteral("/friend/") + token);
        settle();
        // The page stands by now, but its outcome may still be on the way. Tests wait for
        // outcomeShown() before they read result().
        return page();
    }
    FriendJoinScreen* page() const { return root->findChild<FriendJoinScreen*>(); }
    // Looks the page up anew on every round, so a page that is missing or has closed counts as no
    // outcome and is not dereferenced. It gives false when the waiting runs out, which is why the
    // tests assert it.
    bool outcomeShown() { return runUntil([this] { return page() && page()->result().has_value(); }); }
    // The token is the owner's uid and the code joined by a dot. Tests build wrong links by
    // replacing one half, such as the code behind a real uid.
    QString token() const { return owner + QLatin1Char('.') + code; }

    QString owner;
    QString code;
    QString scanner;
};

TEST_F(FriendJoinScreenTest, aValidLinkMakesFriendsAndClosesAfterFourSeconds)
{
    openAs(userWith(scanner, QStringLiteral("Petr")));
    FriendJoinScreen* screen = openLink(token());
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(outcomeShown());
    EXPECT_EQ(screen->result()->status, FriendScanStatus::ok);
    EXPECT_EQ(screen->titleText()->text(), QStringLiteral("You're friends!"));
    // The name comes from the record SetUp made for the owner; the link itself carries only the
    // uid and the code.
    EXPECT_EQ(screen->messageText()->text(), QStringLiteral("You and Eva now follow each other."));
    EXPECT_TRUE(exists(QStringLiteral("follows/") + scanner + QLatin1Char('_') + owner));
    EXPECT_TRUE(screen->autoCloseRunning());
    // The bar starts full and empties over the four seconds until the page closes. The clock moves
    // only when the test advances it, so the exact value can be checked here.
    EXPECT_DOUBLE_EQ(screen->barValue(), 1.0);
    clock.advance(2000ms);
    // 2000 of 4000 ms are gone, so half of the bar is left.
    EXPECT_NEAR(screen->barValue(), 0.5, 0.01);
    clock.advance(1900ms);
    settle();
    // 2000 + 1900 = 3900 ms: the page must still stand just before the end. The last 100 ms make
    // up the 4000 and close it.
    EXPECT_NE(page(), nullptr);
    EXPECT_EQ(router->location(), QStringLiteral("/friend/") + token());
    clock.advance(100ms);
    settle();
    EXPECT_EQ(router->location(), QStringLiteral("/home"));
}

TEST_F(FriendJoinScreenTest, withNothingBelowTheClosingPageGoesHome)
{
    openAs(userWith(scanner, QStringLiteral("Petr")));
    // go() replaces the pages where push() would add one, so there is nothing to return to and
    // closing has to choose /home by itself.
    router->go(QStringLiteral("/friend/") + token());
    settle();
    ASSERT_TRUE(outcomeShown());
    ASSERT_EQ(page()->result()->status, FriendScanStatus::ok);
    clock.advance(4000ms);
    settle();
    EXPECT_EQ(router->location(), QStringLiteral("/home"));
}

// The outcomes decided without the server: nothing is written.
struct LocalCase {
    // Used as the last part of the test's name, so it has to be unique and free of spaces.
    const char* name;
    bool signedIn;
    // The link always names the owner, so the test makes it the user's own link by signing the
    // owner in, not by changing the token.
    bool ownLink;
    const char* token;  // nullptr: the owner's real token
    FriendScanStatus status;
    const char* title;
};

class FriendJoinLocalTest : public FriendJoinScreenTest, public ::testing::WithParamInterface<LocalCase> {};

TEST_P(FriendJoinLocalTest, decidedAtOnceWithoutAWriteAndStaysOpen)
{
    const LocalCase& c = GetParam();
    if (c.ownLink) {
        signOut();
        // The same name as in SetUp leads back to the same account, which is why me can simply be
        // owner below.
        signInAs(QStringLiteral("1"));
    }
    const QString me = c.ownLink ? owner : scanner;
    // Signed out here means that the window is given no user. The backend session from SetUp is
    // still there, so the page has to decide by the app's user.
    openAs(c.signedIn ? std::optional<AppUser>(userWith(me)) : std::nullopt);
    // Counted once the window is open, so that writes made while opening it do not blur the
    // comparison.
    const int commitsBefore = engine->commits;
    FriendJoinScreen* screen = openLink(c.token ? QString::fromLatin1(c.token) : token());
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(outcomeShown());
    // The whole result is compared: an outcome decided here carries no name and no further value,
    // only the status.
    EXPECT_EQ(screen->result(), (FriendScanResult{c.status, QString(), std::nullopt}));
    EXPECT_EQ(screen->titleText()->text(), QString::fromUtf8(c.title));
    EXPECT_FALSE(screen->messageText()->isVisible());
    settle();
    EXPECT_EQ(engine->commits, commitsBefore);
    EXPECT_FALSE(exists(FriendQrRepository::scanPath(me, owner)));
    // Only a success closes by itself.
    EXPECT_FALSE(screen->autoCloseRunning());
    clock.advance(10'000ms);
    settle();
    // Ten seconds is well past the four after which a success would have closed the page.
    EXPECT_NE(page(), nullptr);
}

// The malformed token has the dot in the right place, so the dot alone does not make a token
// valid. The signed-out case uses the real token and still ends as invalid, with the same title.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, FriendJoinLocalTest,
    ::testing::Values(
        LocalCase{"ownLink", true, true, nullptr, FriendScanStatus::self, "That is your own QR code."},
        LocalCase{"malformed", true, false, "abc.def", FriendScanStatus::invalid,
                  "This QR code is no longer valid. Ask your friend for a new one."},
        LocalCase{"signedOut", false, false, nullptr, FriendScanStatus::invalid,
                  "This QR code is no longer valid. Ask your friend for a new one."}),
    [](const ::testing::TestParamInfo<LocalCase>& param) { return std::string(param.param.name); });

TEST_F(FriendJoinScreenTest, aBannedScannerIsToldItCouldNotConnect)
{
    // The block lies under the owner's record and names the scanner: it is the owner who has
    // blocked.
    seed(QStringLiteral("users/") + owner + QStringLiteral("/blocks/") + scanner, {{QStringLiteral("blockedAt"), now()}});
    openAs(userWith(scanner));
    FriendJoinScreen* screen = openLink(token());
    ASSERT_TRUE(outcomeShown());
    EXPECT_EQ(screen->result()->status, FriendScanStatus::banned);
    // The same words as after a failed connection, so the title does not tell the scanner about
    // the block.
    EXPECT_EQ(screen->titleText()->text(), QStringLiteral("Could not connect you. Please try again."));
}

TEST_F(FriendJoinScreenTest, clicksBesideTheCardCloseOnlyOnceThereIsAnOutcome)
{
    engine->deafToScans = true;  // the backend's answer never arrives
    openAs(userWith(scanner));
    FriendJoinScreen* screen = openLink(token());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->titleText()->text(), QStringLiteral("Connecting you…"));
    // Close to the window's corner, well outside the card, which stands in the middle.
    const QPoint beside(5, 5);
    QTest::mouseClick(screen, Qt::LeftButton, {}, beside);
    settle();
    // Comparing with the first pointer also shows that the page was not closed and opened again.
    EXPECT_EQ(page(), screen);
    // A click on the card does nothing, ever.
    clock.advance(25'000ms);
    // With no answer from the backend the page gives up within these 25 seconds and reports a
    // failure. That is an outcome too, so from here a click beside the card may close it.
    ASSERT_TRUE(outcomeShown());
    EXPECT_EQ(screen->result(), FriendScanResult::failed());
    EXPECT_EQ(screen->titleText()->text(), QStringLiteral("Could not connect you. Please try again."));
    QTest::mouseClick(screen->card(), Qt::LeftButton, {}, screen->card()->rect().center());
    settle();
    EXPECT_EQ(page(), screen);
    QTest::mouseClick(screen, Qt::LeftButton, {}, beside);
    settle();
    EXPECT_EQ(router->location(), QStringLiteral("/home"));
}

TEST_F(FriendJoinScreenTest, theCloseButtonClosesWhileWorking)
{
    engine->deafToScans = true;
    openAs(userWith(scanner));
    FriendJoinScreen* screen = openLink(token());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->closeButton()->toolTip(), QStringLiteral("Close"));
    // The button works without an outcome, unlike a click beside the card, so a user is never held
    // by a connection that hangs.
    QTest::mouseClick(screen->closeButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(router->location(), QStringLiteral("/home"));
    // The late outcome finds no page, and the scan is still cleaned up.
    clock.advance(25'000ms);
    settle();
    EXPECT_FALSE(exists(FriendQrRepository::scanPath(scanner, owner)));
}

// Pictures of every state in both modes.
struct PictureCase {
    const char* name;
    QColor colour;
};

class FriendJoinPicturesTest : public FriendJoinScreenTest, public ::testing::WithParamInterface<ThemeMode> {
protected:
    QString mode() const { return GetParam() == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"); }
    // The card widget is larger than the card it paints, as it keeps room for the shadow on all
    // four sides. Taking that room off gives the painted edges: a room of 10 would make the
    // rectangle 20 narrower and 20 lower.
    QRect cardInWindow(FriendJoinScreen* screen) const
    {
        auto* card = screen->card();
        const int room = friendsSurface::shadowRoom(friendJoinMetrics::elevation);
        return placeInWindow(card).adjusted(room, room, -room, -room);
    }
    // Checks what the states have in common: the card's width and place, its surface, the symbol's
    // colour and the title text. The page must have finished its way in, or the colours are still
    // blended with what lies below.
    void checkCard(FriendJoinScreen* screen, const QString& name, const QColor& symbolColour)
    {
        const QRect card = cardInWindow(screen);
        const QImage image = takePicture(*scope, name);
        EXPECT_LE(card.width(), friendJoinMetrics::maxCardWidth + 2);
        EXPECT_LE(std::abs(card.center().x() - image.width() / 2), 2);
        // Read on the centre line just under the top edge, above the symbol, where only the
        // surface is painted.
        EXPECT_TRUE(nearColour(image.pixel(card.center().x(), card.top() + 14), colors().surface, 3));
        EXPECT_TRUE(showsColour(image, symbolColour, card, 12)) << name.toStdString();
        EXPECT_TRUE(showsColour(image, colors().textPrimary, card, 40));
        // Around it the page below, dimmed.
        EXPECT_FALSE(nearColour(image.pixel(4, image.height() - 4), colors().background, 6));
    }
    // Closes the page and waits until it has left (its way out runs on the clock).
    void closeAndWait(FriendJoinScreen* screen)
    {
        screen->closeScreen();
        clock.advance(400ms);
        settle();
        ASSERT_TRUE(runUntil([this] {
            // A widget handed to deleteLater() stays in the tree until its delete event is
            // delivered, so page() would keep finding it. Delivering these events here makes sure
            // the next openLink() cannot return the old page.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return page() == nullptr;
        }));
    }
};

TEST_P(FriendJoinPicturesTest, everyStateShowsItsSymbolInItsColour)
{
    signOut();
    engine->deafToScans = true;
    signInAs(QStringLiteral("2"));
    openAs(userWith(scanner), GetParam());
    FriendJoinScreen* working = openLink(token());
    ASSERT_NE(working, nullptr);
    // Holds until the end of the test. From here on animations take time on the test clock, so
    // each page opened below needs an advance before its picture and closeAndWait() needs one to
    // let the page leave.
    motion::ScopedDurationScale turning(1);  // the spinner runs on the clock
    clock.advance(700ms);
    settle();
    checkCard(working, "friends-join-working-" + mode(), friendJoinColours::working);
    clock.advance(25'000ms);
    ASSERT_TRUE(outcomeShown());
    settle();
    checkCard(working, "friends-join-failed-" + mode(), friendJoinColours::failure);
    closeAndWait(working);

    // Switched back only after the failed page has gone, so the next link is the first one to get
    // an answer.
    engine->deafToScans = false;
    FriendJoinScreen* ok = openLink(token());
    ASSERT_TRUE(outcomeShown());
    clock.advance(1000ms);  // the bar a quarter down
    settle();
    checkCard(ok, "friends-join-ok-" + mode(), friendJoinColours::ok);
    const QImage image = takePicture(*scope, "friends-join-ok-bar-" + mode());
    const QRect card = cardInWindow(ok);
    // The bar along the bottom edge: green on the left, not on the far right.
    EXPECT_TRUE(nearColour(image.pixel(card.left() + 30, card.bottom() - 1), friendJoinColours::ok, 30));
    // After 1000 of 4000 ms the bar covers about three quarters of the width. A point 30 pixels
    // from the right edge is then past its end on any card wider than 120 pixels.
    EXPECT_FALSE(nearColour(image.pixel(card.right() - 30, card.bottom() - 1), friendJoinColours::ok, 30));
    closeAndWait(ok);

    // The owner exists and only the code is wrong, so the link has the right shape and still has
    // to be refused.
    FriendJoinScreen* invalid = openLink(owner + QStringLiteral(".0000000000000000"));
    ASSERT_TRUE(outcomeShown());
    clock.advance(400ms);  // its way in
    settle();
    checkCard(invalid, "friends-join-invalid-" + mode(), friendJoinColours::failure);
    closeAndWait(invalid);

    // The code is made up here as well, yet the outcome is the user's own link and not an invalid
    // one: whose link it is gets decided before the code counts.
    FriendJoinScreen* self = openLink(scanner + QStringLiteral(".0000000000000000"));
    ASSERT_TRUE(outcomeShown());
    clock.advance(400ms);
    settle();
    checkCard(self, "friends-join-self-" + mode(), friendJoinColours::self);
}

INSTANTIATE_TEST_SUITE_P(Modes, FriendJoinPicturesTest, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         [](const auto& param) { return param.param == ThemeMode::dark ? "dark" : "light"; });

}  // namespace
}  // namespace vrex::testing
