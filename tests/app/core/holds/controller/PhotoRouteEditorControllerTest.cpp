// The editor controller: photos, the view's attachment and status, notification timing around a
// frame, and hold detection runs driven by a scripted runner on the manual clock.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Locale.h"
#include "core/holds/controller/FramePhase.h"
#include "core/holds/controller/PhotoRouteEditorController.h"
#include "core/localization/Localization.h"
#include "platform/async/Completer.h"
#include "platform/clock/Clock.h"
#include "platform/providers/ProviderContainer.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/EventLoop.h"
#include "tests/support/StartedTask.h"
#include "tests/support/TemporaryFolders.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <deque>

namespace vrex {
namespace {

using namespace std::chrono_literals;

// Drives PhotoRouteEditorController with scripted services and checks its state and how often it
// notifies. A detection request looks up the model path and then asks the run service for one
// photo at a time; each request lands in a shared list and stays open until the test answers or
// fails it by index. Time moves when the manual clock is advanced, and queued work runs when
// events are drained. Detection tests therefore set photos, bind, start, settle the runs in order
// and finish the task.
ScannedHolds holdsOf(int count)
{
    ScannedHolds holds;
    for (int i = 0; i < count; ++i) {
        holds.append(ScannedHold{{0.1, 0.1, 0.2, 0.1, 0.2, 0.2, 0.1, 0.2, 0.15, 0.25}, 0.15, 0.15, 0.01});
    }
    return holds;
}

// One call of the detection chain, answered by the test when it wants.
struct ScriptedRun {
    QString modelPath;
    HoldImageLoader image;
    // The tests call this with stages 0 to 3 to play a run's progress reports, which the
    // controller turns into stage text and a progress fraction.
    std::function<void(int)> onStage;
    // The controller waits on this completer's future, so a photo's scan stays open until a value
    // or an error is put in here.
    Completer<ScannedHolds> answer;
};

// Owns the controller with all it depends on and counts its notifications. SetUp leaves the
// controller unbound, because detection without a bound view is a case of its own; tests that scan
// call bind() themselves.
class ControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        container = providers::ProviderContainer::create({});
        catalogue = Localization::of(l10n::Locale(u"en")).catalogue;
        controller = std::make_unique<PhotoRouteEditorController>(services());
        listening = controller->addListener([this] { ++notified; });
    }
    void TearDown() override
    {
        // The listener goes before the controller it is registered with. Events are drained once
        // the controller is gone, so work it left queued runs while the container still exists,
        // and the container is disposed last.
        listening.remove();
        controller.reset();
        testing::drainEvents();
        container->dispose();
    }

    HoldDetectServices services()
    {
        HoldDetectServices s;
        // This coroutine returns without suspending, so it is done with its captures before the
        // call comes back. It reads modelPathAnswer at lookup time, which lets a test change the
        // answer after the controller was built.
        s.modelPath = [this](providers::ProviderContainer&) -> QCoro::Task<std::optional<QString>> {
            ++modelLookups;
            co_return std::optional<QString>(modelPathAnswer);
        };
        s.run = [this](QString modelPath, HoldImageLoader image, std::function<void(int)> onStage) {
            // The position in the list is the order of the requests over the whole test, not a
            // photo's index: a photo scanned again after a failure gets a new entry.
            runs.push_back(std::make_shared<ScriptedRun>(ScriptedRun{modelPath, image, onStage, {}}));
            // The future is handed out unanswered, which keeps the controller in its scanning
            // state until the test completes the run.
            return runs.back()->answer.future();
        };
        return s;
    }
    void bind() { controller->bind(*container, catalogue); }
    // Starts detection and lets it reach the first photo's run.
    testing::StartedTask<void> start()
    {
        testing::StartedTask<void> task(controller->detectHolds());
        testing::drainEvents();
        return task;
    }
    void answer(int index, int holds)
    {
        // at() throws when the run was never requested, so a wrong index ends the test instead of
        // reading past the list. Draining afterwards lets the controller store the result and
        // request the next photo.
        runs.at(index)->answer.complete(holdsOf(holds));
        testing::drainEvents();
    }
    void fail(int index)
    {
        // The error reaches the controller through the future, as an exception thrown where it
        // awaits the run.
        runs.at(index)->answer.completeError(std::make_exception_ptr(std::runtime_error("no answer from the network")));
        testing::drainEvents();
    }

    clock::ManualClock clock;
    // Declared after the clock it refers to and before the controller: it is in place when SetUp
    // builds the controller, and it is destroyed before the clock.
    clock::ScopedClock scopedClock{clock};
    std::shared_ptr<providers::ProviderContainer> container;
    std::shared_ptr<const l10n::AppLocalizations> catalogue;
    std::unique_ptr<PhotoRouteEditorController> controller;
    ListenerHandle listening;
    int notified = 0;
    int modelLookups = 0;
    // An empty optional stands for a missing model; tests reset it to reach that path.
    std::optional<QString> modelPathAnswer = QStringLiteral("/data/modules/hold-detect/model.onnx");
    // Held by pointer, so a run keeps its address while later requests grow the vector.
    std::vector<std::shared_ptr<ScriptedRun>> runs;
};

TEST_F(ControllerTest, setPhotosPutsTheUrlsFirstThenTheFilesAndTellsNobody)
{
    // Files are the first argument and URLs the second, the reverse of the order in which the
    // sources come out.
    controller->setPhotos({"/tmp/a.jpg", "/tmp/b.jpg"}, {"https://example.test/p.jpg"});
    ASSERT_EQ(controller->sources().size(), 3);
    EXPECT_EQ(controller->sources()[0].key, "https://example.test/p.jpg");
    EXPECT_EQ(controller->sources()[1].key, "/tmp/a.jpg");
    EXPECT_EQ(controller->sources()[2].key, "/tmp/b.jpg");
    EXPECT_EQ(notified, 0);

    controller->setPhotos({}, {});
    EXPECT_TRUE(controller->sources().isEmpty());
    // With no photos nothing is left to scan, yet the empty list must not count as fully
    // recognised.
    EXPECT_FALSE(controller->allRecognised());
    EXPECT_FALSE(controller->detectShown());
}

TEST_F(ControllerTest, aFileSourceLoadsTheDecodedPhotoAndAMissingFileFails)
{
    vrex::testing::TemporaryDir dir;
    const QString path = dir.filePath("wall.png");
    QImage photo(40, 30, QImage::Format_RGB32);
    photo.fill(Qt::red);
    // PNG is lossless, so the red pixel can be compared exactly after the round trip through the
    // file.
    ASSERT_TRUE(photo.save(path));
    const DetectSource source = fileDetectSource(path);
    const QImage loaded = testing::awaitTask(source.image());
    EXPECT_EQ(loaded.size(), QSize(40, 30));
    EXPECT_EQ(QColor(loaded.pixel(5, 5)), QColor(Qt::red));

    const DetectSource missing = fileDetectSource(dir.filePath("gone.jpg"));
    // Making a source for a missing file succeeds; the error comes out when its image task is
    // awaited.
    EXPECT_THROW(testing::awaitTask(missing.image()), std::runtime_error);
}

TEST_F(ControllerTest, statusUpdatesNotifyOnlyOnChange)
{
    // Zero and false are the values the controller starts with, so this call changes nothing.
    controller->updateStatus(0, false);
    EXPECT_EQ(notified, 0);
    controller->updateStatus(0, true);
    EXPECT_EQ(notified, 1);
    controller->updateStatus(0, true);
    EXPECT_EQ(notified, 1);
    // One differing argument is enough for a notification: the count goes from 0 to 3 while the
    // flag stays true.
    controller->updateStatus(3, true);
    EXPECT_EQ(controller->overlapCount(), 3);
    EXPECT_EQ(notified, 2);
    controller->updateCanUndo(false);
    controller->updateCanLandscape(false);
    EXPECT_EQ(notified, 2);
    controller->updateCanUndo(true);
    EXPECT_EQ(notified, 3);
    EXPECT_TRUE(controller->canUndo());
}

// A view that reports its status while it paints, as the editor does on every build.
class PaintingView : public QWidget {
public:
    // The counter is taken by reference, so paintEvent can compare its value before and after its
    // own updates.
    PaintingView(PhotoRouteEditorController& controller, const int& notified) : controller_(controller), notified_(notified) {}
    int count = 1;
    // Starts at -1, which tells a paint that never happened apart from a paint that saw no
    // notification.
    int notifiedDuringPaint = -1;

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Marks the frame phase until paintEvent returns. It has to be opened before the updates
        // below, or they would notify in the middle of the paint.
        FramePhaseScope frame;
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        const int before = notified_;
        controller_.updateStatus(count, false);
        controller_.updateCanUndo(true);
        notifiedDuringPaint = notified_ - before;
    }

private:
    PhotoRouteEditorController& controller_;
    const int& notified_;
};

TEST_F(ControllerTest, aChangeReportedWhilePaintingIsToldOnceAfterTheFrame)
{
    PaintingView view(*controller, notified);
    view.resize(50, 50);
    QImage target(50, 50, QImage::Format_ARGB32);
    // render() calls paintEvent directly, so the frame has begun and ended by the next line, while
    // the notification still waits in the event queue.
    view.render(&target);
    EXPECT_EQ(view.notifiedDuringPaint, 0);
    EXPECT_EQ(notified, 0);
    EXPECT_FALSE(inFramePhase());
    testing::drainEvents();
    // Two changes in one frame: one notification after it.
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(controller->overlapCount(), 1);

    // Outside a frame the same change is told at once.
    controller->updateStatus(2, false);
    EXPECT_EQ(notified, 2);
}

TEST_F(ControllerTest, aNotificationQueuedForAFrameIsDroppedWithItsController)
{
    {
        FramePhaseScope frame;
        controller->updateStatus(4, true);
    }
    // The controller goes while its notification is still queued. Draining then delivers whatever
    // is left, which must neither reach the listener nor touch the destroyed controller.
    controller.reset();
    testing::drainEvents();
    EXPECT_EQ(notified, 0);
}

TEST_F(ControllerTest, attachingNotifiesWhenNewlyAttachedOrTheOverlayChanged)
{
    QObject view;
    int overlaps = 0;
    controller->attach(&view, {.toggleOverlaps = [&] { ++overlaps; }}, true);
    EXPECT_EQ(notified, 1);
    EXPECT_TRUE(controller->attached());
    // Same view and same overlay flag: the hooks are handed over again, but there is no change to
    // tell.
    controller->attach(&view, {.toggleOverlaps = [&] { ++overlaps; }}, true);
    EXPECT_EQ(notified, 1);
    controller->attach(&view, {.toggleOverlaps = [&] { ++overlaps; }}, false);
    EXPECT_EQ(notified, 2);
    EXPECT_FALSE(controller->overlayVisible());
    controller->toggleOverlaps();
    EXPECT_EQ(overlaps, 1);

    // The last attach already set the overlay to hidden, so this repeats the current value and
    // stays silent.
    controller->updateOverlayVisible(false);
    EXPECT_EQ(notified, 2);
    controller->updateOverlayVisible(true);
    EXPECT_EQ(notified, 3);
}

TEST_F(ControllerTest, detachingIsIgnoredForAViewThatIsNotTheAttachedOne)
{
    QObject first;
    QObject second;
    // With nothing attached, a detach has nothing to undo and does not notify.
    controller->detach(&first);
    EXPECT_EQ(notified, 0);

    int firstToggles = 0;
    int secondToggles = 0;
    controller->attach(&first, {.toggleOverlaps = [&] { ++firstToggles; }}, true);
    controller->attach(&second, {.toggleOverlaps = [&] { ++secondToggles; }}, true);
    const int before = notified;
    // The second view has replaced the first, so a late detach from the first must not remove the
    // second view's hooks.
    controller->detach(&first);
    EXPECT_EQ(notified, before);
    controller->toggleOverlaps();
    EXPECT_EQ(firstToggles, 0);
    EXPECT_EQ(secondToggles, 1);

    controller->detach(&second);
    EXPECT_EQ(notified, before + 1);
    EXPECT_FALSE(controller->attached());
    // After the detach the hooks are gone, and the call falls through without running either
    // counter.
    controller->toggleOverlaps();
    EXPECT_EQ(secondToggles, 1);
}

TEST_F(ControllerTest, theHooksOfAViewDestroyedWithoutDetachingAreNotRun)
{
    int toggles = 0;
    {
        // The view dies at the end of this block without a detach. The hooks capture a counter
        // that outlives it, so a hook that still ran would show up as a count above zero.
        QObject view;
        controller->attach(&view, {.toggleOverlaps = [&] { ++toggles; }, .stepZoom = [&] { ++toggles; }}, true);
    }
    controller->toggleOverlaps();
    controller->stepZoom();
    EXPECT_EQ(toggles, 0);
    EXPECT_FALSE(controller->attached());
}

TEST_F(ControllerTest, renameScanFilesTheSameListUnderTheNewKeyAndNotifiesAtOnce)
{
    controller->setPhotos({"/tmp/local.jpg"});
    bind();
    auto task = start();
    answer(0, 3);
    ASSERT_TRUE(task.finish());
    const int before = notified;

    controller->renameScan("/tmp/local.jpg", "https://example.test/up.jpg");
    EXPECT_EQ(notified, before + 1);
    const auto local = controller->scanFor("/tmp/local.jpg");
    const auto uploaded = controller->scanFor("https://example.test/up.jpg");
    ASSERT_TRUE(local && uploaded);
    // Both keys lead to the same list data, not to two copies, and the old key stays valid after
    // the rename.
    EXPECT_TRUE(local->isSharedWith(*uploaded));

    controller->renameScan("/tmp/unknown.jpg", "https://example.test/x.jpg");
    // A key without a scan is ignored: no notification, and no empty entry under the new key.
    EXPECT_EQ(notified, before + 1);
    EXPECT_FALSE(controller->scanFor("https://example.test/x.jpg"));
}

TEST_F(ControllerTest, threePhotosShowTheirPositionInTheStageTextAndProgress)
{
    controller->setPhotos({"/p/1.jpg", "/p/2.jpg", "/p/3.jpg"});
    bind();
    auto task = start();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_TRUE(controller->scanning());
    EXPECT_EQ(runs[0]->modelPath, *modelPathAnswer);
    EXPECT_EQ(controller->scanStage(), QStringLiteral("(1/3) Preparing the photo…"));
    // Progress is (photos done + stage fraction) / photos. Preparing counts as 0.08, so the first
    // of three photos starts at 0.08 / 3.
    EXPECT_NEAR(controller->scanProgress(), 0.08 / 3, 1e-9);
    EXPECT_FALSE(controller->scanResult());

    // Stage 0 has the text that is already shown before the run reports anything.
    runs[0]->onStage(0);
    EXPECT_EQ(controller->scanStage(), QStringLiteral("(1/3) Preparing the photo…"));
    runs[0]->onStage(1);
    EXPECT_EQ(controller->scanStage(), QStringLiteral("(1/3) Starting recognition…"));
    EXPECT_NEAR(controller->scanProgress(), 0.25 / 3, 1e-9);
    answer(0, 4);
    EXPECT_TRUE(controller->scanShown());
    EXPECT_FALSE(controller->detectShown());
    ASSERT_EQ(runs.size(), 2u);
    runs[1]->onStage(2);
    EXPECT_EQ(controller->scanStage(), QStringLiteral("(2/3) Vrex is detecting holds…"));
    // One photo is done and detection counts as 0.5 of the second: (1 + 0.5) / 3 = 0.5. At stage 3
    // the fraction is 0.9, which gives 1.9 / 3.
    EXPECT_NEAR(controller->scanProgress(), 0.5, 1e-9);
    runs[1]->onStage(3);
    EXPECT_EQ(controller->scanStage(), QStringLiteral("(2/3) Outlining the holds…"));
    EXPECT_NEAR(controller->scanProgress(), 1.9 / 3, 1e-9);
    answer(1, 0);
    answer(2, 33);
    ASSERT_TRUE(task.finish());

    EXPECT_FALSE(controller->scanning());
    EXPECT_FALSE(controller->scanStage());
    // The total is 4 + 0 + 33 = 37, and the time reads 0.0 s because the manual clock was never
    // advanced.
    EXPECT_EQ(controller->scanResult(), QStringLiteral("Holds found: 37 (0.0 s). Tap a hold."));
    EXPECT_TRUE(controller->allRecognised());
    EXPECT_TRUE(controller->detectShown());
    // A photo without holds counts as scanned, with an empty list.
    ASSERT_TRUE(controller->scanFor("/p/2.jpg"));
    EXPECT_TRUE(controller->scanFor("/p/2.jpg")->isEmpty());
}

TEST_F(ControllerTest, onePhotoHasNoPositionPrefix)
{
    controller->setPhotos({}, {"https://example.test/one.jpg"});
    bind();
    auto task = start();
    EXPECT_EQ(controller->scanStage(), QStringLiteral("Preparing the photo…"));
    // With a single photo the stage fraction is the whole progress, so nothing is divided.
    EXPECT_NEAR(controller->scanProgress(), 0.08, 1e-9);
    runs[0]->onStage(2);
    EXPECT_EQ(controller->scanStage(), QStringLiteral("Vrex is detecting holds…"));
    EXPECT_NEAR(controller->scanProgress(), 0.5, 1e-9);
    answer(0, 1);
    ASSERT_TRUE(task.finish());
}

TEST_F(ControllerTest, theTickerCountsSecondsWhileRunningAndTheDoneTextCarriesThem)
{
    controller->setPhotos({"/p/1.jpg"});
    bind();
    auto task = start();
    const int before = notified;
    clock.advance(200ms);
    EXPECT_DOUBLE_EQ(controller->scanSeconds(), 0.2);
    EXPECT_EQ(notified, before + 1);
    clock.advance(2230ms);
    // 2.43 s have passed but the value is 2.4, because it is set at ticks and not read from the
    // clock between them.
    EXPECT_NEAR(controller->scanSeconds(), 2.4, 1e-9);
    clock.advance(30ms);  // 2.46 s: written with one decimal
    runs[0]->answer.complete(holdsOf(37));
    ASSERT_TRUE(task.finish());
    // The text rounds the full 2.46 s to 2.5; taken from the last tick it would have read 2.4.
    EXPECT_EQ(controller->scanResult(), QStringLiteral("Holds found: 37 (2.5 s). Tap a hold."));

    // The ticker stops with the run.
    const int after = notified;
    const double seconds = controller->scanSeconds();
    clock.advance(1000ms);
    EXPECT_EQ(controller->scanSeconds(), seconds);
    EXPECT_EQ(notified, after);
}

TEST_F(ControllerTest, theResultIsClearedAfterFiveSecondsUnlessANewRunReplacedIt)
{
    controller->setPhotos({"/p/1.jpg"});
    bind();
    {
        auto task = start();
        answer(0, 2);
        ASSERT_TRUE(task.finish());
    }
    ASSERT_TRUE(controller->scanResult());
    // One millisecond short of five seconds the text must still stand; the next advance reaches
    // the limit exactly.
    clock.advance(4999ms);
    EXPECT_TRUE(controller->scanResult());
    const int before = notified;
    clock.advance(1ms);
    EXPECT_FALSE(controller->scanResult());
    EXPECT_EQ(notified, before + 1);

    // A failure, then 3 s later a second failure with the same text: the first run's clearing
    // must not cut the second result short.
    controller->setPhotos({"/p/1.jpg", "/p/2.jpg"});
    {
        auto task = start();
        fail(1);
        ASSERT_TRUE(task.finish());
    }
    EXPECT_EQ(controller->scanResult(), QStringLiteral("The scan failed – mark the holds as before."));
    clock.advance(3000ms);
    {
        auto task = start();
        fail(2);
        ASSERT_TRUE(task.finish());
    }
    // The first failure's five seconds ended at 5.0 and the clock now stands at 5.5, so only the
    // second failure's text is left to show. It came at 3.0 and goes at 8.0, which the next
    // advance reaches.
    clock.advance(2500ms);
    EXPECT_EQ(controller->scanResult(), QStringLiteral("The scan failed – mark the holds as before."));
    clock.advance(2500ms);
    EXPECT_FALSE(controller->scanResult());
}

TEST_F(ControllerTest, aFailureMidwayKeepsEarlierResultsAndTheNextTapScansOnlyWhatIsLeft)
{
    controller->setPhotos({"/p/1.jpg", "/p/2.jpg"});
    bind();
    auto first = start();
    answer(0, 5);
    fail(1);
    ASSERT_TRUE(first.finish());
    // The controller absorbs the network error and reports it through its own state; the task
    // itself ends normally.
    EXPECT_FALSE(first.failed());
    EXPECT_EQ(controller->scanResult(), QStringLiteral("The scan failed – mark the holds as before."));
    EXPECT_TRUE(controller->scanFailed());
    EXPECT_FALSE(controller->scanning());
    EXPECT_FALSE(controller->scanStage());
    ASSERT_TRUE(controller->scanFor("/p/1.jpg"));
    EXPECT_EQ(controller->scanFor("/p/1.jpg")->size(), 5);
    EXPECT_FALSE(controller->scanFor("/p/2.jpg"));
    // Only one of two photos scanned: shown, but not "detect shown".
    EXPECT_TRUE(controller->scanShown());
    EXPECT_FALSE(controller->detectShown());

    auto second = start();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(controller->scanStage(), QStringLiteral("Preparing the photo…"));  // one pending: no prefix
    answer(2, 1);
    ASSERT_TRUE(second.finish());
    EXPECT_TRUE(controller->detectShown());
    // The text counts the holds of this run alone: 1, not 6 with the five found before the
    // failure.
    EXPECT_EQ(controller->scanResult(), QStringLiteral("Holds found: 1 (0.0 s). Tap a hold."));
    EXPECT_FALSE(controller->scanFailed());
}

TEST_F(ControllerTest, withoutAModelTheModuleMissingCallbackRunsAndNothingChanges)
{
    controller->setPhotos({"/p/1.jpg"});
    bind();
    modelPathAnswer.reset();
    int missing = 0;
    controller->setOnModuleMissing([&] { ++missing; });
    auto task = start();
    ASSERT_TRUE(task.finish());
    EXPECT_EQ(missing, 1);
    EXPECT_TRUE(runs.empty());
    EXPECT_FALSE(controller->scanning());
    EXPECT_FALSE(controller->scanStage());
    EXPECT_FALSE(controller->scanResult());
    // A missing model is reported through the callback alone; listeners are not told, since no
    // state changed.
    EXPECT_EQ(notified, 0);
}

TEST_F(ControllerTest, withEveryPhotoScannedATapOnlyFlipsTheResults)
{
    controller->setPhotos({"/p/1.jpg"});
    bind();
    {
        auto task = start();
        answer(0, 2);
        ASSERT_TRUE(task.finish());
    }
    ASSERT_TRUE(controller->detectShown());
    const int before = notified;
    // Awaiting directly works here because no photo is pending. With a pending photo the await
    // would hang on a run nobody answers.
    testing::awaitTask(controller->detectHolds());
    EXPECT_FALSE(controller->scanShown());
    EXPECT_FALSE(controller->detectShown());
    EXPECT_EQ(notified, before + 1);
    testing::awaitTask(controller->detectHolds());
    EXPECT_TRUE(controller->detectShown());
    EXPECT_EQ(runs.size(), 1u);
    EXPECT_EQ(modelLookups, 1);
}

TEST_F(ControllerTest, nothingHappensWithoutPhotosOrWithoutABoundView)
{
    bind();
    testing::awaitTask(controller->detectHolds());
    EXPECT_EQ(notified, 0);
    EXPECT_EQ(modelLookups, 0);

    // The fixture's own controller is already bound above, so the unbound case needs a fresh one.
    auto unbound = std::make_unique<PhotoRouteEditorController>(services());
    unbound->setPhotos({"/p/1.jpg"});
    testing::awaitTask(unbound->detectHolds());
    EXPECT_EQ(modelLookups, 0);
    EXPECT_FALSE(unbound->scanning());
}

TEST_F(ControllerTest, aSecondRequestDuringARunIsIgnored)
{
    controller->setPhotos({"/p/1.jpg"});
    bind();
    auto task = start();
    auto again = start();
    // The second request ends by itself while run 0 is still unanswered, so it does not wait for
    // the first.
    ASSERT_TRUE(again.finish());
    EXPECT_EQ(runs.size(), 1u);
    EXPECT_EQ(modelLookups, 1);
    answer(0, 1);
    ASSERT_TRUE(task.finish());
}

TEST_F(ControllerTest, aControllerDisposedDuringARunIsLeftAlone)
{
    controller->setPhotos({"/p/1.jpg", "/p/2.jpg"});
    bind();
    auto task = start();
    listening.remove();
    controller.reset();
    // The fixture holds the run, so it can still be answered after the controller is gone. The
    // detection coroutine then has to end without touching the controller or requesting the second
    // photo.
    runs[0]->answer.complete(holdsOf(1));
    ASSERT_TRUE(task.finish());
    EXPECT_EQ(runs.size(), 1u);
    // Passes the time of the ticks and of the five-second clearing, so a timer left behind by the
    // destroyed controller would fire here.
    clock.advance(10s);
}

}  // namespace
}  // namespace vrex
