// The creator's tools on the information page, on the embedded backend with the real rules and the
// manual clock: who sees them, the delete window and its time left, the four questions, deleting,
// publishing with the creator's routes, the deletion request and its states, the reason dialog,
// failures told in red, and pictures in both themes.
#include "tests/app/features/walls/info/WallInfoFixture.h"

#include "features/walls/presentation/info/DeletionReasonDialog.h"
#include "features/walls/presentation/info/WallOwnerSection.h"
#include "core/widgets/FormTextField.h"

#include <QPlainTextEdit>

using namespace std::chrono_literals;

namespace vrex::testing {
namespace {

// Shared steps for driving the creator's section of the information page. A test stores a wall of
// a chosen age, opens it with openOwn, taps a button, answers the dialogs, and then compares the
// stored documents with the cards and notes on screen. The wall's age against the 72 hour window,
// together with its hidden flag, decides which card is expected. The clock moves when a test moves
// it, so ages and countdown texts can be compared exactly.
class WallOwnerSectionTest : public WallInfoTest {
protected:
    // Looked up afresh on every call, so after a test opens another window it gives the current
    // page's section. It is null while there is no page.
    WallOwnerSection* owner() const { return page() ? page()->ownerSection() : nullptr; }
    // The checks in here are EXPECT ones because a fatal ASSERT cannot be used in a function that
    // returns a value. A failed opening therefore comes back as null, and the caller has to check
    // it before use.
    WallOwnerSection* openOwn(const WallEntity& wall)
    {
        openWindow(creator);
        EXPECT_NE(openInfo(wall.id), nullptr);
        EXPECT_TRUE(runUntil([this] { return page() != nullptr; }));
        return owner();
    }
    // Visibility is asked relative to the page, so a card scrolled out of view still counts as
    // shown. A null widget counts as not shown, which means an EXPECT_FALSE on this also passes
    // when there is no widget at all.
    bool shown(QWidget* widget) const { return widget && widget->isVisibleTo(page()); }
    // The request document carries the wall's id, so asking again lands on the same document.
    // Empty when nothing is stored there.
    std::optional<ValueMap> request(const QString& wallId = QStringLiteral("w1")) { return stored("deleteRequests/" + wallId); }
    // Answers the questions of the delete flow, the first `yes` of them with yes and the next with no.
    void answerDeleteQuestions(int yes)
    {
        // The index is the step, so these labels must stay in the order in which the questions are
        // asked.
        const QStringList confirms{english->delete_button(), english->commonYesContinue(), english->commonIUnderstand(),
                                   english->woDeleteForGood()};
        // With `yes` at 2, steps 0 and 1 are confirmed and step 2 is cancelled, which ends the
        // flow. With 4 no step matches, so all four are confirmed.
        for (int step = 0; step < 4; ++step) {
            // The next question may open some time after the last answer, so it is waited for. A
            // failed ASSERT leaves this helper and not the test that called it.
            ASSERT_TRUE(runUntil([this] { return topDialog() != nullptr; })) << step;
            if (step == yes) {
                pressInDialog(english->cancel());
                return;
            }
            pressInDialog(confirms[step]);
        }
    }
};

TEST_F(WallOwnerSectionTest, NobodyButTheCreatorSeesItAdministratorsIncluded)
{
    WallEntity wall = indoorWall();
    // A hidden wall would give its creator both publishing and deleting, so an empty section here
    // comes from who is looking and not from the wall's state.
    wall.hidden = true;
    store(wall);
    adminMode = true;
    adminAccess = true;
    openWindow(QStringLiteral("admin"));
    openInfo(wall.id);
    // The section is there but invisible, so the test tells "not shown" from "not built", and the
    // next line has an object to ask.
    ASSERT_NE(owner(), nullptr);
    EXPECT_FALSE(owner()->isVisibleTo(page()));
    openWindow(std::nullopt);
    openInfo(wall.id, wall);
    ASSERT_NE(owner(), nullptr);
    EXPECT_FALSE(owner()->isVisibleTo(page()));
}

TEST_F(WallOwnerSectionTest, ThePublishedWallsWindowCountsDownOnTheAppsClock)
{
    // `age` is the wall's age when the page opens, and `later` is the time that passes while it
    // stays open.
    struct Case {
        std::chrono::milliseconds age;
        std::chrono::seconds later;
        QString text;  // empty: the request card
    };
    // The remaining time is rounded down: 10 h and 30 s of the 72 h leave 2 d 13 h 59 min 30 s,
    // shown as 2 d 13 h. Likewise 70 h 30 min and 30 s leave 1 h 29 min 30 s, shown as 1 h 29 min.
    const std::vector<Case> cases{
        {10h, 30s, "You can delete the wall yourself for another 2 d 13 h. After that you can only request deletion."},
        {70h + 30min, 30s, "You can delete the wall yourself for another 1 h 29 min. After that you can only request deletion."},
        {72h - 60s, 30s, "You can delete the wall yourself for another 1 min. After that you can only request deletion."},
        {72h - 20s, 30s, QString()},
    };
    for (const Case& test : cases) {
        const WallEntity wall = indoorWall(QStringLiteral("w1"), test.age);
        store(wall);
        WallOwnerSection* section = openOwn(wall);
        ASSERT_NE(section, nullptr);
        EXPECT_TRUE(shown(section));
        EXPECT_FALSE(shown(section->hiddenCard()));
        // Time goes by after the page is open, so a text worked out once at opening would be stale
        // here. In the last case the delete card has to give way to the request card on the open
        // page.
        pass(test.later);
        if (test.text.isEmpty()) {
            EXPECT_FALSE(shown(section->deleteCard()));
            EXPECT_TRUE(shown(section->requestCard()));
            EXPECT_EQ(section->requestText()->text(), english->woCannotDeleteYourself());
            EXPECT_TRUE(shown(section->requestButton()));
        } else {
            EXPECT_TRUE(shown(section->deleteCard())) << test.text.toStdString();
            EXPECT_FALSE(shown(section->requestCard()));
            EXPECT_EQ(section->deleteText()->text(), test.text);
        }
    }
}

TEST_F(WallOwnerSectionTest, AHiddenWallOfAnyAgeShowsPublishAndDeleteAndRefusingTheThirdQuestionChangesNothing)
{
    // Forty days is far past the 72 hours, so the delete card below can only come from the wall
    // being hidden.
    WallEntity wall = indoorWall(QStringLiteral("w1"), 24h * 40);
    wall.hidden = true;
    store(wall);
    for (const bool dark : {false, true}) {
        openWindow(creator, dark ? ThemeMode::dark : ThemeMode::light);
        openInfo(wall.id);
        ASSERT_NE(owner(), nullptr);
        // The picture waits until the statistics are being listened to, so the page is not caught
        // halfway through loading.
        ASSERT_TRUE(runUntil([this] { return page()->statsSection()->listening(); }));
        settle();
        EXPECT_TRUE(shown(owner()->hiddenCard()));
        EXPECT_TRUE(shown(owner()->deleteCard()));
        EXPECT_FALSE(shown(owner()->requestCard()));
        EXPECT_EQ(owner()->deleteText()->text(), english->woDeleteHiddenAnytime());
        page()->scrollArea()->ensureWidgetVisible(owner());
        settle();
        takePicture(*window->window(), QStringLiteral("wall_info_owner_hidden") + (dark ? "_dark" : "_light"));
    }

    // The window left open by the last round of the loop, the dark one, is used from here on.
    tap(owner()->deleteButton());
    answerDeleteQuestions(2);
    settle();
    EXPECT_EQ(topDialog(), nullptr);
    EXPECT_TRUE(exists("walls/w1"));
    // A refused question has to release the section again: if it stayed busy, the creator could
    // neither delete nor publish without reopening the page.
    EXPECT_FALSE(owner()->isBusy());
    EXPECT_TRUE(enabled(owner()->deleteButton()));
    EXPECT_TRUE(enabled(owner()->publishButton()));
    EXPECT_NE(screen(), nullptr);
}

TEST_F(WallOwnerSectionTest, DeletingInsideTheWindowRemovesTheWallAndGoesToTheWalls)
{
    const WallEntity wall = indoorWall(QStringLiteral("w1"), 71h);
    store(wall);
    // In Firestore, removing a document leaves its subcollections in place, so the route has to be
    // deleted as well. The last check of this test looks for that.
    storeRoute(wall, "r1", creator, false, "6A");
    ASSERT_NE(openOwn(wall), nullptr);
    tap(owner()->deleteButton());
    ASSERT_TRUE(runUntil([this] { return topDialog() != nullptr; }));
    EXPECT_NE(topDialog()->findChild<StyledText*>(QStringLiteral("confirmStepLine")), nullptr);
    answerDeleteQuestions(4);
    ASSERT_TRUE(runUntil([this] { return !exists("walls/w1"); }, 10000));
    // There may be no opened page for a moment during the change, so the pointer is checked inside
    // the condition.
    ASSERT_TRUE(runUntil([this] { return window->opened() && window->opened()->kind() == QStringLiteral("walls"); }));
    EXPECT_FALSE(exists("walls/w1/routes/r1"));
}

TEST_F(WallOwnerSectionTest, AWindowThatClosesDuringTheQuestionsIsRefusedAndToldInRed)
{
    // Ten seconds of the window are left at the tap. The 20 s added below put the wall 10 s past
    // it.
    const WallEntity wall = indoorWall(QStringLiteral("w1"), 72h - 10s);
    store(wall);
    ASSERT_NE(openOwn(wall), nullptr);
    tap(owner()->deleteButton());
    ASSERT_TRUE(runUntil([this] { return topDialog() != nullptr; }));
    // While the questions are asked, the window closes.
    clock.advance(20s);
    settle();
    // All four answers are yes, so the refusal comes from the check made after the questions and
    // not from a cancelled dialog.
    answerDeleteQuestions(4);
    ASSERT_TRUE(runUntil([this] { return noteText() == english->woCannotDelete(); }, 10000));
    EXPECT_EQ(noteBackground(), brand::errorRed);
    EXPECT_TRUE(exists("walls/w1"));
    EXPECT_FALSE(owner()->isBusy());
    // The section itself moved on to the request.
    EXPECT_TRUE(shown(owner()->requestCard()));
}

TEST_F(WallOwnerSectionTest, TheRulesRefuseAnotherClimbersDeleteEvenInsideTheWindow)
{
    // At one hour old the wall's age cannot be the reason for the refusal, which leaves the person
    // asking.
    const WallEntity wall = indoorWall(QStringLiteral("w1"), 1h);
    store(wall);
    signInAs(QStringLiteral("702"));
    std::exception_ptr failure;
    // The repository is called directly, because the page shows no delete button to another
    // climber. The exception is kept as a pointer since wallOwnerErrorText takes it in that form,
    // and the check after the block fails if nothing was thrown.
    try {
        awaitTask(repository()->deleteWall(QStringLiteral("w1")));
    } catch (...) {
        failure = std::current_exception();
    }
    ASSERT_TRUE(failure);
    EXPECT_EQ(wallOwnerErrorText(*english, failure), english->woServerRefused());
    EXPECT_TRUE(exists("walls/w1"));
}

TEST_F(WallOwnerSectionTest, PublishingPublishesTheCreatorsHiddenRoutesOnly)
{
    WallEntity wall = indoorWall(QStringLiteral("w1"), 24h * 10);
    wall.hidden = true;
    store(wall);
    // Both routes are hidden and differ in their creator, so the stored flags show which of them
    // publishing touched.
    storeRoute(wall, "mine", creator, true, "6A");
    storeRoute(wall, "theirs", "someone", true, "6B");
    ASSERT_NE(openOwn(wall), nullptr);
    tap(owner()->publishButton());
    ASSERT_NE(topDialog(), nullptr);
    EXPECT_EQ(topDialog()->title()->text(), english->woPublishTitle());
    pressInDialog(english->commonPublish());
    ASSERT_TRUE(runUntil([this] { return noteText() == english->woIsPublished(); }, 10000));
    EXPECT_EQ(stored("walls/w1")->value("hidden"), Value(false));
    EXPECT_EQ(stored("walls/w1/routes/mine")->value("hidden"), Value(false));
    EXPECT_EQ(stored("walls/w1/routes/theirs")->value("hidden"), Value(true));
    // Published ten days after its creation: the window is over, so the request card shows.
    ASSERT_TRUE(runUntil([this] { return owner() && !shown(owner()->hiddenCard()); }));
    EXPECT_TRUE(shown(owner()->requestCard()));
    EXPECT_TRUE(enabled(owner()->requestButton()));

    for (const bool dark : {false, true}) {
        openWindow(creator, dark ? ThemeMode::dark : ThemeMode::light);
        openInfo(wall.id);
        // Both routes are counted, including the other climber's, which is still hidden.
        ASSERT_TRUE(runUntil([this] { return page() && page()->statsSection()->figures().routes == 2; }));
        page()->scrollArea()->ensureWidgetVisible(owner());
        settle();
        takePicture(*window->window(), QStringLiteral("wall_info_owner_published") + (dark ? "_dark" : "_light"));
    }
}

TEST_F(WallOwnerSectionTest, CancellingTheReasonSendsNothingAndAnEmptyReasonIsSent)
{
    // At 100 h the wall is past the 72 h window, so the request button is what the creator gets.
    const WallEntity wall = indoorWall(QStringLiteral("w1"), 100h);
    store(wall);
    ASSERT_NE(openOwn(wall), nullptr);
    tap(owner()->requestButton());
    ASSERT_TRUE(runUntil([this] { return topDialog() != nullptr; }));
    pressInDialog(english->cancel());
    // Gives a request sent by mistake the time to arrive before its absence is checked.
    settle();
    EXPECT_FALSE(request().has_value());
    EXPECT_FALSE(owner()->isBusy());

    tap(owner()->requestButton());
    ASSERT_TRUE(runUntil([this] { return topDialog() != nullptr; }));
    pressInDialog(english->woSendRequest());
    ASSERT_TRUE(runUntil([this] { return noteText() == english->woRequestSent(); }, 10000));
    ASSERT_TRUE(request().has_value());
    EXPECT_EQ(request()->value("reason"), Value(QString()));
    EXPECT_EQ(request()->value("status"), Value(QStringLiteral("pending")));
    EXPECT_EQ(request()->value("requesterId"), Value(creator));
    EXPECT_EQ(request()->value("requesterName"), Value(QStringLiteral("Jana Novák")));
    ASSERT_TRUE(runUntil([this] { return owner()->requestText()->text() == english->woRequestWaiting(); }));
    // While a request is pending the button is gone, so a second one cannot be sent from here.
    EXPECT_FALSE(shown(owner()->requestButton()));
}

TEST_F(WallOwnerSectionTest, ARejectedRequestAskedAgainIsReplacedByAPendingOne)
{
    const WallEntity wall = indoorWall(QStringLiteral("w1"), 100h);
    store(wall);
    seed("deleteRequests/w1", {{"wallId", "w1"}, {"wallName", "Boulder Bar"}, {"requesterId", creator}, {"requesterName", "Jana"},
                               {"reason", "old"}, {"status", "rejected"}, {"createdAt", now()}});
    ASSERT_NE(openOwn(wall), nullptr);
    ASSERT_TRUE(runUntil([this] { return owner()->requestText()->text() == english->woRequestRejected(); }));
    EXPECT_TRUE(shown(owner()->requestButton()));

    // Moves the clock so the new request's time differs from the seeded one. It stands still
    // afterwards, so createdAt can be compared with now() exactly.
    clock.advance(1min);
    tap(owner()->requestButton());
    ASSERT_TRUE(runUntil([this] { return topDialog() != nullptr; }));
    auto* dialog = qobject_cast<DeletionReasonDialog*>(topDialog());
    ASSERT_NE(dialog, nullptr);
    // Typing past the limit keeps 500 characters, and the counter says so.
    dialog->reasonField()->setText(QString(520, QLatin1Char('x')));
    settle();
    EXPECT_EQ(dialog->reasonField()->text().size(), 500);
    EXPECT_EQ(dialog->counter()->text(), QStringLiteral("500/500"));
    // Replaces the 500 characters. The spaces around the text stay in the field and are trimmed
    // when the request is sent.
    dialog->reasonField()->setText(QStringLiteral("  Closed for good  "));
    settle();
    pressInDialog(english->woSendRequest());
    ASSERT_TRUE(runUntil([this] { return noteText() == english->woRequestSent(); }, 10000));
    EXPECT_EQ(request()->value("status"), Value(QStringLiteral("pending")));
    EXPECT_EQ(request()->value("reason"), Value(QStringLiteral("Closed for good")));
    EXPECT_EQ(request()->value("createdAt"), Value(now()));
    ASSERT_TRUE(runUntil([this] { return owner()->requestText()->text() == english->woRequestWaiting(); }));

    // An administrator's answer this version does not know reads as rejected, without the button.
    seed("deleteRequests/w1", {{"wallId", "w1"}, {"requesterId", creator}, {"status", "on-hold"}});
    ASSERT_TRUE(runUntil([this] { return owner()->requestText()->text() == english->woRequestRejected(); }));
    EXPECT_FALSE(shown(owner()->requestButton()));
}

TEST_F(WallOwnerSectionTest, TheReasonDialogInBothThemes)
{
    const WallEntity wall = indoorWall(QStringLiteral("w1"), 100h);
    store(wall);
    for (const bool dark : {false, true}) {
        openWindow(creator, dark ? ThemeMode::dark : ThemeMode::light, QSize(520, 760));
        openInfo(wall.id);
        ASSERT_NE(owner(), nullptr);
        ASSERT_TRUE(runUntil([this] { return shown(owner()->requestButton()); }));
        tap(owner()->requestButton());
        ASSERT_TRUE(runUntil([this] { return topDialog() != nullptr; }));
        auto* dialog = qobject_cast<DeletionReasonDialog*>(topDialog());
        ASSERT_NE(dialog, nullptr);
        dialog->reasonField()->setText(QStringLiteral("The gym closed in November."));
        settle();
        // The sentence typed above has 27 characters, its spaces and full stop included.
        EXPECT_EQ(dialog->counter()->text(), QStringLiteral("27/500"));
        EXPECT_EQ(dialog->title()->text(), english->woRequestDeletion());
        takePicture(*window->window(), QStringLiteral("wall_info_reason_dialog") + (dark ? "_dark" : "_light"));
        // Cancelling keeps the store without a request. A sent one would hide the button that the
        // second round has to tap.
        pressInDialog(english->cancel());
    }
    EXPECT_FALSE(request().has_value());
}

}  // namespace
}  // namespace vrex::testing
