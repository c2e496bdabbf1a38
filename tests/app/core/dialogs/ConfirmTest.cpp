// The yes/no question, the timed question and the chain of questions, on the real router.
#include "core/widgets/dialogs/ConfirmSteps.h"
#include "core/widgets/dialogs/TimedConfirm.h"
#include "core/widgets/dialogs/VrexConfirm.h"
#include "tests/app/core/dialogs/DialogsFixture.h"

#include <QCheckBox>

using namespace std::chrono_literals;

namespace vrex::testing {
namespace {

// Opens questions on the fixture's router, answers them by button, key or click, and then awaits
// the task for its yes or no. The order matters: the dialog is already open when the show call
// returns, so a test answers first and awaits afterwards, since awaiting first would wait for an
// answer that nobody gives. Countdowns run on the fixture's clock, which the tests advance by
// hand. The chain of questions is checked for its order, its early end and the loss of the page it
// was asked from.
class ConfirmTest : public DialogsTest {};

TEST_F(ConfirmTest, aQuestionIsTrueOnlyWhenItsConfirmButtonIsPressed)
{
    struct Case {
        const char* how;
        bool destructive;
        std::function<void(ConfirmTest&)> answer;
        bool expected;
    };
    // Only the confirm button, and Enter on a plain question, give true; each other way out must
    // count as a no.
    const Case cases[] = {
        {"confirm button", false, [](ConfirmTest& t) { t.press("confirm"); }, true},
        {"confirm button, destructive", true, [](ConfirmTest& t) { t.press("confirm"); }, true},
        {"Enter on a plain question", false, [](ConfirmTest& t) { QTest::keyClick(t.topDialog(), Qt::Key_Return); }, true},
        {"cancel button", false, [](ConfirmTest& t) { t.press("cancel"); }, false},
        {"close cross", true,
         [](ConfirmTest& t) { QTest::mouseClick(t.topDialog()->closeButton(), Qt::LeftButton); }, false},
        {"click outside", false, [](ConfirmTest& t) { t.clickOutside(); }, false},
        {"Escape", true, [](ConfirmTest& t) { t.pressEscape(); }, false},
        {"the menu's Back", false, [](ConfirmTest& t) { router::guardedBack(*t.router); }, false},
    };
    for (const Case& c : cases) {
        VrexConfirmOptions options;
        options.destructive = c.destructive;
        auto answer = showVrexConfirm(view, QStringLiteral("Hide"), QStringLiteral("Hide this route?"), options);
        ASSERT_NE(topDialog(), nullptr) << c.how;
        c.answer(*this);
        EXPECT_EQ(awaitTask(std::move(answer)), c.expected) << c.how;
        EXPECT_EQ(openDialogs(), 0) << c.how;
    }

    // Enter never confirms a destructive question: the dialog stays until answered.
    VrexConfirmOptions destructive;
    destructive.destructive = true;
    auto answer = showVrexConfirm(view, QStringLiteral("Delete"), QStringLiteral("Delete the wall?"), destructive);
    QTest::keyClick(topDialog(), Qt::Key_Return);
    // Gives a wrongly confirmed dialog the time to close, so that the count below would show it.
    settle();
    ASSERT_EQ(openDialogs(), 1);
    press("cancel");
    EXPECT_FALSE(awaitTask(std::move(answer)));
}

TEST_F(ConfirmTest, aQuestionShowsItsTextsInOrderAndItsColourByKind)
{
    VrexConfirmOptions options;
    options.body = QStringLiteral("The route disappears from the wall.");
    // A function that builds the view, not a finished widget, so the dialog creates it when it
    // needs it.
    options.bodyWidget = [] { return plain(QStringLiteral("extra")); };
    auto plainQuestion = showVrexConfirm(view, QStringLiteral("Hide"), QStringLiteral("Hide this route?"), options);
    VrexDialogFrame* dialog = topDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title()->text(), QStringLiteral("Hide this route?"));
    EXPECT_EQ(button("cancel")->label(), english->cancel());  // the catalogue's when none is given
    EXPECT_EQ(dialog->closeButton()->toolTip(), english->commonClose());
    // The body text first, then the view.
    const auto texts = dialog->bodyArea()->findChildren<StyledText*>();
    QWidget* extra = dialog->bodyArea()->findChild<QWidget*>(QStringLiteral("extra"));
    ASSERT_EQ(texts.size(), 1);
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(texts[0]->text(), *options.body);
    // geometry() is relative to the parent, so this comparison needs the text and the extra view
    // to share one.
    EXPECT_LT(texts[0]->geometry().bottom(), extra->geometry().top());
    // A plain question: the fixed brand blue in the badge and the button.
    auto* badge = dialog->findChild<DialogIconBadge*>();
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->iconColour(), brand::blue);
    EXPECT_EQ(badge->fill(), withOpacity(brand::blue, 0.12));
    EXPECT_EQ(button("confirm")->style().background, brand::blue);
    press("cancel");
    EXPECT_FALSE(awaitTask(std::move(plainQuestion)));

    // Destructive, with its own cancel label, in the dark mode: red stays red.
    theme->setMode(ThemeMode::dark);
    clock.advance(300ms);
    VrexConfirmOptions grave;
    grave.destructive = true;
    grave.cancelLabel = QStringLiteral("Keep it");
    auto destructive = showVrexConfirm(view, QStringLiteral("Delete"), QStringLiteral("Delete?"), grave);
    // The old pointer belongs to the first dialog, which has been answered, so the badge is looked
    // up again in the new one.
    badge = topDialog()->findChild<DialogIconBadge*>();
    EXPECT_EQ(badge->iconColour(), brand::errorRed);
    EXPECT_EQ(button("confirm")->style().background, brand::errorRed);
    EXPECT_EQ(button("cancel")->label(), QStringLiteral("Keep it"));
    press("cancel");
    EXPECT_FALSE(awaitTask(std::move(destructive)));
}

TEST_F(ConfirmTest, theTimedQuestionUnlocksAfterItsSecondsOnTheAppClock)
{
    struct Case {
        int seconds;
        // The confirm label at first and after each second.
        std::vector<QString> labels;
    };
    // Zero and negative seconds start unlocked, and their second entry checks that the label stays
    // put. 1500 is shown as given at first, but the next ticks read 999 and 998, not 1499 and
    // 1498.
    const Case cases[] = {
        {3, {"Delete (3)", "Delete (2)", "Delete (1)", "Delete"}},
        {1, {"Delete (1)", "Delete"}},
        {0, {"Delete", "Delete"}},
        {-4, {"Delete", "Delete"}},
        {1500, {"Delete (1500)", "Delete (999)", "Delete (998)"}},
    };
    for (const Case& c : cases) {
        TimedConfirmOptions options;
        options.seconds = c.seconds;
        auto answer = showTimedConfirm(view, QStringLiteral("Every result is lost."), QStringLiteral("Delete"),
                                       QStringLiteral("Delete the competition?"), options);
        auto* dialog = topDialog<TimedConfirmView>();
        ASSERT_NE(dialog, nullptr) << c.seconds;
        ActionButton* confirm = button("confirm");
        for (std::size_t step = 0; step < c.labels.size(); ++step) {
            // The label tells the state: with a number the button must be disabled, without one
            // enabled.
            const bool locked = c.labels[step] != QLatin1String("Delete");
            EXPECT_EQ(confirm->label(), c.labels[step]) << c.seconds << " after " << step << " s";
            EXPECT_EQ(confirm->isEnabled(), !locked) << c.seconds << " after " << step << " s";
            if (locked) {
                // Not a moment before its second: neither a click nor a call of the action confirms.
                clock.advance(999ms);
                EXPECT_EQ(confirm->label(), c.labels[step]);
                QTest::mouseClick(confirm, Qt::LeftButton);
                // Qt does not deliver the click above to a disabled widget, so this direct call is
                // what shows that the action itself also refuses.
                confirm->activate();
                settle();
                ASSERT_EQ(openDialogs(), 1);
                // Completes the second, 999 + 1 = 1000 ms, and with it the next label is due.
                clock.advance(1ms);
            } else {
                // Already unlocked: a further second must not change the label or lock the button
                // again.
                clock.advance(1000ms);
            }
        }
        // The cases up to 3 have run down to the plain label, so they can be confirmed. The one of
        // 1500 is still locked after its three steps and can only be cancelled.
        if (c.seconds <= 3) {
            // The countdown has ended and its timer with it.
            EXPECT_FALSE(dialog->isCounting()) << c.seconds;
            QTest::mouseClick(confirm, Qt::LeftButton);
            EXPECT_TRUE(awaitTask(std::move(answer))) << c.seconds;
        } else {
            press("cancel");
            EXPECT_FALSE(awaitTask(std::move(answer)));
        }
        // The count of timers is right only once the closed dialog has really gone, so pending
        // work runs first.
        settle();
        EXPECT_EQ(clock.pendingTimers(), 0) << "the timer goes with the dialog";
    }
}

TEST_F(ConfirmTest, theTimedQuestionIgnoresClicksOutsideClosesOnEscapeAndRebuildsItsExtra)
{
    TimedConfirmOptions options;
    options.seconds = 3;
    bool alsoResults = false;
    int builds = 0;
    // Called once on opening and again on each rebuild. The state lives outside in alsoResults,
    // because the box itself does not survive a rebuild.
    options.extra = [&](std::function<void()> rebuild) -> QWidget* {
        ++builds;
        auto* box = new QCheckBox(alsoResults ? QStringLiteral("checked") : QStringLiteral("unchecked"));
        box->setObjectName(QStringLiteral("extra"));
        // Set before the signal is connected; the other way round, restoring a checked box would
        // emit toggled and ask for yet another rebuild.
        box->setChecked(alsoResults);
        // rebuild is captured by value, since the parameter is gone when the user clicks. The box
        // is also the context object, so the connection ends with it.
        QObject::connect(box, &QCheckBox::toggled, box, [&alsoResults, rebuild](bool on) {
            // Stored before rebuild(), because the new box reads it while it is being built.
            alsoResults = on;
            rebuild();
        });
        return box;
    };
    auto answer = showTimedConfirm(view, QStringLiteral("Body"), QStringLiteral("Stop"), QStringLiteral("Stop?"), options);
    VrexDialogFrame* dialog = topDialog();
    ASSERT_NE(dialog, nullptr);
    // This question has no close cross, unlike the plain one.
    EXPECT_EQ(dialog->closeButton(), nullptr);
    clickOutside();
    settle();
    ASSERT_EQ(openDialogs(), 1);

    dialog->findChild<QCheckBox*>(QStringLiteral("extra"))->setChecked(true);
    settle();
    // One build on opening and one for the toggle; a third would mean that the new box had set off
    // a rebuild itself.
    EXPECT_EQ(builds, 2);
    const auto boxes = dialog->bodyArea()->findChildren<QCheckBox*>();
    // The old box must have left the body, or there would be two here.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0]->text(), QStringLiteral("checked"));

    clock.advance(1s);
    pressEscape();
    EXPECT_FALSE(awaitTask(std::move(answer)));
    // Closed, it counts no further even before its view is gone.
    EXPECT_EQ(clock.pendingTimers(), 1);
    // The timer still pending falls due within this second, and no other follows it.
    clock.advance(1s);
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST_F(ConfirmTest, confirmStepsAsksInOrderAndStopsAtTheFirstNo)
{
    // Each step gives the body, the title and the confirm label, in that order; the titles are
    // what the test records.
    const std::vector<ConfirmStep> three = {
        {"Its routes go too.", "Delete the wall?", "Delete"},
        {"Photos cannot be restored.", "Really delete?", "Yes, delete"},
        {"Last chance.", "Sure?", "Delete for good"},
    };
    // Yes to the first, no to the second: the third is never asked.
    std::vector<QString> asked;
    std::vector<QString> stepLines;
    auto chain = confirmSteps(view, three);
    // Records the question now on top. A missing step line is noted as an empty text, so it fails
    // the comparison at the end and does not crash here. Each step must also be red, although no
    // step asks for that.
    auto note = [&] {
        VrexDialogFrame* dialog = topDialog();
        asked.push_back(dialog->title()->text());
        auto* line = dialog->findChild<StyledText*>(QStringLiteral("confirmStepLine"));
        stepLines.push_back(line ? line->text() : QString());
        EXPECT_EQ(button("confirm")->style().background, brand::errorRed);
    };
    note();
    press("confirm");
    // The next question opens only when the chain resumes after the answer. Until then the top may
    // be empty or still the old dialog, so the wait is for a different title.
    ASSERT_TRUE(runUntil([&] { return topDialog() && topDialog()->title()->text() != asked.back(); }));
    note();
    press("cancel");
    EXPECT_FALSE(awaitTask(std::move(chain)));
    settle();
    EXPECT_EQ(openDialogs(), 0);
    EXPECT_EQ(asked, (std::vector<QString>{"Delete the wall?", "Really delete?"}));
    // The total is the length of the whole chain, so it says 3 although the third question is
    // never reached.
    EXPECT_EQ(stepLines, (std::vector<QString>{english->confirmStepOf(1, 3), english->confirmStepOf(2, 3)}));

    // One step: no step line; confirmed, the chain is true.
    auto single = confirmSteps(view, {three[0]});
    EXPECT_EQ(topDialog()->findChild<StyledText*>(QStringLiteral("confirmStepLine")), nullptr);
    press("confirm");
    EXPECT_TRUE(awaitTask(std::move(single)));

    // Nothing to ask: true, and nothing shown.
    auto none = confirmSteps(view, {});
    // Checked before the task is awaited, so a dialog opened by mistake would still be seen.
    EXPECT_EQ(openDialogs(), 0);
    EXPECT_TRUE(awaitTask(std::move(none)));
}

TEST_F(ConfirmTest, confirmStepsEndsWhenTheCallingPageHasGone)
{
    auto editor = router->push(QStringLiteral("/editor"));
    // The chain is asked from this page and not from the view, so that its caller can disappear
    // while the view stays.
    QWidget* page = view->rootView()->pageOf(*rootNavigator().top());
    ASSERT_EQ(page->objectName(), QStringLiteral("editor"));
    auto chain = confirmSteps(page, {{"a", "First?", "Yes"}, {"b", "Second?", "Yes"}});
    // Yes to the first; the page closes before the next question would come (its own code pops
    // it), so the second is not asked.
    press("confirm");
    // The first question must already be off the stack, or the pop below would take the dialog and
    // not the editor.
    ASSERT_FALSE(rootNavigator().top()->isModal());
    rootNavigator().pop();
    // The one question asked was answered with yes, but a chain cut short is still a no.
    EXPECT_FALSE(awaitTask(std::move(chain)));
    settle();
    EXPECT_EQ(openDialogs(), 0);
}

}  // namespace
}  // namespace vrex::testing
