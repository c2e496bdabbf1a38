// The hold tool strip, the status block under the editor, the floating tools with their edge-fading
// scroller: chosen by mouse and keys, following the controller and the form's scrolling, and their
// pictures in both modes.
#include "core/holds/controller/PhotoRouteEditorController.h"
#include "core/holds/editor/OverlapNoteChip.h"
#include "core/holds/scan_ui/HoldDetectIcon.h"
#include "core/holds/scan_ui/HoldDetectToolButton.h"
#include "core/holds/scan_ui/ScanStatusCard.h"
#include "core/holds/tools/EdgeFade.h"
#include "core/holds/tools/HoldEditorStatus.h"
#include "core/holds/tools/HoldToolBar.h"
#include "core/holds/tools/HoldToolLook.h"
#include "core/holds/tools/HoldToolTile.h"
#include "core/holds/tools/HoldTypeSelector.h"
#include "core/holds/tools/StickyHoldTools.h"
#include "core/theme/ProgressRing.h"
#include "core/widgets/IconView.h"
#include "platform/async/Completer.h"
#include "tests/app/core/holds/scan_ui/ScanUiFixture.h"
#include "tests/support/BackgroundPage.h"
#include "tests/support/StartedTask.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <deque>

namespace vrex::testing {
namespace {

// Drives real tool widgets against a real controller whose hold detection is replaced by callbacks
// the test controls. A started scan leaves a stage callback in stages and a pending answer in
// answers, and it stays running until answer() completes it. The bar's callbacks write to choice
// through host(), which pushes the new choice back into the bar, so clicks run the full loop. The
// derived fixtures add the status block, the floating tools and the fading scroller to the same
// base. Widgets hold a plain pointer to the controller, so they have to be destroyed before it.
class ToolBarTest : public ScanUiTest {
protected:
    ToolBarTest()
    {
        // Both services are filled before the controller is built, since it receives them in its
        // constructor. The model path is handed over at once, so a scan's only wait under test
        // control is the one in run.
        HoldDetectServices services;
        services.modelPath = [](providers::ProviderContainer&) -> QCoro::Task<std::optional<QString>> {
            co_return std::optional<QString>(QStringLiteral("/models/holds.onnx"));
        };
        // Each call appends one stage callback and one pending answer, so the same index in both
        // containers means the same scan. Returning an uncompleted future keeps the scan in its
        // running state for as long as a test needs it.
        services.run = [this](QString, HoldImageLoader, std::function<void(int)> onStage) {
            stages.push_back(std::move(onStage));
            answers.emplace_back();
            return answers.back().future();
        };
        controller = std::make_unique<PhotoRouteEditorController>(services);
        controller->bind(*container, english);
    }
    ~ToolBarTest() override
    {
        // Widgets go first because they were given controller.get(). The QPointer is null if a
        // test has already deleted the widget, and deleting null does nothing. settle() then lets
        // queued work finish while the controller still exists.
        delete shown.data();
        settle();
        controller.reset();
    }

    // A bar wired as every host wires it: the callbacks change the host's choice, which goes back in.
    HoldToolBar* makeBar(bool framed, bool stretch, HoldToolChoice start = {})
    {
        choice = start;
        HoldToolBarOptions options;
        options.framed = framed;
        options.stretch = stretch;
        options.controller = controller.get();
        options.choice = choice;
        // The callbacks read choice when the click happens, not when the bar is made, so
        // successive clicks build on each other: large followed by the lasso gives large with the
        // lasso on.
        options.onSize = [this](HoldMarkerSize size) { host(choice.withSize(size)); };
        options.onLasso = [this] { host(choice.withLasso()); };
        options.onLoupe = [this] { host(choice.withLoupe()); };
        // The bar is created without a parent, and the QPointer does not own it. The caller passes
        // it to show() or puts it in a layout, and bar always refers to the latest one made.
        bar = new HoldToolBar(options);
        return bar;
    }
    void host(HoldToolChoice next)
    {
        choice = next;
        if (bar) bar->setChoice(choice);
    }
    void show(QWidget* widget, QSize size, ThemeMode mode = ThemeMode::light)
    {
        // Only the last shown widget is remembered for the destructor. A test that shows a second
        // one therefore deletes the first itself.
        shown = widget;
        place(widget, size, mode);
    }
    // Which of lasso, small, medium, large, loupe are active.
    std::vector<bool> activeTiles() const
    {
        // The order is fixed as lasso, small, medium, large, loupe, and the expected vectors in
        // the tests rely on it. The detection tile is left out because it is active independently
        // of the chosen tool.
        return {bar->lassoTile()->isActive(), bar->dotTile(HoldMarkerSize::small)->isActive(),
                bar->dotTile(HoldMarkerSize::medium)->isActive(), bar->dotTile(HoldMarkerSize::large)->isActive(),
                bar->loupeTile()->isActive()};
    }
    void answer(int index, int holds)
    {
        // index counts scans in the order they started, from zero, and at() throws if that scan
        // never began. The answer holds the given number of identical holds, and settle() lets the
        // waiting controller take them in before the test goes on.
        answers.at(index).complete(ScannedHolds(holds, ScannedHold{{0, 0, 1, 0, 1, 1}, 0.5, 0.5, 0.5}));
        settle();
    }

    std::vector<std::function<void(int)>> stages;
    // A deque, because emplace_back leaves references to its existing elements valid and never
    // moves them. Earlier scans may still be waiting on their completers when a new one is added.
    std::deque<Completer<ScannedHolds>> answers;
    std::unique_ptr<PhotoRouteEditorController> controller;
    // QPointers turn null when Qt deletes the widget along with its parent, so host() can test bar
    // before using it.
    QPointer<HoldToolBar> bar;
    QPointer<QWidget> shown;
    HoldToolChoice choice;
};

TEST_F(ToolBarTest, eachTileChoosesItsToolAndExactlyOneIsActive)
{
    controller->setPhotos({"/p/1.jpg"});
    makeBar(true, false);
    show(bar, {320, 80});
    const AppColors& colours = lightColors();

    // No size, no lasso: the loupe alone.
    EXPECT_EQ(activeTiles(), (std::vector<bool>{false, false, false, false, true}));
    EXPECT_EQ(bar->loupeIcon()->colour(), colours.accent);
    EXPECT_EQ(bar->lassoIcon()->colour(), colours.textSecondary);

    // The lasso with no size makes medium the size, yet no dot is active while the lasso is on.
    QTest::mouseClick(bar->lassoTile(), Qt::LeftButton);
    EXPECT_EQ(choice, (HoldToolChoice{HoldMarkerSize::medium, true}));
    EXPECT_EQ(activeTiles(), (std::vector<bool>{true, false, false, false, false}));
    EXPECT_EQ(bar->lassoIcon()->colour(), colours.accent);
    EXPECT_EQ(bar->loupeIcon()->colour(), colours.textSecondary);
    // Medium is the stored size here, but the dot's colour follows activeDot(), which is empty
    // while the lasso is on.
    EXPECT_EQ(bar->dotColour(HoldMarkerSize::medium), colours.textSecondary);

    // A dot: its size, lasso off, the dot in blue.
    QTest::mouseClick(bar->dotTile(HoldMarkerSize::large), Qt::LeftButton);
    EXPECT_EQ(choice, (HoldToolChoice{HoldMarkerSize::large, false}));
    EXPECT_EQ(activeTiles(), (std::vector<bool>{false, false, false, true, false}));
    EXPECT_EQ(bar->dotColour(HoldMarkerSize::large), holdToolLook::blue);
    EXPECT_EQ(bar->dotColour(HoldMarkerSize::small), colours.textSecondary);

    // The lasso keeps a chosen size.
    QTest::mouseClick(bar->lassoTile(), Qt::LeftButton);
    EXPECT_EQ(choice, (HoldToolChoice{HoldMarkerSize::large, true}));

    // The keyboard reaches every tile: Space and Enter.
    bar->dotTile(HoldMarkerSize::small)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(bar->dotTile(HoldMarkerSize::small), Qt::Key_Space);
    EXPECT_EQ(choice, (HoldToolChoice{HoldMarkerSize::small, false}));
    EXPECT_EQ(activeTiles(), (std::vector<bool>{false, true, false, false, false}));
    bar->loupeTile()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(bar->loupeTile(), Qt::Key_Return);
    EXPECT_EQ(choice, HoldToolChoice{});
    EXPECT_EQ(activeTiles(), (std::vector<bool>{false, false, false, false, true}));

    // Texts of the place, and the sizes of the strip.
    EXPECT_EQ(bar->lassoTile()->toolTip(), english->holdToolLasso());
    EXPECT_EQ(bar->loupeTile()->toolTip(), english->holdToolLoupe());
    EXPECT_TRUE(bar->dotTile(HoldMarkerSize::medium)->toolTip().isEmpty());
    // One tile of each kind is measured, with the small dot standing for the three dots.
    for (HoldToolTile* tile : {bar->detectButton()->tile(), bar->lassoTile(), bar->dotTile(HoldMarkerSize::small), bar->loupeTile()}) {
        EXPECT_EQ(tile->size(), QSize(32, 32));
    }
    EXPECT_EQ(bar->lassoIcon()->size(), QSize(19, 19));
    EXPECT_EQ(bar->loupeIcon()->size(), QSize(19, 19));
}

TEST_F(ToolBarTest, theToolChoiceStepsOfEveryHost)
{
    struct Case {
        const char* name;
        HoldToolChoice from;
        // Called through a const reference, the lambdas' auto& becomes a const reference too. The
        // steps therefore have to return a new choice and cannot change the one they start from.
        std::function<HoldToolChoice(const HoldToolChoice&)> step;
        HoldToolChoice want;
        // The dot expected to light up, which is not simply the size: {small, lasso on} stores
        // small but has no active dot.
        std::optional<HoldMarkerSize> dot;
    };
    const Case cases[] = {
        {"lasso from the loupe", {}, [](auto& c) { return c.withLasso(); }, {HoldMarkerSize::medium, true}, std::nullopt},
        {"lasso keeps a size", {HoldMarkerSize::small, false}, [](auto& c) { return c.withLasso(); }, {HoldMarkerSize::small, true}, std::nullopt},
        {"a size ends the lasso", {HoldMarkerSize::small, true}, [](auto& c) { return c.withSize(HoldMarkerSize::large); }, {HoldMarkerSize::large, false}, HoldMarkerSize::large},
        {"the loupe clears both", {HoldMarkerSize::large, true}, [](auto& c) { return c.withLoupe(); }, {}, std::nullopt},
        {"a type under the loupe marks medium", {}, [](auto& c) { return c.withTypeChosen(); }, {HoldMarkerSize::medium, false}, HoldMarkerSize::medium},
        {"a type keeps the lasso", {HoldMarkerSize::small, true}, [](auto& c) { return c.withTypeChosen(); }, {HoldMarkerSize::small, true}, std::nullopt},
    };
    for (const Case& c : cases) {
        const HoldToolChoice got = c.step(c.from);
        EXPECT_EQ(got, c.want) << c.name;
        EXPECT_EQ(got.activeDot(), c.dot) << c.name;
        // The expected value is derived from the wanted choice: a size or the lasso makes it
        // editable. Of the six rows only the one ending in the loupe expects false.
        EXPECT_EQ(got.editable(), c.want.size.has_value() || c.want.lasso) << c.name;
    }
}

TEST_F(ToolBarTest, framedStretchedAndShrunkRows)
{
    // Spread: equal space between the tiles, the first and last at the panel's padding.
    makeBar(true, true);
    // The page is 300 px wide inside a 340 px place and its layout has no margins, so the bar
    // receives exactly 300 px. The assertion on that width guards the sums below, which use 300
    // directly.
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(bar);
    page->setFixedWidth(300);
    show(page, {340, 120});
    ASSERT_EQ(bar->width(), 300);
    const std::vector<QWidget*> tiles{bar->detectButton(), bar->lassoTile(), bar->dotTile(HoldMarkerSize::small),
                                      bar->dotTile(HoldMarkerSize::medium), bar->dotTile(HoldMarkerSize::large), bar->loupeTile()};
    EXPECT_EQ(tiles.front()->x(), holdToolBarMetrics::framePadding);
    // QRect::right() is the last column inside the rectangle, x + width - 1, so 1 is added to get
    // the outer edge.
    EXPECT_EQ(tiles.back()->geometry().right() + 1, 300 - holdToolBarMetrics::framePadding);
    std::vector<int> gaps;
    // The free pixels between neighbours. With a 32 px tile at x 10, right() is 41, and a next
    // tile at x 60 gives 60 - 41 - 1 = 18, which are columns 42 to 59.
    for (size_t i = 1; i < tiles.size(); ++i) gaps.push_back(tiles[i]->x() - tiles[i - 1]->geometry().right() - 1);
    // Spare width rarely divides evenly between five gaps, so a difference of one pixel is
    // accepted.
    for (int gap : gaps) EXPECT_NEAR(gap, gaps.front(), 1);
    EXPECT_GT(gaps.front(), holdToolBarMetrics::gap);

    // The framed panel: the surface inside a border line; the tiles are not filled.
    const QImage picture = takePicture(*bar, QStringLiteral("tool-bar-framed-stretched-light"));
    const AppColors& colours = lightColors();
    // Four pixels in the gap between the lasso and the small dot, at half height. Starting at
    // right() + 3 skips the first two gap columns, so the edge of the tile cannot affect the
    // sample.
    const QRect between(tiles[1]->geometry().right() + 3, bar->height() / 2, 4, 1);
    EXPECT_EQ(countColour(picture, colours.surface, between, 2), 4);
    EXPECT_TRUE(showsColour(picture, colours.border, QRect(bar->width() / 2, 0, 1, 2), 6));
    EXPECT_EQ(bar->lassoTile()->targetLook().fill, QColor(Qt::transparent));

    // A row of natural width shrinks as a whole in a narrower place, no further than its minimum.
    delete page;
    makeBar(false, false);
    show(bar, {400, 80});
    EXPECT_EQ(bar->tileSide(), 32);
    EXPECT_EQ(bar->width(), bar->sizeHint().width());
    EXPECT_EQ(bar->lassoTile()->targetLook().fill, lightColors().surface);
    // Integer arithmetic for 85 percent of the natural width: a hint of 240 would give 204. That
    // is narrow enough to force smaller tiles.
    bar->setFixedWidth(bar->sizeHint().width() * 85 / 100);
    settle();
    EXPECT_LT(bar->tileSide(), 32);
    EXPECT_GE(bar->tileSide(), qRound(32 * holdToolBarMetrics::minScale));
    // Smaller tiles alone would not prove that the row fits, so the last tile also has to end
    // inside the bar.
    EXPECT_LE(bar->loupeTile()->geometry().right(), bar->width());
    // This relies on sizeHint() still giving the natural width while the tiles are shrunk. The
    // return to 32 px shows that shrinking is worked out afresh from the width and does not add
    // up.
    bar->setFixedWidth(bar->sizeHint().width());
    settle();
    EXPECT_EQ(bar->tileSide(), 32);
}

TEST_F(ToolBarTest, theDetectionTileFollowsTheScan)
{
    // With the module ready, the click on the detection tile leads straight to a scan, which the
    // single entry in answers confirms.
    setModule(moduleIn(HoldModuleStatus::ready));
    controller->setPhotos({"/p/1.jpg"});
    makeBar(false, false, {HoldMarkerSize::medium, false});
    show(bar, {320, 80});
    HoldToolTile* tile = bar->detectButton()->tile();
    EXPECT_EQ(tile->targetLook().fill, lightColors().surface);
    QTest::mouseClick(tile, Qt::LeftButton);
    settle();
    // Asserted rather than expected, because answer(0, 4) below needs this entry.
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(tile->isToolEnabled());
    EXPECT_TRUE(bar->detectButton()->spinner()->isVisible());
    // The other tools stay usable while it scans.
    QTest::mouseClick(bar->lassoTile(), Qt::LeftButton);
    EXPECT_TRUE(choice.lasso);
    answer(0, 4);
    EXPECT_TRUE(controller->detectShown());
    // The detection tile follows the controller and not the tool choice, so it can be active
    // together with the lasso that was chosen during the scan.
    EXPECT_TRUE(tile->isActive());
    EXPECT_TRUE(tile->isToolEnabled());
    EXPECT_TRUE(bar->lassoTile()->isActive());
}

TEST_F(ToolBarTest, picturesOfTheBarInEachTool)
{
    setModule(moduleIn(HoldModuleStatus::ready));
    controller->setPhotos({"/p/1.jpg"});
    struct Tool {
        const char* name;
        HoldToolChoice choice;
    };
    // Five tools, framed and plain, in two modes give twenty pictures, each with its own name,
    // such as tool-bar-framed-loupe-light.
    const Tool tools[] = {{"loupe", {}},
                          {"lasso", {HoldMarkerSize::medium, true}},
                          {"small", {HoldMarkerSize::small, false}},
                          {"medium", {HoldMarkerSize::medium, false}},
                          {"large", {HoldMarkerSize::large, false}}};
    for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        const QString suffix = mode == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light");
        const AppColors& colours = mode == ThemeMode::dark ? darkColors() : lightColors();
        for (bool framed : {true, false}) {
            for (const Tool& tool : tools) {
                // Removes the bar of the previous round before another is shown. In the first
                // round the pointer is null and nothing happens.
                delete shown.data();
                makeBar(framed, false, tool.choice);
                show(bar, {300, 70}, mode);
                const QString name = QStringLiteral("tool-bar-%1-%2-%3")
                                         .arg(framed ? QStringLiteral("framed") : QStringLiteral("plain"),
                                              QString::fromLatin1(tool.name), suffix);
                // Moves the app clock past any running transition, so the picture and the colours
                // are taken at rest.
                clock.advance(std::chrono::milliseconds(400));
                settle();
                const QImage picture = takePicture(*bar, name);
                // The chosen dot in blue, the others in the secondary text colour; the lasso and loupe
                // icons in the accent while active.
                EXPECT_EQ(bar->lassoIcon()->colour(), tool.choice.lasso ? colours.accent : colours.textSecondary);
                EXPECT_EQ(bar->loupeIcon()->colour(), tool.choice.loupe() ? colours.accent : colours.textSecondary);
                for (HoldMarkerSize size : kHoldMarkerSizes) {
                    const QRect dot = placeOf(bar->dotTile(size), bar);
                    // A 2 by 2 patch in the middle of the tile, inside even the small dot. For a
                    // 32 px tile center() is 15, so the patch covers columns and rows 14 and 15.
                    const QRect centre(dot.center().x() - 1, dot.center().y() - 1, 2, 2);
                    // An empty optional equals no size, so with the lasso or the loupe all three
                    // dots are expected in the secondary colour, even though the lasso row stores
                    // medium.
                    const bool blue = tool.choice.activeDot() == size;
                    EXPECT_EQ(showsColour(picture, holdToolLook::blue, centre, 12), blue) << name.toStdString();
                    if (!blue) {
                        EXPECT_TRUE(showsColour(picture, colours.textSecondary, centre, 16)) << name.toStdString();
                    }
                }
            }
        }
    }
}

class EditorStatusTest : public ToolBarTest {
protected:
    HoldEditorStatus* makeStatus(ThemeMode mode = ThemeMode::light)
    {
        // A 40 px block above and a 20 px block below enclose the status block. Any space it takes
        // shows up as a shift of the lower block, which sits at y 40 when there is nothing to
        // tell.
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        above = new QWidget;
        above->setFixedHeight(40);
        column->addWidget(above);
        status = new HoldEditorStatus(controller.get());
        column->addWidget(status);
        below = new QWidget;
        below->setFixedHeight(20);
        column->addWidget(below);
        // The stretch absorbs the spare height of the page, so the positions of the three widgets
        // depend on their own heights alone.
        column->addStretch(1);
        show(page, {420, 260}, mode);
        return status;
    }

    QPointer<QWidget> above;
    QPointer<QWidget> below;
    QPointer<HoldEditorStatus> status;
    int toggles = 0;
    // Only its address matters: it identifies the attached view to attach() and detach(). As a
    // member of this derived fixture it is destroyed before the base destructor releases the
    // controller, so a test that attaches it also detaches it before ending.
    QObject fakeView;
};

TEST_F(EditorStatusTest, emptyWithoutScanOrOverlapsThenTheCardAndTheNote)
{
    controller->setPhotos({"/p/1.jpg"});
    makeStatus();
    // Nothing to tell: no block and no space.
    EXPECT_FALSE(status->isVisible());
    EXPECT_EQ(below->y(), above->geometry().bottom() + 1);

    // A scan runs: the card, 8 px under the editor.
    StartedTask<void> run(controller->detectHolds());
    settle();
    EXPECT_TRUE(status->isVisible());
    EXPECT_TRUE(status->scanCard()->isVisible());
    EXPECT_FALSE(status->overlapNote()->isVisible());
    EXPECT_TRUE(status->scanCard()->status().running());
    EXPECT_EQ(placeOf(status->scanCard(), shown).top(), above->geometry().bottom() + 1 + holdEditorStatusMetrics::top);
    EXPECT_EQ(status->scanCard()->width(), status->width());
    takePicture(*shown, QStringLiteral("editor-status-running-light"));

    // Overlapping holds as well: the note 6 px under the card, a click shows them.
    controller->attach(&fakeView, EditorViewHooks{.toggleOverlaps = [this] { ++toggles; }}, true);
    // The first argument is the number of overlaps, read back through count(). The second says
    // whether they are being shown, read back through shown().
    controller->updateStatus(2, false);
    settle();
    EXPECT_TRUE(status->overlapNote()->isVisible());
    EXPECT_EQ(status->overlapNote()->count(), 2);
    EXPECT_EQ(status->overlapNote()->y(), status->scanCard()->geometry().bottom() + 1 + holdEditorStatusMetrics::gap);
    QTest::mouseClick(status->overlapNote(), Qt::LeftButton);
    EXPECT_EQ(toggles, 1);
    // The same hook has to fire from the keyboard, so the counter rises from 1 to 2.
    status->overlapNote()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(status->overlapNote(), Qt::Key_Space);
    EXPECT_EQ(toggles, 2);

    // The scan ends: its result stays in the card.
    answer(0, 7);
    // The task can only finish after answer() has completed its future. In the reverse order it
    // would still be waiting.
    ASSERT_TRUE(run.finish());
    settle();
    EXPECT_TRUE(status->scanCard()->isVisible());
    EXPECT_FALSE(status->scanCard()->status().running());
    EXPECT_EQ(status->scanCard()->status().result, controller->scanResult());
    controller->updateStatus(3, true);
    settle();
    EXPECT_TRUE(status->overlapNote()->shown());
    takePicture(*shown, QStringLiteral("editor-status-done-overlaps-light"));

    // Overlaps alone, once the result is gone.
    clock.advance(std::chrono::seconds(30));
    settle();
    ASSERT_FALSE(controller->scanResult().has_value());
    EXPECT_FALSE(status->scanCard()->isVisible());
    // Without the card the note moves up to the block's top margin, and the gap that separated the
    // two disappears.
    EXPECT_EQ(status->overlapNote()->y(), holdEditorStatusMetrics::top);
    controller->updateStatus(0, false);
    settle();
    EXPECT_FALSE(status->isVisible());
    EXPECT_EQ(below->y(), above->geometry().bottom() + 1);
    controller->detach(&fakeView);
}

TEST_F(EditorStatusTest, picturesOfTheStatusBlockInTheDark)
{
    controller->setPhotos({"/p/1.jpg"});
    makeStatus(ThemeMode::dark);
    StartedTask<void> run(controller->detectHolds());
    settle();
    // Calls the callback that the controller gave to the first scan, so progress arrives by the
    // same way as from a real scanner.
    stages.at(0)(2);
    clock.advance(std::chrono::milliseconds(900));
    settle();
    takePicture(*shown, QStringLiteral("editor-status-running-dark"));
    controller->attach(&fakeView, EditorViewHooks{.toggleOverlaps = [this] { ++toggles; }}, true);
    controller->updateStatus(4, false);
    // The overlaps are set while the scan still runs, so one picture shows the finished card and
    // the note together.
    answer(0, 12);
    ASSERT_TRUE(run.finish());
    settle();
    const QImage done = takePicture(*shown, QStringLiteral("editor-status-done-overlaps-dark"));
    EXPECT_TRUE(showsColour(done, darkColors().accent, placeOf(status->scanCard(), shown), 12));
    controller->detach(&fakeView);
}

// A form as the route screens lay it out: a header, the inline type chips, a tall photo, the inline
// tool strip and more fields, in a scroller filling a 600 px page whose app bar ends at 56.
class StickyToolsTest : public ToolBarTest {
protected:
    // The chips start 200 px down the form, so a scroll offset v puts their top at 200 - v on the
    // page. The photo's 900 px is taller than the 600 px page, which keeps the chips and the strip
    // from being in sight together.
    static constexpr int typesTop = 200;
    static constexpr int photoHeight = 900;
    static constexpr int pageWidth = 420;
    static constexpr int pageHeight = 600;

    void makeForm(ThemeMode mode = ThemeMode::light)
    {
        page = new BackgroundPage;
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        auto* form = new QWidget;
        auto* column = new QVBoxLayout(form);
        column->setContentsMargins(16, 0, 16, 0);
        column->setSpacing(0);
        column->addSpacing(typesTop);
        HoldTypeSelectorOptions typeOptions;
        typeOptions.selected = HoldType::top;
        inlineTypes = new HoldTypeSelector(typeOptions);
        column->addWidget(inlineTypes);
        auto* photo = new QWidget;
        photo->setFixedHeight(photoHeight);
        column->addWidget(photo);
        // makeBar() also points bar at this inline strip. The floating bar made further down is
        // separate and has no callbacks, but both share one controller.
        inlineTools = makeBar(true, false, {HoldMarkerSize::medium, false});
        column->addWidget(inlineTools);
        // Room below the strip, so the form can be scrolled until the strip has passed the top of
        // the page. The largest offset used is 200 + 900 + 200 = 1300.
        column->addSpacing(1200);
        scroll->setWidget(form);
        pageLayout->addWidget(scroll);

        HoldTypeSelectorOptions compact;
        compact.compact = true;
        compact.selected = HoldType::top;
        StickyHoldToolsOptions options;
        options.scrollArea = scroll;
        options.typeAnchor = inlineTypes;
        options.toolsAnchor = inlineTools;
        options.topLine = 56;
        options.sidePadding = 28;
        options.typeSelector = new HoldTypeSelector(compact);
        HoldToolBarOptions floatingBar;
        floatingBar.controller = controller.get();
        floatingBar.choice = {HoldMarkerSize::medium, false};
        options.toolBar = new HoldToolBar(floatingBar);
        // The page is the parent, but the tools are not added to its layout. They lie over the
        // scroller at a place they work out themselves, and are deleted with the page.
        sticky = new StickyHoldTools(options, page);
        page->setFixedSize(pageWidth, pageHeight);
        show(page, {pageWidth + 40, pageHeight + 40}, mode);
    }
    // Scrolls the form so the inline type chips' top is at y on the page.
    void scrollTo(int value)
    {
        // The value is the scrollbar's own offset: 220 puts the top of the chips at 200 - 220 =
        // -20 on the page. settle() lets the floating tools react before anything is checked.
        scroll->verticalScrollBar()->setValue(value);
        settle();
    }

    QPointer<QWidget> page;
    QPointer<QScrollArea> scroll;
    QPointer<HoldTypeSelector> inlineTypes;
    QPointer<HoldToolBar> inlineTools;
    QPointer<StickyHoldTools> sticky;
};

TEST_F(StickyToolsTest, appearsWhileTheInlineToolsAreOutOfSightAndHidesPastThePhoto)
{
    makeForm();
    // Before the first scroll: hidden.
    EXPECT_FALSE(sticky->panelVisible());
    EXPECT_FALSE(sticky->isVisible());

    // The chips under the app bar, the strip below the window: both float.
    scrollTo(typesTop + 20);
    EXPECT_TRUE(sticky->showTypes());
    EXPECT_TRUE(sticky->showTools());
    EXPECT_TRUE(sticky->isVisible());
    EXPECT_TRUE(sticky->typeSelector()->isVisible());
    EXPECT_TRUE(sticky->toolBar()->isVisible());
    // The left edge is the side padding of 28. The top is the app bar line at 56 plus 8, which is
    // 64. The width is 420 less 28 on both sides, which is 364.
    EXPECT_EQ(sticky->geometry(), QRect(28, 56 + 8, pageWidth - 56, sticky->naturalHeight()));
    EXPECT_GE(sticky->height(), 40);

    // The strip comes into the window: the chips only.
    scrollTo(typesTop + photoHeight - 300);
    EXPECT_TRUE(sticky->showTypes());
    EXPECT_FALSE(sticky->showTools());
    EXPECT_TRUE(sticky->typeSelector()->isVisible());
    EXPECT_FALSE(sticky->toolBar()->isVisible());

    // The strip gone up under the app bar too: hidden, taking no input.
    scrollTo(typesTop + photoHeight + 200);
    EXPECT_FALSE(sticky->panelVisible());
    EXPECT_FALSE(sticky->isVisible());

    // And back.
    scrollTo(typesTop + 20);
    EXPECT_TRUE(sticky->isVisible());
    EXPECT_TRUE(sticky->showTools());
    scrollTo(0);
    EXPECT_FALSE(sticky->isVisible());
}

TEST_F(StickyToolsTest, aFoldedPanelStaysFoldedWhileHiddenAndItsArrowOpensIt)
{
    makeForm();
    scrollTo(typesTop + 20);
    ASSERT_TRUE(sticky->isVisible());
    QTest::mouseClick(sticky->foldButton(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(sticky->isOpen());
    EXPECT_EQ(sticky->panel()->height(), 0);
    EXPECT_TRUE(sticky->unfoldPlate()->isVisible());
    // topRight() uses the inclusive right edge, so a plate flush with the corner ends at width -
    // 1.
    EXPECT_EQ(sticky->unfoldPlate()->geometry().topRight(), QPoint(sticky->width() - 1, 0));
    // A click where the panel was reaches the form below (the fold takes only the plate's place).
    EXPECT_FALSE(sticky->mask().contains(QPoint(10, 10)));

    // Folding and hiding are separate states. Scrolling past the photo and back hides and shows
    // the tools, but must not open what the user has folded.
    scrollTo(typesTop + photoHeight + 200);
    EXPECT_FALSE(sticky->isVisible());
    scrollTo(typesTop + 20);
    EXPECT_TRUE(sticky->isVisible());
    EXPECT_FALSE(sticky->isOpen());
    EXPECT_TRUE(sticky->unfoldPlate()->isVisible());

    // The keyboard opens it again.
    sticky->unfoldButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(sticky->unfoldButton(), Qt::Key_Space);
    settle();
    EXPECT_TRUE(sticky->isOpen());
    EXPECT_FALSE(sticky->unfoldPlate()->isVisible());
    EXPECT_EQ(sticky->panel()->height(), sticky->naturalHeight());
}

TEST_F(StickyToolsTest, slidesAndFadesOnTheAppClockAndFollowsANewScroller)
{
    makeForm();
    // Runs animations at their full length in this test, so there is a middle to look at. The
    // object is scoped, so the setting ends with the test.
    motion::ScopedDurationScale realTime{1};
    scrollTo(typesTop + 20);
    ASSERT_TRUE(sticky->isVisible());
    // Part way: still above its place and not yet opaque.
    clock.advance(std::chrono::milliseconds(48));
    settle();
    // 64 is the resting place, 56 + 8. A smaller y in mid-animation shows that the panel slides in
    // from above.
    EXPECT_LT(sticky->y(), 64);
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(sticky->graphicsEffect());
    // Asserted because the pointer is used directly afterwards.
    ASSERT_NE(effect, nullptr);
    EXPECT_GT(effect->opacity(), 0.0);
    EXPECT_LT(effect->opacity(), 1.0);
    clock.advance(std::chrono::milliseconds(400));
    settle();
    EXPECT_EQ(sticky->y(), 64);
    EXPECT_DOUBLE_EQ(effect->opacity(), 1.0);

    // Leaving: no input at once, hidden once slid away.
    scrollTo(0);
    // Checked before the clock moves: the panel is still sliding away, yet clicks already have to
    // pass through to the form.
    EXPECT_TRUE(sticky->testAttribute(Qt::WA_TransparentForMouseEvents));
    clock.advance(std::chrono::milliseconds(400));
    settle();
    EXPECT_FALSE(sticky->isVisible());

    // Another scroller: the old one is no longer followed.
    QPointer<QScrollArea> old = scroll;
    auto* other = new QScrollArea(page);
    sticky->setScrollArea(other);
    // Offset 220 would bring the panel up if this scroller were still followed, so staying hidden
    // proves that the old connection is gone.
    old->verticalScrollBar()->setValue(typesTop + 20);
    settle();
    EXPECT_FALSE(sticky->panelVisible());
    sticky->setScrollArea(old);
    // 230 and not 220 again, because a scrollbar reports a change only when its value differs, and
    // it already stands at 220.
    old->verticalScrollBar()->setValue(typesTop + 30);
    settle();
    EXPECT_TRUE(sticky->panelVisible());
}

TEST_F(StickyToolsTest, picturesOfTheFloatingTools)
{
    for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        const QString suffix = mode == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light");
        // Deletes the page of the previous mode with everything in it, including the floating
        // tools, before the form is rebuilt.
        delete shown.data();
        makeForm(mode);
        scrollTo(typesTop + 20);
        clock.advance(std::chrono::milliseconds(400));
        settle();
        const QImage both = takePicture(*page, "sticky-tools-both-" + suffix, QRect(0, 0, 420, 140));
        // The end of the strip is hidden: faded there.
        EXPECT_TRUE(sticky->scroller()->fadeEnd()) << suffix.toStdString();
        EXPECT_FALSE(sticky->scroller()->fadeStart()) << suffix.toStdString();
        scrollTo(typesTop + photoHeight - 300);
        takePicture(*page, "sticky-tools-types-" + suffix, QRect(0, 0, 420, 140));
        QTest::mouseClick(sticky->foldButton(), Qt::LeftButton);
        settle();
        takePicture(*page, "sticky-tools-folded-" + suffix, QRect(0, 0, 420, 140));
    }
}

// A strip painted in one strong red, so its fading shows against the page.
class EdgeFadeTestStrip : public QWidget {
public:
    static constexpr QColor red = QColor(0xD0, 0x20, 0x20);

protected:
    // The painter is a temporary, so it is destroyed and painting ends before the event handler
    // returns.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), red); }
};

class EdgeFadeTest : public ToolBarTest {
protected:
    EdgeFade* makeFade(int contentWidth, int width)
    {
        auto* content = new EdgeFadeTestStrip;
        content->setFixedSize(contentWidth, 32);
        // The content becomes the scroller's widget, which the last step of the test reaches again
        // through widget() to resize it.
        fade = new EdgeFade(content);
        fade->setFixedWidth(width);
        show(fade, {width + 40, 80});
        return fade;
    }
    // The red of the content at a column of the scroller, drawn over the page's background.
    int redAt(const QImage& picture, int x) const
    {
        // The strip is 32 px high, so y 16 is its middle row. The place is taken relative to home
        // because the picture is of home as well.
        const QPoint at = placeOf(fade, home).topLeft() + QPoint(x, 16);
        return qRed(picture.pixel(at));
    }
    // The whole home widget is pictured, not the scroller alone, since the fading can only be seen
    // against the page's background.
    QImage pagePicture(const QString& name) { return takePicture(*home, name); }

    QPointer<EdgeFade> fade;
};

TEST_F(EdgeFadeTest, fadesOnlyTheEndsWhereMoreIsHidden)
{
    // 200 px of content fits in 300 px, so there is nothing hidden at either end.
    makeFade(200, 300);
    EXPECT_FALSE(fade->fadeStart());
    EXPECT_FALSE(fade->fadeEnd());

    delete shown.data();
    makeFade(900, 300);
    EXPECT_FALSE(fade->fadeStart());
    EXPECT_TRUE(fade->fadeEnd());
    // The faded zone is 22 px wide and is given as a part of the scroller's width: 22 / 300 is
    // about 0.073.
    EXPECT_NEAR(fade->fadeFraction(), 22.0 / 300, 1e-9);
    QImage picture = pagePicture(QStringLiteral("edge-fade-start-light"));
    const int solid = redAt(picture, 150);
    // The middle column shows the strip's plain red, 0xD0 or 208. Column 1 has to match it, as
    // nothing is hidden at the start.
    EXPECT_EQ(solid, EdgeFadeTestStrip::red.red());
    EXPECT_EQ(redAt(picture, 1), solid);
    EXPECT_LT(std::abs(redAt(picture, 298) - qRed(lightColors().background.rgb())), 40);

    // Scrolled to the middle (the wheel scrolls sideways): both ends fade.
    QWheelEvent wheel(QPointF(150, 16), fade->mapToGlobal(QPointF(150, 16)), QPoint(), QPoint(0, -240), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // Sent to the viewport, which is where a scroll area receives its wheel events.
    QCoreApplication::sendEvent(fade->viewport(), &wheel);
    settle();
    EXPECT_GT(fade->horizontalScrollBar()->value(), 1);
    EXPECT_TRUE(fade->fadeStart());
    EXPECT_TRUE(fade->fadeEnd());
    picture = pagePicture(QStringLiteral("edge-fade-middle-light"));
    EXPECT_LT(std::abs(redAt(picture, 1) - qRed(lightColors().background.rgb())), 40);
    EXPECT_EQ(redAt(picture, 150), solid);

    // At the end: only the start fades.
    fade->horizontalScrollBar()->setValue(fade->horizontalScrollBar()->maximum());
    settle();
    EXPECT_TRUE(fade->fadeStart());
    EXPECT_FALSE(fade->fadeEnd());

    // Content that shrinks to fit: no fade, once its new size is laid out.
    fade->widget()->setFixedWidth(250);
    settle();
    EXPECT_FALSE(fade->fadeStart());
    EXPECT_FALSE(fade->fadeEnd());
}

}  // namespace
}  // namespace vrex::testing
