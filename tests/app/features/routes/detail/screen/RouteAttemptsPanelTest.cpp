// The attempts card end to end over the real ascent repository and the app's rules: taps shown at
// once and written as the loop sums them, a write the rules refuse taken back with its note, a send
// (a flash, or after attempts, with the climber's opinion) and taking it back after the question,
// a send that waits for the taps still on their way, a hidden route published by its first stored
// positive change and never by a negative one, the card signed out, and its keys.
#include "core/ascents/widgets/SendOpinionButton.h"
#include "core/ascents/widgets/SendRouteSheet.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/SoftButton.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/dialogs/DialogFrame.h"
#include "features/routes/domain/detail/RouteAttemptsLoop.h"
#include "features/routes/presentation/detail/RouteAttemptsPanel.h"
#include "features/routes/presentation/detail/RouteCounterButton.h"
#include "features/routes/presentation/detail/RouteSentStrip.h"
#include "tests/app/features/routes/detail/screen/RouteDetailFixture.h"

#include <QApplication>

namespace vrex::testing {
namespace {

// Taps and sends go through the card's real buttons, and their effect is read in three places: the
// count on the card, the list of changes in ascents->writes, and the stored record. Holding
// ascents keeps a write under way, which lets a test look at the card between a tap and its
// answer. Writes end asynchronously, so the tests wait with runUntil for the stored value or the
// note and settle before they judge the card. The route, the viewer and any earlier record must be
// set up before openPanel, since the card is built from them.
class RouteAttemptsPanelTest : public RouteDetailTest {
protected:
    // Looked up afresh at each call and null without a body. plus() and minus() go through it
    // unchecked, so they need an open panel.
    RouteAttemptsPanel* panel() const { return body() ? body()->attempts() : nullptr; }
    RouteAttemptsPanel* openPanel(const QString& routeId = QStringLiteral("r1"))
    {
        // The window is made once; a second call pushes another route in the same window. The
        // check below is an EXPECT because a GoogleTest ASSERT returns without a value and does
        // not compile in a function that returns one.
        if (!window) openWindow();
        openRoute(routeId);
        EXPECT_NE(panel(), nullptr);
        return panel();
    }
    std::optional<ValueMap> record(const QString& routeId = QStringLiteral("r1"), const QString& uid = QString())
    {
        // An empty uid stands for the climber, so a test about the setter's record has to pass the
        // setter's uid.
        return stored(AscentRepositoryImpl::statPath(uid.isEmpty() ? climberUid : uid, routeId));
    }
    std::int64_t storedAttempts(const QString& routeId = QStringLiteral("r1"))
    {
        // -1 stands for no record or no number in it, which keeps both apart from a stored count
        // of 0.
        return FsParse::integer(record(routeId).value_or(ValueMap{}).value("attempts"), -1);
    }
    // The button of the dialog on top that reads the label.
    ActionButton* dialogButton(const QString& label) const
    {
        // Looks into the top dialog alone, so a button with the same label on the page below is
        // not taken by mistake. The answer is null when no dialog is open or no label matches.
        VrexDialogFrame* dialog = onTop<VrexDialogFrame>();
        if (!dialog) return nullptr;
        for (ActionButton* button : dialog->findChildren<ActionButton*>()) {
            if (button->label() == label) return button;
        }
        return nullptr;
    }
    void plus() { click(panel()->plusButton()); }
    void minus() { click(panel()->minusButton()); }
};

TEST_F(RouteAttemptsPanelTest, tapsShowAtOnceAndTheTapsMadeWhileAWriteRunsGoOutAsOneWrite)
{
    plainRoute(QStringLiteral("r1"));
    RouteAttemptsPanel* card = openPanel();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->label()->text(), english->ascentAttempts());
    EXPECT_EQ(card->count()->text(), QStringLiteral("0"));
    // At 0 there is no attempt to take off, so minus looks disabled while plus is ready.
    EXPECT_FALSE(card->minusButton()->enabledLook());
    EXPECT_TRUE(card->plusButton()->enabledLook());
    // With 0 attempts a send would be a flash, so the button carries that label and colour; after
    // the first stored attempts it turns into a plain send below.
    EXPECT_EQ(card->sendButton()->label(), english->ascentFlash());
    EXPECT_EQ(card->sendButton()->fillColour(), routeAttemptsPanelMetrics::flashColour);

    // Three quick taps while the first write runs: shown at once, written as +1 and then +2.
    ascents->hold();
    // The first tap goes out at once as +1. The next two find that write under way and add up to
    // +2, so the stored count becomes 1 + 2 = 3 with two writes.
    plus();
    plus();
    plus();
    EXPECT_EQ(card->count()->text(), QStringLiteral("3"));
    EXPECT_EQ(ascents->writes, (std::vector<int>{1}));
    ascents->release();
    // A stored 3 needs both writes, so waiting for it also waits for the second one.
    ASSERT_TRUE(runUntil([this] { return storedAttempts() == 3; }, 20000));
    settle();
    EXPECT_EQ(ascents->writes, (std::vector<int>{1, 2}));
    EXPECT_EQ(card->count()->text(), QStringLiteral("3"));
    EXPECT_TRUE(card->minusButton()->enabledLook());
    EXPECT_EQ(card->sendButton()->label(), english->ascentSend());
    EXPECT_EQ(card->sendButton()->fillColour(), routeAttemptsPanelMetrics::sendColour);

    // Plus and minus while a write runs cancel out: no write after it.
    ascents->hold();
    // From 3, the first plus goes out as +1. The second plus and the minus sum to 0, so nothing is
    // left to write: the count ends at 4 and the list grows by a single 1.
    plus();
    plus();
    minus();
    EXPECT_EQ(card->count()->text(), QStringLiteral("4"));
    ascents->release();
    ASSERT_TRUE(runUntil([this] { return storedAttempts() == 4; }, 20000));
    settle();
    EXPECT_EQ(ascents->writes, (std::vector<int>{1, 2, 1}));
}

TEST_F(RouteAttemptsPanelTest, aWriteTheRulesRefuseTakesItsTapBackAndSaysSo)
{
    plainRoute(QStringLiteral("r1"));
    // A record in a shape the app does not write: the rules refuse the climber's change of it.
    seed(AscentRepositoryImpl::statPath(climberUid, QStringLiteral("r1")),
         {{"uid", climberUid}, {"routeId", "r1"}, {"wallId", "w1"}, {"attempts", std::int64_t(2)}, {"sent", false},
          {"coachNote", "kept by an older version"}});
    RouteAttemptsPanel* card = openPanel();
    // The card must have taken up the stored 2 first, or the tap would count from 0 and not show
    // 3.
    ASSERT_TRUE(runUntil([card] { return card->count()->text() == QLatin1String("2"); }, 20000));
    QTest::mouseClick(card->plusButton(), Qt::LeftButton);
    // Shown before the rules have answered; the refusal then brings the card back to the 2 that is
    // still stored.
    EXPECT_EQ(card->count()->text(), QStringLiteral("3"));
    ASSERT_TRUE(runUntil([this] { return note() != nullptr; }, 20000));
    settle();
    EXPECT_EQ(noteText(), english->routeNoPermissionAttempts());
    EXPECT_EQ(card->count()->text(), QStringLiteral("2"));
    EXPECT_EQ(storedAttempts(), 2);
}

TEST_F(RouteAttemptsPanelTest, aSendIsStoredWithItsOpinionAndTakingItBackAsksFirst)
{
    struct Case {
        const char* name;
        QString routeId;
        int taps;
        const char* opinion;  // the button chosen in the sheet; none: the one chosen first
        bool flash;
        QString note;
        QColor noteColour;
        QString strip;
        QString storedOpinion;
    };
    // The two ways to send. With 0 taps it is a flash and the opinion chosen beforehand is stored
    // as "ok". With 2 taps it is a send after attempts, and the sheet's choice is changed to
    // "harder".
    const Case cases[] = {
        {"a flash, spot on", QStringLiteral("f1"), 0, nullptr, true, english->flash_exclamation(),
         routeAttemptsPanelMetrics::flashColour, english->ascentFlash(), QStringLiteral("ok")},
        {"after two attempts, harder", QStringLiteral("s1"), 2, "opinion-harder", false, english->climbed_exclamation(),
         routeAttemptsPanelMetrics::climbedColour, english->ascentSent(), QStringLiteral("harder")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plainRoute(c.routeId);
        RouteAttemptsPanel* card = openPanel(c.routeId);
        ASSERT_NE(card, nullptr);
        for (int i = 0; i < c.taps; ++i) plus();
        // Without taps there is no record and the stored count reads -1, so waiting for 0 would
        // run out of time; the second condition skips the wait.
        ASSERT_TRUE(runUntil([&] { return storedAttempts(c.routeId) == c.taps || (c.taps == 0); }, 20000));
        // Clears the notes so that the text checked after the send comes from the send.
        dismissNotes();

        click(card->sendButton());
        settle();
        SendRouteSheet* sheet = onTop<SendRouteSheet>();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->attempts(), c.taps);
        EXPECT_EQ(sheet->isFlash(), c.flash);
        // The opinion buttons are found by their object names. A null name leaves the sheet's own
        // first choice in place.
        if (c.opinion) click(sheet->findChild<SendOpinionButton*>(QString::fromLatin1(c.opinion)));
        click(sheet->confirmButton());
        // A record that does not exist yet reads as an empty map, so the wait simply goes on. Once
        // it succeeds the record is there, and the next lines may take its value.
        ASSERT_TRUE(runUntil([&] { return record(c.routeId).value_or(ValueMap{}).value("sent") == Value(true); }, 20000));
        settle();
        const ValueMap sent = *record(c.routeId);
        EXPECT_EQ(FsParse::integer(sent.value("attempts"), -1), c.taps);
        EXPECT_EQ(sent.value("difficultyOpinion"), Value(c.storedOpinion));
        EXPECT_EQ(sent.value("userName"), Value(QStringLiteral("Ada Climber")));
        EXPECT_EQ(sent.value("routeName"), Value(QStringLiteral("Crimp line")));
        ASSERT_TRUE(runUntil([card] { return card->sentStrip()->isVisible(); }, 20000));
        EXPECT_EQ(noteText(), c.note);
        ASSERT_NE(note(), nullptr);
        EXPECT_EQ(note()->background, std::optional<QColor>(c.noteColour));
        EXPECT_FALSE(card->sendButton()->isVisible());
        EXPECT_EQ(card->sentStrip()->flash(), c.flash);
        EXPECT_EQ(card->sentStrip()->text(), c.strip);
        EXPECT_EQ(card->cancelButton()->label(), english->cancel_climb());
        // The counter goes on after a send.
        EXPECT_TRUE(card->plusButton()->enabledLook());
        dismissNotes();

        // Taking it back asks first; "Cancel" keeps the send.
        click(card->cancelButton());
        settle();
        ASSERT_NE(dialogButton(english->yes_cancel()), nullptr);
        click(dialogButton(english->commonCancel()));
        settle();
        // Backing out of the question must leave the stored send as it was.
        EXPECT_EQ(record(c.routeId).value_or(ValueMap{}).value("sent"), Value(true));
        click(card->cancelButton());
        settle();
        click(dialogButton(english->yes_cancel()));
        // Anything but true ends the wait, because two results are right: the flash's record is
        // deleted, the other one stays with sent no longer true.
        ASSERT_TRUE(runUntil([&] { return record(c.routeId).value_or(ValueMap{}).value("sent") != Value(true); }, 20000));
        settle();
        EXPECT_EQ(noteText(), english->routeSendCancelled());
        EXPECT_TRUE(card->sendButton()->isVisible());
        EXPECT_EQ(card->count()->text(), QString::number(c.taps));
        // A record without attempts goes; one with attempts stays, unsent.
        EXPECT_EQ(record(c.routeId).has_value(), c.taps > 0);
        dismissNotes();
        // Leaves this route's page, so the next round opens its own from the same starting point.
        window->router().pop();
        settle();
    }
}

TEST_F(RouteAttemptsPanelTest, aSendWaitsForTheTapsStillOnTheirWaySoItStoresTheCountTheSheetShowed)
{
    plainRoute(QStringLiteral("r1"));
    RouteAttemptsPanel* card = openPanel();
    ascents->hold();
    plus();
    plus();
    // Two taps, but the first is already in the held write, so 1 is still waiting to go out.
    EXPECT_EQ(card->loop()->pendingDelta(), 1);
    click(card->sendButton());
    settle();
    SendRouteSheet* sheet = onTop<SendRouteSheet>();
    ASSERT_NE(sheet, nullptr);
    // The sheet counts what the card shows, 1 under way plus 1 pending, although nothing is stored
    // yet.
    EXPECT_EQ(sheet->attempts(), 2);
    click(sheet->confirmButton());
    settle();
    // The send waits while the first write is held.
    EXPECT_EQ(ascents->sends, 0);
    EXPECT_FALSE(record().has_value());
    ascents->release();
    ASSERT_TRUE(runUntil([this] { return record().value_or(ValueMap{}).value("sent") == Value(true); }, 20000));
    settle();
    // After the release the pending tap is written first and the send follows: 1 + 1 = 2 attempts,
    // the number on the sheet.
    EXPECT_EQ(ascents->writes, (std::vector<int>{1, 1}));
    EXPECT_EQ(ascents->sends, 1);
    EXPECT_EQ(storedAttempts(), 2);
    EXPECT_EQ(noteText(), english->climbed_exclamation());
}

TEST_F(RouteAttemptsPanelTest, aHiddenRouteIsPublishedByItsFirstStoredPositiveChangeAndNeverByANegativeOne)
{
    ClimbingRoute route;
    route.hidden = true;
    setterRoute(QStringLiteral("r1"), route);
    // Only its setter sees it; their record holds one attempt.
    signInAs(QStringLiteral("setter"));
    // The backend's sign-in and the viewer the page is given are set separately, and both must
    // name the setter before the panel opens.
    viewerUid = setterUid;
    // One attempt is stored beforehand so that the first change can be a minus; at 0 the minus
    // button would take none.
    seed(AscentRepositoryImpl::statPath(setterUid, QStringLiteral("r1")),
         {{"uid", setterUid}, {"routeId", "r1"}, {"wallId", "w1"}, {"attempts", std::int64_t(1)}, {"sent", false}});
    RouteAttemptsPanel* card = openPanel();
    ASSERT_TRUE(runUntil([card] { return card->count()->text() == QLatin1String("1"); }, 20000));
    minus();
    // The wait is for the stored 0, since a hidden flag checked any earlier would prove nothing
    // about a change that has not arrived. The minus is then seen to leave the route hidden.
    ASSERT_TRUE(runUntil([this] { return record(QStringLiteral("r1"), setterUid).value_or(ValueMap{}).value("attempts") == Value(std::int64_t(0)); }))
        << noteText().toStdString() << " writes " << ascents->writes.size() << " count " << card->count()->text().toStdString();
    settle();
    EXPECT_EQ(storedRoute(QStringLiteral("w1"), QStringLiteral("r1")).value("hidden"), Value(true));
    // The same counter goes from 0 to 1, and this positive change is the one that publishes the
    // route and gives it the time it became visible.
    plus();
    ASSERT_TRUE(runUntil([this] { return storedRoute(QStringLiteral("w1"), QStringLiteral("r1")).value("hidden") == Value(false); }, 20000));
    EXPECT_TRUE(storedRoute(QStringLiteral("w1"), QStringLiteral("r1")).value("visibleSince").is<firestore::Timestamp>());
}

TEST_F(RouteAttemptsPanelTest, signedOutTheCardShows0AndTakesNoTaps)
{
    plainRoute(QStringLiteral("r1"));
    // Set before the panel opens, so that the card is built for nobody signed in.
    signedIn = false;
    RouteAttemptsPanel* card = openPanel();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->count()->text(), QStringLiteral("0"));
    EXPECT_FALSE(card->minusButton()->enabledLook());
    EXPECT_FALSE(card->plusButton()->enabledLook());
    EXPECT_FALSE(card->sendButton()->hasOnTap());
    // The tap is made all the same: a disabled look alone would not prove that the count and the
    // list of writes stay untouched.
    plus();
    EXPECT_EQ(card->count()->text(), QStringLiteral("0"));
    EXPECT_TRUE(ascents->writes.empty());
}

TEST_F(RouteAttemptsPanelTest, theKeysCountOnTheCardAndTabReachesItsButtons)
{
    plainRoute(QStringLiteral("r1"));
    RouteAttemptsPanel* card = openPanel();
    card->plusButton()->setFocus();
    // Focus stays on the plus button throughout, and the minus key works there too. The count runs
    // 0, 1, 2, then 1 after the minus, and 2 again after Space.
    QTest::keyClick(card->plusButton(), Qt::Key_Plus);
    QTest::keyClick(card->plusButton(), Qt::Key_Plus);
    EXPECT_EQ(card->count()->text(), QStringLiteral("2"));
    QTest::keyClick(card->plusButton(), Qt::Key_Minus);
    EXPECT_EQ(card->count()->text(), QStringLiteral("1"));
    // Space on the focused plus counts as a click.
    QTest::keyClick(card->plusButton(), Qt::Key_Space);
    EXPECT_EQ(card->count()->text(), QStringLiteral("2"));
    // Tab is pressed until the send button has the focus, at most 6 times, so a broken tab order
    // fails the check below and does not loop for ever.
    for (int i = 0; i < 6 && QApplication::focusWidget() != card->sendButton(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(QApplication::focusWidget(), card->sendButton());
    // However the loop grouped the keys into writes, their sum +1 +1 -1 +1 has to be stored as 2.
    ASSERT_TRUE(runUntil([this] { return storedAttempts() == 2; }, 20000));
}

}  // namespace
}  // namespace vrex::testing
