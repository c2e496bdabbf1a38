// The welcome guide: routed (the answer stored, the router told, Back refused, the account check)
// and reopened from the profile (nothing stored, nothing read, Back closes it), and the setter
// card's link.
#include "core/routes/HoldType.h"
#include "features/accounts/presentation/GuidePainter.h"
#include "tests/app/features/accounts/guides/GuidesFixture.h"

#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/HitArea.h"

using namespace vrex;
using namespace vrex::testing;

namespace {

// Opens the welcome guide through its two entrances and checks what each leaves in the local
// store, in the account's dismissals on the server and in the count of session notifications.
// openRouted and openReopened bring the window to the matching state and return once the page is
// ready, so a test can go straight to its input. Tests of the account check call openWindow
// themselves, because they look at what happens during that check. The page is fetched again
// through welcome() at each use, since that lookup gives null once the guide has closed.
class WelcomeGuideTest : public GuidesTest {
protected:
    void openRouted(std::optional<AppUser> user)
    {
        setFlag("welcome_pending", true);
        openWindow(std::move(user), QStringLiteral("/welcome"));
        ASSERT_NE(welcome(), nullptr);
        // While the check runs the page shows its loader and hides its content, so a test that
        // clicks must not start before this is over.
        ASSERT_TRUE(runUntil([&] { return !welcome()->isChecking(); }));
    }
    // The guide reopened from the profile, above the home page.
    void openReopened(std::optional<AppUser> user)
    {
        openWindow(std::move(user), QString());
        openWelcomeGuide(view);
        settle();
        ASSERT_NE(welcome(), nullptr);
        ASSERT_TRUE(welcome()->isReopened());
    }
    GradientButton* button() const { return welcome()->continueButton(); }
};

TEST_F(WelcomeGuideTest, routedContinuingStoresTheAnswerAndTellsTheRouter)
{
    struct Case {
        const char* name;
        bool dontShowAgain;
        // No value means that the flag must be absent from the store, which differs from a stored
        // false.
        std::optional<bool> dismissed;
        QSet<QString> account;
    };
    const std::vector<Case> cases{
        {"box not ticked", false, std::nullopt, {}},
        {"box ticked", true, true, {"welcome"}},
    };
    // Each case signs in with its own uid, 1 and then 2, so the dismissals of one case cannot be
    // taken for those of the next.
    int subject = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        closeWindow();
        // Flags left by the case before would otherwise be compared with this case's expectations.
        awaitTask(store->clear());
        const AppUser user = signedInUser(QString::number(subject++));
        openRouted(user);
        EXPECT_EQ(welcome()->titleView()->text(), english->welcomeTitle());
        EXPECT_EQ(welcome()->appBar(), nullptr);
        ASSERT_NE(welcome()->dontShowAgainBox(), nullptr);
        EXPECT_TRUE(button()->enabledLook());
        EXPECT_EQ(button()->accessibleName(), english->welcomeStart());
        if (c.dontShowAgain) press(welcome()->dontShowAgainBox(), Qt::Key_Space);
        EXPECT_EQ(welcome()->dontShowAgain(), c.dontShowAgain);
        click(button());
        // Waits for both signs: the router may be told while the save is still running, and the
        // flags below are read after it.
        ASSERT_TRUE(runUntil([&] { return sessionNotified == 1 && !welcome()->isSaving(); }));
        EXPECT_EQ(flag("welcome_pending"), std::optional<bool>(false));
        EXPECT_EQ(flag("welcome_dismissed"), c.dismissed);
        // Moves the test clock on before the server is read, so that a write waiting for the clock
        // has had its time. With the box not ticked, this also gives an unwanted write the chance
        // to show.
        clock.advance(std::chrono::seconds(5));
        settle();
        EXPECT_EQ(serverDismissals(user.uid), c.account);
    }
}

TEST_F(WelcomeGuideTest, aSecondTapWhileSavingDoesNothing)
{
    openRouted(signedInUser());
    // Started without waiting for it, so the lines below see the page in the middle of its save.
    runUnawaited(welcome()->continueOn());
    EXPECT_TRUE(welcome()->isSaving());
    EXPECT_TRUE(button()->busy());
    // The second attempt comes both ways, as a click on the busy button and as a direct call to
    // continueOn(). Neither may add to the one notification expected below.
    QTest::mouseClick(button(), Qt::LeftButton, {}, button()->rect().center());
    runUnawaited(welcome()->continueOn());
    ASSERT_TRUE(runUntil([&] { return !welcome()->isSaving(); }));
    // Lets a late second notification arrive before the count is read.
    settle();
    EXPECT_EQ(sessionNotified, 1);
}

TEST_F(WelcomeGuideTest, routedBackAndEscapeAreRefusedWhileTheGuideShows)
{
    openRouted(signedInUser());
    // True only says that the request was dealt with, not that a page closed. The top page is what
    // shows the refusal.
    EXPECT_TRUE(router->maybePop());
    settle();
    EXPECT_EQ(topPage(), QStringLiteral("/welcome"));
    // Key events go to the focused widget, so the focus is put inside the guide first.
    button()->setFocus();
    pressEscape();
    EXPECT_EQ(topPage(), QStringLiteral("/welcome"));
}

TEST_F(WelcomeGuideTest, reopenedItOnlyClosesAndNeverReadsTheAccount)
{
    const AppUser user = signedInUser();
    // With this dismissal on the server, a routed guide would be handed on from its loader. A
    // reopened one has to show its content all the same.
    seedDismissals(user.uid, {"welcome"});
    auto engine = scripted();
    // Put in place before the window opens, so reads made while opening are counted too.
    firestore::Firestore::install(firestore::Firestore(engine));
    setFlag("welcome_pending", true);
    openReopened(user);
    EXPECT_FALSE(welcome()->isChecking());
    EXPECT_TRUE(welcome()->content()->isVisible());
    EXPECT_EQ(welcome()->titleView(), nullptr);
    EXPECT_EQ(welcome()->dontShowAgainBox(), nullptr);
    ASSERT_NE(welcome()->appBar(), nullptr);
    EXPECT_TRUE(welcome()->appBar()->isVisible());
    auto* barTitle = welcome()->appBar()->findChild<StyledText*>(QStringLiteral("welcomeBarTitle"));
    ASSERT_NE(barTitle, nullptr);
    EXPECT_EQ(barTitle->text(), english->welcomeOpenGuide());
    // Without this check the loop below would pass on an empty list and prove nothing.
    EXPECT_FALSE(welcome()->findChildren<StyledText*>().isEmpty());
    for (auto* text : welcome()->findChildren<StyledText*>()) EXPECT_NE(text->text(), english->welcomeTitle());
    EXPECT_EQ(button()->accessibleName(), english->welcomeDone());
    // Taken with the guide already open. After it has been closed in three ways the keys must be
    // the same.
    const QStringList before = store->getKeys();

    // Back (the app bar's arrow) closes it.
    click(welcome()->findChild<HitArea*>(QStringLiteral("welcomeBack")));
    EXPECT_EQ(welcome(), nullptr);
    EXPECT_EQ(topPage(), QStringLiteral("/"));

    // So does Escape, and so does its button; nothing is stored or read.
    openWelcomeGuide(view);
    settle();
    ASSERT_NE(welcome(), nullptr);
    welcome()->setFocus();
    pressEscape();
    EXPECT_EQ(welcome(), nullptr);
    openWelcomeGuide(view);
    settle();
    click(button());
    EXPECT_EQ(welcome(), nullptr);
    EXPECT_EQ(topPage(), QStringLiteral("/"));
    EXPECT_EQ(sessionNotified, 0);
    EXPECT_EQ(store->getKeys(), before);
    // Equal keys do not rule out a changed value, so the flag set at the start is checked on its
    // own.
    EXPECT_EQ(flag("welcome_pending"), std::optional<bool>(true));
    EXPECT_EQ(engine->documentReads(QStringLiteral("userPrefs/") + user.uid), 0);
}

TEST_F(WelcomeGuideTest, theSetterLinkOpensTheHoldModulePage)
{
    struct Case {
        const char* name;
        bool reopened;
        // Key_unknown stands for a mouse click; another value is the key to press.
        Qt::Key key;
    };
    for (const Case& c : {Case{"routed, click", false, Qt::Key_unknown}, Case{"reopened, Enter", true, Qt::Key_Return}}) {
        SCOPED_TRACE(c.name);
        closeWindow();
        if (c.reopened) openReopened(std::nullopt);
        else openRouted(std::nullopt);
        TextLink* link = welcome()->setterLink();
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->text(), english->welcomeSetterLink());
        if (c.key == Qt::Key_unknown) click(link);
        else press(link, c.key);
        EXPECT_EQ(topPage(), QStringLiteral("/hold-module"));
    }
}

TEST_F(WelcomeGuideTest, anAccountThatDismissedTheGuideIsHandedOnFromTheLoader)
{
    const AppUser user = signedInUser();
    seedDismissals(user.uid, {"welcome"});
    setFlag("welcome_pending", true);
    // Not openRouted, which waits for the check to end: here the page stays on its loader while
    // the router is told to move on.
    openWindow(user, QStringLiteral("/welcome"));
    ASSERT_TRUE(runUntil([&] { return sessionNotified == 1; }));
    settle();
    EXPECT_TRUE(welcome()->isChecking());
    EXPECT_TRUE(welcome()->loader()->isVisible());
    EXPECT_FALSE(welcome()->content()->isVisible());
    // The account's dismissal is now stored locally, although nobody pressed the button.
    EXPECT_EQ(flag("welcome_pending"), std::optional<bool>(false));
    EXPECT_EQ(flag("welcome_dismissed"), std::optional<bool>(true));
    // The loader does not hold the page.
    EXPECT_TRUE(router->maybePop());
    settle();
    EXPECT_EQ(topPage(), QStringLiteral("/"));
}

TEST_F(WelcomeGuideTest, otherDismissalsAreAppliedAndTheGuideShows)
{
    const AppUser user = signedInUser();
    seedDismissals(user.uid, {"trust"});
    setFlag("welcome_pending", true);
    openWindow(user, QStringLiteral("/welcome"));
    ASSERT_TRUE(runUntil([&] { return !welcome()->isChecking(); }));
    EXPECT_EQ(sessionNotified, 0);
    // The names differ between the two places: "trust" in the account becomes
    // trust_disclaimer_dismissed in the store.
    EXPECT_EQ(flag("trust_disclaimer_dismissed"), std::optional<bool>(true));
    EXPECT_EQ(flag("welcome_pending"), std::optional<bool>(true));
}

TEST_F(WelcomeGuideTest, theGuideHoldsTheFourTopicsTheColoursAndTheSetterCard)
{
    openRouted(std::nullopt);
    const std::vector<GuideArt> arts{GuideArt::walls, GuideArt::routes, GuideArt::training, GuideArt::friends};
    for (int i = 0; i < 4; ++i) {
        auto* panel = welcome()->findChild<GuideArtPanel*>(QStringLiteral("welcomeArt") + QString::number(i));
        ASSERT_NE(panel, nullptr);
        // The number in the object name must match the place in the list, so welcomeArt2 has to
        // show the training picture.
        EXPECT_EQ(panel->art(), arts[static_cast<std::size_t>(i)]);
        EXPECT_EQ(panel->height(), 92);
    }
    const QStringList texts = [&] {
        QStringList all;
        for (auto* text : welcome()->findChildren<StyledText*>()) all << text->text();
        return all;
    }();
    for (const QString& expected :
         {english->welcomeIntro(), english->welcomeWallsTitle(), english->welcomeRoutesBody(), english->welcomeTrainTitle(),
          english->welcomeInviteBody(), english->welcomeColorsTitle(), english->welcomeColorStart(),
          english->welcomeColorMovement(), english->welcomeColorTop(), english->welcomeColorFeet(),
          english->welcomeColorZone(), english->welcomeColorForbidden(), english->welcomeSetterTitle(),
          english->welcomeSetterBody()}) {
        EXPECT_TRUE(texts.contains(expected)) << expected.toStdString();
    }
    // The colour rows, in the roles' order.
    QWidget* card = welcome()->findChild<QWidget*>(QStringLiteral("welcomeColorsCard"));
    ASSERT_NE(card, nullptr);
    // Starts below zero so that a first dot at y 0 still counts as lower than the one before.
    int lastY = -1;
    for (const HoldType type : kHoldTypes) {
        auto* dot = card->findChild<QWidget*>(QStringLiteral("welcomeHold-") + holdTypeName(type));
        ASSERT_NE(dot, nullptr);
        EXPECT_EQ(dot->size(), QSize(16, 16));
        // Measured in the card's coordinates, because a dot's own position is relative to its
        // direct parent and would not compare across rows.
        const int y = dot->mapTo(card, QPoint(0, 0)).y();
        EXPECT_GT(y, lastY);
        lastY = y;
    }
}

}  // namespace
