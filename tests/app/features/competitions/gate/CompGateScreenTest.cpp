// The join gate end to end on the embedded backend with the app's rules: the join link, one
// automatic join, both proofs, the refused password and its block across a reopen, the changed
// password, the name and category step, parked names sent again, and each write's time limit.
#include "tests/app/features/competitions/gate/CompGateFixture.h"

#include "core/router/RouteErrorScreen.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/controls/UpdateRequiredScaffold.h"
#include "platform/scopes/Haptics.h"

#include <QAccessible>
#include <QTest>

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

using namespace std::chrono_literals;

class CompGateScreenTest : public CompGateTest {};

// A stored text field; empty when missing or not text.
QString textOf(const std::optional<ValueMap>& document, const char* key)
{
    if (!document) return QString();
    const QString* text = document->value(QString::fromLatin1(key)).getIf<QString>();
    return text ? *text : QString();
}

TEST_F(CompGateScreenTest, ALinkThatIsNotAJoinTokenShowsTheNotAvailablePage)
{
    openWindow();
    // Pushed directly rather than through openLink(), because the page wanted here is the link
    // screen itself, which must not have built a gate.
    window->router().push(QStringLiteral("/comp/no-dot-here"));
    settle();
    auto* link = window->top<CompJoinLinkScreen>();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->gate(), nullptr);
    EXPECT_NE(link->findChild<NotAvailableScaffold*>(), nullptr);
    // The refusal happens before any write: a malformed token leaves no participant behind.
    EXPECT_FALSE(exists("competitions/c1/participants/" + me));
}

TEST_F(CompGateScreenTest, AJoinLinkFillsInThePasswordAndJoinsOnceByItself)
{
    openWindow();
    // The part before the dot names the competition and the rest is the password, so this link
    // carries the right one for c1.
    CompGateScreen* gate = openLink(QStringLiteral("c1.") + kPassword);
    ASSERT_NE(gate, nullptr);
    // Joined: the participant stream takes the gate on to the name step.
    ASSERT_TRUE(exists("competitions/c1/participants/" + me));
    EXPECT_EQ(textOf(stored("competitions/c1/participants/" + me), "joinProof"), hashPassword(kPassword));
    // The gate stays open on the name step because no name is recorded for this user yet.
    EXPECT_EQ(gate->page(), CompGateScreen::Page::name);
    EXPECT_EQ(gate->passwordStep()->field()->text(), kPassword);

    // Later builds never join again: a removed document brings back the password step, no join.
    seed("competitions/c1/participants/" + me, ValueMap{});
    // The participant stream reports the removal, and the gate follows it back without being
    // reopened.
    awaitTask(participation->leave(QStringLiteral("c1"), me));
    settle();
    EXPECT_EQ(gate->page(), CompGateScreen::Page::password);
    // The link's password is right, so a second automatic join would succeed and bring the
    // document back; the extra second gives one time to show itself.
    advance(1s);
    EXPECT_FALSE(exists("competitions/c1/participants/" + me));
}

TEST_F(CompGateScreenTest, ARefusedLinkKeepsItsPasswordAndBlocksFiveSecondsAcrossAReopen)
{
    // Follows one block along the clock from the refusal: 5000 ms left reads 5, 4750 still 5, 4000
    // reads 4, 2500 after the reopen reads 3, and 0 brings back "Join".
    openWindow();
    CompGateScreen* gate = openLink(QStringLiteral("c1.wrong"));
    ASSERT_NE(gate, nullptr);
    EXPECT_FALSE(exists("competitions/c1/participants/" + me));
    EXPECT_EQ(gate->page(), CompGateScreen::Page::password);
    EXPECT_EQ(gate->passwordStep()->field()->text(), QStringLiteral("wrong"));
    EXPECT_EQ(gate->passwordStep()->field()->error(), QStringLiteral("Wrong password"));
    EXPECT_EQ(joinLabel(gate), QStringLiteral("Try again in 5 s"));
    EXPECT_FALSE(gate->passwordStep()->joinButton()->enabledLook());
    const std::optional<qint64> storedAt = store->getInt(compgate::retryAtKey(QStringLiteral("c1")));
    ASSERT_TRUE(storedAt);
    // The store holds the absolute end of the block in milliseconds, not a duration, which is why
    // a later gate can work out the rest by itself.
    EXPECT_EQ(*storedAt, clock.now().toMSecsSinceEpoch() + 5000);

    // Counted down on the 250 ms ticker, rounded up.
    advance(250ms);
    EXPECT_EQ(joinLabel(gate), QStringLiteral("Try again in 5 s"));
    advance(750ms);
    EXPECT_EQ(joinLabel(gate), QStringLiteral("Try again in 4 s"));
    // A join while blocked does nothing, even with the right password.
    typePassword(gate, kPassword);
    // Calls join() on the gate directly, past the disabled button, so it is the gate's own check
    // of the block that is tested.
    gate->join();
    settle();
    EXPECT_FALSE(exists("competitions/c1/participants/" + me));

    // Leaving and opening the gate again shows the rest of the countdown.
    window->router().pop();
    settle();
    // Time passes while no gate is open. 1000 ms were used before and 1500 now, so 2500 of the
    // 5000 remain and round up to 3.
    advance(1500ms);
    // Reopened by the plain gate route, not the link, so no automatic join mixes into the
    // countdown.
    gate = openGate();
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(joinLabel(gate), QStringLiteral("Try again in 3 s"));
    // Exactly the rest of the block: the button must come back at zero, not one tick later.
    advance(2500ms);
    EXPECT_EQ(joinLabel(gate), QStringLiteral("Join"));
    EXPECT_TRUE(gate->passwordStep()->joinButton()->enabledLook());
    typePassword(gate, kPassword);
    tapJoin(gate);
    EXPECT_TRUE(exists("competitions/c1/participants/" + me));
}

TEST_F(CompGateScreenTest, TheKeyboardRunsThePasswordStepAndEachOutcomeHasItsPulse)
{
    std::vector<scopes::HapticKind> felt;
    // The observer is global and writes into the local vector, so it is taken off again at the end
    // of the test.
    scopes::Haptics::setObserver([&felt](scopes::HapticKind kind) { felt.push_back(kind); });
    openWindow();
    CompGateScreen* gate = openGate();
    ASSERT_NE(gate, nullptr);
    CompPasswordStep* step = gate->passwordStep();
    QLineEdit* line = step->field()->lineEdit();
    // No password was given: the field has the focus, its text visible, the eye offers to hide it.
    EXPECT_TRUE(line->hasFocus());
    EXPECT_EQ(line->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(step->eyeButton()->toolTip(), QStringLiteral("Hide password"));
    step->eyeButton()->setFocus();
    // Space on the focused eye button works it from the keyboard alone; the tooltip names what the
    // next press will do, not the present state.
    QTest::keyClick(step->eyeButton(), Qt::Key_Space);
    settle();
    EXPECT_EQ(line->echoMode(), QLineEdit::Password);
    EXPECT_EQ(step->eyeButton()->toolTip(), QStringLiteral("Show password"));

    // An empty field: Enter does nothing at all.
    line->setFocus();
    QTest::keyClick(line, Qt::Key_Return);
    settle();
    // No pulse and no error: an empty field is not treated as a refused password, so it starts no
    // block either.
    EXPECT_TRUE(felt.empty());
    EXPECT_FALSE(gate->passwordError());

    QTest::keyClicks(line, QStringLiteral("nope"));
    // The eye button was used above, so the four typed letters show as four bullets (U+2022).
    EXPECT_EQ(line->displayText(), QString(4, QChar(0x2022)));
    QTest::keyClick(line, Qt::Key_Return);
    settle();
    // The vector collects across the whole test: one heavy pulse for the refusal now, a medium one
    // for the join added later.
    EXPECT_EQ(felt, std::vector<scopes::HapticKind>{scopes::HapticKind::heavyImpact});
    EXPECT_EQ(gate->passwordError(), QStringLiteral("Wrong password"));
    // An edit clears the error; the block stays.
    QTest::keyClick(line, Qt::Key_Backspace);
    settle();
    EXPECT_FALSE(gate->passwordError());
    EXPECT_FALSE(step->field()->error());
    // If editing also lifted the block, a wrong guess could be followed by the next one at once.
    EXPECT_GT(gate->retrySecondsLeft(), 0);

    // Waits out the block in full; before that Enter would do nothing, even with the right
    // password.
    advance(5s);
    line->setText(kPassword);
    // Key_Enter is the keypad key, where Key_Return above is the main one; both must submit.
    QTest::keyClick(line, Qt::Key_Enter);
    settle();
    EXPECT_EQ(felt, (std::vector<scopes::HapticKind>{scopes::HapticKind::heavyImpact, scopes::HapticKind::mediumImpact}));
    EXPECT_TRUE(exists("competitions/c1/participants/" + me));
    scopes::Haptics::setObserver({});
}

TEST_F(CompGateScreenTest, AStoredRetryTimeMoreThanFiveSecondsAheadIsIgnored)
{
    // The gate itself writes its retry time as now plus 5000 ms, so a value 5001 ms ahead cannot
    // be a block just set, for instance after the device clock was moved back. Believing it could
    // lock the button for far longer than five seconds.
    awaitTask(store->setInt(compgate::retryAtKey(QStringLiteral("c1")), clock.now().toMSecsSinceEpoch() + 5001));
    openWindow();
    CompGateScreen* gate = openGate();
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->retrySecondsLeft(), 0);
    EXPECT_EQ(joinLabel(gate), QStringLiteral("Join"));
    // Ignoring is not deleting: the value stays in the store, and the gate merely declines to act
    // on it.
    EXPECT_TRUE(store->getInt(compgate::retryAtKey(QStringLiteral("c1"))).has_value());
}

TEST_F(CompGateScreenTest, TypedPasswordsAreTrimmedAndTheLowerCaseProofIsTried)
{
    // One typed text and whether it must end in a join. Whether an error and a block must follow
    // is derived from both below.
    struct Case {
        QString typed;
        bool joins;
    };
    const Case cases[] = {
        {QStringLiteral("  Boulder2026  "), true},  // trimmed: the typed proof
        {QStringLiteral("BOULDER2026"), true},      // the lower-case proof
        {QStringLiteral("Boulder2027"), false},
        {QStringLiteral("   "), false},             // empty: nothing happens, no block
    };
    openWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Each round starts as a stranger without a block: the join of the round before is undone
        // and its retry time removed, otherwise the gate would open on another step or refuse to
        // try.
        awaitTask(participation->leave(QStringLiteral("c1"), me));
        awaitTask(store->remove(compgate::retryAtKey(QStringLiteral("c1"))));
        settle();
        CompGateScreen* gate = openGate();
        ASSERT_NE(gate, nullptr);
        ASSERT_EQ(gate->page(), CompGateScreen::Page::password);
        typePassword(gate, c.typed);
        tapJoin(gate);
        // After a join the gate moves to its name step rather than going live, as no name is
        // recorded, so the pointer is still good for the checks below.
        EXPECT_EQ(exists("competitions/c1/participants/" + me), c.joins);
        // A blank text neither joins nor is refused, so it must be told apart from a wrong one:
        // "Boulder2027" gives an error and a block, three spaces give neither.
        const bool blank = c.typed.trimmed().isEmpty();
        EXPECT_EQ(gate->passwordStep()->field()->error().has_value(), !c.joins && !blank);
        EXPECT_EQ(gate->retrySecondsLeft() > 0, !c.joins && !blank);
        window->router().pop();
        settle();
    }
}

TEST_F(CompGateScreenTest, AJoinBeforeTheLastPasswordChangeAsksForTheNewOneAndJoinsAfresh)
{
    // Joined an hour ago while the password changes now, so the join predates the change and no
    // longer counts.
    seedParticipant(QStringLiteral("c1"), me, clock.now().addSecs(-3600));
    // The name and category are already recorded, so once the new join is through the gate has
    // nothing left to ask and goes live.
    seed("competitions/c1/entrants/" + me, ValueMap{{"uid", me}, {"fullName", "Jana Nová"}, {"category", "f"}});
    updateCompetition(QStringLiteral("c1"), ValueMap{{"passwordChangedAt", now()}});
    // Both stored hashes are replaced, the exact and the lower-case one, since either may admit a
    // climber; the old password must fit neither.
    seed("competitions/c1/private/secret",
         ValueMap{{"climberPasswordHash", hashPassword("NewOne")}, {"climberPasswordHashLower", hashPassword("newone")}});
    openWindow();
    CompGateScreen* gate = openGate();
    ASSERT_NE(gate, nullptr);
    EXPECT_TRUE(gate->passwordChanged());
    EXPECT_EQ(gate->page(), CompGateScreen::Page::password);
    auto* notice = gate->findChild<StyledText*>(QStringLiteral("comp-password-changed"));
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisibleTo(gate));

    // Puts ten seconds between the change and the fresh join, which is current only if it is not
    // earlier than the change.
    advance(10s);
    typePassword(gate, QStringLiteral("NewOne"));
    tapJoin(gate);
    // The old document went and a new one came, joined now: the gate goes live.
    const std::optional<ValueMap> joined = stored("competitions/c1/participants/" + me);
    ASSERT_TRUE(joined);
    // The new proof shows that the document was written afresh, not that the old one was let
    // through: the seeded one held the hash of the former password.
    EXPECT_EQ(textOf(joined, "joinProof"), hashPassword("NewOne"));
    // By now the gate has replaced itself, so the outcome is read from the router and no longer
    // through the gate pointer.
    EXPECT_TRUE(wentLiveTo(QStringLiteral("c1")));
}

TEST_F(CompGateScreenTest, AParticipantWithoutAJoinTimeCountsAsCurrent)
{
    // The document is written by hand because seedParticipant() always sets joinedAt, the field
    // that has to be absent here.
    seed("competitions/c1/participants/" + me, ValueMap{{"uid", me}, {"displayName", "Jana"}, {"joinProof", hashPassword(kPassword)}});
    seed("competitions/c1/entrants/" + me, ValueMap{{"uid", me}, {"fullName", "Jana Nová"}, {"category", "f"}});
    updateCompetition(QStringLiteral("c1"), ValueMap{{"passwordChangedAt", now()}});
    openWindow();
    openGate();
    // Without a join time nothing proves that the join is older than the change, so the climber is
    // let on rather than asked again.
    EXPECT_TRUE(wentLiveTo(QStringLiteral("c1")));
}

TEST_F(CompGateScreenTest, PagesShownInsteadOfAStepFollowTheCompetition)
{
    // Three competitions this user has not joined: version 1 is older than the gate's join and
    // goes straight to live, version 3 is newer than the app can handle, and a finished one goes
    // live without a password.
    seed("competitions/old", ValueMap{{"name", "Old Cup"}, {"creatorId", organiser}, {"status", "running"}, {"scoringVersion", 1}});
    seed("competitions/newer", ValueMap{{"name", "Next Cup"}, {"creatorId", organiser}, {"status", "running"}, {"scoringVersion", 3}});
    seed("competitions/done", ValueMap{{"name", "Done Cup"}, {"creatorId", organiser}, {"status", "finished"}, {"scoringVersion", 2}});
    openWindow();
    CompGateScreen* missing = openGate(QStringLiteral("nope"));
    ASSERT_NE(missing, nullptr);
    // An id with no document must end on a page of its own, not on a password step that could
    // never succeed.
    EXPECT_EQ(missing->page(), CompGateScreen::Page::notAvailable);
    CompGateScreen* newer = openGate(QStringLiteral("newer"));
    ASSERT_NE(newer, nullptr);
    EXPECT_EQ(newer->page(), CompGateScreen::Page::updateRequired);
    for (const QString id : {QStringLiteral("old"), QStringLiteral("done")}) {
        // Counted before each push, as the gates opened earlier stay on the stack. One gate adds
        // one page; a live page pushed over it would make that two.
        const int below = pagesOnStack();
        openGate(id);
        EXPECT_TRUE(wentLiveTo(id)) << id.toStdString();
        // Replaced, not pushed over the gate.
        EXPECT_EQ(pagesOnStack(), below + 1) << id.toStdString();
    }
}

TEST_F(CompGateScreenTest, TheNameStepAsksForAValidNameAndACategoryThenGoesLive)
{
    seedParticipant(QStringLiteral("c1"), me, clock.now());
    openWindow();
    CompGateScreen* gate = openGate();
    ASSERT_NE(gate, nullptr);
    ASSERT_EQ(gate->page(), CompGateScreen::Page::name);
    CompNameStep* step = gate->nameStep();
    EXPECT_EQ(step->field()->objectName(), QStringLiteral("comp-entrant-name"));
    EXPECT_TRUE(step->picker()->isVisibleTo(gate));

    // Typed characters outside a name's are dropped.
    QTest::keyClicks(step->field()->lineEdit(), QStringLiteral("Jana2"));
    EXPECT_EQ(step->field()->text(), QStringLiteral("Jana"));
    step->continueButton()->activate();
    settle();
    // "Jana" is made of permitted letters but is a single word, so the check on continuing refuses
    // it where the filter did not.
    EXPECT_EQ(gate->nameError(), QStringLiteral("Write both first and last name. Letters only, no numbers."));

    // Extra spaces are no error: this text passes the check and is stored further down as "Jana
    // Nová", trimmed and with single spaces.
    step->field()->lineEdit()->setText(QStringLiteral("  Jana   Nová "));
    settle();
    EXPECT_FALSE(gate->nameError());
    step->continueButton()->activate();
    settle();
    // The category is asked for once the name has passed, and until both are given nothing is
    // written.
    EXPECT_EQ(gate->categoryError(), QStringLiteral("Choose whether you are a man or a woman."));
    auto* error = gate->findChild<StyledText*>(QStringLiteral("comp-category-error"));
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->isVisibleTo(gate));
    EXPECT_FALSE(exists("competitions/c1/entrants/" + me));

    auto* woman = gate->findChild<CompCategoryChoice*>(QStringLiteral("comp-category-f"));
    ASSERT_NE(woman, nullptr);
    auto* man = gate->findChild<CompCategoryChoice*>(QStringLiteral("comp-category-m"));
    ASSERT_NE(man, nullptr);
    // One choice is made by keyboard and the next by mouse, so both ways are covered, along with
    // the rule that a new choice takes the place of the old.
    man->setFocus();
    QTest::keyClick(man, Qt::Key_Space);
    settle();
    EXPECT_FALSE(gate->categoryError());
    EXPECT_TRUE(man->isSelected());
    QTest::mouseClick(woman, Qt::LeftButton);
    settle();
    EXPECT_TRUE(woman->isSelected());
    EXPECT_FALSE(man->isSelected());
    // Screen readers see the choice as a button with a checked state, so the selection is told by
    // more than its look.
    QAccessibleInterface* announced = QAccessible::queryAccessibleInterface(woman);
    ASSERT_NE(announced, nullptr);
    EXPECT_EQ(announced->role(), QAccessible::Button);
    EXPECT_EQ(announced->text(QAccessible::Name), QStringLiteral("Woman"));
    EXPECT_TRUE(announced->state().checked);
    // Return in the name field saves like the continue button, with the category already chosen.
    QTest::keyClick(step->field()->lineEdit(), Qt::Key_Return);
    settle();
    const std::optional<ValueMap> entrant = stored("competitions/c1/entrants/" + me);
    ASSERT_TRUE(entrant);
    EXPECT_EQ(textOf(entrant, "fullName"), QStringLiteral("Jana Nová"));
    EXPECT_EQ(textOf(entrant, "category"), QStringLiteral("f"));
    EXPECT_TRUE(wentLiveTo(QStringLiteral("c1")));
}

// A record lets the gate through only when it has both name and category; half a record opens the
// name step with what is known.
TEST_F(CompGateScreenTest, ARecordedNameWithoutCategoryIsFilledInAndAFullRecordPassesAtOnce)
{
    seedParticipant(QStringLiteral("c1"), me, clock.now());
    seed("competitions/c1/entrants/" + me, ValueMap{{"uid", me}, {"fullName", "Jana Nová"}});
    openWindow();
    CompGateScreen* gate = openGate();
    ASSERT_NE(gate, nullptr);
    ASSERT_EQ(gate->page(), CompGateScreen::Page::name);
    EXPECT_EQ(gate->nameStep()->field()->text(), QStringLiteral("Jana Nová"));
    // The prefilled name is taken as it stands, so the only complaint left is the missing
    // category.
    gate->saveName();
    settle();
    EXPECT_EQ(gate->categoryError(), QStringLiteral("Choose whether you are a man or a woman."));

    // The first gate is closed before the record is completed, so going live is the doing of the
    // new gate reading it, not of the old one noticing the change.
    window->router().pop();
    settle();
    seed("competitions/c1/entrants/" + me, ValueMap{{"uid", me}, {"fullName", "Jana Nová"}, {"category", "f"}});
    openGate();
    EXPECT_TRUE(wentLiveTo(QStringLiteral("c1")));
}

TEST_F(CompGateScreenTest, ANameRefusedByTheDatabaseIsParkedAndSentAgainAtTheNextVisit)
{
    seedParticipant(QStringLiteral("c1"), me, clock.now());
    openWindow();
    CompGateScreen* gate = openGate();
    ASSERT_NE(gate, nullptr);
    ASSERT_EQ(gate->page(), CompGateScreen::Page::name);
    gate->nameStep()->field()->lineEdit()->setText(QStringLiteral("Jana Nová"));
    // The name and category are both set while still signed in; only the save itself meets the
    // refusal.
    gate->chooseCategory(CompCategory::Women);
    // The session lost its sign-in: the database refuses the write.
    signOut();
    settle();
    gate->saveName();
    settle();
    const QString nameKey = compgate::pendingNameKey(QStringLiteral("c1"), me);
    const QString categoryKey = compgate::pendingCategoryKey(QStringLiteral("c1"), me);
    // A refused save must not keep the climber out: the input is kept under keys for this
    // competition and user, and the gate goes on.
    EXPECT_EQ(store->getString(nameKey), QStringLiteral("Jana Nová"));
    EXPECT_EQ(store->getString(categoryKey), QStringLiteral("f"));
    EXPECT_TRUE(wentLiveTo(QStringLiteral("c1")));
    // Shows that the parked copy is the only one at this point, so the later record can come only
    // from sending it again.
    EXPECT_FALSE(exists("competitions/c1/entrants/" + me));

    // Signed in again, the next visit goes live at once and sends the parked name and category.
    ASSERT_EQ(signInAs(QStringLiteral("jana")), me);
    openWindow();
    openGate();
    // The backend still had no record when this gate opened, so it is the parked values that let
    // it through without asking again.
    EXPECT_TRUE(wentLiveTo(QStringLiteral("c1")));
    const std::optional<ValueMap> entrant = stored("competitions/c1/entrants/" + me);
    ASSERT_TRUE(entrant);
    EXPECT_EQ(textOf(entrant, "fullName"), QStringLiteral("Jana Nová"));
    EXPECT_EQ(textOf(entrant, "category"), QStringLiteral("f"));
    // The parked values are cleared once sent; left behind, they would be sent again on later
    // visits and could overwrite a newer name.
    EXPECT_FALSE(store->getString(nameKey));
    EXPECT_FALSE(store->getString(categoryKey));
}

TEST_F(CompGateScreenTest, AParkedCategoryAloneIsSentWithTheRecordedName)
{
    seedParticipant(QStringLiteral("c1"), me, clock.now());
    seed("competitions/c1/entrants/" + me, ValueMap{{"uid", me}, {"fullName", "Jana Nová"}});
    const QString categoryKey = compgate::pendingCategoryKey(QStringLiteral("c1"), me);
    // Only the category is parked, so the gate must join two sources: "f" from the preferences and
    // the name from the record.
    awaitTask(store->setString(categoryKey, QStringLiteral("f")));
    openWindow();
    openGate();
    EXPECT_TRUE(wentLiveTo(QStringLiteral("c1")));
    EXPECT_EQ(textOf(stored("competitions/c1/entrants/" + me), "category"), QStringLiteral("f"));
    EXPECT_FALSE(store->getString(categoryKey));
}

TEST_F(CompGateScreenTest, EachWriteGivesUpAfterTwelveSecondsOffline)
{
    openWindow();
    CompGateScreen* gate = openGate();
    ASSERT_NE(gate, nullptr);
    // The network goes only after the gate has opened, so the competition is loaded and the join
    // alone is left waiting.
    setNetwork(false);
    typePassword(gate, kPassword);
    tapJoin(gate);
    EXPECT_TRUE(gate->isJoining());
    EXPECT_TRUE(gate->passwordStep()->joinButton()->busy());
    // One millisecond short of the limit the join is still running and the button busy; the next
    // millisecond ends it, which fixes the limit at exactly 12000 ms.
    advance(11999ms);
    EXPECT_TRUE(gate->isJoining());
    advance(1ms);
    EXPECT_FALSE(gate->isJoining());
    EXPECT_EQ(gate->passwordError(), QStringLiteral("You need an internet connection to join."));
    // Running out of time is no refusal: the password was never judged, so no block starts and the
    // climber may try again at once.
    EXPECT_EQ(gate->retrySecondsLeft(), 0);
    setNetwork(true);
    settle();
}

TEST_F(CompGateScreenTest, LeavingBeforeARejoinGivesUpAfterTwelveSecondsOffline)
{
    // An outdated join makes the gate remove the old document before it writes a new one, so the
    // first write to hang is the removal.
    seedParticipant(QStringLiteral("c1"), me, clock.now().addSecs(-3600));
    updateCompetition(QStringLiteral("c1"), ValueMap{{"passwordChangedAt", now()}});
    openWindow();
    CompGateScreen* gate = openGate();
    ASSERT_NE(gate, nullptr);
    ASSERT_TRUE(gate->passwordChanged());
    setNetwork(false);
    typePassword(gate, kPassword);
    tapJoin(gate);
    advance(11999ms);
    EXPECT_TRUE(gate->isJoining());
    // The attempt ends at 12000 ms in all: when the removal gives up the join is not started, or
    // it would wait through a limit of its own.
    advance(1ms);
    EXPECT_FALSE(gate->isJoining());
    EXPECT_EQ(gate->passwordError(), QStringLiteral("You need an internet connection to join."));
    setNetwork(true);
    settle();
}

// Offline, the database's own copy already holds the name, so the gate goes on at once; the save
// and its time limit then run out without the page, and the name reaches the server once online.
TEST_F(CompGateScreenTest, AnOfflineNameSaveGoesLiveOnTheLocalCopyAndItsLimitLeavesTheGoneGateAlone)
{
    seedParticipant(QStringLiteral("c1"), me, clock.now());
    openWindow();
    CompGateScreen* gate = openGate();
    ASSERT_NE(gate, nullptr);
    ASSERT_EQ(gate->page(), CompGateScreen::Page::name);
    // Name and category are complete before the network goes, so the save passes its checks and
    // reaches the database.
    gate->nameStep()->field()->lineEdit()->setText(QStringLiteral("Jana Nová"));
    gate->chooseCategory(CompCategory::Women);
    setNetwork(false);
    gate->saveName();
    settle();
    EXPECT_TRUE(wentLiveTo(QStringLiteral("c1")));
    // Lets the save's limit expire after the gate has gone; its late result must neither touch the
    // closed page nor move the router away from live.
    advance(12s);
    EXPECT_TRUE(wentLiveTo(QStringLiteral("c1")));
    // exists() asks the backend, not the local copy that let the gate go on, so the name is still
    // absent here and arrives only after reconnecting.
    EXPECT_FALSE(exists("competitions/c1/entrants/" + me));
    setNetwork(true);
    settle();
    EXPECT_EQ(textOf(stored("competitions/c1/entrants/" + me), "fullName"), QStringLiteral("Jana Nová"));
}

TEST_F(CompGateScreenTest, PicturesOfThePasswordAndNameSteps)
{
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        const QString suffix = mode == ThemeMode::light ? QStringLiteral("light") : QStringLiteral("dark");
        // Undoes the join of the round before, so the dark round also begins at the password step.
        awaitTask(participation->leave(QStringLiteral("c1"), me));
        awaitTask(store->remove(compgate::retryAtKey(QStringLiteral("c1"))));
        // A record with only the user id has neither name nor category, so the name step is sure
        // to appear after the join.
        seed("competitions/c1/entrants/" + me, ValueMap{{"uid", me}});
        updateCompetition(QStringLiteral("c1"), ValueMap{{"location", "Boulder Bar, Brno"}});
        openWindow(mode);
        // The wrong password is deliberate: the first picture then shows the filled field with its
        // error and the countdown on the button.
        CompGateScreen* gate = openLink(QStringLiteral("c1.wrong"));
        ASSERT_NE(gate, nullptr);
        ASSERT_EQ(gate->page(), CompGateScreen::Page::password);
        const QImage password = takePicture(*window->window(), QStringLiteral("comp_gate_password_") + suffix);
        EXPECT_FALSE(password.isNull());

        // Six seconds outlast the five-second block, so the right password is accepted at the
        // first tap.
        advance(6s);
        typePassword(gate, kPassword);
        tapJoin(gate);
        ASSERT_EQ(gate->page(), CompGateScreen::Page::name);
        gate->nameStep()->field()->lineEdit()->setText(QStringLiteral("Jana Nová"));
        // Saving without a category keeps the gate on this step, so the second picture includes
        // the category error.
        gate->saveName();
        settle();
        const QImage name = takePicture(*window->window(), QStringLiteral("comp_gate_name_categories_") + suffix);
        EXPECT_FALSE(name.isNull());
        // Chosen but not saved: a save would send the gate to the live page before the last
        // picture is taken.
        gate->chooseCategory(CompCategory::Women);
        advance(200ms);
        const QImage chosen = takePicture(*window->window(), QStringLiteral("comp_gate_name_category_chosen_") + suffix);
        EXPECT_FALSE(chosen.isNull());
    }
}

}  // namespace
}  // namespace vrex::testing
