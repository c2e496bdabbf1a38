// Competitions in the real window with the real application library and its embedded backend: an
// organiser's competitions, written by the backend, show on a new climber's walls tab; a climber
// the organiser made a co-organiser opens the competition panel from the side bar, while a plain
// climber learns how to become an organiser instead. A competition seeded as the trying tool does
// shows its pinned card, which leads a climber to the join gate and a spectator to the watch page.
#include "core/competitions/CompetitionEntity.h"
#include "core/widgets/FormTextField.h"
#include "features/competitions/domain/Scorecard.h"
#include "features/competitions/presentation/board/CompRankRow.h"
#include "features/competitions/presentation/live/CompSyncChip.h"
#include "tests/host/SignedInWindowFixture.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/TemporaryFolders.h"
#include "tools/comp-seed/CompSeed.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>

namespace vrex::host {
namespace {

using firestore::Value;
using firestore::ValueMap;
using vrex::testing::runUntil;

// Drives the real window through competition journeys: each test signs in or restarts on a saved
// folder, puts documents on the backend, then clicks by object name and waits for screens or
// stored documents. The seeding helpers write what an organiser would have made, the tap helpers
// repeat a click until its effect shows, and the scorecard readers look at what the backend holds.
// Signing in comes before seeding, as the user id goes into seeded documents and document paths.
// Joining precedes scoring, and scoring precedes finishing. One test starts this same executable
// as a child, kills it and carries on from the child's folders.
class CompetitionsJourneyTest : public testing::SignedInWindowTest {
protected:
    // The competition cards on the walls tab, top to bottom.
    QStringList competitionCards() const
    {
        // The found order is not relied on. A widget's own y is relative to its parent, so both
        // cards are mapped to the window before they are compared; cards in different containers
        // still sort as the user sees them.
        QList<QWidget*> cards = shownAll(QStringLiteral("pinnedCompCard"));
        std::sort(cards.begin(), cards.end(), [this](QWidget* a, QWidget* b) {
            return a->mapTo(&window(), QPoint()).y() < b->mapTo(&window(), QPoint()).y();
        });
        QStringList names;
        for (QWidget* card : cards) names.push_back(card->accessibleName());
        return names;
    }
    void press(SidebarRow* entry) const
    {
        // A fatal assertion returns from this helper alone, not from the test that called it. The
        // tests therefore wait for the side bar row to exist before they pass it here.
        ASSERT_NE(entry, nullptr);
        QTest::mouseClick(entry, Qt::LeftButton, {}, entry->rect().center());
    }

    // What the organiser has made, as the backend stores it: the organiser's role, their gym and a
    // running and a scheduled competition there; `coOrganiser` (if any) helps with the running one.
    void seedOrganisersCompetitions(const QString& coOrganiser = QString())
    {
        // The role and the wall are written before the competitions that refer to them: the role's
        // document id is the competitions' author, and boulderBar1 is the id that linkedWallId
        // names below. Counts are given as std::int64_t so that the value is stored as an integer.
        serverWrites({firestore::Write::set(QStringLiteral("roles/organiser"),
                                            ValueMap{{QStringLiteral("role"), Value(QStringLiteral("organizer"))}}),
                      firestore::Write::set(QStringLiteral("walls/boulderBar1"),
                                            ValueMap{{QStringLiteral("name"), Value(QStringLiteral("Boulder Bar"))},
                                                     {QStringLiteral("location"), Value(QStringLiteral("Bratislava"))},
                                                     {QStringLiteral("creatorId"), Value(QStringLiteral("organiser"))},
                                                     {QStringLiteral("creatorName"), Value(QStringLiteral("Olga"))},
                                                     {QStringLiteral("routeCount"), Value(std::int64_t(12))},
                                                     {QStringLiteral("hidden"), Value(false)}})});
        const QDateTime created = clock::Clock::current().now().addDays(-1);
        CompetitionEntity running = CompetitionEntity::freshDraft(QStringLiteral("organiser"), QStringLiteral("Olga"), created);
        running.id = QStringLiteral("winterCup");
        running.name = QStringLiteral("Winter Boulder Cup");
        running.location = QStringLiteral("Boulder Bar");
        running.linkedWallId = QStringLiteral("boulderBar1");
        running.draft = false;
        running.isHiddenFromWalls = false;
        running.status = CompetitionStatus::running;
        // Started 1800 seconds, so 30 minutes, ago with a length of 180 minutes, which leaves 150
        // minutes to go. The competition cannot run out while a test is looking at it.
        running.startedAt = clock::Clock::current().now().addSecs(-1800);
        running.durationMinutes = 180;
        if (!coOrganiser.isEmpty()) {
            running.coAuthorIds = {coOrganiser};
            running.coAuthorNames = {QStringLiteral("Climber")};
        }
        // The copy keeps the wall, the author, the length and the visibility flags. What belongs
        // to the running one has to be taken back: the actual start is reset in favour of a
        // planned one 30 days ahead, and the co-organisers are cleared so that the helper has a
        // part in winterCup alone.
        CompetitionEntity scheduled = running;
        scheduled.id = QStringLiteral("springCup");
        scheduled.name = QStringLiteral("Spring Boulder Jam");
        scheduled.status = CompetitionStatus::scheduled;
        scheduled.startedAt.reset();
        scheduled.scheduledStartAt = clock::Clock::current().now().addDays(30);
        scheduled.coAuthorIds.clear();
        scheduled.coAuthorNames.clear();
        serverWrites({firestore::Write::set(QStringLiteral("competitions/winterCup"), documentOf(running)),
                      firestore::Write::set(QStringLiteral("competitions/springCup"), documentOf(scheduled))});
    }
    // The document as the organiser's screens leave it: the record's fields with the co-organisers
    // their own operation writes.
    static ValueMap documentOf(const CompetitionEntity& competition)
    {
        // The inserts come after toMap so that they win over whatever it put under the same keys.
        // With no co-organisers both lists are written empty rather than left out, and draft is
        // stored as false whatever the record says.
        ValueMap data = competition.toMap();
        firestore::ValueList ids;
        firestore::ValueList names;
        for (const QString& id : competition.coAuthorIds) ids.push_back(Value(id));
        for (const QString& name : competition.coAuthorNames) names.push_back(Value(name));
        data.insert(QStringLiteral("coAuthorIds"), Value(ids));
        data.insert(QStringLiteral("coAuthorNames"), Value(names));
        data.insert(QStringLiteral("draft"), Value(false));
        return data;
    }
    void openWalls()
    {
        ASSERT_TRUE(tapUntilShown(QStringLiteral("sidebarEntry-1"), QStringLiteral("WallsScreen")));
        // Cards arrive from the backend some time after the screen shows, so the count is waited
        // for before the order is compared. Exactly two must be there, so this needs
        // seedOrganisersCompetitions to have run and no other visible competition to exist.
        ASSERT_TRUE(runUntil([&] { return competitionCards().size() == 2; }, testing::kSignedInWaitMs))
            << competitionCards().join(", ").toStdString();
        EXPECT_EQ(competitionCards(), (QStringList{QStringLiteral("Winter Boulder Cup"), QStringLiteral("Spring Boulder Jam")}));
    }

    QWidget* cardNamed(const QString& name) const
    {
        // Gives null while no visible card has the name. tapUntil takes that as nothing to tap yet
        // and looks again on its next round, so callers there need no wait of their own.
        for (QWidget* card : shownAll(QStringLiteral("pinnedCompCard"))) {
            if (card->accessibleName() == name) return card;
        }
        return nullptr;
    }
    // The seeded competition with its categories on, written as its organiser's screens do.
    void seedTryCupWithCategories()
    {
        // The order matters: the full documents go first, then one field is merged into the
        // competition. Without the merge option the second set would replace the whole document
        // and leave useCategories as its one field.
        std::vector<firestore::Write> writes = tools::runningCompetitionWrites(tools::CompSeedOptions{});
        serverWrites(std::move(writes));
        serverWrites({firestore::Write::set(QStringLiteral("competitions/try-cup"),
                                            ValueMap{{QStringLiteral("useCategories"), Value(true)}}, firestore::SetOptions::merge())});
    }
    QLineEdit* lineOf(const QString& field) const
    {
        // The cast gives null both when the field is not shown yet and when the widget is of
        // another type, so a wait on this method covers the time before the form appears.
        auto* form = dynamic_cast<FormTextField*>(shown(field));
        return form ? form->lineEdit() : nullptr;
    }
    // A control inside a boulder's tile.
    QWidget* tileControl(const QString& boulderId, const QString& control) const
    {
        // Controls have the same object names in every boulder's tile, so the search starts from
        // the tile and not from the window. Hidden matches are passed over: a control that exists
        // but is not visible counts as absent, which lets callers wait for a tile to change its
        // state.
        QWidget* tile = shown(QStringLiteral("compTile_") + boulderId);
        if (!tile) return nullptr;
        for (QWidget* candidate : tile->findChildren<QWidget*>(control)) {
            if (candidate->isVisible()) return candidate;
        }
        return nullptr;
    }
    // Taps until what the tap does shows: taps right after another are held back a moment.
    bool tapUntil(const std::function<QWidget*()>& target, const std::function<bool()>& done)
    {
        // The goal is tested before each tap, so nothing is tapped once it is reached, and a tap's
        // effect is judged on the following round. The goal must be false at the start, or the
        // call succeeds without a single tap. For actions that count, it must also name the exact
        // state wanted, as a further tap would count again.
        return waitUntil([&] {
            if (done()) return true;
            if (QWidget* widget = target()) click(widget);
            return false;
        });
    }
    // A data folder and settings a child run shares with this test; they outlive the window.
    vrex::testing::TemporaryDir sharedData;
    vrex::testing::TemporaryDir sharedSettings;

    CompSyncChip* syncChip() const { return dynamic_cast<CompSyncChip*>(shown(QStringLiteral("compSyncChip"))); }
    std::optional<firestore::ValueMap> myScorecard() const
    {
        return stored(QStringLiteral("competitions/try-cup/scorecards/") + uid);
    }
    static std::int64_t resultField(const firestore::ValueMap& card, const QString& boulder, const QString& field)
    {
        // Any missing step gives -1: no results map, no entry for the boulder, no such field, or a
        // value that is not an integer. A stored 0 stays distinct from that, so a test can tell a
        // written zero from a result that never arrived.
        const ValueMap* results = card.value(QStringLiteral("results")).toMap();
        if (!results) return -1;
        const ValueMap* result = results->value(boulder).toMap();
        if (!result) return -1;
        const std::int64_t* value = result->value(field).getIf<std::int64_t>();
        return value ? *value : -1;
    }
    static bool finishedIn(const std::optional<firestore::ValueMap>& card)
    {
        // A missing document, a missing field, a value of another type and a stored false all read
        // as not finished, so this can be polled before the scorecard exists.
        if (!card) return false;
        const bool* finished = card->value(QStringLiteral("finished")).getIf<bool>();
        return finished && *finished;
    }

    // From the walls tab through the join gate (password, then name and category) to the live page.
    void joinTryCupFromItsCard(bool pictures)
    {
        ASSERT_TRUE(tapUntilShown(QStringLiteral("sidebarEntry-1"), QStringLiteral("WallsScreen")));
        ASSERT_TRUE(tapUntil([&] { return cardNamed(QStringLiteral("Try-out Cup")); },
                             [&] { return shown(QStringLiteral("comp-gate-password")) != nullptr; }));
        // The gate's step and its input line are waited for separately, since the line is typed
        // into directly and must exist first. The picture is taken after typing and before Return,
        // while the password step is still on screen.
        ASSERT_TRUE(waitUntil([&] { return lineOf(QStringLiteral("comp-password")) != nullptr; }));
        QLineEdit* password = lineOf(QStringLiteral("comp-password"));
        password->setFocus();
        QTest::keyClicks(password, QStringLiteral("chalk42"));
        if (pictures) pictureInBothModes(QStringLiteral("host-comp-gate-password"));
        QTest::keyClick(password, Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return lineOf(QStringLiteral("comp-entrant-name")) != nullptr; }));
        // The participant document shows that the backend took the password; the name field alone
        // would show just that the gate moved on. Both are awaited before the name is typed.
        ASSERT_TRUE(waitUntil([&] { return stored(QStringLiteral("competitions/try-cup/participants/") + uid).has_value(); }));
        QLineEdit* name = lineOf(QStringLiteral("comp-entrant-name"));
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral("Anna Horak"));
        ASSERT_TRUE(waitFor(QStringLiteral("comp-category-f")));
        click(QStringLiteral("comp-category-f"));
        if (pictures) pictureInBothModes(QStringLiteral("host-comp-gate-name-categories"));
        ASSERT_TRUE(tapUntil([&] { return shown(QStringLiteral("comp-name-continue")); },
                             [&] { return shown(QStringLiteral("compLiveScreen")) != nullptr; }));
        // The live screen can show before its boulders have loaded. Waiting for the first tile
        // lets scoring start as soon as this helper returns.
        ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("compTile_b01")) != nullptr; }));
        const std::optional<ValueMap> entrant = stored(QStringLiteral("competitions/try-cup/entrants/") + uid);
        ASSERT_TRUE(entrant.has_value());
        EXPECT_EQ(entrant->value(QStringLiteral("fullName")).getIf<QString>() ? *entrant->value(QStringLiteral("fullName")).getIf<QString>() : QString(),
                  QStringLiteral("Anna Horak"));
    }
    // Two failed tries and the top on the first boulder (confirmed), the zone on the second.
    void scoreTwoBoulders()
    {
        // Each round taps plus until the failed count shows its number: the first ends at 1, the
        // second starts from 1 and ends at 2. Waiting for the number keeps a tap that was held
        // back from being taken as a counted one.
        for (int tries = 1; tries <= 2; ++tries) {
            const QString count = QString::number(tries);
            ASSERT_TRUE(tapUntil([&] { return tileControl(QStringLiteral("b01"), QStringLiteral("comp_tile_plus")); }, [&] {
                auto* failed = dynamic_cast<StyledText*>(tileControl(QStringLiteral("b01"), QStringLiteral("comp_tile_failed")));
                return failed && failed->text().contains(count);
            })) << tries;
        }
        // The undo control stands for the accepted zone. The top on b01 comes after its two failed
        // tries, so it is the third try there; the scorecard checks in the tests depend on this
        // order.
        ASSERT_TRUE(tapUntil([&] { return tileControl(QStringLiteral("b02"), QStringLiteral("comp_tile_zone")); },
                             [&] { return tileControl(QStringLiteral("b02"), QStringLiteral("comp_tile_zone_undo")) != nullptr; }));
        ASSERT_TRUE(tapUntil([&] { return tileControl(QStringLiteral("b01"), QStringLiteral("comp_tile_top")); },
                             [&] { return shown(QStringLiteral("compTopConfirmYes")) != nullptr; }));
        // The tap goes to the yes button, but the goal is that the whole confirmation is gone. The
        // topped control is then awaited as proof that the top was taken and the question not
        // merely closed.
        ASSERT_TRUE(tapUntil([&] { return shown(QStringLiteral("compTopConfirmYes")); },
                             [&] { return shown(QStringLiteral("compTopConfirm")) == nullptr; }));
        ASSERT_TRUE(waitUntil([&] { return tileControl(QStringLiteral("b01"), QStringLiteral("comp_tile_topped")) != nullptr; }));
    }
    // The paper card from the finish button, its 7-s wait, then the answer.
    void finishOnThePaperCard(bool pictures)
    {
        // Timed from before the tap that starts the countdown: however long the machine takes to
        // show the card, the answer cannot come sooner than the countdown allows.
        QElapsedTimer waited;
        waited.start();
        ASSERT_TRUE(tapUntil([&] { return shown(QStringLiteral("compLiveFinish")); },
                             [&] { return shown(QStringLiteral("paper-finish-confirm")) != nullptr; }));
        // Pressing during the countdown does nothing.
        click(shown(QStringLiteral("paper-finish-confirm")));
        // Pending events are run before the check so that a wrongly accepted press would have had
        // its effect by now. Without this the card could still be there simply because nothing had
        // been handled yet.
        vrex::testing::drainEvents();
        ASSERT_NE(shown(QStringLiteral("paper-finish-confirm")), nullptr);
        if (pictures) pictureInBothModes(QStringLiteral("host-comp-paper-card"));
        ASSERT_TRUE(tapUntil([&] { return shown(QStringLiteral("paper-finish-confirm")); },
                             [&] { return shown(QStringLiteral("paper-finish-confirm")) == nullptr; }));
        // The limit is half a second under the 7-second countdown, which leaves room for timer
        // rounding yet still fails if the early press cut the wait short.
        EXPECT_GE(waited.elapsed(), 6500);
        ASSERT_TRUE(waitFor(QStringLiteral("compLockedBanner")));
    }
};

TEST_F(CompetitionsJourneyTest, aCoOrganiserSeesTheCompetitionsOnTheWallsTabAndOpensThePanel)
{
    signInAsNewClimber();
    // The signed-in climber's own id is named as co-organiser, so the account gets its access from
    // the competition document; no role is written for it.
    seedOrganisersCompetitions(uid);
    openWalls();
    pictureInBothModes(QStringLiteral("host-walls-competitions"));

    const QString entryLabel = QStringLiteral("Competition organizing");
    ASSERT_TRUE(runUntil([&] { return sidebarRow(entryLabel) != nullptr; }, testing::kSignedInWaitMs));
    press(sidebarRow(entryLabel));
    ASSERT_TRUE(waitFor(QStringLiteral("compPanelScreen")));
    // Checked after the panel has been awaited. Before that the text would be missing in any case
    // and its absence would prove nothing.
    EXPECT_FALSE(textShown(QStringLiteral("Want to organize a competition?")));
}

TEST_F(CompetitionsJourneyTest, aPlainClimberSeesTheCompetitionsButLearnsHowToOrganiseInstead)
{
    signInAsNewClimber();
    seedOrganisersCompetitions();
    openWalls();

    const QString entryLabel = QStringLiteral("Competition organizing");
    ASSERT_TRUE(runUntil([&] { return sidebarRow(entryLabel) != nullptr; }, testing::kSignedInWaitMs));
    // The entry is there for a plain climber too, under the same label as for a co-organiser. What
    // differs is what the press opens, so this test also checks that the panel stays away.
    press(sidebarRow(entryLabel));
    ASSERT_TRUE(runUntil([&] { return textShown(QStringLiteral("Want to organize a competition?")); },
                         testing::kSignedInWaitMs));
    EXPECT_EQ(shown(QStringLiteral("compPanelScreen")), nullptr);
    ASSERT_NE(shown(QStringLiteral("organizerAccessSheet")), nullptr);
    EXPECT_NE(shown(QStringLiteral("organizerAccessMail")), nullptr);
}

TEST_F(CompetitionsJourneyTest, theSeededCompetitionsCardLeadsAClimberToTheGateAndASpectatorToTheWatchPage)
{
    signInAsNewClimber();
    tools::CompSeedOptions climbers;
    tools::CompSeedOptions watched;
    // The first set of options keeps its defaults, which make try-cup. The second needs an id of
    // its own, or its documents would land on the same paths, and it lists the signed-in user as a
    // spectator, which is what sends this card to the watch page.
    watched.id = QStringLiteral("watched-cup");
    watched.name = QStringLiteral("Watched Cup");
    watched.spectatorIds = {uid};
    std::vector<firestore::Write> writes = tools::runningCompetitionWrites(climbers);
    for (firestore::Write& write : tools::runningCompetitionWrites(watched)) writes.push_back(std::move(write));
    serverWrites(std::move(writes));
    EXPECT_TRUE(stored(QStringLiteral("competitions/try-cup/private/secret")).has_value());
    EXPECT_TRUE(stored(QStringLiteral("competitions/try-cup/boulders/b05")).has_value());

    ASSERT_TRUE(tapUntilShown(QStringLiteral("sidebarEntry-1"), QStringLiteral("WallsScreen")));
    ASSERT_TRUE(runUntil([&] { return competitionCards().size() == 2; }, testing::kSignedInWaitMs))
        << competitionCards().join(", ").toStdString();
    const auto cardNamed = [this](const QString& name) -> QWidget* {
        for (QWidget* card : shownAll(QStringLiteral("pinnedCompCard"))) {
            if (card->accessibleName() == name) return card;
        }
        return nullptr;
    };
    // Laid out across the list's width, as the walls below it.
    EXPECT_TRUE(runUntil([&] {
        // Polled because a card can exist before the layout has given it its width. In a list 800
        // pixels wide the card must be wider than 400, so one left at a narrow natural size fails.
        const QWidget* card = cardNamed(QStringLiteral("Try-out Cup"));
        return card && card->width() > card->parentWidget()->width() / 2;
    }, testing::kSignedInWaitMs));
    pictureInBothModes(QStringLiteral("host-walls-seeded-competitions"));
    click(cardNamed(QStringLiteral("Try-out Cup")));
    ASSERT_TRUE(waitFor(QStringLiteral("compGateScreen")));
    pictureInBothModes(QStringLiteral("host-comp-gate-from-card"));
    QTest::keyClick(&window(), Qt::Key_Escape);
    // Escape leaves the gate, and the other card must be visible again before it can be tapped.
    ASSERT_TRUE(runUntil([&] { return cardNamed(QStringLiteral("Watched Cup")) != nullptr; }, testing::kSignedInWaitMs));

    // Taps right after another are held back (against double taps): a person taps again.
    ASSERT_TRUE(waitUntil([&] {
        if (shown(QStringLiteral("compWatchScreen"))) return true;
        if (QWidget* watchedCard = cardNamed(QStringLiteral("Watched Cup"))) {
            click(watchedCard);
        }
        return false;
    }));
    pictureInBothModes(QStringLiteral("host-comp-watch-from-card"));
}

TEST_F(CompetitionsJourneyTest, aClimberJoinsScoresAndFinishesOnThePaperCardAndTheScorecardSyncs)
{
    signInAsNewClimber();
    seedTryCupWithCategories();
    joinTryCupFromItsCard(true);
    // The seeded competition has no map: the map pin is not part of this journey.
    EXPECT_EQ(shown(QStringLiteral("compLiveMapView")), nullptr);
    scoreTwoBoulders();
    pictureInBothModes(QStringLiteral("host-comp-live-boulders"));

    // Both boulders are awaited together, since an earlier write may hold one result without the
    // other. The remaining fields are then read from one copy of the card, so they are compared
    // within the same state.
    ASSERT_TRUE(waitUntil([&] {
        const std::optional<ValueMap> card = myScorecard();
        return card && resultField(*card, QStringLiteral("b01"), QStringLiteral("t")) == 1
               && resultField(*card, QStringLiteral("b02"), QStringLiteral("z")) == 1;
    }));
    const ValueMap scored = *myScorecard();
    // The numbers follow from scoreTwoBoulders: two failed tries on b01 and then its top make 2
    // and 3. The 0 for b02 also shows that the field was written, as a missing one would read as
    // -1.
    EXPECT_EQ(resultField(scored, QStringLiteral("b01"), QStringLiteral("f")), 2);
    EXPECT_EQ(resultField(scored, QStringLiteral("b01"), QStringLiteral("at")), 3);
    EXPECT_EQ(resultField(scored, QStringLiteral("b02"), QStringLiteral("t")), 0);

    finishOnThePaperCard(true);
    ASSERT_TRUE(waitUntil([&] { return finishedIn(myScorecard()); }));
    ASSERT_TRUE(waitUntil([&] { return syncChip() && syncChip()->look() == CompSyncLook::saved; }));
    EXPECT_EQ(syncChip()->colour(), brand::successGreen);
}

TEST_F(CompetitionsJourneyTest, offlineTheSyncChipTakesThePhoneLookAfterSixSeconds)
{
    signInAsNewClimber();
    seedTryCupWithCategories();
    joinTryCupFromItsCard(false);
    // The chip must look saved before the network goes. The tap below ends as soon as the look is
    // anything else, so an unfinished earlier save would end it without a tap being made.
    ASSERT_TRUE(waitUntil([&] { return syncChip() && syncChip()->look() == CompSyncLook::saved; }));

    vrex::testing::awaitTask(firestore::Firestore::instance().disableNetwork());
    // Timed from before the tap: however long the machine takes to notice the pending look, the
    // phone look cannot come sooner than six seconds after the tap.
    QElapsedTimer since;
    since.start();
    ASSERT_TRUE(tapUntil([&] { return tileControl(QStringLiteral("b01"), QStringLiteral("comp_tile_plus")); },
                         [&] { return syncChip()->look() != CompSyncLook::saved; }));
    // The first look after saved has to be pending, not offline: the chip passes through it before
    // the six seconds are over. The check sits right after the tap to catch that stage.
    EXPECT_EQ(syncChip()->look(), CompSyncLook::pending);
    ASSERT_TRUE(waitUntil([&] { return syncChip()->look() == CompSyncLook::offline; }));
    // A tenth of a second is allowed under the six seconds for timer rounding. There is no upper
    // limit, since a slow machine may take longer.
    EXPECT_GE(since.elapsed(), 5900);
    EXPECT_EQ(syncChip()->toolTip(), QStringLiteral("Saved on your phone · will sync when online"));
    pictureInBothModes(QStringLiteral("host-comp-live-offline-chip"));

    vrex::testing::awaitTask(firestore::Firestore::instance().enableNetwork());
    ASSERT_TRUE(waitUntil([&] { return syncChip()->look() == CompSyncLook::saved; }));
    // The saved look is the app's own view, so the stored document is read as well. One try was
    // tapped offline, and exactly one must arrive once the network is back.
    ASSERT_TRUE(waitUntil([&] {
        const std::optional<ValueMap> card = myScorecard();
        return card && resultField(*card, QStringLiteral("b01"), QStringLiteral("f")) == 1;
    }));
}

TEST_F(CompetitionsJourneyTest, aSpectatorWatchingSeesAClimbersRowAtTheNextRankingSlot)
{
    signInAsNewClimber();
    tools::CompSeedOptions watched;
    watched.id = QStringLiteral("watched-cup");
    watched.name = QStringLiteral("Watched Cup");
    watched.spectatorIds = {uid};
    serverWrites(tools::runningCompetitionWrites(watched));
    ASSERT_TRUE(tapUntilShown(QStringLiteral("sidebarEntry-1"), QStringLiteral("WallsScreen")));
    ASSERT_TRUE(tapUntil([&] { return cardNamed(QStringLiteral("Watched Cup")); },
                         [&] { return shown(QStringLiteral("compWatchScreen")) != nullptr; }));
    const auto rowOf = [this](const QString& name) -> CompRankRow* {
        for (QWidget* widget : shownAll(QStringLiteral("compRankRow"))) {
            auto* row = dynamic_cast<CompRankRow*>(widget);
            if (row && row->nameText().contains(name)) return row;
        }
        return nullptr;
    };
    // Makes sure that no such row is there before the writes, so the row found later must come
    // from them.
    EXPECT_EQ(rowOf(QStringLiteral("Anna")), nullptr);

    // Climber A tops the first boulder on their own device.
    const QString climber = QStringLiteral("climber-anna");
    Scorecard card;
    card.competitionId = watched.id;
    card.uid = climber;
    card.climberName = QStringLiteral("Anna Horak");
    BoulderAttempt top;
    top.competitionId = watched.id;
    top.boulderId = QStringLiteral("b01");
    top.climberUid = climber;
    top.climberName = card.climberName;
    top.updatedAt = QDateTime::currentDateTimeUtc();
    top.tops = 1;
    top.zoneAttempts = 1;
    top.attemptsToTop = 1;
    top.attemptsToZone = 1;
    // The card is built with the app's own types, so the stored fields have the form the app
    // writes. withResult hands back a new card, and without the assignment the top would be lost.
    card = card.withResult(top);
    serverWrites({firestore::Write::set(QStringLiteral("competitions/watched-cup/entrants/") + climber,
                                        ValueMap{{QStringLiteral("uid"), Value(climber)},
                                                 {QStringLiteral("fullName"), Value(card.climberName)}}),
                  firestore::Write::set(QStringLiteral("competitions/watched-cup/scorecards/") + climber,
                                        card.toFirestoreChanges(nullptr, true), firestore::SetOptions::merge())});

    // Ranked at the end of the 15-s slot, then shown at the watch page's next refresh: waited for
    // two slots beyond the usual wait (the slots' timing is checked on a manual clock in
    // LiveLeaderboardJobTest; a wall-clock bound here would be the machine's speed).
    constexpr int kSlotMs = 15000;
    // The limit is 2 times 15000, so 30 seconds, on top of the usual wait. The row is looked up
    // again for the rank instead of being kept, as a refresh may replace the row widgets.
    ASSERT_TRUE(waitUntil([&] { return rowOf(QStringLiteral("Anna")) != nullptr; }, 2 * kSlotMs + kWaitMs));
    EXPECT_EQ(rowOf(QStringLiteral("Anna"))->rank(), 1);
    pictureInBothModes(QStringLiteral("host-comp-watch-with-row"));
}

// The child run below shares its data folder and settings with the test that starts it.
const char* const kKilledDataVariable = "VREX_COMP_JOURNEY_DATA";
const char* const kKilledSettingsVariable = "VREX_COMP_JOURNEY_SETTINGS";
// The agreement between child and parent: the child prints this text, the user id and a line end,
// and the parent searches for the same bytes. Both sides use this constant, so a change to the
// wording keeps them in step.
const QByteArray kBackupOnDisk = "scorecard backup on disk for ";

// Whether a preferences file under the folder holds the finished scorecard's backup.
bool finishedBackupUnder(const QString& folder, const QString& uid)
{
    // Searched through all subfolders, so the test does not depend on where below the data folder
    // the preferences are kept.
    QDirIterator files(folder, {QStringLiteral("preferences.json")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        // The backup is JSON text held as a string inside the preferences' JSON, so its quotes
        // appear on disk with a backslash before them; the pattern has to match those escaped
        // bytes. A file that cannot be opened gives empty bytes and so no match, and the polling
        // callers try again.
        if (bytes.contains(uid.toUtf8()) && bytes.contains("try-cup") && bytes.contains("\\\"finished\\\":true")) return true;
    }
    return false;
}

// A suite of its own with the same helpers, so that the parent can pick out the child's test by
// name. The suite and test names are repeated in the parent's filter and must change together with
// it.
class CompetitionsKilledChild : public CompetitionsJourneyTest {};

TEST_F(CompetitionsKilledChild, finishesOfflineUntilTheBackupIsOnDisk)
{
    // An ordinary run of all tests reaches this one as well. Without the variable there is no
    // shared folder and no parent to end it, so it is skipped.
    if (qEnvironmentVariableIsEmpty(kKilledDataVariable)) GTEST_SKIP() << "run by aScorecardFinishedOfflineAndKilledIsWrittenByTheNextStart";
    const QString data = qEnvironmentVariable(kKilledDataVariable);
    // Both locations are set before signing in, so that the window works in the folders the parent
    // will open later. Set afterwards, the backup could end up where the next start does not look.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, qEnvironmentVariable(kKilledSettingsVariable));
    qputenv("VREX_DATA_DIR", data.toUtf8());
    signInAsNewClimber();
    seedTryCupWithCategories();
    joinTryCupFromItsCard(false);
    ASSERT_TRUE(waitUntil([&] { return syncChip() && syncChip()->look() == CompSyncLook::saved; }));
    // The saved look is awaited first, then the network is cut before any scoring, so neither the
    // tries nor the finish can reach the server.
    vrex::testing::awaitTask(firestore::Firestore::instance().disableNetwork());
    scoreTwoBoulders();
    finishOnThePaperCard(false);
    ASSERT_TRUE(waitUntil([&] { return finishedBackupUnder(data, uid); }));
    // Nothing of it reached the server: only the backup on disk holds the finish.
    ASSERT_NE(syncChip()->look(), CompSyncLook::saved);
    ASSERT_FALSE(finishedIn(myScorecard()));
    // The line end marks where the id stops. The flush is needed because output to a pipe is
    // buffered: without it the text could stay in this process and be lost when it is killed.
    const QByteArray line = kBackupOnDisk + uid.toUtf8() + "\n";
    std::fputs(line.constData(), stdout);
    std::fflush(stdout);
    // Killed here; never ends by itself while the parent is there.
    waitUntil([] { return false; }, 60000);
    ADD_FAILURE() << "the child was not killed";
}

TEST_F(CompetitionsJourneyTest, aScorecardFinishedOfflineAndKilledIsWrittenByTheNextStart)
{
    const QTemporaryDir& data = sharedData;
    const QTemporaryDir& settings = sharedSettings;
    ASSERT_TRUE(data.isValid() && settings.isValid());
    QProcess child;
    // Starts from the parent's whole environment, so the child keeps settings such as the display
    // platform, and adds just the two folders.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kKilledDataVariable), data.path());
    environment.insert(QString::fromLatin1(kKilledSettingsVariable), settings.path());
    child.setProcessEnvironment(environment);
    // Errors and log text stay out of the output that is searched, so they cannot split the
    // marker; they are added to the message if the child fails.
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=CompetitionsKilledChild.finishesOfflineUntilTheBackupIsOnDisk")});
    QByteArray output;
    const bool written = runUntil(
        [&] {
            // Output may come in pieces, so it is collected and the marker is sought in the whole.
            // A child that ends early also stops the wait, which saves the full two minutes; that
            // is why the marker is checked once more below.
            output += child.readAllStandardOutput();
            return output.contains(kBackupOnDisk) || child.state() == QProcess::NotRunning;
        },
        120000);
    ASSERT_TRUE(written && output.contains(kBackupOnDisk)) << output.toStdString() << child.readAllStandardError().toStdString();
    child.kill();
    ASSERT_TRUE(child.waitForFinished(10000));
    // A killed process is reported as crashed. A normal exit would mean that the child had shut
    // down by itself and might have tidied up on the way, which is not the case under test.
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    // The marker is 29 bytes long: found at offset 100, the id starts at 129, and a line end at
    // 157 makes it 28 bytes. Trimming removes a carriage return where the platform adds one.
    const qsizetype at = output.indexOf(kBackupOnDisk) + kBackupOnDisk.size();
    const QString climber = QString::fromUtf8(output.mid(at, output.indexOf('\n', at) - at)).trimmed();
    ASSERT_FALSE(climber.isEmpty());

    // The app started again on that folder, online: the shell writes the scorecard on its own.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    // Set before startWindow for the same reason as in the child. This test does not sign in, so
    // the path below uses the id read from the child's output.
    qputenv("VREX_DATA_DIR", data.path().toUtf8());
    startWindow();
    const QString path = QStringLiteral("competitions/try-cup/scorecards/") + climber;
    ASSERT_TRUE(waitUntil([&] { return finishedIn(stored(path)); })) << path.toStdString();
    const ValueMap card = *stored(path);
    EXPECT_EQ(resultField(card, QStringLiteral("b01"), QStringLiteral("t")), 1);
    EXPECT_EQ(resultField(card, QStringLiteral("b01"), QStringLiteral("f")), 2);
    EXPECT_EQ(resultField(card, QStringLiteral("b02"), QStringLiteral("z")), 1);
    // The live screen was not opened in this run, so the finished card was written by the start
    // itself and not by that screen.
    EXPECT_EQ(shown(QStringLiteral("compLiveScreen")), nullptr);
    // The backup has to go once the server holds the card, or a later start would find it again.
    // Its removal may come a little after the write, so it is waited for.
    EXPECT_TRUE(waitUntil([&] { return !finishedBackupUnder(data.path(), climber); }));
}

}  // namespace
}  // namespace vrex::host
