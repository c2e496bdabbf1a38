// The report sheet, the content menu and its button, and the block toggle, on the real router over
// the embedded backend: what they show, what they write, what they hide, and what they give back.
#include "core/social/shield/ContentMenu.h"
#include "core/social/shield/ReportReason.h"
#include "core/social/shield/ReportSheet.h"
#include "core/social/shield/ToggleBlockUser.h"
#include "core/widgets/HitArea.h"
#include "platform/firestore/embedded/EmbeddedEngine.h"
#include "tests/app/core/social/shield/ShieldViewFixture.h"
#include "tests/support/StartedTask.h"

#include <QPlainTextEdit>

using namespace std::chrono_literals;

namespace vrex::testing {
namespace {

// Works the moderation views by mouse and keyboard, then checks the stored documents, the note
// shown and the shield read from the container. The functions under test give a task that stays
// open while their sheet or dialog is up: a test starts it, lets the event loop settle, acts on
// the modal on top and finishes the task before reading its value. Writes are held or made to fail
// and the clock is moved by hand, which reaches the busy, offline, cooldown and time-limit states
// without real waiting.
class ShieldViewsTest : public ShieldViewTest {
protected:
    void SetUp() override
    {
        ShieldViewTest::SetUp();
        showWindow();
    }

    // Reads the engine's backend directly rather than through the client, and copies each map, so
    // the result does not change with later writes.
    std::vector<ValueMap> storedReports()
    {
        firestore::QueryDefinition query;
        query.collectionPath = QStringLiteral("reports");
        std::vector<ValueMap> reports;
        for (const auto& document : backend->firestoreEngine().backend()->documentsOf(query)) reports.push_back(*document.data);
        return reports;
    }
    QStringList hiddenList() const { return container->read(hiddenContentProvider); }

    // Gives back a task that is still running. The settle() puts the sheet on top, which sheet()
    // relies on right after this call.
    StartedTask<bool> openSheet(ReportTarget target, const QString& path)
    {
        StartedTask<bool> shown(showReportSheet(page(), target, path));
        settle();
        return shown;
    }
    // Looked up anew on each call, as the sheet a test held before may have closed.
    ReportSheet* sheet() const { return top<ReportSheet>(); }
    void typeDetails(const QString& text)
    {
        sheet()->detailsField()->setFocus();
        QTest::keyClicks(sheet()->detailsField(), text);
        settle();
    }
};

TEST_F(ShieldViewsTest, theSheetSendsOnlyWithAReasonAndHidesReportedContentAtOnce)
{
    const QString path = ContentShield::routePath(QStringLiteral("w1"), QStringLiteral("r1"));
    auto shown = openSheet(ReportTarget::route, path);
    ReportSheet* s = sheet();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->reasonOptions().size(), 5u);
    EXPECT_EQ(s->reasonOptions()[0]->label(), english->reportReasonSpam());
    EXPECT_EQ(s->reasonOptions()[4]->label(), english->reportReasonOther());
    EXPECT_FALSE(s->sendButton()->isActive());
    // The click goes to the inactive button on purpose: it must not just look disabled but also
    // send nothing.
    click(s->sendButton());
    EXPECT_TRUE(storedReports().empty());

    // The keyboard chooses: Space on a reason, then the arrows move the choice.
    s->reasonOptions()[1]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(s->reasonOptions()[1], Qt::Key_Space);
    EXPECT_EQ(s->selectedReason(), english->reportReasonOffensive());
    QTest::keyClick(s->reasonOptions()[1], Qt::Key_Down);
    EXPECT_EQ(s->selectedReason(), english->reportReasonInappropriate());
    EXPECT_TRUE(s->reasonOptions()[2]->isChecked());
    EXPECT_FALSE(s->reasonOptions()[1]->isChecked());
    EXPECT_TRUE(s->sendButton()->isActive());

    typeDetails(QStringLiteral("  photo of a person  "));
    click(s->sendButton());
    ASSERT_TRUE(shown.finish());
    EXPECT_TRUE(shown.value());
    EXPECT_EQ(topModal(), nullptr);
    EXPECT_EQ(noteText(), english->reportSentHidden());

    const auto reports = storedReports();
    ASSERT_EQ(reports.size(), 1u);
    // The label and the details are joined by a dash with a space on each side. The two spaces
    // typed before and after the details are trimmed away.
    EXPECT_EQ(reports.front().value(QStringLiteral("reason")),
              Value(english->reportReasonInappropriate() + QStringLiteral(" \u2014 photo of a person")));
    EXPECT_EQ(reports.front().value(QStringLiteral("targetType")), Value(QStringLiteral("route")));
    EXPECT_EQ(hiddenList(), QStringList{path});
    EXPECT_TRUE(shield().hidesRoute(QStringLiteral("someone"), QStringLiteral("r1"), QStringLiteral("w1")));
}

TEST_F(ShieldViewsTest, reportingAUserHidesNothing)
{
    auto shown = openSheet(ReportTarget::user, QStringLiteral("users/u9"));
    sheet()->selectReason(0);
    click(sheet()->sendButton());
    ASSERT_TRUE(shown.finish());
    EXPECT_TRUE(shown.value());
    // Content gets the note that also says it is hidden; a user gets this one, as the path is not
    // added to the hidden list.
    EXPECT_EQ(noteText(), english->reportSent());
    EXPECT_EQ(storedReports().size(), 1u);
    EXPECT_TRUE(hiddenList().isEmpty());
    EXPECT_TRUE(shield().isEmpty());
}

TEST_F(ShieldViewsTest, aSecondReportWithinTheCooldownSendsNothing)
{
    auto first = openSheet(ReportTarget::wall, QStringLiteral("walls/w1"));
    sheet()->selectReason(0);
    click(sheet()->sendButton());
    ASSERT_TRUE(first.finish());
    clearNotes();

    // 20 s is still inside the cooldown, and the 11 s added further down make 31 s, which is past
    // it. The refused try in between must not start the wait again, or the last send would come
    // only 11 s into it and be refused too.
    clock.advance(20s);
    auto second = openSheet(ReportTarget::wall, QStringLiteral("walls/w2"));
    sheet()->selectReason(3);
    click(sheet()->sendButton());
    EXPECT_EQ(noteText(), english->errorTooManyRequests());
    EXPECT_NE(sheet(), nullptr);
    EXPECT_FALSE(sheet()->isSending());
    EXPECT_EQ(storedReports().size(), 1u);
    // walls/w2 is absent: a refused report must not hide its content.
    EXPECT_EQ(hiddenList(), QStringList{QStringLiteral("walls/w1")});

    // After the cooldown the same sheet sends.
    clearNotes();
    clock.advance(11s);
    // No reason is chosen again here, so the send also shows that the refusal kept the choice.
    click(sheet()->sendButton());
    ASSERT_TRUE(second.finish());
    EXPECT_TRUE(second.value());
    EXPECT_EQ(storedReports().size(), 2u);
}

TEST_F(ShieldViewsTest, aFailureKeepsTheChoiceAndTheDetails)
{
    auto shown = openSheet(ReportTarget::comment, QStringLiteral("walls/w1/routes/r1/comments/c1"));
    sheet()->selectReason(4);
    typeDetails(QStringLiteral("rude"));
    // Has to be in place before the click, since it catches the next write only.
    firestore::embedded::WriteHold hold = backend->firestoreEngine().holdNextWrite();
    click(sheet()->sendButton());
    ASSERT_TRUE(hold.isHolding());
    // While it is sent: a spinner, no second send, and the sheet stays.
    EXPECT_TRUE(sheet()->isSending());
    EXPECT_TRUE(sheet()->sendButton()->isBusy());
    EXPECT_FALSE(sheet()->sendButton()->isActive());
    // Closing now would leave the send without a sheet to show its outcome, so Escape has no
    // effect until the write has ended.
    QTest::keyClick(sheet(), Qt::Key_Escape);
    settle();
    ASSERT_NE(sheet(), nullptr);

    hold.fail(firestore::ErrorCode::Unavailable, QStringLiteral("offline"));
    settle();
    ASSERT_NE(sheet(), nullptr);
    // A failure does not end the task: the caller gets its answer only when the sheet is sent or
    // closed.
    EXPECT_FALSE(shown.isDone());
    EXPECT_EQ(sheet()->selectedReason(), english->reportReasonOther());
    EXPECT_EQ(sheet()->detailsField()->toPlainText(), QStringLiteral("rude"));
    EXPECT_FALSE(sheet()->isSending());
    EXPECT_TRUE(sheet()->sendButton()->isActive());
    EXPECT_EQ(noteText(), english->errorOffline());
    EXPECT_TRUE(storedReports().empty());
    EXPECT_TRUE(hiddenList().isEmpty());
    // The failed send gives its cooldown back. If it were kept, the second click below, made
    // without moving the clock, would be refused.
    EXPECT_EQ(RateLimits::remaining(RateLimitedAction::report), 0ms);

    // The user may send again at once.
    click(sheet()->sendButton());
    ASSERT_TRUE(shown.finish());
    EXPECT_TRUE(shown.value());
    EXPECT_EQ(hiddenList(), QStringList{QStringLiteral("walls/w1/routes/r1/comments/c1")});
}

TEST_F(ShieldViewsTest, detailsHoldAtMost300Characters)
{
    auto shown = openSheet(ReportTarget::route, QStringLiteral("walls/w1/routes/r1"));
    // Sets 350 characters in one step, past any check on single key presses; the last 50 are cut
    // and the counter shows what is left.
    sheet()->detailsField()->setPlainText(QString(350, QLatin1Char('a')));
    settle();
    EXPECT_EQ(sheet()->detailsField()->toPlainText().size(), 300);
    EXPECT_EQ(sheet()->counter()->text(), QStringLiteral("300/300"));
    sheet()->selectReason(0);
    click(sheet()->sendButton());
    ASSERT_TRUE(shown.finish());
    const auto reports = storedReports();
    ASSERT_EQ(reports.size(), 1u);
    // The limit covers the details alone, so the stored text is longer than 300: the label, three
    // characters of separator, then the 300.
    EXPECT_EQ(*reports.front().value(QStringLiteral("reason")).getIf<QString>(),
              english->reportReasonSpam() + QStringLiteral(" \u2014 ") + QString(300, QLatin1Char('a')));
}

TEST_F(ShieldViewsTest, closingTheSheetGivesFalse)
{
    auto shown = openSheet(ReportTarget::route, QStringLiteral("walls/w1/routes/r1"));
    sheet()->selectReason(0);
    // A reason is already chosen, so the sheet could send; closing it must still write nothing.
    QTest::keyClick(sheet(), Qt::Key_Escape);
    ASSERT_TRUE(shown.finish());
    EXPECT_FALSE(shown.value());
    EXPECT_TRUE(storedReports().empty());
}

// ---- The content menu ----

struct MenuCase {
    // Printed with a failed check, and compared in the loop to find the case of own content.
    const char* name;
    QString owner;
    bool blockedAlready;
    bool blockOffered;
};

TEST_F(ShieldViewsTest, theMenuOffersBlockOnlyForAnotherNotYetBlockedUser)
{
    // Blocked and settled before the first menu opens, so the second case meets a user already
    // known as blocked.
    awaitTask(container->read(moderationRepositoryProvider)->block(me, QStringLiteral("blockedOne")));
    settle();
    const MenuCase cases[] = {
        {"another user", QStringLiteral("other"), false, true},
        {"already blocked", QStringLiteral("blockedOne"), true, false},
        {"no owner", QString(), false, false},
        {"own content", QString(), false, false},
    };
    for (const MenuCase& c : cases) {
        // The table leaves the owner of this case empty and the signed-in uid is put in here;
        // otherwise it would only repeat the case without an owner.
        const QString owner = QString::fromLatin1(c.name) == QLatin1String("own content") ? me : c.owner;
        StartedTask<ContentMenuResult> menu(showContentMenu(page(), owner, ReportTarget::route, QStringLiteral("walls/w/routes/r")));
        settle();
        auto* sheetView = top<ContentMenuSheet>();
        ASSERT_NE(sheetView, nullptr) << c.name;
        EXPECT_NE(sheetView->reportRow(), nullptr) << c.name;
        EXPECT_EQ(sheetView->blockRow() != nullptr, c.blockOffered) << c.name;
        EXPECT_EQ(sheetView->reportRow()->label(), english->reportInappropriate());
        // Dismissed without a choice.
        QTest::keyClick(sheetView, Qt::Key_Escape);
        // Each round has to close its own menu, or the next one would open above it.
        ASSERT_TRUE(menu.finish()) << c.name;
        EXPECT_EQ(menu.value(), ContentMenuResult::none) << c.name;
    }
}

TEST_F(ShieldViewsTest, theMenuReportsAndBlocks)
{
    // Report, sent: reported.
    StartedTask<ContentMenuResult> reported(showContentMenu(page(), QStringLiteral("owner1"), ReportTarget::wall,
                                                            QStringLiteral("outdoorAreas/a1")));
    settle();
    // The keyboard: down to the block row and back up, then Enter.
    ContentMenuRow* reportRow = top<ContentMenuSheet>()->reportRow();
    reportRow->setFocus(Qt::TabFocusReason);
    QTest::keyClick(reportRow, Qt::Key_Down);
    EXPECT_TRUE(top<ContentMenuSheet>()->blockRow()->hasFocus());
    QTest::keyClick(top<ContentMenuSheet>()->blockRow(), Qt::Key_Up);
    EXPECT_TRUE(reportRow->hasFocus());
    // Choosing the row leads on to the report sheet while the menu's task stays open, so the one
    // result covers both steps.
    QTest::keyClick(reportRow, Qt::Key_Return);
    settle();
    ASSERT_NE(sheet(), nullptr);
    sheet()->selectReason(2);
    click(sheet()->sendButton());
    ASSERT_TRUE(reported.finish());
    EXPECT_EQ(reported.value(), ContentMenuResult::reported);
    // The reported path was outdoorAreas/a1, yet hidesWall() is asked with the bare id: it has to
    // match that collection as well as walls.
    EXPECT_TRUE(shield().hidesWall(QStringLiteral("a1")));

    // Block, then cancel the confirmation: none, nothing written.
    StartedTask<ContentMenuResult> declined(showContentMenu(page(), QStringLiteral("owner1"), ReportTarget::wall,
                                                            QStringLiteral("walls/w2")));
    settle();
    click(top<ContentMenuSheet>()->blockRow());
    ASSERT_NE(top<VrexDialogFrame>(), nullptr);
    pressDialogButton("cancel");
    ASSERT_TRUE(declined.finish());
    EXPECT_EQ(declined.value(), ContentMenuResult::none);
    EXPECT_FALSE(exists(QStringLiteral("users/") + me + QStringLiteral("/blocks/owner1")));

    // Block, confirmed: blocked, both documents, and the owner is hidden.
    clearNotes();
    StartedTask<ContentMenuResult> blocked(showContentMenu(page(), QStringLiteral("owner1"), ReportTarget::wall,
                                                           QStringLiteral("walls/w2")));
    settle();
    click(top<ContentMenuSheet>()->blockRow());
    pressDialogButton("confirm");
    ASSERT_TRUE(blocked.finish());
    EXPECT_EQ(blocked.value(), ContentMenuResult::blocked);
    EXPECT_EQ(noteText(), english->userBlocked());
    // The task may end before the change has come round through the listeners, and the shield is
    // read just below.
    settle();
    EXPECT_TRUE(exists(QStringLiteral("users/") + me + QStringLiteral("/blocks/owner1")));
    // The blocked uid comes first in the id and the blocker second, which lets the other side find
    // who blocks them.
    EXPECT_TRUE(exists(QStringLiteral("blockIndex/owner1__") + me));
    EXPECT_TRUE(shield().hidesUser(QStringLiteral("owner1")));
}

TEST_F(ShieldViewsTest, signedOutTheMenuGivesNoneAndTheButtonIsAbsent)
{
    // The page is the parent and so owns both buttons; they go with the window.
    auto* button = new ContentMenuButton(ReportTarget::route, QStringLiteral("walls/w/routes/r"), QStringLiteral("other"),
                                         {}, page());
    auto* own = new ContentMenuButton(ReportTarget::route, QStringLiteral("walls/w/routes/r2"), me, {}, page());
    button->show();
    own->show();
    settle();
    EXPECT_TRUE(button->isOffered());
    EXPECT_EQ(button->sizeHint(), QSize(44, 44));
    EXPECT_EQ(button->hitArea()->toolTip(), english->contentMenuTooltip());
    EXPECT_FALSE(own->isOffered());
    // A button that is not offered takes no room, so a row holding it shows no gap.
    EXPECT_EQ(own->sizeHint(), QSize(0, 0));

    signOutUser();
    settle();
    // The same button drops out by itself when the user changes; it is not built again.
    EXPECT_FALSE(button->isOffered());
    StartedTask<ContentMenuResult> menu(showContentMenu(page(), QStringLiteral("other"), ReportTarget::route,
                                                        QStringLiteral("walls/w/routes/r")));
    // Finishes without any key or click, since no menu is opened for a signed-out user.
    ASSERT_TRUE(menu.finish());
    EXPECT_EQ(menu.value(), ContentMenuResult::none);
    EXPECT_EQ(topModal(), nullptr);
}

TEST_F(ShieldViewsTest, theButtonOpensTheMenuOnceAndReportsTheResult)
{
    std::vector<ContentMenuResult> done;
    ContentMenuButton::Options options;
    options.size = 22;
    options.width = 34;
    options.iconSize = 18;
    options.onDone = [&](ContentMenuResult result) { done.push_back(result); };
    auto* button = new ContentMenuButton(ReportTarget::route, QStringLiteral("walls/w/routes/r"), QStringLiteral("other"),
                                         options, page());
    button->show();
    settle();
    // With both given, `width` sets the width and `size` the height; without them the button is 44
    // by 44, as in the test above.
    EXPECT_EQ(button->sizeHint(), QSize(34, 22));
    button->hitArea()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button->hitArea(), Qt::Key_Space);
    settle();
    ASSERT_NE(top<ContentMenuSheet>(), nullptr);
    EXPECT_TRUE(button->menuOpen());
    // A second tap while the menu is open opens nothing more.
    button->hitArea()->activate();
    settle();
    QTest::keyClick(top<ContentMenuSheet>(), Qt::Key_Escape);
    settle();
    // One Escape leaves no modal behind, which proves that the second tap did not stack another
    // menu. The callback stays silent because nothing was chosen.
    EXPECT_EQ(topModal(), nullptr);
    EXPECT_TRUE(done.empty());

    button->hitArea()->activate();
    settle();
    click(top<ContentMenuSheet>()->blockRow());
    pressDialogButton("confirm");
    // The button gives no task to finish, so the event loop runs until the callback has filled the
    // list.
    ASSERT_TRUE(runUntil([&] { return !done.empty(); }));
    EXPECT_EQ(done, std::vector<ContentMenuResult>{ContentMenuResult::blocked});
}

// ---- The block toggle ----

TEST_F(ShieldViewsTest, toggleRefusesOneselfAndSignedOutAndUnblocksWithoutAsking)
{
    // The flag tells whether the user is blocked now: false asks for a block, true for an unblock.
    // With one's own uid the answer is false before any dialog opens.
    StartedTask<bool> self(toggleBlockUser(page(), false, me));
    ASSERT_TRUE(self.finish());
    EXPECT_FALSE(self.value());
    EXPECT_EQ(topModal(), nullptr);

    awaitTask(container->read(moderationRepositoryProvider)->block(me, QStringLiteral("x")));
    clearNotes();
    StartedTask<bool> unblock(toggleBlockUser(page(), true, QStringLiteral("x")));
    // No dialog button is pressed before this, so the task could not finish if unblocking asked
    // for confirmation.
    ASSERT_TRUE(unblock.finish());
    EXPECT_TRUE(unblock.value());
    EXPECT_EQ(noteText(), english->userUnblocked());
    EXPECT_FALSE(exists(QStringLiteral("users/") + me + QStringLiteral("/blocks/x")));

    signOutUser();
    StartedTask<bool> signedOut(toggleBlockUser(page(), false, QStringLiteral("x")));
    ASSERT_TRUE(signedOut.finish());
    EXPECT_FALSE(signedOut.value());
}

TEST_F(ShieldViewsTest, aSlowBlockCountsAsDoneAfterThreeSeconds)
{
    firestore::embedded::WriteHold hold = backend->firestoreEngine().holdNextWrite();
    StartedTask<bool> blocking(toggleBlockUser(page(), false, QStringLiteral("slow")));
    settle();
    pressDialogButton("confirm");
    ASSERT_TRUE(hold.isHolding());
    EXPECT_FALSE(blocking.isDone());
    // The write is still held, so what ends the task is the time limit and not an answer from the
    // database.
    clock.advance(3s);
    ASSERT_TRUE(blocking.finish());
    EXPECT_TRUE(blocking.value());
    EXPECT_EQ(noteText(), english->userBlocked());
    // Already in the local view; committed once the connection lets it through.
    EXPECT_TRUE(shield().hidesUser(QStringLiteral("slow")));
    // The success and the hidden user came before the commit; the document is looked for only
    // after the write is let go and the loop has settled.
    hold.release();
    settle();
    EXPECT_TRUE(exists(QStringLiteral("users/") + me + QStringLiteral("/blocks/slow")));
}

TEST_F(ShieldViewsTest, aFailedBlockIsReportedInANote)
{
    // Fails one write only, and is set before the dialog so that it meets the block itself.
    backend->firestoreEngine().failNextWrite(firestore::ErrorCode::PermissionDenied);
    StartedTask<bool> blocking(toggleBlockUser(page(), false, QStringLiteral("y")));
    settle();
    pressDialogButton("confirm");
    ASSERT_TRUE(blocking.finish());
    EXPECT_FALSE(blocking.value());
    // The refusal is turned into a note and a false result; it must not reach the caller as an
    // exception.
    EXPECT_FALSE(blocking.failed());
    EXPECT_EQ(noteText(), english->errorPermission());
}

}  // namespace
}  // namespace vrex::testing
