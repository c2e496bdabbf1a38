/*
 * Drives the duplicating of a competition through its dialogs: a name is asked for, a progress
 * dialog counts the boulders, then the copy is opened and a note tells the outcome. The tests
 * store a source competition, open its page and keep the running action in a StartedTask, so that
 * they can click and look around while it is suspended. The action reports through the screen and
 * the database, so the checks read the top modal, the opened page, the note and the stored
 * documents. Cancelling, a missing source and a signed-out session take the early ways out.
 */
#include "core/widgets/FormTextField.h"
#include "core/widgets/StyledText.h"
#include "features/competitions/presentation/actions/CompActions.h"
#include "features/competitions/presentation/actions/CompDuplicate.h"
#include "tests/app/features/competitions/actions/CompActionsFixture.h"
#include "tests/support/StartedTask.h"
#include "platform/motion/MotionSettings.h"
#include "platform/router/NoteMessenger.h"

#include <QLineEdit>

namespace vrex::testing {
namespace {

class CompDuplicateTest : public CompActionsTest {
protected:
    // Writes a finished competition under the fixed id c1, with boulders numbered from b0, so 7
    // boulders are b0 to b6. Calling it again in one test addresses the same paths.
    CompetitionEntity source(const QString& name, int boulders)
    {
        const CompetitionEntity c = store(QStringLiteral("c1"), [&](CompetitionEntity& e) {
            e.name = name;
            e.status = CompetitionStatus::finished;
            e.startedAt = clock.now().addSecs(-3600);
            e.finishedAt = clock.now();
            e.durationMinutes = 90;
        });
        for (int i = 0; i < boulders; ++i) storeGradedBoulder("c1", QStringLiteral("b%1").arg(i), i, true);
        return c;
    }
    CompCopyNameDialog* nameDialog() const { return topModal<CompCopyNameDialog>(); }
    // Confirms the name dialog and follows the progress dialog until the copy has ended; the lines
    // the progress dialog showed, in order.
    QStringList confirmAndFollow(StartedTask<void>& running)
    {
        QStringList lines;
        ActionButton* confirm = button("confirm");
        EXPECT_NE(confirm, nullptr);
        // A function that returns a value cannot use gtest's ASSERT macros, so a missing button is
        // recorded by the EXPECT and left by hand. The caller then sees an empty list.
        if (!confirm) return lines;
        QTest::mouseClick(confirm, Qt::LeftButton);
        // Becomes null by itself when the dialog is destroyed, so the predicate below never
        // touches a dead widget.
        QPointer<CompCopyProgressView> seen;
        runUntil([&] {
            if (!seen) {
                if (auto* progress = topModal<CompCopyProgressView>()) {
                    seen = progress;
                    // The line already on screen was set before anything was connected, so it is
                    // read directly. Later lines come through the signal.
                    lines << progress->line()->text();
                    QObject::connect(progress, &CompCopyProgressView::progressShown, progress,
                                     [&lines](const QString& line) { lines << line; });
                }
            }
            // The callers check isDone() again afterwards, since this method reports only the
            // lines and not whether the copy ended.
            return running.isDone();
        });
        settle();
        return lines;
    }
};

TEST_F(CompDuplicateTest, theCopyShowsItsProgressOpensTheNewCompetitionAndTellsSo)
{
    // The blanks around the name must not reach the suggestion: "  Spring Cup " gives "Spring Cup
    // v2", which is 10 + 3 = 13 characters and explains the 13/100 below.
    const CompetitionEntity competition = source(QStringLiteral("  Spring Cup "), 7);
    QWidget* page = openDetail("c1");
    // Started through the general action entry by its id, which also covers the way from
    // "duplicate" to this flow. The other tests call the flow directly.
    StartedTask<void> running(runCompAction(page, competition, QStringLiteral("duplicate")));
    settle();
    ASSERT_NE(nameDialog(), nullptr);
    EXPECT_EQ(nameDialog()->title()->text(), "Copy competition");
    EXPECT_EQ(nameDialog()->nameField()->text(), "Spring Cup v2");
    EXPECT_EQ(nameDialog()->nameField()->label()->text(), "Name of the copy");
    EXPECT_EQ(nameDialog()->counter()->text(), "13/100");
    EXPECT_EQ(nameDialog()->nameField()->lineEdit()->maxLength(), 100);
    EXPECT_TRUE(nameDialog()->nameField()->lineEdit()->hasFocus());
    // With everything selected, the first typed key replaces the suggestion instead of adding to
    // it.
    nameDialog()->nameField()->lineEdit()->selectAll();
    QTest::keyClicks(nameDialog()->nameField()->lineEdit(), QStringLiteral("  Summer Cup  "));
    settle();
    // The counter counts the raw text: 2 blanks, 10 characters and 2 blanks make 14. The stored
    // name is checked further down and has lost the blanks.
    EXPECT_EQ(nameDialog()->counter()->text(), "14/100");

    const QStringList lines = confirmAndFollow(running);
    ASSERT_TRUE(running.isDone());
    ASSERT_FALSE(lines.isEmpty());
    // Only the presence of 0/7 is required, not its position, so a line shown before the count is
    // known would not fail the test. The last line must be 7/7.
    EXPECT_TRUE(lines.contains("Copying the competition… 0/7")) << lines.join(" | ").toStdString();
    EXPECT_EQ(lines.last(), "Copying the competition… 7/7");
    EXPECT_EQ(topModal<CompCopyProgressView>(), nullptr);
    EXPECT_EQ(openedKind(), "organizer");
    const QString copyId = openedId();
    // Stops here if the source is still the opened page, because the checks below would then read
    // the source as if it were the copy.
    ASSERT_NE(copyId, "c1");
    // A missing document becomes an empty map, so it fails as a wrong name and status instead of
    // ending the test with an exception.
    const ValueMap copy = stored(QStringLiteral("competitions/") + copyId).value_or(ValueMap{});
    EXPECT_EQ(copy.value("name"), firestore::Value("Summer Cup"));
    EXPECT_EQ(copy.value("status"), firestore::Value("scheduled"));
    EXPECT_EQ(noteText(), "Competition duplicated.");
    // The source stays as it was.
    EXPECT_EQ(stored("competitions/c1")->value("status"), firestore::Value("finished"));
}

TEST_F(CompDuplicateTest, withoutBouldersTheProgressHasNoNumbersAndABlankNameTakesTheRepositorysName)
{
    // The name already ends in v2. The suggestion still appends another, while the blank field
    // leads to a copy called "Winter Cup v2", without the second suffix.
    const CompetitionEntity competition = source(QStringLiteral("Winter Cup v2"), 0);
    QWidget* page = openDetail("c1");
    StartedTask<void> running(runDuplicateCompetition(page, competition));
    settle();
    ASSERT_NE(nameDialog(), nullptr);
    EXPECT_EQ(nameDialog()->nameField()->text(), "Winter Cup v2 v2");
    nameDialog()->nameField()->setText(QStringLiteral("   "));
    const QStringList lines = confirmAndFollow(running);
    ASSERT_TRUE(running.isDone());
    for (const QString& line : lines) EXPECT_EQ(line, "Copying the competition…");
    // The loop above passes on an empty list, so this makes sure that at least one line was seen.
    EXPECT_FALSE(lines.isEmpty());
    const ValueMap copy = stored(QStringLiteral("competitions/") + openedId()).value_or(ValueMap{});
    EXPECT_EQ(copy.value("name"), firestore::Value("Winter Cup v2"));
}

TEST_F(CompDuplicateTest, aCancelledNameWritesNothingAndAFailedCopyClosesTheProgressWithTheError)
{
    const CompetitionEntity competition = source(QStringLiteral("Spring Cup"), 2);
    QWidget* page = openDetail("c1");
    {
        // The inner scope ends the cancelled run's task before the second run starts on the same
        // page.
        StartedTask<void> running(runDuplicateCompetition(page, competition));
        settle();
        press("cancel");
        ASSERT_TRUE(running.finish());
        EXPECT_EQ(topModal(), nullptr);
        EXPECT_EQ(noteText(), "");
        EXPECT_TRUE(onOrganizerPage("c1"));
    }
    // The source was deleted meanwhile: the repository cannot find it.
    CompetitionEntity gone = competition;
    // No competition is stored under this id, while the page still belongs to c1. The failure
    // therefore appears in the copying, after the name was confirmed.
    gone.id = QStringLiteral("gone");
    StartedTask<void> running(runDuplicateCompetition(page, gone));
    settle();
    confirmAndFollow(running);
    ASSERT_TRUE(running.isDone());
    EXPECT_EQ(topModal<CompCopyProgressView>(), nullptr);
    EXPECT_TRUE(onOrganizerPage("c1"));
    // The wording of the error is left open. It only has to be there and differ from the success
    // note.
    EXPECT_FALSE(noteText().isEmpty());
    EXPECT_NE(noteText(), "Competition duplicated.");
}

TEST_F(CompDuplicateTest, theOutcomeIsToldOnlyOnceTheProgressDialogHasGone)
{
    // With the dialogs' real transitions, on the test's clock.
    motion::ScopedDurationScale realMotion{1};
    const CompetitionEntity competition = source(QStringLiteral("Spring Cup"), 3);
    QWidget* page = openDetail("c1");
    struct Run {
        const char* name;
        CompetitionEntity source;
        bool copied;
    };
    CompetitionEntity gone = competition;
    gone.id = QStringLiteral("gone");
    for (const Run& run : {Run{"copied", competition, true}, Run{"failed", gone, false}}) {
        SCOPED_TRACE(run.name);
        // Read anew in each run: the first one opens the copy, so the failed run is compared with
        // that page and not with c1.
        const QString before = openedId();
        StartedTask<void> running(runDuplicateCompetition(page, run.source));
        runUntil([&] {
            // The transitions run on the manual clock and would stand still if the loop did not
            // move it, here by 16 ms a turn.
            clock.advance(std::chrono::milliseconds(16));
            return nameDialog() != nullptr && button("confirm") != nullptr;
        });
        ASSERT_NE(nameDialog(), nullptr);
        QPointer<CompCopyProgressView> progress;
        QStringList told;
        bool progressWhenTold = false;
        router::NoteMessenger* messenger = router::noteMessenger();
        ASSERT_NE(messenger, nullptr);
        // Listening starts before the confirming click, so no note of this run can slip by. A
        // change that leaves no current note is skipped.
        const auto listener = messenger->addListener([&] {
            if (!messenger->current()) return;
            told << messenger->current()->message;
            // Once true it stays true, so a later note told after the dialog has gone cannot hide
            // an early one.
            progressWhenTold = progressWhenTold || (progress && progress->isVisible());
        });
        QTest::mouseClick(button("confirm"), Qt::LeftButton);
        runUntil([&] {
            // The dialog is looked up until it is found. If it is destroyed the pointer turns
            // null, which the check below accepts as gone.
            if (!progress) progress = topModal<CompCopyProgressView>();
            clock.advance(std::chrono::milliseconds(16));
            return running.isDone();
        });
        ASSERT_TRUE(running.isDone());
        // Exactly one note is required, and the ASSERT also protects the reads of told[0].
        ASSERT_EQ(told.size(), 1) << told.join(" | ").toStdString();
        EXPECT_FALSE(progressWhenTold) << "told while the progress dialog was still on screen";
        EXPECT_TRUE(!progress || !progress->isVisible());
        if (run.copied) {
            EXPECT_EQ(told[0], "Competition duplicated.");
            EXPECT_EQ(openedKind(), "organizer");
        } else {
            EXPECT_NE(told[0], "Competition duplicated.") << "a failure tells its error";
            EXPECT_EQ(openedId(), before) << "and opens nothing";
        }
        messenger->clear();
    }
}

TEST_F(CompDuplicateTest, signedOutNothingIsAsked)
{
    const CompetitionEntity competition = source(QStringLiteral("Spring Cup"), 1);
    QWidget* page = openDetail("c1");
    // The session ends after the page was opened, so the action meets a signed-out user on a page
    // that is still there. It must complete by itself without a dialog.
    signOut();
    settle();
    StartedTask<void> running(runDuplicateCompetition(page, competition));
    ASSERT_TRUE(running.finish());
    EXPECT_EQ(topModal(), nullptr);
}

TEST_F(CompDuplicateTest, pictures)
{
    for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        openDetail("c1", mode);
        QPointer<CompCopyProgressView> view;
        router::ModalBuilder build = [&view, this]() -> QWidget* {
            // The builder keeps a guarded pointer, which gives the test access to the dialog and
            // shows later whether it was destroyed.
            view = new CompCopyProgressView(english);
            return view;
        };
        router::DialogOptions options;
        options.barrierDismissible = false;
        StartedTask<std::optional<bool>> shown(router::showDialog<bool>(std::move(build), options));
        settle();
        ASSERT_TRUE(view);
        view->setProgress(3, 7);
        settle();
        // Neither Escape nor the back request closes it.
        QTest::keyClick(view, Qt::Key_Escape);
        window->router().maybePop();
        settle();
        // A dialog closed by Escape or by the back request would have left this pointer null or
        // another modal on top.
        ASSERT_TRUE(view);
        EXPECT_EQ(topModal<CompCopyProgressView>(), view.data());
        const QImage shot = takePicture(*window->window(), QStringLiteral("comp_duplicate_progress_") + modeName(mode));
        EXPECT_FALSE(shot.isNull());
        // The dialog closes only from the program's side, and the task that showed it can complete
        // only after that.
        view->finish();
        ASSERT_TRUE(shown.finish());

        const CompetitionEntity competition = source(QStringLiteral("Spring Cup"), 1);
        StartedTask<void> asking(runDuplicateCompetition(window->opened(), competition));
        settle();
        ASSERT_NE(nameDialog(), nullptr);
        takePicture(*window->window(), QStringLiteral("comp_duplicate_name_") + modeName(mode));
        // Cancelled once the picture is taken, so the action ends without a copy before the next
        // theme opens a new window.
        press("cancel");
        ASSERT_TRUE(asking.finish());
    }
}

}  // namespace
}  // namespace vrex::testing
