// The pieces of the sign-in page: the Google button's states, the logo's size, the legal links,
// the language button, the keyboard, the texts' language and the entrance.
#include "core/widgets/controls/WrapRow.h"
#include "core/config/AppConfig.h"
#include "core/localization/LanguagePickerScreen.h"
#include "core/localization/LocaleNotifier.h"
#include "core/theme/ProgressRing.h"
#include "core/utils/OpenLink.h"
#include "core/widgets/StyledText.h"
#include "features/accounts/domain/AuthFailure.h"
#include "features/accounts/presentation/BrandLogo.h"
#include "features/accounts/presentation/LegalLink.h"
#include "features/accounts/presentation/LoginSignIn.h"
#include "platform/motion/Curves.h"
#include "tests/app/features/accounts/login/LoginFixture.h"

#include <QAccessible>
#include <QGraphicsEffect>
#include <QPushButton>

using namespace std::chrono_literals;

namespace vrex::testing {
namespace {

// The ways the service can end a run: with a user, with no user, or with an error. The button has
// to recover from each.
enum class RunEnd { signedIn, cancelled, failed };

class GoogleButtonStateTest : public LoginTest, public ::testing::WithParamInterface<RunEnd> {};

// The run is held open by leaving the call unanswered, which gives time to inspect the busy state;
// then the parameter chooses the answer. The checks after it are the same for all three ends.
TEST_P(GoogleButtonStateTest, spinsAndIgnoresPressesWhileItsSignInRunsThenShowsItsLabelAgain)
{
    EXPECT_FALSE(google()->loading());
    EXPECT_TRUE(google()->actionEnabled());
    EXPECT_FALSE(google()->spinner()->isVisible());
    EXPECT_EQ(google()->label(), english->loginWithGoogle());

    clickGoogle();
    // Waiting for the recorded call proves that the run has got as far as the service, so the
    // button is looked at in the middle of it.
    ASSERT_TRUE(signInsAsked(1));
    EXPECT_TRUE(google()->loading());
    EXPECT_FALSE(google()->actionEnabled());
    EXPECT_TRUE(google()->spinner()->isVisible());
    EXPECT_EQ(google()->spinner()->width(), googleButtonMetrics::spinnerSize);
    // Centred in the button.
    EXPECT_LE(std::abs(google()->spinner()->geometry().center().x() - google()->rect().center().x()), 1);
    // Off for the keyboard too, and announced as disabled.
    EXPECT_EQ(google()->focusPolicy(), Qt::NoFocus);
    // The same interface is read again after the run, which shows that its state follows the
    // button and is not a copy from the time of the query.
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(google());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->role(), QAccessible::Button);
    EXPECT_EQ(button->text(QAccessible::Name), english->loginWithGoogle());
    EXPECT_TRUE(button->state().disabled);

    switch (GetParam()) {
    case RunEnd::signedIn: repository->calls[0]->answer.complete(signedInUser()); break;
    case RunEnd::cancelled: repository->calls[0]->answer.complete(std::nullopt); break;
    case RunEnd::failed:
        // Travels as an exception through the awaiting signIn, unlike a cancelled sign-in, which
        // is an ordinary empty result.
        repository->calls[0]->answer.completeError(std::make_exception_ptr(AuthUnknownFailure("x")));
        break;
    }
    // Also holds for signedIn: these routes keep the page in place, so google() still has a page
    // to look in.
    ASSERT_TRUE(runIdle());
    EXPECT_FALSE(google()->loading());
    EXPECT_TRUE(google()->actionEnabled());
    EXPECT_FALSE(google()->spinner()->isVisible());
    EXPECT_EQ(google()->focusPolicy(), Qt::StrongFocus);
    EXPECT_FALSE(button->state().disabled);
}

// The returned text ends the test's name, as in Ends/GoogleButtonStateTest.<test>/cancelled, so it
// must differ for each value and hold just letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Ends, GoogleButtonStateTest,
                         ::testing::Values(RunEnd::signedIn, RunEnd::cancelled, RunEnd::failed),
                         [](const ::testing::TestParamInfo<RunEnd>& param) {
                             switch (param.param) {
                             case RunEnd::signedIn: return std::string("signedIn");
                             case RunEnd::cancelled: return std::string("cancelled");
                             case RunEnd::failed: return std::string("failed");
                             }
                             // Not reached for the listed values; it gives the function a result
                             // after the switch.
                             return std::string();
                         });

TEST_F(LoginTest, theButtonsShadowIsNoPartOfIt)
{
    // A click in the room below the button, where its shadow falls, starts nothing.
    GoogleButton* button = google();
    // The button sits in a slot that is larger by the shadow's margins. The shadow is painted in
    // that room, and the button's own rectangle stays the area that takes clicks.
    QWidget* slot = button->parentWidget();
    ASSERT_NE(qobject_cast<GoogleButtonSlot*>(slot), nullptr);
    EXPECT_EQ(button->geometry(), slot->rect().marginsRemoved(googleButtonMetrics::shadowRoom));
    // Two pixels up from the slot's height is its last row but one, which lies below the button as
    // long as the bottom margin is at least 2.
    QTest::mouseClick(slot, Qt::LeftButton, {}, QPoint(slot->width() / 2, slot->height() - 2));
    // Lets queued work run first, so a sign-in that was started late would still be found.
    settle();
    EXPECT_TRUE(repository->calls.empty());
    EXPECT_EQ(button->height(), googleButtonMetrics::height);
    EXPECT_EQ(button->width(), screen()->column()->width() - googleButtonMetrics::shadowRoom.left() -
                                   googleButtonMetrics::shadowRoom.right());
}

TEST_F(LoginTest, theLogoTakesItsSideFromTheWindowsShorterSide)
{
    struct Case {
        QSize window;
        int side;
    };
    // The expected side is 0.42 of the shorter window side, held between 120 and 190. The last row
    // is the fixture's own window size: 0.42 × 640 is 268.8, so 190.
    const Case cases[] = {
        {{300, 200}, 120},   // 84, clamped up
        {{1000, 600}, 190},  // 252, clamped down
        {{400, 900}, 168},   // 0.42 × 400
        {{980, 640}, 190},
    };
    for (const Case& c : cases) {
        // The widths differ in every row, so the width alone names the failing case.
        SCOPED_TRACE(c.window.width());
        scope->resize(c.window);
        settle();
        BrandLogo* logo = screen()->brandLogo();
        EXPECT_EQ(logo->side(), c.side);
        EXPECT_EQ(logo->tileRect().size(), QSize(c.side, c.side));
        // The free function must agree with the widget, so that code which measures without a logo
        // gets the same side.
        EXPECT_EQ(brandLogoSide(c.window), c.side);
    }
    QAccessibleInterface* image = QAccessible::queryAccessibleInterface(screen()->brandLogo());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->role(), QAccessible::Graphic);
    EXPECT_EQ(image->text(QAccessible::Name), "Vrex");
}

// What the system was asked to open, answering as told.
class RecordingLinkLauncher final : public LinkLauncher {
public:
    // Installs itself for the whole process, so create it before the click and keep no more than
    // one alive: a second would take over, and the end of either would uninstall both.
    explicit RecordingLinkLauncher(bool opens) : opens_(opens) { LinkLauncher::install(this); }
    // Uninstalls before the object is gone, so no later link reaches a dead launcher.
    ~RecordingLinkLauncher() override { LinkLauncher::install(nullptr); }

    bool launch(const QUrl& url, Mode mode) override
    {
        // Each attempt is recorded, also a refused one, so the size of the list shows whether a
        // second way was tried.
        asked.push_back({url, mode});
        return opens_;
    }
    std::vector<std::pair<QUrl, Mode>> asked;

private:
    bool opens_;
};

TEST_F(LoginTest, theLegalLinksOpenTheTermsAndThePrivacyPolicyOfTheWebSite)
{
    RecordingLinkLauncher launcher(true);
    const QString host = AppConfig::siteHost();
    // With an empty host the expected URLs below would name no server and the comparison would
    // prove little.
    ASSERT_FALSE(host.isEmpty());

    LegalLink* terms = screen()->termsLink();
    LegalLink* privacy = screen()->privacyLink();
    EXPECT_EQ(terms->label(), english->loginEulaLink());
    EXPECT_EQ(privacy->label(), english->privacyPolicyTitle());
    QTest::mouseClick(terms, Qt::LeftButton, {}, terms->rect().center());
    QTest::mouseClick(privacy, Qt::LeftButton, {}, privacy->rect().center());
    // Two clicks, two records: a launch that succeeds is not followed by the second way of
    // opening.
    ASSERT_EQ(launcher.asked.size(), 2u);
    EXPECT_EQ(launcher.asked[0].first, QUrl("https://" + host + "/web/terms.html"));
    EXPECT_EQ(launcher.asked[0].second, LinkLauncher::Mode::ExternalApplication);
    EXPECT_EQ(launcher.asked[1].first, QUrl("https://" + host + "/web/privacy-policy.html"));
    settle();
    EXPECT_EQ(note(), nullptr);

    QAccessibleInterface* link = QAccessible::queryAccessibleInterface(terms);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->role(), QAccessible::Link);
    EXPECT_EQ(link->text(QAccessible::Name), english->loginEulaLink());
    EXPECT_GE(terms->height(), legalLinkMetrics::minHeight);
}

TEST_F(LoginTest, aTermsLinkThatCannotBeOpenedShowsTheNoteAndThePageStays)
{
    // Refuses every attempt, so a single click leaves two records, where a launcher that opens
    // leaves one.
    RecordingLinkLauncher launcher(false);
    LegalLink* terms = screen()->termsLink();
    QTest::mouseClick(terms, Qt::LeftButton, {}, terms->rect().center());
    settle();
    // Outside the application first, then the platform's own way.
    ASSERT_EQ(launcher.asked.size(), 2u);
    EXPECT_EQ(launcher.asked[1].second, LinkLauncher::Mode::PlatformDefault);
    ASSERT_NE(note(), nullptr);
    EXPECT_EQ(note()->message, english->link_open_failed());
    EXPECT_NE(screen(), nullptr);
    // Still one route, so the failure was told by a note and not by a dialog or page on top.
    EXPECT_EQ(rootNavigator().entries().size(), 1u);
}

TEST_F(LoginTest, theLinksStandSideBySideAndWrapWhenNarrow)
{
    WrapRow* row = screen()->legalLinks();
    LegalLink* terms = screen()->termsLink();
    LegalLink* privacy = screen()->privacyLink();
    // The narrowest width at which both links fit on one line: their preferred widths and one gap.
    const int together = terms->sizeHint().width() + legalLinkMetrics::spacing + privacy->sizeHint().width();

    // Forty pixels to spare, so the pair should stand about 20 in from each side. There is no
    // settle() before the checks, so the row has to place its links during the resize itself.
    row->resize(together + 40, row->heightForWidth(together + 40));
    EXPECT_EQ(terms->y(), privacy->y());
    // QRect::right() is the last pixel inside, hence the extra 1. With terms at x 20 and 100 wide,
    // right() is 119, and privacy at 120 plus the gap gives exactly the spacing.
    EXPECT_EQ(privacy->x() - terms->geometry().right() - 1, legalLinkMetrics::spacing);
    // Centred as a pair.
    EXPECT_LE(std::abs(terms->x() - (row->width() - privacy->geometry().right() - 1)), 1);

    // One pixel less than the pair needs, the first width that must wrap.
    row->resize(together - 1, row->heightForWidth(together - 1));
    EXPECT_GT(privacy->y(), terms->y());
    EXPECT_EQ(row->height(), terms->height() + privacy->height() + legalLinkMetrics::rowGap);
    EXPECT_LE(std::abs(privacy->geometry().center().x() - row->width() / 2), 1);
}

TEST_F(LoginTest, theKeyboardReachesTheControlsInOrderAndPressesThem)
{
    RecordingLinkLauncher launcher(true);
    LoginScreen* page = screen();
    // A widget has keyboard focus just while its window is active, so hasFocus() would fail
    // without this.
    QApplication::setActiveWindow(scope);
    page->languageButton()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(page->languageButton()->hasFocus());
    // Each key is sent to the widget named here, wherever the focus is. The hasFocus() checks in
    // between are what prove the order.
    QTest::keyClick(page->languageButton(), Qt::Key_Tab);
    EXPECT_TRUE(google()->hasFocus());
    QTest::keyClick(google(), Qt::Key_Tab);
    EXPECT_TRUE(page->termsLink()->hasFocus());
    QTest::keyClick(page->termsLink(), Qt::Key_Space);
    ASSERT_EQ(launcher.asked.size(), 1u);
    QTest::keyClick(page->termsLink(), Qt::Key_Tab);
    EXPECT_TRUE(page->privacyLink()->hasFocus());
    // Two steps back, from privacy over terms to the button, so the order is tested in both
    // directions.
    QTest::keyClick(page->privacyLink(), Qt::Key_Backtab);
    QTest::keyClick(page->termsLink(), Qt::Key_Backtab);
    ASSERT_TRUE(google()->hasFocus());
    // Qt::Key_Enter is the key on the number pad; the main key is Qt::Key_Return.
    QTest::keyClick(google(), Qt::Key_Enter);
    EXPECT_TRUE(signInsAsked(1));
}

TEST_F(LoginTest, theLanguageButtonOpensThePickerAsAPageAndWaitsForIt)
{
    AccessibleTapTarget* button = screen()->languageButton();
    EXPECT_EQ(button->accessibleName(), english->app_language());
    EXPECT_EQ(button->size(), QSize(loginScreenMetrics::languageButtonSize, loginScreenMetrics::languageButtonSize));
    EXPECT_EQ(button->pos(), QPoint(loginScreenMetrics::languageButtonInset, loginScreenMetrics::languageButtonInset));

    // The task is kept, not awaited yet: it ends when the picker closes, and the picker first has
    // to be found and clicked.
    auto opened = screen()->openLanguageMenu();
    settle();
    auto* picker = view->findChild<LanguagePickerScreen*>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(rootNavigator().entries().size(), 2u);
    // A whole page over the sign-in page.
    EXPECT_EQ(picker->window(), scope);
    EXPECT_GE(picker->width(), view->width() - 2);

    auto* czech = picker->findChild<QPushButton*>("language-cs");
    ASSERT_NE(czech, nullptr);
    QTest::mouseClick(czech, Qt::LeftButton, {}, czech->rect().center());
    // Awaited after the choice; waiting before the click would block on a picker that nobody
    // closes.
    awaitTask(std::move(opened));
    EXPECT_EQ(rootNavigator().entries().size(), 1u);
    EXPECT_EQ(store->getString(kAppLocaleKey), "cs");

    // A click on the button does the same.
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    settle();
    EXPECT_NE(view->findChild<LanguagePickerScreen*>(), nullptr);
    // Leaves the picker without choosing a language, which must also lead back to the sign-in
    // page.
    rootNavigator().pop();
    settle();
    EXPECT_EQ(rootNavigator().entries().size(), 1u);
}

TEST_F(LoginTest, theTextsFollowTheLanguageOfThePlace)
{
    LoginScreen* page = screen();
    EXPECT_EQ(page->findChild<StyledText*>("loginTitle")->text(), english->loginTitle());
    EXPECT_EQ(page->findChild<StyledText*>("loginSubtitle")->text(), english->loginSubtitle());
    EXPECT_EQ(page->findChild<StyledText*>("loginEulaNotice")->text(), english->loginEulaNotice());

    const auto czech = l10n::lookupAppLocalizations(l10n::Locale(u"cs"));
    // Provided above the page while it is on show. The page pointer is used again below, so the
    // texts must change in the living widgets without a new page.
    localizationScope.provide(root, Localization::of(l10n::Locale(u"cs")));
    settle();
    EXPECT_EQ(page->findChild<StyledText*>("loginTitle")->text(), czech->loginTitle());
    EXPECT_EQ(google()->label(), czech->loginWithGoogle());
    EXPECT_EQ(page->termsLink()->label(), czech->loginEulaLink());
    EXPECT_EQ(page->privacyLink()->label(), czech->privacyPolicyTitle());
    EXPECT_EQ(page->languageButton()->accessibleName(), czech->app_language());
}

TEST_F(LoginTest, theColumnFadesAndRisesIntoPlaceOverTheEntranceOnTheAppClock)
{
    // The page from the constructor was built with motion at scale 0 and its entrance is over, so
    // the test leaves it and has a new one built.
    router->go("/home");
    settle();
    // Finishes the old page's deferred deletion, so that screen() below can find just the new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(screen(), nullptr);
    // Must be in force before /login is opened, so that the new page's entrance has a real
    // duration.
    motion::ScopedDurationScale realTime(1);
    router->go("/login");
    settle();
    LoginScreen* page = screen();
    ASSERT_NE(page, nullptr);
    // The column starts a quarter of its height lower: 400 high would mean 100 down. The check
    // that this exceeds 50 keeps the tolerance of 2 small beside the distance.
    const double quarter = page->column()->height() / 4.0;
    ASSERT_GT(quarter, 50);
    EXPECT_NEAR(page->entranceOpacity(), 0, 0.02);
    EXPECT_NEAR(page->entranceShift(), quarter, 2);

    // Half the time has passed, but not half the way: opacity and shift each follow their own
    // easing curve, and the shift is what the curve leaves over, times the quarter.
    clock.advance(LoginScreen::entranceDuration / 2);
    EXPECT_NEAR(page->entranceOpacity(), motion::curves::easeOut(0.5), 0.03);
    EXPECT_NEAR(page->entranceShift(), (1 - motion::curves::easeOutCubic(0.5)) * quarter, 2);
    EXPECT_GT(page->entranceShift(), 0);

    // The second half brings the entrance to its end, where the values must be exact and no longer
    // just near.
    clock.advance(LoginScreen::entranceDuration / 2);
    EXPECT_DOUBLE_EQ(page->entranceOpacity(), 1.0);
    EXPECT_DOUBLE_EQ(page->entranceShift(), 0.0);
    // An enabled effect would go on drawing the column through an offscreen image after there is
    // nothing left to fade.
    EXPECT_FALSE(page->column()->graphicsEffect()->isEnabled());

    // Once only: showing the page again does not replay it.
    page->hide();
    page->show();
    EXPECT_DOUBLE_EQ(page->entranceOpacity(), 1.0);
}

}  // namespace
}  // namespace vrex::testing
