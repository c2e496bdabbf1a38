// The meetups tab in a routed window on the embedded backend with the app's rules and the manual
// clock: the merged list under its day headings, the cards' chips and badges, the category filter,
// the empty and failed states, and the way into a new meetup with its refusals.
#include "tests/app/features/invites/MeetupsWindowFixture.h"

#include "core/invites/widgets/MeetupCard.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/AsyncErrorView.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/KeyTapDetector.h"
#include "features/invites/presentation/MeetupAddCard.h"
#include "features/invites/presentation/MeetupCategoryFilter.h"
#include "features/invites/presentation/MeetupsScreen.h"
#include "platform/scopes/Haptics.h"

#include <QLocale>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace vrex::testing {
namespace {

using firestore::Value;
using firestore::ValueList;

// Runs the meetups tab against seeded invites and reads back what it shows: card ids, day
// headings, badges, texts and dialogs. The usual path is to seed the backend, open the tab, act
// with a mouse click or a key, call settle so that pending work finishes, and then check the
// screen or the window's page stack. The card order matters, because several tests pick a card by
// its index. Cards can be made again when the list is laid out anew, so a card pointer must not be
// kept across such a step.
QStringList idsOf(const std::vector<MeetupCard*>& cards)
{
    QStringList ids;
    for (const MeetupCard* card : cards) ids.push_back(card->invite().id);
    return ids;
}

// Adds the shared list, the way into the tab and the chip tap to the window fixture. The tests
// seed before they call openTab, so the screen's first read already finds the meetups.
class MeetupsScreenTest : public MeetupsWindowTest {
protected:
    // Others' public and friends-only meetups, own ones, one expired and one for another audience.
    void seedMixedList()
    {
        // Four of these six must be listed: the own one today, bob and carl tomorrow, and dana
        // next year. old is two days past and eve's audience lacks this user. The seeding order
        // differs from the shown order, so the tests also prove the sorting. Other tests rely on
        // the count of 4 and on carl being at index 2.
        const QDate now = today();
        seedInvite("bob_0", "bob", now.addDays(1), {{"ownerName", "Bob"}, {"category", "bouldering"}});
        // Covers two cases at once: a friends-only meetup that is visible because its audience
        // holds this user, and an owner name made of spaces.
        seedInvite("carl_0", "carl", now.addDays(1),
                   {{"ownerName", "   "}, {"visibility", "friends"}, {"audience", ValueList{Value(me)}},
                    {"category", "hiking"}, {"text", "Slow pace, lots of snacks"}});
        seedInvite(Invite::idFor(me, 0), me, now, {{"ownerName", "Jana"}, {"place", "Vertigo gym"}});
        // 5 January of next year is later than tomorrow on whatever day the test runs, even on 31
        // December, so dana stays last under a heading of her own.
        seedInvite("dana_0", "dana", QDate(now.year() + 1, 1, 5), {{"ownerName", "Dana"}, {"category", "ferrata"}});
        seedInvite("old_0", "old", now.addDays(-2), {{"ownerName", "Old"}});
        seedInvite("eve_0", "eve", now.addDays(1),
                   {{"ownerName", "Eve"}, {"visibility", "friends"}, {"audience", ValueList{Value("someone")}}});
    }

    MeetupsScreen* openTab(ThemeMode mode = ThemeMode::light)
    {
        openWindow(mode);
        return push<MeetupsScreen>(QStringLiteral("/meetups"));
    }

    // Finds the chip by its object name and settles, so callers can read the filtered list
    // straight away. The ASSERT leaves just this helper: a missing chip fails the test, but the
    // caller's next lines still run.
    void tapChip(MeetupsScreen* screen, const QString& name)
    {
        auto* chip = screen->filter()->findChild<KeyTapDetector*>(QStringLiteral("meetupFilter_") + name);
        ASSERT_NE(chip, nullptr) << name.toStdString();
        QTest::mouseClick(chip, Qt::LeftButton);
        settle();
    }
};

TEST_F(MeetupsScreenTest, listsPublicFriendsAndOwnMeetupsUnderTheirDays)
{
    seedMixedList();
    MeetupsScreen* screen = openTab();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->state(), MeetupsScreen::State::list);
    // The own meetup was seeded third but comes first because it is today. bob and carl share a
    // day, and bob is listed before carl.
    EXPECT_EQ(idsOf(screen->cards()), (QStringList{Invite::idFor(me, 0), "bob_0", "carl_0", "dana_0"}))
        << "expired meetups and others' friends-only ones for another audience are left out";
    const QDate nextYear(today().year() + 1, 1, 5);
    // The last heading is worked out with an English locale and put in capitals, since its year
    // and weekday depend on the current date.
    EXPECT_EQ(screen->dayHeadings(),
              (QStringList{"TODAY", "TOMORROW", QLocale(QStringLiteral("en")).toString(nextYear, QStringLiteral("ddd d. M. yyyy")).toUpper()}))
        << "two meetups of one day share a heading; next year's shows the year";
    // Counts the user's own running meetups against the limit of five; the other three listed
    // cards do not add to it.
    EXPECT_EQ(screen->addCard()->activeText(), "1/5 active");

    const MeetupCard* own = screen->cards()[0];
    EXPECT_NE(own->mineBadge(), nullptr);
    EXPECT_EQ(own->ownerChip(), nullptr) << "no owner chip on one's own meetup";
    EXPECT_EQ(own->placeText(), "Vertigo gym");
    EXPECT_EQ(own->headerText(), "Climbing gym  ·  Today, All day");

    const MeetupCard* bob = screen->cards()[1];  // found again after the pictures
    ASSERT_NE(bob->ownerChip(), nullptr);
    EXPECT_EQ(bob->ownerChip()->name(), "Bob");
    EXPECT_EQ(bob->ownerChip()->initial(), "B");
    EXPECT_EQ(bob->mineBadge(), nullptr);
    EXPECT_EQ(bob->friendsBadge(), nullptr);

    const MeetupCard* carl = screen->cards()[2];
    ASSERT_NE(carl->ownerChip(), nullptr);
    EXPECT_EQ(carl->ownerChip()->initial(), "?") << "a blank owner name";
    EXPECT_NE(carl->friendsBadge(), nullptr);
    EXPECT_EQ(carl->bodyText(), "Slow pace, lots of snacks");
    EXPECT_EQ(carl->headerText(), "Hiking  ·  Tomorrow, All day");

    // The card first: the window's picture lays the list out in other languages, which makes its
    // cards again.
    takePicture(*const_cast<MeetupCard*>(carl), QStringLiteral("meetup-card-light"));
    takePicture(*window->window(), QStringLiteral("meetups-list-light"));

    // A tap opens the meetup; its card is found again.
    const auto cards = screen->cards();
    const auto bobs = std::find_if(cards.begin(), cards.end(), [](const MeetupCard* card) {
        return card->ownerChip() && card->ownerChip()->name() == QStringLiteral("Bob");
    });
    ASSERT_NE(bobs, cards.end());
    // bob was taken before the pictures, and that card may have been replaced since, so the click
    // must go to the card just found.
    bob = *bobs;
    QTest::mouseClick(const_cast<MeetupCard*>(bob), Qt::LeftButton);
    settle();
    ASSERT_NE(window->opened(), nullptr);
    EXPECT_EQ(window->opened()->kind(), "meetup");
    EXPECT_EQ(window->opened()->id(), "bob_0");
}

TEST_F(MeetupsScreenTest, inTheDarkTheListAndACardKeepTheirLook)
{
    seedMixedList();
    MeetupsScreen* screen = openTab(ThemeMode::dark);
    ASSERT_NE(screen, nullptr);
    // An ASSERT, because index 2 is read below. That card is carl's, the one with the friends-only
    // badge.
    ASSERT_EQ(screen->cards().size(), 4u);
    const QImage list = takePicture(*window->window(), QStringLiteral("meetups-list-dark"));
    const QImage card = takePicture(*screen->cards()[2], QStringLiteral("meetup-card-dark"));
    EXPECT_TRUE(showsColour(card, argb(0xFF10B981), {}, 40)) << "the friends-only badge's green";
    EXPECT_FALSE(list.isNull());
}

TEST_F(MeetupsScreenTest, aLongListMakesItsCardsAsTheyScrollNear)
{
    // i / 3 puts three meetups on each day: 0 to 2 fall on tomorrow, and 42 to 44 on the fifteenth
    // day from today. The number in the id is padded to two digits, so the text order of the ids,
    // o00_0 to o44_0, matches the number order.
    for (int i = 0; i < 45; ++i)
        seedInvite(QStringLiteral("o%1_0").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("o%1").arg(i), today().addDays(1 + i / 3),
                   {{"ownerName", "Owner"}});
    MeetupsScreen* screen = openTab();
    ASSERT_NE(screen, nullptr);
    // listedCount covers the whole list, while cards() holds just the cards made so far.
    EXPECT_EQ(screen->listedCount(), 45);
    EXPECT_EQ(screen->cards().size(), size_t(meetupsScreenMetrics::pageSize)) << "only the first page is made";
    // Headings are made along with their cards: seven exist after the first page, and all 15 days
    // have one once the 45 cards are there.
    EXPECT_EQ(screen->dayHeadings().size(), 7) << "three meetups a day share a heading";

    QScrollBar* bar = screen->scrollArea()->verticalScrollBar();
    // Each jump to the bottom brings the next cards, which lengthens the list, so maximum() is
    // read anew in each round. The limit of five rounds keeps the loop from running forever if no
    // more cards come; the ASSERT after it then fails.
    for (int step = 0; step < 5 && screen->cards().size() < 45; ++step) {
        bar->setValue(bar->maximum());
        settle();
    }
    ASSERT_EQ(screen->cards().size(), 45u);
    EXPECT_EQ(screen->cards().back()->invite().id, "o44_0");
    EXPECT_EQ(screen->dayHeadings().size(), 15);
}

TEST_F(MeetupsScreenTest, theFilterKeepsOneCategoryAndTappingItAgainShowsAll)
{
    seedMixedList();
    MeetupsScreen* screen = openTab();
    ASSERT_NE(screen, nullptr);
    int clicks = 0;
    // The observer adds 1 for a selection click and 0 for any other kind. It holds a reference to
    // the local clicks, so it must be cleared before this test returns.
    scopes::Haptics::setObserver([&clicks](scopes::HapticKind kind) { clicks += kind == scopes::HapticKind::selectionClick; });
    tapChip(screen, "bouldering");
    EXPECT_EQ(clicks, 1) << "a chip tap gives a selection click";
    scopes::Haptics::setObserver({});
    EXPECT_EQ(idsOf(screen->cards()), QStringList{"bob_0"});
    // Headings follow the filter: with bob's card alone left, today and next year lose theirs.
    EXPECT_EQ(screen->dayHeadings(), QStringList{"TOMORROW"});
    tapChip(screen, "bouldering");
    EXPECT_EQ(screen->filter()->selected(), std::nullopt) << "re-tapping the chosen chip returns to all";
    EXPECT_EQ(screen->cards().size(), 4u);

    tapChip(screen, "rock");
    // No seeded meetup is in this category, so the tab is empty although the list is not, and the
    // text speaks of the category instead of inviting the user to be first.
    EXPECT_EQ(screen->state(), MeetupsScreen::State::empty);
    EXPECT_EQ(screen->emptyText(), "Nothing in this category yet.");
    tapChip(screen, "all");
    EXPECT_EQ(screen->cards().size(), 4u);

    // The keyboard reaches the chips too.
    auto* hiking = screen->filter()->findChild<KeyTapDetector*>(QStringLiteral("meetupFilter_hiking"));
    // Space on a focused chip must do the same as a click on it.
    hiking->setFocus(Qt::TabFocusReason);
    QTest::keyClick(hiking, Qt::Key_Space);
    settle();
    EXPECT_EQ(idsOf(screen->cards()), QStringList{"carl_0"});
}

TEST_F(MeetupsScreenTest, withoutMeetupsTheAddCardAndTheEmptyTextShow)
{
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        // Closes the window of the previous round before the next theme opens its own. Widget
        // pointers from that round are invalid from here on.
        window.reset();
        MeetupsScreen* screen = openTab(mode);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->state(), MeetupsScreen::State::empty);
        EXPECT_EQ(screen->emptyText(), "No invites yet. Be the first to invite others!");
        EXPECT_TRUE(screen->addCard()->isVisibleTo(screen));
        EXPECT_EQ(screen->addCard()->activeText(), QString()) << "no pill without own running meetups";
        takePicture(*window->window(), mode == ThemeMode::light ? QStringLiteral("meetups-empty-light")
                                                                : QStringLiteral("meetups-empty-dark"));
    }
}

TEST_F(MeetupsScreenTest, aFailedListShowsTheErrorAndItsRetryReadsAgain)
{
    seedMixedList();
    *invites->failPublic = true;
    // The failure is switched on before the tab opens, so its first read meets it. failPublic
    // alone is enough for the error state; the tab does not show a partial list.
    MeetupsScreen* screen = openTab();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->state(), MeetupsScreen::State::error);
    auto* error = qobject_cast<AsyncErrorView*>(screen->errorView());
    ASSERT_NE(error, nullptr);
    ASSERT_NE(error->retryButton(), nullptr);
    EXPECT_FALSE(error->message().isEmpty());

    *invites->failPublic = false;
    // The failure was switched off just before, so this click has to start a new read on the same
    // screen to reach the four cards.
    QTest::mouseClick(error->retryButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(screen->state(), MeetupsScreen::State::list);
    EXPECT_EQ(screen->cards().size(), 4u);
}

TEST_F(MeetupsScreenTest, aBannedUserOrOneWithFiveRunningMeetupsIsToldWhyInsteadOfTheEditor)
{
    struct Case {
        const char* what;
        bool banned;
        int running;
        QString message;
    };
    // The second row fills every slot through Invite::kSlots, but its message has the number 5
    // written out, so a change of the limit needs both.
    const std::vector<Case> cases{
        {"banned", true, 0, "An admin disabled invites for your account."},
        {"five running", false, Invite::kSlots, "You can have at most 5 active invites. Delete one first."},
    };
    for (const Case& c : cases) {
        window.reset();
        // Seeded data outlasts a round, so the ban from the first row must be taken away or the
        // second would show the wrong message. The invites are not removed, so a row added after
        // "five running" would start with five of them.
        if (c.banned) seed("inviteBans/" + me, {{"bannedBy", "admin"}, {"createdAt", now()}});
        else unseed("inviteBans/" + me);
        // Slots 0 to 4 fall on tomorrow up to five days ahead, so all of them count as running.
        for (int slot = 0; slot < c.running; ++slot)
            seedInvite(Invite::idFor(me, slot), me, today().addDays(slot + 1), {{"ownerName", "Jana"}});
        MeetupsScreen* screen = openTab();
        ASSERT_NE(screen, nullptr) << c.what;
        // Taken before the tap, so the comparison after the dialog shows that no page was pushed.
        const size_t before = window->stackSize();
        QTest::mouseClick(screen->addButton(), Qt::LeftButton);
        settle();
        VrexDialogFrame* frame = dialog();
        ASSERT_NE(frame, nullptr) << c.what;
        EXPECT_TRUE(textsIn(frame).contains(c.message)) << c.what << ": " << textsIn(frame).join(" | ").toStdString();
        ASSERT_NE(frame->defaultAction(), nullptr);
        QTest::mouseClick(frame->defaultAction(), Qt::LeftButton);
        settle();
        EXPECT_EQ(dialog(), nullptr) << c.what;
        EXPECT_EQ(window->stackSize(), before) << c.what << ": no editor";
        // A refusal must also release the busy state, or the add button would stay dead after the
        // dialog closes.
        EXPECT_FALSE(screen->isBusy()) << c.what;
    }
}

TEST_F(MeetupsScreenTest, aDoubleTapOnAddOpensTheEditorOnce)
{
    MeetupsScreen* screen = openTab();
    ASSERT_NE(screen, nullptr);
    const size_t before = window->stackSize();
    // There is no settle between the three taps, so the second and third arrive while the first is
    // still being handled. The button and the card share one busy guard, and a tap on either is
    // dropped while it is set.
    QTest::mouseClick(screen->addButton(), Qt::LeftButton);
    QTest::mouseClick(screen->addButton(), Qt::LeftButton);
    QTest::mouseClick(screen->addCard(), Qt::LeftButton);
    // Read before settle, because opening the editor finishes later and the guard has to hold from
    // the first tap.
    EXPECT_TRUE(screen->isBusy());
    settle();
    EXPECT_EQ(window->stackSize(), before + 1);
    ASSERT_NE(window->opened(), nullptr);
    EXPECT_EQ(window->opened()->kind(), "new meetup");

    // Back from the editor, the tab takes taps again.
    window->router().pop();
    settle();
    EXPECT_FALSE(screen->isBusy());
    screen->addCard()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(screen->addCard(), Qt::Key_Return);
    settle();
    // The pop took the stack back to its starting size, so one more page means the Return key
    // opened a second editor.
    EXPECT_EQ(window->stackSize(), before + 1);
}

}  // namespace
}  // namespace vrex::testing
