// The training page on the embedded backend (signed in, the app's rules) and the manual clock, with
// a recording sound output: a short custom plan run through Start, Pause, Resume, Skip and its end
// into the climber's counters, Apply during a workout, picture-in-picture, the settings sheet, and
// pictures in light and dark.
#include "features/training/presentation/screen/TrainingScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/FormTextField.h"
#include "core/widgets/GradientButton.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/WidgetCatalogue.h"
#include "features/training/presentation/backdrop/DiscoBackdrop.h"
#include "features/training/presentation/screen/TrainingControlButton.h"
#include "features/training/presentation/screen/TrainingInfoSheet.h"
#include "features/training/presentation/screen/TrainingIntro.h"
#include "features/training/presentation/screen/TrainingRing.h"
#include "features/training/domain/TrainingPreset.h"
#include "features/training/presentation/screen/TrainingPlanPicker.h"
#include "features/training/presentation/screen/TrainingSettingsSheet.h"
#include "platform/motion/MotionSettings.h"
#include "platform/preferences/PreferencesStore.h"
#include "core/navigation/ShellNav.h"
#include "platform/providers/ProviderScope.h"
#include "platform/router/Router.h"
#include "platform/router/RouterView.h"
#include "core/widgets/HitArea.h"
#include "tests/app/core/services/ServicesFixture.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Pictures.h"
#include "tests/support/RouterWindow.h"
#include "tests/support/TemporaryFolders.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QVBoxLayout>

#include <chrono>

namespace vrex::testing {
namespace {

using namespace std::chrono_literals;

// Records the sound keys instead of playing them. The page holds a plain pointer to it, so it has
// to outlive the page; as a fixture member it does, because TearDown deletes the page first.
class TrainingScreenSounds final : public TrainingSoundOutput {
public:
    void play(const QString& key) override { played.push_back(key); }
    void stopAll() override { ++stops; }
    QStringList played;
    int stops = 0;
};

// Builds the real page on top of the signed-in test backend and keeps a record of what its tracker
// hooks report. A test calls open(), drives the page through its buttons or methods, moves the
// manual clock with seconds(), and then reads the page, the stored user document or the records.
class TrainingScreenTest : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        me = signInAs(QStringLiteral("jana"));
        catalogue = l10n::lookupAppLocalizations(l10n::Locale(QStringLiteral("en")));
        // The lookup is global and captures this fixture, which is why TearDown has to clear it
        // again.
        setCatalogueLookup([this](const QWidget*) { return catalogue; });
        // Each test has its own folder, so the introduction counts as unseen at the start.
        prefs = preferences::PreferencesStore::open(prefsDir.filePath(QStringLiteral("preferences.json")));
        preferences::PreferencesStore::setInstance(prefs);
    }
    void TearDown() override
    {
        // The page goes first, while the catalogue, the preferences and the backend it may still
        // use are there. Settling afterwards lets its last work finish before they are taken away.
        // In tests that use a router window, scope is null and the delete does nothing.
        delete scope;
        scope = nullptr;
        settle();
        setCatalogueLookup({});
        preferences::PreferencesStore::setInstance(nullptr);
        ServicesTest::TearDown();
    }

    // Creates the page in a fresh provider container. It can be called again in the same test once
    // the old scope is deleted; the preferences and the user then carry over, as for a second
    // visit. The default size is tall and narrow, which gives the layout with the instruction
    // card.
    TrainingScreen* open(bool dark = false, QSize size = QSize(420, 860))
    {
        container = providers::ProviderContainer::create();
        scope = new providers::ProviderScope(container, nullptr);
        root = new QWidget;
        theme = new ThemeHost(root, false);
        theme->setMode(dark ? ThemeMode::dark : ThemeMode::light);
        // Theme and language are in place on root before the page is built and put under it, so
        // the page finds them from its first use.
        localizationScope.provide(root, Localization::of(l10n::Locale(QStringLiteral("en"))));
        TrainingScreenDeps deps;
        deps.sounds = &sounds;
        deps.tracker.db = db();
        // Reads the member when it is called, so the tracker writes to the document that counter()
        // reads.
        deps.tracker.uid = [this] { return me; };
        deps.tracker.done = [this](const QString& presetId, std::int64_t seconds) {
            doneEvents.push_back({presetId, seconds});
        };
        // These two hooks store each report in order, so a test can check the last state as well
        // as the whole sequence.
        deps.tracker.nativeActive = [this](bool active) { native.push_back(active); };
        deps.tracker.keepAwake = [this](bool on) { awake.push_back(on); };
        auto* layout = new QVBoxLayout(root);
        layout->setContentsMargins(0, 0, 0, 0);
        screen = new TrainingScreen(std::move(deps));
        layout->addWidget(screen);
        scope->setChild(root);
        scope->resize(size);
        scope->show();
        settle();
        return screen;
    }

    // A plan of 9 s: prepare 2, work 3, rest 1, work 3 (two rounds of one set).
    static TrainingChoice shortPlan()
    {
        TrainingChoice choice;
        choice.presetId = QStringLiteral("custom");
        // 2 + 2 × 3 + 1 = 9. Run without a pause or skip, prepare ends at 2 s, the first work at 5
        // s, the rest at 6 s and the workout at 9 s. With one set, no set break is run.
        choice.custom = TrainingConfig{.prepare = 2, .work = 3, .rest = 1, .reps = 2, .sets = 1, .setRest = 0};
        return choice;
    }

    void settle()
    {
        // Several passes, because work that ends in one pass can queue more for the next, such as
        // a stored write whose result then updates the page.
        for (int i = 0; i < 10; ++i) drainEventsAndWorkers();
    }
    // Moves the clock second by second and settles in between, so the page and its writes have
    // caught up before the next tick. One large step would test a late timer instead.
    void seconds(int n)
    {
        for (int i = 0; i < n; ++i) {
            clock.advance(1000ms);
            settle();
        }
    }

    // Reads a number from the user's stored document. A missing document or field counts as 0,
    // since nothing has been written yet; a field of another type gives -1, so it cannot pass for
    // an empty counter.
    std::int64_t counter(const char* field)
    {
        const std::optional<ValueMap> data = stored(QStringLiteral("users/") + me);
        if (!data) return 0;
        const Value* value = data->find(QString::fromLatin1(field));
        if (!value) return 0;
        const std::int64_t* number = value->getIf<std::int64_t>();
        return number ? *number : -1;
    }

    // These two read what the page displays, not the session behind it, so they also catch a page
    // that was not updated.
    QString mainLabel() const { return screen->mainButton()->label(); }
    QString ringTime() const { return screen->ring()->content().time; }

    // Animations take no time for the whole test, so a settled page already shows its final state.
    // The ring test puts the real durations back for its own block.
    motion::ScopedDurationScale instant{0};
    // Declared before prefs so that the folder is removed after the store that uses it; members
    // are destroyed in reverse order.
    vrex::testing::TemporaryDir prefsDir;
    std::shared_ptr<preferences::PreferencesStore> prefs;
    QString me;
    std::shared_ptr<const l10n::AppLocalizations> catalogue;
    std::shared_ptr<providers::ProviderContainer> container;
    // Owned by the fixture and deleted in TearDown. The pointers below lead into the widgets under
    // it and dangle once it is deleted, until open() sets them again.
    providers::ProviderScope* scope = nullptr;
    QWidget* root = nullptr;
    ThemeHost* theme = nullptr;
    TrainingScreen* screen = nullptr;
    TrainingScreenSounds sounds;
    std::vector<std::pair<QString, std::int64_t>> doneEvents;
    std::vector<bool> awake;
    std::vector<bool> native;
};

// With no workout started, there is nothing to reset or skip, and the ring carries the plan's name
// in place of a phase.
TEST_F(TrainingScreenTest, OpensIdleWithTheWarmUpAndDisabledResetAndSkip)
{
    open();
    EXPECT_EQ(screen->session().phase(), TrainingPhase::idle);
    EXPECT_EQ(screen->ring()->content().phaseLabel, QStringLiteral("Warm-up"));
    EXPECT_EQ(mainLabel(), QStringLiteral("Start"));
    EXPECT_FALSE(screen->resetButton()->enabledLook());
    EXPECT_FALSE(screen->skipButton()->enabledLook());
    EXPECT_EQ(screen->instructionBox()->height(), 0);  // no instruction card in idle
}

TEST_F(TrainingScreenTest, ACustomPlanRunsThroughItsControlsIntoTheCounters)
{
    open();
    screen->applyChoice(shortPlan());
    // Before the start the ring already shows the length of the first phase, here the 2 s of
    // prepare.
    EXPECT_EQ(ringTime(), QStringLiteral("0:02"));
    EXPECT_EQ(screen->ring()->content().total, QStringLiteral("Total: 0:09"));
    EXPECT_EQ(screen->roundText()->text(), QStringLiteral("1 / 2"));
    EXPECT_EQ(screen->setText()->text(), QStringLiteral("1 / 1"));

    screen->mainButton()->activate();  // Start
    settle();
    EXPECT_EQ(screen->session().phase(), TrainingPhase::prepare);
    EXPECT_EQ(mainLabel(), QStringLiteral("Pause"));
    EXPECT_TRUE(screen->resetButton()->enabledLook());
    EXPECT_TRUE(screen->skipButton()->enabledLook());
    EXPECT_GT(screen->instructionBox()->height(), 0);
    EXPECT_EQ(screen->instruction()->text(), QStringLiteral("Get ready!"));

    seconds(1);
    EXPECT_EQ(ringTime(), QStringLiteral("0:01"));
    screen->mainButton()->activate();  // Pause
    settle();
    EXPECT_EQ(mainLabel(), QStringLiteral("Resume"));
    EXPECT_EQ(counter("trainingDurationSeconds"), 1);  // a pause writes its seconds
    // Longer than the whole plan, so a timer that kept running through the pause would have ended
    // the workout.
    seconds(30);                                         // paused time is not counted
    EXPECT_EQ(ringTime(), QStringLiteral("0:01"));

    screen->mainButton()->activate();  // Resume
    settle();
    // The one second of prepare left from before the pause brings the work phase.
    seconds(1);
    EXPECT_EQ(screen->session().phase(), TrainingPhase::work);
    // Leaves the work before any of its 3 s have run, which is what makes the totals below smaller
    // than the plan.
    screen->skipButton()->activate();
    settle();
    EXPECT_EQ(screen->session().phase(), TrainingPhase::rest);
    seconds(1);
    EXPECT_EQ(screen->session().phase(), TrainingPhase::work);
    EXPECT_EQ(screen->roundText()->text(), QStringLiteral("2 / 2"));
    // The full second work. No rest follows the last rep, so the workout ends here.
    seconds(3);
    EXPECT_EQ(screen->session().phase(), TrainingPhase::finished);
    EXPECT_EQ(mainLabel(), QStringLiteral("New"));
    EXPECT_TRUE(screen->resetButton()->enabledLook());
    EXPECT_FALSE(screen->skipButton()->enabledLook());
    EXPECT_EQ(screen->instruction()->text(), QStringLiteral("Training complete."));
    settle();
    EXPECT_EQ(counter("completedTrainings"), 1);
    // Seconds that ran, not the plan's 9: 1 before the pause, 1 after it, 1 of rest and 3 of work.
    // The 30 paused seconds and the 3 skipped ones are left out.
    EXPECT_EQ(counter("trainingDurationSeconds"), 6);
    ASSERT_EQ(doneEvents.size(), 1u);
    EXPECT_EQ(doneEvents[0].first, QStringLiteral("custom"));
    EXPECT_EQ(doneEvents[0].second, 5);  // the seconds since the pause's flush
    EXPECT_FALSE(sounds.played.isEmpty());
    // Calling back() on an empty vector is undefined, so this has to stop the test. The last
    // report must be off: after the end the display may sleep again.
    ASSERT_FALSE(awake.empty());
    EXPECT_FALSE(awake.back());

    screen->resetButton()->activate();
    settle();
    EXPECT_EQ(screen->session().phase(), TrainingPhase::idle);
    EXPECT_EQ(mainLabel(), QStringLiteral("Start"));
}

TEST_F(TrainingScreenTest, ApplyDuringAWorkoutStopsItAndFlushesItsTime)
{
    open();
    screen->applyChoice(shortPlan());
    screen->handleActionClick();
    settle();
    // Exactly the prepare phase, so the new plan arrives as work begins.
    seconds(2);
    TrainingChoice next;
    next.presetId = QStringLiteral("micro-repeaters");
    screen->applyChoice(next);
    settle();
    EXPECT_EQ(screen->session().phase(), TrainingPhase::idle);
    EXPECT_FALSE(screen->session().running());
    // Applying a plan writes the seconds run so far without a pause first; otherwise the reset
    // would lose them.
    EXPECT_EQ(counter("trainingDurationSeconds"), 2);
    EXPECT_EQ(screen->ring()->content().phaseLabel, QStringLiteral("Training"));
    // The ring shows the new plan's prepare time, 5 s, and nothing of the old plan.
    EXPECT_EQ(ringTime(), trainingFormatTime(next.config().prepare));
}

TEST_F(TrainingScreenTest, TheMaxHangsWarningShowsInItsRests)
{
    open();
    TrainingChoice hang;
    hang.presetId = QStringLiteral("hang-max");
    screen->applyChoice(hang);
    screen->handleActionClick();
    settle();
    // isHidden() asks whether the box itself was hidden, whatever the state of its parents, so it
    // tells the page's decision apart from the window's visibility.
    EXPECT_TRUE(screen->warningBox()->isHidden());
    // Skipping reaches the rest without running 5 s of prepare and 10 s of work on the clock.
    screen->skipPhase();  // prepare → work
    screen->skipPhase();  // work → rest
    settle();
    ASSERT_EQ(screen->session().phase(), TrainingPhase::rest);
    EXPECT_FALSE(screen->warningBox()->isHidden());
}

TEST_F(TrainingScreenTest, CompactBoxesHaveNoInstructionCard)
{
    // Wider than high, 700 to 1000, so the box counts as compact although it is over 640 high.
    open(false, QSize(1000, 700));
    EXPECT_TRUE(screen->layoutFlags().compact);
    // The workout has to run for this check to mean anything: in idle the card has no height in
    // the tall layout either.
    screen->handleActionClick();
    settle();
    EXPECT_EQ(screen->instructionBox()->height(), 0);
    EXPECT_EQ(screen->resetButton()->width(), 44);
}

TEST_F(TrainingScreenTest, PictureInPictureShowsTheOverlay)
{
    open();
    screen->applyChoice(shortPlan());
    screen->setPictureInPicture(true);
    EXPECT_TRUE(screen->pipOverlay()->isVisible());
    // The backdrop rests while the overlay covers the page and comes back when the overlay is
    // closed.
    EXPECT_FALSE(screen->backdrop()->inputs().active);
    EXPECT_EQ(screen->pipOverlay()->timeText(), QStringLiteral("0:02"));
    EXPECT_EQ(screen->pipOverlay()->totalText(), QStringLiteral("Total: 0:09"));
    screen->handleActionClick();
    settle();
    // The whole plan in one go. At the end the overlay shows a tick in place of the time and drops
    // the total.
    seconds(9);
    EXPECT_EQ(screen->pipOverlay()->timeText(), QStringLiteral("\u2713"));
    EXPECT_TRUE(screen->pipOverlay()->totalText().isEmpty());
    screen->setPictureInPicture(false);
    EXPECT_FALSE(screen->pipOverlay()->isVisible());
    EXPECT_TRUE(screen->backdrop()->inputs().active);
}

TEST_F(TrainingScreenTest, TheSheetAppliesOnlyOnApply)
{
    open();
    std::optional<TrainingChoice> applied;
    // The sheet stands alone here and hands its result to this callback, so the page can change
    // only when the test passes the choice on.
    auto sheet = std::make_unique<TrainingSettingsSheet>(screen->choice(),
                                                         [&applied](TrainingChoice choice) { applied = choice; });
    // Difficulty chips and custom fields exclude each other: a built-in plan has chips, the custom
    // plan has fields.
    EXPECT_TRUE(sheet->chipsShown());
    EXPECT_FALSE(sheet->fieldsShown());
    sheet->choosePreset(QStringLiteral("custom"));
    EXPECT_FALSE(sheet->chipsShown());
    EXPECT_TRUE(sheet->fieldsShown());
    EXPECT_EQ(screen->choice().presetId, QStringLiteral("warmup"));  // nothing changes before Apply
    // Fields are counted in config order: 0 is prepare, 3 is reps, 4 is sets. Prepare keeps its
    // zero, while reps and sets are raised to 1.
    sheet->field(0)->setText(QStringLiteral("0"));
    sheet->field(3)->setText(QStringLiteral("0"));
    sheet->field(4)->setText(QStringLiteral("0"));
    sheet->apply();
    // Stops the test if apply() did not call back, since the lines below read the optional's
    // value.
    ASSERT_TRUE(applied);
    EXPECT_EQ(applied->custom.prepare, 0);
    EXPECT_EQ(applied->custom.reps, 1);
    EXPECT_EQ(applied->custom.sets, 1);
    screen->applyChoice(*applied);
    screen->handleActionClick();
    settle();
    clock.advance(0ms);  // a 0-s phase leaves on the next turn
    settle();
    EXPECT_EQ(screen->session().phase(), TrainingPhase::work);  // no prepare: work at once
}

TEST_F(TrainingScreenTest, TheInformationSheetShowsDetailsAndSourcesOnlyWhenThePlanHasThem)
{
    open();
    // The last argument says whether the sheet follows an Apply; "Got it" exists in that case and
    // is missing when the sheet is opened just to read.
    TrainingInfoSheet custom(QStringLiteral("custom"), QStringLiteral("en"), false);
    EXPECT_EQ(custom.detailsHeading(), nullptr);
    EXPECT_EQ(custom.sourcesHeading(), nullptr);
    EXPECT_EQ(custom.gotIt(), nullptr);
    const TrainingPreset& hang = trainingPresetById(QStringLiteral("hang-max"));
    TrainingInfoSheet applied(hang.id, QStringLiteral("en"), true);
    EXPECT_NE(applied.detailsHeading(), nullptr);
    // Compared with the plan's own links, so the test still holds when sources are added or
    // removed.
    EXPECT_EQ(applied.sourcesHeading() != nullptr, !hang.links.empty());
    EXPECT_EQ(applied.linkRows().size(), hang.links.size());
    ASSERT_NE(applied.gotIt(), nullptr);
    EXPECT_EQ(applied.gotIt()->label(), QStringLiteral("Got it"));
}

TEST_F(TrainingScreenTest, TheRingArcMovesOver920MsAndJumpsUnderReducedMotion)
{
    open();
    screen->applyChoice(shortPlan());
    screen->handleActionClick();
    settle();
    {
        // Replaces the fixture's zero scale inside this block, so the arc really takes time. The
        // old scale returns at the closing brace.
        motion::ScopedDurationScale real{1};
        clock.advance(1000ms);  // prepare 2 s: half of it left
        settle();
        // The content holds the target at once, 1 s of 2 s left. The arc on screen starts from the
        // full ring and has barely moved.
        EXPECT_DOUBLE_EQ(screen->ring()->content().progress, 0.5);
        EXPECT_GT(screen->ring()->shownProgress(), 0.9);
        // Half of the 920 ms. The bounds are wide because the easing decides how far the arc has
        // come by then.
        clock.advance(460ms);
        settle();
        EXPECT_GT(screen->ring()->shownProgress(), 0.55);
        EXPECT_LT(screen->ring()->shownProgress(), 0.95);
        // 460 + 470 = 930 ms, just past the end of the movement, so the arc rests exactly on its
        // target.
        clock.advance(470ms);
        settle();
        EXPECT_DOUBLE_EQ(screen->ring()->shownProgress(), 0.5);

        motion::setReducedMotionSource([] { return true; });
        // 460 + 470 + 70 = 1000 ms completes the second second and with it the prepare phase.
        clock.advance(70ms);  // the next second: work begins, its ring full at once
        settle();
        EXPECT_EQ(screen->session().phase(), TrainingPhase::work);
        EXPECT_DOUBLE_EQ(screen->ring()->shownProgress(), screen->ring()->content().progress);
        // The source is global; left in place, it would turn off movement in later tests.
        motion::setReducedMotionSource({});
    }
}

TEST_F(TrainingScreenTest, TabChangesTellTheHostWhetherAWorkoutRunsOnTheTrainingTab)
{
    open();
    screen->applyChoice(shortPlan());
    screen->handleActionClick();
    settle();
    // Drops the reports made by the start itself, so the list below holds just those caused by
    // changing tabs.
    native.clear();
    container->read(currentTabIndexProvider.notifier())->setState(1);
    settle();
    container->read(currentTabIndexProvider.notifier())->setState(TrainingTracker::kTrainingTab);
    settle();
    // Pausing must not add a report of its own: the list has exactly four entries, one for each
    // tab change, and the return to the tab after the pause still reports true.
    screen->handleActionClick();  // paused counts as active
    settle();
    container->read(currentTabIndexProvider.notifier())->setState(0);
    settle();
    container->read(currentTabIndexProvider.notifier())->setState(TrainingTracker::kTrainingTab);
    settle();
    EXPECT_EQ(native, std::vector<bool>({false, true, false, true}));
}

TEST_F(TrainingScreenTest, TheIntroductionComesOnTheFirstVisitOnly)
{
    open();
    settle();
    ASSERT_TRUE(screen->introDone());
    EXPECT_TRUE(screen->introShown());
    EXPECT_EQ(prefs->getBool(kTrainingIntroSeenKey), std::optional<bool>(true));  // stored before showing
    // Closes the page but keeps the preferences, so the next open() is a second visit by the same
    // user.
    delete scope;
    scope = nullptr;
    settle();
    open();
    settle();
    ASSERT_TRUE(screen->introDone());
    EXPECT_FALSE(screen->introShown());
    delete scope;
    scope = nullptr;
    settle();
    // Waits for the removal to finish, so the third visit finds no stored flag and shows the
    // introduction again.
    awaitTask(prefs->remove(kTrainingIntroSeenKey));
    open();
    settle();
    EXPECT_TRUE(screen->introShown());
}

// The page in a router: the bar's button opens the settings sheet over the window; Apply resets the
// workout to the new plan and then the plan's information sheet opens with "Got it".
TEST_F(TrainingScreenTest, TheBarOpensTheSettingsAndApplyOpensTheInformation)
{
    container = providers::ProviderContainer::create();
    router::RouterConfig config;
    config.initialLocation = QStringLiteral("/training");
    // The builder is kept in the router's config, so it captures a plain pointer by value and not
    // this local variable by reference.
    TrainingScreenSounds* output = &sounds;
    std::vector<router::Route> routes{router::Route{
        .path = QStringLiteral("/training"), .builder = [output](const router::RouteState&) -> QWidget* {
            // The tracker gets no database and hooks that do nothing, because this test follows
            // the sheets and the chosen plan, not the counters.
            TrainingScreenDeps deps;
            deps.sounds = output;
            deps.tracker.uid = [] { return QString(); };
            deps.tracker.done = [](const QString&, std::int64_t) {};
            deps.tracker.nativeActive = [](bool) {};
            deps.tracker.keepAwake = [](bool) {};
            return new TrainingScreen(std::move(deps));
        }}};
    config.routes = RouterWindow::routes(routes);
    auto window = std::make_unique<RouterWindow>(
        container, std::move(config), RouterWindow::Options{.size = QSize(420, 860), .guardTaps = false, .escapeGoesBack = false});
    settle();
    auto* page = window->root()->findChild<TrainingScreen*>();
    ASSERT_NE(page, nullptr);
    // Starts a workout first, so the idle phase after Apply proves a reset and not just a page
    // that was never started.
    page->handleActionClick();
    settle();
    // Found by object name, so renaming the button in the page breaks this test and the next one.
    auto* button = page->findChild<HitArea*>(QStringLiteral("trainingSettingsButton"));
    ASSERT_NE(button, nullptr);
    button->activate();
    settle();
    // Searched from the scope and not from the page: sheets open over the whole window.
    auto* sheet = window->scope()->findChild<TrainingSettingsSheet*>();
    ASSERT_NE(sheet, nullptr);
    sheet->choosePreset(QStringLiteral("hang-max"));
    sheet->apply();
    settle();
    EXPECT_EQ(page->choice().presetId, QStringLiteral("hang-max"));
    EXPECT_EQ(page->session().phase(), TrainingPhase::idle);
    const QPointer<TrainingSettingsSheet> closed(sheet);
    EXPECT_TRUE(!closed || !closed->isVisible());
    // Nothing is pressed between Apply and this search; the information sheet has to open by
    // itself, and with its "Got it" button.
    auto* info = window->scope()->findChild<TrainingInfoSheet*>();
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->gotIt(), nullptr);
    EXPECT_TRUE(info->isVisible());
    // Taken before the press. It becomes null if closing deletes the sheet, so a deleted sheet and
    // a hidden one both count as closed.
    const QPointer<TrainingInfoSheet> acknowledged(info);
    info->gotIt()->activate();
    settle();
    EXPECT_TRUE(!acknowledged || !acknowledged->isVisible());
    // Destroys the window while the sounds it points to still exist, then lets its remaining
    // events run out.
    window.reset();
    settle();
}

// The plan is chosen with the kit's picker in the theme's look, from the keyboard too: Enter opens
// the sheet of plans on the chosen one, the arrows and Enter pick; on the field, the arrows, Home
// and End step through the plans.
TEST_F(TrainingScreenTest, ThePlanIsPickedInTheKitsPickerByKeyboard)
{
    container = providers::ProviderContainer::create();
    router::RouterConfig config;
    config.initialLocation = QStringLiteral("/training");
    TrainingScreenSounds* output = &sounds;
    std::vector<router::Route> routes{router::Route{
        .path = QStringLiteral("/training"), .builder = [output](const router::RouteState&) -> QWidget* {
            TrainingScreenDeps deps;
            deps.sounds = output;
            deps.tracker.uid = [] { return QString(); };
            deps.tracker.done = [](const QString&, std::int64_t) {};
            deps.tracker.nativeActive = [](bool) {};
            deps.tracker.keepAwake = [](bool) {};
            return new TrainingScreen(std::move(deps));
        }}};
    config.routes = RouterWindow::routes(routes);
    auto window = std::make_unique<RouterWindow>(
        container, std::move(config), RouterWindow::Options{.size = QSize(420, 860), .guardTaps = false, .escapeGoesBack = false});
    settle();
    auto* page = window->root()->findChild<TrainingScreen*>();
    ASSERT_NE(page, nullptr);
    page->findChild<HitArea*>(QStringLiteral("trainingSettingsButton"))->activate();
    settle();
    auto* sheet = window->scope()->findChild<TrainingSettingsSheet*>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->findChild<QComboBox*>(), nullptr) << "no system combo box";
    TrainingPlanField* field = sheet->planField();
    ASSERT_NE(field, nullptr);
    const std::vector<TrainingPreset>& presets = trainingPresets();
    // The keyboard steps below go to the second and third plans, so a shorter list has to stop the
    // test here.
    ASSERT_GE(presets.size(), 3u);
    const auto nameOf = [&](const QString& id) { return trainingPresetName(id, QStringLiteral("en")); };
    ASSERT_EQ(sheet->presetId(), presets[0].id);
    EXPECT_EQ(field->text(), nameOf(presets[0].id));
    // Strong focus takes both the Tab key and a click, which the keyboard path needs.
    EXPECT_EQ(field->focusPolicy(), Qt::StrongFocus);

    field->setFocus(Qt::TabFocusReason);
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    auto* plans = window->scope()->findChild<TrainingPlanSheet*>();
    ASSERT_NE(plans, nullptr);
    ASSERT_TRUE(plans->isVisible());
    ASSERT_EQ(plans->plans().size(), presets.size());
    EXPECT_EQ(plans->currentRow(), 0) << "opens on the chosen plan";
    EXPECT_TRUE(plans->row(0)->chosen());
    EXPECT_EQ(plans->row(1)->name(), nameOf(presets[1].id));
    clock.advance(1000ms);  // the sheet's entrance
    settle();
    // The sheet's place in window coordinates, so that it can be compared with the window's own
    // rectangle.
    const QRect onScreen(plans->mapTo(window->scope(), QPoint(0, 0)), plans->size());
    EXPECT_TRUE(window->scope()->rect().contains(onScreen)) << "the whole sheet in the window";
    // Room for all rows at full height, so no plan is hidden behind scrolling.
    EXPECT_GE(plans->height(), static_cast<int>(presets.size()) * trainingPlanMetrics::rowHeight) << "every plan shown";
    takePicture(*window->scope(), QStringLiteral("training_plan_picker_light"));
    // The keys go to whichever widget has the focus, which also checks that opening the sheet
    // moved the focus into it. Two steps down from row 0 reach row 2, and Enter picks it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    const QPointer<TrainingPlanSheet> picked(plans);
    EXPECT_TRUE(!picked || !picked->isVisible());
    EXPECT_EQ(sheet->presetId(), presets[2].id);
    EXPECT_EQ(field->text(), nameOf(presets[2].id));
    EXPECT_TRUE(field->hasFocus()) << "the keyboard is back on the field";

    // On the field itself: Up steps back, End takes the custom plan and its fields.
    QTest::keyClick(field, Qt::Key_Up);
    // One step back from plan 2. The field changes the plan directly, without opening the sheet
    // and without settling in between.
    EXPECT_EQ(sheet->presetId(), presets[1].id);
    QTest::keyClick(field, Qt::Key_End);
    // The custom plan is the last in the list, so End reaches it and the six fields replace the
    // chips.
    EXPECT_EQ(sheet->presetId(), QStringLiteral("custom"));
    EXPECT_TRUE(sheet->fieldsShown());
    QTest::keyClick(field, Qt::Key_Home);
    EXPECT_EQ(sheet->presetId(), presets[0].id);
    window.reset();
    settle();
}

// Runs the same pictures twice; the parameter is true for the dark theme.
class TrainingScreenPictures : public TrainingScreenTest, public ::testing::WithParamInterface<bool> {};

TEST_P(TrainingScreenPictures, LightAndDark)
{
    const bool dark = GetParam();
    const QString suffix = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
    open(dark);
    screen->applyChoice(shortPlan());
    settle();
    takePicture(*scope, QStringLiteral("training_idle") + suffix);
    screen->handleActionClick();
    settle();
    // 2 s of prepare and 1 s of work, so the picture is taken in the work phase and must contain
    // its colour.
    seconds(3);
    const QImage running = takePicture(*scope, QStringLiteral("training_running") + suffix);
    EXPECT_TRUE(showsColour(running, QColor::fromRgba(0xFFEF4444), {}, 12));  // the work colour
    screen->handleActionClick();
    settle();
    takePicture(*scope, QStringLiteral("training_paused") + suffix);
    screen->handleActionClick();
    settle();
    // One second more than the 6 s left of the plan, so the workout has surely ended.
    seconds(7);
    takePicture(*scope, QStringLiteral("training_finished") + suffix);
    screen->setPictureInPicture(true);
    const QImage pip = takePicture(*scope, QStringLiteral("training_pip") + suffix);
    // A pixel near the corner, away from the centred text, shows the overlay's background for a
    // finished workout.
    EXPECT_TRUE(nearColour(pip.pixel(5, 5), QColor::fromRgba(0xFF10B981), 3));
    screen->setPictureInPicture(false);

    // Built directly on root with a fixed place instead of being opened through the page. Each of
    // these is deleted after its pictures so that it does not cover the next one.
    auto* sheet = new TrainingSettingsSheet(screen->choice(), [](TrainingChoice) {}, root);
    sheet->setGeometry(0, 200, 420, 660);
    takePicture(*sheet, QStringLiteral("training_sheet_custom") + suffix);
    // The same sheet again, now with the chips of a built-in plan where the custom fields were.
    sheet->choosePreset(QStringLiteral("hang-max"));
    takePicture(*sheet, QStringLiteral("training_sheet_plan") + suffix);
    delete sheet;
    auto* info = new TrainingInfoSheet(QStringLiteral("hang-max"), QStringLiteral("en"), true, root);
    info->setGeometry(0, 100, 420, 760);
    takePicture(*info, QStringLiteral("training_info_sheet") + suffix);
    delete info;
    auto* intro = new TrainingIntroDialog(root);
    intro->setGeometry(30, 200, 360, 420);
    takePicture(*intro, QStringLiteral("training_intro") + suffix);
    delete intro;
}

// Bool() gives false and then true: first light, then dark.
INSTANTIATE_TEST_SUITE_P(Modes, TrainingScreenPictures, ::testing::Bool());

}  // namespace
}  // namespace vrex::testing
