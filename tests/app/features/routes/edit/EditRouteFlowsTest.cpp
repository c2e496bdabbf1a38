// Deleting a route and giving up a co-authorship from the edit page, on the embedded backend with
// the real rules: the questions and their texts, both timed questions driven by the manual clock,
// the refusal check box, answers that stop the flow, what is stored, the page closed with
// `deleted`, a writer the rules refuse, and pictures of the questions in both modes
// (VREX_PICTURES_DIR=<folder> keeps them as PNG).
#include "tests/app/features/routes/edit/EditRouteFixture.h"

#include "core/localization/AppStrings.h"
#include "core/utils/FsParse.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/controls/VrexCheckBox.h"
#include "core/widgets/dialogs/TimedConfirm.h"

namespace vrex::testing {
namespace {

using EditRouteFlowsTest = EditRouteTest;

// Starts each flow as a task, answers its questions by clicking the dialog's buttons, and then
// checks the stored documents, the value the page closed with, and the busy changes and error line
// kept by the fixture. The account signed in to the backend and the user id handed to the window
// and the flow are separate, which lets a test pass the app's own check and still be refused by
// the rules. A route has to be created while its author is signed in. `page` must be set before
// `host()`, which reads it.
TEST_F(EditRouteFlowsTest, deletingAsksOnceAndClosesThePageWithDeleted)
{
    const QString author = signInAs(QStringLiteral("601"));
    const ClimbingRoute route = createdRoute(author);
    openWindow(author);
    openPage();

    // Cancelled: nothing happens.
    StartedTask<void> cancelled(deleteEditedRoute(host(), route, author));
    // No events are processed in between: the question is already open when the started task hands
    // control back.
    VrexDialogFrame* question = topModal();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->title()->text(), "Delete route?");
    EXPECT_EQ(button("confirm")->label(), "Delete");
    EXPECT_TRUE(button("confirm")->isEnabled()) << "no waiting before Delete";
    press("cancel");
    ASSERT_TRUE(cancelled.finish());
    EXPECT_TRUE(exists(routePath("w1", "r1")));
    // The page becomes busy only after the confirmation, so a cancelled question must not even
    // flicker the flag.
    EXPECT_TRUE(savingChanges.empty());
    EXPECT_TRUE(pageOpen());

    StartedTask<void> deleting(deleteEditedRoute(host(), route, author));
    const auto texts = topModal()->bodyArea()->findChildren<StyledText*>();
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts[0]->text(), "This action is irreversible. Photos, holds and comments will be deleted.");
    press("confirm");
    ASSERT_TRUE(deleting.finish());
    // Two tasks have to end: the flow itself, and the push of the page, which carries the result
    // to whoever opened it.
    ASSERT_TRUE(closed->finish());
    EXPECT_EQ(closed->value(), std::optional<EditRouteResult>(EditRouteResult::deleted));
    EXPECT_FALSE(exists(routePath("w1", "r1")));
    EXPECT_EQ(routeCountOf(QStringLiteral("w1")), 0);
    // One busy stretch, ended again even though the page closes. The cancelled attempt above would
    // show up here as extra entries.
    EXPECT_EQ(savingChanges, (std::vector<bool>{true, false}));
    EXPECT_EQ(formError, std::nullopt);
}

TEST_F(EditRouteFlowsTest, deletingIsOnlyForTheAuthorWhileNothingRunsAndARefusedDeletionKeepsThePage)
{
    const QString author = signInAs(QStringLiteral("602"));
    const ClimbingRoute route = createdRoute(author, {QStringLiteral("co")});
    openWindow(author);
    openPage();

    // Not the author, nobody signed in, or the page busy: no question at all.
    struct Case {
        const char* label;
        std::optional<QString> uid;
        bool busy;
    };
    // The id "co" really is among the route's co-authors, so the first case shows that
    // co-authorship does not allow deleting.
    const Case cases[] = {{"a co-author", QStringLiteral("co"), false}, {"signed out", std::nullopt, false},
                          {"while a save runs", author, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The flow sees this through the callback in `host()`, so it has to be set before the flow
        // starts.
        saving = c.busy;
        StartedTask<void> refused(deleteEditedRoute(host(), route, c.uid));
        // Done without any event processing, which means the refusal comes before the flow waits
        // for anything.
        EXPECT_TRUE(refused.isDone());
        EXPECT_EQ(topModal(), nullptr);
    }
    saving = false;

    // The database knows another climber: the rules refuse the deletion, and the page says so.
    signOut();
    // The window and the flow still use the author's id, so the app's check passes and the
    // question opens; only the backend sees the other account.
    signInAs(QStringLiteral("603"));
    StartedTask<void> deleting(deleteEditedRoute(host(), route, author));
    press("confirm");
    ASSERT_TRUE(deleting.finish());
    EXPECT_TRUE(exists(routePath("w1", "r1")));
    EXPECT_TRUE(pageOpen());
    EXPECT_FALSE(closed->isDone());
    ASSERT_TRUE(formError.has_value());
    EXPECT_TRUE(formError->startsWith("Route not deleted: ")) << formError->toStdString();
    // The flag is released after a failure too, otherwise the page would stay locked. The three
    // refused attempts added nothing.
    EXPECT_EQ(savingChanges, (std::vector<bool>{true, false}));
}

TEST_F(EditRouteFlowsTest, givingUpTakesTwoTimedQuestionsAndWritesTheRefusalWhenTicked)
{
    // The co-author signs in first only to obtain the id. The author must then be the one who
    // creates the route, and signing in as "611" again has to give the same id as before.
    const QString coAuthor = signInAs(QStringLiteral("611"));
    signOut();
    const QString author = signInAs(QStringLiteral("610"));
    const ClimbingRoute route = createdRoute(author, {coAuthor});
    signOut();
    signInAs(QStringLiteral("611"));
    openWindow(coAuthor);
    openPage();

    StartedTask<void> leaving(giveUpCoAuthorship(host(), route, route.creatorName, coAuthor));
    auto* first = topModal<TimedConfirmView>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->title()->text(), "Give up co-authorship?");
    auto* refuse = first->findChild<VrexCheckBox*>(QStringLiteral("alsoRefuse"));
    ASSERT_NE(refuse, nullptr);
    // The stored name is "ada lovelace"; the question shows it capitalised.
    EXPECT_EQ(refuse->label(), "Block: Ada Lovelace can no longer add me as co-author");
    EXPECT_FALSE(refuse->value());
    // The confirm button counts five seconds down on the app's clock.
    EXPECT_EQ(button("confirm")->label(), "Continue (5)");
    EXPECT_FALSE(button("confirm")->isEnabled());
    // Ticked while the confirm button is still counting, since the lock applies to that button and
    // not to the check box.
    QTest::mouseClick(refuse, Qt::LeftButton);
    drainEvents();
    EXPECT_TRUE(refuse->value());
    // Four of the five seconds pass, leaving "(1)", the last moment at which a click must still be
    // ignored.
    seconds(4);
    EXPECT_EQ(button("confirm")->label(), "Continue (1)");
    press("confirm");  // still locked
    // The same dialog object is still on top, so the early click neither closed the question nor
    // moved on to the next.
    ASSERT_EQ(topModal<TimedConfirmView>(), first);
    seconds(1);
    EXPECT_EQ(button("confirm")->label(), "Continue");
    press("confirm");

    auto* last = topModal<TimedConfirmView>();
    ASSERT_NE(last, nullptr);
    // A new dialog, not the first one with new texts, so its countdown starts again at 5.
    ASSERT_NE(last, first);
    EXPECT_EQ(last->title()->text(), "Really? This can't be undone");
    EXPECT_EQ(button("confirm")->label(), "Give up (5)");
    seconds(5);
    press("confirm");
    ASSERT_TRUE(leaving.finish());
    ASSERT_TRUE(closed->finish());
    EXPECT_EQ(closed->value(), std::optional<EditRouteResult>(EditRouteResult::deleted));
    EXPECT_EQ(noteText(), "You gave up co-authorship.");
    EXPECT_TRUE(FsParse::stringList(storedRoute(QStringLiteral("w1"), QStringLiteral("r1")).value("coAuthorIds")).isEmpty());
    // The refusal is a document of its own, with the id made of the co-author first and the author
    // second. It exists because the box was ticked in the first question.
    EXPECT_TRUE(exists(QStringLiteral("coAuthorBlocks/") + coAuthor + "_" + author));
    EXPECT_EQ(savingChanges, (std::vector<bool>{true, false}));
}

TEST_F(EditRouteFlowsTest, givingUpStopsAtEitherCancelAndAFailedLeaveShowsTheError)
{
    const QString coAuthor = signInAs(QStringLiteral("621"));
    signOut();
    const QString author = signInAs(QStringLiteral("620"));
    const ClimbingRoute route = createdRoute(author, {coAuthor});
    signOut();
    signInAs(QStringLiteral("621"));
    openWindow(coAuthor);
    openPage();

    struct Case {
        const char* label;
        int confirmed;  // questions confirmed before the cancel
    };
    // With 0 confirmed, the cancel hits the first question. With 1, five seconds pass, the first
    // is confirmed and the cancel hits the last.
    for (const Case c : {Case{"cancel on the first", 0}, Case{"cancel on the last", 1}}) {
        SCOPED_TRACE(c.label);
        StartedTask<void> leaving(giveUpCoAuthorship(host(), route, route.creatorName, coAuthor));
        for (int i = 0; i < c.confirmed; ++i) {
            seconds(5);
            press("confirm");
        }
        ASSERT_NE(topModal<TimedConfirmView>(), nullptr);
        press("cancel");
        ASSERT_TRUE(leaving.finish());
        EXPECT_EQ(topModal(), nullptr);
        EXPECT_EQ(FsParse::stringList(storedRoute(QStringLiteral("w1"), QStringLiteral("r1")).value("coAuthorIds")),
                  QStringList{coAuthor});
        EXPECT_TRUE(pageOpen());
        // The list is never cleared between the cases, so being empty after the second one also
        // covers the first.
        EXPECT_TRUE(savingChanges.empty());
    }

    // The author deleted the route meanwhile: the error line says so and the page stays.
    signOut();
    signInAs(QStringLiteral("620"));
    // Deleted under the author's account, as the rules demand, while the open window keeps the
    // co-author's session and the test keeps its old copy of the route.
    awaitTask(routes->deleteRoute(QStringLiteral("w1"), QStringLiteral("r1")));
    signOut();
    signInAs(QStringLiteral("621"));
    // The flow gets the copy from before the deletion, so both questions still appear and the
    // failure surfaces only when the change is written.
    StartedTask<void> refused(giveUpCoAuthorship(host(), route, route.creatorName, coAuthor));
    seconds(5);
    press("confirm");
    seconds(5);
    press("confirm");
    ASSERT_TRUE(refused.finish());
    EXPECT_TRUE(pageOpen());
    // The repository's own sentence, in the language of the app's strings.
    EXPECT_EQ(formError, std::optional<QString>("Route not saved: " + AppStrings::current()->routeNoLongerExists()));
    EXPECT_FALSE(exists(QStringLiteral("coAuthorBlocks/") + coAuthor + "_" + author));
    // Exactly one busy stretch, from the failed attempt; neither cancel contributed to it.
    EXPECT_EQ(savingChanges, (std::vector<bool>{true, false}));
}

TEST_F(EditRouteFlowsTest, aPageClosedDuringTheQuestionsStopsTheFlow)
{
    const QString author = signInAs(QStringLiteral("630"));
    const ClimbingRoute route = createdRoute(author);
    openWindow(author);
    // A page of the session that goes while the question is open.
    auto* doomed = new QWidget(window->window());
    // A plain widget replaces the pushed page because the test has to delete it itself. `page` is
    // a `QPointer`, so it turns null with the deletion.
    page = doomed;
    StartedTask<void> deleting(deleteEditedRoute(host(), route, author));
    ASSERT_NE(topModal(), nullptr);
    // The question belongs to the root navigator and not to this widget, so it outlives the page
    // and can still be confirmed.
    delete doomed;
    press("confirm");
    ASSERT_TRUE(deleting.finish());
    EXPECT_TRUE(exists(routePath("w1", "r1")));
    // Even a confirmed answer must not start the work, since the page that would show the busy
    // state is gone.
    EXPECT_TRUE(savingChanges.empty());
}

// Runs the picture test once for each theme mode on the shared fixture.
class EditRouteQuestionPictureTest : public EditRouteTest, public ::testing::WithParamInterface<ThemeMode> {
protected:
    QString mode() const { return GetParam() == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"); }
};

TEST_P(EditRouteQuestionPictureTest, theDeleteQuestionAndBothGiveUpQuestions)
{
    const QString coAuthor = signInAs(QStringLiteral("641"));
    signOut();
    const QString author = signInAs(QStringLiteral("640"));
    const ClimbingRoute route = createdRoute(author, {coAuthor});
    // The author's session serves for the co-author's questions as well, because they are only
    // shown and then cancelled, and nothing is written.
    openWindow(author, GetParam());
    openPage();

    StartedTask<void> deleting(deleteEditedRoute(host(), route, author));
    takePicture(*window->window(), QStringLiteral("route-delete-question-") + mode());
    press("cancel");
    ASSERT_TRUE(deleting.finish());

    StartedTask<void> leaving(giveUpCoAuthorship(host(), route, route.creatorName, coAuthor));
    QTest::mouseClick(topModal()->findChild<VrexCheckBox*>(QStringLiteral("alsoRefuse")), Qt::LeftButton);
    // Two seconds leave three on the countdown, so the picture shows the confirm button still
    // locked.
    seconds(2);
    const QImage first = takePicture(*window->window(), QStringLiteral("route-give-up-question-") + mode());
    // The red badge and the locked red button show.
    EXPECT_TRUE(showsColour(first, brand::errorRed, {}, 40));
    // 2 + 3 makes the full five seconds, without which the confirm below would be ignored and the
    // second picture would show the first question again.
    seconds(3);
    press("confirm");
    takePicture(*window->window(), QStringLiteral("route-give-up-final-question-") + mode());
    press("cancel");
    ASSERT_TRUE(leaving.finish());
}

// The returned word becomes the end of the test's name, so a failing run shows its theme mode
// instead of an index.
std::string editRouteQuestionModeName(const ::testing::TestParamInfo<ThemeMode>& mode)
{
    return mode.param == ThemeMode::dark ? "dark" : "light";
}

INSTANTIATE_TEST_SUITE_P(Modes, EditRouteQuestionPictureTest, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         editRouteQuestionModeName);

}  // namespace
}  // namespace vrex::testing
