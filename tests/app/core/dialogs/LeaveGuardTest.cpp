// The leave guard of editor pages and the unsaved-changes question, and the step back that a page
// or panel may refuse (Escape, the menu's Back, a click outside), on the real router.
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/UserFacingException.h"
#include "core/widgets/dialogs/LeaveGuard.h"
#include "platform/async/Completer.h"
#include "platform/router/PopScope.h"
#include "tests/app/core/dialogs/DialogsFixture.h"

namespace vrex::testing {
namespace {

// An editor page inside its guard, with its unsaved state and save action in the test's hands.
struct Editor {
    // Read through the guard's isDirty callback when the guard calls it, so a test can change it
    // after the page is already open.
    bool dirty = true;
    int saves = 0;
    // What onSave hands back to the guard. False stands for a save that ran and did not work: it
    // still counts in saves, but the page must stay.
    bool saveSucceeds = true;
    bool saveThrows = false;
    // Runs inside onSave after the count and before the throw or the result, so a test can act on
    // the router in the middle of a save.
    std::function<void()> duringSave;
    // Set anew each time the page is built. The widget goes with its page, and QPointer then turns
    // null, so read it only while the editor is open.
    QPointer<LeaveGuard> guard;

    // The returned builder and the callbacks inside it hold the address of this Editor. It must
    // stay in place and alive for as long as they can be called, which is why the fixture keeps it
    // as a member and not the page.
    std::function<QWidget*()> page()
    {
        return [this]() -> QWidget* {
            auto* form = new QWidget;
            form->setObjectName(QStringLiteral("form"));
            LeaveGuardOptions options;
            options.isDirty = [this] { return dirty; };
            // The co_return makes this lambda a coroutine, so an exception thrown in it is kept in
            // the task and comes out where the task is awaited, not at the call. It awaits nothing
            // itself, so the save has no pause in which other events could run.
            options.onSave = [this]() -> QCoro::Task<bool> {
                ++saves;
                if (duringSave) duringSave();
                if (saveThrows) throw UserFacingException(QStringLiteral("The wall could not be saved."));
                co_return saveSucceeds;
            };
            guard = new LeaveGuard(form, options);
            guard->setObjectName(QStringLiteral("editor"));
            return guard;
        };
    }
};

class LeaveGuardTest : public DialogsTest {
protected:
    // The fixture shows what editorPage builds under /editor. A test that wants another page there
    // assigns it again before pushing.
    LeaveGuardTest() { editorPage = editor.page(); }
    // Puts the editor on top of home, so a page that leaves shows as "home" and one that stays as
    // "editor". Going to /home first gives each round of a loop the same stack. The ASSERT returns
    // only from this helper, not from the test that called it.
    void openEditor()
    {
        router->go(QStringLiteral("/home"));
        auto pushed = router->push(QStringLiteral("/editor"));
        ASSERT_EQ(topPage(), QStringLiteral("editor"));
    }
    Editor editor;
};

// Runs each of the three gestures against each of the eight answers, 24 rounds in all, because the
// way the question was raised must not change what an answer does.
TEST_F(LeaveGuardTest, aDirtyPageAsksOnEveryGuardedBackAndCarriesOutTheAnswer)
{
    struct Gesture {
        const char* name;
        std::function<void(LeaveGuardTest&)> back;
    };
    // Both router calls must return true even though the dirty page has not left: asking the
    // question counts as having handled the step back.
    const Gesture gestures[] = {
        {"Escape", [](LeaveGuardTest& t) { t.pressEscape(); }},
        {"the menu's Back", [](LeaveGuardTest& t) { EXPECT_TRUE(router::guardedBack(*t.router)); }},
        {"the app bar's back button", [](LeaveGuardTest& t) { EXPECT_TRUE(t.router->maybePop()); }},
    };
    // saveSucceeds is set before the gesture, while saves and leaves are what is expected after
    // the answer. For "save that fails" they are false, 1 and false: the save is tried once and
    // the editor stays. The ways that only close the question expect no save and no leaving.
    struct Answer {
        const char* name;
        std::function<void(LeaveGuardTest&)> give;
        bool saveSucceeds;
        int saves;
        bool leaves;
    };
    const Answer answers[] = {
        {"save", [](LeaveGuardTest& t) { t.press("save"); }, true, 1, true},
        {"save that fails", [](LeaveGuardTest& t) { t.press("save"); }, false, 1, false},
        {"Enter (save)", [](LeaveGuardTest& t) { QTest::keyClick(t.topDialog(), Qt::Key_Return); }, true, 1, true},
        {"discard", [](LeaveGuardTest& t) { t.press("discard"); }, true, 0, true},
        {"keep editing", [](LeaveGuardTest& t) { t.press("stay"); }, true, 0, false},
        {"close cross", [](LeaveGuardTest& t) { QTest::mouseClick(t.topDialog()->closeButton(), Qt::LeftButton); }, true, 0, false},
        {"click outside", [](LeaveGuardTest& t) { t.clickOutside(); }, true, 0, false},
        {"Escape on the question", [](LeaveGuardTest& t) { t.pressEscape(); }, true, 0, false},
    };
    for (const Gesture& gesture : gestures) {
        for (const Answer& answer : answers) {
            // Names the round in each failure message, for example "Escape / discard", since all
            // rounds share the same lines.
            const std::string what = std::string(gesture.name) + " / " + answer.name;
            openEditor();
            editor.dirty = true;
            editor.saves = 0;
            editor.saveSucceeds = answer.saveSucceeds;
            gesture.back(*this);
            // Checked without settling first: the question must be up as soon as the gesture
            // returns. ASSERT, because the lines below use the top dialog.
            ASSERT_EQ(openDialogs(), 1) << what;
            ASSERT_EQ(topDialog()->objectName(), QStringLiteral("UnsavedChanges")) << what;
            EXPECT_TRUE(editor.guard->isAsking()) << what;
            answer.give(*this);
            settle();
            EXPECT_EQ(openDialogs(), 0) << what;
            EXPECT_EQ(editor.saves, answer.saves) << what;
            EXPECT_EQ(topPage(), answer.leaves ? QStringLiteral("home") : QStringLiteral("editor")) << what;
            if (!answer.leaves) {
                // The page and its changes stay, and the next back asks again.
                EXPECT_FALSE(editor.guard->isAsking()) << what;
                // Proves that the guard was really released by the first answer. Discarding this
                // time also brings the router back to home before the next round.
                gesture.back(*this);
                EXPECT_EQ(openDialogs(), 1) << what;
                press("discard");
                settle();
                EXPECT_EQ(topPage(), QStringLiteral("home")) << what;
            }
        }
    }
}

TEST_F(LeaveGuardTest, aCleanPageLeavesAtOnceAndAQuestionIsNeverAskedTwice)
{
    openEditor();
    editor.dirty = false;
    // With dirty false the same Escape that would raise the question closes the page directly.
    pressEscape();
    settle();
    EXPECT_EQ(openDialogs(), 0);
    EXPECT_EQ(topPage(), QStringLiteral("home"));

    // Dirty: the first back asks; the next one answers that question (stay) and asks nothing new.
    openEditor();
    editor.dirty = true;
    pressEscape();
    EXPECT_EQ(openDialogs(), 1);
    // This Escape reaches the question, not the page under it. The count goes from 1 to 0 and the
    // editor is still on top; a guard that asked again would leave it at 1.
    pressEscape();
    settle();
    EXPECT_EQ(openDialogs(), 0);
    EXPECT_EQ(topPage(), QStringLiteral("editor"));
    // Becoming clean is seen at the next attempt (not cached).
    editor.dirty = false;
    EXPECT_TRUE(router->maybePop());
    settle();
    EXPECT_EQ(topPage(), QStringLiteral("home"));
}

TEST_F(LeaveGuardTest, aSaveThatClosesThePageItselfClosesNothingMore)
{
    // Starts from a wall and not from home, so that there is a page of its own under the editor
    // which one pop too many would take away.
    router->go(QStringLiteral("/walls/w1"));
    auto pushed = router->push(QStringLiteral("/editor"));
    // The save pops the router and then still returns true, which by itself tells the guard to
    // leave. Only one page may go for the two.
    editor.duringSave = [this] { router->pop(); };
    pressEscape();
    press("save");
    settle();
    EXPECT_EQ(editor.saves, 1);
    EXPECT_EQ(topPage(), QStringLiteral("wall:w1"));
    EXPECT_EQ(router->location(), QStringLiteral("/walls/w1"));
}

TEST_F(LeaveGuardTest, aSaveThatThrowsKeepsThePageAndTellsTheUser)
{
    std::vector<std::exception_ptr> reported;
    // The handler writes into the local vector by reference, so it has to be taken off again
    // before this test returns.
    setUncaughtErrorHandler([&](std::exception_ptr e) { reported.push_back(e); });
    openEditor();
    editor.saveThrows = true;
    router::guardedBack(*router);
    press("save");
    settle();
    EXPECT_EQ(topPage(), QStringLiteral("editor"));
    EXPECT_FALSE(editor.guard->isAsking());
    // ASSERT, since the next line reads through the pointer. The text expected there is the one
    // given to UserFacingException, unchanged.
    ASSERT_NE(router->notes().current(), nullptr);
    EXPECT_EQ(router->notes().current()->message, QStringLiteral("The wall could not be saved."));
    // The failure goes both ways, a note for the user and one report to the handler, and it is
    // reported once only.
    EXPECT_EQ(reported.size(), 1u);
    setUncaughtErrorHandler({});

    // The next back asks again.
    editor.saveThrows = false;
    router::guardedBack(*router);
    EXPECT_EQ(openDialogs(), 1);
}

TEST_F(LeaveGuardTest, theQuestionHasItsTitleAlwaysAndTheGivenBodyOrTheDefault)
{
    // Without a body the dialog falls back to unsavedBody; with one, the given text takes its
    // place. Title and buttons must be the same in both rounds.
    for (const std::optional<QString>& body : {std::optional<QString>(), std::optional<QString>("Save your profile?")}) {
        auto answer = showUnsavedChangesDialog(view, body);
        VrexDialogFrame* dialog = topDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->title()->text(), english->profileUnsavedTitle());
        const auto texts = dialog->bodyArea()->findChildren<StyledText*>();
        // Exactly one text in the body, so a given body replaces the default and is not added to
        // it.
        ASSERT_EQ(texts.size(), 1);
        EXPECT_EQ(texts[0]->text(), body.value_or(english->unsavedBody()));
        EXPECT_EQ(button("save")->label(), english->unsavedSave());
        EXPECT_EQ(button("discard")->label(), english->unsavedDiscard());
        EXPECT_EQ(button("stay")->label(), english->unsavedStay());
        EXPECT_EQ(button("discard")->style().side, withOpacity(brand::errorRed, 0.5));
        press("discard");
        // The task can end only once the question is answered, so the button is pressed before it
        // is awaited.
        EXPECT_EQ(awaitTask(std::move(answer)), LeaveChoice::discard);
    }
}

// Pages and panels that may not be closed by a step back.
TEST_F(LeaveGuardTest, aRefusingPageAndAPanelThatMayNotBeDismissedSurviveEveryStepBack)
{
    // Used twice below, first against the refusing page and then against the panel. The two router
    // calls return true here too: a refused step back is still a handled one.
    const std::function<void(LeaveGuardTest&)> steps[] = {
        [](LeaveGuardTest& t) { t.pressEscape(); },
        [](LeaveGuardTest& t) { EXPECT_TRUE(router::guardedBack(*t.router)); },
        [](LeaveGuardTest& t) { EXPECT_TRUE(t.router->maybePop()); },
    };
    int refusals = 0;
    // Replaces the fixture's editor for this test and must be set before the push. It captures
    // locals by reference, which is fine only while this test runs.
    editorPage = [&]() -> QWidget* {
        QWidget* page = plain(QStringLiteral("locked"));
        // The predicate refuses each pop, and the callback hears of the attempt with didPop false.
        // Only refusals are counted, so a pop that went through would not raise the number.
        new router::PopScope(page, [] { return false; }, [&](bool didPop) { refusals += didPop ? 0 : 1; });
        return page;
    };
    auto locked = router->push(QStringLiteral("/editor"));
    for (const auto& step : steps) step(*this);
    settle();
    EXPECT_EQ(topPage(), QStringLiteral("locked"));
    // One refusal for each of the three steps: a step must neither skip the page nor ask it twice.
    EXPECT_EQ(refusals, 3);

    // A panel without a way out but its own button: not by a step back, not by a click outside.
    VrexAlert alert;
    alert.title = QStringLiteral("Update required");
    alert.body = QStringLiteral("This version is no longer supported.");
    alert.actions = {VrexAlertAction{.label = QStringLiteral("Download"), .look = VrexAlertAction::Look::filled}};
    // Turns off the ways out tried below, so that only the action's own button is left.
    alert.dismissible = false;
    auto panel = showVrexAlert(alert);
    for (const auto& step : steps) step(*this);
    clickOutside();
    settle();
    ASSERT_EQ(openDialogs(), 1);
    EXPECT_EQ(topDialog()->title()->text(), QStringLiteral("Update required"));
    EXPECT_EQ(refusals, 3);  // the page below was not asked

    // Its own action closes it, with the action's index.
    QTest::mouseClick(topDialog()->findChildren<ActionButton*>().front(), Qt::LeftButton);
    EXPECT_EQ(awaitTask(std::move(panel)), std::optional<int>(0));

    // A panel that may be closed by a click outside but refuses the step back stays on a click
    // outside too: the click is a step back.
    router::ModalBuilder build = [] {
        auto* frame = new VrexDialogFrame;
        frame->setTitle(QStringLiteral("Copying…"));
        frame->setDismissible(false);
        return frame;
    };
    // Opened with no options, so the refusal comes from the frame's setDismissible alone.
    auto copying = router::showDialog<bool>(build);
    clickOutside();
    pressEscape();
    settle();
    ASSERT_EQ(openDialogs(), 1);
    // Ends the dialog from code, as its owner would when the work is done; the value given here is
    // what the task yields.
    topDialog()->finish(true);
    EXPECT_EQ(awaitTask(std::move(copying)), std::optional<bool>(true));
}

TEST_F(LeaveGuardTest, anAlertAnswersTheIndexOfItsActionAndEnterTakesTheDefault)
{
    VrexAlert alert;
    alert.title = QStringLiteral("Leave the meetup?");
    // The default is put on the second action on purpose: Enter must answer 1, which a dialog that
    // simply took the first action would not.
    alert.actions = {VrexAlertAction{.label = QStringLiteral("Stay")},
                     VrexAlertAction{.label = QStringLiteral("Leave"), .look = VrexAlertAction::Look::destructive,
                                     .isDefault = true}};
    auto byEnter = showVrexAlert(alert);
    // Key_Enter is the key of the number pad; the main Return key is tried on the unsaved-changes
    // question above.
    QTest::keyClick(topDialog(), Qt::Key_Enter);
    EXPECT_EQ(awaitTask(std::move(byEnter)), std::optional<int>(1));

    auto byEscape = showVrexAlert(alert);
    pressEscape();
    // Dismissing yields no value at all, so it cannot be mistaken for index 0, the first action.
    EXPECT_EQ(awaitTask(std::move(byEscape)), std::nullopt);
}

}  // namespace
}  // namespace vrex::testing
