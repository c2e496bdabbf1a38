// The live scoring page as the app registers it: which page a competition and a user get, the
// flags and tabs as tables, time-up on the server clock, the sync chip's phone look after 6 s of
// waiting, the 3-s finish question handing the scorecard in, the redirect of a user who has not
// joined to the gate, incomplete boulders left out; pictures of its states in both modes.
#include "core/widgets/SoftButton.h"
#include "core/widgets/dialogs/OwnRoute.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/controls/SegmentedControl.h"
#include "features/competitions/presentation/gate/CompGateScreen.h"
#include "features/competitions/presentation/live/CompBoulderList.h"
#include "features/competitions/presentation/live/CompFinishDialog.h"
#include "features/competitions/presentation/live/CompLegacyResults.h"
#include "features/competitions/presentation/live/CompLiveBanners.h"
#include "features/competitions/presentation/live/CompLiveMapView.h"
#include "features/competitions/presentation/live/CompLiveRules.h"
#include "features/competitions/presentation/live/CompMapPinLayer.h"
#include "features/competitions/presentation/live/CompSyncChip.h"
#include "features/competitions/presentation/providers/ScorecardSyncProvider.h"
#include "platform/providers/WidgetRef.h"
#include "tests/app/features/competitions/live/CompLiveFixture.h"
#include "tests/support/EventLoop.h"

#include "features/competitions/presentation/board/CountdownTimerBar.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTimeZone>

namespace vrex::testing {
namespace {

using std::chrono::milliseconds;

// The start at 10:00 UTC and the 60 minutes put the planned end at 11:00 UTC, which the time cases
// below count from. Version 2 is the default because it is the one that reaches the live page.
CompetitionEntity liveCompetition(CompetitionStatus status, std::int64_t version = 2)
{
    CompetitionEntity c;
    c.id = QStringLiteral("c");
    c.status = status;
    c.scoringVersion = version;
    c.startedAt = QDateTime(QDate(2026, 5, 1), QTime(10, 0), Qt::UTC);
    c.durationMinutes = 60;
    return c;
}

// The rows also fix which check wins. Both version rows carry a user who has not joined, yet they
// expect the update and legacy pages instead of the gate, so the version is decided before
// participation. A finished competition opens the live page even while participation is unknown; a
// running one has to wait on the loading page.
TEST(CompLiveRulesTest, thePageFollowsTheScoringVersionTheUserAndTheirParticipation)
{
    const CompetitionEntity running = liveCompetition(CompetitionStatus::running);
    const CompetitionEntity over = liveCompetition(CompetitionStatus::finished);
    const CompetitionEntity newer = liveCompetition(CompetitionStatus::running, 3);
    const CompetitionEntity older = liveCompetition(CompetitionStatus::running, 1);
    const CompetitionEntity scheduled = liveCompetition(CompetitionStatus::scheduled);
    // The competition is a pointer so that null can stand for a competition that does not exist.
    // The participant has three states: nullopt means the answer has not arrived and gives loading
    // while running, whereas false is a known answer and leads to the gate.
    struct Case {
        const char* name;
        const CompetitionEntity* competition;
        QString uid;
        std::optional<bool> participant;
        CompLivePage page;
    };
    const Case cases[] = {
        {"no competition", nullptr, QStringLiteral("u"), true, CompLivePage::notAvailable},
        {"signed out", &running, QString(), true, CompLivePage::notAvailable},
        {"newer version", &newer, QStringLiteral("u"), false, CompLivePage::updateRequired},
        {"older version", &older, QStringLiteral("u"), false, CompLivePage::legacy},
        {"participant", &running, QStringLiteral("u"), true, CompLivePage::live},
        {"not joined, running", &running, QStringLiteral("u"), false, CompLivePage::gate},
        {"not joined, scheduled", &scheduled, QStringLiteral("u"), false, CompLivePage::gate},
        {"not known yet", &running, QStringLiteral("u"), std::nullopt, CompLivePage::loading},
        {"not joined, over", &over, QStringLiteral("u"), std::nullopt, CompLivePage::live},
    };
    for (const Case& c : cases) {
        // An EXPECT lets the remaining rows run after a wrong one, and the row's name in the
        // message tells which of them failed.
        EXPECT_EQ(compLivePageFor(c.competition, c.uid, c.participant), c.page) << c.name;
    }
}

TEST(CompLiveRulesTest, flagsAndTabsFollowTheStateOfTheCompetition)
{
    const QDateTime start = QDateTime(QDate(2026, 5, 1), QTime(10, 0), Qt::UTC);
    const QDateTime during = start.addSecs(10 * 60);
    // 61 minutes after the start is 11:01, one minute past the planned end, so a running
    // competition counts as up here unless a pause or overtime holds it open.
    const QDateTime afterEnd = start.addSecs(61 * 60);
    using T = CompLiveTab;
    struct Case {
        const char* name;
        // Each row changes a fresh running competition, so it names only what differs from that
        // and nothing carries over to the next row.
        std::function<void(CompetitionEntity&)> change;
        bool finished;
        // Whether a map image exists is passed separately from showMap, because the map tab needs
        // both: with the switch on and no image the expected tabs are just boulders and ranking.
        bool mapUrl;
        QDateTime now;
        bool editable, paused, timeUp;
        std::vector<CompLiveTab> tabs;
    };
    // An empty tab list is expected where the boulders would be the only tab, as with the board
    // and the map both off. The three flags exclude one another in these rows: a pause past the
    // end is paused and not time up, and a card handed in early is neither, though it can no
    // longer be edited.
    const Case cases[] = {
        {"scheduled", [](CompetitionEntity& c) { c.status = CompetitionStatus::scheduled; }, false, true, during, false, false,
         false, {}},
        {"running, no board, no map", [](CompetitionEntity& c) { c.showLiveLeaderboard = false; }, false, true, during, true,
         false, false, {}},
        {"running, map only",
         [](CompetitionEntity& c) {
             c.showLiveLeaderboard = false;
             c.showMap = true;
         },
         false, true, during, true, false, false, {T::boulders, T::map}},
        {"map switched on without an image", [](CompetitionEntity& c) { c.showMap = true; }, false, false, during, true, false,
         false, {T::boulders, T::ranking}},
        {"running, all", [](CompetitionEntity& c) { c.showMap = true; }, false, true, during, true, false, false,
         {T::boulders, T::map, T::ranking}},
        {"paused past the end", [&](CompetitionEntity& c) { c.pausedAt = during; }, false, true, afterEnd, false, true, false,
         {T::boulders, T::ranking}},
        {"time up", [](CompetitionEntity&) {}, false, true, afterEnd, false, false, true, {T::boulders, T::ranking}},
        {"the end instant is up", [](CompetitionEntity&) {}, false, true, start.addSecs(3600), false, false, true,
         {T::boulders, T::ranking}},
        {"overtime", [](CompetitionEntity& c) { c.overtime = true; }, false, true, afterEnd, true, false, false,
         {T::boulders, T::ranking}},
        {"handed in", [](CompetitionEntity&) {}, true, true, during, false, false, false, {T::boulders, T::ranking}},
        {"over",
         [](CompetitionEntity& c) {
             // Once the competition is over, the final results come first even though the live
             // leaderboard is off, and the ranking tab is gone. Time up stays false at 11:01
             // because that flag describes a competition that is still running.
             c.status = CompetitionStatus::finished;
             c.showLiveLeaderboard = false;
             c.showMap = true;
         },
         false, true, afterEnd, false, false, false, {T::finalResults, T::boulders, T::map}},
    };
    for (const Case& c : cases) {
        CompetitionEntity competition = liveCompetition(CompetitionStatus::running);
        c.change(competition);
        const CompLiveFlags flags = compLiveFlags(competition, c.finished, c.mapUrl, c.now);
        EXPECT_EQ(flags.editable, c.editable) << c.name;
        EXPECT_EQ(flags.paused, c.paused) << c.name;
        EXPECT_EQ(flags.timeUp, c.timeUp) << c.name;
        EXPECT_EQ(compLiveTabs(flags), c.tabs) << c.name;
        // bouldersTab is an index into the tabs. The final results take index 0 when the
        // competition is over and push the boulders to 1; otherwise the boulders are first, and
        // the index is 0 even when the tab list is empty.
        EXPECT_EQ(flags.bouldersTab, flags.over ? 1 : 0) << c.name;
    }
}

TEST(CompLiveRulesTest, theTimeUpTimerIsArmedForTheRestPlusTwoHundredMillisecondsOnlyWhileItCounts)
{
    CompetitionEntity c = liveCompetition(CompetitionStatus::running);
    const QDateTime end = *c.plannedEndAt();
    // 30 s are left, so the delay is 30 000 + 200 = 30 200 ms. At the end instant itself the 200
    // ms remain, and one millisecond later there is nothing left to arm, hence nullopt.
    EXPECT_EQ(compTimeUpDelay(c, end.addSecs(-30)), milliseconds(30200));
    EXPECT_EQ(compTimeUpDelay(c, end), milliseconds(200));
    EXPECT_EQ(compTimeUpDelay(c, end.addMSecs(1)), std::nullopt);
    // Overtime takes away both the timer and time up itself: 30 s past the planned end the
    // competition still counts as open.
    c.overtime = true;
    EXPECT_EQ(compTimeUpDelay(c, end.addSecs(-30)), std::nullopt);
    EXPECT_FALSE(compTimeIsUp(c, end.addSecs(30)));
    // Overtime is switched off again first, because it would give nullopt by itself and hide
    // whether the pause does. The pause begins 60 s before the end and the question is asked 30 s
    // later, so the competition is paused at that moment.
    c.overtime = false;
    c.pausedAt = end.addSecs(-60);
    EXPECT_EQ(compTimeUpDelay(c, end.addSecs(-30)), std::nullopt);
}

TEST(CompLiveRulesTest, theChipWaitsMoreThanSixSecondsBeforeThePhoneLook)
{
    const QDateTime since = QDateTime(QDate(2026, 5, 1), QTime(10, 0), Qt::UTC);
    // The limit is strict: 6000 ms of waiting still looks pending and 6001 ms looks offline.
    EXPECT_EQ(compSyncLookOf(ScorecardSyncStatus::pending, since, since.addMSecs(6000)), CompSyncLook::pending);
    EXPECT_EQ(compSyncLookOf(ScorecardSyncStatus::pending, since, since.addMSecs(6001)), CompSyncLook::offline);
    // Without a moment when the waiting began there is nothing to measure, so the look stays
    // pending after any time. The next rows show that only the pending status ages into the
    // offline look: loading, error and synced keep theirs after 60 s.
    EXPECT_EQ(compSyncLookOf(ScorecardSyncStatus::pending, std::nullopt, since.addSecs(60)), CompSyncLook::pending);
    EXPECT_EQ(compSyncLookOf(ScorecardSyncStatus::loading, since, since.addSecs(60)), CompSyncLook::pending);
    EXPECT_EQ(compSyncLookOf(ScorecardSyncStatus::error, since, since.addSecs(60)), CompSyncLook::error);
    EXPECT_EQ(compSyncLookOf(ScorecardSyncStatus::synced, since, since.addSecs(60)), CompSyncLook::saved);
}

TEST_F(CompLiveTest, aUserWhoHasNotJoinedGoesFromTheLivePageToTheGate)
{
    store(competition(QStringLiteral("g1")));
    storeBoulders(QStringLiteral("g1"), 3);
    // There is no join for this user, which is what makes the page redirect. The returned screen
    // is ignored because the live page is expected to be gone after settling.
    openLive(QStringLiteral("g1"));
    settle();
    EXPECT_EQ(window->top<CompLiveScreen>(), nullptr);
    EXPECT_NE(window->top<CompGateScreen>(), nullptr);
    EXPECT_EQ(window->router().location(), QStringLiteral("/competitions/g1/gate"));
    // The live page did not stay below the gate either.
    EXPECT_EQ(window->router().rootNavigator().entries().size(), 2u);
}

TEST_F(CompLiveTest, theOlderAndNewerVersionsGetTheirOwnPages)
{
    CompetitionEntity older = competition(QStringLiteral("v1"));
    older.scoringVersion = 1;
    store(older);
    CompLiveScreen* screen = openLive(QStringLiteral("v1"));
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->legacyResults(), nullptr);
    EXPECT_TRUE(screen->legacyResults()->readOnlyNoteShown());
    // The results of an older version are read-only, so this page must not keep the display awake
    // as the live page does.
    EXPECT_EQ(keepAwake->inhibits, 0);

    CompetitionEntity newer = competition(QStringLiteral("v3"));
    newer.scoringVersion = 3;
    store(newer);
    screen = openLive(QStringLiteral("v3"));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->page(), CompLivePage::updateRequired);

    // No competition was stored under this id, so the page has to cope with a missing document and
    // say that it is not available.
    screen = openLive(QStringLiteral("nothing"));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->page(), CompLivePage::notAvailable);
}

TEST_F(CompLiveTest, thePageTurnsToTimeUpTwoHundredMillisecondsAfterThePlannedEnd)
{
    // 30 s left.
    CompetitionEntity c = competition(QStringLiteral("t1"), 0, 1);
    // Having started 30 s ago with 30 s left, the competition has a planned length of one minute.
    // The start is taken from the test's clock, so only the advances below bring the end nearer.
    c.startedAt = clock.now().addSecs(-30);
    store(c);
    storeBoulders(QStringLiteral("t1"), 2);
    join(QStringLiteral("t1"), me);
    openLive(QStringLiteral("t1"));
    CompLiveBody* live = body();
    ASSERT_NE(live, nullptr);
    // The live page asks once for the display to stay on. The end of the test checks that
    // destroying the window gives back that one request.
    EXPECT_EQ(keepAwake->inhibits, 1);
    EXPECT_TRUE(live->flags().editable);
    EXPECT_TRUE(live->finishBar()->isVisible());
    EXPECT_TRUE(live->timeUpArmed());

    // After 29.9 s the end is still 100 ms away. The next 300 ms bring the total to 30.2 s,
    // exactly the 30 000 + 200 ms the timer was armed for, so firing late would fail the checks
    // after it.
    clock.advance(milliseconds(29900));
    settle();
    EXPECT_FALSE(live->flags().timeUp);
    EXPECT_TRUE(live->finishBar()->isVisible());
    // Nothing else changes on the page: the one timer turns it, 200 ms after the end.
    clock.advance(milliseconds(300));
    settle();
    EXPECT_TRUE(live->flags().timeUp);
    EXPECT_FALSE(live->flags().editable);
    EXPECT_FALSE(live->finishBar()->isVisible());
    EXPECT_TRUE(live->timeUpBanner()->isVisible());
    EXPECT_EQ(live->timeUpBanner()->text()->text(),
              QStringLiteral("Time is up. Your results are saved, no more changes are possible."));
    // The flag has to reach the tiles as well: hiding the finish bar alone would still let a
    // climber score after the end.
    for (BoulderLiveTile* tile : live->boulderList()->tiles()) EXPECT_FALSE(tile->scoringEnabled());

    window.reset();
    settle();
    EXPECT_EQ(keepAwake->uninhibits, 1) << "the display may sleep again once the page is gone";
}

TEST_F(CompLiveTest, theSyncChipShowsThePhoneOnlyAfterMoreThanSixSecondsOfWaiting)
{
    store(competition(QStringLiteral("s1")));
    storeBoulders(QStringLiteral("s1"), 2);
    join(QStringLiteral("s1"), me);
    openLive(QStringLiteral("s1"));
    CompLiveBody* live = body();
    ASSERT_NE(live, nullptr);
    CompSyncChip* chip = live->syncChip();
    ASSERT_TRUE(chip->isVisible());
    pump();

    // Offline, a result waits on the phone.
    setNetwork(false);
    scoreTop(live, live->boulderList()->boulders().front().id);
    settle();
    EXPECT_EQ(chip->look(), CompSyncLook::pending);
    EXPECT_EQ(chip->label(), QStringLiteral("Saving…"));
    EXPECT_TRUE(chip->refreshing());
    // 60 steps of 100 ms make exactly 6000 ms, which is not yet more than 6 s. Handling events
    // after each step lets timers that fall due on the way run in their turn, as they would on a
    // real page.
    for (int i = 0; i < 60; ++i) {
        clock.advance(milliseconds(100));
        settle();
    }
    EXPECT_EQ(chip->look(), CompSyncLook::pending) << "6 s of waiting is still the pending look";
    // This brings the waiting to 8 s, clearly past the limit, and only now may the chip say that
    // the result is kept on the phone.
    clock.advance(milliseconds(2000));
    settle();
    EXPECT_EQ(chip->look(), CompSyncLook::offline);
    EXPECT_EQ(chip->toolTip(), QStringLiteral("Saved on your phone · will sync when online"));
    EXPECT_EQ(chip->colour(), brand::warningAmber);

    // Back online, the waiting result is sent and the chip must leave the offline look by itself,
    // without a tap, and stop showing that it refreshes.
    setNetwork(true);
    pump();
    clock.advance(milliseconds(5000));
    pump();
    EXPECT_EQ(chip->look(), CompSyncLook::saved);
    EXPECT_FALSE(chip->refreshing());
}

TEST_F(CompLiveTest, theFinishQuestionWaitsThreeSecondsThenHandsTheScorecardIn)
{
    CompetitionEntity c = competition(QStringLiteral("f1"));
    c.showPaperCard = false;
    store(c);
    storeBoulders(QStringLiteral("f1"), 2);
    join(QStringLiteral("f1"), me);
    openLive(QStringLiteral("f1"));
    CompLiveBody* live = body();
    ASSERT_NE(live, nullptr);
    ASSERT_TRUE(live->finishButton()->isVisible());
    EXPECT_EQ(live->finishButton()->label(), QStringLiteral("I'm done"));

    QTest::mouseClick(live->finishButton(), Qt::LeftButton);
    settle();
    auto* dialog = topModal<CompFinishDialog>();
    ASSERT_NE(dialog, nullptr);
    // Each round checks one second of the countdown: the label reads 3, then 2, then 1, and the
    // button is disabled and ignores a click. The third advance completes the 3 s, after which the
    // label turns into the confirmation.
    for (int left : {3, 2, 1}) {
        EXPECT_EQ(dialog->confirmButton()->label(), QStringLiteral("Wait %1 s").arg(left));
        EXPECT_FALSE(dialog->confirmButton()->isEnabled());
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        settle();
        // Comparing with the same pointer shows that the early click neither closed the question
        // nor opened a second one in its place.
        ASSERT_EQ(topModal<CompFinishDialog>(), dialog) << "pressing early does nothing";
        clock.advance(milliseconds(1000));
        settle();
    }
    EXPECT_EQ(dialog->confirmButton()->label(), QStringLiteral("Yes, I'm done"));
    // Letting the countdown run out must not finish anything; only the click on the enabled button
    // does.
    EXPECT_FALSE(live->flags().finished);
    // Past the window's double-tap guard, as a climber reading the question is.
    clock.advance(milliseconds(2000));
    settle();
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    pump();
    EXPECT_EQ(topModal(), nullptr);
    EXPECT_TRUE(live->flags().finished);
    EXPECT_FALSE(live->finishBar()->isVisible());
    // The locked banner replaces the finish bar because the climber ended the round. The time-up
    // banner stays hidden, since the competition itself is still running.
    EXPECT_TRUE(live->lockedBanner()->isVisible());
    EXPECT_FALSE(live->timeUpBanner()->isVisible());

    // The server has it too: the other device (the organiser's board) sees a finished card.
    clock.advance(milliseconds(3000));
    settle();
    const auto card = awaitTask(db().doc(QStringLiteral("competitions/f1/scorecards/") + me).get());
    ASSERT_TRUE(card.exists());
    // getIf gives null when the field is absent or is not a bool, so this has to hold before the
    // value is dereferenced on the next line.
    ASSERT_NE(card.data().value(QStringLiteral("finished")).getIf<bool>(), nullptr);
    EXPECT_TRUE(*card.data().value(QStringLiteral("finished")).getIf<bool>());
}

TEST_F(CompLiveTest, aCancelledFinishQuestionChangesNothing)
{
    CompetitionEntity c = competition(QStringLiteral("f2"));
    c.showPaperCard = false;
    store(c);
    storeBoulders(QStringLiteral("f2"), 1);
    join(QStringLiteral("f2"), me);
    openLive(QStringLiteral("f2"));
    CompLiveBody* live = body();
    ASSERT_NE(live, nullptr);
    QTest::mouseClick(live->finishButton(), Qt::LeftButton);
    settle();
    auto* dialog = topModal<CompFinishDialog>();
    ASSERT_NE(dialog, nullptr);
    // Only 2 of the 3 s have passed, so the confirm button is still locked, but cancelling must
    // work already: the wait holds back the yes, not the way out.
    clock.advance(milliseconds(2000));
    settle();
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    pump();
    EXPECT_EQ(topModal(), nullptr);
    EXPECT_FALSE(live->flags().finished);
    EXPECT_TRUE(live->finishBar()->isVisible());
}

TEST_F(CompLiveTest, incompleteBouldersAreLeftOutAndAMapPinJumpsToItsTile)
{
    CompetitionEntity c = competition(QStringLiteral("m1"));
    c.showMap = true;
    // The map tab needs an image as well as the switch, so without this address the page would
    // show two tabs, and selecting index 1 below would open the ranking.
    c.mapImageUrl = storeMap(QStringLiteral("m1"));
    store(c);
    placeBoulders(QStringLiteral("m1"), 6);
    // This seventh boulder is marked incomplete. The list must therefore hold 6 boulders instead
    // of 7, and the map must show 6 pins.
    seed(QStringLiteral("competitions/m1/boulders/half"),
         {{"competitionId", "m1"}, {"name", "Half set"}, {"order", 3}, {"createdAt", now()}, {"incomplete", true}});
    join(QStringLiteral("m1"), me);
    openLive(QStringLiteral("m1"));
    CompLiveBody* live = body();
    ASSERT_NE(live, nullptr);
    pump();
    EXPECT_EQ(live->tabs(), (std::vector<CompLiveTab>{CompLiveTab::boulders, CompLiveTab::map, CompLiveTab::ranking}));
    ASSERT_EQ(live->boulderList()->boulders().size(), 6u);
    for (const CompetitionBoulder& b : live->boulderList()->boulders()) EXPECT_FALSE(b.incomplete) << b.id.toStdString();
    ASSERT_NE(live->mapView(), nullptr);
    EXPECT_EQ(live->mapView()->pinned().size(), 6u);

    live->selectTab(1);
    settle();
    EXPECT_EQ(live->currentTab(), CompLiveTab::map);
    const CompetitionBoulder second = live->boulderList()->boulders()[1];
    // The jump is called directly instead of clicking the pin. It has to leave the map tab by
    // itself, as the tile can only be seen on the boulders tab.
    live->jumpToBoulderFromMap(second);
    settle();
    EXPECT_EQ(live->currentTab(), CompLiveTab::boulders);
    EXPECT_TRUE(live->boulderList()->tileFor(second.id)->highlighted());
    // 2 s of the first highlight's 2.4 s are used up, so 400 ms of it remain when the second jump
    // comes.
    clock.advance(milliseconds(2000));
    settle();
    // A second pin within 2.4 s moves the highlight, which then lasts 2.4 s from this tap.
    const CompetitionBoulder last = live->boulderList()->boulders().back();
    live->jumpToBoulderFromMap(last);
    settle();
    EXPECT_FALSE(live->boulderList()->tileFor(second.id)->highlighted());
    EXPECT_TRUE(live->boulderList()->tileFor(last.id)->highlighted());
    // This is 2.3 s after the second jump but 4.3 s after the first. If the first jump's timer
    // were still running, it would have cleared the new highlight 400 ms into this step. The 200
    // ms that follow make 2.5 s, past the limit.
    clock.advance(milliseconds(2300));
    settle();
    EXPECT_TRUE(live->boulderList()->tileFor(last.id)->highlighted());
    clock.advance(milliseconds(200));
    settle();
    EXPECT_FALSE(live->boulderList()->tileFor(last.id)->highlighted());
    // The last of six tiles lies further down than the page can show at once, so a jump that did
    // not scroll would leave the bar at 0.
    EXPECT_GT(live->boulderList()->scrollArea()->verticalScrollBar()->value(), 0);
}

TEST_F(CompLiveTest, picturesOfTheLivePageInItsStates)
{
    CompetitionEntity c = competition(QStringLiteral("p1"));
    c.name = QStringLiteral("Spring cup");
    c.showMap = true;
    c.showGrades = true;
    c.mapImageUrl = storeMap(QStringLiteral("p1"));
    store(c);
    placeBoulders(QStringLiteral("p1"), 5);
    join(QStringLiteral("p1"), me);
    storeClimber(QStringLiteral("p1"), QStringLiteral("ana"), QStringLiteral("Ana"), 3, 1);
    storeClimber(QStringLiteral("p1"), me, QStringLiteral("Vera"), 1, 1);
    rank();

    for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        const QString suffix = QStringLiteral("_") + modeName(mode);
        // Both passes use the same stored competition, and the first leaves it finished. Storing
        // the unchanged copy again puts it back to running before the page opens in the dark mode.
        CompetitionEntity running = c;
        store(running);
        openLive(QStringLiteral("p1"), mode);
        CompLiveBody* live = body();
        ASSERT_NE(live, nullptr);
        takePicture(*window->window(), QStringLiteral("comp_live_boulders") + suffix);

        live->selectTab(1);
        settle();
        ASSERT_NE(live->mapView(), nullptr);
        // The image loads asynchronously, so the test waits until the pin layer reports it shown;
        // otherwise the picture could be taken of a map without its image.
        EXPECT_TRUE(vrex::testing::runUntil([live] { return live->mapView()->pinLayer()->mapShown(); }, 20000))
            << "the map image loads";
        settle();
        takePicture(*window->window(), QStringLiteral("comp_live_map") + suffix);
        live->selectTab(0);
        settle();

        pump();
        setNetwork(false);
        scoreTop(live, live->boulderList()->boulders()[2].id);
        // 80 steps of 100 ms are 8 s of waiting, more than the 6 s after which the chip changes
        // its look.
        for (int i = 0; i < 80; ++i) {
            clock.advance(milliseconds(100));
            settle();
        }
        EXPECT_EQ(live->syncChip()->look(), CompSyncLook::offline);
        takePicture(*window->window(), QStringLiteral("comp_live_offline_chip") + suffix);
        setNetwork(true);
        pump();

        storeWith(c, {{"pausedAt", now()}});
        settle();
        // The body must be the same object after the change: the page updates in place, and the
        // pointer is used on through the rest of this pass. The check is repeated after the
        // competition ends.
        ASSERT_EQ(body(), live);
        EXPECT_TRUE(live->pausedBanner()->isVisible());
        EXPECT_FALSE(live->finishBar()->isVisible());
        EXPECT_TRUE(live->countdown()->isVisible());
        takePicture(*window->window(), QStringLiteral("comp_live_paused") + suffix);

        CompetitionEntity over = c;
        over.status = CompetitionStatus::finished;
        over.finishedAt = clock.now();
        store(over);
        settle();
        rank();
        ASSERT_EQ(body(), live);
        EXPECT_EQ(live->tabs().front(), CompLiveTab::finalResults);
        // The boulders tab was selected before the end. The page moves to the final results by
        // itself, without the test choosing a tab.
        EXPECT_EQ(live->currentTab(), CompLiveTab::finalResults);
        EXPECT_FALSE(live->syncChip()->isVisible());
        takePicture(*window->window(), QStringLiteral("comp_live_final_results") + suffix);

        // The tabs share the width equally while each label fits its share; in Ukrainian the final
        // results' longer label takes what it needs and the others share the rest.
        SegmentedControl* tabs = live->tabBar();
        ASSERT_NE(tabs, nullptr);
        ASSERT_EQ(tabs->count(), 3);
        // A difference of one pixel is allowed, because a width that does not divide by three
        // cannot give equal whole segments.
        EXPECT_NEAR(tabs->segment(0)->width(), tabs->segment(2)->width(), 1);
        localizationScope.provide(window->window(), Localization::of(l10n::Locale(u"uk")));
        settle();
        // The bar is fetched again so that the checks do not depend on the old one outliving the
        // change of language.
        tabs = live->tabBar();
        ASSERT_NE(tabs, nullptr);
        for (int i = 0; i < tabs->count(); ++i) {
            EXPECT_GE(tabs->segment(i)->width(), tabs->segment(i)->sizeHint().width()) << tabs->segment(i)->label().toStdString();
        }
        EXPECT_GT(tabs->segment(0)->width(), tabs->segment(1)->width());
        EXPECT_NEAR(tabs->segment(1)->width(), tabs->segment(2)->width(), 1);
        // English is put back so that the Ukrainian labels do not carry over into the next pass.
        localizationScope.provide(window->window(), Localization::of(l10n::Locale(u"en")));
        settle();
    }
}

}  // namespace
}  // namespace vrex::testing
