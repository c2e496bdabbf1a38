// The meetup editor in a routed window on the embedded backend with the app's rules, its file
// store and the manual clock: publishing a new meetup, editing an expired and an active one, the
// cooldown and the limit, a missing or foreign meetup, the friends-only wait, the wall link, the
// photo, leaving with and without changes, and a double press.
#include "tests/app/features/invites/MeetupEditorFixture.h"

#include "core/invites/widgets/MeetupLabels.h"
#include "core/invites/widgets/MeetupStyle.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/AsyncErrorView.h"
#include "core/widgets/ClimberLoader.h"
#include "core/widgets/FormTextField.h"
#include "core/widgets/GradientButton.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/SoftButton.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/controls/SegmentedControl.h"
#include "core/widgets/dialogs/LeaveGuard.h"
#include "features/invites/presentation/editor/MeetupEditorParts.h"
#include "tests/support/Pictures.h"

#include <QLineEdit>
#include <QPointer>
#include <QPlainTextEdit>

#include <QScrollBar>

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

using namespace std::chrono_literals;

// Finds a chip by the stored name of its kind. A chip without a kind is passed over before its
// kind is read, and null means that the profile offers no such contact.
MeetupContactChip* chipOf(MeetupEditorScreen* screen, const QString& kind)
{
    for (MeetupContactChip* chip : screen->contactChips())
        if (chip->kind() && contactKindName(*chip->kind()) == kind) return chip;
    return nullptr;
}

// Every text the widget shows.
QStringList textsOf(const QWidget* widget)
{
    QStringList texts;
    for (const StyledText* text : widget->findChildren<StyledText*>()) texts.push_back(text->text());
    return texts;
}

// Labels in the order the screen offers its chips, so comparing the list checks order and number
// as well as wording.
QStringList chipLabels(MeetupEditorScreen* screen)
{
    QStringList labels;
    for (MeetupContactChip* chip : screen->contactChips()) labels.push_back(chip->label());
    return labels;
}

class MeetupEditorScreenTest : public MeetupEditorTest {
protected:
    // The place typed and the publish button pressed.
    void publish(MeetupEditorScreen* screen)
    {
        // A successful publish closes the editor, which may delete it during a settle(); the
        // guarded pointer turns null then and ends the loop before isSaving() is called on a dead
        // screen. The limit of 200 rounds makes a stuck save fail the test instead of hanging it.
        QPointer<MeetupEditorScreen> alive = screen;
        click(screen->publishButton());
        // The photo's upload runs on the file store's workers.
        for (int i = 0; i < 200 && alive && alive->isSaving(); ++i) settle();
        // One more round for what follows the save, such as the note and the closing of the page.
        settle();
    }
    void fillPlace(MeetupEditorScreen* screen, const QString& place)
    {
        // typeInto() adds to the text already there, so an edit has to start from an empty field.
        // The new text goes in as key presses, the way a user changes it.
        screen->placeField()->lineEdit()->clear();
        typeInto(screen->placeField()->lineEdit(), place);
    }
};

TEST_F(MeetupEditorScreenTest, aNewMeetupPublishesItsDocumentWithContactsInTheOfferedOrder)
{
    // The spaces around the number are there to be trimmed: " +421 900 111 222 " must be shown and
    // stored as "+421 900 111 222".
    seedProfile({{"instagram", "jana.climbs"}, {"phoneNumber", " +421 900 111 222 "}});
    MeetupEditorScreen* screen = open(QStringLiteral("/meetups/new"));
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->frame(), MeetupEditorScreen::Frame::form);
    EXPECT_EQ(screen->title(), "New invite");
    EXPECT_EQ(screen->publishButton()->label(), "Publish");
    // Two profile fields give three chips, as the one phone number is offered both as a phone and
    // as WhatsApp.
    EXPECT_EQ(chipLabels(screen), (QStringList{"@jana.climbs", "+421 900 111 222", "WhatsApp"}));
    EXPECT_TRUE(chipOf(screen, "instagram")->isSelected()) << "the first contact is chosen";
    EXPECT_FALSE(screen->noContactCard()->isVisible());
    // Choosing the first contact for the user is no change, or leaving an untouched form would
    // raise the question about leaving.
    EXPECT_FALSE(screen->form().dirty);

    // Ticked WhatsApp first, then the phone; stored in the offered order.
    click(chipOf(screen, "whatsapp"));
    click(chipOf(screen, "phone"));
    // The fifth pill, which the saved document below shows to be hiking.
    click(screen->categoryPills()[4]);
    fillPlace(screen, QStringLiteral("Sulov"));
    // The answer must be set before the click, because the picker reads it when the tile opens it.
    answers.day = today().addDays(3);
    click(screen->dayTile());
    // The offered range runs from today to 365 days ahead, and the untouched form already stands
    // on today.
    EXPECT_EQ(answers.askedDate->first, today());
    EXPECT_EQ(answers.askedDate->last, today().addDays(365));
    EXPECT_EQ(answers.askedDate->initial, today());
    answers.time = 7 * 60 + 5;
    click(screen->timeTile());
    EXPECT_EQ(answers.askedTime->initialMinutes, 17 * 60) << "17:00 without a time";
    EXPECT_EQ(screen->timeTile()->text(), "07:05");
    typeInto(screen->textField()->textEdit(), QStringLiteral("Easy multipitch"));
    // "Easy multipitch" is 4 + 1 + 10 = 15 characters of the 500 allowed.
    EXPECT_EQ(screen->counter()->text(), "15 / 500");
    EXPECT_TRUE(screen->form().dirty);

    publish(screen);
    EXPECT_EQ(*invites->saves, 1);
    // The id is made of the owner and a slot number; with nothing stored yet, a new meetup takes
    // slot 0.
    const Invite saved = storedInvite(Invite::idFor(me, 0));
    EXPECT_EQ(saved.category, InviteCategory::hiking);
    EXPECT_EQ(saved.place, "Sulov");
    EXPECT_EQ(saved.text, "Easy multipitch");
    EXPECT_EQ(saved.day.date(), today().addDays(3));
    EXPECT_EQ(saved.time, 7 * 60 + 5);
    EXPECT_EQ(saved.visibility, InviteVisibility::everyone);
    // The name comes from the profile document, not from the signed-in user, who is called just
    // "Jana".
    EXPECT_EQ(saved.ownerName, "Jana Profile");
    ASSERT_EQ(saved.contacts.size(), 3u);
    EXPECT_EQ(saved.contacts[0], (InviteContact{"instagram", "jana.climbs"}));
    EXPECT_EQ(saved.contacts[1], (InviteContact{"phone", "+421 900 111 222"}));
    EXPECT_EQ(saved.contacts[2], (InviteContact{"whatsapp", "+421 900 111 222"}));
    // The raw document shows the stored form: contacts are a map from kind to value, while the
    // Invite read above gives them as a list.
    const ValueMap data = *stored(QStringLiteral("invites/") + Invite::idFor(me, 0));
    ASSERT_NE(data.value("contacts").toMap(), nullptr);
    EXPECT_EQ(data.value("contacts").toMap()->keys(), (QStringList{"instagram", "phone", "whatsapp"}));
    EXPECT_EQ(noteText(), english->meetupSaved());
    // The recording page counts as opened again once the editor has gone from above it.
    EXPECT_EQ(openedPage(), "meetups") << "the editor closed";
}

// With one contact in the profile the editor chooses it unasked. Once the user has said no
// contact, that choice must hold, even when the profile stream delivers again and offers more.
TEST_F(MeetupEditorScreenTest, noContactStopsTheFirstContactAndSavesNoContacts)
{
    seedProfile({{"telegram", "jana_t"}});
    MeetupEditorScreen* screen = open(QStringLiteral("/meetups/new"));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(chipLabels(screen), QStringList{"@jana_t"});
    EXPECT_TRUE(chipOf(screen, "telegram")->isSelected());
    click(screen->noContactChip());
    EXPECT_TRUE(screen->noContactChip()->isSelected());
    EXPECT_FALSE(chipOf(screen, "telegram")->isSelected());
    // The profile arriving again chooses nothing.
    seedProfile({{"telegram", "jana_t"}, {"instagram", "jana"}});
    settle();
    // This also needs the Instagram chip to exist, so it proves that the second profile arrived
    // and still changed nothing.
    EXPECT_FALSE(chipOf(screen, "instagram")->isSelected());
    fillPlace(screen, QStringLiteral("Hangar"));
    publish(screen);
    const ValueMap data = *stored(QStringLiteral("invites/") + Invite::idFor(me, 0));
    // No contacts means that the key is missing, not that an empty map is stored; the singular key
    // must be missing too.
    EXPECT_FALSE(data.contains("contacts"));
    EXPECT_FALSE(data.contains("contact"));
    EXPECT_TRUE(storedInvite(Invite::idFor(me, 0)).contacts.empty());
}

// Without a contact in the profile there are no chips to choose from, so no contact is selected
// from the start and the card offers the way to the profile.
TEST_F(MeetupEditorScreenTest, withoutAProfileContactTheCardOpensTheProfileEditor)
{
    seedProfile();
    MeetupEditorScreen* screen = open(QStringLiteral("/meetups/new"));
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->noContactCard()->isVisible());
    EXPECT_TRUE(screen->contactChips().empty());
    EXPECT_TRUE(screen->noContactChip()->isSelected());
    // Pressed by keyboard: the button needs the focus first, and Space must work as a click does.
    screen->noContactCard()->addButton()->setFocus();
    QTest::keyClick(screen->noContactCard()->addButton(), Qt::Key_Space);
    settle();
    EXPECT_EQ(openedPage(), "profile edit");
    // The profile editor was opened above this page, so the screen is still alive and its form can
    // be read.
    EXPECT_FALSE(screen->form().dirty) << "the card's button is no change";
}

TEST_F(MeetupEditorScreenTest, anExpiredMeetupOpensOnTodayAndIsRepublishedUnderTheCooldown)
{
    seedProfile({{"instagram", "jana"}});
    const QString id = Invite::idFor(me, 2);
    // Seeded straight into slot 2 with a day three days past, which makes it expired whatever its
    // time.
    seedInvite(id, me, today().addDays(-3),
               {{"ownerName", "Jana"}, {"place", "Old crag"}, {"category", "rock"},
                {"contacts", ValueMap{{"instagram", "jana"}}}, {"time", "09:00"}});
    MeetupEditorScreen* screen = open(QStringLiteral("/meetups/") + id + QStringLiteral("/edit"));
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->frame(), MeetupEditorScreen::Frame::form);
    EXPECT_EQ(screen->title(), "Edit invite");
    EXPECT_EQ(screen->publishButton()->label(), "Save");
    // The stored day has passed, so the tile shows today instead. The form still counts as
    // unchanged below, as the editor moved the day and not the user.
    EXPECT_EQ(screen->dayTile()->text(), meetupLongDay(screen, Invite::startOf(today(), std::nullopt)));
    EXPECT_EQ(screen->placeField()->text(), "Old crag");
    EXPECT_FALSE(screen->form().dirty);

    // A meetup published a moment ago: the re-publication waits.
    RateLimits::markPerformed(RateLimitedAction::invite);
    // 23 * 60 + 59 = 1439 is the last minute of the day. The stored 09:00 might already lie behind
    // the clock, and the meetup has to be active once it is republished for today.
    answers.time = 23 * 60 + 59;
    click(screen->timeTile());
    publish(screen);
    EXPECT_EQ(noteText(), english->errorTooManyRequests());
    // The refusal comes before the repository is asked, so the count stays at zero and the stored
    // day is still the old one.
    EXPECT_EQ(*invites->saves, 0);
    EXPECT_EQ(storedInvite(id).day.date(), today().addDays(-3));
    // Cleared so that the refusal is not left standing when the second attempt is made.
    router::hideCurrentNote();

    // By 31 seconds the cooldown is over. The form has kept its values, so pressing the button
    // again is enough.
    clock.advance(31s);
    publish(screen);
    EXPECT_EQ(*invites->saves, 1);
    const Invite republished = storedInvite(id);
    EXPECT_EQ(republished.day.date(), today());
    EXPECT_EQ(republished.time, 23 * 60 + 59);
    EXPECT_TRUE(republished.isActive(clock.now()));
    EXPECT_EQ(openedPage(), "meetups");
}

// Here the first publish starts the cooldown itself, and the clock stands still for the rest of
// the test. The later edit thus succeeds inside the same cooldown that refuses the second new
// meetup.
TEST_F(MeetupEditorScreenTest, theCooldownRefusesASecondNewMeetupButNotTheChangeOfAnActiveOne)
{
    seedProfile();
    MeetupEditorScreen* first = open(QStringLiteral("/meetups/new"));
    ASSERT_NE(first, nullptr);
    fillPlace(first, QStringLiteral("Hangar"));
    publish(first);
    ASSERT_TRUE(exists(QStringLiteral("invites/") + Invite::idFor(me, 0)));
    // The note about the first save would otherwise still be showing when the second attempt is
    // checked.
    router::hideCurrentNote();
    settle();

    MeetupEditorScreen* second = open(QStringLiteral("/meetups/new"));
    ASSERT_NE(second, nullptr);
    fillPlace(second, QStringLiteral("Boulder Bar"));
    publish(second);
    EXPECT_EQ(noteText(), english->errorTooManyRequests());
    // Slot 0 is taken, so a second meetup would have gone to slot 1.
    EXPECT_FALSE(exists(QStringLiteral("invites/") + Invite::idFor(me, 1)));
    EXPECT_EQ(editor(), second) << "the form stays";
    EXPECT_FALSE(second->isSaving());
    router::hideCurrentNote();
    window->router().pop();
    settle();

    // Still the same moment on the manual clock: a change to a meetup that is active is not held
    // back, unlike a new one or the republishing of an expired one.
    MeetupEditorScreen* edit = open(QStringLiteral("/meetups/") + Invite::idFor(me, 0) + QStringLiteral("/edit"));
    ASSERT_NE(edit, nullptr);
    ASSERT_EQ(edit->frame(), MeetupEditorScreen::Frame::form);
    fillPlace(edit, QStringLiteral("Hangar Bratislava"));
    publish(edit);
    EXPECT_EQ(storedInvite(Invite::idFor(me, 0)).place, "Hangar Bratislava");
    EXPECT_EQ(noteText(), english->meetupSaved());
}

TEST_F(MeetupEditorScreenTest, aSixthMeetupTellsTheLimitAndKeepsTheForm)
{
    seedProfile();
    // Fills each slot from 0 to kSlots - 1 with a day from tomorrow onwards, so none is expired.
    // Seeding writes the documents without starting the cooldown, which leaves the limit as the
    // reason for the refusal.
    for (int slot = 0; slot < Invite::kSlots; ++slot) seedInvite(Invite::idFor(me, slot), me, today().addDays(1 + slot));
    MeetupEditorScreen* screen = open(QStringLiteral("/meetups/new"));
    ASSERT_NE(screen, nullptr);
    fillPlace(screen, QStringLiteral("Sixth place"));
    publish(screen);
    EXPECT_EQ(noteText(), english->meetupErrorLimit());
    EXPECT_EQ(editor(), screen);
    EXPECT_EQ(screen->placeField()->text(), "Sixth place");
    EXPECT_TRUE(screen->form().dirty);
    EXPECT_FALSE(screen->isSaving());
    // The button must work again after the refusal, so that the user can free a slot and retry
    // with the same form.
    EXPECT_TRUE(screen->publishButton()->hasOnTap());
}

TEST_F(MeetupEditorScreenTest, aMissingOrForeignMeetupNoLongerExists)
{
    seedInvite(QStringLiteral("bob_0"), QStringLiteral("bob"), today().addDays(1));
    // The first id is stored but belongs to bob, the second is not stored at all; both must end in
    // the same frame with the same text.
    for (const char* id : {"bob_0", "nobody_3"}) {
        MeetupEditorScreen* screen = open(QStringLiteral("/meetups/") + id + QStringLiteral("/edit"));
        ASSERT_NE(screen, nullptr) << id;
        EXPECT_EQ(screen->frame(), MeetupEditorScreen::Frame::notFound) << id;
        EXPECT_EQ(screen->frameText(), "This invite no longer exists.") << id;
        // The button belongs to the form, so in the other frames the accessor returns null.
        EXPECT_EQ(screen->publishButton(), nullptr) << id;
        // Back to the meetups page, from where open() pushes the next id.
        window->router().pop();
        settle();
    }
}

TEST_F(MeetupEditorScreenTest, anEditShowsTheClimberWhileLoadingAndTheErrorWhenTheMeetupCannotBeRead)
{
    const QString id = Invite::idFor(me, 0);
    seedInvite(id, me, today().addDays(1));
    *invites->watching = CountingInvites::Watch::silent;
    // The switch has to be set before the page opens, since watch() reads it when the stream is
    // asked for. A silent stream keeps the editor in its loading frame for good.
    MeetupEditorScreen* loading = open(QStringLiteral("/meetups/") + id + QStringLiteral("/edit"));
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->frame(), MeetupEditorScreen::Frame::loading);
    EXPECT_NE(loading->findChild<ClimberLoader*>(), nullptr);
    EXPECT_TRUE(textsOf(loading).contains("Edit invite"));
    // The loading frame has a close button of its own, found by name, so a page that never loads
    // can still be left.
    click(loading->findChild<HitArea*>(QStringLiteral("meetupFrameClose")));
    EXPECT_EQ(openedPage(), "meetups");

    *invites->watching = CountingInvites::Watch::failing;
    // Another id makes the editor ask for a new stream, now a failing one, rather than meet one
    // that was kept for slot 0.
    const QString other = Invite::idFor(me, 1);
    seedInvite(other, me, today().addDays(2));
    MeetupEditorScreen* failed = open(QStringLiteral("/meetups/") + other + QStringLiteral("/edit"));
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->frame(), MeetupEditorScreen::Frame::error);
    auto* error = failed->findChild<AsyncErrorView*>(QStringLiteral("meetupEditorError"));
    ASSERT_NE(error, nullptr);
    // This error view offers no retry; closing or going back is the way out.
    EXPECT_EQ(error->retryButton(), nullptr);
    EXPECT_EQ(failed->publishButton(), nullptr);
    // Nothing guarded: Escape leaves.
    QTest::keyClick(failed, Qt::Key_Escape);
    settle();
    EXPECT_EQ(openedPage(), "meetups");
}

TEST_F(MeetupEditorScreenTest, whileSavingTheCloseButtonWaitsAndABackStepLeavesWithTheSaveGoingOn)
{
    seedProfile();
    MeetupEditorScreen* screen = open(QStringLiteral("/meetups/new"));
    ASSERT_NE(screen, nullptr);
    fillPlace(screen, QStringLiteral("Hangar"));
    // The photo makes the save last: its upload runs on the file store's workers, so the save is
    // still under way during the next steps.
    answers.photo = photoFile(QStringLiteral("upload"));
    click(screen->addPhotoButton());
    // Sent without click(), whose settle() could let the save finish before the close button is
    // tried.
    QTest::mouseClick(screen->publishButton(), Qt::LeftButton);
    ASSERT_TRUE(screen->isSaving());
    QTest::mouseClick(screen->closeButton(), Qt::LeftButton);
    EXPECT_EQ(editor(), screen) << "the close button does nothing while saving";
    EXPECT_EQ(dialog(), nullptr);
    // Escape goes the way of a back step, which may leave during a save. The form is changed, yet
    // no question is asked, as the changes are already being saved.
    QTest::keyClick(screen->placeField()->lineEdit(), Qt::Key_Escape);
    // Waits for the note and not for the screen, which may be gone by now. The note must appear
    // although the page that started the save has closed.
    for (int i = 0; i < 200 && noteText().isEmpty(); ++i) settle();
    EXPECT_EQ(openedPage(), "meetups") << "the back step passed without a question";
    EXPECT_EQ(noteText(), english->meetupSaved()) << "the save went on";
    EXPECT_TRUE(exists(QStringLiteral("invites/") + Invite::idFor(me, 0)));
}

TEST_F(MeetupEditorScreenTest, friendsOnlyWaitsForTheFriendsBeforePublishing)
{
    seedProfile();
    // The window is opened by hand because the override must be in place before the editor is
    // built; open() then uses this window. The friends stay in loading for the whole test.
    openWindow(ThemeMode::light, {friendIdsProvider.overrideWithValue(providers::AsyncValue<QSet<QString>>::loading())});
    MeetupEditorScreen* screen = open(QStringLiteral("/meetups/new"));
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->publishButton()->hasOnTap());
    EXPECT_FALSE(screen->friendsNote()->isVisible());
    // Segment 1 is friends and segment 0 is everyone.
    click(screen->visibilityControl()->segment(1));
    EXPECT_EQ(screen->form().visibility, InviteVisibility::friends);
    EXPECT_FALSE(screen->publishButton()->hasOnTap()) << "disabled while the friends load";
    EXPECT_EQ(screen->friendsNote()->text(), english->meetupFriendsHint());
    fillPlace(screen, QStringLiteral("Hangar"));
    // The place is filled in, so the missing friends are all that can keep this press from saving.
    click(screen->publishButton());
    EXPECT_EQ(*invites->saves, 0);
    // A meetup for everyone does not need the list of friends, so the button works again at once.
    click(screen->visibilityControl()->segment(0));
    EXPECT_TRUE(screen->publishButton()->hasOnTap());
}

// The counterpart to the test above: an empty list that has loaded is an answer, while a loading
// one is not. The note then gives the number of friends in front of the hint, and publishing is
// allowed even with none.
TEST_F(MeetupEditorScreenTest, friendsOnlyCountsTheLoadedFriends)
{
    seedProfile();
    MeetupEditorScreen* screen = open(QStringLiteral("/meetups/new"));
    ASSERT_NE(screen, nullptr);
    click(screen->visibilityControl()->segment(1));
    EXPECT_EQ(screen->friendsNote()->text(), "You have no friends here yet · " + english->meetupFriendsHint());
    EXPECT_TRUE(screen->publishButton()->hasOnTap());
}

TEST_F(MeetupEditorScreenTest, aPickedWallLinksThePlaceUntilTheUserTypes)
{
    seedProfile();
    MeetupEditorScreen* screen = open(QStringLiteral("/meetups/new"));
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->placeShowsWall());
    WallEntity wall;
    wall.id = QStringLiteral("w7");
    // The spaces are trimmed before name and location are joined: " Hangar " and "Bratislava"
    // become "Hangar · Bratislava".
    wall.name = QStringLiteral(" Hangar ");
    wall.location = QStringLiteral("Bratislava");
    answers.wall = wall;
    publish(screen);  // refused: no place yet
    // The error is raised on purpose, so that picking a wall can be seen to clear it.
    EXPECT_EQ(screen->placeField()->error(), english->meetupErrorPlace());
    click(screen->pickWallButton());
    EXPECT_EQ(screen->placeField()->text(), "Hangar · Bratislava");
    EXPECT_TRUE(screen->placeShowsWall());
    EXPECT_FALSE(screen->placeField()->error());
    EXPECT_EQ(screen->form().wallId, "w7");

    // One typed character is enough to break the link. The text stays and is saved with the "!",
    // but as a plain place without a wallId.
    typeInto(screen->placeField()->lineEdit(), QStringLiteral("!"));
    EXPECT_FALSE(screen->placeShowsWall());
    publish(screen);
    const ValueMap data = *stored(QStringLiteral("invites/") + Invite::idFor(me, 0));
    ASSERT_NE(data.value("place").getIf<QString>(), nullptr);
    EXPECT_EQ(*data.value("place").getIf<QString>(), "Hangar · Bratislava!");
    EXPECT_FALSE(data.contains("wallId"));
}

TEST_F(MeetupEditorScreenTest, theStoredPhotoIsRemovedThenReplacedByANewOne)
{
    seedProfile();
    InviteSaveRequest withPhoto = request();
    withPhoto.photoFile = photoFile(QStringLiteral("first"));
    // Stored through the data fixture and not through the counting repository, so the count below
    // covers the editor's save alone.
    save(withPhoto);
    const QString id = Invite::idFor(me, 0);
    const Invite before = storedInvite(id);
    ASSERT_TRUE(before.hasPhoto());
    clock.advance(31s);

    MeetupEditorScreen* screen = open(QStringLiteral("/meetups/") + id + QStringLiteral("/edit"));
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->photoPreview()->isVisible());
    EXPECT_FALSE(screen->addPhotoButton()->isVisible());
    // The identity names the source of the picture: "url:" for the stored photo, "file:" for one
    // just picked.
    EXPECT_EQ(screen->photoPreview()->identity(), QString("url:" + *before.photoUrl));

    click(screen->photoPreview()->removeButton());
    EXPECT_FALSE(screen->photoPreview()->isVisible());
    EXPECT_TRUE(screen->addPhotoButton()->isVisible());
    // Removing only marks the form; the stored photo is untouched until the save.
    EXPECT_TRUE(screen->form().removePhoto);

    answers.photo = photoFile(QStringLiteral("second"));
    click(screen->addPhotoButton());
    EXPECT_TRUE(screen->photoPreview()->isVisible());
    EXPECT_EQ(screen->photoPreview()->identity(), QString("file:" + *answers.photo));
    // Picking a new photo takes the removal back, otherwise the save would ask for both.
    EXPECT_FALSE(screen->form().removePhoto);
    publish(screen);
    EXPECT_EQ(*invites->saves, 1);
    EXPECT_EQ(noteText(), english->meetupSaved());
    const Invite after = storedInvite(id);
    ASSERT_TRUE(after.hasPhoto()) << "the new photo, no removal";
    // The replacement is stored under a path of its own instead of over the old file.
    EXPECT_NE(after.photoPath, before.photoPath);
}

TEST_F(MeetupEditorScreenTest, leavingAsksOnlyAfterAChange)
{
    seedProfile();
    // Unchanged: the close button leaves at once.
    MeetupEditorScreen* screen = open(QStringLiteral("/meetups/new"));
    ASSERT_NE(screen, nullptr);
    click(screen->closeButton());
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(openedPage(), "meetups");

    // The first editor was closed, so its pointer must not be used again; the variable takes the
    // new screen.
    screen = open(QStringLiteral("/meetups/new"));
    ASSERT_NE(screen, nullptr);
    // Any pill other than the one chosen at the start would do; this one makes the form differ
    // from how it opened.
    click(screen->categoryPills()[2]);
    EXPECT_TRUE(screen->form().dirty);
    click(screen->closeButton());
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->objectName(), "meetupLeave");
    EXPECT_TRUE(textsOf(dialog()).contains("Really cancel the invite?"));
    // A click outside keeps the page; so does Stay.
    clickOutside();
    EXPECT_EQ(dialog(), nullptr);
    // Tests that it is the same screen object, so the changes made so far are still in it.
    EXPECT_EQ(editor(), screen);
    QTest::keyClick(screen->placeField()->lineEdit(), Qt::Key_Escape);
    settle();
    ASSERT_NE(dialog(), nullptr) << "Escape asks the same";
    click(dialog()->findChild<ActionButton*>(QStringLiteral("stay")));
    EXPECT_EQ(editor(), screen);
    // Staying must not use up the question: the next attempt to leave asks again, and this time
    // the changes are discarded.
    click(screen->closeButton());
    ASSERT_NE(dialog(), nullptr);
    click(dialog()->findChild<ActionButton*>(QStringLiteral("discard")));
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(openedPage(), "meetups");
}

TEST_F(MeetupEditorScreenTest, twoQuickPressesStartOneSave)
{
    seedProfile();
    MeetupEditorScreen* screen = open(QStringLiteral("/meetups/new"));
    ASSERT_NE(screen, nullptr);
    fillPlace(screen, QStringLiteral("Hangar"));
    // No settle() between the presses, so the first save is still running when the second press
    // comes.
    QTest::mouseClick(screen->publishButton(), Qt::LeftButton);
    EXPECT_TRUE(screen->isSaving());
    EXPECT_TRUE(screen->publishButton()->busy());
    QTest::mouseClick(screen->publishButton(), Qt::LeftButton);
    // Calls save() past the button, which is already busy: the second start must be refused by
    // save() itself and not just by the button's state.
    runUnawaited(screen->save());
    settle();
    EXPECT_EQ(*invites->saves, 1);
    EXPECT_TRUE(exists(QStringLiteral("invites/") + Invite::idFor(me, 0)));
    // A second save would have shown up as a meetup in slot 1.
    EXPECT_FALSE(exists(QStringLiteral("invites/") + Invite::idFor(me, 1)));
}

// Covers both directions: scrolling up to the place when the button was pressed at the bottom, and
// down to the text when the form stands at the top.
TEST_F(MeetupEditorScreenTest, aRefusedPublishScrollsToTheFirstErrorAndFocusesIt)
{
    seedProfile();
    struct Case {
        const char* name;
        QString place;
        QString text;
        bool fromBottom;  // the form scrolled down to the button first
        bool placeFirst;
    };
    const Case cases[] = {
        {"no place, pressed at the bottom", QString(), QString(), true, true},
        {"a rude text below the fold", QStringLiteral("Hangar"), QStringLiteral("idiot"), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeetupEditorScreen* screen = open(QStringLiteral("/meetups/new"));
        ASSERT_NE(screen, nullptr);
        // Low enough that the form has to scroll, which the assertion on the bar makes sure of.
        window->window()->resize(480, 640);
        settle();
        if (!c.place.isEmpty()) fillPlace(screen, c.place);
        if (!c.text.isEmpty()) typeInto(screen->textField()->textEdit(), c.text);
        QScrollBar* bar = screen->scrollArea()->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 0) << "the form is longer than the window";
        // Set after the typing, because giving a field the focus may already have scrolled the
        // form.
        bar->setValue(c.fromBottom ? bar->maximum() : 0);
        settle();
        FormTextField* wrong = c.placeFirst ? screen->placeField() : screen->textField();
        QWidget* viewport = screen->scrollArea()->viewport();
        // True when the whole field lies inside the viewport; one that is cut off at the edge
        // counts as out of view.
        const auto inView = [&](QWidget* w) {
            return viewport->rect().contains(QRect(w->mapTo(viewport, QPoint(0, 0)), w->size()));
        };
        // Without this the later check could pass with no scrolling at all.
        ASSERT_FALSE(inView(wrong)) << "out of view before";

        publish(screen);
        ASSERT_TRUE(wrong->error().has_value());
        EXPECT_EQ(editor(), screen) << "nothing published";
        EXPECT_TRUE(inView(wrong)) << "scrolled to the field with the error";
        // The casts give both branches one type, as a line edit and a plain text edit have no
        // common pointer type of their own for the conditional.
        QWidget* input = c.placeFirst ? static_cast<QWidget*>(wrong->lineEdit()) : static_cast<QWidget*>(wrong->textEdit());
        EXPECT_TRUE(input->hasFocus());
        EXPECT_EQ(*invites->saves, 0);
        click(screen->closeButton());
        // The first case typed nothing, so the editor closes without a question; the second
        // changed the text and has to discard it before the next case opens.
        if (dialog()) click(dialog()->findChild<ActionButton*>(QStringLiteral("discard")));
        settle();
    }
}

// Adds the theme as a parameter to the fixture above and keeps its helpers.
class MeetupEditorPicturesTest : public MeetupEditorScreenTest, public ::testing::WithParamInterface<ThemeMode> {};

TEST_P(MeetupEditorPicturesTest, newAndFilledEditor)
{
    const bool dark = GetParam() == ThemeMode::dark;
    const QString mode = dark ? QStringLiteral("dark") : QStringLiteral("light");
    seedProfile({{"instagram", "jana.climbs"}, {"phoneNumber", "+421 900 111 222"}});
    // Called before open(), which would otherwise build a light window in both runs.
    openWindow(GetParam());
    MeetupEditorScreen* screen = open(QStringLiteral("/meetups/new"));
    ASSERT_NE(screen, nullptr);
    window->window()->resize(480, 1500);
    settle();
    takePicture(*window->window(), QStringLiteral("meetup-editor-new-") + mode);

    InviteSaveRequest filled = request();
    // Fills what the new form left empty, so that the second picture shows a photo, the friends
    // setting and chosen contacts.
    filled.photoFile = photoFile(QStringLiteral("filled"));
    filled.draft.visibility = InviteVisibility::friends;
    filled.draft.contacts = {{QStringLiteral("instagram"), QStringLiteral("jana.climbs")},
                             {QStringLiteral("whatsapp"), QStringLiteral("+421 900 111 222")}};
    save(filled);
    window->router().pop();
    settle();
    screen = open(QStringLiteral("/meetups/") + Invite::idFor(me, 0) + QStringLiteral("/edit"));
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->frame(), MeetupEditorScreen::Frame::form);
    answers.photo = photoFile(QStringLiteral("picked"));
    // A click on the preview itself asks the photo picker, so a photo can be replaced without
    // removing it first.
    click(screen->photoPreview());
    // The image may take a few rounds to load. The limit ends the wait, and the check after it
    // reports a picture that never came.
    for (int i = 0; i < 20 && !screen->photoPreview()->hasImage(); ++i) settle();
    EXPECT_TRUE(screen->photoPreview()->hasImage());
    const QImage picture = takePicture(*window->window(), QStringLiteral("meetup-editor-edit-") + mode);
    // The gym's accent fills the save button.
    EXPECT_TRUE(showsColour(picture, meetupStyle(InviteCategory::gym).accent,
                            placeOf(screen->publishButton(), window->window()), 30));
}

// Each picture test runs once per theme; the theme is part of the file name, so the two runs do
// not overwrite each other's pictures.
INSTANTIATE_TEST_SUITE_P(Modes, MeetupEditorPicturesTest, ::testing::Values(ThemeMode::light, ThemeMode::dark));

}  // namespace
}  // namespace vrex::testing
