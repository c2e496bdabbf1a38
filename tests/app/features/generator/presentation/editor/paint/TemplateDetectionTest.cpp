// Hold detection on the template photo: the merge of detected holds as a table (covered holds and
// their grips, reduced outlines, the hold limit and its note), and the whole flow from the holds
// panel's button through the real host channel to a model of fixed answers: the merge, the
// restore with and without the question, no model, a failed photo, the running state on the
// manual clock and a page closed meanwhile.
#include "core/holds/geometry/OutlineGeometry.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/SoftButton.h"
#include "core/widgets/StyledText.h"
#include "features/generator/presentation/editor/panels/TemplateDetection.h"
#include "features/generator/presentation/editor/panels/TemplateHoldsPanel.h"
#include "tests/app/features/generator/presentation/editor/paint/TemplatePanelsFixture.h"

namespace vrex::testing {
namespace {

// A square detected hold round the centre, of `points` vertices on its edge.
ScannedHold squareHold(double cx, double cy, double half, int points = 16)
{
    ScannedHold hold;
    for (int i = 0; i < points; ++i) {
        const double t = double(i) / points * 4;
        const int side = int(t);
        const double f = t - side;
        double x = 0, y = 0;
        switch (side) {
        case 0: x = -half + 2 * half * f, y = -half; break;
        case 1: x = half, y = -half + 2 * half * f; break;
        case 2: x = half - 2 * half * f, y = half; break;
        default: x = -half, y = half - 2 * half * f; break;
        }
        hold.outline << cx + x << cy + y;
    }
    hold.x = cx;
    hold.y = cy;
    hold.area = 4 * half * half;
    return hold;
}

QList<TemplateHold> gridHolds(int count)
{
    QList<TemplateHold> holds;
    for (int i = 0; i < count; ++i) holds.append(panelHold(0.01 + 0.03 * (i % 30), 0.01 + 0.03 * (i / 30)));
    return holds;
}

TEST(TemplateDetectMergeTest, detectedHoldsReplaceTheHoldsTheyCoverUpToTheLimit)
{
    struct Case {
        const char* name;
        QList<TemplateHold> holds;
        ScannedHolds detected;
        QList<HoldGrip> grips;  // of the merged list, in order
        bool stopped;
    };
    ScannedHold twoPoints = squareHold(0.5, 0.5, 0.05);
    twoPoints.outline = {0.4, 0.4, 0.6, 0.6};
    const QList<TemplateHold> twoPlaced = {panelHold(0.49, 0.5, HoldGrip::easy), panelHold(0.51, 0.5, HoldGrip::hard),
                                           panelHold(0.9, 0.9, HoldGrip::easy)};
    QList<TemplateHold> full = gridHolds(TemplateEditorState::kMaxHolds);
    full.last() = panelHold(0.5, 0.97, HoldGrip::hard);
    QList<HoldGrip> fullGrips(TemplateEditorState::kMaxHolds - 1, HoldGrip::medium);
    fullGrips.append(HoldGrip::hard);
    const Case cases[] = {
        {"nothing detected", twoPlaced, {}, {HoldGrip::easy, HoldGrip::hard, HoldGrip::easy}, false},
        // The grip of the later covered hold in the list is kept; the uncovered one stays.
        {"two covered, the later's grip", twoPlaced, {squareHold(0.5, 0.5, 0.05)}, {HoldGrip::easy, HoldGrip::hard}, false},
        {"nothing covered is medium", {}, {squareHold(0.3, 0.3, 0.02)}, {HoldGrip::medium}, false},
        {"an outline of two points is skipped", twoPlaced, {twoPoints}, {HoldGrip::easy, HoldGrip::hard, HoldGrip::easy}, false},
        // A hold added earlier in the same merge counts as covered by a later detection.
        {"earlier detections count", {panelHold(0.3, 0.3, HoldGrip::easy)},
         {squareHold(0.3, 0.3, 0.02), squareHold(0.31, 0.3, 0.03)}, {HoldGrip::easy}, false},
        {"the limit stops the merge", gridHolds(797),
         {squareHold(0.95, 0.95, 0.01), squareHold(0.95, 0.9, 0.01), squareHold(0.9, 0.95, 0.01), squareHold(0.85, 0.95, 0.01),
          squareHold(0.85, 0.9, 0.01)},
         QList<HoldGrip>(800, HoldGrip::medium), true},
        // At the limit a detection that covers a hold still replaces it.
        {"a full template still swaps a covered hold", full, {squareHold(0.5, 0.97, 0.01)}, fullGrips, false},
    };
    for (const Case& c : cases) {
        const TemplateEditorState::DetectMerge merge = TemplateEditorState::mergeDetected(c.holds, c.detected);
        QList<HoldGrip> grips;
        for (const TemplateHold& hold : merge.holds) grips.append(hold.grip);
        EXPECT_EQ(grips, c.grips) << c.name;
        EXPECT_EQ(merge.stoppedAtLimit, c.stopped) << c.name;
    }

    // A merged hold: at the detected centre clamped to the photo, size 1, the reduced outline.
    ScannedHold edge = squareHold(0.99, 0.5, 0.02, 40);
    edge.x = 1.02;
    const auto merged = TemplateEditorState::mergeDetected({}, {edge}).holds;
    ASSERT_EQ(merged.size(), 1);
    EXPECT_EQ(merged[0].x, 1.0);
    EXPECT_EQ(merged[0].r, 1);
    EXPECT_EQ(merged[0].outline, compactOutline(edge.outline));
    EXPECT_EQ(merged[0].outline->size(), 48);
}

TEST(TemplateDetectMergeTest, theNoteCountsTheDetectedHoldsAndNamesTheLimitWhenTheMergeStoppedThere)
{
    // 798 holds and five new ones: two are taken, and the note names the limit after the count.
    AppStrings::update(l10n::Locale(u"en"), l10n::Locale(u"en"));
    clock::ManualClock clock;
    clock::ScopedClock scoped{clock};
    TemplateEditorState state({.wallId = QStringLiteral("w1"), .templateId = QStringLiteral("t1")});
    WallTemplateData data;
    data.photoUrl = QStringLiteral("https://photos.example/wall.jpg");
    data.holds = gridHolds(798);
    state.changed(WallTemplate(data));
    ScannedHolds five;
    for (int i = 0; i < 5; ++i) five.append(squareHold(0.95, 0.5 + 0.05 * i, 0.01));
    state.finishDetection(data.photoUrl, five);
    EXPECT_EQ(state.wallTemplate()->holds().size(), 800);
    EXPECT_EQ(state.detectNote(), QStringLiteral("Holds detected: 5. A template can have at most 800 holds."));
    EXPECT_EQ(state.undoStack().size(), 1);
    // Within the limit only the count is told.
    state.finishDetection(data.photoUrl, {squareHold(0.5, 0.5, 0.3)});
    EXPECT_EQ(state.detectNote(), QStringLiteral("Holds detected: 1"));
    // An empty answer reports none and changes nothing, not even the undo stack.
    const qsizetype undoBefore = state.undoStack().size();
    const QList<TemplateHold> holdsBefore = state.wallTemplate()->holds();
    state.finishDetection(data.photoUrl, {});
    EXPECT_EQ(state.detectNote(), QStringLiteral("Holds detected: 0"));
    EXPECT_EQ(state.undoStack().size(), undoBefore);
    EXPECT_EQ(state.wallTemplate()->holds(), holdsBefore);
    AppStrings::update(std::nullopt);
}

// The real detection chain, held at a gate before it starts.
QCoro::Task<ScannedHolds> gatedDetection(Completer<void> gate, QString modelPath, HoldImageLoader image,
                                         std::function<void(int)> onStage)
{
    co_await gate.future();
    ScannedHolds holds = co_await HoldDetectRunner::run(std::move(modelPath), std::move(image), std::move(onStage));
    co_return holds;
}

class TemplateDetectionTest : public TemplatePanelsTest {
protected:
    void openHolds(WallTemplateData data = {})
    {
        makeState(std::move(data));
        open([this] { return new TemplateHoldsPanel(*state); });
    }
    TemplateHoldsPanel* panel() const { return named<TemplateHoldsPanel>(QStringLiteral("templateHoldsPanel")); }
    VrexSoftButton* detectButton() const { return named<VrexSoftButton>(QStringLiteral("templateDetectButton")); }
    bool detectionEnded() { return runUntil([&] { return !state->detecting() && state->detectNote().has_value(); }, 30000); }

    HoldDetectServices gated()
    {
        HoldDetectServices services = HoldDetectServices::standard();
        services.run = [gate = gate](QString path, HoldImageLoader image, std::function<void(int)> onStage) {
            return gatedDetection(gate, std::move(path), std::move(image), std::move(onStage));
        };
        return services;
    }

    Completer<void> gate;
};

TEST_F(TemplateDetectionTest, theFirstPressMergesTheModelsHoldsKeepingGripsAndLaterPressesRestoreThem)
{
    installModel();
    const ScannedHolds found = modelHolds();
    ASSERT_EQ(found.size(), 4);
    // An easy hold under the first detected outline, a hard one where the model finds nothing.
    WallTemplateData data;
    data.holds = {panelHold(found[0].x, found[0].y, HoldGrip::easy), panelHold(0.05, 0.95, HoldGrip::hard)};
    openHolds(data);

    click(detectButton());
    ASSERT_TRUE(detectionEnded());
    const QList<TemplateHold> detected = holds();
    ASSERT_EQ(detected.size(), 5);
    EXPECT_EQ(detected[0].grip, HoldGrip::hard) << "the uncovered hold stays";
    EXPECT_EQ(detected[1].grip, HoldGrip::easy) << "the covered hold's mark is kept";
    for (qsizetype i = 1; i < 5; ++i) {
        EXPECT_NEAR(detected[i].x, found[i - 1].x, 1e-12);
        ASSERT_TRUE(detected[i].outline);
        EXPECT_LE(detected[i].outline->size(), 48);
    }
    EXPECT_EQ(state->detectNote(), english->tedDetectDone(4));
    EXPECT_EQ(panel()->note()->text(), english->tedDetectDone(4));
    EXPECT_EQ(state->undoStack().size(), 1);
    EXPECT_EQ(state->detectedHolds(), detected);
    EXPECT_EQ(detectButton()->label(), english->tedDetectAll());
    EXPECT_TRUE(detectButton()->isEnabled());

    // Unchanged holds: back to the result without asking, one more undo entry.
    click(detectButton());
    EXPECT_EQ(topModal(), nullptr);
    EXPECT_EQ(state->detectNote(), english->tedDetectRestored());
    EXPECT_EQ(holds(), detected);
    EXPECT_EQ(state->undoStack().size(), 2);

    // Edited since: the question first; refused, nothing changes.
    QList<TemplateHold> edited = detected;
    edited.removeLast();
    state->changed(state->wallTemplate()->copyWith({.holds = edited}));
    click(detectButton());
    EXPECT_EQ(dialogTitle(), english->tedDetectResetTitle());
    pressDialogButton("cancel");
    EXPECT_EQ(holds(), edited);
    EXPECT_EQ(state->undoStack().size(), 2);
    // Confirmed: the detected state is back, and undo returns to the edit.
    click(detectButton());
    pressDialogButton("confirm");
    EXPECT_EQ(holds(), detected);
    EXPECT_EQ(state->detectNote(), english->tedDetectRestored());
    state->undoHolds();
    EXPECT_EQ(holds(), edited);
}

TEST_F(TemplateDetectionTest, withoutAModelTheHoldModulePageOpensAndNothingElseHappens)
{
    WallTemplateData data;
    data.holds = {panelHold(0.5, 0.5)};
    openHolds(data);
    click(detectButton());
    ASSERT_TRUE(runUntil([&] { return !opened.empty(); }));
    EXPECT_EQ(opened, std::vector<QString>{QStringLiteral("/hold-module")});
    EXPECT_EQ(holds().size(), 1);
    EXPECT_FALSE(state->detectNote().has_value());
    EXPECT_FALSE(state->detecting());
    EXPECT_TRUE(state->undoStack().isEmpty());
}

TEST_F(TemplateDetectionTest, aPhotoThatCannotBeLoadedLeavesTheHoldsAndSaysTheScanFailed)
{
    installModel();
    server_.script(QStringLiteral("wall.jpg"), {PictureAnswer{404, "gone"}});
    WallTemplateData data;
    data.holds = {panelHold(0.5, 0.5, HoldGrip::easy)};
    openHolds(data);
    click(detectButton());
    ASSERT_TRUE(detectionEnded());
    EXPECT_EQ(state->detectNote(), english->holdScanFailed());
    EXPECT_EQ(holds().size(), 1);
    EXPECT_TRUE(state->undoStack().isEmpty());
    EXPECT_FALSE(state->detectedHolds().has_value());
}

TEST_F(TemplateDetectionTest, aRunningDetectionCountsSecondsOnTheClockAndDisablesTheButton)
{
    installModel();
    openHolds();
    runUnawaited(TemplateDetection::detectAll(*state, panel(), gated()));
    ASSERT_TRUE(runUntil([&] { return state->detecting(); }));
    settle();
    EXPECT_FALSE(detectButton()->isEnabled());
    EXPECT_EQ(detectButton()->label(), english->tedDetecting(QStringLiteral("0")));
    // The ticker refreshes the label every 250 ms: 1.25 s reads as 1 s, 2.6 s as 3 s.
    clock_.advance(std::chrono::milliseconds(1250));
    settle();
    EXPECT_EQ(detectButton()->label(), QStringLiteral("Detecting… 1 s"));
    clock_.advance(std::chrono::milliseconds(1350));
    settle();
    EXPECT_EQ(detectButton()->label(), QStringLiteral("Detecting… 3 s"));
    takePicture(*root, QStringLiteral("template-detection-running-light"));
    setDark(true);
    takePicture(*root, QStringLiteral("template-detection-running-dark"));
    // A second start while it runs does nothing.
    runUnawaited(TemplateDetection::detectAll(*state, panel(), gated()));
    gate.complete();
    ASSERT_TRUE(detectionEnded());
    EXPECT_EQ(state->detectNote(), english->tedDetectDone(4));
    EXPECT_EQ(holds().size(), 4);
    EXPECT_EQ(detectButton()->label(), english->tedDetectAll());
    takePicture(*root, QStringLiteral("template-detection-done-dark"));
}

TEST_F(TemplateDetectionTest, aPageClosedDuringDetectionEndsItQuietly)
{
    installModel();
    openHolds();
    runUnawaited(TemplateDetection::detectAll(*state, panel(), gated()));
    ASSERT_TRUE(runUntil([&] { return state->detecting(); }));
    // The page and its state go while the model has not answered.
    closeWindow();
    state.reset();
    gate.complete();
    drainEventsAndWorkers();
    settle();
    clock_.advance(std::chrono::seconds(2));
    settle();
    // A new page on the same photo starts afresh: nothing was remembered, nothing is noted.
    openHolds();
    EXPECT_FALSE(state->detectNote().has_value());
    EXPECT_FALSE(state->detectedHolds().has_value());
    EXPECT_TRUE(holds().isEmpty());
}

}  // namespace
}  // namespace vrex::testing
