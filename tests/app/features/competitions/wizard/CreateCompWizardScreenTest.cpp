// The wizard's page as the competitions feature registers it, in a routed English window of the
// organiser's session on the embedded backend with the app's rules, its file store and the manual
// clock: typing writes one draft after the pause, the steps through the footer by mouse and key,
// the wall picker over the organiser's own walls (search, choice, an empty list), the cover picked
// and uploaded, finishing in place of the wizard, the edit written on leaving; pictures of each step
// and of the picker in light and dark.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/io/picker/ImagePicker.h"
#include "core/localization/Localization.h"
#include "core/router/ScreenBuilders.h"
#include "core/routes/widgets/CoAuthorsEditor.h"
#include "core/routes/widgets/AuthorChip.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/FormTextField.h"
#include "core/widgets/GradientButton.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/KeyTapDetector.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/controls/SearchField.h"
#include "core/widgets/controls/ToggleSwitch.h"
#include "features/accounts/data/AccountsProviders.h"
#include "features/competitions/data/CompetitionsSessionOverrides.h"
#include "features/competitions/presentation/CompetitionsScreens.h"
#include "features/competitions/presentation/boulders/CompBouldersEditor.h"
#include "features/competitions/presentation/providers/CompetitionProviders.h"
#include "features/competitions/presentation/wizard/CompImagePickerTile.h"
#include "features/competitions/presentation/wizard/CompWallPickerSheet.h"
#include "features/competitions/presentation/wizard/CompWizardFrame.h"
#include "features/competitions/presentation/wizard/CompWizardSteps.h"
#include "features/competitions/presentation/wizard/CreateCompWizardScreen.h"
#include "features/walls/data/WallsProviders.h"
#include "platform/motion/MotionSettings.h"
#include "platform/router/PageHost.h"
#include "tests/app/core/layout/LayoutFixture.h"
#include "tests/app/features/competitions/wizard/CompWizardFixture.h"
#include "tests/support/Pictures.h"
#include "tests/support/ScriptedImagePicker.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <deque>

namespace vrex::testing {
namespace {

using namespace std::chrono_literals;

// Drives the wizard as a user would, with mouse and keys sent to its widgets, then compares the
// form state and the stored documents. Each test calls open(), acts, moves the manual clock past
// the pause where a write is due, and calls settle() before it reads anything. The backend belongs
// to the base fixture and outlives the window, so a second open() in the same test shows what the
// first one stored. Pointers to widgets do not survive that second call.
class CreateCompWizardScreenTest : public CompWizardTest {
protected:
    // The base goes first, since the parts below build on its backend and clock. The catalogue
    // lookup and the picker are installed outside the fixture, so whatever is set here has to be
    // taken back in TearDown.
    void SetUp() override
    {
        CompWizardTest::SetUp();
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        // The lambda holds this and ignores the widget it is asked about: every lookup gets
        // English, whatever the language of the machine.
        setCatalogueLookup([this](const QWidget*) { return english; });
        ImagePicker::install(picker);
    }
    // Runs in the reverse order of the set-up. The window goes while the picker and the catalogue
    // are still installed, settle() lets the work its closing started run out, and only then are
    // both taken away. The lookup must not stay behind, because it points into this fixture.
    void TearDown() override
    {
        window.reset();
        settle();
        ImagePicker::install(nullptr);
        setCatalogueLookup({});
        CompWizardTest::TearDown();
    }

    // Mounts a new window on the same backend and returns the wizard on top of it. The old window
    // is destroyed and settled first, so work started by its closing is done before the new one
    // reads the database. Callers must replace every widget pointer they held before the call.
    CreateCompWizardScreen* open(const QString& location = QStringLiteral("/comp-panel/create"), ThemeMode mode = ThemeMode::light)
    {
        window.reset();
        settle();
        std::vector<providers::Override> overrides;
        // Puts the repository on the fixture's own database and file store, so that seeded
        // documents are visible to the wizard and its writes can be read back by the test.
        overrides.push_back(competitionRepositoryProvider.overrideWith([this](providers::Ref&) -> std::shared_ptr<CompetitionRepository> {
            return std::make_shared<CompetitionRepositoryImpl>(db(), backend->storage());
        }));
        for (auto& more : competitionsSessionOverrides()) overrides.push_back(std::move(more));
        for (auto& more : accountSessionOverrides()) overrides.push_back(std::move(more));
        for (auto& more : wallsSessionOverrides()) overrides.push_back(std::move(more));
        auto screens = std::make_shared<ScreenBuilders>();
        registerCompetitionsScreens(*screens);
        router::RouteList pages;
        // The fixed path is listed before the pattern below it, because "create" would also fit as
        // a :compId.
        pages.push_back(RoutedWindow::page(QStringLiteral("/comp-panel/create"), *screens->find(QStringLiteral("CreateCompWizardScreen"))));
        // Stands in for the organiser's page: it records only the kind and the id it was opened
        // with, which is enough to tell where finishing leads.
        pages.push_back(RoutedWindow::page(QStringLiteral("/comp-panel/:compId"), [](const router::RouteState& state) -> QWidget* {
            return new OpenedPage(QStringLiteral("organizer"), state.param(QStringLiteral("compId")));
        }));
        window = std::make_unique<RoutedWindow>(std::move(overrides), mode, std::move(pages));
        // A fixed size keeps the pictures comparable from run to run.
        window->window()->resize(QSize(520, 900));
        // The texts are provided before the wizard is pushed, so the page finds English when it is
        // built.
        localizationScope.provide(window->window(), Localization::of(l10n::Locale(u"en")));
        // Several checks depend on keyboard focus, which Qt gives only to widgets of the active
        // window.
        window->window()->activateWindow();
        settle();
        // The wizard is pushed over the window's first page rather than opened as the only one, so
        // a test can pop it or see it replaced at the same depth.
        window->router().push(location);
        settle();
        return onTop();
    }
    CreateCompWizardScreen* onTop() const { return window->top<CreateCompWizardScreen>(); }
    // Stores a wall of the organiser; fields such as a map picture come in through more. createdAt
    // is the manual clock's time, so walls seeded without moving the clock share one moment and
    // their order must not be relied on.
    void seedWall(const QString& id, const QString& name, const ValueMap& more = {})
    {
        ValueMap data{{"name", name}, {"creatorId", organizer}, {"createdAt", now()}, {"location", "Bratislava"}};
        for (const auto& [key, value] : more) data.insert(key, value);
        seed(QStringLiteral("walls/") + id, data);
    }
    // Presses the centre of the widget and settles, so the effect can be checked on the next line.
    // The pause before a save is not passed by this; that takes clock.advance.
    void click(QWidget* widget)
    {
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        settle();
    }
    // Sends real key events to the inner line edit, so the field's own change handling runs as it
    // does for a user. It does not settle, which leaves the caller free to type into several
    // fields first.
    static void type(FormTextField* field, const QString& text)
    {
        field->lineEdit()->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(field->lineEdit(), text);
    }
    // Looks the sheet up afresh each time and gives null when there is none. A sheet that was
    // closed but not yet deleted is still found, so a test has to run the deferred deletes before
    // it expects null.
    CompWallPickerSheet* picker_() const { return window->window()->findChild<CompWallPickerSheet*>(); }
    static QString modeName(ThemeMode mode) { return mode == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"); }

    std::shared_ptr<const l10n::AppLocalizations> english;
    // Answers the wizard's requests for a picture from a queue. A test pushes the files before it
    // triggers the pick.
    std::shared_ptr<ScriptedImagePicker> picker = std::make_shared<ScriptedImagePicker>();
    std::unique_ptr<RoutedWindow> window;
    // Scales motion durations to zero for the life of the fixture, so no test has to wait for an
    // animation.
    motion::ScopedDurationScale instant{0};
};

// Two fields are edited 300 ms apart and must end up in a single document. The steps are then
// walked with that draft in place, to show that moving about creates no other.
TEST_F(CreateCompWizardScreenTest, typingWritesOneDraftAfterThePauseAndTheFooterWalksTheSteps)
{
    CreateCompWizardScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->stepOne(), nullptr);
    EXPECT_EQ(screen->titleText()->text(), QStringLiteral("New competition"));
    EXPECT_FALSE(screen->saveIndicator()->isVisible());
    EXPECT_EQ(screen->footer()->hintText()->text(), QStringLiteral("Everything saves as you go – you can leave and come back"));
    EXPECT_FALSE(screen->footer()->backButton()->isVisible());
    EXPECT_EQ(screen->footer()->primaryButton()->label(), QStringLiteral("Next"));

    type(screen->stepOne()->nameField(), QStringLiteral("Spring Cup"));
    // Less than the 700 ms pause, so the second field is typed while the first edit is still
    // waiting.
    clock.advance(300ms);
    type(screen->stepOne()->locationField(), QStringLiteral("Hall"));
    settle();
    // At 300 ms nothing may be stored, although all pending events have run: only the clock
    // releases the write.
    EXPECT_TRUE(competitions().empty());
    // The clock now stands at 1000 ms, a whole pause after the second edit.
    clock.advance(700ms);
    settle();
    ASSERT_EQ(competitions().size(), 1u);
    EXPECT_EQ(competitions()[0].second.value(QStringLiteral("name")), Value("Spring Cup"));
    EXPECT_EQ(competitions()[0].second.value(QStringLiteral("location")), Value("Hall"));
    EXPECT_EQ(screen->saveIndicator()->text(), QStringLiteral("Saved"));
    // Once the draft is read, the hint lists what is missing.
    EXPECT_EQ(screen->footer()->hintText()->text(), QStringLiteral("Still missing: cover photo, password, boulders (0/1)"));

    // The next button by key, then by mouse; back by mouse.
    screen->footer()->primaryButton()->setFocus(Qt::TabFocusReason);
    // Return on the focused button must do the same as a click, so the step goes from 0 to 1.
    QTest::keyClick(screen->footer()->primaryButton(), Qt::Key_Return);
    settle();
    EXPECT_EQ(screen->state()->step(), 1);
    EXPECT_TRUE(screen->stepTwo()->isVisible());
    EXPECT_EQ(screen->stepDots()->step(), 1);
    click(screen->footer()->primaryButton());
    EXPECT_EQ(screen->state()->step(), 2);
    EXPECT_EQ(screen->footer()->primaryButton()->label(), QStringLiteral("Finish competition"));
    // The last step can be reached with an incomplete draft; it is the finish button that holds
    // the organiser back.
    EXPECT_FALSE(screen->footer()->primaryEnabled()) << "something is missing";
    click(screen->footer()->backButton());
    EXPECT_EQ(screen->state()->step(), 1);
    // Still the one draft from the pause: going forward twice and back once added no document.
    EXPECT_EQ(competitions().size(), 1u);
}

// Follows one wall from the list to the stored competition and back to no link. Of the two walls
// offered only w1 has a map picture, which is why it is the one chosen.
TEST_F(CreateCompWizardScreenTest, theWallPickerOffersOwnWallsBySearchAndLinksTheChoice)
{
    seedWall(QStringLiteral("w1"), QStringLiteral("North Hall"), {{"mapImageUrl", serverFile(QStringLiteral("walls/w1/map.jpg"))}});
    seedWall(QStringLiteral("w2"), QStringLiteral("South Cave"));
    // Belongs to another user and must stay out of the list.
    seed(QStringLiteral("walls/w3"), ValueMap{{"name", "Someone else's"}, {"creatorId", climber}, {"createdAt", now()}});
    CreateCompWizardScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    ActionButton* pick = screen->stepOne()->pickWallButton();
    EXPECT_EQ(pick->objectName(), QStringLiteral("compPickWallButton"));
    EXPECT_EQ(pick->label(), QStringLiteral("Select a wall"));
    click(pick);
    CompWallPickerSheet* sheet = picker_();
    ASSERT_NE(sheet, nullptr);
    // Three walls are stored, but only w1 and w2 were created by the organiser.
    EXPECT_EQ(sheet->rows().size(), 2u);
    // The field has focus as soon as the sheet opens, so the keys below need no click first.
    EXPECT_TRUE(sheet->searchField()->input()->hasFocus());
    // Upper case on purpose: "HALL" has to find "North Hall" and leave "South Cave" out.
    QTest::keyClicks(sheet->searchField()->input(), QStringLiteral("HALL"));
    settle();
    ASSERT_EQ(sheet->rows().size(), 1u);
    EXPECT_EQ(sheet->rows()[0]->wallId(), QStringLiteral("w1"));
    // The key is added to what is there, so the search is now "HALLx" and fits neither wall.
    QTest::keyClicks(sheet->searchField()->input(), QStringLiteral("x"));
    settle();
    EXPECT_TRUE(sheet->rows().empty());
    EXPECT_TRUE(sheet->emptyText()->isVisible());
    EXPECT_EQ(sheet->emptyText()->text(), QStringLiteral("No walls found"));
    sheet->searchField()->clear();
    settle();
    ASSERT_EQ(sheet->rows().size(), 2u);
    // The light picture takes the sheet that is already open. The dark one needs a new window, so
    // the wizard and its sheet are opened again and screen is set anew, its old target being gone.
    for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        if (mode == ThemeMode::dark) {
            screen = open(QStringLiteral("/comp-panel/create"), mode);
            click(screen->stepOne()->pickWallButton());
        }
        takePicture(*window->window(), QStringLiteral("comp_wizard_wall_picker_") + modeName(mode));
    }
    // The earlier sheet went with the light window; the pointer has to be fetched again before it
    // is used.
    sheet = picker_();
    ASSERT_NE(sheet, nullptr);
    // Newest first: South Cave was stored last but at the same time; pick North Hall by key.
    CompWallRow* north = sheet->rows()[0]->wallId() == QStringLiteral("w1") ? sheet->rows()[0] : sheet->rows()[1];
    north->setFocus(Qt::TabFocusReason);
    QTest::keyClick(north, Qt::Key_Space);
    settle();
    // A deleteLater is not carried out by ordinary event processing at this level, so the closed
    // sheet would still be found as a child without this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(picker_(), nullptr);
    EXPECT_EQ(screen->state()->form().linkedWallId, QStringLiteral("w1"));
    // Choosing a wall that has a map also sets the form to take its map from there.
    EXPECT_TRUE(screen->state()->form().mapFromWall);
    EXPECT_TRUE(screen->stepOne()->linkedWallCard()->isVisible());
    EXPECT_EQ(screen->stepOne()->wallNameText()->text(), QStringLiteral("North Hall"));
    // The choice is saved through the same pause as typed text, and it is the first change here,
    // so it also creates the draft.
    clock.advance(700ms);
    settle();
    ASSERT_EQ(competitions().size(), 1u);
    EXPECT_EQ(competitions()[0].second.value(QStringLiteral("linkedWallId")), Value("w1"));
    EXPECT_EQ(competitions()[0].second.value(QStringLiteral("mapFromWall")), Value(true));

    // "Change" unlinks; the picker button is back.
    click(screen->stepOne()->changeWallButton());
    // Only the form is checked here; the clock is not moved again, so the stored document is not
    // read after the unlinking.
    EXPECT_FALSE(screen->state()->form().linkedWallId);
    EXPECT_TRUE(screen->stepOne()->pickWallButton()->isVisible());
}

// No wall is seeded, which is the whole set-up of this case.
TEST_F(CreateCompWizardScreenTest, anOrganiserWithoutWallsReadsNoWallsOnADisabledButton)
{
    CreateCompWizardScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    ActionButton* button = screen->stepOne()->pickWallButton();
    EXPECT_EQ(button->label(), QStringLiteral("No walls"));
    // Shown as disabled, its label the reason: it takes no taps and no keyboard, and is drawn faint.
    EXPECT_FALSE(button->hasOnTap());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    // A click is sent all the same, to show that no sheet opens from it.
    click(button);
    EXPECT_EQ(picker_(), nullptr);
    // It does not look like a button that works: the same button with an action is drawn otherwise.
    const QImage disabled = button->grab().toImage();
    // An empty function still counts as an action, so the button is drawn as usable although it
    // would do nothing.
    button->setAction([] {});
    const QImage usable = button->grab().toImage();
    // Taking the action away must bring the first look back exactly. The equal third picture shows
    // that the difference between the first two comes from the action and not from chance in the
    // drawing.
    button->setAction({});
    EXPECT_NE(disabled, usable);
    EXPECT_EQ(button->grab().toImage(), disabled);
}

// Fills a draft until nothing is missing, reopens it from the database in both themes, and
// finishes it in the last window. The id taken in the first window ties the rounds together.
TEST_F(CreateCompWizardScreenTest, aCompleteDraftFinishesInPlaceOfTheWizard)
{
    const QString cover = photoFile(QStringLiteral("cover"));
    // One answer holding one file, used up by the key press on the cover tile below.
    picker->answers.push_back({cover});
    CreateCompWizardScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    type(screen->stepOne()->nameField(), QStringLiteral("Cup"));
    type(screen->stepOne()->locationField(), QStringLiteral("Hall"));
    type(screen->stepOne()->passwordField(), QStringLiteral("tops"));
    EXPECT_EQ(screen->stepOne()->passwordField()->lineEdit()->echoMode(), QLineEdit::Password);
    click(screen->stepOne()->eyeButton());
    EXPECT_EQ(screen->stepOne()->passwordField()->lineEdit()->echoMode(), QLineEdit::Normal);
    screen->stepOne()->coverTile()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(screen->stepOne()->coverTile(), Qt::Key_Return);
    settle();
    // The clock has not moved since the typing, so the draft exists because a cover was picked:
    // the pick does not wait for the pause.
    ASSERT_TRUE(screen->state()->competitionId());
    const QString id = *screen->state()->competitionId();
    EXPECT_TRUE(screen->stepOne()->coverTile()->hasImage());
    // Lets the pause run out, so the typed name, location and password are in the document before
    // it is opened again.
    clock.advance(700ms);
    settle();
    // The boulder lies under the competition, so it can be seeded only once the id is known. It is
    // the last thing the draft lacks.
    seedBoulder(id, QStringLiteral("b1"), 0);
    settle();
    click(screen->footer()->primaryButton());
    click(screen->footer()->primaryButton());
    ASSERT_EQ(screen->state()->step(), 2);
    // Each round opens the stored draft by its id in a new window and walks it from the first step
    // to the last. The light round comes first because it sets the switches that the dark round
    // relies on.
    for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        CreateCompWizardScreen* shown = open(QStringLiteral("/comp-panel/create?id=") + id, mode);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->titleText()->text(), QStringLiteral("Competition draft"));
        EXPECT_EQ(shown->stepOne()->nameField()->text(), QStringLiteral("Cup"));
        takePicture(*window->window(), QStringLiteral("comp_wizard_step1_") + modeName(mode));
        click(shown->footer()->primaryButton());
        ASSERT_NE(shown->stepTwo()->findChild<CompBouldersEditor*>(), nullptr);
        EXPECT_EQ(shown->stepTwo()->findChild<CompBouldersEditor*>()->rows().size(), 1u);
        takePicture(*window->window(), QStringLiteral("comp_wizard_step2_") + modeName(mode));
        shown->stepThree();
        click(shown->footer()->primaryButton());
        // Only the light round switches these on; a second click in the dark round would switch
        // them off. The dark window still has to show the minutes field, which proves that the
        // setting was stored and read back.
        if (mode == ThemeMode::light) {
            click(shown->stepThree()->timeLimitSwitch());
            click(shown->stepThree()->scheduleSwitch());
        }
        EXPECT_TRUE(shown->stepThree()->minutesField()->isVisible());
        takePicture(*window->window(), QStringLiteral("comp_wizard_step3_") + modeName(mode));
    }
    // The earlier pointer died with the first window; the dark wizard is the one now on top.
    screen = onTop();
    ASSERT_EQ(screen->state()->step(), 2);
    // The schedule was switched on but no start was picked, so the row shows a dash and the
    // finished document holds null.
    EXPECT_EQ(screen->stepThree()->startText()->text(), QStringLiteral("—"));
    EXPECT_TRUE(screen->footer()->primaryEnabled());
    click(screen->footer()->primaryButton());
    settle();
    ASSERT_NE(window->opened(), nullptr);
    EXPECT_EQ(window->opened()->kind(), QStringLiteral("organizer"));
    EXPECT_EQ(window->opened()->id(), id);
    // Two pages as before finishing: a push would have made three and left the wizard to go back
    // to.
    EXPECT_EQ(window->stackSize(), 2u) << "the wizard was replaced";
    const ValueMap data = *stored(QStringLiteral("competitions/") + id);
    // Finishing removes the field altogether instead of setting it to false.
    EXPECT_FALSE(data.contains(QStringLiteral("draft")));
    EXPECT_EQ(data.value(QStringLiteral("isHiddenFromWalls")), Value(true));
    // Nobody typed 30: it is the length that comes with switching the limit on.
    EXPECT_EQ(data.value(QStringLiteral("durationMinutes")), Value(30));
    EXPECT_EQ(data.value(QStringLiteral("scheduledStartAt")), Value(nullptr));
}

// Covers the gap between an edit and its save. The wizard is popped 300 ms into the 700 ms pause,
// and the text must reach the database although the clock never gets to the end of it.
TEST_F(CreateCompWizardScreenTest, anEditIsStillWrittenWhenTheWizardIsLeftDuringThePause)
{
    CreateCompWizardScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    awaitTask(screen->state()->next());
    type(onTop()->stepOne()->nameField(), QStringLiteral("Late"));
    settle();
    clock.advance(300ms);
    // A QPointer becomes null when its object is deleted, so it can show later that the wizard is
    // really gone.
    const QPointer<CreateCompWizardScreen> leaving = onTop();
    // Guards the test itself: had the save run already, leaving would have nothing left to write.
    ASSERT_TRUE(leaving->state()->saveScheduled());
    window->router().pop();
    settle();
    // Carries out the deletion of the popped page, so that everything tied to the wizard's end has
    // happened; the settle() after it lets the write finish.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle();
    EXPECT_TRUE(leaving.isNull());
    ASSERT_EQ(competitions().size(), 1u);
    EXPECT_EQ(competitions()[0].second.value(QStringLiteral("name")), Value("Late"));
}

// Replaces both pickers with coroutines that note what they were asked and answer at once, so the
// bounds can be checked without a dialog.
TEST_F(CreateCompWizardScreenTest, theStartIsPickedWithinItsBoundsWithSecondsCleared)
{
    CreateCompWizardScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    awaitTask(screen->state()->next());
    awaitTask(screen->state()->next());
    CompStepThreeBody* three = screen->stepThree();
    std::optional<DatePickerOptions> askedDate;
    std::optional<TimePickerOptions> askedTime;
    three->setPickers(
        [&](QWidget*, DatePickerOptions options) -> QCoro::Task<std::optional<QDate>> {
            askedDate = options;
            // Answers with the last day allowed, which tests that the upper bound itself is
            // accepted.
            co_return std::optional<QDate>(options.last);
        },
        [&](QWidget*, TimePickerOptions options) -> QCoro::Task<std::optional<int>> {
            askedTime = options;
            // Minutes since midnight: 18 * 60 + 45 = 1125, which is 18:45.
            co_return std::optional<int>(18 * 60 + 45);
        });
    click(three->scheduleSwitch());
    three->startRow()->setFocus(Qt::TabFocusReason);
    // One key press on the row asks for the date and then for the time.
    QTest::keyClick(three->startRow(), Qt::Key_Space);
    settle();
    // The manual clock stands still meanwhile, so this is the same moment from which the wizard
    // worked out its bounds.
    const QDateTime now = clock.now().toLocalTime();
    ASSERT_TRUE(askedDate && askedTime);
    // 86,400 s is one day back and 31,536,000 s is 365 days ahead.
    EXPECT_EQ(askedDate->first, now.addSecs(-86'400).date());
    EXPECT_EQ(askedDate->last, now.addSecs(31'536'000).date());
    EXPECT_EQ(askedDate->initial, now.date());
    // The time picker starts at the present minute of the day; 14:30 would be 14 * 60 + 30 = 870.
    EXPECT_EQ(askedTime->initialMinutes, now.time().hour() * 60 + now.time().minute());
    // Built from hours and minutes only, so an equal start in the form has its seconds at zero
    // whatever the clock showed.
    const QDateTime picked(now.addSecs(31'536'000).date(), QTime(18, 45), Qt::LocalTime);
    EXPECT_EQ(screen->state()->form().scheduledStart, picked);
    clock.advance(700ms);
    settle();
    EXPECT_EQ(competitions()[0].second.value(QStringLiteral("scheduledStartAt")), Value(firestore::Timestamp::fromDateTime(picked)));
}

// Opens one draft three times, as the creator, as a co-organiser and as the creator again. The
// acting user is changed before each open(), so that the chips are built for that person.
TEST_F(CreateCompWizardScreenTest, coOrganisersAreHeldToFiveAndRemovedOnlyByTheCreatorOrAnAdministrator)
{
    // The climber is one of the five, so the second part can open the draft as a co-organiser. Ids
    // and names are parallel lists: the same position means the same person.
    const QStringList five{QStringLiteral("u1"), QStringLiteral("u2"), QStringLiteral("u3"), QStringLiteral("u4"), climber};
    const QStringList names{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("Cyril")};
    seedCompetition(QStringLiteral("d5"), ValueMap{{"draft", true}, {"coAuthorIds", firestore::ValueList(five.begin(), five.end())},
                                                   {"coAuthorNames", firestore::ValueList(names.begin(), names.end())}});
    CreateCompWizardScreen* screen = open(QStringLiteral("/comp-panel/create?id=d5"));
    ASSERT_NE(screen, nullptr);
    CoAuthorsEditor* editor = screen->coAuthorsEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->chips().size(), 6u) << "the creator and five co-organisers";
    EXPECT_EQ(editor->addChip(), nullptr) << "the fifth hides the add chip";
    // Chip 0 is the creator, so chip 1 is the first co-organiser.
    EXPECT_NE(editor->chips()[1]->removeButton(), nullptr) << "the creator removes";

    // A co-organiser who is neither the creator nor an administrator removes nobody.
    actAs(QStringLiteral("climber"));
    screen = open(QStringLiteral("/comp-panel/create?id=d5"));
    ASSERT_NE(screen, nullptr);
    editor = screen->coAuthorsEditor();
    ASSERT_EQ(editor->chips().size(), 6u);
    // Starts at 1 to leave out the creator's own chip.
    for (std::size_t i = 1; i < editor->chips().size(); ++i) EXPECT_EQ(editor->chips()[i]->removeButton(), nullptr);

    // Removing one by the creator writes both lists at once.
    actAs(QStringLiteral("organizer"));
    screen = open(QStringLiteral("/comp-panel/create?id=d5"));
    // The index counts chips, with the creator at 0, so 5 is the last co-organiser, the climber.
    screen->coAuthorsEditor()->removeAt(5);
    settle();
    const ValueMap data = *stored(QStringLiteral("competitions/d5"));
    // toList gives a null pointer when the value is not a list, so this has to hold before the
    // size is read.
    ASSERT_NE(data.value(QStringLiteral("coAuthorIds")).toList(), nullptr);
    EXPECT_EQ(data.value(QStringLiteral("coAuthorIds")).toList()->size(), 4u);
    EXPECT_EQ(screen->coAuthorsEditor()->chips().size(), 5u);
}

}  // namespace
}  // namespace vrex::testing
