// Adding a guest from the organiser's page in a routed window of a signed-in session on the
// embedded backend with the app's rules: the category asked for only when the competition uses
// categories and refused without one, the trimmed name stored with the chosen category, a blank
// name or Cancel adding nothing; pictures of the dialog in both modes.
#include "core/localization/AppStrings.h"
#include "core/localization/Localization.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/WidgetCatalogue.h"
#include "features/competitions/data/EntrantNames.h"
#include "features/competitions/presentation/gate/CompCategoryPicker.h"
#include "features/competitions/presentation/results/CompGuestDialog.h"
#include "features/competitions/presentation/results/HostWriteBackups.h"
#include "platform/async/StreamAwait.h"
#include "platform/providers/WidgetRef.h"
#include "tests/app/features/competitions/panel/CompPanelFixture.h"
#include "tests/support/StartedTask.h"
#include "tests/support/TemporaryFolders.h"

#include <QLineEdit>

namespace vrex::testing {
namespace {

// Plays an organiser adding a guest with key presses and clicks, then reads back what was stored.
// SetUp stores one competition with categories and one without and builds the HostWriteBackups
// given to the dialog. openFrom sets up the window, loads the competition and starts addCompGuest,
// whose task stays in adding after the method returns. A test types or chooses, closes the dialog,
// calls adding->finish() and only then looks at the guests or the error note.
class CompGuestDialogTest : public CompPanelTest {
protected:
    void SetUp() override
    {
        // The base goes first: the store() calls and the repository below use the backend it sets
        // up.
        CompPanelTest::SetUp();
        ASSERT_TRUE(prefsFolder.isValid());
        store(QStringLiteral("cats"), [](CompetitionEntity& c) { c.useCategories = true; });
        store(QStringLiteral("plain"));
        prefs = preferences::PreferencesStore::open(prefsFolder.filePath(QStringLiteral("preferences.json")));
        // The last argument is the editor the writes belong to, here the signed-in organiser who
        // also owns the competitions stored above.
        writes = std::make_shared<HostWriteBackups>(std::make_shared<CompetitionRepositoryImpl>(db(), backend->storage()),
                                                    std::make_shared<EntrantNames>(db()), prefs, organizer);
    }
    void TearDown() override
    {
        // Let go before the base tears down, because writes holds a repository and EntrantNames
        // built on db() and the backend's storage.
        writes.reset();
        CompPanelTest::TearDown();
    }

    // The organiser's page with the competition loaded, as the ranking tab keeps it, and the dialog
    // opened from it.
    CompGuestDialog* openFrom(const QString& compId, ThemeMode mode = ThemeMode::light)
    {
        openWindow(mode);
        // The value of language is read at this call, so a test that wants another language sets
        // it before openFrom.
        localizationScope.provide(window->window(), Localization::of(l10n::Locale(language)));
        page = window->place(new QWidget);
        // Reset because a test may open the dialog several times; a true left from the previous
        // opening would end the wait below at once.
        loaded = false;
        providers::watch(page, competitionByIdProvider(compId),
                         [this](const providers::AsyncValue<std::optional<CompetitionEntity>>& c) {
                             if (c.valueOrNull()) loaded = true;
                         });
        EXPECT_TRUE(runUntil([this] { return loaded; }));
        // The task outlives this method, since it ends only after the dialog has closed. emplace
        // destroys the task of the previous opening, so a test finishes that one before it opens
        // again.
        adding.emplace(addCompGuest(page, writes, compId));
        settle();
        return window->top<CompGuestDialog>();
    }
    // Past the window's double-tap guard, as a person reading the dialog is.
    void press(QWidget* button)
    {
        // The clock is moved by hand, so the two seconds cost no real time; settle() lets the
        // window take in the new time before the click.
        clock.advance(std::chrono::milliseconds(2000));
        settle();
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }
    std::vector<Scorecard> guests(const QString& compId)
    {
        // Takes only the first list the watch gives, which may be from before a write has arrived.
        // Tests that expect a new guest therefore call this again and again through runUntil.
        CompetitionRepositoryImpl repository(db(), backend->storage());
        return awaitTask(firstOf(repository.watchScorecards(compId)));
    }

    // Declared before prefs and writes, so it is destroyed after them and the folder outlasts the
    // store whose file lies in it.
    vrex::testing::TemporaryDir prefsFolder;
    std::shared_ptr<preferences::PreferencesStore> prefs;
    std::shared_ptr<HostWriteBackups> writes;
    QWidget* page = nullptr;
    bool loaded = false;
    // Empty until openFrom has run, so it must not be dereferenced before that.
    std::optional<StartedTask<void>> adding;
    QString language = QStringLiteral("en");
};

TEST_F(CompGuestDialogTest, withCategoriesTheAddIsRefusedUntilOneIsChosen)
{
    CompGuestDialog* dialog = openFrom(QStringLiteral("cats"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(runUntil([&] { return dialog->nameField()->hasFocus(); }));
    EXPECT_EQ(dialog->nameField()->maxLength(), 80);
    // The spaces around the name are there for the trimming check on the stored scorecard; Return
    // then submits a valid name with no category.
    QTest::keyClicks(dialog->nameField(), QStringLiteral("  Gala  "));
    QTest::keyClick(dialog->nameField(), Qt::Key_Return);
    settle();
    ASSERT_EQ(window->top<CompGuestDialog>(), dialog) << "kept open without a category";
    EXPECT_TRUE(dialog->errorText()->isVisible());
    EXPECT_EQ(dialog->errorText()->text(), english->compCategoryRequired());

    // Choosing takes the error away by itself, before anything is submitted again.
    dialog->choice(CompCategory::Women)->activate();
    settle();
    EXPECT_FALSE(dialog->errorText()->isVisible());
    EXPECT_TRUE(dialog->choice(CompCategory::Women)->isSelected());
    press(dialog->addButton());
    ASSERT_TRUE(adding->finish());
    EXPECT_EQ(window->top<CompGuestDialog>(), nullptr);
    ASSERT_TRUE(runUntil([&] { return guests(QStringLiteral("cats")).size() == 1; }));
    const Scorecard gala = guests(QStringLiteral("cats")).front();
    EXPECT_EQ(gala.climberName, QStringLiteral("Gala"));
    EXPECT_TRUE(gala.guest);
    // The choice Women is stored as "f", in an entrant document that has the same id as the
    // guest's scorecard.
    EXPECT_EQ(stored(QStringLiteral("competitions/cats/entrants/") + gala.uid)->value("category"), Value("f"));
    EXPECT_EQ(noteText(), QString());
}

TEST_F(CompGuestDialogTest, withoutCategoriesNoChoiceIsShownAndBlankNamesOrCancelAddNothing)
{
    CompGuestDialog* dialog = openFrom(QStringLiteral("plain"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<CompCategoryChoice*>(), nullptr);
    // Three spaces trim to an empty name. Unlike a missing category, this does not keep the dialog
    // open: Return ends the task and no guest is added.
    QTest::keyClicks(dialog->nameField(), QStringLiteral("   "));
    QTest::keyClick(dialog->nameField(), Qt::Key_Return);
    ASSERT_TRUE(adding->finish());

    dialog = openFrom(QStringLiteral("plain"));
    ASSERT_NE(dialog, nullptr);
    QTest::keyClicks(dialog->nameField(), QStringLiteral("Gus"));
    // A usable name is in the field, so it is Escape alone that keeps the guest from being added.
    QTest::keyClick(dialog, Qt::Key_Escape);
    ASSERT_TRUE(adding->finish());

    dialog = openFrom(QStringLiteral("plain"));
    ASSERT_NE(dialog, nullptr);
    QTest::keyClicks(dialog->nameField(), QStringLiteral("Gus"));
    press(dialog->cancelButton());
    ASSERT_TRUE(adding->finish());
    settle();
    // One check for all three openings above: the blank name, Escape and the Cancel button.
    EXPECT_TRUE(guests(QStringLiteral("plain")).empty());

    dialog = openFrom(QStringLiteral("plain"));
    QTest::keyClicks(dialog->nameField(), QStringLiteral("Gus"));
    QTest::keyClick(dialog->nameField(), Qt::Key_Return);
    ASSERT_TRUE(adding->finish());
    // The same name sent with Return does arrive, which shows that the empty list above came from
    // the way the dialog was closed.
    ASSERT_TRUE(runUntil([&] { return guests(QStringLiteral("plain")).size() == 1; }));
    // With no category chosen only the scorecard is written, so nothing exists under entrants for
    // this guest.
    EXPECT_FALSE(exists(QStringLiteral("competitions/plain/entrants/") + guests(QStringLiteral("plain")).front().uid));
}

TEST_F(CompGuestDialogTest, aRefusedAddShowsTheErrorNote)
{
    // A competition of somebody else: the rules refuse the organiser's guest.
    seed(QStringLiteral("competitions/theirs"), ValueMap{{"creatorId", "someone"}, {"name", "Theirs"}, {"draft", false},
                                                       {"useCategories", false}});
    CompGuestDialog* dialog = openFrom(QStringLiteral("theirs"));
    ASSERT_NE(dialog, nullptr);
    QTest::keyClicks(dialog->nameField(), QStringLiteral("Gus"));
    QTest::keyClick(dialog->nameField(), Qt::Key_Return);
    // The task ends normally although the write was refused; the refusal shows only as the note
    // checked next.
    ASSERT_TRUE(adding->finish());
    EXPECT_FALSE(noteText().isEmpty());
}

TEST_F(CompGuestDialogTest, pictures)
{
    for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        CompGuestDialog* dialog = openFrom(QStringLiteral("cats"), mode);
        ASSERT_NE(dialog, nullptr);
        dialog->nameField()->insert(QStringLiteral("Gala Nováková"));
        // Submitting without a category brings up the error for the first picture; choosing one
        // below clears it for the second.
        dialog->submit();
        settle();
        takePicture(*window->window(), QStringLiteral("comp_guest_dialog_refused_") + modeName(mode));
        dialog->choice(CompCategory::Women)->activate();
        settle();
        takePicture(*window->window(), QStringLiteral("comp_guest_dialog_") + modeName(mode));
        // Closes the dialog so that the task can end before the next round replaces it.
        press(dialog->cancelButton());
        ASSERT_TRUE(adding->finish());
    }
}

// The dialog in the languages with the longest words: both actions whole (a row that has no room
// for them puts one above the other).
TEST_F(CompGuestDialogTest, itsActionsShowWholeInEveryLanguage)
{
    // The dialog is made before it is in the window: it reads the app's language, as the app looks
    // it up.
    setCatalogueLookup([](const QWidget* widget) { return l10nOf(widget); });
    // The locale in AppStrings is shared by the whole program, so it is remembered here and put
    // back after the loop for the tests that follow.
    const l10n::Locale before = AppStrings::locale();
    for (const QString shown : {QStringLiteral("uk"), QStringLiteral("sk"), QStringLiteral("en")}) {
        language = shown;
        // Both sources of words change together: language goes to the window through openFrom,
        // AppStrings serves a look-up made before the dialog is in the window.
        AppStrings::update(l10n::Locale(shown), l10n::Locale(shown));
        CompGuestDialog* dialog = openFrom(QStringLiteral("cats"));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->cancelButton()->label(), l10nOf(dialog)->commonCancel());
        takePicture(*window->window(), QStringLiteral("comp_guest_dialog_") + shown);
        const QRect cancel = dialog->cancelButton()->geometry();
        const QRect add = dialog->addButton()->geometry();
        // Holds for either layout, side by side or one above the other: edges may touch, but no
        // pixel may belong to both buttons.
        EXPECT_FALSE(cancel.intersects(add));
        press(dialog->cancelButton());
        ASSERT_TRUE(adding->finish());
    }
    AppStrings::update(before, before);
}

}  // namespace
}  // namespace vrex::testing
