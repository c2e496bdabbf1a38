// The organiser's page as the app registers it at "/comp-panel/:compId", in a routed English window
// of a signed-in session on the embedded backend with the app's rules and the manual clock: the
// loader, the error view, "—" for a missing or deleted competition, the managed page with its bar,
// scale toggle and four tabs; the scorecards upgrade of a scheduled first-version competition only;
// who may open it, by URL; the tabs by mouse and keyboard; delete leaving the page; pictures of each
// tab of a running competition and of the not-available page in both modes.
#include "core/grade/GradeScaleProvider.h"
#include "core/moderation/ProfanityFilter.h"
#include "core/profile/widgets/ProfileTabBar.h"
#include "core/router/RouteErrorScreen.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/AsyncErrorView.h"
#include "core/widgets/BottomSheetFrame.h"
#include "core/widgets/ClimberLoader.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/dialogs/TimedConfirm.h"
#include "core/widgets/grade/GradeScaleToggle.h"
#include "features/competitions/presentation/boulders/CompBouldersEditor.h"
#include "features/competitions/presentation/drafts/CompVisibilityBar.h"
#include "features/competitions/presentation/ranking/CompRankingTab.h"
#include "features/competitions/presentation/results/CompGuestDialog.h"
#include "features/competitions/presentation/screens/CompInfoTab.h"
#include "features/competitions/presentation/settings/CompSettingsTab.h"
#include "platform/async/StreamAwait.h"
#include "tests/app/features/competitions/screens/CompDetailFixture.h"

#include <QScrollArea>
#include <QScrollBar>

namespace vrex::testing {
namespace {

using State = CompOrganizerDetailScreen::State;

// Takes the organiser's page through its states with documents written to the backend from outside
// the page. A test stores its competition, opens the page through the fixture and checks the state
// before it touches a part, since the app bar and the tabs belong to the managed state alone. A
// change made elsewhere is played by writing the document again and settling, after which the same
// page object has to show it. The window, the session and the clock come from the base fixture,
// and screen() gives the page the router shows at that moment, or null once it has been left.
class CompDetailScreenTest : public CompDetailTest {};

TEST_F(CompDetailScreenTest, theLoaderStandsAloneUntilTheDocumentArrivesThenTheManagedPage)
{
    storeComp(QStringLiteral("c1"));
    openDetailWindow();
    // Made in place of the router's page so that nothing is delivered before the first look.
    auto* page = new CompOrganizerDetailScreen(QStringLiteral("c1"), window->window());
    page->setGeometry(window->window()->rect());
    page->show();
    // No events have run since the page was made, so the document cannot have arrived yet. A
    // settle before these checks would skip the loading state they are about.
    EXPECT_EQ(page->state(), State::loading);
    ASSERT_NE(page->loader(), nullptr);
    EXPECT_TRUE(page->loader()->isVisibleTo(page));
    EXPECT_EQ(page->loader()->width(), 56);
    // The distance is the sum of the horizontal and vertical offsets; 2 leaves room for rounding
    // when the page and the loader cannot share an exact centre.
    EXPECT_LE((placeOf(page->loader(), page).center() - page->rect().center()).manhattanLength(), 2);
    EXPECT_EQ(page->appBar(), nullptr);
    EXPECT_EQ(page->errorView(), nullptr);

    settle();
    EXPECT_EQ(page->state(), State::managed);
    // The loader is hidden and not deleted, so it may still be asked here.
    EXPECT_FALSE(page->loader()->isVisibleTo(page));
    ASSERT_NE(page->competition(), std::nullopt);
    EXPECT_EQ(page->competition()->name, "Spring Cup");
    // This page was made by hand, so the router does not know it; it is removed before the fixture
    // takes the window down.
    delete page;
}

TEST_F(CompDetailScreenTest, anIdThatNamesNoDocumentShowsTheErrorViewUnderAPlainBarWithBack)
{
    // With the slash the path becomes competitions/a/b, which has three parts. In Firestore that
    // names a collection and not a document, so the read fails, whereas a well-formed id with
    // nothing behind it is merely missing.
    CompOrganizerDetailScreen* page = openDetail(QStringLiteral("a/b"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->state(), State::error);
    ASSERT_NE(page->errorView(), nullptr);
    EXPECT_TRUE(page->errorView()->isVisibleTo(page));
    EXPECT_FALSE(page->errorView()->message().isEmpty());
    EXPECT_EQ(page->appBar(), nullptr);
    auto* plainBar = page->findChild<FrostedAppBar*>(QStringLiteral("compDetailPlainBar"));
    ASSERT_NE(plainBar, nullptr);
    ASSERT_NE(plainBar->backButton(), nullptr);
    // Retrying reads again and fails again, the page staying as it is.
    if (page->errorView()->retryButton()) {
        click(page->errorView()->retryButton());
        // The page is fetched anew from the router here, so the check holds for whatever stands
        // there after the retry.
        EXPECT_EQ(screen()->state(), State::error);
    }
    click(plainBar->backButton());
    EXPECT_EQ(openedKind(), "panel");
}

TEST_F(CompDetailScreenTest, aMissingCompetitionShowsADashAndOneDeletedWhileShownTurnsIntoIt)
{
    // The id is well formed but nothing is stored under it, which is an answer and not a failure:
    // the state is missing and there is no error view.
    CompOrganizerDetailScreen* page = openDetail(QStringLiteral("nothing"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->state(), State::missing);
    ASSERT_NE(page->missingText(), nullptr);
    EXPECT_TRUE(page->missingText()->isVisibleTo(page));
    EXPECT_EQ(page->missingText()->text(), QStringLiteral("—"));
    EXPECT_EQ(page->errorView(), nullptr);

    storeComp(QStringLiteral("c1"));
    page = openDetail(QStringLiteral("c1"));
    ASSERT_EQ(page->state(), State::managed);
    {
        // The guard ends with this inner block, so it covers the test's own commit and not the
        // settle that follows.
        const firestore::embedded::AllowUiWaitForSetUp testsOwnWrite;
        // Committed under the server's authority and not as the signed-in user, so the page learns
        // of the delete as it would of one made elsewhere.
        backend->firestoreEngine().backend()->commit({firestore::Write::remove(QStringLiteral("competitions/c1"))},
                                                     firestore::embedded::Auth::server());
    }
    settle();
    EXPECT_EQ(page->state(), State::missing);
    EXPECT_TRUE(page->missingText()->isVisibleTo(page));
    // Everything of the managed page has to be gone, not just covered by the dash, and the page
    // must not hand out the deleted competition any more.
    EXPECT_EQ(page->appBar(), nullptr);
    EXPECT_EQ(page->tabBar(), nullptr);
    EXPECT_EQ(page->infoPage(), nullptr);
    EXPECT_EQ(page->competition(), std::nullopt);
}

TEST_F(CompDetailScreenTest, theManagedPageHasTheCensoredNameTheScaleToggleAndFourTabsFromBoulders)
{
    storeRunning(QStringLiteral("c1"), [](CompetitionEntity& c) { c.name = QStringLiteral("Idiot Cup"); });
    CompOrganizerDetailScreen* page = openDetail(QStringLiteral("c1"));
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->state(), State::managed);
    const QString censored = ProfanityFilter::censor(QStringLiteral("Idiot Cup"));
    // Guards the checks around it: if the filter let this name through unchanged, an uncensored
    // title would pass as well.
    ASSERT_NE(censored, QStringLiteral("Idiot Cup"));
    EXPECT_EQ(page->title(), censored);
    auto* title = page->findChild<StyledText*>(QStringLiteral("compDetailTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), censored);

    // The bar: 56 for the title row, 44 for the tabs, the line; the body starts below it.
    ASSERT_NE(page->appBar(), nullptr);
    EXPECT_EQ(page->appBar()->preferredHeight(), 56 + 44 + 1);
    EXPECT_EQ(page->appBar()->geometry().top(), 0);
    ASSERT_NE(page->visibilityBar(), nullptr);
    // The bar takes 56 + 44 + 1 = 101 pixels and the body keeps at least 8 more free, so the
    // visibility bar's top is at 109 or beyond.
    EXPECT_GE(placeOf(page->visibilityBar(), page).top(), 56 + 44 + 1 + 8);
    EXPECT_TRUE(page->appBar()->isAncestorOf(page->scaleToggle()));
    ASSERT_NE(page->appBar()->backButton(), nullptr);

    ASSERT_NE(page->tabBar(), nullptr);
    QStringList labels;
    for (int i = 0; i < 4; ++i) labels << page->tabBar()->tab(i)->accessibleName();
    EXPECT_EQ(page->tabBar()->height(), 44);
    EXPECT_EQ(page->currentTab(), CompOrganizerDetailScreen::bouldersTab);
    // Each index has to give the very widget that the named getter returns, so either way of
    // reaching a tab's page leads to the same object.
    EXPECT_EQ(page->tabPage(0), page->bouldersEditor());
    EXPECT_EQ(page->tabPage(1), page->rankingPage());
    EXPECT_EQ(page->tabPage(2), page->infoPage());
    EXPECT_EQ(page->tabPage(3), page->settingsPage());
    EXPECT_TRUE(page->bouldersEditor()->isVisibleTo(page));
    EXPECT_FALSE(page->infoPage()->isVisibleTo(page));

    // The scale toggle sets the session's scale: Font at first, V after a click, kept in the file.
    ASSERT_NE(page->scaleToggle(), nullptr);
    EXPECT_EQ(page->scaleToggle()->infoDot(), nullptr);
    EXPECT_TRUE(page->scaleToggle()->segment(GradeScale::font)->isSelected());
    click(page->scaleToggle()->segment(GradeScale::v));
    // The click's follow-up work has to finish, the writing of the preferences included, before
    // the file is opened below.
    drainEventsAndWorkers();
    EXPECT_EQ(window->container().read(gradeScaleProvider), GradeScale::v);
    EXPECT_TRUE(page->scaleToggle()->segment(GradeScale::v)->isSelected());
    // The file is opened as a second store, so a scale kept only in the session's memory would not
    // pass.
    EXPECT_EQ(preferences::PreferencesStore::open(prefsFolder.filePath(QStringLiteral("preferences.json")))->getString("grade_scale_v1"),
              "v");
}

TEST_F(CompDetailScreenTest, theTabsAreNamedInOrderAndSwitchByMouseAndKeyboard)
{
    storeRunning(QStringLiteral("c1"));
    CompOrganizerDetailScreen* page = openDetail(QStringLiteral("c1"));
    ASSERT_EQ(page->state(), State::managed);
    ProfileTabBar* tabs = page->tabBar();
    ASSERT_NE(tabs, nullptr);
    const QStringList expected{"Boulders", "Ranking", "Info", "Settings"};
    for (int i = 0; i < 4; ++i) {
        const auto texts = tabs->tab(i)->findChildren<StyledText*>();
        QString label = tabs->tab(i)->accessibleName();
        // A tab without an accessible name is judged by the first text inside it, so either way of
        // labelling will do.
        if (label.isEmpty() && !texts.isEmpty()) label = texts.front()->text();
        EXPECT_EQ(label, expected[i]) << i;
    }

    // Finds the tab page that is really visible, or -1 if none is. Comparing it with currentTab()
    // proves that the marked tab and the page below it have changed together.
    const auto shownPage = [page] {
        for (int i = 0; i < 4; ++i) {
            if (page->tabPage(i) && page->tabPage(i)->isVisibleTo(page)) return i;
        }
        return -1;
    };
    click(tabs->tab(CompOrganizerDetailScreen::infoTab));
    EXPECT_EQ(page->currentTab(), CompOrganizerDetailScreen::infoTab);
    EXPECT_EQ(shownPage(), CompOrganizerDetailScreen::infoTab);

    // Right and Left move from the focused tab; Space on a tab chooses it.
    tabs->tab(CompOrganizerDetailScreen::infoTab)->setFocus(Qt::TabFocusReason);
    // Keys go to whichever widget has the focus, because the focus travels with the choice. From
    // Info at index 2, Right leads to Settings at 3.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    settle();
    EXPECT_EQ(page->currentTab(), CompOrganizerDetailScreen::settingsTab);
    EXPECT_EQ(shownPage(), CompOrganizerDetailScreen::settingsTab);
    // Two steps back from Settings at index 3 pass over Info and end on Ranking at 1. The second
    // key reaches the right tab only if the first has already moved the focus, as there is no
    // settle between them.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    settle();
    EXPECT_EQ(page->currentTab(), CompOrganizerDetailScreen::rankingTab);
    EXPECT_EQ(shownPage(), CompOrganizerDetailScreen::rankingTab);
    tabs->tab(CompOrganizerDetailScreen::bouldersTab)->setFocus(Qt::TabFocusReason);
    // The focus is set by hand first, which must not be taken for a choice of its own; Space is
    // what selects the tab.
    QTest::keyClick(tabs->tab(CompOrganizerDetailScreen::bouldersTab), Qt::Key_Space);
    settle();
    EXPECT_EQ(page->currentTab(), CompOrganizerDetailScreen::bouldersTab);
    EXPECT_EQ(shownPage(), CompOrganizerDetailScreen::bouldersTab);

    // A change of the document keeps the chosen tab and reaches every tab.
    click(tabs->tab(CompOrganizerDetailScreen::settingsTab));
    // The whole document is written back with only the name changed, as if another device had
    // renamed the competition.
    ValueMap data = *stored(QStringLiteral("competitions/c1"));
    data.insert(QStringLiteral("name"), QStringLiteral("Autumn Cup"));
    seed(QStringLiteral("competitions/c1"), data);
    settle();
    EXPECT_EQ(page->currentTab(), CompOrganizerDetailScreen::settingsTab);
    EXPECT_EQ(page->title(), "Autumn Cup");
    EXPECT_EQ(page->settingsPage()->competition().name, "Autumn Cup");
    // The info tab is hidden behind the settings tab at this point and still has to carry the new
    // name, so updates cannot wait until a tab is shown. The name is its first line.
    EXPECT_EQ(page->infoPage()->lines().front().value, "Autumn Cup");
}

// A competition of the first scoring version is moved to scorecards once drawn, only while it is
// scheduled; one that started or ended is shown as it is.
TEST_F(CompDetailScreenTest, onlyAScheduledFirstVersionCompetitionIsUpgradedToScorecards)
{
    struct Case {
        const char* id;
        int version;
        CompetitionStatus status;
        bool upgraded;
    };
    const std::vector<Case> cases{
        {"v1scheduled", 1, CompetitionStatus::scheduled, true},
        {"v1running", 1, CompetitionStatus::running, false},
        {"v1finished", 1, CompetitionStatus::finished, false},
        {"v2scheduled", 2, CompetitionStatus::scheduled, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const QString id = QString::fromLatin1(c.id);
        storeComp(id, [&](CompetitionEntity& e) {
            e.status = c.status;
            // The times are made to fit the status: a running or finished competition started ten
            // minutes ago, and a finished one also ended one minute ago.
            if (c.status != CompetitionStatus::scheduled) e.startedAt = clock.now().addSecs(-600);
            if (c.status == CompetitionStatus::finished) e.finishedAt = clock.now().addSecs(-60);
        }, ValueMap{{"scoringVersion", c.version}});
        CompOrganizerDetailScreen* page = openDetail(id);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->state(), State::managed);
        // Only whether the page asked matters here, not how often; the count is checked further
        // down for standing still.
        EXPECT_EQ(page->upgradeRequests() > 0, c.upgraded);
        // Read from the backend, so this shows that the upgrade was really stored and not only
        // asked for: a scheduled 1 becomes 2, the other rows keep their version.
        EXPECT_EQ(reread(id).scoringVersion, c.upgraded ? 2 : c.version);
        // Once the new version arrives, nothing more is asked.
        const int asked = page->upgradeRequests();
        settle();
        EXPECT_EQ(page->upgradeRequests(), asked);
    }

    // An upgrade the backend refuses (an organiser of other competitions) is let go: the page
    // stays as it is, says nothing, and asks again with the next value.
    const QString staff = signInAs(QStringLiteral("staff"));
    // The organizer role is enough to open the page, but not to write to a competition run by
    // somebody else. The page therefore sees an upgrade due that its user cannot carry out.
    setRoleOf(staff, QStringLiteral("organizer"));
    storeComp(QStringLiteral("refused"), {}, ValueMap{{"scoringVersion", 1}});
    CompOrganizerDetailScreen* page = openDetail(QStringLiteral("refused"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->state(), State::managed);
    const int asked = page->upgradeRequests();
    EXPECT_GE(asked, 1);
    EXPECT_EQ(reread(QStringLiteral("refused")).scoringVersion, 1);
    // An empty note means that no message about the refusal was shown to the user.
    EXPECT_EQ(noteText(), "");
    ValueMap data = *stored(QStringLiteral("competitions/refused"));
    // Any changed field would do: it makes the document arrive again, still at version 1, and that
    // is what sets off the next request.
    data.insert(QStringLiteral("location"), QStringLiteral("Elsewhere"));
    seed(QStringLiteral("competitions/refused"), data);
    settle();
    EXPECT_GT(page->upgradeRequests(), asked);
    EXPECT_EQ(page->state(), State::managed);
}

// The page is for those who run the competition: its creator and co-organisers whatever their
// role, users of the organizer or admin role; anybody else who opens its address is told it is not
// available, and sees nothing of it.
TEST_F(CompDetailScreenTest, byUrlOnlyItsOrganisersOrganizerAndAdminRolesSeeThePage)
{
    // Each call gives the user's id and also switches the session to that user. The ids are what
    // the documents need, and the loop below signs in again for each case.
    const QString helper = signInAs(QStringLiteral("helper"));
    const QString stranger = signInAs(QStringLiteral("stranger"));
    const QString boss = signInAs(QStringLiteral("boss"));
    const QString staff = signInAs(QStringLiteral("staff"));
    // The creator is made a plain climber, so only the creatorId can open the page in the first
    // case.
    setRoleOf(organizer, QStringLiteral("climber"));
    setRoleOf(boss, QStringLiteral("admin"));
    setRoleOf(staff, QStringLiteral("organizer"));
    storeRunning(QStringLiteral("c1"), [&](CompetitionEntity& c) {
        c.coAuthorIds = {helper};
        c.coAuthorNames = {QStringLiteral("Helga")};
    });
    struct Case {
        const char* who;
        // The name handed to signInAs, not the id it returns, which is the one the competition
        // stores.
        QString subject;
        bool sees;
    };
    const std::vector<Case> cases{
        {"the creator without the role", QStringLiteral("organizer"), true},
        {"a co-organiser without the role", QStringLiteral("helper"), true},
        {"an administrator", QStringLiteral("boss"), true},
        {"another organiser", QStringLiteral("staff"), true},
        {"another climber", QStringLiteral("stranger"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        // The user changes first and the window is opened after that, so the page is built for the
        // user of this case and not for the one before.
        signInAs(c.subject);
        openDetailWindow();
        // Goes by the address itself, with no list or button before it, so the page alone has to
        // decide who may see it.
        window->router().go(QStringLiteral("/comp-panel/c1"));
        settle();
        CompOrganizerDetailScreen* page = screen();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->state(), c.sees ? State::managed : State::notAvailable);
        // The bar and the not-available page exclude each other: a user who may see the
        // competition gets the first and no trace of the second, anybody else the reverse.
        EXPECT_EQ(page->notAvailablePage() != nullptr, !c.sees);
        EXPECT_EQ(page->appBar() != nullptr, c.sees);
        if (!c.sees) {
            EXPECT_NE(qobject_cast<NotAvailableScaffold*>(page->notAvailablePage()), nullptr);
            EXPECT_TRUE(page->notAvailablePage()->isVisibleTo(page));
            EXPECT_EQ(page->findChild<CompInfoTab*>(), nullptr);
            // The document exists in the backend, yet the page does not hand it out to someone it
            // turns away.
            EXPECT_EQ(page->competition(), std::nullopt);
        }
    }
    Q_UNUSED(stranger);
}

// A climber added as co-organiser while the page says it is not available gets the page; taken off
// again, the page goes.
TEST_F(CompDetailScreenTest, accessFollowsTheCoOrganisersList)
{
    // Helper signs in last and so is the one who opens the page, without being on the
    // competition's list yet.
    const QString helper = signInAs(QStringLiteral("helper"));
    storeRunning(QStringLiteral("c1"));
    CompOrganizerDetailScreen* page = openDetail(QStringLiteral("c1"));
    ASSERT_EQ(page->state(), State::notAvailable);

    ValueMap data = *stored(QStringLiteral("competitions/c1"));
    // Ids and names are written in the same step because they pair by position; a change to one
    // list alone would leave them out of line.
    data.insert(QStringLiteral("coAuthorIds"), firestore::ValueList{Value(helper)});
    data.insert(QStringLiteral("coAuthorNames"), firestore::ValueList{Value(QStringLiteral("Helga"))});
    seed(QStringLiteral("competitions/c1"), data);
    settle();
    // There was no navigation in between: the page that was turned away has to change over by
    // itself when the new list arrives.
    EXPECT_EQ(page->state(), State::managed);
    EXPECT_EQ(page->notAvailablePage(), nullptr);

    data.insert(QStringLiteral("coAuthorIds"), firestore::ValueList{});
    data.insert(QStringLiteral("coAuthorNames"), firestore::ValueList{});
    seed(QStringLiteral("competitions/c1"), data);
    settle();
    EXPECT_EQ(page->state(), State::notAvailable);
    // Once access is lost, the tabs are taken down and not merely hidden, so nothing of the
    // competition stays within reach.
    EXPECT_EQ(page->infoPage(), nullptr);
}

// The ranking tab's climber card opens the climber's results over the page; adding a climber
// without the app opens the guest dialog.
TEST_F(CompDetailScreenTest, theRankingTabOpensAClimbersResultsAndTheGuestDialog)
{
    storeRunning(QStringLiteral("c1"));
    storeBoulders(QStringLiteral("c1"), 2);
    storeClimber(QStringLiteral("c1"), QStringLiteral("u1"), QStringLiteral("Adam"), 1, 1);
    CompOrganizerDetailScreen* page = openDetail(QStringLiteral("c1"));
    ASSERT_EQ(page->state(), State::managed);
    click(page->tabBar()->tab(CompOrganizerDetailScreen::rankingTab));
    QWidget* card = nullptr;
    // The card may need some rounds of events after the tab is chosen, so the test looks again
    // until a visible one is there. Just one climber is stored, which leaves no doubt whose card
    // it is.
    ASSERT_TRUE(runUntil([&] {
        drainEvents();
        for (QWidget* any : page->rankingPage()->findChildren<QWidget*>(QStringLiteral("compRankCard"))) {
            if (any->isVisible()) card = any;
        }
        return card != nullptr;
    }));
    click(card);
    EXPECT_NE(topModal<BottomSheetFrame>(), nullptr);
    // The sheet lies over the page in the root navigator, so popping there closes the sheet and
    // leaves the page open for the second half of the test.
    window->router().rootNavigator().pop();
    settle();
    // The first sheet must be gone before the next click, or it would catch the mouse in place of
    // the button below it.
    ASSERT_EQ(topModal<BottomSheetFrame>(), nullptr);

    auto* addGuest = page->rankingPage()->findChild<QWidget*>(QStringLiteral("compRankAddGuest"));
    ASSERT_NE(addGuest, nullptr);
    click(addGuest);
    EXPECT_NE(topModal<CompGuestDialog>(), nullptr);
    EXPECT_EQ(page->state(), State::managed);
}

// Guests and corrections the organiser's device kept but never sent (the app was closed offline)
// go out when the page opens: the first time in the session and on every later opening.
TEST_F(CompDetailScreenTest, hostWritesKeptOnTheDeviceAreSentWhenThePageOpens)
{
    storeRunning(QStringLiteral("c1"));
    // Leaves on the device what an unsent guest looks like: a small JSON text with the
    // competition, the name and the organiser who entered it. The key ends in the name in lower
    // case, so Gala is kept under comp_host_guest_gala and two guests do not overwrite each other.
    const auto keepGuest = [this](const QString& name) {
        const QString kept = QStringLiteral("{\"c\":\"c1\",\"name\":\"%1\",\"editor\":\"%2\"}").arg(name, organizer);
        awaitTask(prefs->setString(QStringLiteral("comp_host_guest_") + name.toLower(), kept));
    };
    // Asks the backend through a repository of its own and not the page, so a name counts only
    // after it has been sent. The names are sorted, as the order of the scorecards does not matter
    // here.
    const auto guests = [this] {
        QStringList names;
        CompetitionRepositoryImpl repository(db(), backend->storage());
        for (const Scorecard& card : awaitTask(firstOf(repository.watchScorecards(QStringLiteral("c1"))))) {
            if (card.guest) names << card.climberName;
        }
        names.sort();
        return names;
    };
    // Has to be kept before the page opens, since the opening is what sends it.
    keepGuest(QStringLiteral("Gala"));
    ASSERT_EQ(openDetail(QStringLiteral("c1"))->state(), State::managed);
    ASSERT_TRUE(runUntil([&] { return guests() == QStringList{"Gala"}; }));

    // Only the page is left and opened again, while the window and its session live on. A send
    // that ran once per session would pass for Gala and miss Hana.
    window->router().pop();
    settle();
    keepGuest(QStringLiteral("Hana"));
    window->router().push(QStringLiteral("/comp-panel/c1"));
    settle();
    ASSERT_NE(screen(), nullptr);
    EXPECT_TRUE(runUntil([&] { return guests() == (QStringList{"Gala", "Hana"}); }));
    // What was sent must also be cleared from the device, or the next opening would find it and
    // send it again. The sending runs on its own, so the test waits for the keys to go.
    EXPECT_TRUE(runUntil([&] { return prefs->getKeys().filter(QStringLiteral("comp_host_")).isEmpty(); }));
}

TEST_F(CompDetailScreenTest, deletingFromTheSettingsTabLeavesThePage)
{
    storeRunning(QStringLiteral("c1"));
    storeBoulders(QStringLiteral("c1"), 2);
    CompOrganizerDetailScreen* page = openDetail(QStringLiteral("c1"));
    ASSERT_EQ(page->state(), State::managed);
    click(page->tabBar()->tab(CompOrganizerDetailScreen::settingsTab));
    ActionButton* remove = page->settingsPage()->deleteButton();
    ASSERT_NE(remove, nullptr);
    ASSERT_TRUE(remove->isVisibleTo(page));
    // The button may lie below the visible part of the tab, where a mouse click would not reach
    // it.
    page->settingsPage()->findChild<QScrollArea*>()->ensureWidgetVisible(remove);
    click(remove);
    ASSERT_NE(topModal<TimedConfirmView>(), nullptr);
    // The confirmation is timed, so three seconds are let pass before its button is pressed.
    seconds(3);
    click(dialogButton(QStringLiteral("confirm")));
    settle();
    EXPECT_FALSE(exists(QStringLiteral("competitions/c1")));
    // In Firestore, deleting a document leaves its subcollections in place, so the boulders are
    // gone only if they are deleted as well.
    EXPECT_FALSE(exists(QStringLiteral("competitions/c1/boulders/b1")));
    // The page has left the router by itself, and the panel stands in its place with its own
    // address.
    EXPECT_EQ(screen(), nullptr);
    EXPECT_EQ(openedKind(), "panel");
    EXPECT_EQ(location(), "/comp-panel");
}

TEST_F(CompDetailScreenTest, picturesOfEachTabOfARunningCompetitionAndOfTheNotAvailablePage)
{
    // These two sign-ins are made for the ids; the third hands the session back to the organiser,
    // who has to be the one opening the page.
    const QString helper = signInAs(QStringLiteral("helper"));
    const QString stranger = signInAs(QStringLiteral("stranger"));
    signInAs(QStringLiteral("organizer"));
    // The support tier gives the organiser a badge, so that it appears in the info tab's picture.
    seedPerson(organizer, QStringLiteral("Olga Nováková"), {}, ValueMap{{"supportTierId", "heart"}});
    storeRunning(QStringLiteral("c1"), [&](CompetitionEntity& c) {
        c.coAuthorIds = {helper};
        c.coAuthorNames = {QStringLiteral("Helga Horná")};
        c.spectatorIds = {stranger};
        c.spectatorNames = {QStringLiteral("Stano")};
    });
    // Four boulders and climbers with differing results give the boulders and ranking tabs enough
    // content for a telling picture.
    storeBoulders(QStringLiteral("c1"), 4);
    storeClimber(QStringLiteral("c1"), QStringLiteral("u1"), QStringLiteral("Adam"), 3, 1);
    storeClimber(QStringLiteral("c1"), QStringLiteral("u2"), QStringLiteral("Bea"), 2, 2);
    storeClimber(QStringLiteral("c1"), QStringLiteral("u3"), QStringLiteral("Cyril"), 1, 1);
    storeClimber(QStringLiteral("c1"), QStringLiteral("u4"), QStringLiteral("Dana"), 0, 2);
    awaitTask(CompetitionRepositoryImpl(db(), backend->storage()).setPlainPassword(QStringLiteral("c1"), QStringLiteral("crimp42")));

    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        SCOPED_TRACE(modeName(mode).toStdString());
        CompOrganizerDetailScreen* page = openDetail(QStringLiteral("c1"), mode);
        ASSERT_EQ(page->state(), State::managed);
        // Taken from the open page, as the colours to look for differ between the light and the
        // dark mode.
        const AppTheme& theme = *themeOf(page);
        const QColor accent(0x17, 0x69, 0xCC);
        const struct {
            int tab;
            const char* name;
        } tabs[] = {{CompOrganizerDetailScreen::bouldersTab, "boulders"},
                    {CompOrganizerDetailScreen::rankingTab, "ranking"},
                    {CompOrganizerDetailScreen::infoTab, "info"},
                    {CompOrganizerDetailScreen::settingsTab, "settings"}};
        for (const auto& tab : tabs) {
            click(page->tabBar()->tab(tab.tab));
            const QImage shot =
                takePicture(*window->window(), QStringLiteral("comp_detail_%1_%2").arg(QString::fromLatin1(tab.name), modeName(mode)));
            // The chosen tab is marked in the accent blue; the page has its own background.
            const QRect chosen = placeOf(page->tabBar()->tab(tab.tab), window->window());
            // Either match will do: the fixed blue within a wide tolerance of 40, or the theme's
            // own accent within a narrow 12.
            EXPECT_TRUE(showsColour(shot, accent, chosen, 40) || showsColour(shot, theme.colors.accent, chosen, 12));
            EXPECT_TRUE(showsColour(shot, theme.colors.textPrimary, placeOf(page->appBar(), window->window()), 40));
        }
        // The info tab further down: the on-computer card and the two people cards.
        click(page->tabBar()->tab(CompOrganizerDetailScreen::infoTab));
        QScrollBar* bar = page->infoPage()->scrollArea()->verticalScrollBar();
        // Scrolled to its very end, since these cards stand below the facts and do not show in the
        // first picture.
        bar->setValue(bar->maximum());
        settle();
        takePicture(*window->window(), QStringLiteral("comp_detail_info_people_") + modeName(mode));
    }

    // The missing and the unreadable competition.
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        ASSERT_EQ(openDetail(QStringLiteral("nothing"), mode)->state(), State::missing);
        const QImage missing = takePicture(*window->window(), QStringLiteral("comp_detail_missing_") + modeName(mode));
        const QRect dash = placeOf(screen()->missingText(), window->window());
        // The dash may stand up to 40 pixels above or below the middle of the window.
        EXPECT_LE(std::abs(dash.center().y() - window->window()->height() / 2), 40);
        EXPECT_TRUE(showsColour(missing, themeOf(screen())->colors.textSecondary, dash, 40));
        ASSERT_EQ(openDetail(QStringLiteral("a/b"), mode)->state(), State::error);
        takePicture(*window->window(), QStringLiteral("comp_detail_error_") + modeName(mode));
    }

    // The page as another climber finds it.
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        // The session now belongs to a climber without rights, so this part has to follow the
        // pictures that need the organiser. The sign-in again comes before the window is opened.
        signInAs(QStringLiteral("stranger"));
        openDetailWindow(mode);
        window->router().go(QStringLiteral("/comp-panel/c1"));
        settle();
        ASSERT_NE(screen(), nullptr);
        ASSERT_EQ(screen()->state(), State::notAvailable);
        takePicture(*window->window(), QStringLiteral("comp_detail_not_available_") + modeName(mode));
    }
}

}  // namespace
}  // namespace vrex::testing
