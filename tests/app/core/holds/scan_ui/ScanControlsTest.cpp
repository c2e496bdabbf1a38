// The detection tile, the scan status card and the pictogram: states, mouse and keys, pictures.
#include "core/holds/controller/PhotoRouteEditorController.h"
#include "core/holds/scan_ui/HoldDetectIcon.h"
#include "core/holds/scan_ui/HoldDetectToolButton.h"
#include "core/holds/scan_ui/ScanStatusCard.h"
#include "core/holds/tools/HoldToolTile.h"
#include "core/theme/ProgressRing.h"
#include "platform/async/Completer.h"
#include "tests/app/core/holds/scan_ui/ScanUiFixture.h"

#include "tests/support/StartedTask.h"

#include <QPainter>

#include <deque>

namespace vrex::testing {
namespace {

// Drives the detection tile and the status card against a scan service that the test answers by
// hand. A tap or detectHolds() makes the controller ask for the model path and then call run,
// which stores the stage callback and an open Completer and returns its future. The scan then
// waits until the test completes or fails that Completer, so each state in between can be checked
// and pictured. Index n in answers is the n-th run started, and the size of answers tells how many
// runs there were.
class ScanControlsTest : public ScanUiTest {
protected:
    ScanControlsTest()
    {
        HoldDetectServices services;
        // The lambda reads the fixture's modelPath when it is called, not when it is built, so a
        // test can still reset the path after the constructor has run.
        services.modelPath = [this](providers::ProviderContainer&) -> QCoro::Task<std::optional<QString>> {
            co_return std::optional<QString>(modelPath);
        };
        // A call adds one entry to stages and one to answers and returns an unfinished future.
        // Nothing completes by itself: a test that forgets to answer leaves the controller
        // scanning.
        services.run = [this](QString, HoldImageLoader, std::function<void(int)> onStage) {
            stages.push_back(std::move(onStage));
            answers.emplace_back();
            return answers.back().future();
        };
        controller = std::make_unique<PhotoRouteEditorController>(services);
        controller->bind(*container, english);
    }
    // The button goes first because it was built with the controller's raw pointer. Deleting it is
    // harmless in tests that never made one, since the QPointer is then null. The last settle()
    // runs what the two left in the event queue while the window and container of the base class
    // still exist.
    ~ScanControlsTest() override
    {
        delete button;
        controller.reset();
        settle();
    }
    // place() puts the button in the home page's layout, which becomes its parent. The QPointer
    // therefore only watches it and turns null when the page or a test deletes it.
    void makeButton(ThemeMode mode = ThemeMode::light, QSize size = {120, 80})
    {
        button = new HoldDetectToolButton(controller.get(), true);
        place(button, size, mode);
    }
    // Completes run number index with the given number of identical holds. The run must have
    // started, otherwise at() throws. settle() lets the waiting scan resume, and with photos left
    // that already starts the next run, so a further entry in answers may exist on return.
    void answer(int index, int holds)
    {
        answers.at(index).complete(ScannedHolds(holds, ScannedHold{{0, 0, 1, 0, 1, 1}, 0.5, 0.5, 0.5}));
        settle();
    }
    QImage tilePicture(const QString& name) { return takePicture(*button, name); }

    std::optional<QString> modelPath = QStringLiteral("/models/holds.onnx");
    std::vector<std::function<void(int)>> stages;
    // A deque keeps its existing elements in place when it grows at the end, so a Completer
    // already handed out through its future is not moved by the next run.
    std::deque<Completer<ScannedHolds>> answers;
    std::unique_ptr<PhotoRouteEditorController> controller;
    QPointer<HoldDetectToolButton> button;
};

TEST_F(ScanControlsTest, theTileFollowsScanningResultsAndTheModule)
{
    setModule(moduleIn(HoldModuleStatus::notInstalled));
    controller->setPhotos({"/p/1.jpg", "/p/2.jpg"});
    makeButton();
    const AppColors& colours = lightColors();
    HoldToolTile* tile = button->tile();
    EXPECT_FALSE(tile->isActive());
    EXPECT_TRUE(tile->isToolEnabled());
    EXPECT_EQ(tile->toolTip(), english->holdDetectTooltip());
    EXPECT_EQ(button->icon()->colour(), colours.textMuted);
    EXPECT_EQ(button->icon()->iconSize(), 22);
    EXPECT_EQ(tile->width(), 32);

    setModule(moduleIn(HoldModuleStatus::ready));
    EXPECT_EQ(button->icon()->colour(), colours.textSecondary);

    // A click starts the scan: a spinner, no taps while it runs.
    QTest::mouseClick(tile, Qt::LeftButton);
    settle();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(controller->scanning());
    EXPECT_FALSE(tile->isToolEnabled());
    EXPECT_TRUE(button->spinner()->isVisible());
    EXPECT_FALSE(button->icon()->isVisible());
    EXPECT_EQ(button->spinner()->width(), 16);
    QTest::mouseClick(tile, Qt::LeftButton);
    settle();
    // The second click came while the tile was disabled, so the count stays at one run.
    EXPECT_EQ(answers.size(), 1u);

    // One of two photos scanned: results on, but the tile is not selected.
    answer(0, 3);
    EXPECT_TRUE(controller->scanShown());
    EXPECT_FALSE(tile->isActive());
    // The answer for the first photo made the controller go on to the second, which is why entry 1
    // exists here. Failing it ends the scan with one photo done and one left.
    answers.at(1).completeError(std::make_exception_ptr(std::runtime_error("host gone")));
    settle();
    EXPECT_FALSE(controller->scanning());
    EXPECT_TRUE(tile->isToolEnabled());
    EXPECT_FALSE(tile->isActive());

    // The keyboard reaches it too: Space retries the photo left.
    tile->setFocus(Qt::TabFocusReason);
    QTest::keyClick(tile, Qt::Key_Space);
    settle();
    // Two runs came from the click and the third from Space. Were the first photo scanned again,
    // answering this one run would not be enough to reach detectShown() below.
    ASSERT_EQ(answers.size(), 3u);
    answer(2, 1);
    EXPECT_TRUE(controller->detectShown());
    EXPECT_TRUE(tile->isActive());
    EXPECT_EQ(button->icon()->colour(), colours.accent);
    EXPECT_EQ(tile->toolTip(), english->holdScanHide());

    // Every photo scanned: a tap hides the results without scanning again.
    QTest::mouseClick(tile, Qt::LeftButton);
    settle();
    EXPECT_FALSE(controller->detectShown());
    EXPECT_FALSE(tile->isActive());
    EXPECT_EQ(tile->toolTip(), english->holdDetectTooltip());
    EXPECT_EQ(answers.size(), 3u);
}

TEST_F(ScanControlsTest, withoutAModelATapRunsTheModuleMissingCallback)
{
    // With no path the model service returns an empty optional. The tap then ends in the callback,
    // and the run service is never called, as the empty answers list shows.
    modelPath.reset();
    setModule(moduleIn(HoldModuleStatus::notInstalled));
    controller->setPhotos({"/p/1.jpg"});
    int missing = 0;
    controller->setOnModuleMissing([&] { ++missing; });
    makeButton();
    QTest::mouseClick(button->tile(), Qt::LeftButton);
    settle();
    EXPECT_EQ(missing, 1);
    EXPECT_TRUE(answers.empty());
}

TEST_F(ScanControlsTest, picturesOfTheTileInEachState)
{
    for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        const QString suffix = mode == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light");
        const AppColors& colours = mode == ThemeMode::dark ? darkColors() : lightColors();
        // A fresh controller for each mode, with the scripted services.
        HoldDetectServices services;
        services.modelPath = [this](providers::ProviderContainer&) -> QCoro::Task<std::optional<QString>> {
            co_return std::optional<QString>(modelPath);
        };
        services.run = [this](QString, HoldImageLoader, std::function<void(int)> onStage) {
            stages.push_back(std::move(onStage));
            answers.emplace_back();
            return answers.back().future();
        };
        // The old button still points at the old controller, so it has to go before the assignment
        // below destroys that controller.
        delete button;
        controller = std::make_unique<PhotoRouteEditorController>(services);
        controller->bind(*container, english);
        controller->setPhotos({"/p/1.jpg"});
        // Entries of the previous mode are dropped so that answer(0, 4) below reaches this mode's
        // run. Without this the dark pass would complete the finished Completer of the light pass.
        answers.clear();
        setModule(moduleIn(HoldModuleStatus::checking));
        makeButton(mode, {64, 64});
        // Measured relative to the button, because the pictures are taken of the button and not of
        // the window. The tile has its place only after makeButton() has laid it out.
        const QRect tileArea = placeOf(button->tile(), button);
        QImage idle = tilePicture("detect-tile-muted-" + suffix);
        EXPECT_TRUE(showsColour(idle, colours.textMuted, tileArea, 24)) << suffix.toStdString();

        setModule(moduleIn(HoldModuleStatus::ready));
        QImage ready = tilePicture("detect-tile-ready-" + suffix);
        EXPECT_TRUE(showsColour(ready, colours.textSecondary, tileArea, 24)) << suffix.toStdString();

        QTest::mouseClick(button->tile(), Qt::LeftButton);
        settle();
        // The clock moves only by hand, so the scanning picture is taken at a known 300 ms into
        // the run.
        clock.advance(std::chrono::milliseconds(300));
        tilePicture("detect-tile-scanning-" + suffix);
        answer(0, 4);
        QImage shown = tilePicture("detect-tile-shown-" + suffix);
        EXPECT_TRUE(showsColour(shown, colours.accent, tileArea, 24)) << suffix.toStdString();
        // Selected: the blue border of the tile.
        EXPECT_TRUE(showsColour(shown, over(withOpacity(brand::blue, 0.7), colours.surface), tileArea, 40)) << suffix.toStdString();
    }
}

TEST_F(ScanControlsTest, theStatusCardShowsTheRunAndThenItsResult)
{
    auto* card = new ScanStatusCard;
    place(card, {420, 120});
    ScanStatus running;
    running.stage = QStringLiteral("(1/2) ") + english->holdScanStageLoad();
    running.progress = 0.5;
    running.seconds = 12.345;
    card->setStatus(running);
    settle();
    EXPECT_EQ(scanSecondsText(running.seconds), QStringLiteral("12.3 s"));
    EXPECT_TRUE(card->spinner()->isVisible());
    EXPECT_EQ(card->spinner()->size(), QSize(16, 16));
    const QRectF bar = card->barRect();
    ASSERT_FALSE(bar.isEmpty());
    EXPECT_EQ(bar.height(), 4);
    const int runningHeight = card->height();

    const QImage picture = takePicture(*card, QStringLiteral("scan-card-running-light"));
    const AppColors& colours = lightColors();
    // Half the bar in the accent, the rest the faint track.
    const int y = int(bar.center().y());
    // One pixel row through the middle of the bar, 4 px short at both ends of each half, to stay
    // off the bar's ends and the edge of the progress. A bar 300 px wide gives 150 - 8 = 142 px,
    // from left + 4 to just before left + 146.
    const QRect leftHalf(int(bar.left()) + 4, y, int(bar.width() / 2) - 8, 1);
    const QRect rightHalf(int(bar.center().x()) + 4, y, int(bar.width() / 2) - 8, 1);
    EXPECT_EQ(countColour(picture, colours.accent, leftHalf, 10), leftHalf.width());
    EXPECT_EQ(countColour(picture, colours.accent, rightHalf, 10), 0);

    ScanStatus done;
    done.result = english->holdScanDone(37, QStringLiteral("2.4"));
    card->setStatus(done);
    settle();
    EXPECT_FALSE(card->spinner()->isVisible());
    EXPECT_TRUE(card->barRect().isEmpty());
    EXPECT_EQ(card->toolTip(), *done.result);
    EXPECT_LT(card->height(), runningHeight);
    const QImage finished = takePicture(*card, QStringLiteral("scan-card-done-light"));
    // The same rectangle serves the failed picture further down, so the check relies on both
    // results placing their icon alike.
    const QRect icon = card->iconRect().toAlignedRect();
    EXPECT_TRUE(showsColour(finished, colours.accent, icon, 12));
    // For a colour that must be absent, the wider tolerance of 30 makes the check stricter, since
    // shades merely close to the red would fail it too.
    EXPECT_FALSE(showsColour(finished, brand::errorRed, icon, 30));

    // A failed run: an error icon in red, never the success check.
    ScanStatus failed;
    failed.result = english->holdScanFailed();
    failed.failed = true;
    card->setStatus(failed);
    settle();
    const QImage failure = takePicture(*card, QStringLiteral("scan-card-failed-light"));
    EXPECT_TRUE(showsColour(failure, brand::errorRed, icon, 12));
    EXPECT_FALSE(showsColour(failure, colours.accent, icon, 12));
}

TEST_F(ScanControlsTest, theStatusCardFollowsTheControllerAndShowsAFailedRunAsAnError)
{
    controller->setPhotos({"/p/1.jpg", "/p/2.jpg"});
    auto* card = new ScanStatusCard;
    // From here on the card gets its status through the controller's notifications alone; the test
    // never sets one directly.
    auto sync = controller->addListener([&] { card->setStatus(scanStatusOf(*controller)); });
    place(card, {420, 120}, ThemeMode::dark);
    // detectHolds() stays suspended on the first unanswered run, so it is held as a started task
    // while the test goes on, and finish() later waits for its end.
    StartedTask<void> run(controller->detectHolds());
    settle();
    EXPECT_EQ(card->status().stage, QStringLiteral("(1/2) ") + english->holdScanStageLoad());
    stages.at(0)(2);
    clock.advance(std::chrono::milliseconds(1200));
    EXPECT_DOUBLE_EQ(card->status().seconds, 1.2);
    // Stage 2 of the first photo stands at a quarter of the whole run: with two photos that is
    // half of the first one's share, 0.5 / 2 = 0.25.
    EXPECT_NEAR(card->status().progress, 0.25, 1e-9);
    takePicture(*card, QStringLiteral("scan-card-running-dark"));
    answer(0, 2);
    // One photo has its holds and the other fails, and the run as a whole still counts as failed.
    answers.at(1).completeError(std::make_exception_ptr(std::runtime_error("no answer from the network")));
    ASSERT_TRUE(run.finish());
    settle();
    EXPECT_TRUE(card->status().failed);
    EXPECT_EQ(card->status().result, english->holdScanFailed());
    const QImage failure = takePicture(*card, QStringLiteral("scan-card-failed-dark"));
    EXPECT_TRUE(showsColour(failure, brand::errorRed, card->iconRect().toAlignedRect(), 12));

    StartedTask<void> retry(controller->detectHolds());
    settle();
    // Entries 0 and 1 belong to the first attempt. The retry needs this single answer to finish,
    // as only the failed photo is scanned again.
    answer(2, 5);
    ASSERT_TRUE(retry.finish());
    settle();
    EXPECT_FALSE(card->status().failed);
    const QImage done = takePicture(*card, QStringLiteral("scan-card-done-dark"));
    EXPECT_TRUE(showsColour(done, darkColors().accent, card->iconRect().toAlignedRect(), 12));
}

TEST_F(ScanControlsTest, thePictogramTakesTheGivenColourWhole)
{
    const QColor colour(200, 30, 90);
    const QImage image = holdDetectIconImage(colour, 48);
    ASSERT_EQ(image.size(), QSize(48, 48));
    int painted = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = QColor::fromRgba(image.pixel(x, y));
            // Soft edge pixels are partly transparent and skipped; the colour is compared where
            // the drawing is practically solid.
            if (pixel.alpha() < 250) continue;
            ++painted;
            EXPECT_TRUE(nearColour(pixel.rgb(), colour, 2)) << x << "," << y;
        }
    }
    // Drawn at all (the picture is bundled and read), and not a filled square.
    EXPECT_GT(painted, 48 * 48 / 10);
    // Of 48 * 48 = 2304 pixels, more than 230 and fewer than 1152 must be solid. The pixel at the
    // middle of the left edge must be fully clear, which a filled background would break.
    EXPECT_LT(painted, 48 * 48 / 2);
    EXPECT_EQ(QColor::fromRgba(image.pixel(0, 24)).alpha(), 0);
    keepPicture(holdDetectIconImage(lightColors().accent, 96), QStringLiteral("hold-detect-icon"));
}

}  // namespace
}  // namespace vrex::testing
