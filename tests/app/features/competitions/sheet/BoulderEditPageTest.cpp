// The boulder edit page in a routed window of the organiser's session on the embedded backend with
// the app's rules and its file store, the manual clock, a fake image picker answering real JPEG
// files and the English catalogue: picking through the source sheet, Done closing after a save and
// staying on a failed one, leaving after a failure asking first, a failure after the page closed as
// a note on the window, the exclusive rules, the map pin, and the pictures in light and dark.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/holds/scan_ui/HoldModuleAccess.h"
#include "core/holds/tools/PhotoActionButton.h"
#include "core/io/picker/ImagePicker.h"
#include "core/localization/Localization.h"
#include "core/routes/widgets/RouteMapPositionImage.h"
#include "core/routes/widgets/RoutePhotoSourceSheet.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/FormTextField.h"
#include "core/widgets/GradientButton.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TapGuard.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/controls/RuleSwitchCard.h"
#include "core/widgets/dialogs/OwnRoute.h"
#include "features/competitions/presentation/grade/CompetitionGradeSelector.h"
#include "features/competitions/presentation/sheet/BoulderEditPage.h"
#include "features/competitions/presentation/sheet/BoulderEditSheet.h"
#include "features/competitions/presentation/sheet/BoulderPhotosSection.h"
#include "features/competitions/presentation/sheet/BoulderSaveCycle.h"
#include "features/competitions/presentation/sheet/BoulderSheetParts.h"
#include "platform/motion/MotionSettings.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/providers/ProviderContainer.h"
#include "platform/providers/ProviderScope.h"
#include "platform/router/EscapeBack.h"
#include "platform/router/Modals.h"
#include "platform/router/Router.h"
#include "platform/router/RouterView.h"
#include "tests/app/features/competitions/CompetitionsRepoFixture.h"
#include "tests/app/features/competitions/sheet/HeldCommitEngine.h"
#include "tests/support/BackgroundPage.h"
#include "tests/support/Pictures.h"
#include "tests/support/RouterWindow.h"
#include "tests/support/ScriptedImagePicker.h"
#include "tests/support/StartedTask.h"
#include "tests/support/TemporaryFolders.h"

#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <deque>

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

using namespace std::chrono_literals;

// Opens the edit page as the app does, through openBoulderEditSheet on a routed window, and
// follows it by two signs: the visible page and the started task, which ends when the page closes.
// The page saves through a repository whose commits a test can hold back or make fail, while its
// photos go straight to the backend's storage. Time stands still unless a test moves the clock, so
// autosaves and late answers come about through pump and pumpUntil. Stored boulders and files are
// then read from the backend to see what was really kept.
class BoulderEditPageTest : public CompetitionsRepoTest, public RouterWindowFixture {
protected:
    void SetUp() override
    {
        CompetitionsRepoTest::SetUp();
        // The guard's state is static and would otherwise carry over from the taps of an earlier
        // test.
        TapGuard::reset();
        seedCompetition("c");
        // Wraps the backend's own engine and shares its ownership, so commits let through land in
        // the store that boulders() reads.
        engine = std::make_shared<HeldCommitEngine>(backend->firestoreEngine().shared_from_this());
        // Only the database is wrapped. With failing or hold() set a photo can still be uploaded,
        // and it is the write of the boulder that fails or waits.
        heldRepository = std::make_shared<CompetitionRepositoryImpl>(firestore::Firestore(engine), backend->storage());
        picker = std::make_shared<ScriptedImagePicker>();
        ImagePicker::install(picker);
        ASSERT_TRUE(prefsFolder.isValid());
        store = preferences::PreferencesStore::open(prefsFolder.filePath(QStringLiteral("preferences.json")));
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        // The lookup is set for the whole process and captures the fixture, so TearDown has to
        // take it out again.
        setCatalogueLookup([this](const QWidget*) { return english; });
        HoldModuleCommands commands;
        // Both commands finish at once without doing anything, and with the default view state
        // below the page runs without a real hold module.
        commands.start = [](providers::ProviderContainer&) -> QCoro::Task<> { co_return; };
        commands.remove = [](providers::ProviderContainer&) -> QCoro::Task<> { co_return; };
        container = providers::ProviderContainer::create({
            preferences::preferencesProvider.overrideWithValue(store),
            holdModuleViewProvider.overrideWith([](providers::Ref&) { return HoldModuleState{}; }),
            holdModuleCommandsProvider.overrideWithValue(commands),
        });
    }

    // Goes from the outside in: the task, the window with its widgets, the container they read
    // from, then the work still under way, and the backend last. Disposing of the container
    // earlier would pull it from under living widgets.
    void TearDown() override
    {
        opening.reset();
        window.reset();
        // Plain pointers into the window just destroyed. open() takes a null scope to mean that
        // there is no window.
        scope = nullptr;
        root = nullptr;
        // SetUp can stop at its check of the preferences folder before the container is made.
        if (container) container->dispose();
        container.reset();
        // Two seconds of manual time let timers that are still waiting run out, and the drain then
        // finishes what they started while the backend is still there.
        pump(2000ms);
        drainEventsAndWorkers();
        ImagePicker::install(nullptr);
        setCatalogueLookup({});
        CompetitionsRepoTest::TearDown();
    }

    // Shows a single home page to open the sheet from. Its object name is the one open() searches
    // for, so the two must change together.
    void showWindow(bool dark = false, QSize size = QSize(520, 900))
    {
        router::RouterConfig config;
        config.initialLocation = QStringLiteral("/");
        std::vector<router::Route> routes{router::Route{.path = QStringLiteral("/"),
                                                        .builder = [](const router::RouteState&) -> QWidget* {
                                                            auto* page = new BackgroundPage;
                                                            page->setObjectName(QStringLiteral("sheetHome"));
                                                            return page;
                                                        }}};
        showPages(container, std::move(config), routes, {.mode = themeMode(dark), .size = size});
        settle();
    }

    // By default describes a new boulder without a map, called "B1". Passing a boulder or a map
    // address covers the other cases.
    BoulderSheetInputs inputs(std::optional<CompetitionBoulder> boulder = std::nullopt, std::optional<QString> map = std::nullopt)
    {
        BoulderSheetInputs in;
        in.boulder = std::move(boulder);
        in.defaultName = "B1";
        in.mapImageUrl = std::move(map);
        in.creatorId = organizer;
        in.creatorName = "Olga";
        in.competitionId = "c";
        // This repository is what makes engine->failing and engine->hold() act on the page's
        // saves.
        in.repository = heldRepository;
        return in;
    }
    // Starts the opening without waiting for its end, since the task finishes only when the page
    // closes. The result is null if no page came up, so callers check it first.
    BoulderEditPage* open(BoulderSheetInputs in)
    {
        // A window made beforehand is kept, which is how the pictures get their dark one.
        if (!scope) showWindow();
        QWidget* home = root->findChild<QWidget*>(QStringLiteral("sheetHome"));
        opening = std::make_unique<StartedTask<void>>(openBoulderEditSheet(home, std::move(in)));
        settle();
        return page();
    }
    // Looks for a visible page because a closed one remains a child of the window until its
    // deferred deletion has run.
    BoulderEditPage* page() const
    {
        for (BoulderEditPage* shown : root->findChildren<BoulderEditPage*>()) {
            if (shown->isVisible()) return shown;
        }
        return nullptr;
    }
    void click(QWidget* widget)
    {
        // The assertion ends this helper and not the calling test, which goes on with the failure
        // recorded.
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        settle();
    }
    // Advances in steps of 100 ms and settles after each, so a timer started by one step's work
    // can fire in a later one. The total is rounded up to whole steps: 250 ms would run three of
    // them, 300 ms.
    void pump(std::chrono::milliseconds total)
    {
        for (std::chrono::milliseconds done{0}; done < total; done += 100ms) {
            clock.advance(100ms);
            settle();
        }
    }
    // Moves the clock on in steps until the condition holds (an upload's answer comes from the file
    // store's own thread), for a generous while at most.
    bool pumpUntil(const std::function<bool()>& condition)
    {
        // At most 600 steps of 100 ms, one minute on the manual clock.
        for (int step = 0; step < 600; ++step) {
            if (condition()) return true;
            pump(100ms);
        }
        // The last step may just have fulfilled the condition, so it is asked once more.
        return condition();
    }
    // A tall wall photo with a few holds painted on, as the picker hands it over.
    QString wallPhoto(int i)
    {
        QImage image(600, 800, QImage::Format_RGB32);
        // The index changes the colour, so the five photos can be told apart in the pictures: 0
        // gives (90, 110, 130) and 4 gives (190, 110, 90).
        image.fill(QColor(90 + 25 * i, 110, 130 - 10 * i));
        QPainter painter(&image);
        painter.setBrush(QColor(220, 190, 60));
        // Two rows of four: hold 5 has column 1 and row 1 and lies at (220, 450).
        for (int k = 0; k < 8; ++k) painter.drawEllipse(QPointF(80 + (k % 4) * 140, 150 + (k / 4) * 300), 26, 20);
        // Ends the painting before the image is saved, as the painter must be finished with it by
        // then.
        painter.end();
        const QString path = files.filePath(QStringLiteral("wall-%1.jpg").arg(i));
        EXPECT_TRUE(image.save(path, "JPEG"));
        return path;
    }
    // Picks a photo through the page's add control and the source sheet.
    void pickThroughSheet(BoulderEditPage* shown, const QString& file)
    {
        // Queued before the gallery entry is tapped, because the picker takes its answer at that
        // moment.
        picker->answers.push_back({file});
        BoulderPhotosSection* photos = shown->photos();
        // The empty panel is the add control only while there is no photo; from the first one on
        // the add button takes over.
        if (shown->cycle()->photos().isEmpty()) {
            click(photos->emptyPanel());
        } else {
            click(photos->addButton());
        }
        pump(400ms);
        // Searched from the window, as the sheet is shown over the page and is not part of it.
        auto* sheet = root->window()->findChild<RoutePhotoSourceSheet*>();
        ASSERT_NE(sheet, nullptr);
        click(sheet->galleryEntry());
        pump(600ms);
    }
    std::vector<std::pair<QString, ValueMap>> boulders() { return storedIn("competitions/c/boulders"); }
    QString mode(bool dark) const { return dark ? QStringLiteral("dark") : QStringLiteral("light"); }

    // hold() keeps commits waiting until release(), failing makes them fail, and commits counts
    // those that have arrived. With both set, a save hangs first and fails on release.
    std::shared_ptr<HeldCommitEngine> engine;
    std::shared_ptr<CompetitionRepositoryImpl> heldRepository;
    std::shared_ptr<ScriptedImagePicker> picker;
    vrex::testing::TemporaryDir prefsFolder;
    std::shared_ptr<preferences::PreferencesStore> store;
    std::shared_ptr<const l10n::AppLocalizations> english;
    std::shared_ptr<providers::ProviderContainer> container;
    // Ends with the page, so isDone() tells whether the page has closed and finish() completes the
    // opening.
    std::unique_ptr<StartedTask<void>> opening;
    // Scales animation times to zero for the life of the fixture, so pages and sheets do not need
    // time to slide in.
    motion::ScopedDurationScale instant{0};
};

// Follows the plain path once: photo, Done, a closed page, then one boulder and one file in the
// store.
TEST_F(BoulderEditPageTest, aPhotoPickedThroughTheSheetIsSavedAndDoneClosesThePage)
{
    BoulderEditPage* shown = open(inputs());
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->photos()->emptyPanel()->isVisible());
    pickThroughSheet(shown, wallPhoto(0));
    ASSERT_EQ(picker->asked.size(), 1u);
    EXPECT_EQ(picker->asked.front().jpegQuality, 88);
    EXPECT_EQ(picker->asked.front().maxSize, QSize(2400, 2400));
    EXPECT_EQ(shown->cycle()->photos().total(), 1);
    EXPECT_FALSE(shown->photos()->emptyPanel()->isVisible());
    click(shown->doneButton());
    pump(1000ms);
    ASSERT_TRUE(opening->finish());
    EXPECT_EQ(page(), nullptr);
    ASSERT_EQ(boulders().size(), 1u);
    // A photo is enough to complete the boulder here. The map pin test stores one without a photo
    // and finds it incomplete.
    EXPECT_EQ(boulders().front().second.value("incomplete"), Value(false));
    // The file lies under the id the boulder was stored with, and exactly one is there, so saving
    // did not upload it twice.
    EXPECT_EQ(objectsUnder("competitions/c/boulders/" + boulders().front().first).size(), 1);
}

TEST_F(BoulderEditPageTest, aFailedSaveKeepsThePageOpenAndLeavingAsksFirst)
{
    BoulderEditPage* shown = open(inputs());
    ASSERT_NE(shown, nullptr);
    engine->failing = true;
    shown->nameField()->setText("Crimp line");
    click(shown->doneButton());
    pump(500ms);
    // The same page object is still shown, so nothing typed was lost to a reopening.
    ASSERT_EQ(page(), shown);
    EXPECT_FALSE(opening->isDone());
    EXPECT_EQ(shown->statusLine()->state(), BoulderSaveState::failed);
    EXPECT_EQ(shown->statusLine()->text()->text(), "Not saved");
    // Done had asked the page to close after the save. The failure has to withdraw that, or a
    // later successful autosave could close the page by surprise.
    EXPECT_FALSE(shown->closing());
    // The back way is guarded: the unsaved-changes question comes up and the page stays.
    EXPECT_TRUE(maybePopOwnRoute(shown));
    pump(500ms);
    // The call above returned true although the page stays: the back request was dealt with, by
    // the question and not by closing.
    EXPECT_EQ(page(), shown);
    EXPECT_FALSE(opening->isDone());
    // Saving again once the backend answers closes it.
    engine->failing = false;
    // Takes the question off the navigator, so that the page is on top again and Done can be
    // reached.
    router::rootNavigator()->pop();
    pump(300ms);
    click(shown->doneButton());
    ASSERT_TRUE(pumpUntil([&] { return opening->isDone(); }));
    ASSERT_TRUE(opening->finish());
    ASSERT_EQ(boulders().size(), 1u);
    EXPECT_EQ(boulders().front().second.value("name"), Value("Crimp line"));
}

TEST_F(BoulderEditPageTest, aSaveFailingAfterThePageClosedIsReportedOnTheWindow)
{
    BoulderEditPage* shown = open(inputs());
    ASSERT_NE(shown, nullptr);
    // Holding and failing together fix the order: the commit waits, the page closes, and the
    // failure comes on release.
    engine->hold();
    engine->failing = true;
    shown->nameField()->setText("Late one");
    // Moves past the autosave's delay, so a save is under way without any tap on Done.
    clock.advance(900ms);
    settle();
    ASSERT_EQ(shown->statusLine()->state(), BoulderSaveState::saving);
    // Closes without asking, unlike maybePopOwnRoute, which lets the page's guard speak first.
    ASSERT_TRUE(popOwnRoute(shown));
    // The opening ends while the commit is still held, so closing the page does not wait for the
    // save.
    ASSERT_TRUE(opening->finish());
    pump(300ms);
    // Clears earlier notes, so the one found below belongs to the failure.
    router::noteMessenger()->clear();
    engine->release();
    pump(500ms);
    const router::Note* note = router::noteMessenger()->current();
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->message.startsWith("Not saved")) << note->message.toStdString();
}

// Writes refused: the autosave fails, Done starts another save, and the way back while that one runs
// asks first instead of closing the page and losing its work.
TEST_F(BoulderEditPageTest, leavingWhileASaveRepeatsAFailedOneAsksFirst)
{
    BoulderEditPage* shown = open(inputs());
    ASSERT_NE(shown, nullptr);
    engine->failing = true;
    pickThroughSheet(shown, wallPhoto(0));
    shown->nameField()->setText("Crimp line");
    // The first failure comes from the autosave. Only after it is the next save a repeated one,
    // which is the case under test.
    ASSERT_TRUE(pumpUntil([&] { return shown->statusLine()->state() == BoulderSaveState::failed; }));

    // Keeps the repeated save under way long enough to press Escape during it.
    engine->hold();
    const int commitsBefore = engine->commits;
    click(shown->doneButton());
    ASSERT_TRUE(shown->cycle()->saving());
    // Escape while the repeated save runs: the unsaved-changes question, and the page stays.
    QTest::keyClick(shown, Qt::Key_Escape);
    pump(500ms);
    // A running save alone might let the page go, trusting it to finish. After a failure that
    // trust is gone, and the page has to ask.
    ASSERT_EQ(page(), shown);
    EXPECT_FALSE(opening->isDone());
    auto* question = root->window()->findChild<QWidget*>(QStringLiteral("UnsavedChanges"));
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(question->isVisible());
    // The repeated save reaches its write, and the write fails.
    ASSERT_TRUE(pumpUntil([&] { return engine->commits > commitsBefore; }));
    // Released once the counter has moved, so the commit let go is surely the one of the repeated
    // save.
    engine->release();
    ASSERT_TRUE(pumpUntil([&] { return !shown->cycle()->saving(); }));
    EXPECT_EQ(page(), shown);
    EXPECT_EQ(shown->statusLine()->state(), BoulderSaveState::failed);
    EXPECT_TRUE(boulders().empty());

    // Staying, then saving once the backend answers keeps the boulder and its photo.
    auto* stay = root->window()->findChild<QWidget*>(QStringLiteral("stay"));
    ASSERT_NE(stay, nullptr);
    click(stay);
    pump(300ms);
    engine->failing = false;
    click(shown->doneButton());
    pump(1000ms);
    ASSERT_TRUE(opening->finish());
    ASSERT_EQ(boulders().size(), 1u);
    EXPECT_EQ(boulders().front().second.value("name"), Value("Crimp line"));
    // The photo went through a failed autosave and a failed repeat before this save, and still
    // there is one file under the boulder.
    EXPECT_EQ(objectsUnder("competitions/c/boulders/" + boulders().front().first).size(), 1);
}

// A save that fails once its page has closed keeps the page's work: the next opening of the boulder
// carries on with it, and saving it then stores it.
TEST_F(BoulderEditPageTest, aSaveFailingAfterThePageClosedKeepsItsWorkForTheNextOpening)
{
    BoulderEditPage* shown = open(inputs());
    ASSERT_NE(shown, nullptr);
    // Picked while writes still work, but the helper returns before an autosave has stored
    // anything, as the empty list further down confirms.
    pickThroughSheet(shown, wallPhoto(1));
    engine->failing = true;
    shown->nameField()->setText("Kept one");
    // Closed within the autosave's delay: the save runs as the page goes, and fails.
    ASSERT_TRUE(maybePopOwnRoute(shown));
    ASSERT_TRUE(opening->finish());
    // The drafts are read from the container and not from the page, which is what lets them
    // outlast it.
    const std::shared_ptr<BoulderSheetDrafts> drafts = container->read(boulderSheetDraftsProvider);
    ASSERT_TRUE(pumpUntil([&] { return drafts->size() == 1; }));
    EXPECT_TRUE(boulders().empty());
    // The closed page goes as the window's event loop deletes it.
    const QPointer<BoulderEditPage> closed(shown);
    // Deferred deletions wait for the event loop, so they are delivered by hand. With the old page
    // really gone, the work found below can only come from the drafts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(closed.isNull());

    engine->failing = false;
    BoulderEditPage* again = open(inputs());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->nameField()->text(), "Kept one");
    EXPECT_EQ(again->cycle()->photos().total(), 1);
    // The restored work is shown as not saved, so the user does not take it for stored.
    EXPECT_EQ(again->statusLine()->state(), BoulderSaveState::failed);
    // Opening takes the draft out. If it stayed, the further opening at the end would show "Kept
    // one" again in place of "B1".
    EXPECT_EQ(drafts->size(), 0u);
    click(again->doneButton());
    ASSERT_TRUE(pumpUntil([&] { return opening->isDone(); }));
    ASSERT_TRUE(opening->finish());
    ASSERT_EQ(boulders().size(), 1u);
    EXPECT_EQ(boulders().front().second.value("name"), Value("Kept one"));
    EXPECT_EQ(objectsUnder("competitions/c/boulders/" + boulders().front().first).size(), 1);

    // Taken once: a further new boulder opens empty.
    BoulderEditPage* fresh = open(inputs());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->nameField()->text(), "B1");
    EXPECT_EQ(fresh->cycle()->photos().total(), 0);
}

TEST_F(BoulderEditPageTest, allFeetAndCampusExcludeEachOtherAndTheMapPinIsStored)
{
    BoulderEditPage* shown = open(inputs(std::nullopt, serverFile("competitions/c/map_1.jpg")));
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown->mapPinPicker(), nullptr);
    // The two rules are tapped in turn. Turning campus on must turn all feet off in the fields
    // that are saved and on the card that shows them.
    click(shown->allFeetCard()->toggle());
    EXPECT_TRUE(shown->cycle()->fields().allFeet);
    click(shown->campusCard()->toggle());
    EXPECT_TRUE(shown->cycle()->fields().campus);
    EXPECT_FALSE(shown->cycle()->fields().allFeet);
    EXPECT_FALSE(shown->allFeetCard()->value());
    RouteMapPositionImage* map = shown->mapPinPicker()->image();
    // Brings the map into view, because a click sent to a spot outside the visible part would not
    // be what a user can do.
    shown->scrollArea()->ensureWidgetVisible(map);
    // A point on the map can be worked out only once the image's proportions are known, and the
    // image is loaded outside this thread.
    ASSERT_TRUE(runUntil([&] {
        drainEventsAndWorkers();
        return map->aspectRatio().has_value();
    }));
    settle();
    QTest::mouseClick(map, Qt::LeftButton, {}, QPoint(map->width() / 4, map->height() / 2));
    settle();
    // Checked first, as the two lines below dereference it. The pin is stored as a share of the
    // map, so the bounds are 0 and 1 and not pixels.
    ASSERT_TRUE(shown->cycle()->fields().mapX);
    EXPECT_GE(*shown->cycle()->fields().mapX, 0.0);
    EXPECT_LE(*shown->cycle()->fields().mapX, 1.0);
    // Long enough for the autosave; Done is not tapped here.
    pump(1000ms);
    ASSERT_EQ(boulders().size(), 1u);
    // A pin but no photo: still unfinished.
    EXPECT_EQ(boulders().front().second.value("incomplete"), Value(true));
    EXPECT_EQ(shown->statusLine()->state(), BoulderSaveState::unfinished);
}

TEST_F(BoulderEditPageTest, aGradePickedInTheSelectorIsSavedAndAnUnknownGradeStillCompletesTheBoulder)
{
    BoulderEditPage* shown = open(inputs());
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown->gradeSelector(), nullptr);
    EXPECT_EQ(shown->gradeSelector()->grade(), "6A");
    // Without a photo the boulder would stay incomplete whatever its grade, and the check of "?"
    // would prove nothing.
    pickThroughSheet(shown, wallPhoto(0));
    shown->gradeSelector()->chooseGrade("?");
    settle();
    EXPECT_EQ(shown->cycle()->fields().grade, "?");
    pump(1000ms);
    // The photo's upload can outlast the clock steps, so the end of the save is waited for
    // separately.
    ASSERT_TRUE(runUntil([&] { return !shown->cycle()->saving(); }));
    settle();
    ASSERT_EQ(boulders().size(), 1u);
    EXPECT_EQ(boulders().front().second.value("grade"), Value("?"));
    // "?" counts as a grade given, so the boulder is complete.
    EXPECT_EQ(boulders().front().second.value("incomplete"), Value(false));
    EXPECT_EQ(shown->statusLine()->text()->text(), "Saved");
}

TEST_F(BoulderEditPageTest, pictures)
{
    for (const bool dark : {false, true}) {
        showWindow(dark);
        BoulderEditPage* shown = open(inputs());
        ASSERT_NE(shown, nullptr);
        pump(500ms);
        takePicture(*scope, "boulder_sheet_no_photo_" + mode(dark));

        pickThroughSheet(shown, wallPhoto(0));
        shown->nameField()->setText("Yellow traverse");
        // Sets tags and holds directly in the save cycle, past the editors, which leaves the page
        // to redraw itself from the changed data.
        shown->cycle()->update([](BoulderSheetFields& f, BoulderSheetPhotos& p) {
            f.tags = {"Crimp", "Sloper"};
            const std::vector<std::pair<double, double>> spots{{0.2, 0.2}, {0.45, 0.2}, {0.7, 0.55}, {0.4, 0.6}};
            QList<RoutePoint> holds;
            for (std::size_t i = 0; i < spots.size(); ++i) {
                RoutePoint hold;
                hold.x = spots[i].first;
                hold.y = spots[i].second;
                // The first spot is the start, the last the top, and the two between are movement
                // holds.
                hold.type = i == 0 ? HoldType::start : i == spots.size() - 1 ? HoldType::top : HoldType::movement;
                holds.append(hold);
            }
            p.points = holds;
        });
        pump(1500ms);
        drainEventsAndWorkers();
        pump(300ms);
        takePicture(*scope, "boulder_sheet_holds_" + mode(dark));

        // Adds photos 1 to 4 to the one already there. That makes five, at which the note about
        // the maximum appears and the add button is switched off.
        for (int i = 1; i < 5; ++i) pickThroughSheet(shown, wallPhoto(i));
        pump(1500ms);
        drainEventsAndWorkers();
        EXPECT_EQ(shown->cycle()->photos().total(), 5);
        EXPECT_TRUE(shown->photos()->maxNote()->isVisible());
        EXPECT_FALSE(shown->photos()->addButton()->isActionEnabled());
        // Scrolls to the note, since five photos make the page taller than the window.
        shown->scrollArea()->ensureWidgetVisible(shown->photos()->maxNote());
        pump(300ms);
        takePicture(*scope, "boulder_sheet_five_photos_" + mode(dark));
        shown->scrollArea()->ensureWidgetVisible(shown->doneButton());
        pump(300ms);
        takePicture(*scope, "boulder_sheet_bottom_" + mode(dark));

        popOwnRoute(shown);
        pump(1000ms);
        // The same order as in TearDown, but the container stays for the second pass. Clearing
        // scope and root keeps stale pointers to the old window from being used.
        opening.reset();
        window.reset();
        scope = nullptr;
        root = nullptr;
    }
}

}  // namespace
}  // namespace vrex::testing
