// The trust notice: the continue button's state, what confirming stores on the device and on the
// account, the refusal of Back and Escape, the links, and the account check that hands on an
// account that already confirmed elsewhere.
#include "tests/app/features/accounts/guides/GuidesFixture.h"

#include <QAccessible>

using namespace vrex;
using namespace vrex::testing;

namespace {

// Drives the screen with real clicks and keys, then compares what is on screen with the device
// flags in the store, the account's dismissals in the backend and sessionNotified, which counts
// what the router session is told. Flags, seeded dismissals and scripted engines have to be in
// place before the window opens, because the screen starts its account check as it appears. Tests
// that expect the check to end in the notice mostly go through openNotice; those where the loader
// stays call openWindow themselves.
class TrustDisclaimerTest : public GuidesTest {
protected:
    // The notice on screen for a signed-in user whose account holds no dismissals.
    void openNotice(std::optional<AppUser> user)
    {
        // Set before the window opens, so a later false can only come from confirming; the store
        // starts empty, where the flag would read as nullopt.
        setFlag("trust_disclaimer_pending", true);
        openWindow(std::move(user), QStringLiteral("/trust-disclaimer"));
        ASSERT_NE(trust(), nullptr);
        ASSERT_TRUE(runUntil([&] { return !trust()->isChecking(); }));
    }
    // Looked up on each call, since closing the window destroys the page and a kept pointer would
    // dangle in the tests that open several windows.
    GradientButton* button() const { return trust()->continueButton(); }
};

TEST_F(TrustDisclaimerTest, continueIsEnabledExactlyWhileTheAgreementIsTicked)
{
    openNotice(signedInUser());
    EXPECT_TRUE(trust()->content()->isVisible());
    EXPECT_FALSE(trust()->loader()->isVisible());
    EXPECT_FALSE(button()->enabledLook());
    // click() settles before it returns, so a store begun by this tap would have had its queued
    // work delivered before the flag is read.
    click(button());
    EXPECT_EQ(flag("trust_disclaimer_pending"), std::optional<bool>(true));  // a disabled button does nothing

    click(trust()->agreeBox());
    EXPECT_TRUE(trust()->agreed());
    EXPECT_TRUE(trust()->agreeBox()->value());
    EXPECT_TRUE(button()->enabledLook());

    // Space on the focused box unticks it again, and the button follows.
    press(trust()->agreeBox(), Qt::Key_Space);
    EXPECT_FALSE(trust()->agreed());
    EXPECT_FALSE(button()->enabledLook());
    press(trust()->agreeBox(), Qt::Key_Space);
    EXPECT_TRUE(button()->enabledLook());
    // Ticking and unticking is local to the page: the router session hears nothing until the
    // answers are confirmed.
    EXPECT_EQ(sessionNotified, 0);
}

TEST_F(TrustDisclaimerTest, confirmingStoresTheAnswersInOrderAndTellsTheRouter)
{
    // dismissed has three states: nullopt means the key was never written, which differs from a
    // stored false. account is the exact set of keys expected on the server, so an extra one fails
    // too.
    struct Case {
        const char* name;
        bool dontShowAgain;
        std::optional<bool> dismissed;
        QSet<QString> account;
    };
    const std::vector<Case> cases{
        {"agreement only", false, std::nullopt, {"consent"}},
        {"agreement and don't show again", true, true, {"consent", "trust"}},
    };
    // Each case signs in as another subject, because clearing the store empties only the device.
    // With the same account, the "consent" left by the first case would already be there when the
    // second one starts.
    int subject = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Does nothing on the first pass, when no window is open yet. Later it takes the old page
        // down before the store is emptied under it.
        closeWindow();
        awaitTask(store->clear());
        const AppUser user = signedInUser(QString::number(subject++));
        openNotice(user);
        // Analytics is shared by the whole process and was switched on by the case before, so on
        // the second pass this also shows that emptying the store takes the consent away.
        EXPECT_FALSE(Analytics::instance().enabled());
        click(trust()->agreeBox());
        if (c.dontShowAgain) click(trust()->dontShowAgainBox());
        click(button());
        // openWindow sets the counter back to 0, so 1 means exactly one notice to the router in
        // this case. Waiting for both conditions leaves open which of them comes first.
        ASSERT_TRUE(runUntil([&] { return sessionNotified == 1 && !trust()->isSaving(); }));
        EXPECT_EQ(flag("trust_disclaimer_pending"), std::optional<bool>(false));
        EXPECT_EQ(flag("analytics_consent_v1"), std::optional<bool>(true));
        EXPECT_TRUE(Analytics::instance().enabled());
        EXPECT_EQ(flag("trust_disclaimer_dismissed"), c.dismissed);
        // Polled separately, as the end of saving does not have to mean that the account's
        // document is already written.
        ASSERT_TRUE(runUntil([&] { return serverDismissals(user.uid) == c.account; })) << serverDismissals(user.uid).size();
    }
}

TEST_F(TrustDisclaimerTest, aSecondTapWhileSavingDoesNothing)
{
    openNotice(signedInUser());
    click(trust()->agreeBox());
    // Both taps in one turn: the first is still storing when the second comes.
    runUnawaited(trust()->confirmAndContinue());
    EXPECT_TRUE(trust()->isSaving());
    EXPECT_TRUE(button()->busy());
    // Sent without the click() helper, which settles afterwards and could let the first save
    // finish before the next call.
    QTest::mouseClick(button(), Qt::LeftButton, {}, button()->rect().center());
    // Calls the method directly, past the busy button, so the screen's own refusal of a second
    // save is tested as well.
    runUnawaited(trust()->confirmAndContinue());
    ASSERT_TRUE(runUntil([&] { return !trust()->isSaving(); }));
    settle();
    // A second save that got through would have told the router again and made this 2.
    EXPECT_EQ(sessionNotified, 1);
    EXPECT_FALSE(button()->busy());
}

TEST_F(TrustDisclaimerTest, withNobodySignedInTheDeviceIsStillToldAndTheAccountIsLeftAlone)
{
    // The backend has a user (a write would pass its rules), but the session has nobody.
    const QString uid = signInAs("7");
    openNotice(std::nullopt);
    click(trust()->agreeBox());
    click(trust()->dontShowAgainBox());
    click(button());
    ASSERT_TRUE(runUntil([&] { return sessionNotified == 1; }));
    EXPECT_EQ(flag("trust_disclaimer_pending"), std::optional<bool>(false));
    EXPECT_EQ(flag("trust_disclaimer_dismissed"), std::optional<bool>(true));
    EXPECT_EQ(flag("analytics_consent_v1"), std::optional<bool>(true));
    // That nothing was written can only be judged after waiting: moving the app clock on and
    // settling gives a delayed write its chance to run.
    clock.advance(std::chrono::seconds(5));
    settle();
    EXPECT_FALSE(exists(QStringLiteral("userPrefs/") + uid));
}

TEST_F(TrustDisclaimerTest, backAndEscapeAreRefusedWhileTheNoticeShows)
{
    openNotice(signedInUser());
    // Home lies below the notice, so there is a page to go back to and staying put really is a
    // refusal.
    ASSERT_EQ(router->rootNavigator().entries().size(), 2u);
    // maybePop also returns true when a page does close, so the result alone proves little; the
    // location checked after it tells the two apart.
    EXPECT_TRUE(router->maybePop());  // handled: refused
    settle();
    EXPECT_EQ(topPage(), QStringLiteral("/trust-disclaimer"));
    // pressEscape sends the key to the focused widget, so focus is put inside the page, where a
    // user's key press would arrive.
    trust()->agreeBox()->setFocus();
    pressEscape();
    EXPECT_EQ(topPage(), QStringLiteral("/trust-disclaimer"));
    EXPECT_NE(trust(), nullptr);
}

TEST_F(TrustDisclaimerTest, theLoaderDoesNotHoldThePage)
{
    // The account's dismissals never arrive: the loader stays, and Back still leaves.
    const AppUser user = signedInUser();
    auto engine = scripted();
    // The read is scripted to hang and the engine installed before the window opens; otherwise the
    // check would already be running against the embedded backend.
    engine->script(QStringLiteral("userPrefs/") + user.uid, ScriptedEngine::Outcome::Hang);
    firestore::Firestore::install(firestore::Firestore(engine));
    openWindow(user, QStringLiteral("/trust-disclaimer"));
    ASSERT_NE(trust(), nullptr);
    EXPECT_TRUE(trust()->isChecking());
    EXPECT_TRUE(trust()->loader()->isVisible());
    EXPECT_FALSE(trust()->content()->isVisible());
    // The same call as in the refusal test also returns true here, but this time the page goes and
    // home is on top.
    EXPECT_TRUE(router->maybePop());
    settle();
    EXPECT_EQ(topPage(), QStringLiteral("/"));
}

TEST_F(TrustDisclaimerTest, theLinksOpenTheirPagesOutsideAndAFailureShowsNothing)
{
    openNotice(signedInUser());
    click(trust()->ageLink());
    press(trust()->privacyLink(), Qt::Key_Return);
    press(trust()->ageLink(), Qt::Key_Space);
    // The order is age by click, privacy by Return, age by Space, so index 1 is the privacy page.
    ASSERT_EQ(links.opened.size(), 3u);
    EXPECT_EQ(links.opened[0], QUrl(TrustDisclaimerScreen::ageSectionAddress()));
    EXPECT_EQ(links.opened[0].path(), QStringLiteral("/web/terms.html"));
    EXPECT_EQ(links.opened[0].fragment(), QStringLiteral("vek"));
    EXPECT_EQ(links.opened[1].path(), QStringLiteral("/web/privacy-policy.html"));
    EXPECT_EQ(links.opened[1].host(), AppConfig::siteHost());
    EXPECT_EQ(links.opened[1].scheme(), QStringLiteral("https"));
    for (const auto mode : links.modes) EXPECT_EQ(mode, LinkLauncher::Mode::ExternalApplication);

    // Two ways to fail: first the launcher answers false, then it throws. It records the address
    // before either, so the three earlier links plus these two make five.
    links.answer = false;
    click(trust()->privacyLink());
    links.failWith = true;
    click(trust()->privacyLink());
    EXPECT_EQ(links.opened.size(), 5u);
    EXPECT_EQ(router::noteMessenger()->current(), nullptr);
    EXPECT_EQ(topPage(), QStringLiteral("/trust-disclaimer"));
}

TEST_F(TrustDisclaimerTest, theBoxesAndLinksAreAnnouncedByTheirTexts)
{
    openNotice(signedInUser());
    QAccessibleInterface* agree = QAccessible::queryAccessibleInterface(trust()->agreeBox());
    ASSERT_NE(agree, nullptr);
    EXPECT_EQ(agree->role(), QAccessible::CheckBox);
    EXPECT_EQ(agree->text(QAccessible::Name), english->trustDisclaimerAgree());
    EXPECT_FALSE(agree->state().checked);
    click(trust()->agreeBox());
    // Read through the interface fetched before the click, so the state must follow the box and
    // not be a copy from when it was queried.
    EXPECT_TRUE(agree->state().checked);
    QAccessibleInterface* link = QAccessible::queryAccessibleInterface(trust()->privacyLink());
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->role(), QAccessible::Link);
    EXPECT_EQ(link->text(QAccessible::Name), english->analyticsNoticeLink());
    EXPECT_EQ(trust()->dontShowAgainBox()->label(), english->trustDontShowAgain());
    EXPECT_TRUE(trust()->dontShowAgainBox()->isCompact());
    EXPECT_EQ(button()->accessibleName(), english->trustContinue());
}

// --- the account check ---

TEST_F(TrustDisclaimerTest, anAccountThatConfirmedElsewhereIsHandedOnFromTheLoader)
{
    const AppUser user = signedInUser();
    seedDismissals(user.uid, {"trust", "welcome", "consent"});
    setFlag("trust_disclaimer_pending", true);
    setFlag("welcome_pending", true);
    // Not openNotice, which waits for the check to end: here the screen stays in its checking
    // state after handing on.
    openWindow(user, QStringLiteral("/trust-disclaimer"));
    ASSERT_TRUE(runUntil([&] { return sessionNotified == 1; }));
    settle();
    // The fixture's routes have no redirect, so the page remains after the router is told and can
    // be inspected: the loader is still up and the notice has not taken its place.
    EXPECT_TRUE(trust()->isChecking());
    EXPECT_TRUE(trust()->loader()->isVisible());
    EXPECT_FALSE(trust()->content()->isVisible());
    EXPECT_EQ(flag("analytics_consent_v1"), std::optional<bool>(true));
    EXPECT_EQ(flag("trust_disclaimer_pending"), std::optional<bool>(false));
    EXPECT_EQ(flag("trust_disclaimer_dismissed"), std::optional<bool>(true));
    EXPECT_EQ(flag("welcome_pending"), std::optional<bool>(false));
    EXPECT_EQ(flag("welcome_dismissed"), std::optional<bool>(true));
}

TEST_F(TrustDisclaimerTest, theNoticeShowsWhenTheAccountCannotHandItOn)
{
    struct Case {
        const char* name;
        QStringList server;
        bool deviceConsent;
        std::optional<bool> consentAfter;
        std::optional<bool> welcomeDismissedAfter;
    };
    // Handing on takes both "trust" and "consent". In the first case "trust" alone changes nothing
    // on the device; in the second, consent and the welcome dismissal are copied over although the
    // notice still has to be shown.
    const std::vector<Case> cases{
        {"trust without consent, no consent here", {"trust"}, false, std::nullopt, std::nullopt},
        {"consent and welcome only", {"consent", "welcome"}, false, true, true},
        {"nothing on the account", {}, false, std::nullopt, std::nullopt},
    };
    int subject = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        closeWindow();
        awaitTask(store->clear());
        const AppUser user = signedInUser(QString::number(subject++));
        // With an empty list nothing is seeded, so the last case runs against an account for which
        // no dismissals were stored.
        if (!c.server.isEmpty()) seedDismissals(user.uid, c.server);
        setFlag("trust_disclaimer_pending", true);
        openWindow(user, QStringLiteral("/trust-disclaimer"));
        ASSERT_TRUE(runUntil([&] { return !trust()->isChecking(); }));
        EXPECT_TRUE(trust()->content()->isVisible());
        // Copying keys from the account is not enough to tell the router; in the second case the
        // flags change and the count stays 0.
        EXPECT_EQ(sessionNotified, 0);
        EXPECT_EQ(flag("analytics_consent_v1"), c.consentAfter);
        EXPECT_EQ(flag("trust_disclaimer_dismissed"), std::nullopt);
        EXPECT_EQ(flag("welcome_dismissed"), c.welcomeDismissedAfter);
    }
}

TEST_F(TrustDisclaimerTest, anUnreadableAccountShowsTheNoticeAndNobodySignedInReadsNothing)
{
    const AppUser user = signedInUser();
    auto engine = scripted();
    engine->script(QStringLiteral("userPrefs/") + user.uid, ScriptedEngine::Outcome::Fail);
    firestore::Firestore::install(firestore::Firestore(engine));
    openWindow(user, QStringLiteral("/trust-disclaimer"));
    ASSERT_TRUE(runUntil([&] { return !trust()->isChecking(); }));
    // One read and no retry: the failure ends the check and the notice shows.
    EXPECT_EQ(engine->documentReads(QStringLiteral("userPrefs/") + user.uid), 1);

    closeWindow();
    openWindow(std::nullopt, QStringLiteral("/trust-disclaimer"));
    ASSERT_TRUE(runUntil([&] { return !trust()->isChecking(); }));
    // The scripted engine is still installed and its count runs on from the first window, so an
    // unchanged 1 means that the session without a user read nothing.
    EXPECT_EQ(engine->documentReads(QStringLiteral("userPrefs/") + user.uid), 1);
}

}  // namespace
