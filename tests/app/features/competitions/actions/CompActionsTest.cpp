/*
 * Runs the organiser's competition actions from page to database: a test stores a competition,
 * opens its organiser page, starts runCompAction as a task, answers the dialogs, and then compares
 * the stored documents, the page on top and the note shown. An action that asks something waits
 * while its dialog is open, so the dialog must be answered or closed before finish() can succeed.
 * settle() stands between a step and the checks on what that step brings up. The first suite
 * covers the timed actions, resume, pause, reopen, failures and drafts; the second covers the
 * migration into a wall with its picker.
 */
#include "core/widgets/dialogs/TimedConfirm.h"
#include "features/competitions/presentation/actions/CompActions.h"
#include "features/competitions/presentation/wizard/CompWallPickerSheet.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/controls/SearchField.h"
#include "tests/app/features/competitions/actions/CompActionsFixture.h"
#include "tests/support/StartedTask.h"

#include <QLineEdit>

namespace vrex::testing {
namespace {

using firestore::Timestamp;

// Adds nothing to the fixture; it only gives these tests a suite name apart from the migration
// ones.
class CompActionsFlowTest : public CompActionsTest {};

// Start, stop, reset and delete: the confirm button counts 3, 2, 1 down on the app's clock and
// stays locked meanwhile; then the write goes through and the screen stays or is left.
TEST_F(CompActionsFlowTest, timedActionsCountDownThenWriteAndStayOrLeave)
{
    struct Case {
        const char* action;
        CompetitionStatus from;
        const char* title;
        const char* label;
        const char* expectedStatus;  // none: the competition is gone
        bool leaves;
        const char* note;
    };
    // Delete is the one row that removes the document and leaves the page. Reset is the one row
    // that shows a note, and it leads back to "scheduled", not to "running".
    const std::vector<Case> cases{
        {"start", CompetitionStatus::scheduled, "Start", "Start", "running", false, ""},
        {"stop", CompetitionStatus::running, "Stop", "Stop", "finished", false, ""},
        {"reset", CompetitionStatus::finished, "Reset the competition?", "Reset competition", "scheduled", false,
         "The competition has been reset, you can start over."},
        {"delete", CompetitionStatus::finished, "Delete competition?", "Delete", nullptr, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        // Each action gets a competition of its own, so what one round stored cannot satisfy the
        // checks of the next.
        const QString id = QStringLiteral("c_") + QString::fromLatin1(c.action);
        const CompetitionEntity competition = storeWith(id, [&](CompetitionEntity& e) {
            e.status = c.from;
            // The times follow the status: a scheduled competition has no start, a running one
            // started an hour ago, and a finished one also ended a minute ago.
            if (c.from != CompetitionStatus::scheduled) e.startedAt = clock.now().addSecs(-3600);
            if (c.from == CompetitionStatus::finished) e.finishedAt = clock.now().addSecs(-60);
        });
        // Gives the reset a scorecard to delete; without it the check below that the scorecard is
        // gone would prove nothing.
        if (QString::fromLatin1(c.action) == "reset") seed(QStringLiteral("competitions/%1/scorecards/u1").arg(id), ValueMap{{"uid", "u1"}});
        QWidget* page = openDetail(id);
        ASSERT_NE(page, nullptr);

        // The entity is handed over as it was stored; the action then runs up to its question and
        // waits there for the answer.
        StartedTask<void> running(runCompAction(page, competition, QString::fromLatin1(c.action)));
        settle();
        auto* question = topModal<TimedConfirmView>();
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->title()->text(), c.title);
        const QString label = QString::fromLatin1(c.label);
        // For "start" the label reads "Start (3)", "Start (2)" and "Start (1)", one step for each
        // second the manual clock is moved. The third second brings the bare "Start" and unlocks
        // the button.
        for (int left = 3; left >= 1; --left) {
            EXPECT_EQ(button("confirm")->label(), QStringLiteral("%1 (%2)").arg(label).arg(left));
            EXPECT_FALSE(button("confirm")->isEnabled());
            if (left == 1) {
                press("confirm");  // still locked: nothing happens
                // Comparing with the first pointer shows that the same question is still open and
                // that the press did not close it.
                ASSERT_EQ(topModal<TimedConfirmView>(), question);
            }
            seconds(1);
        }
        EXPECT_EQ(button("confirm")->label(), label);
        press("confirm");
        ASSERT_TRUE(running.finish());
        settle();

        const std::optional<ValueMap> after = stored(QStringLiteral("competitions/") + id);
        // A null expectedStatus stands for a deleted competition, where there is no document left
        // to read a status from.
        if (c.expectedStatus) {
            ASSERT_TRUE(after);
            EXPECT_EQ(after->value("status"), firestore::Value(c.expectedStatus));
        } else {
            EXPECT_FALSE(after);
        }
        if (QString::fromLatin1(c.action) == "reset") {
            EXPECT_FALSE(exists(QStringLiteral("competitions/%1/scorecards/u1").arg(id)));
            EXPECT_TRUE(after->value("startedAt").isNull());
        }
        // The fixture pushed the organiser page over the panel, so leaving it brings the panel
        // back on top.
        EXPECT_EQ(onOrganizerPage(id), !c.leaves);
        if (c.leaves) {
            EXPECT_EQ(openedKind(), "panel");
        }
        EXPECT_EQ(noteText(), c.note);
    }
}

TEST_F(CompActionsFlowTest, aCancelledTimedQuestionWritesNothing)
{
    // store() without a change leaves the competition scheduled, the status that must still be
    // there after the cancel.
    const CompetitionEntity competition = store(QStringLiteral("c1"));
    QWidget* page = openDetail(QStringLiteral("c1"));
    StartedTask<void> running(runCompAction(page, competition, QStringLiteral("start")));
    settle();
    ASSERT_NE(topModal<TimedConfirmView>(), nullptr);
    // No second has passed, so the confirm button is still counting; cancel works all the same.
    press("cancel");
    ASSERT_TRUE(running.finish());
    EXPECT_EQ(stored("competitions/c1")->value("status"), firestore::Value("scheduled"));
    EXPECT_TRUE(onOrganizerPage("c1"));
    EXPECT_EQ(noteText(), "");
}

// Resume moves the start later by the pause's length on the server clock; a pause that lies
// ahead of it only ends.
TEST_F(CompActionsFlowTest, resumeMovesTheStartByThePauseAndPauseStampsTheServerTime)
{
    struct Case {
        const char* name;
        int pausedMinutesAgo;
        int expectedStartMinutes;  // from now
    };
    // The start lies 30 minutes back in every row. A pause of 10 minutes moves it to 20 minutes
    // back, and one of no length leaves it at 30. A pause stamped 5 minutes ahead has a negative
    // length that would push the start back to 35, so it is not applied and the start stays at 30.
    const std::vector<Case> cases{
        {"ten minutes", 10, -20},
        {"no time at all", 0, -30},
        {"ahead of the clock", -5, -30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CompetitionEntity competition = storeWith(QStringLiteral("c1"), [&](CompetitionEntity& e) {
            e.status = CompetitionStatus::running;
            e.startedAt = clock.now().addSecs(-30 * 60);
        }, ValueMap{{"pausedAt", minutesFromNow(-c.pausedMinutesAgo)}});
        // Makes sure the entity given to the action carries the pause that was added to the stored
        // map, as resume works from this entity.
        ASSERT_TRUE(competition.pausedAt);
        QWidget* page = openDetail(QStringLiteral("c1"));
        StartedTask<void> running(runCompAction(page, competition, QStringLiteral("resume")));
        // Resume asks nothing, so the task ends without any answer from the test.
        ASSERT_TRUE(running.finish());
        EXPECT_EQ(topModal(), nullptr);
        const ValueMap after = stored("competitions/c1").value();
        // The field is removed and not set to null, which is why the check is on the key.
        EXPECT_FALSE(after.contains("pausedAt"));
        // The expected time is worked out from the manual clock after the write, so the equality
        // relies on that clock standing still during the resume.
        EXPECT_EQ(after.value("startedAt"), firestore::Value(minutesFromNow(c.expectedStartMinutes)));
        EXPECT_TRUE(onOrganizerPage("c1"));
    }

    // The last round left the competition running with its pause removed, so it is read back and
    // serves as the starting point for pausing.
    const CompetitionEntity running = CompetitionEntity::fromMap(QStringLiteral("c1"), stored("competitions/c1").value());
    QWidget* page = openDetail(QStringLiteral("c1"));
    StartedTask<void> pausing(runCompAction(page, running, QStringLiteral("pause")));
    ASSERT_TRUE(pausing.finish());
    EXPECT_EQ(topModal(), nullptr);
    EXPECT_TRUE(stored("competitions/c1")->contains("pausedAt"));
}

TEST_F(CompActionsFlowTest, reopenIsAskedWithoutACountdownAndWritesOvertimeOnlyPastThePlannedEnd)
{
    struct Case {
        const char* name;
        std::optional<std::int64_t> duration;
        bool overtimeBefore;
        std::optional<bool> overtimeAfter;
    };
    // Every row started 120 minutes ago. A duration of 60 ended an hour ago, so overtime is
    // written; one of 600 has 480 minutes left and writes none. In the last row the flag was
    // stored before and has to survive the reopen.
    const std::vector<Case> cases{
        {"past the planned end", 60, false, true},
        {"within the duration", 600, false, std::nullopt},
        {"without a duration", std::nullopt, false, std::nullopt},
        {"already in overtime", 60, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CompetitionEntity competition = storeWith(QStringLiteral("c1"), [&](CompetitionEntity& e) {
            e.status = CompetitionStatus::finished;
            e.startedAt = clock.now().addSecs(-120 * 60);
            e.finishedAt = clock.now().addSecs(-10 * 60);
            e.durationMinutes = c.duration;
        }, c.overtimeBefore ? ValueMap{{"overtime", true}} : ValueMap{});
        QWidget* page = openDetail(QStringLiteral("c1"));
        StartedTask<void> running(runCompAction(page, competition, QStringLiteral("reopen")));
        settle();
        VrexDialogFrame* question = topModal();
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->title()->text(), "Reopen the competition");
        ASSERT_NE(button("Confirm"), nullptr);
        // The button is enabled as soon as the question shows, with no second let pass: this is
        // the plain question, not the timed one.
        EXPECT_TRUE(button("Confirm")->isEnabled());
        press("Confirm");
        ASSERT_TRUE(running.finish());
        const ValueMap after = stored("competitions/c1").value();
        EXPECT_EQ(after.value("status"), firestore::Value("running"));
        EXPECT_TRUE(after.value("finishedAt").isNull());
        // An empty overtimeAfter means the key must be absent; a stored false would fail as well.
        if (c.overtimeAfter) {
            EXPECT_EQ(after.value("overtime"), firestore::Value(*c.overtimeAfter));
        } else {
            EXPECT_FALSE(after.contains("overtime"));
        }
        EXPECT_TRUE(onOrganizerPage("c1"));
    }
}

TEST_F(CompActionsFlowTest, aFailedWriteIsToldAndTheScreenStays)
{
    // The competition is gone from the database while its page still shows it.
    CompetitionEntity competition = store(QStringLiteral("c1"), [](CompetitionEntity& e) { e.status = CompetitionStatus::running; });
    QWidget* page = openDetail(QStringLiteral("c1"));
    // The deletion goes to the repository directly and after the page was opened, so the page and
    // the entity held here know nothing of it. Pausing then patches a document that no longer
    // exists, and that makes the write fail.
    awaitTask(providers::read(page, competitionRepositoryProvider)->deleteCompetition(QStringLiteral("c1")));
    StartedTask<void> running(runCompAction(page, competition, QStringLiteral("pause")));
    ASSERT_TRUE(running.finish());
    settle();
    // Any note will do: the wording is not pinned down here.
    EXPECT_FALSE(noteText().isEmpty());
    EXPECT_TRUE(onOrganizerPage("c1"));
}

TEST_F(CompActionsFlowTest, anUnknownActionDoesNothingAndContinuingADraftOpensItsWizard)
{
    const CompetitionEntity draft = store(QStringLiteral("c1"), [](CompetitionEntity& e) { e.draft = true; });
    QWidget* page = openDetail(QStringLiteral("c1"));
    // The depth of the page stack and the document are taken before the loop, so a page opened or
    // a field written by any of the ids would show.
    const std::size_t stack = window->stackSize();
    const std::optional<ValueMap> before = stored("competitions/c1");
    // "finish" is the name of a write and not an action id, and "Start" differs from a real id
    // only in its capital letter.
    for (const char* other : {"", "finish", "Start", "migrate_now"}) {
        StartedTask<void> nothing(runCompAction(page, draft, QString::fromLatin1(other)));
        ASSERT_TRUE(nothing.finish());
        settle();
        EXPECT_EQ(topModal(), nullptr);
        EXPECT_EQ(window->stackSize(), stack);
        EXPECT_EQ(stored("competitions/c1"), before);
    }
    // The wizard is the fixture's plain page, which tells the id it was opened with; that id must
    // be the draft's.
    StartedTask<void> wizard(runCompAction(page, draft, QStringLiteral("continue_draft")));
    settle();
    EXPECT_EQ(openedKind(), "wizard");
    EXPECT_EQ(openedId(), "c1");
}

// A migration first checks the boulders, then lets the organiser pick a wall, then asks once more
// and writes. These helpers build the finished competition it starts from and read the picker
// while it is open.
class CompMigrationTest : public CompActionsTest {
protected:
    // The competition's own map image is what makes pins required, so withMap decides whether an
    // unpinned boulder blocks the migration.
    CompetitionEntity finished(bool withMap)
    {
        return store(QStringLiteral("c1"), [&](CompetitionEntity& e) {
            e.status = CompetitionStatus::finished;
            e.startedAt = clock.now().addSecs(-3600);
            e.finishedAt = clock.now();
            if (withMap) e.mapImageUrl = QStringLiteral("https://files.example/map.jpg");
        });
    }
    // Null when the top dialog is something else or there is none, so the tests also use it to
    // show that no picker opened.
    CompWallPickerSheet* picker() const { return topModal<CompWallPickerSheet>(); }
    // The picker must be open, as it is used here without a check; tests assert that first. The
    // names come in the order of the rows.
    QStringList rowNames() const
    {
        QStringList names;
        for (CompWallRow* row : picker()->rows()) names << row->nameText()->text();
        return names;
    }
};

TEST_F(CompMigrationTest, aMapOfTheLinkedWallAlsoAsksForPins)
{
    storeWall("w9", "Linked");
    // Stores the wall again, this time with a map image, which storeWall does not write.
    seed("walls/w9", ValueMap{{"name", "Linked"}, {"creatorId", organizer}, {"createdAt", now()},
                              {"mapImageUrl", "https://files.example/wall-map.jpg"}});
    // The competition has no map image of its own; the link and mapFromWall point to the wall's
    // instead.
    const CompetitionEntity competition = store(QStringLiteral("c1"), [&](CompetitionEntity& e) {
        e.status = CompetitionStatus::finished;
        e.linkedWallId = QStringLiteral("w9");
        e.mapFromWall = true;
    });
    // The boulder has a grade and lacks only a pin, so the alert below can appear only if the
    // wall's map was taken into account.
    storeGradedBoulder("c1", "b1", 0, false);
    QWidget* page = openDetail("c1");
    StartedTask<void> running(runCompAction(page, competition, QStringLiteral("migrate")));
    settle();
    VrexDialogFrame* alert = topModal();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title()->text(), "Missing required data");
    EXPECT_EQ(picker(), nullptr);
    press("OK");
    ASSERT_TRUE(running.finish());
}

TEST_F(CompMigrationTest, withAMapAnUnpinnedBoulderIsListedAndNoPickerOpens)
{
    const CompetitionEntity competition = finished(true);
    // Only the second boulder lacks a pin. Its order of 1 gives it the name "B2", which is the one
    // the alert must list.
    storeGradedBoulder("c1", "b1", 0, true);
    storeGradedBoulder("c1", "b2", 1, false);
    storeWall("w1", "Home");
    QWidget* page = openDetail("c1");
    StartedTask<void> running(runCompAction(page, competition, QStringLiteral("migrate")));
    settle();
    VrexDialogFrame* alert = topModal();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title()->text(), "Missing required data");
    const auto texts = alert->findChildren<StyledText*>();
    // The whole text is compared, so the pinned B1 being listed as well would fail the test.
    const bool listed = std::any_of(texts.begin(), texts.end(), [](StyledText* t) {
        return t->text() == "Set difficulty and map position for:\n• B2";
    });
    EXPECT_TRUE(listed);
    press("OK");
    ASSERT_TRUE(running.finish());
    EXPECT_EQ(topModal(), nullptr);
    EXPECT_EQ(stored("competitions/c1")->value("status"), firestore::Value("finished"));
    // A route's id joins the ids of the competition and the boulder, here c1 and b1; its absence
    // shows that nothing was imported.
    EXPECT_FALSE(exists("walls/w1/routes/c1_b1"));
    EXPECT_TRUE(onOrganizerPage("c1"));
}

TEST_F(CompMigrationTest, withoutAMapPinsAreNotAskedAndTheChosenWallGetsTheRoutes)
{
    const CompetitionEntity competition = finished(false);
    storeGradedBoulder("c1", "b1", 0, false);
    storeGradedBoulder("c1", "b2", 1, false);
    storeWall("w1", "Home cave");
    storeWall("w2", "Attic board");
    // This wall belongs to another user, yet its name also contains "Home". It would show up both
    // in the count of two rows and in the search if the picker did not keep to the organiser's own
    // walls.
    seed("walls/w3", ValueMap{{"name", "Home of someone else"}, {"creatorId", "stranger"}, {"createdAt", now()}});
    QWidget* page = openDetail("c1");
    StartedTask<void> running(runCompAction(page, competition, QStringLiteral("migrate")));
    settle();
    ASSERT_NE(picker(), nullptr);
    EXPECT_EQ(picker()->titleText()->text(), "Choose the target wall");
    // The search field has the focus from the start, so the organiser can type at once.
    EXPECT_TRUE(picker()->searchField()->input()->hasFocus());
    EXPECT_EQ(rowNames().size(), 2);
    // The search ignores case: "HOME" finds "Home cave" and drops "Attic board".
    QTest::keyClicks(picker()->searchField()->input(), QStringLiteral("HOME"));
    settle();
    EXPECT_EQ(rowNames(), QStringList({"Home cave"}));
    QTest::keyClicks(picker()->searchField()->input(), QStringLiteral(" "));
    settle();
    EXPECT_EQ(rowNames(), QStringList({"Home cave"}));
    // Takes the space away again, so the text becomes "HOMEx", which no wall name contains; the
    // empty text then has to appear.
    QTest::keyClick(picker()->searchField()->input(), Qt::Key_Backspace);
    QTest::keyClicks(picker()->searchField()->input(), QStringLiteral("x"));
    settle();
    EXPECT_TRUE(rowNames().isEmpty());
    EXPECT_FALSE(picker()->emptyText()->isHidden());
    EXPECT_EQ(picker()->emptyText()->text(), "No walls");
    // Back to "HOME", so the row returns and there is one to choose with the keyboard.
    QTest::keyClick(picker()->searchField()->input(), Qt::Key_Backspace);
    settle();
    // Asserted and not merely expected, because the next steps take the first row and would have
    // none to take from an empty list.
    ASSERT_EQ(picker()->rows().size(), 1U);
    // Keyboard: Enter on the focused row chooses it.
    picker()->rows().front()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(picker()->rows().front(), Qt::Key_Return);
    settle();

    VrexDialogFrame* question = topModal();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->title()->text(), "Migrate to wall");
    const auto texts = question->findChildren<StyledText*>();
    // The count is that of the competition's two boulders and the name is that of the chosen wall,
    // so the question shows that both reached it.
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](StyledText* t) { return t->text() == "Import 2 routes into the wall “Home cave”?"; }));
    press("Confirm");
    ASSERT_TRUE(running.finish());
    settle();
    // The competition is kept and marked with its new status and the wall it went to, while the
    // boulders appear as routes under that wall.
    EXPECT_EQ(stored("competitions/c1")->value("status"), firestore::Value("migrated"));
    EXPECT_EQ(stored("competitions/c1")->value("migratedWallId"), firestore::Value("w1"));
    // The stored boulder names no creator; the route gets the organiser as its creator.
    EXPECT_EQ(stored("walls/w1/routes/c1_b1")->value("creatorId"), firestore::Value(organizer));
    EXPECT_TRUE(exists("walls/w1/routes/c1_b2"));
    EXPECT_EQ(noteText(), "Competition migrated into a wall");
    // After a migration the organiser page is left, unlike after the alert or a closed picker.
    EXPECT_EQ(openedKind(), "panel");
}

TEST_F(CompMigrationTest, withoutOwnWallsThePickerSaysSoAndClosingItEndsQuietly)
{
    const CompetitionEntity competition = finished(false);
    storeGradedBoulder("c1", "b1", 0, false);
    QWidget* page = openDetail("c1");
    StartedTask<void> running(runCompAction(page, competition, QStringLiteral("migrate")));
    settle();
    ASSERT_NE(picker(), nullptr);
    // No wall was stored in this test, so the picker opens with no rows and shows its empty text
    // instead of being skipped.
    EXPECT_TRUE(picker()->rows().empty());
    EXPECT_EQ(picker()->emptyText()->text(), "No walls");
    // Escape and the menu's back take the guarded pop.
    window->router().maybePop();
    settle();
    // Closing the picker gives no wall, so the action ends there: no question, no note and no
    // write.
    ASSERT_TRUE(running.finish());
    EXPECT_EQ(topModal(), nullptr);
    EXPECT_EQ(noteText(), "");
    EXPECT_EQ(stored("competitions/c1")->value("status"), firestore::Value("finished"));
    EXPECT_TRUE(onOrganizerPage("c1"));
}

TEST_F(CompMigrationTest, pictures)
{
    // Each round stores the same documents again and opens a new window in its theme, so both
    // pictures show the same two walls.
    for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        const CompetitionEntity competition = finished(false);
        storeGradedBoulder("c1", "b1", 0, false);
        storeWall("w1", "Home cave");
        storeWall("w2", "Attic board");
        QWidget* page = openDetail("c1", mode);
        StartedTask<void> running(runCompAction(page, competition, QStringLiteral("migrate")));
        settle();
        ASSERT_NE(picker(), nullptr);
        // The theme is part of the name, which keeps the two pictures apart.
        const QImage shot = takePicture(*window->window(), QStringLiteral("comp_migrate_picker_") + modeName(mode));
        EXPECT_FALSE(shot.isNull());
        // The picker is closed and the action brought to its end before the next round, since
        // openDetail destroys the window this page and the waiting action belong to.
        window->router().maybePop();
        settle();
        ASSERT_TRUE(running.finish());
    }
}

}  // namespace
}  // namespace vrex::testing
