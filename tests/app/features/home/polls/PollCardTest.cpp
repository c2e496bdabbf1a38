// The home poll cards on the embedded backend: a poll shown and voted once through the real vote
// (busy while it is sent, no second vote) with the bars counted by the backend's job; refusals
// told before anything is sent and failures told with the card still votable; a vote from another
// device; dismissing for this user only and for good; which polls are offered; the answers' texts
// by language; the fade and the bars with and without reduced motion; the results' rules.
#include "tests/app/features/home/polls/PollCardFixture.h"

#include "core/widgets/ErrorTexts.h"
#include "core/widgets/GradientButton.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/StyledText.h"
#include "features/home/data/polls/PollRepository.h"
#include "features/home/domain/feed/HomeLayout.h"
#include "features/home/domain/polls/PollChoice.h"
#include "features/home/domain/polls/PollResults.h"
#include "features/home/presentation/polls/PollOptionRow.h"
#include "features/home/presentation/polls/PollResultBar.h"
#include "features/home/presentation/polls/PollTextField.h"
#include "features/home/presentation/polls/YesNoButton.h"
#include "platform/async/Timeout.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/Pictures.h"

#include <QAccessible>
#include <QLayout>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace vrex::testing {
namespace {

using firestore::ValueList;
using scopes::HapticKind;

// Counts over everything felt since the test's set-up. The list is not emptied between steps, so
// the expected numbers below are running totals.
int feltCount(const std::vector<HapticKind>& felt, HapticKind kind)
{
    return static_cast<int>(std::count(felt.begin(), felt.end(), kind));
}

TEST_F(PollCardTest, aPollIsVotedOnceWhileBusyAndTheCardShowsTheBackendsCount)
{
    // The entity returned by publish is what the vote for Bob needs; the card gets the poll from
    // the database on its own.
    const PollEntity poll = publish("p1", {{"createdAt", minutesAgo(5)}, {"description", "For the new sector."}});
    // Bob voted before: the backend has counted him.
    const QString bob = signInAs(QStringLiteral("bob"));
    // Bob votes through a repository of his own and not through a card, since the window is opened
    // later and for Alice.
    awaitTask(PollRepository(db()).submitVote(poll, {0}, QString(), bob));
    // Signing in again under the same name must give the same id, because the paths of the votes
    // checked below are built from it.
    ASSERT_EQ(signInAs(QStringLiteral("alice")), alice);
    settle();

    openWindow();
    ASSERT_EQ(shownIds(), QStringList{"p1"});
    PollCard* c = card("p1");
    EXPECT_EQ(c->question()->text(), "Which wall next?");
    EXPECT_EQ(c->description()->text(), "For the new sector.");
    EXPECT_TRUE(c->description()->isVisible());
    EXPECT_EQ(c->closeButton()->accessibleName(), "Close");
    EXPECT_EQ(c->closeButton()->toolTip(), "Close");
    // The total includes Bob's vote, while voted() is about the signed-in user alone. A poll that
    // others have answered is still open here.
    EXPECT_EQ(c->poll().totalVotes, 1);
    EXPECT_FALSE(c->voted());
    ASSERT_EQ(c->optionRows().size(), 3u);
    EXPECT_EQ(c->optionRows()[1]->label(), "Cave");
    // No type was given to publish and the default allows several answers, so the rows are check
    // boxes and not radio buttons.
    EXPECT_FALSE(c->optionRows()[0]->radio());
    EXPECT_EQ(c->submitButton()->label(), "Vote");
    EXPECT_FALSE(c->submitButton()->enabledLook()) << "nothing chosen yet";

    // Rows are buttons for the mouse and the keyboard: a multiple choice adds and takes away.
    QTest::mouseClick(c->optionRows()[2], Qt::LeftButton);
    QTest::mouseClick(c->optionRows()[0], Qt::LeftButton);
    // Focus is set first because the key goes to the row itself. Space then takes back the answer
    // the mouse chose just before: 2 and 0 are tapped, 0 is tapped again, and {2} remains after
    // three clicks felt.
    c->optionRows()[0]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(c->optionRows()[0], Qt::Key_Space);
    EXPECT_EQ(c->chosen(), QList<int>{2});
    EXPECT_TRUE(c->optionRows()[2]->chosen());
    EXPECT_FALSE(c->optionRows()[0]->chosen());
    EXPECT_EQ(feltCount(felt, HapticKind::selectionClick), 3);
    ASSERT_TRUE(c->submitButton()->enabledLook());
    // The interface belongs to Qt's accessibility cache, so it is used here and not deleted.
    QAccessibleInterface* roof = QAccessible::queryAccessibleInterface(c->optionRows()[2]);
    ASSERT_NE(roof, nullptr);
    EXPECT_EQ(roof->role(), QAccessible::CheckBox);
    EXPECT_EQ(roof->text(QAccessible::Name), "Roof");
    EXPECT_TRUE(roof->state().checked);
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(c->optionRows()[0])->state().checked);

    // Sending: busy, and neither the rows nor a second press do anything.
    QTest::mouseClick(c->submitButton(), Qt::LeftButton);
    // Checked without settling in between. The vote is still under way at this point, and that is
    // the only moment the busy state can be seen on this backend.
    EXPECT_TRUE(c->submitting());
    EXPECT_TRUE(c->submitButton()->busy());
    EXPECT_EQ(c->submitButton()->busyLabel(), "Sending...");
    EXPECT_TRUE(c->optionRows()[1]->locked());
    // A press on a locked row and a second press on the button must both be ignored. The unchanged
    // choice and the single impact felt show that they were.
    QTest::mouseClick(c->optionRows()[1], Qt::LeftButton);
    QTest::mouseClick(c->submitButton(), Qt::LeftButton);
    EXPECT_EQ(c->chosen(), QList<int>{2});
    EXPECT_EQ(feltCount(felt, HapticKind::lightImpact), 1);

    // Lets the commit, the counting job and the card's updates run to their end.
    settle();
    EXPECT_FALSE(c->submitting());
    ASSERT_TRUE(c->voted());
    EXPECT_EQ(noteText(), QString());
    // The qualified name is needed: the variable is already in scope in its own initialiser, so a
    // plain stored(...) would refer to the variable and not to the fixture's method.
    const std::optional<ValueMap> stored = PollsTest::stored(votePath("p1", alice));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->value("optionIndices"), Value(ValueList{Value(2)}));

    // The job counted both votes; the card shows its count.
    EXPECT_EQ(c->poll().totalVotes, 2);
    EXPECT_FALSE(c->interactiveBody()->isVisible());
    ASSERT_EQ(c->resultBars().size(), 3u);
    // In order: label, whether it is one's own answer, votes, share and percent. Bob chose Slab
    // and Alice Roof, so each has 1 of 2 votes, a share of 0.5.
    const std::vector<PollResultRow> expected = {{"Slab", false, 1, 0.5, 50}, {"Cave", false, 0, 0, 0}, {"Roof", true, 1, 0.5, 50}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(c->resultBars()[i]->row(), expected[i]) << i;
        // The bars are at their final length at once because the fixture sets the duration scale
        // to 0.
        EXPECT_DOUBLE_EQ(c->resultBars()[i]->shownShare(), expected[i].share) << i;
    }
    EXPECT_EQ(c->resultBars()[2]->percentText()->text(), "50 %");
    ASSERT_NE(c->summary(), nullptr);
    EXPECT_EQ(c->summary()->text(), "Vote recorded · 2 votes total");

    // No second vote: the old button does nothing now.
    c->submitButton()->activate();
    settle();
    EXPECT_EQ(noteText(), QString());
    // Compares the whole document with the copy taken before, so even a rewrite with a different
    // time would be noticed.
    EXPECT_EQ(PollsTest::stored(votePath("p1", alice)), stored);
    EXPECT_EQ(feltCount(felt, HapticKind::lightImpact), 1);
}

// One refused vote: the poll to publish, what is typed into it, which control sends it and the
// message expected.
struct PollRefusalCase {
    const char* name;
    ValueMap poll;
    QString text;
    // The control used: "yes", or the card's submit button.
    bool yesButton;
    // A pointer to the method and not a text, because the table is built without deciding on a
    // language. It is called on the fixture's English texts when the note is compared.
    QString (l10n::AppLocalizations::*message)() const;
};

TEST_F(PollCardTest, refusalsAreToldBeforeAnythingIsSentAndKeepTheInput)
{
    // The first answer is not empty as typed; only after the tags and blanks are taken away is
    // nothing left. The other two check that a required text and an optional comment go through
    // the same language check.
    const std::vector<PollRefusalCase> cases = {
        {"a text poll with blanks and tags only", {{"type", "text"}, {"textPlaceholder", "Tell us more"}}, "  <b> </b>\n\t", false,
         &l10n::AppLocalizations::pollTextEmptyError},
        {"an offensive answer to a text poll", {{"type", "text"}}, "you idiot", false,
         &l10n::AppLocalizations::meetupErrorProfanity},
        {"an offensive comment on a yes/no poll", {{"type", "yes_no"}, {"allowOptionalText", true}}, "idiot", true,
         &l10n::AppLocalizations::meetupErrorProfanity},
    };
    // The index becomes the poll's id, "p0" to "p2", and the loop below finds each card by it.
    for (size_t i = 0; i < cases.size(); ++i) publish(QStringLiteral("p%1").arg(i), cases[i].poll);
    openWindow(ThemeMode::light, {}, QSize(520, 1400));
    for (size_t i = 0; i < cases.size(); ++i) {
        const PollRefusalCase& refusal = cases[i];
        SCOPED_TRACE(refusal.name);
        const QString id = QStringLiteral("p%1").arg(i);
        PollCard* c = card(id);
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(c->textField()->isVisible());
        c->textField()->setText(refusal.text);
        if (refusal.yesButton) {
            ASSERT_EQ(c->yesNoButtons().size(), 2u);
            // The first of the two buttons is the one for yes; it sends at once, without a
            // separate submit button.
            QTest::mouseClick(c->yesNoButtons()[0], Qt::LeftButton);
        } else {
            ASSERT_NE(c->submitButton(), nullptr);
            EXPECT_TRUE(c->submitButton()->enabledLook()) << "a text poll's button is always there";
            QTest::mouseClick(c->submitButton(), Qt::LeftButton);
        }
        // Comes before settling on purpose: the refusal is decided during the click, so the card
        // never enters the busy state.
        EXPECT_FALSE(c->submitting());
        settle();
        EXPECT_EQ(noteText(), (english.get()->*refusal.message)());
        EXPECT_FALSE(exists(votePath(id, alice)));
        EXPECT_FALSE(c->voted());
        // The text stays exactly as typed, so the user can correct it instead of writing it again.
        EXPECT_EQ(c->textField()->text(), refusal.text);
        // The second and the third case expect the same message. A note left over from one would
        // let the next pass without showing anything.
        clearNotes();
    }
    // The impact is felt when a vote is really sent, so three refusals leave the count at 0.
    EXPECT_EQ(feltCount(felt, HapticKind::lightImpact), 0);
    // The hints: the poll's own, else the one of a required or an optional text.
    EXPECT_EQ(card("p0")->textField()->field()->placeholderText(), "Tell us more");
    EXPECT_EQ(card("p1")->textField()->field()->placeholderText(), "Write your answer here...");
    EXPECT_EQ(card("p1")->submitButton()->label(), "Submit answer");
    EXPECT_EQ(card("p2")->textField()->field()->placeholderText(), "Optional comment or details...");
}

TEST_F(PollCardTest, aVoteTheDatabaseDoesNotAnswerIsToldAfterTwelveSecondsAndTheCardStaysVotable)
{
    publish("p1", {{"type", "yes_no"}, {"allowOptionalText", true}, {"textMaxLength", 15}});
    // Holds the commit back for good, so the vote gets no answer at all and the timeout has to end
    // it.
    auto held = std::make_shared<HeldCommitEngine>(backend->firestoreEngine().shared_from_this());
    openWindow(ThemeMode::light, std::make_shared<PollRepository>(firestore::Firestore(held)));
    PollCard* c = card("p1");
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->yesNoButtons().size(), 2u);
    EXPECT_EQ(c->textField()->field()->placeholderText(), "Optional comment or details...");
    // The field takes the poll's number of characters at most and counts them.
    c->textField()->setText(QStringLiteral("after the reset, please"));
    // "after the reset" has exactly 15 characters, so the comma and everything after it are cut
    // off.
    EXPECT_EQ(c->textField()->text(), "after the reset");
    EXPECT_EQ(c->textField()->counter()->text(), "15/15");
    // Voting with no from the keyboard covers the button that the other tests leave out.
    YesNoButton* no = c->yesNoButtons()[1];
    EXPECT_FALSE(no->primary());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(no)->role(), QAccessible::Button);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(no)->text(QAccessible::Name), "No");
    no->setFocus(Qt::TabFocusReason);
    QTest::keyClick(no, Qt::Key_Return);
    EXPECT_TRUE(c->submitting());
    EXPECT_TRUE(no->busy());
    // Both buttons are busy, not just the one pressed, since either of them would send a vote.
    EXPECT_TRUE(c->yesNoButtons()[0]->busy());
    // Must have no effect; the count of impacts at the end of the test shows that it had none.
    QTest::mouseClick(c->yesNoButtons()[0], Qt::LeftButton);

    // 11 999 ms leaves the vote pending, and the single millisecond that follows completes the
    // twelve seconds. Together they pin the limit from both sides.
    advance(std::chrono::milliseconds(11'999));
    EXPECT_TRUE(c->submitting());
    EXPECT_EQ(noteText(), QString());
    advance(std::chrono::milliseconds(1));
    EXPECT_FALSE(c->submitting());
    EXPECT_FALSE(c->voted());
    EXPECT_FALSE(no->busy());
    // The expected text is made from the same kind of error the vote fails with, so the test does
    // not depend on its wording. The check after it rules out that both are merely empty.
    EXPECT_EQ(noteText(), userErrorText(section, std::make_exception_ptr(TimeoutError(kPollVoteTimeout))));
    EXPECT_FALSE(noteText().isEmpty());
    // The comment outlives the failure, so pressing a button again would send the same answer.
    EXPECT_EQ(c->textField()->text(), "after the reset");
    EXPECT_TRUE(c->interactiveBody()->isVisible());
    EXPECT_EQ(feltCount(felt, HapticKind::lightImpact), 1) << "the busy buttons took no second vote";
}

TEST_F(PollCardTest, aVoteFromASecondDeviceBeforeTheFirstArrivedIsToldAsAlreadyVotedThenTheCardShowsIt)
{
    publish("p1", {{"type", "single"}, {"showResultsAfterVote", false}});
    openWindow();
    PollCard* c = card("p1");
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->optionRows().size(), 3u);
    EXPECT_TRUE(c->optionRows()[0]->radio());
    // A single choice keeps only the option tapped last.
    QTest::mouseClick(c->optionRows()[0], Qt::LeftButton);
    QTest::mouseClick(c->optionRows()[2], Qt::LeftButton);
    EXPECT_EQ(c->chosen(), QList<int>{2});
    EXPECT_FALSE(c->optionRows()[0]->chosen());

    // The first device's vote is stored; this card has not heard of it yet.
    seed(votePath("p1", alice), {{"userId", alice}, {"optionIndices", ValueList{Value(1)}},
                                 {"selectedLabels", ValueList{Value("Cave")}}, {"createdAt", now()}});
    // Pressed without settling after the seed, so the card still takes itself for votable and the
    // refusal comes from the database side.
    QTest::mouseClick(c->submitButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(noteText(), "You have already voted in this poll.");
    ASSERT_TRUE(c->voted());
    // The card shows the stored answer 1, not the 2 that was chosen here: the first vote stands.
    EXPECT_EQ(c->vote()->optionIndices, QList<int>{1});
    // Results hidden by the poll: the thank-you only.
    EXPECT_TRUE(c->resultBars().empty());
    ASSERT_NE(c->thanks(), nullptr);
    EXPECT_EQ(c->thanks()->text(), "Thank you for your response!");
    EXPECT_TRUE(c->thanks()->isVisible());
}

TEST_F(PollCardTest, aDismissedPollStaysAwayAfterARestartForThisUserOnly)
{
    publish("p1", {{"createdAt", minutesAgo(30)}});
    publish("p2", {{"createdAt", minutesAgo(20)}});
    publish("p3", {{"createdAt", minutesAgo(10)}});
    openWindow(ThemeMode::light, {}, QSize(520, 2000));
    // Taken from the window's own container, because that is where the section reads its dismissed
    // polls. This removes the middle poll before any card is touched.
    awaitTask(window->container().read(dismissedPollIdsProvider.notifier())->dismiss(QStringLiteral("p2")));
    settle();
    EXPECT_EQ(shownIds(), (QStringList{"p3", "p1"}));
    PollCard* newest = card("p3");
    // The pointer is kept to show later that the card is the same object. A rebuilt card with the
    // same id would have lost its chosen answer.
    PollCard* oldest = card("p1");
    QTest::mouseClick(oldest->optionRows()[1], Qt::LeftButton);

    // Closed from the keyboard: gone at once, the other card keeps its state.
    newest->closeButton()->setFocus(Qt::TabFocusReason);
    // Closing with the key has to remove this card alone; the section may not rebuild the others
    // to do it.
    QTest::keyClick(newest->closeButton(), Qt::Key_Return);
    settle();
    EXPECT_EQ(shownIds(), QStringList{"p1"});
    EXPECT_EQ(card("p1"), oldest);
    EXPECT_EQ(oldest->chosen(), QList<int>{1});
    // One click for the answer tapped and one for the card closed. The dismissal made through the
    // notifier was not a touch and adds none.
    EXPECT_EQ(feltCount(felt, HapticKind::selectionClick), 2);

    // Stands for a restart: the old window goes with its container and a new one is built. The
    // preferences store opened in the set-up is kept, so "p2" and "p3" have to come back as
    // dismissed.
    openWindow(ThemeMode::light, {}, QSize(520, 2000));
    EXPECT_EQ(shownIds(), QStringList{"p1"});
    EXPECT_TRUE(card("p1")->chosen().isEmpty()) << "a new card starts with nothing chosen";

    // The window stays open during the change of user, so the section has to follow it. Bob has
    // dismissed nothing and gets all three, newest first.
    signInAs(QStringLiteral("bob"));
    settle();
    EXPECT_EQ(shownIds(), (QStringList{"p3", "p2", "p1"}));
}

TEST_F(PollCardTest, onlyOfferedPollsShowPaddedByTheWindowAndNothingWhenSignedOut)
{
    // The only poll with nothing against it. Each of the others differs in one point, so one
    // appearing would name the rule that failed.
    publish("shown", {{"createdAt", minutesAgo(1)}});
    publish("inactive", {{"active", false}});
    publish("ended", {{"scheduledEnd", minutesAgo(2)}});
    // Starts a day after the clock's now, while the poll before it ended two minutes ago: the two
    // sides of the schedule.
    publish("later", {{"scheduledStart", firestore::Timestamp::fromDateTime(clock.now().addDays(1))}});
    publish("noQuestion", {{"question", ""}});
    openWindow();
    EXPECT_EQ(shownIds(), QStringList{"shown"});
    EXPECT_TRUE(section->isVisible());
    EXPECT_DOUBLE_EQ(section->sidePadding(), homeSide(520));
    // The padding is a fraction and layout margins are whole pixels, so the rounded value is
    // compared.
    EXPECT_EQ(section->layout()->contentsMargins().left(), qRound(homeSide(520)));

    // The side padding depends on the width of the window, so it has to be worked out again on a
    // resize and not only when the section is made.
    window->window()->resize(1600, 900);
    settle();
    EXPECT_DOUBLE_EQ(section->sidePadding(), homeSide(1600));
    EXPECT_EQ(section->layout()->contentsMargins().right(), qRound(homeSide(1600)));

    signOut();
    settle();
    EXPECT_TRUE(cards().empty());
    // The whole section is hidden, not just emptied, so it takes up no space on the page.
    EXPECT_FALSE(section->isVisible());
}

TEST_F(PollCardTest, yesAndNoShowTheLanguagesWordsUnlessThePollHasItsOwn)
{
    // A poll's stored labels with what its buttons have to say in each of the two languages.
    struct LabelCase {
        const char* id;
        ValueMap poll;
        QStringList english;
        QStringList slovak;
    };
    // The poll "stored" carries the Slovak standard words, and they are treated as if no label had
    // been given: an English reader sees Yes and No. Only words that differ from the standard, as
    // in "own", are shown unchanged in both languages.
    const std::vector<LabelCase> cases = {
        {"stored", {{"yesLabel", "Áno"}, {"noLabel", "Nie"}}, {"Yes", "No"}, {"Áno", "Nie"}},
        {"none", {}, {"Yes", "No"}, {"Áno", "Nie"}},
        {"own", {{"yesLabel", "Send it"}, {"noLabel", "Not today"}}, {"Send it", "Not today"}, {"Send it", "Not today"}},
    };
    for (const LabelCase& label : cases) {
        // Copied because the case is const and the type has to be added; it is the same for all
        // three.
        ValueMap data = label.poll;
        data.insert("type", "yes_no");
        publish(QString::fromLatin1(label.id), data);
    }
    openWindow(ThemeMode::light, {}, QSize(520, 1400));
    // Looks the card up on each call, so the second round reads whatever card is shown after the
    // language has changed.
    const auto labelsOf = [this](const char* id) {
        QStringList labels;
        for (YesNoButton* button : card(QString::fromLatin1(id))->yesNoButtons()) labels << button->label();
        return labels;
    };
    for (const LabelCase& label : cases) EXPECT_EQ(labelsOf(label.id), label.english) << label.id;
    EXPECT_TRUE(card("none")->yesNoButtons()[0]->primary());
    EXPECT_FALSE(card("none")->textField()->isVisible()) << "no comment unless the poll asks for one";

    // Replaces the language under the open window. The buttons must take the new words without the
    // section being opened again.
    localizationScope.provide(window->window(), Localization::of(l10n::Locale(u"sk")));
    settle();
    for (const LabelCase& label : cases) EXPECT_EQ(labelsOf(label.id), label.slovak) << label.id;
}

TEST_F(PollCardTest, everyAnswerAndTheVoteButtonFitInsideTheCardAtAnyWidth)
{
    const QString longLabel = QStringLiteral("Long slopey traverses across the whole cave with heel hooks and toe hooks");
    // The four polls go from two short answers to six that wrap, with a description and a comment
    // field in the last, so the height of a card comes from different parts each time.
    publish("two", {{"type", "single"}, {"options", ValueList{Value("Friday"), Value("Saturday")}},
                    {"createdAt", minutesAgo(1)}});
    publish("three", {{"createdAt", minutesAgo(2)}});
    ValueList six;
    for (int i = 0; i < 6; ++i) six.push_back(Value(QStringLiteral("Answer %1").arg(i + 1)));
    publish("six", {{"options", six}, {"createdAt", minutesAgo(3)}});
    ValueList longOnes;
    // The number at the end keeps the six long answers different from each other.
    for (int i = 0; i < 6; ++i) longOnes.push_back(Value(QStringLiteral("%1 %2").arg(longLabel).arg(i + 1)));
    publish("long", {{"question", "Which of these should the next setting round focus on, and why not all of them?"},
                     {"description", "The setters read every answer before the winter round starts in the cave."},
                     {"options", longOnes},
                     {"allowOptionalText", true},
                     {"createdAt", minutesAgo(4)}});
    // Tall enough that height is never what limits a card; a part that does not fit is then due to
    // the card's own calculation.
    openWindow(ThemeMode::light, {}, QSize(520, 4000));
    ASSERT_EQ(shownIds(), (QStringList{"two", "three", "six", "long"}));

    // Checks the cards as they are laid out at the moment of the call, from top to bottom. The
    // argument only names the step in failure messages. It returns nothing, which the ASSERT
    // inside requires, and that ASSERT leaves the lambda and not the test.
    const auto expectFits = [this](const char* when) {
        // Starts as a null rectangle, which intersects nothing, so the first card passes the
        // overlap check.
        QRect above;
        for (PollCard* c : cards()) {
            const QString where = c->poll().id + QStringLiteral(" ") + QString::fromLatin1(when);
            const QRect place = c->geometry();
            // The text wraps, so the height needed depends on the width the card was given. A
            // smaller height would cut off its lower parts.
            EXPECT_GE(c->height(), c->heightForWidth(c->width())) << where.toStdString();
            EXPECT_TRUE(section->rect().contains(place)) << where.toStdString();
            EXPECT_FALSE(place.intersects(above)) << where.toStdString();
            above = place;
            // Everything stays within the card's padding, clear of its border.
            const int padding = pollCardMetrics::padding;
            const QRect inside = c->rect().adjusted(padding, padding, -padding, -padding);
            // Begins at zero with no height, so the first row is only asked to lie at least one
            // gap below the top of the card.
            QRect previous;
            for (PollOptionRow* row : c->optionRows()) {
                const QRect shown = placeOf(row, c);
                EXPECT_TRUE(inside.contains(shown)) << where.toStdString() << " " << row->label().toStdString();
                EXPECT_GE(row->height(), row->minimumHeight()) << where.toStdString();
                EXPECT_GE(row->height(), row->heightForWidth(row->width())) << where.toStdString();
                // Adds y and height instead of using bottom(), because QRect's bottom() is one
                // pixel less than the edge and would make the gap look too large by one.
                EXPECT_GE(shown.top(), previous.y() + previous.height() + pollCardMetrics::itemGap) << where.toStdString();
                previous = shown;
            }
            ASSERT_NE(c->submitButton(), nullptr);
            const QRect submit = placeOf(c->submitButton(), c);
            EXPECT_TRUE(inside.contains(submit)) << where.toStdString();
            EXPECT_EQ(submit.height(), pollCardMetrics::submitHeight) << where.toStdString();
            // The last row is still in "previous", so this measures the gap between the answers
            // and the button.
            EXPECT_GE(submit.top(), previous.y() + previous.height() + pollCardMetrics::itemGap) << where.toStdString();
        }
    };
    expectFits("as shown");

    // A chosen answer is drawn bolder: its row and the card grow with it where the text wraps.
    for (PollCard* c : cards()) {
        // In the polls with several answers this chooses every row. In "two", a single choice,
        // just the last one stays chosen.
        for (PollOptionRow* row : c->optionRows()) QTest::mouseClick(row, Qt::LeftButton);
    }
    settle();
    expectFits("all chosen");
    // Goes from narrower than the first window to much wider. Narrow widths wrap the answers onto
    // more lines, and the wide ones show that the heights shrink again without breaking the order.
    for (const int width : {320, 400, 760, 1200}) {
        window->window()->resize(width, 4000);
        settle();
        // The temporary byte array lives until the end of the whole statement, so the pointer is
        // valid during the call.
        expectFits(QStringLiteral("at %1").arg(width).toLatin1().constData());
    }
}

// The parameter says whether motion is reduced: true expects the final state at once, false
// follows the animations on the clock.
class PollCardMotionTest : public PollCardTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PollCardMotionTest, theVotedBodyFadesInAndTheBarsGrowUnlessMotionIsReduced)
{
    const bool reduced = GetParam();
    // Replaces the fixture's scale of 0 for this test, so animations take their real length in the
    // time of the manual clock.
    const motion::ScopedDurationScale realTime(1);
    // The platform's setting, as the app's theme reads it.
    scopes::ReducedMotion::setEnabled(reduced);
    publish("p1", {{"type", "yes_no"}});
    openWindow();
    PollCard* c = card("p1");
    ASSERT_NE(c, nullptr);
    QTest::mouseClick(c->yesNoButtons()[0], Qt::LeftButton);
    settle();
    ASSERT_TRUE(c->voted());
    ASSERT_EQ(c->resultBars().size(), 2u);
    PollResultBar* mine = c->resultBars()[0];
    EXPECT_TRUE(mine->row().mine);
    // The only vote of the poll is one's own, 1 of 1, so its bar has to grow over the whole range
    // from 0 to 1.
    EXPECT_DOUBLE_EQ(mine->row().share, 1.0);
    if (reduced) {
        EXPECT_FALSE(c->fading());
        // No effect is ever attached when the fade is skipped, rather than one that is fully
        // opaque.
        EXPECT_EQ(c->votedBody()->graphicsEffect(), nullptr);
        EXPECT_FALSE(mine->isGrowing());
        EXPECT_DOUBLE_EQ(mine->shownShare(), 1.0);
        return;
    }
    EXPECT_TRUE(c->fading());
    EXPECT_NE(c->votedBody()->graphicsEffect(), nullptr);
    EXPECT_TRUE(mine->isGrowing());
    // Settling does not move the clock, so the growth has hardly begun although the card already
    // shows the voted body.
    EXPECT_LT(mine->shownShare(), 0.5);
    // At 160 ms both animations are still running, the fade of 220 ms and the growth of 350 ms.
    // The bar is past half but not yet full.
    advance(std::chrono::milliseconds(160));
    EXPECT_TRUE(c->fading()) << "220 ms";
    EXPECT_GT(mine->shownShare(), 0.5);
    EXPECT_LT(mine->shownShare(), 1.0);
    // 260 ms in total: the fade is over and its effect has been removed, while the bar goes on
    // growing by itself.
    advance(std::chrono::milliseconds(100));
    EXPECT_FALSE(c->fading());
    EXPECT_EQ(c->votedBody()->graphicsEffect(), nullptr);
    EXPECT_TRUE(mine->isGrowing()) << "350 ms";
    // 380 ms in total, beyond the 350 of the bars, so the share shown has to be exactly the final
    // one.
    advance(std::chrono::milliseconds(120));
    EXPECT_FALSE(mine->isGrowing());
    EXPECT_DOUBLE_EQ(mine->shownShare(), 1.0);
}

INSTANTIATE_TEST_SUITE_P(Motion, PollCardMotionTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& motionInfo) {
                             return std::string(motionInfo.param ? "reduced" : "full");
                         });

// Needs no backend and no window: the rules are plain functions of a poll, a vote and labels,
// called here directly.
TEST(PollResultsRules, barsSharesAndChoices)
{
    PollEntity poll;
    poll.options = {"A", "B", "C"};
    const QStringList labels = poll.options;
    struct ResultCase {
        const char* name;
        std::int64_t total;
        // Keyed by the index of the option as text, "0" for the first one.
        QMap<QString, std::int64_t> counts;
        QList<int> mine;
        std::vector<int> percents;
        std::int64_t divisor;
    };
    // In the second case 1 of 8 is 12.5 and 3 of 8 is 37.5, which become 13 and 38, so the
    // percents add up to 101. In the third, 5 votes of a total of 2 would be 250 percent and stay
    // at 100. With a total of 0 the divisor is 1, which avoids dividing by zero.
    const std::vector<ResultCase> cases = {
        {"nothing counted yet: one's own answers count 1", 0, {}, {1}, {0, 100, 0}, 1},
        {"halves round away from zero", 8, {{"0", 1}, {"1", 3}, {"2", 4}}, {2}, {13, 38, 50}, 8},
        {"a count above the total is clamped", 2, {{"0", 5}}, {0}, {100, 0, 0}, 2},
        {"indices the options lack are ignored", 3, {{"1", 3}, {"7", 2}}, {1, 7}, {0, 100, 0}, 3},
    };
    for (const ResultCase& c : cases) {
        poll.totalVotes = c.total;
        poll.voteCounts = c.counts;
        const PollResults results = pollResultsOf(poll, PollVote{c.mine}, labels);
        ASSERT_TRUE(results.showBars) << c.name;
        EXPECT_EQ(results.divisor, c.divisor) << c.name;
        std::vector<int> percents;
        for (const PollResultRow& row : results.rows) percents.push_back(row.percent);
        EXPECT_EQ(percents, c.percents) << c.name;
        // The second option is one's own in the first and the last case and not in the other two,
        // so both outcomes are covered.
        EXPECT_EQ(results.rows[1].mine, c.mine.contains(1)) << c.name;
    }
    poll.showResultsAfterVote = false;
    EXPECT_FALSE(pollResultsOf(poll, PollVote{{0}}, labels).showBars);
    // Switched back on so that the next check fails the bars for one reason alone, the missing
    // labels.
    poll.showResultsAfterVote = true;
    EXPECT_FALSE(pollResultsOf(poll, PollVote{{0}}, {}).showBars);
    EXPECT_EQ(pollPercentText(38), "38 %");

    // A new answer is added at the end, so the list keeps the order of the taps and is not sorted:
    // {2} and a tap on 0 give {2, 0}. Tapping 2 again takes it out.
    EXPECT_EQ(pollChoiceAfterTap(PollType::multiple, {2}, 0), (QList<int>{2, 0}));
    EXPECT_EQ(pollChoiceAfterTap(PollType::multiple, {2, 0}, 2), QList<int>{0});
    EXPECT_EQ(pollChoiceAfterTap(PollType::single, {2}, 0), QList<int>{0});
    // Tapping the chosen answer of a single choice keeps it, so once something is chosen the
    // choice cannot become empty again.
    EXPECT_EQ(pollChoiceAfterTap(PollType::single, {0}, 0), QList<int>{0});
}

}  // namespace
}  // namespace vrex::testing
