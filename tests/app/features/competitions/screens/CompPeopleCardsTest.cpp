// The info tab's co-organisers and guests cards on the real page over the people editor and the
// person picker: who adds, removes and may leave, the limits of 5 and 60, the whole lists saved and
// the added person notified by the backend's notifications job, a co-organiser leaving behind the
// destructive question for the profile, a shorter names list, a refused save told with the stored
// lists shown again.
#include "core/profile/widgets/ProfileTabBar.h"
#include "core/routes/widgets/AuthorChip.h"
#include "core/routes/widgets/CoAuthorsEditor.h"
#include "core/social/people/PersonPicker.h"
#include "core/social/people/SettledQuery.h"
#include "core/theme/AppColors.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/controls/SearchField.h"
#include "features/competitions/presentation/screens/CompInfoTab.h"
#include "features/competitions/presentation/screens/CompPeopleCards.h"
#include "platform/notify/NotifyKinds.h"
#include "tests/app/features/competitions/screens/CompDetailFixture.h"

#include <QLineEdit>
#include <QScrollArea>

namespace vrex::testing {
namespace {

// Adds four more accounts and a set of helpers to the competition page fixture. A test stores a
// competition with storeRunning, opens its info tab as the account signed in at that moment, works
// the chips and the picker, then compares the stored lists read through reread with what the cards
// show. Ids and names are two parallel lists, so most checks look at both.
class CompPeopleCardsTest : public CompDetailTest {
protected:
    void SetUp() override
    {
        CompDetailTest::SetUp();
        helper = signInAs(QStringLiteral("helper"));
        bea = signInAs(QStringLiteral("bea"));
        boss = signInAs(QStringLiteral("boss"));
        staff = signInAs(QStringLiteral("staff"));
        // Signed in last so that a test starts as the creator: every call above switched the
        // account too. A test that needs other eyes signs in again before it calls openInfo.
        signInAs(QStringLiteral("organizer"));
        // The words are the name in lower case without accents, "horna" for Horná. The tests look
        // Bea up by typing "bea".
        seedPerson(helper, QStringLiteral("Helga Horná"), {"helga", "horna"});
        seedPerson(bea, QStringLiteral("Bea Bystrá"), {"bea", "bystra"});
        seedPerson(boss, QStringLiteral("Boris Boss"), {"boris", "boss"});
        seedPerson(staff, QStringLiteral("Stefan Staff"), {"stefan", "staff"});
        // Role documents are keyed by uid. The admin role lets boss manage a competition he did
        // not create, while the organizer role of staff opens the page without rights over its
        // co-organisers.
        seed(QStringLiteral("roles/") + boss, ValueMap{{"role", "admin"}});
        seed(QStringLiteral("roles/") + staff, ValueMap{{"role", "organizer"}});
    }

    // Returns null when the page did not open or is not in its managed state, so a test must
    // assert the result before it touches the cards.
    CompInfoTab* openInfo(const QString& id, ThemeMode mode = ThemeMode::light)
    {
        CompOrganizerDetailScreen* page = openDetail(id, mode);
        if (!page || page->state() != CompOrganizerDetailScreen::State::managed) return nullptr;
        click(page->tabBar()->tab(CompOrganizerDetailScreen::infoTab));
        return page->infoPage();
    }
    // The open page's cards, made again after every stored change.
    CompCoAuthorsCard* coAuthors() const { return screen() && screen()->infoPage() ? screen()->infoPage()->coAuthorsCard() : nullptr; }
    CompSpectatorsCard* spectators() const
    {
        return screen() && screen()->infoPage() ? screen()->infoPage()->spectatorsCard() : nullptr;
    }
    // Keeps the order of the chips, so a comparison with a list also checks who stands where.
    static QStringList chipNames(CoAuthorsEditor* editor)
    {
        QStringList out;
        for (AuthorChip* chip : editor->chips()) out << chip->author().name;
        return out;
    }
    // Each chip adds 0 or 1, depending on whether it has a remove button. With the chips Olga and
    // Helga on the creator's page the result is 1, because the creator's own chip has no cross.
    static int removable(CoAuthorsEditor* editor)
    {
        int count = 0;
        for (AuthorChip* chip : editor->chips()) count += chip->removeButton() != nullptr;
        return count;
    }
    void show(QWidget* widget)
    {
        // Scrolls the widget into view with a vertical margin of 120 pixels, so that the click
        // that follows lands on it. Settling afterwards lets the new position take effect.
        if (auto* scroll = screen()->infoPage()->findChild<QScrollArea*>()) scroll->ensureWidgetVisible(widget, 0, 120);
        settle();
    }
    // Picks the person found under the word through the editor's add chip.
    void addThroughPicker(CoAuthorsEditor* editor, const QString& word, const QString& uid)
    {
        // A failed ASSERT leaves only this helper, not the test that called it. The test then goes
        // on, and its checks of the stored list fail as well.
        ASSERT_NE(editor->addChip(), nullptr);
        show(editor->addChip());
        click(editor->addChip());
        auto* sheet = topModal<PersonPickerSheet>();
        ASSERT_NE(sheet, nullptr);
        QTest::keyClicks(sheet->searchField()->input(), word);
        settle();
        // The search waits for the typing to pause, measured on the fixture's clock, so the delay
        // has to be passed by hand before people can show up.
        clock.advance(SettledQuery::settleDelay);
        // The answer arrives through the event loop, so events are drained in each round until the
        // sheet shows people.
        ASSERT_TRUE(runUntil([&] {
            drainEvents();
            return sheet->showing() == PersonPickerSheet::Showing::people;
        }));
        settle();
        // Matched by uid rather than by name or position, so further people found under the same
        // word cannot be picked by mistake. It stays null when the person is not among the rows.
        PersonPickerRow* row = nullptr;
        for (PersonPickerRow* any : sheet->rows()) {
            if (any->person().uid == uid) row = any;
        }
        ASSERT_NE(row, nullptr) << word.toStdString();
        click(row);
        settle();
    }
    // Empty when the person has no such notification. The id joins a kind and the competition, as
    // in "compcoauthor_c1" for a co-organiser and "compwatch_c1" for a guest.
    std::optional<ValueMap> notification(const QString& uid, const QString& id)
    {
        return stored(QStringLiteral("users/%1/notifications/%2").arg(uid, id));
    }

    QString helper;
    QString bea;
    QString boss;
    QString staff;
};

// Takes the list from {helper} to {helper, bea} and then to {bea}, checking after each save that
// ids and names still match by position.
TEST_F(CompPeopleCardsTest, theCreatorAddsACoOrganiserWhoIsNotifiedAndRemovesOne)
{
    storeRunning(QStringLiteral("c1"), [&](CompetitionEntity& c) {
        c.coAuthorIds = {helper};
        c.coAuthorNames = {QStringLiteral("Helga Horná")};
    });
    ASSERT_NE(openInfo(QStringLiteral("c1")), nullptr);
    CoAuthorsEditor* editor = coAuthors()->editor();
    ASSERT_NE(editor, nullptr);
    // The creator's chip comes first and highlighted although the creator is not in coAuthorIds.
    // That leaves Helga's as the one chip with a cross.
    EXPECT_EQ(chipNames(editor), (QStringList{"Olga", "Helga Horná"}));
    EXPECT_TRUE(editor->chips().front()->highlighted());
    EXPECT_EQ(removable(editor), 1);
    EXPECT_EQ(coAuthors()->leaveButton()->isVisibleTo(coAuthors()), false);

    // Read before the add, so that finding the notification later proves that this add brought it.
    EXPECT_FALSE(notification(bea, QStringLiteral("compcoauthor_c1")));
    addThroughPicker(editor, QStringLiteral("bea"), bea);
    EXPECT_EQ(reread("c1").coAuthorIds, (QStringList{helper, bea}));
    EXPECT_EQ(reread("c1").coAuthorNames, (QStringList{"Helga Horná", "Bea Bystrá"}));
    const std::optional<ValueMap> told = notification(bea, QStringLiteral("compcoauthor_c1"));
    ASSERT_TRUE(told);
    EXPECT_EQ(told->value("type"), Value(QString::fromLatin1(notify::type::compCoAuthorAdded)));
    EXPECT_EQ(told->value("competitionId"), Value(QStringLiteral("c1")));
    // Asks for the card again instead of using the editor pointer from above, which belongs to the
    // card shown before the save.
    EXPECT_EQ(chipNames(coAuthors()->editor()), (QStringList{"Olga", "Helga Horná", "Bea Bystrá"}));

    // Helga's cross takes only her away.
    AuthorChip* helga = coAuthors()->editor()->chips()[1];
    // Helga is chip 1 because the creator holds chip 0, so chip positions run one ahead of
    // positions in coAuthorIds.
    ASSERT_NE(helga->removeButton(), nullptr);
    show(helga);
    click(helga->removeButton());
    EXPECT_EQ(reread("c1").coAuthorIds, QStringList{bea});
    EXPECT_EQ(reread("c1").coAuthorNames, QStringList{"Bea Bystrá"});
}

// The creator and administrators manage the list; a co-organiser only adds and may leave; an
// organiser of other competitions neither adds nor removes.
TEST_F(CompPeopleCardsTest, whoAddsRemovesAndMayLeave)
{
    // The add and remove flags are checked twice, against the card's rights and against the chips
    // really shown; leave is checked by the visibility of its button.
    struct Case {
        const char* who;
        QString subject;
        bool add;
        bool remove;
        bool leave;
    };
    const std::vector<Case> cases{
        {"the creator", QStringLiteral("organizer"), true, true, false},
        {"an administrator", QStringLiteral("boss"), true, true, false},
        {"a co-organiser", QStringLiteral("helper"), true, false, true},
        {"another organiser", QStringLiteral("staff"), false, false, false},
    };
    storeRunning(QStringLiteral("c1"), [&](CompetitionEntity& c) {
        c.coAuthorIds = {helper, bea};
        c.coAuthorNames = {QStringLiteral("Helga Horná"), QStringLiteral("Bea Bystrá")};
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        // The account changes before the page is opened again, so each case sees a page built for
        // its own subject.
        signInAs(c.subject);
        ASSERT_NE(openInfo(QStringLiteral("c1")), nullptr);
        CoAuthorsEditor* editor = coAuthors()->editor();
        EXPECT_EQ(coAuthors()->rights().add, c.add);
        EXPECT_EQ(coAuthors()->rights().manage, c.remove);
        EXPECT_EQ(editor->addChip() != nullptr, c.add);
        // Both stored co-organisers have a cross or neither has. The creator's chip never counts,
        // not even for an administrator, as the next line checks.
        EXPECT_EQ(removable(editor), c.remove ? 2 : 0);
        EXPECT_FALSE(editor->chips().front()->removeButton());
        EXPECT_EQ(coAuthors()->leaveButton()->isVisibleTo(coAuthors()), c.leave);
        // The guests are everybody's on the page.
        EXPECT_NE(spectators()->editor()->addChip(), nullptr);
    }
}

TEST_F(CompPeopleCardsTest, atMostFiveCoOrganisersAndSixtyGuests)
{
    // Builds lists of equal length: people(2, "co") gives the ids co0 and co1 with the names
    // Person 0 and Person 1.
    const auto people = [](int count, const char* prefix) {
        CompPeopleLists lists;
        for (int i = 0; i < count; ++i) {
            lists.ids << QStringLiteral("%1%2").arg(QString::fromLatin1(prefix)).arg(i);
            lists.names << QStringLiteral("Person %1").arg(i);
        }
        return lists;
    };
    struct Case {
        int coAuthors;
        int guests;
        bool addCoAuthor;
        bool addGuest;
    };
    // The rows stand one below and exactly on both limits: 4 and 59 still offer the add chip, 5
    // and 60 no longer do.
    const std::vector<Case> cases{{4, 59, true, true}, {5, 60, false, false}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coAuthors);
        // Each case gets a competition of its own, c1 and then c2, so the lists of the first
        // cannot leak into the second.
        const QString id = QStringLiteral("c%1").arg(++n);
        storeRunning(id, [&](CompetitionEntity& e) {
            const CompPeopleLists co = people(c.coAuthors, "co");
            const CompPeopleLists guests = people(c.guests, "guest");
            e.coAuthorIds = co.ids;
            e.coAuthorNames = co.names;
            e.spectatorIds = guests.ids;
            e.spectatorNames = guests.names;
        });
        ASSERT_NE(openInfo(id), nullptr);
        // One more than stored, for the creator's chip. Five co-organisers therefore show six
        // chips, and the limit counts the stored ids only.
        EXPECT_EQ(coAuthors()->editor()->chips().size(), size_t(c.coAuthors + 1));
        EXPECT_EQ(coAuthors()->editor()->addChip() != nullptr, c.addCoAuthor);
        // No creator chip among the guests.
        EXPECT_EQ(spectators()->editor()->chips().size(), size_t(c.guests));
        EXPECT_EQ(spectators()->editor()->addChip() != nullptr, c.addGuest);
    }
}

TEST_F(CompPeopleCardsTest, aCoOrganiserLeavesBehindTheDestructiveQuestionAndLandsOnTheProfile)
{
    // Helga's name is missing from the shorter names list: only her id goes.
    storeRunning(QStringLiteral("c1"), [&](CompetitionEntity& c) {
        c.coAuthorIds = {bea, helper, QStringLiteral("third")};
        c.coAuthorNames = {QStringLiteral("Bea Bystrá")};
    });
    signInAs(QStringLiteral("helper"));
    ASSERT_NE(openInfo(QStringLiteral("c1")), nullptr);
    ActionButton* leave = coAuthors()->leaveButton();
    ASSERT_TRUE(leave->isVisibleTo(coAuthors()));
    EXPECT_EQ(leave->label(), "Leave the competition");
    // QRect::bottom() is the last row inside the rectangle, hence the extra 1. An editor over rows
    // 0 to 39 with the button starting at row 48 gives 48 - 39 - 1 = 8 pixels of gap.
    EXPECT_EQ(placeOf(leave, coAuthors()).top() - placeOf(coAuthors()->editor(), coAuthors()).bottom() - 1, 8);

    // Cancelled: nothing is written and the page stays.
    show(leave);
    click(leave);
    VrexDialogFrame* question = topModal();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->objectName(), "VrexConfirm");
    // The destructive look is judged by the rendered pixels of the button, not by a property.
    const QImage look = dialogButton(QStringLiteral("confirm"))->grab().toImage();
    EXPECT_TRUE(showsColour(look, brand::errorRed, {}, 10));
    EXPECT_EQ(dialogButton(QStringLiteral("confirm"))->label(), "Leave the competition");
    click(dialogButton(QStringLiteral("cancel")));
    EXPECT_EQ(reread("c1").coAuthorIds, (QStringList{bea, helper, "third"}));
    ASSERT_NE(screen(), nullptr);

    // The button is looked up afresh rather than through the earlier pointer, as the cards may
    // have been rebuilt since.
    show(coAuthors()->leaveButton());
    click(coAuthors()->leaveButton());
    click(dialogButton(QStringLiteral("confirm")));
    settle();
    EXPECT_EQ(reread("c1").coAuthorIds, (QStringList{bea, "third"}));
    // Helper stood at index 1 and the names end at index 0, so Bea's name must survive.
    EXPECT_EQ(reread("c1").coAuthorNames, QStringList{"Bea Bystrá"});
    EXPECT_EQ(openedKind(), "profile");
    EXPECT_EQ(location(), "/profile");
}

// The same short names list as in the leaving test, but here the creator takes somebody else away
// with the chip's cross.
TEST_F(CompPeopleCardsTest, removingACoOrganiserPastTheNamesRemovesOnlyTheId)
{
    storeRunning(QStringLiteral("c1"), [&](CompetitionEntity& c) {
        c.coAuthorIds = {helper, bea, QStringLiteral("third")};
        c.coAuthorNames = {QStringLiteral("Helga Horná")};
    });
    ASSERT_NE(openInfo(QStringLiteral("c1")), nullptr);
    AuthorChip* last = coAuthors()->editor()->chips().back();
    // The chips are the creator, helper, bea and third, so the last one stands for index 2 of the
    // ids. It is recognised by its id because the names list has no entry for it.
    ASSERT_EQ(last->author().id, "third");
    show(last);
    click(last->removeButton());
    EXPECT_EQ(reread("c1").coAuthorIds, (QStringList{helper, bea}));
    EXPECT_EQ(reread("c1").coAuthorNames, QStringList{"Helga Horná"});
}

// For guests a co-organiser both adds and removes, whereas in the co-organisers' list the same
// account may only add.
TEST_F(CompPeopleCardsTest, aCoOrganiserAddsAGuestWhoIsNotifiedAndRemovesOne)
{
    storeRunning(QStringLiteral("c1"), [&](CompetitionEntity& c) {
        c.coAuthorIds = {helper};
        c.coAuthorNames = {QStringLiteral("Helga Horná")};
        c.spectatorIds = {staff};
        c.spectatorNames = {QStringLiteral("Stefan Staff")};
    });
    signInAs(QStringLiteral("helper"));
    ASSERT_NE(openInfo(QStringLiteral("c1")), nullptr);
    CoAuthorsEditor* editor = spectators()->editor();
    EXPECT_EQ(chipNames(editor), QStringList{"Stefan Staff"});
    ASSERT_NE(editor->addChip(), nullptr);
    EXPECT_EQ(editor->addChip()->label(), "Add guests to follow the results");

    EXPECT_FALSE(notification(bea, QStringLiteral("compwatch_c1")));
    addThroughPicker(editor, QStringLiteral("bea"), bea);
    // The new guest goes to the end of both lists, behind the one already stored.
    EXPECT_EQ(reread("c1").spectatorIds, (QStringList{staff, bea}));
    EXPECT_EQ(reread("c1").spectatorNames, (QStringList{"Stefan Staff", "Bea Bystrá"}));
    const std::optional<ValueMap> told = notification(bea, QStringLiteral("compwatch_c1"));
    ASSERT_TRUE(told);
    EXPECT_EQ(told->value("type"), Value(QString::fromLatin1(notify::type::compSpectatorAdded)));

    // The guests card has no creator chip, so the first chip is the first stored guest.
    AuthorChip* stefan = spectators()->editor()->chips().front();
    ASSERT_NE(stefan->removeButton(), nullptr);
    show(stefan);
    click(stefan->removeButton());
    EXPECT_EQ(reread("c1").spectatorIds, QStringList{bea});
    EXPECT_EQ(reread("c1").spectatorNames, QStringList{"Bea Bystrá"});
}

// An organiser of other competitions sees the page but may not change this one's lists: the
// backend refuses, the note says so and the stored lists come back.
TEST_F(CompPeopleCardsTest, aRefusedSaveIsToldAndTheStoredListsShowAgain)
{
    storeRunning(QStringLiteral("c1"), [&](CompetitionEntity& c) {
        c.spectatorIds = {helper};
        c.spectatorNames = {QStringLiteral("Helga Horná")};
    });
    signInAs(QStringLiteral("staff"));
    ASSERT_NE(openInfo(QStringLiteral("c1")), nullptr);
    // The add chip and the picker work for this account as for any other on the page; the refusal
    // comes only with the save.
    addThroughPicker(spectators()->editor(), QStringLiteral("bea"), bea);
    // Gives the refused save time to come back and the cards time to return to the stored list.
    settle();
    EXPECT_EQ(reread("c1").spectatorIds, QStringList{helper});
    // Only the presence of a note is checked, not its wording.
    EXPECT_FALSE(noteText().isEmpty());
    EXPECT_EQ(chipNames(spectators()->editor()), QStringList{"Helga Horná"});
    EXPECT_FALSE(notification(bea, QStringLiteral("compwatch_c1")));
}

}  // namespace
}  // namespace vrex::testing
