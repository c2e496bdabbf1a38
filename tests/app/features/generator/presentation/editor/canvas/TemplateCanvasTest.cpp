// The canvas widget offscreen over the editor state: clicks add dots where clicked at zoom 1 and
// zoomed in, Ctrl + wheel zooms about the pointer, drags pan (or draw with the draw tool), a long
// press then a drag moves a hold, touch taps and pinches, handle drags, Space hides the holds;
// pictures of the holds step and of a drawn area in light and dark.
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/images/ImageDiskCache.h"
#include "core/widgets/images/NetworkImageLoader.h"
#include "core/widgets/ClimberLoader.h"
#include "features/generator/presentation/editor/canvas/CanvasGeometry.h"
#include "features/generator/presentation/editor/canvas/TemplateBusyVeil.h"
#include "features/generator/presentation/editor/canvas/TemplateCanvas.h"
#include "features/generator/presentation/editor/canvas/TemplateHandles.h"
#include "features/generator/presentation/editor/canvas/TemplateHideHoldsButton.h"
#include "features/generator/presentation/editor/canvas/TemplateOverlayLayer.h"
#include "features/generator/presentation/editor/paint/TemplateOverlayPainter.h"
#include "tests/app/features/generator/presentation/editor/canvas/CanvasFixture.h"
#include "tests/support/Pictures.h"
#include "tests/support/TemporaryFolders.h"
#include "tools/template-seed/SampleTemplate.h"

#include <QApplication>
#include <QBuffer>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace vrex::testing {
namespace {

// Drives the canvas widget with synthetic mouse, wheel and touch events and reads the outcome from
// the editor state, the stored template and grabbed pictures. A test opens a template at a step
// first and then calls showCanvas, which builds a window around a canvas on that state and waits
// for the photo. Positions are given as photo fractions and turned into pixels through the state's
// current mapping, so the same helpers work at any zoom. The photo is served from a disk cache in
// a temporary folder, filled during set-up. Time moves only where a test advances the clock, as
// for long presses and delayed work.
class TemplateCanvasTest : public CanvasStateTest {
protected:
    void SetUp() override
    {
        CanvasStateTest::SetUp();
        // A picture decoded by an earlier test could otherwise be used in place of the one stored
        // for this test.
        clearDecodedImageMemory();
        // The folder must be set before the settings are installed and before the photo is stored
        // with them.
        cacheSettings.folder = imagesDir.filePath(QStringLiteral("images"));
        installedCache = std::make_unique<ScopedImageCacheSettings>(cacheSettings);
        // Storing the sample wall under the photo's address lets the canvas load it without a
        // network.
        imageDiskCache::store(cacheSettings, photoUrl, tools::sampleWallJpeg());
    }

    void TearDown() override
    {
        // The window goes first, because its canvas was built on the state, which must outlive it.
        delete root;
        root = nullptr;
        // Objects released with deleteLater go only when their deferred delete events are handled,
        // so these are sent by hand before the base class tears down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        settle();
        CanvasStateTest::TearDown();
        // The cache settings stay installed until the base class is done, so work that ends during
        // its teardown still finds this test's folder.
        installedCache.reset();
    }

    // The canvas of the state in a themed, localised window of that size, its photo loaded.
    void showCanvas(QSize size = QSize(800, 600))
    {
        // A test may call this more than once. The old window is deleted with its children, so
        // pointers to the earlier canvas or its layers must be fetched again.
        delete root;
        root = new QWidget;
        theme = new ThemeHost(root, false);
        theme->setMode(dark ? ThemeMode::dark : ThemeMode::light);
        // Theme and language are on the root before the canvas is created inside it. The tooltip
        // checks depend on the English texts.
        localizationScope.provide(root, Localization::of(l10n::Locale(u"en")));
        auto* layout = new QVBoxLayout(root);
        // Without margins the canvas fills the window, so a point has the same coordinates in
        // both. The touch events, childAt calls and picture pixels in the tests rely on that.
        layout->setContentsMargins(0, 0, 0, 0);
        canvas = new TemplateCanvas(*state, root);
        layout->addWidget(canvas);
        root->resize(size);
        root->show();
        settle();
        // The photo arrives asynchronously, so pending work is run again and again until the
        // canvas has it.
        ASSERT_TRUE(runUntil([this] {
            settle();
            return !canvas->photo().isNull();
        }));
    }

    // The canvas point of a photo point under the current zoom.
    QPoint onCanvas(double x, double y) const { return state->mapping().toScreen(x, y).toPoint(); }
    // The photo point under a canvas point.
    QPointF onPhoto(QPoint p) const { return state->mapping().toNormalized(QPointF(p)); }

    void ctrlWheel(QPoint at, int delta)
    {
        // The delta goes in as the angle delta, where a usual wheel notch is 120, so 480 stands
        // for four notches. The pixel delta stays empty.
        QWheelEvent wheel(QPointF(at), canvas->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas, &wheel);
        settle();
    }
    void drag(QPoint from, QPoint to, int steps = 8)
    {
        QTest::mousePress(canvas, Qt::LeftButton, {}, from);
        // The pointer travels in several moves, as in a real drag. Multiplying before dividing
        // makes the last step land exactly on the end point.
        for (int i = 1; i <= steps; ++i) QTest::mouseMove(canvas, from + (to - from) * i / steps);
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
        settle();
    }
    // Pixel tolerance of a photo fraction at this zoom.
    double pixel() const { return 1.5 / state->photoRect().height() / state->mapping().scale(); }

    // Read by showCanvas when it builds the window, so it must be set before that call.
    bool dark = false;
    vrex::testing::TemporaryDir imagesDir;
    ImageCacheSettings cacheSettings;
    // Held by pointer so that TearDown can choose the moment at which the settings are taken back.
    std::unique_ptr<ScopedImageCacheSettings> installedCache;
    // Deleted by hand in showCanvas and in TearDown. The canvas below belongs to it.
    QWidget* root = nullptr;
    ThemeHost* theme = nullptr;
    TemplateCanvas* canvas = nullptr;
};

TEST_F(TemplateCanvasTest, clicksAddDotsWhereClickedAtZoomOneAndZoomedIn)
{
    open(baseTemplate(), TemplateStep::holds);
    showCanvas();
    // The 4:3 photo fills the height less the margins, centred.
    const QRectF photo = state->photoRect();
    // 600 less a margin of 8 above and below gives 584. The width of 778.67 then leaves 10.67 free
    // on either side, so the height is what limits the photo.
    EXPECT_NEAR(photo.height(), 584, 1e-9);
    EXPECT_NEAR(photo.width(), 584 * 4 / 3.0, 1e-9);
    EXPECT_NEAR(photo.center().x(), 400, 1e-9);

    QTest::mouseClick(canvas, Qt::LeftButton, {}, onCanvas(0.25, 0.5));
    ASSERT_EQ(holds().size(), 1);
    // A click lands on a whole pixel, so its photo fraction can be slightly off. The tolerance
    // shrinks with the zoom, because a pixel then covers less of the photo.
    EXPECT_NEAR(holds()[0].x, 0.25, pixel());
    EXPECT_NEAR(holds()[0].y, 0.5, pixel());

    // Ctrl + wheel zooms about the pointer: the photo point under it stays.
    const QPoint focus(300, 200);
    // Read before the zoom, since the mapping changes with the wheel event.
    const QPointF under = onPhoto(focus);
    ctrlWheel(focus, 480);
    // The factor is 1.0015 to the power of the delta: 480 gives about 2.05.
    EXPECT_NEAR(state->mapping().scale(), std::pow(1.0015, 480), 1e-6);
    EXPECT_NEAR(onPhoto(focus).x(), under.x(), 1e-6);
    EXPECT_NEAR(onPhoto(focus).y(), under.y(), 1e-6);
    QTest::mouseClick(canvas, Qt::LeftButton, {}, onCanvas(0.3, 0.35));
    ASSERT_EQ(holds().size(), 2);
    EXPECT_NEAR(holds()[1].x, 0.3, pixel());
    EXPECT_NEAR(holds()[1].y, 0.35, pixel());
    // Ten more notches stop at 10.
    for (int i = 0; i < 10; ++i) ctrlWheel(focus, 480);
    EXPECT_NEAR(state->mapping().scale(), 10, 1e-9);
    // A click on the dot takes it away again; one outside the photo does nothing.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, onCanvas(0.3, 0.35) + QPoint(5, -5));
    EXPECT_EQ(holds().size(), 1);
    // A delta far beyond what is needed shows that zooming out stops at 1.
    ctrlWheel(focus, -48000);
    EXPECT_NEAR(state->mapping().scale(), 1, 1e-9);
    // The photo begins at x 10.67 when not zoomed, so x 4 lies in the margin.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(4, 300));
    EXPECT_EQ(holds().size(), 1);
}

TEST_F(TemplateCanvasTest, dragsPanTheZoomedPhotoUnlessTheDrawToolTakesTheStroke)
{
    // The dot lies at the photo's centre, which is the canvas point 400, 300 where the first drag
    // starts. If that drag counted as a tap, it would take the dot away.
    open(baseTemplate({dot(0.5, 0.5)}), TemplateStep::holds);
    showCanvas();
    ctrlWheel(QPoint(400, 300), 480);
    const QTransform zoomed = state->canvasTransform();
    drag(QPoint(400, 300), QPoint(300, 250));
    // The view moves by the pointer's distance in canvas pixels, not multiplied by the zoom.
    EXPECT_NEAR(state->canvasTransform().dx(), zoomed.dx() - 100, 1e-9);
    EXPECT_NEAR(state->canvasTransform().dy(), zoomed.dy() - 50, 1e-9);
    EXPECT_EQ(holds().size(), 1) << "a drag is no tap";
    // Never past the photo's edge: the zoomed canvas keeps covering its view.
    drag(QPoint(100, 100), QPoint(700, 500));
    // After the zoom and the first drag the horizontal offset is about -521. Adding the 600 of
    // this drag would give 79, but the offset stops at 0, where the left edge of the zoomed canvas
    // meets the view.
    EXPECT_NEAR(state->canvasTransform().dx(), 0, 1e-9);
    EXPECT_NEAR(state->canvasTransform().dy(), 0, 1e-9);

    // The draw tool: the same kind of drag draws a lasso and the photo stays.
    state->setTool(HoldTool::draw);
    const QTransform before = state->canvasTransform();
    const QPointF centre(0.3, 0.3);
    QTest::mousePress(canvas, Qt::LeftButton, {}, onCanvas(centre.x() + 0.05, centre.y()));
    // The radii differ because x and y are fractions of different lengths. On this photo 0.05 of
    // the width is 38.9 pixels and 0.066 of the height is 38.5, so the path is nearly a circle on
    // screen.
    for (int i = 1; i <= 40; ++i) {
        const double angle = 2 * M_PI * i / 40;
        QTest::mouseMove(canvas, onCanvas(centre.x() + 0.05 * std::cos(angle), centre.y() + 0.066 * std::sin(angle)));
        // Halfway round, the unfinished stroke must already be in the state.
        if (i == 20) {
            ASSERT_TRUE(state->stroke());
        }
    }
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, onCanvas(centre.x() + 0.05, centre.y()));
    settle();
    EXPECT_EQ(state->canvasTransform(), before);
    ASSERT_EQ(holds().size(), 2);
    // The lasso adds a hold with an outline behind the dot that was there, and its x is the middle
    // of the drawn ring.
    EXPECT_TRUE(holds()[1].outline);
    EXPECT_NEAR(holds()[1].x, 0.3, 0.01);
}

TEST_F(TemplateCanvasTest, aLongPressThenADragMovesAHoldAndSavesOnRelease)
{
    open(baseTemplate({dot(0.5, 0.5), dot(0.2, 0.2)}), TemplateStep::holds);
    showCanvas();
    // Lets a save that is still waiting go through first, so the count taken next covers only what
    // the move causes.
    passSaveDelay();
    const int savesBefore = saves;
    QTest::mousePress(canvas, Qt::LeftButton, {}, onCanvas(0.5, 0.5));
    // The long press is reached by moving the test clock forward, without a real wait. From here
    // on the first hold follows the pointer.
    clock.advance(TemplateCanvas::kLongPress);
    settle();
    ASSERT_EQ(state->movingHold(), 0);
    // The last of the five moves ends at 0.7, 0.4, the point of the release. Saving in between
    // would raise the count checked below.
    for (int i = 1; i <= 5; ++i) QTest::mouseMove(canvas, onCanvas(0.5 + 0.04 * i, 0.5 - 0.02 * i));
    EXPECT_EQ(saves, savesBefore);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, onCanvas(0.7, 0.4));
    settle();
    ASSERT_EQ(holds().size(), 2) << "the release of a long press is no tap";
    EXPECT_NEAR(holds()[0].x, 0.7, pixel());
    EXPECT_NEAR(holds()[0].y, 0.4, pixel());
    EXPECT_EQ(state->canvasTransform(), QTransform()) << "no pan while moving";
    passSaveDelay();
    // Five moves make one save and one undo entry, so a single undo takes back the whole move.
    EXPECT_EQ(saves, savesBefore + 1);
    EXPECT_NEAR(storedTemplate()->holds()[0].x, 0.7, 1e-3);
    EXPECT_EQ(state->undoStack().size(), 1);
}

TEST_F(TemplateCanvasTest, touchTapsAddDotsWhereTheFingerLiftsAndTwoFingersPinch)
{
    open(baseTemplate(), TemplateStep::holds);
    showCanvas();
    QPointingDevice* touch = QTest::createTouchDevice();
    // Touch events are sent to the native window and not to a widget. Their points still match the
    // canvas, because it fills the window.
    QWindow* window = root->windowHandle();
    // A touch sequence is sent when its temporary object is destroyed at the end of the statement.
    // Points chained in one statement therefore arrive together in one event.
    QTest::touchEvent(window, touch).press(1, onCanvas(0.4, 0.6));
    // Moving by 6 and 4 pixels is small enough to remain a tap. The dot goes where the finger
    // lifts, not where it went down.
    QTest::touchEvent(window, touch).move(1, onCanvas(0.4, 0.6) + QPoint(6, 4));
    QTest::touchEvent(window, touch).release(1, onCanvas(0.4, 0.6) + QPoint(6, 4));
    settle();
    ASSERT_EQ(holds().size(), 1);
    EXPECT_NEAR(holds()[0].x, onPhoto(onCanvas(0.4, 0.6) + QPoint(6, 4)).x(), pixel());

    // Two fingers moving apart zoom about their middle; no dot comes of it.
    QTest::touchEvent(window, touch).press(1, QPoint(350, 300)).press(2, QPoint(450, 300));
    QTest::touchEvent(window, touch).move(1, QPoint(300, 300)).move(2, QPoint(500, 300));
    QTest::touchEvent(window, touch).release(1, QPoint(300, 300)).release(2, QPoint(500, 300));
    settle();
    // The fingers go from 100 to 200 pixels apart, which doubles the scale.
    EXPECT_NEAR(state->mapping().scale(), 2, 1e-9);
    EXPECT_EQ(holds().size(), 1);

    // A second finger during a stroke drops it.
    state->setTool(HoldTool::draw);
    QTest::touchEvent(window, touch).press(1, QPoint(400, 300));
    QTest::touchEvent(window, touch).move(1, QPoint(430, 320));
    ASSERT_TRUE(state->stroke());
    // The first finger is listed as stationary so that the event carries both fingers, as a real
    // device would report them.
    QTest::touchEvent(window, touch).stationary(1).press(2, QPoint(500, 400));
    EXPECT_FALSE(state->stroke());
    QTest::touchEvent(window, touch).release(1, QPoint(430, 320)).release(2, QPoint(500, 400));
    settle();
    // The count must be back at zero once both fingers are up, or the next single touch would be
    // taken for a second finger.
    EXPECT_EQ(state->pointerCount(), 0);
    EXPECT_EQ(holds().size(), 1);
}

TEST_F(TemplateCanvasTest, handlesTakeTheirDragsAndTheCanvasKeepsTheRest)
{
    // The inner boundary at 0.5 has room between 0.12 and 0.88, so the drag to 0.75 is not cut
    // short by its neighbours.
    WallTemplate wallTemplate = baseTemplate().copyWith(
        {.bounds = QList<double>{0.9, 0.5, 0.1}, .sections = QList<WallSection>{{4.0, 30.0}, {3.0, 0.0}}});
    open(wallTemplate, TemplateStep::sections);
    showCanvas();
    TemplateHandles* handles = canvas->handlesLayer();
    ASSERT_TRUE(handles->isVisible());
    ASSERT_EQ(handles->shown().size(), 3);
    const QPoint knob = handles->centreOf(handles->shown()[1]).toPoint();
    // The layer lies over the canvas but takes the pointer only at its knobs. These sit near the
    // right edge, so the photo's centre still belongs to the canvas.
    ASSERT_EQ(root->childAt(knob), handles);
    ASSERT_EQ(root->childAt(QPoint(400, 300)), canvas) << "between the boxes the canvas gets the pointer";
    // Grabbed 10 px off its centre and dragged 146 px (a quarter of the photo) down.
    QTest::mousePress(handles, Qt::LeftButton, {}, knob + QPoint(0, 10));
    // The distance is measured from the point of the press: 156 - 10 = 146 pixels, which is 584 /
    // 4 and moves the boundary by 0.25. Without keeping the grab offset the boundary would end 10
    // pixels too low.
    QTest::mouseMove(handles, knob + QPoint(0, 80));
    QTest::mouseMove(handles, knob + QPoint(0, 156));
    QTest::mouseRelease(handles, Qt::LeftButton, {}, knob + QPoint(0, 156));
    settle();
    // One pixel of the photo's height is allowed, because the knob's position was rounded to whole
    // pixels.
    EXPECT_NEAR(state->wallTemplate()->bounds()[1], 0.75, 1.0 / 584);
    EXPECT_EQ(handles->centreOf(handles->shown()[1]).toPoint().y(), knob.y() + 146) << "the handle follows";
}

TEST_F(TemplateCanvasTest, spaceHidesTheHoldsAndTheButtonSaysHowToShowThem)
{
    open(baseTemplate({dot(0.5, 0.5)}), TemplateStep::holds);
    showCanvas();
    TemplateHideHoldsButton* button = canvas->hideButton();
    ASSERT_TRUE(button->isVisible());
    // The tooltip names what a press would do next, so it changes with the hidden state.
    EXPECT_EQ(button->toolTip(), QStringLiteral("Show only the photo (Space)"));
    EXPECT_EQ(button->geometry(), QRect(800 - 10 - 40, 10, 40, 40));

    // The key goes straight to the state, so the test does not depend on which widget has the
    // focus.
    state->onKey(Qt::Key_Space, TemplateEditorState::KeyPhase::down, false, false);
    settle();
    EXPECT_EQ(button->toolTip(), QStringLiteral("Show holds (Space)"));
    QTest::mouseClick(canvas, Qt::LeftButton, {}, onCanvas(0.5, 0.5));
    QTest::mouseClick(canvas, Qt::LeftButton, {}, onCanvas(0.2, 0.2));
    EXPECT_EQ(holds().size(), 1) << "no hold input while hidden";
    state->onKey(Qt::Key_Space, TemplateEditorState::KeyPhase::up, false, false);
    settle();
    EXPECT_EQ(button->toolTip(), QStringLiteral("Show only the photo (Space)"));

    // The button hides them until pressed again.
    QTest::mouseClick(button, Qt::LeftButton);
    // Space hides the holds only while it is held down, whereas the button keeps them hidden until
    // its next press.
    EXPECT_TRUE(state->effectiveHide());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(state->effectiveHide());
    QTest::mouseClick(canvas, Qt::LeftButton, {}, onCanvas(0.2, 0.2));
    EXPECT_EQ(holds().size(), 2);

    // Not on the other steps.
    ASSERT_TRUE(state->goStep(TemplateStep::sections));
    settle();
    EXPECT_FALSE(button->isVisible());
}

TEST_F(TemplateCanvasTest, picturesOfTheHoldsStepAndOfADrawnArea)
{
    const WallTemplate sample = WallTemplate::fromMap(templateId, tools::sampleTemplateDocument());
    for (const bool inDark : {false, true}) {
        // Set before showCanvas, which picks the theme mode from it. The window is built anew for
        // both steps in both modes.
        dark = inDark;
        const QString mode = inDark ? QStringLiteral("dark") : QStringLiteral("light");
        open(baseTemplate(sample.holds()), TemplateStep::holds);
        showCanvas(QSize(900, 620));
        QImage picture = takePicture(*root, QStringLiteral("template-canvas-holds-") + mode);
        const QRect photo = state->photoRect().toAlignedRect();
        // The margin shows the page background; the photo's corners are rounded off.
        EXPECT_TRUE(nearColour(picture.pixel(photo.left() - 3, photo.center().y()), colorsOf(canvas).background, 2));
        // One pixel inside the photo's corner already shows the background because of the
        // rounding. The wider tolerance allows for a softened edge, and the centre is checked as
        // well to prove that a photo is drawn at all.
        EXPECT_TRUE(nearColour(picture.pixel(photo.left() + 1, photo.top() + 1), colorsOf(canvas).background, 8));
        EXPECT_FALSE(nearColour(picture.pixel(photo.center()), colorsOf(canvas).background, 8));
        // The hide button, 10 px from the corner: dark glass with a white eye.
        const QRect button = canvas->hideButton()->geometry();
        EXPECT_EQ(button.topRight(), QPoint(900 - 10 - 1, 10));
        const QPoint glass(button.right() - 5, button.center().y());
        // The sample point is 5 pixels from the button's right side, beyond the photo's right edge
        // at about 852.7. The glass, black at an alpha of 115, is therefore blended over the page
        // background alone.
        EXPECT_TRUE(nearColour(picture.pixel(glass), over(QColor(0, 0, 0, 115), colorsOf(canvas).background), 6));
        // Taking 12 pixels off each side of the 40 pixel button leaves the 16 pixel box that holds
        // the eye.
        EXPECT_TRUE(showsColour(picture, Qt::white, button.adjusted(12, 12, -12, -12), 10));

        open(baseTemplate().copyWith({.feetArea = QList<double>{0.1, 0.75, 0.5, 0.7, 0.9, 0.78, 0.85, 0.98, 0.15, 0.97}}),
             TemplateStep::zones);
        // The feet zone is chosen before the window is shown. With an area stored for it, the
        // layer offers the two area handles instead of the three of a line.
        state->setZoneEdit(ZoneEdit::feet);
        showCanvas(QSize(900, 620));
        picture = takePicture(*root, QStringLiteral("template-canvas-area-") + mode);
        ASSERT_EQ(canvas->handlesLayer()->shown().size(), 2);
        const QPoint move = canvas->handlesLayer()->centreOf(canvas->handlesLayer()->shown()[0]).toPoint();
        // The move knob is 30 pixels wide, so 13 pixels below its centre lies near its rim.
        EXPECT_TRUE(nearColour(picture.pixel(move + QPoint(0, 13)), QColor::fromRgba(0xFF6D8796), 40)) << "the knob's border";
        EXPECT_FALSE(canvas->hideButton()->isVisible());
    }
}

TEST_F(TemplateCanvasTest, aVeilCoversPhotoWorkAndTheNewPhotoIsDrawnFromItsOwnBytes)
{
    for (const bool inDark : {false, true}) {
        dark = inDark;
        open(baseTemplate(), TemplateStep::photo);
        showCanvas(QSize(640, 520));
        auto* veil = canvas->findChild<TemplateBusyVeil*>();
        ASSERT_NE(veil, nullptr);
        EXPECT_FALSE(veil->isVisible());
        // Taken before the work begins, so that the veil's colour can be worked out over the real
        // pixel beneath it.
        const QImage before = takePicture(*root, QStringLiteral("template-canvas-idle"));
        state->beginPhotoWork();
        settle();
        ASSERT_TRUE(veil->isVisible());
        EXPECT_EQ(veil->geometry(), canvas->rect());
        // The loader is 56 pixels square and centred, so on this canvas it starts at 292, 232.
        EXPECT_EQ(veil->loader()->geometry(), QRect((640 - 56) / 2, (520 - 56) / 2, 56, 56));
        const QImage busy = takePicture(*root, QStringLiteral("template-canvas-busy-") + (inDark ? "dark" : "light"));
        const QPoint corner(20, 60);
        // The veil is black at an alpha of 0x88, a little over half, so the photo still shows
        // through darkened.
        EXPECT_TRUE(nearColour(busy.pixel(corner), over(QColor::fromRgba(0x88000000), QColor(before.pixel(corner))), 3));
        QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(320, 100));
        EXPECT_TRUE(holds().isEmpty()) << "the veil takes the pointer";

        // A photo this editor uploaded: drawn from its bytes (its address leads nowhere).
        QImage made(800, 400, QImage::Format_RGB32);
        // One plain colour makes the new photo easy to tell from the sample wall in the picture
        // taken below.
        made.fill(QColor(0x33, 0x66, 0xCC));
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        made.save(&buffer, "JPEG", 90);
        const QString uploaded = QStringLiteral("https://photos.test.invalid/uploaded.jpg");
        // The bytes and the size are handed over together with the address. When the task is done
        // the photo work has ended too, so the veil must be gone.
        awaitTask(state->adoptPhoto(uploaded, TemplatePhoto{.bytes = jpeg, .width = 800, .height = 400}));
        settle();
        EXPECT_FALSE(veil->isVisible());
        ASSERT_FALSE(canvas->photo().isNull());
        // The rectangle takes the new photo's shape, 800 / 400 = 2, instead of the earlier 4:3.
        EXPECT_NEAR(state->photoRect().width() / state->photoRect().height(), 2.0, 1e-9);
        const QImage after = takePicture(*root, QStringLiteral("template-canvas-new-photo"));
        // JPEG is lossy, so the colour may come back slightly changed.
        EXPECT_TRUE(nearColour(after.pixel(state->photoRect().center().toPoint()), QColor(0x33, 0x66, 0xCC), 6));
    }
}

TEST_F(TemplateCanvasTest, aPhotoThatCannotBeReadShowsTheBrokenImageGlyph)
{
    const QString unreadable = QStringLiteral("https://photos.test.invalid/unreadable.jpg");
    // The cache answers with bytes that cannot be decoded, so the failure is reading the picture
    // and not fetching it.
    imageDiskCache::store(cacheSettings, unreadable, QByteArray("these bytes are no picture"));
    WallTemplateChanges changes;
    changes.photoUrl = unreadable;
    open(baseTemplate().copyWith(changes), TemplateStep::holds);
    // The window is built by hand, because showCanvas waits for a loaded photo and here none will
    // come.
    root = new QWidget;
    theme = new ThemeHost(root, false);
    localizationScope.provide(root, Localization::of(l10n::Locale(u"en")));
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    canvas = new TemplateCanvas(*state, root);
    layout->addWidget(canvas);
    root->resize(640, 520);
    root->show();
    // Pixels other than black inside the glyph's box at the photo's centre.
    const auto glyphPixels = [&] {
        // The window is grabbed again on each call, since the glyph appears only after loading has
        // failed.
        const QImage shown = root->grab().toImage();
        const QPoint centre = state->photoRect().center().toPoint();
        int lit = 0;
        for (int y = centre.y() - 16; y < centre.y() + 16; ++y) {
            // The comparison adds 1 for a pixel that is not black, out of the 1024 in the box.
            for (int x = centre.x() - 16; x < centre.x() + 16; ++x) lit += QColor(shown.pixel(x, y)) != QColor(Qt::black);
        }
        return lit;
    };
    ASSERT_TRUE(runUntil([&] {
        settle();
        return glyphPixels() > 20;
    })) << "the photo stays a black box without its glyph";
    EXPECT_TRUE(canvas->photo().isNull());
    const QImage shown = root->grab().toImage();
    // 20 pixels inside the corner is clear of both the rounding and the glyph, so only the box's
    // own black is there.
    const QPoint edge = state->photoRect().topLeft().toPoint() + QPoint(20, 20);
    EXPECT_EQ(QColor(shown.pixel(edge)), QColor(Qt::black));
}

TEST_F(TemplateCanvasTest, manyTracedHoldsMoveTheirLastExactOverlayWhileZoomingAndDrawExactlyOnceAtRest)
{
    // 150 traced holds on a grid, one dot among them.
    QList<TemplateHold> holds;
    // Fifteen columns and ten rows. Hold 97, used below, is in column 7 and row 6, at 0.47, 0.56,
    // near the point the wheel zooms about and so still in view afterwards.
    for (int i = 0; i < 150; ++i) {
        const double x = 0.05 + 0.06 * (i % 15);
        const double y = 0.08 + 0.08 * (i / 15);
        // The outline is a small square reaching 0.01 from the centre on every side. The steps of
        // 0.06 and 0.08 keep neighbours apart.
        holds.append(TemplateHold{.x = x, .y = y, .grip = HoldGrip::medium, .r = 1,
                                  .outline = QList<double>{x - 0.01, y - 0.01, x + 0.01, y - 0.01, x + 0.01, y + 0.01,
                                                           x - 0.01, y + 0.01}});
    }
    open(baseTemplate(holds), TemplateStep::holds);
    showCanvas();
    auto* overlay = canvas->findChild<TemplateOverlayLayer*>();
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->showsMovedFrame());

    // A delta of 240 zooms to about 1.43. The clock has not moved since, so the view does not yet
    // count as being at rest.
    ctrlWheel(onCanvas(0.5, 0.5), 240);
    ASSERT_GT(state->mapping().scale(), 1.2);
    EXPECT_TRUE(overlay->showsMovedFrame());
    // The moved frame keeps each hold where the photo now shows it: under a hold's centre it shows
    // what the exact frame at rest shows there.
    const QPoint held = onCanvas(holds.at(97).x, holds.at(97).y);
    // A point on the right side of the square outline, where a badly placed frame would show
    // soonest.
    const QPoint ring = onCanvas(holds.at(97).x + 0.01, holds.at(97).y);
    const QImage moved = root->grab().toImage();
    // Ten milliseconds past the rest time let the exact drawing happen. The picture of the moved
    // frame had to be grabbed before this.
    clock.advance(overlayFrames::restAfterMove + std::chrono::milliseconds(10));
    settle();
    EXPECT_FALSE(overlay->showsMovedFrame()) << "at rest the overlay is exact again";
    const QImage exact = root->grab().toImage();
    EXPECT_TRUE(nearColour(moved.pixel(held), QColor(exact.pixel(held)), 24));
    // A thin line in a scaled frame is blurred, so the outline gets a wider tolerance than the
    // middle of the hold.
    EXPECT_TRUE(nearColour(moved.pixel(ring), QColor(exact.pixel(ring)), 60));

    // An edit is drawn exactly at once, even mid-zoom.
    ctrlWheel(onCanvas(0.5, 0.5), 120);
    ASSERT_TRUE(overlay->showsMovedFrame());
    // The dot size changes what the overlay shows, so a moved copy of the old frame would be out
    // of date. The clock stands still here, so the exact frame comes from the edit and not from
    // resting.
    state->setDotSize(2);
    settle();
    EXPECT_FALSE(overlay->showsMovedFrame());

    // A template with few traced holds is always drawn exactly.
    open(baseTemplate(holds.mid(0, 20)), TemplateStep::holds);
    showCanvas();
    // Looked up again, because the earlier overlay was deleted with its window.
    overlay = canvas->findChild<TemplateOverlayLayer*>();
    // The same zoom as in the first part, so the number of traced holds, 20 instead of 150, is
    // what makes the difference.
    ctrlWheel(onCanvas(0.5, 0.5), 240);
    EXPECT_FALSE(overlay->showsMovedFrame());
}

}  // namespace
}  // namespace vrex::testing
