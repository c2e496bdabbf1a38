// The edit-profile page on the embedded backend: the record taken over and followed, what a save
// sends and stores, the name check, the three ways out of the unsaved-changes question, the photo
// sheet and picker, a failing save, and the pictures of the page, the sheet and the question.
#include "tests/app/features/profile/edit/EditProfileFixture.h"

#include "core/widgets/ActionButton.h"
#include "core/widgets/FormTextField.h"
#include "core/widgets/GradientButton.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/SheetEntryRow.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/dialogs/DialogFrame.h"
#include "features/profile/presentation/edit/ProfileAvatarEditor.h"
#include "core/widgets/layout/AvatarView.h"
#include "features/profile/presentation/edit/ProfilePhotoSheet.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TemporaryFolders.h"

#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <gtest/gtest.h>

using namespace vrex;
using namespace vrex::testing;
using firestore::Value;
using firestore::ValueMap;

namespace {

// Adds three looks from outside the page: at the stored record, and at the photo sheet or the
// question when one of them is the topmost modal. Both finders search anew on each call, so a test
// sees null as soon as the modal has closed.
class EditProfileScreenTest : public EditProfileTest {
protected:
    // Reads the database instead of the form, so a test can tell what a save really stored.
    std::optional<ValueMap> myRecord() { return stored(QStringLiteral("users/") + me); }
    ProfilePhotoSheet* photoSheet() const
    {
        // The topmost modal may be the sheet itself or a widget around it, so both are tried. Null
        // means that no modal is open or that another one is on top.
        QWidget* modal = topModal();
        if (!modal) return nullptr;
        if (auto* sheet = qobject_cast<ProfilePhotoSheet*>(modal)) return sheet;
        return modal->findChild<ProfilePhotoSheet*>();
    }
    // Finds any dialog frame on top, not just the unsaved-changes one; a test that cares which it
    // is must check the object name.
    VrexDialogFrame* question() const
    {
        QWidget* modal = topModal();
        return modal ? (qobject_cast<VrexDialogFrame*>(modal) ? qobject_cast<VrexDialogFrame*>(modal)
                                                               : modal->findChild<VrexDialogFrame*>())
                     : nullptr;
    }
};

TEST_F(EditProfileScreenTest, theRecordFillsTheFormAndLaterChangesReachOnlyUntouchedFields)
{
    seedMe(fullProfile());
    EditProfileScreen* page = openEdit();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->shownBody(), page->formView());
    EXPECT_EQ(page->field(ProfileField::name)->text(), "Jana Nová");
    EXPECT_EQ(page->field(ProfileField::telegram)->text(), "@jana");
    EXPECT_EQ(page->field(ProfileField::climbSite2)->text(), "thecrag.com/jana");
    // The stored bio is 38 characters long. Typing " Also ice." adds 10, hence the 48 further
    // down.
    EXPECT_EQ(page->bioCounter()->text(), "38 / 200");
    EXPECT_EQ(page->avatarEditor()->avatar()->initial(), "J");
    EXPECT_FALSE(page->form().dirty());

    // The keys go in at the cursor, so it has to stand at the end for the typed words to follow
    // the stored text.
    page->field(ProfileField::bio)->textEdit()->moveCursor(QTextCursor::End);
    QTest::keyClicks(page->field(ProfileField::bio)->input(), QStringLiteral(" Also ice."));
    settle();
    EXPECT_TRUE(page->form().dirty());
    EXPECT_EQ(page->bioCounter()->text(), "48 / 200");

    // An edit of the same profile elsewhere.
    ValueMap elsewhere = fullProfile();
    elsewhere.insert("bio", "Overhangs");
    elsewhere.insert("telegram", "@jana_n");
    // The page is still open: storing the record again is enough for it to follow. The bio is
    // dirty by now and keeps the typed text, while telegram is untouched and changes.
    seedMe(elsewhere);
    EXPECT_EQ(page->field(ProfileField::bio)->text(), "Slabs, crimps and the occasional dyno. Also ice.");
    EXPECT_EQ(page->field(ProfileField::telegram)->text(), "@jana_n");

    // The name's initial follows the typing; a blank name shows "L".
    type(page->field(ProfileField::name), QStringLiteral("  "));
    EXPECT_EQ(page->avatarEditor()->avatar()->initial(), "L");
    // The initial is taken from the trimmed name and put in upper case, beyond plain ASCII too: "
    // žofia" gives "Ž".
    type(page->field(ProfileField::name), QStringLiteral(" žofia"));
    EXPECT_EQ(page->avatarEditor()->avatar()->initial(), "Ž");
}

TEST_F(EditProfileScreenTest, theInputLimitsStopTypingAtTheirLength)
{
    seedMe(fullProfile());
    EditProfileScreen* page = openEdit();
    ASSERT_NE(page, nullptr);
    type(page->field(ProfileField::name), QString(60, QLatin1Char('a')));
    EXPECT_EQ(page->field(ProfileField::name)->text().size(), 40);
    type(page->field(ProfileField::bio), QString(250, QLatin1Char('b')));
    EXPECT_EQ(page->field(ProfileField::bio)->text().size(), 200);
    // The form must hold the shortened text as well, since a save takes its values from the form
    // and not from the widget.
    EXPECT_EQ(page->form().text(ProfileField::bio).size(), 200);
    EXPECT_EQ(page->bioCounter()->text(), "200 / 200");
    // One character over the limit of 200 is enough to show the cut.
    type(page->field(ProfileField::other), QString(201, QLatin1Char('c')));
    EXPECT_EQ(page->form().text(ProfileField::other).size(), 200);
}

TEST_F(EditProfileScreenTest, savingChecksTheNameThenWritesOnlyChangesAndLeaves)
{
    // A refused name must block the whole save, and an accepted one must be stored trimmed.
    struct Case {
        const char* name;
        QString typedName;
        bool accepted;
    };
    const std::vector<Case> cases{
        {"one letter after trimming", QStringLiteral("  J  "), false},
        {"41 units", QString(39, QLatin1Char('a')) + QString::fromUtf8("\xF0\x9F\xA7\x97"), false},
        {"two letters with spaces", QStringLiteral("  ab  "), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round needs the full record again, because an accepted one stores "ab" as the name
        // and deletes telegram. The list of updates outlives the page, so it is emptied as well.
        seedMe(fullProfile());
        actions->updates.clear();
        EditProfileScreen* page = openEdit();
        ASSERT_NE(page, nullptr);
        // The limit of the line stops typing at 40: a longer text can only come from elsewhere.
        page->field(ProfileField::name)->lineEdit()->setMaxLength(64);
        // With room for 64, all 41 units of the second case reach the form, and it is the check on
        // saving that refuses them.
        type(page->field(ProfileField::name), c.typedName);
        // A second edit beside the name: in a refused round it must not be written either, and in
        // an accepted one it shows how a cleared field is stored.
        type(page->field(ProfileField::telegram), QString());
        click(page->saveButton());
        if (!c.accepted) {
            EXPECT_EQ(page->field(ProfileField::name)->error(), QStringLiteral("Name must be 2–40 characters."));
            EXPECT_TRUE(actions->updates.empty());
            EXPECT_TRUE(editPageShown());
            // Typing clears the message.
            type(page->field(ProfileField::name), QStringLiteral("Jana"));
            EXPECT_EQ(page->field(ProfileField::name)->error(), std::nullopt);
        } else {
            // Has to be an ASSERT, because front() on an empty list is undefined.
            ASSERT_EQ(actions->updates.size(), 1u);
            ProfileChanges expected;
            expected.displayName = QStringLiteral("ab");
            expected.telegram = QString();
            EXPECT_EQ(actions->updates.front(), expected);
            EXPECT_EQ(noteText(), "Profile saved");
            EXPECT_FALSE(editPageShown());
            const std::optional<ValueMap> record = myRecord();
            ASSERT_TRUE(record);
            EXPECT_EQ(record->value("displayName"), Value("ab"));
            EXPECT_FALSE(record->contains("telegram")) << "cleared, so deleted";
            // A field that was not edited keeps its stored value: the save merges into the record
            // and does not replace it.
            EXPECT_EQ(record->value("instagram"), Value("@jana.climbs"));
        }
        // The window goes before the next round seeds and opens its own, so no page of this round
        // is left to follow the new record. The page pointer must not be used after this.
        window.reset();
        settle();
    }
}

TEST_F(EditProfileScreenTest, anUnchangedSaveWritesTheNameAloneAndAnEditedGapLinkReplacesTheStoredList)
{
    // A gap in the stored links: climbProfile2 without climbProfile1. The form closes it up and
    // shows the link in the first field, which in turn makes the second, empty field visible.
    seedMe(ValueMap{{"displayName", "Jana"}, {"climbProfile2", "thecrag.com/jana"}});
    EditProfileScreen* page = openEdit();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->field(ProfileField::climbSite1)->text(), "thecrag.com/jana");
    EXPECT_TRUE(page->field(ProfileField::climbSite2)->isVisible());
    EXPECT_FALSE(page->field(ProfileField::climbSite3)->isVisible());

    type(page->field(ProfileField::climbSite1), QStringLiteral("thecrag.com/jana.n"));
    click(page->saveButton());
    ASSERT_EQ(actions->updates.size(), 1u);
    const std::optional<ValueMap> record = myRecord();
    ASSERT_TRUE(record);
    // The edited link moves to climbProfile1. The two empty texts sent along delete the other
    // keys, otherwise the old address would come back as a second link.
    EXPECT_EQ(record->value("climbProfile1"), Value("thecrag.com/jana.n"));
    EXPECT_FALSE(record->contains("climbProfile2")) << "the old link does not stay beside the edited one";
    EXPECT_FALSE(record->contains("climbProfile3"));
    window.reset();
    settle();

    // Nothing changed: the name alone, and the page leaves with the note.
    actions->updates.clear();
    page = openEdit();
    ASSERT_NE(page, nullptr);
    // Even without an edit the save goes through the repository, as one update that holds only the
    // name.
    click(page->saveButton());
    ASSERT_EQ(actions->updates.size(), 1u);
    ProfileChanges nameOnly;
    nameOnly.displayName = QStringLiteral("Jana");
    EXPECT_EQ(actions->updates.front(), nameOnly);
    EXPECT_EQ(noteText(), "Profile saved");
    EXPECT_FALSE(editPageShown());
}

TEST_F(EditProfileScreenTest, typingInAClimbingSiteShowsTheNextField)
{
    seedMe(ValueMap{{"displayName", "Jana"}});
    EditProfileScreen* page = openEdit();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->field(ProfileField::climbSite2)->isVisible());
    // Typed key by key into the input, so the next field has to appear from the typing itself,
    // without a save or a new record.
    QTest::keyClicks(page->field(ProfileField::climbSite1)->input(), QStringLiteral("8a.nu/j"));
    settle();
    EXPECT_TRUE(page->field(ProfileField::climbSite2)->isVisible());
    EXPECT_FALSE(page->field(ProfileField::climbSite3)->isVisible());
    // The fields open up one at a time: the third stays hidden until the second, just shown, holds
    // text.
    type(page->field(ProfileField::climbSite2), QStringLiteral("x"));
    EXPECT_TRUE(page->field(ProfileField::climbSite3)->isVisible());
}

TEST_F(EditProfileScreenTest, aFailedSaveTellsWhyAndKeepsTheEdits)
{
    seedMe(fullProfile());
    EditProfileScreen* page = openEdit();
    ASSERT_NE(page, nullptr);
    type(page->field(ProfileField::bio), QStringLiteral("New bio"));
    // Only the next update fails. The second save below therefore succeeds without anything being
    // reset here.
    actions->failNextUpdate = std::make_exception_ptr(std::runtime_error("offline"));
    click(page->saveButton());
    EXPECT_TRUE(editPageShown());
    // Saving and busy must both end after a failure too, or the button could not be used for
    // another try.
    EXPECT_FALSE(page->isSaving());
    EXPECT_FALSE(page->saveButton()->busy());
    EXPECT_TRUE(page->form().dirty());
    EXPECT_EQ(page->field(ProfileField::bio)->text(), "New bio");
    // The wording of the failure is left open; it only has to be a note, and not the one for
    // success.
    EXPECT_FALSE(noteText().isEmpty());
    EXPECT_NE(noteText(), "Profile saved");
    // The form holds the new bio and the database still the old one, so the field stays dirty and
    // the next save sends it again.
    EXPECT_EQ(myRecord()->value("bio"), Value("Slabs, crimps and the occasional dyno."));

    // Saved again, it goes through.
    click(page->saveButton());
    EXPECT_FALSE(editPageShown());
    EXPECT_EQ(myRecord()->value("bio"), Value("New bio"));
}

TEST_F(EditProfileScreenTest, leavingWithEditsAsksAndEachAnswerDoesItsPart)
{
    // leaves and writes are kept apart because the answers combine them differently: discarding
    // leaves without writing, saving does both, and staying or Escape does neither.
    struct Case {
        const char* name;
        const char* button;  // in the question; none: closed with Escape
        bool viaCloseButton;
        bool leaves;
        bool writes;
    };
    // The button texts are object names, looked up in the dialog. The rounds also vary the way
    // out, by the page's close button or by the router, as both must ask.
    const std::vector<Case> cases{
        {"discard", "discard", false, true, false},
        {"keep editing", "stay", true, false, false},
        {"closed with Escape", nullptr, false, false, false},
        {"save", "save", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seedMe(fullProfile());
        actions->updates.clear();
        EditProfileScreen* page = openEdit();
        ASSERT_NE(page, nullptr);
        // Clean: the way back leaves at once.
        if (std::string(c.name) == "discard") {
            window->router().maybePop();
            settle();
            EXPECT_EQ(topModal(), nullptr);
            EXPECT_FALSE(editPageShown());
            page = openEdit();
            ASSERT_NE(page, nullptr);
        }
        // This edit makes the form dirty; from here on, both ways out stop at the question.
        type(page->field(ProfileField::instagram), QStringLiteral("@jana.new"));
        if (c.viaCloseButton) click(page->closeButton());
        else {
            window->router().maybePop();
            settle();
        }
        VrexDialogFrame* asked = question();
        ASSERT_NE(asked, nullptr);
        // question() accepts any dialog frame, so the name makes sure that it is this one.
        EXPECT_EQ(asked->objectName(), QStringLiteral("UnsavedChanges"));
        EXPECT_TRUE(editPageShown());
        if (c.button) {
            click(asked->findChild<ActionButton*>(QString::fromLatin1(c.button)));
        } else {
            // The question is on top now, so this second pop closes it and not the page behind it.
            window->router().maybePop();
            settle();
        }
        EXPECT_EQ(question(), nullptr) << "the question is closed";
        EXPECT_EQ(editPageShown(), !c.leaves);
        EXPECT_EQ(actions->updates.size(), c.writes ? 1u : 0u);
        // Read from the database: only the save answer may change the stored value.
        EXPECT_EQ(myRecord()->value("instagram"), Value(c.writes ? "@jana.new" : "@jana.climbs"));
        // The page is looked at only where it stays open; after leaving, the pointer may no longer
        // be valid.
        if (!c.leaves) EXPECT_EQ(page->field(ProfileField::instagram)->text(), "@jana.new");
        window.reset();
        settle();
    }
}

TEST_F(EditProfileScreenTest, removingThePhotoIsOfferedOnlyWithOne)
{
    // A record without photoUrl: the sheet then has no remove entry at all, so removeEntry() is
    // null and not just disabled.
    seedMe(ValueMap{{"displayName", "Jana"}});
    EditProfileScreen* page = openEdit();
    ASSERT_NE(page, nullptr);
    click(page->avatarEditor());
    ASSERT_NE(photoSheet(), nullptr);
    EXPECT_NE(photoSheet()->changeEntry(), nullptr);
    EXPECT_EQ(photoSheet()->removeEntry(), nullptr);
    // Closed without a choice: nothing happens.
    window->router().maybePop();
    settle();
    EXPECT_EQ(photoSheet(), nullptr);
    EXPECT_FALSE(page->isPhotoBusy());
    window.reset();
    settle();

    seedMe(ValueMap{{"displayName", "Jana"}, {"photoUrl", "https://files.example/jana.jpg"}});
    page = openEdit();
    ASSERT_NE(page, nullptr);
    click(page->avatarEditor());
    ASSERT_NE(photoSheet(), nullptr);
    ASSERT_NE(photoSheet()->removeEntry(), nullptr);
    // Removing takes effect at once and needs no save: the key leaves the record and the avatar
    // goes back to the initial.
    click(photoSheet()->removeEntry());
    EXPECT_EQ(actions->removals, 1);
    EXPECT_FALSE(myRecord()->contains("photoUrl"));
    EXPECT_FALSE(page->isPhotoBusy());
    EXPECT_FALSE(page->avatarEditor()->avatar()->showsPhoto());
    EXPECT_FALSE(page->form().dirty()) << "the photo is not part of the save";
}

TEST_F(EditProfileScreenTest, aCancelledPickerLeavesNothingBusyAndAPickedPhotoIsStoredSmall)
{
    seedMe(ValueMap{{"displayName", "Jana"}});
    EditProfileScreen* page = openEdit();
    ASSERT_NE(page, nullptr);

    // Cancelled: no answer left in the picker.
    click(page->avatarEditor());
    click(photoSheet()->changeEntry());
    ASSERT_EQ(picker->asked.size(), 1u);
    // The limits are passed to the picker as a request. The second half of the test shows that the
    // page does not rely on them being met.
    EXPECT_EQ(picker->asked.front().maxSize, QSize(800, 800));
    EXPECT_EQ(picker->asked.front().jpegQuality, 85);
    // A cancelled pick has to end the busy state and leave the avatar tappable, or no photo could
    // be chosen until the page is opened anew.
    EXPECT_FALSE(page->isPhotoBusy());
    EXPECT_TRUE(page->avatarEditor()->hasOnTap());
    EXPECT_TRUE(actions->uploads.isEmpty());

    // A large photo: stored as a JPEG of at most 800 px, its address in the record.
    vrex::testing::TemporaryDir dir;
    const QString large = dir.filePath(QStringLiteral("wide.png"));
    // Larger than 800 on both sides and not square, so the result shows both the limit and the
    // kept proportions.
    QImage image(2000, 1200, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    ASSERT_TRUE(image.save(large));
    // The picker now has one answer: the path of the file at full size, not shrunk to the size it
    // was asked for.
    picker->answers.push_back({large});
    click(page->avatarEditor());
    click(photoSheet()->changeEntry());
    // The picked file is prepared on a worker; then the upload runs.
    ASSERT_TRUE(runUntil([&] { return !page->isPhotoBusy(); }));
    settle();
    ASSERT_EQ(actions->uploads.size(), 1);
    QImageReader reader(actions->uploads.front());
    // The source is a PNG, so this shows that the photo was encoded anew.
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    const QSize stored = reader.size();
    // The longer side sets the scale: 800 / 2000 = 0.4, and 1200 × 0.4 = 480.
    EXPECT_EQ(stored, QSize(800, 480));
    EXPECT_FALSE(page->isPhotoBusy());
    const std::optional<ValueMap> record = myRecord();
    ASSERT_TRUE(record && record->contains("photoUrl"));
}

TEST_F(EditProfileScreenTest, picturesOfThePageTheSheetAndTheQuestion)
{
    // Each picture only has to come out non-null; nothing compares its content. The mode is part
    // of the file name, so the light and dark pictures do not overwrite each other.
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        SCOPED_TRACE(modeName(mode).toStdString());
        seedMe(ValueMap{{"displayName", ""}});
        EditProfileScreen* page = openEdit(mode);
        ASSERT_NE(page, nullptr);
        EXPECT_FALSE(takePicture(*window->window(), "edit_profile_empty_" + modeName(mode)).isNull());
        window.reset();
        settle();

        seedMe(fullProfile());
        page = openEdit(mode, QSize(480, 1500));
        ASSERT_NE(page, nullptr);
        EXPECT_FALSE(takePicture(*window->window(), "edit_profile_full_" + modeName(mode)).isNull());
        page->field(ProfileField::name)->lineEdit()->setMaxLength(64);
        // One letter is too short, so the save is refused and the page stays open with the message
        // under the name.
        type(page->field(ProfileField::name), QStringLiteral("J"));
        click(page->saveButton());
        EXPECT_FALSE(takePicture(*window->window(), "edit_profile_name_error_" + modeName(mode)).isNull());
        window.reset();
        settle();

        // With a photo in the record, the sheet in the picture has its remove entry too.
        seedMe(ValueMap{{"displayName", "Jana"}, {"photoUrl", "https://files.example/jana.jpg"}});
        page = openEdit(mode);
        ASSERT_NE(page, nullptr);
        click(page->avatarEditor());
        ASSERT_NE(photoSheet(), nullptr);
        EXPECT_FALSE(takePicture(*window->window(), "edit_profile_photo_sheet_" + modeName(mode)).isNull());
        // The order matters: this pop closes the sheet, then the edit makes the form dirty, and
        // only then does the next pop bring up the question.
        window->router().maybePop();
        settle();
        type(page->field(ProfileField::bio), QStringLiteral("Changed"));
        window->router().maybePop();
        settle();
        ASSERT_NE(question(), nullptr);
        EXPECT_FALSE(takePicture(*window->window(), "edit_profile_unsaved_" + modeName(mode)).isNull());
        window.reset();
        settle();
    }
}

}  // namespace
