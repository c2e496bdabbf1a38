// Zoom: the steps, the loupe's zoom into a click, Ctrl+wheel and pinches about the pointer, pans,
// the reset button, the magnifier's place and the cached layers while the zoom moves.
#include "core/holds/editor/EditorZoom.h"
#include "core/holds/painters/HoldDrawing.h"
#include "tests/app/core/holds/editor/EditorFixture.h"
#include "tests/support/Pictures.h"

#include <QNativeGestureEvent>
#include <QPointingDevice>

namespace vrex::testing {
namespace {

// Checks the zoom first as plain functions on transforms, then through an editor with a loaded
// photo. The function tests cover the step ladder, the limits that clamp scale and position, and
// where the magnifier stands. The editor tests send clicks, wheels, pinches and drags, then
// compare the transform, the painted frame and the count of layer renders. Timing matters in them:
// after a zoom or pan the layers count as sharp again once the manual clock passes the settle
// delay or the gesture ends, so a test that wants the moving state leaves the clock alone. The
// last two tests cover the placeholder.
TEST(EditorZoomSteps, theNextStepLiesPastTheScaleThenWrapsToOne)
{
    struct Case {
        double scale;
        double next;
    };
    // A scale just short of a step counts as having reached it, so a click does not produce a
    // barely visible zoom: 1.46 goes on to 2.1 rather than 1.5, and 4.96 wraps to 1 like 5.0 does.
    for (const Case& c : {Case{1.0, 1.5}, Case{1.04, 1.5}, Case{1.46, 2.1}, Case{1.5, 2.1}, Case{2.1, 2.8},
                          Case{3.7, 5.0}, Case{4.96, 1.0}, Case{5.0, 1.0}, Case{6.0, 1.0}}) {
        EXPECT_DOUBLE_EQ(nextZoomStep(c.scale), c.next) << c.scale;
    }
}

TEST(EditorZoomSteps, zoomingIntoATapKeepsThePointUnderTheFingerAndIgnoresOutside)
{
    const QSizeF viewer(800, 600);
    EXPECT_FALSE(zoomIntoTapTransform(QTransform(), QPointF(801, 10), viewer));
    EXPECT_FALSE(zoomIntoTapTransform(QTransform(), QPointF(10, 10), QSizeF()));
    EXPECT_TRUE(zoomIntoTapTransform(QTransform(), QPointF(800, 600), viewer)) << "edges are inside";
    // The point is inside the viewer, so there is a value to take. Scale 1.5 needs a shift of
    // (-100, -75) here: 200 * 1.5 - 100 is 200 again, and 150 * 1.5 - 75 is 150.
    const QTransform zoomed = *zoomIntoTapTransform(QTransform(), QPointF(200, 150), viewer);
    EXPECT_DOUBLE_EQ(editorScaleOf(zoomed), 1.5);
    EXPECT_EQ(zoomed.map(QPointF(200, 150)), QPointF(200, 150));
}

TEST(EditorZoomLimits, theEditorKeepsOneToSixAndOtherViewsGiveTheirOwnLimits)
{
    const QSizeF viewer(800, 600);
    // Unchanged for the editor: 1..6, the photo covering the viewer.
    EXPECT_DOUBLE_EQ(editorScaleOf(zoomAbout(QTransform(), 0.5, {400, 300}, viewer)), 1.0);
    EXPECT_DOUBLE_EQ(editorScaleOf(zoomAbout(QTransform(), 10, {400, 300}, viewer)), 6.0);
    EXPECT_DOUBLE_EQ(editorScaleOf(scaleTransform(0.2)), 1.0);
    // The photo's left edge already lies on the viewer's, so a pan to the right would open a gap
    // and is cut to nothing.
    EXPECT_EQ(panBy(QTransform::fromScale(2, 2), {500, 0}, viewer).dx(), 0) << "no edge inside";

    const ZoomPanLimits browsing{.minScale = 0.8, .maxScale = 6, .boundaryMargin = 0};
    // The pointer is at the corner, yet the result is centred: at 0.8 the photo is 640 by 480,
    // which leaves 80 px on either side and 60 above and below, and 400 * 0.8 + 80 is 400. Below
    // rest size, centring wins over the focus.
    const QTransform shrunk = zoomAbout(QTransform(), 0.5, {0, 0}, viewer, browsing);
    EXPECT_DOUBLE_EQ(editorScaleOf(shrunk), 0.8);
    EXPECT_EQ(shrunk.map(QPointF(400, 300)), QPointF(400, 300)) << "a shrunk photo stays centred";
    EXPECT_DOUBLE_EQ(editorScaleOf(zoomAbout(QTransform(), 10, {400, 300}, viewer, browsing)), 6.0);
    EXPECT_DOUBLE_EQ(editorScaleOf(scaleTransform(0.2, browsing)), 0.8);
    EXPECT_EQ(keepInside(QTransform(1, 0, 0, 1, 40, 0), viewer, browsing).dx(), 0) << "at rest size it stays put";
    // At scale 2 the shift of (-200, -150) still leaves the photo covering the viewer, so no limit
    // moves the focus.
    const QTransform zoomed = zoomAbout(QTransform(), 2, {200, 150}, viewer, browsing);
    EXPECT_EQ(zoomed.map(QPointF(200, 150)), QPointF(200, 150)) << "about the pointer";
}

TEST(EditorMagnifier, standsAboveTheFingerElseBelowAndKeepsOffTheSides)
{
    const QSizeF stack(800, 600);
    const MagnifierPlace middle = magnifierPlace(QPointF(400, 300), stack);
    // The centre stands 96 px above the finger, 300 - 96 = 204, and the lens reaches 52 px to each
    // side of it.
    EXPECT_EQ(middle.centre, QPointF(400, 204));
    EXPECT_EQ(middle.focalOffset, QPointF(0, 96));
    EXPECT_EQ(middle.lens(), QRectF(348, 152, 104, 104));
    // Near the top: below the finger.
    EXPECT_EQ(magnifierPlace(QPointF(400, 100), stack).centre, QPointF(400, 196));
    // Near the top of a short stack: as low as it fits.
    EXPECT_EQ(magnifierPlace(QPointF(400, 100), QSizeF(800, 150)).centre, QPointF(400, 98));
    // Near the left edge: 52 from it; near the right: 52 from that.
    EXPECT_EQ(magnifierPlace(QPointF(10, 300), stack).centre.x(), 52);
    EXPECT_EQ(magnifierPlace(QPointF(795, 300), stack).centre.x(), 748);
    // The offset leads from the lens centre to the finger, so it makes up for the sideways push:
    // 10 - 52 = -42. The lens still shows what is under the finger.
    EXPECT_EQ(magnifierPlace(QPointF(10, 300), stack).focalOffset, QPointF(-42, 96));
}

class ZoomTest : public ::testing::Test, public EditorFixture {
protected:
    void SetUp() override { ASSERT_TRUE(loaded()); }
};

TEST_F(ZoomTest, theLoupeZoomsThroughTheStepsWithTheClickedPointStaying)
{
    editable = false;
    points = {editorHold(0.5, 0.5)};
    pass();
    const QPointF finger = at(0.25, 0.25);
    const double expected[] = {1.5, 2.1, 2.8, 3.7, 5.0, 1.0};
    for (double step : expected) {
        // Taken anew before each click, as the transform has changed since. All the clicks fall on
        // one spot, so the same photo point stays there through the whole round, including the
        // wrap back to 1.
        const QPointF photoPoint = editor->transform().inverted().map(finger);
        click(finger);
        EXPECT_NEAR(editor->scale(), step, 1e-9);
        EXPECT_LT(QLineF(editor->transform().map(photoPoint), finger).length(), 1e-6) << step;
    }
    EXPECT_EQ(changes, 0) << "the loupe never edits";
}

TEST_F(ZoomTest, ctrlWheelAndPinchesZoomAboutThePointerBetweenOneAndSix)
{
    const QPointF pointer = at(0.3, 0.6);
    const QPointF under = editor->transform().inverted().map(pointer);
    wheel(pointer, 120, Qt::ControlModifier);
    // Holds only from scale 1, where one notch's factor is also the resulting scale.
    EXPECT_NEAR(editor->scale(), photoRouteEditorMetrics::wheelNotchZoom, 1e-9);
    EXPECT_LT(QLineF(editor->transform().map(under), pointer).length(), 1e-6);
    // More notches than needed: at 1.25 a notch, nine from scale 1 already pass 6. The surplus
    // shows that the scale stays at the limit instead of running on.
    for (int i = 0; i < 20; ++i) wheel(pointer, 120, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(editor->scale(), 6);
    for (int i = 0; i < 30; ++i) wheel(pointer, -120, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(editor->scale(), 1);
    // Compares the whole transform, so a leftover shift would fail even with the scale right.
    EXPECT_EQ(editor->transform(), QTransform()) << "back at 1 the whole photo shows";

    // A touchpad pinch.
    const QPointF centre = at(0.7, 0.4);
    const QPointF point = editor->transform().inverted().map(centre);
    // The value 1.0 is the change in scale, so the pinch doubles it from 1 to 2.
    QNativeGestureEvent pinch(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, centre, centre,
                              stage()->mapToGlobal(centre), 1.0, QPointF());
    QApplication::sendEvent(stage(), &pinch);
    EXPECT_NEAR(editor->scale(), 2, 1e-9);
    EXPECT_LT(QLineF(editor->transform().map(point), centre).length(), 1e-6);

    // A plain wheel is the page's.
    const QTransform before = editor->transform();
    wheel(pointer, 120, Qt::NoModifier);
    EXPECT_EQ(editor->transform(), before);
}

TEST_F(ZoomTest, aDragPansAZoomedPhotoButNeverPastItsEdges)
{
    drag({at(0.5, 0.5), at(0.4, 0.5), at(0.3, 0.5)});
    EXPECT_EQ(editor->transform(), QTransform()) << "nothing to pan at scale 1";
    editor->setTransform(QTransform::fromScale(2, 2));
    drag({at(0.5, 0.5), at(0.45, 0.5), at(0.4, 0.5)});
    // The photo follows the pointer one to one on screen: a drag of 0.1 of the width shifts it by
    // just that, not by twice as much at scale 2.
    EXPECT_NEAR(editor->transform().dx(), -0.1 * stage()->width(), 1e-9);
    // This drag covers 0.8 of the width, while only 0.1 is left before the edge.
    drag({at(0.1, 0.5), at(0.5, 0.5), at(0.9, 0.5)});
    EXPECT_DOUBLE_EQ(editor->transform().dx(), 0) << "stops at the photo's left edge";
    EXPECT_EQ(changes, 0);
}

TEST_F(ZoomTest, theResetButtonShowsOnlyWhileZoomedAndResets)
{
    EXPECT_FALSE(editor->resetZoomButton()->isVisible());
    editor->setTransform(QTransform::fromScale(1.01, 1.01));
    EXPECT_FALSE(editor->zoomed()) << "1.01 exactly is not zoomed";
    EXPECT_FALSE(editor->resetZoomButton()->isVisible());
    editor->setTransform(QTransform::fromScale(1.02, 1.02));
    EXPECT_TRUE(editor->zoomed());
    EXPECT_TRUE(editor->resetZoomButton()->isVisible());
    QTest::mouseClick(editor->resetZoomButton(), Qt::LeftButton);
    EXPECT_EQ(editor->transform(), QTransform());
    EXPECT_FALSE(editor->resetZoomButton()->isVisible());
}

TEST_F(ZoomTest, whileTheZoomMovesTheCachedLayersAreDrawnTransformedThenSharpAgain)
{
    QList<RoutePoint> many;
    for (int i = 0; i < 40; ++i) many << editorHold(0.05 + 0.022 * i, 0.5 + 0.3 * std::sin(i));
    points = many;
    pass();
    // repaint() paints before it returns, so the render count can be read right after it. The same
    // holds for the later repaints and grabs.
    stage()->repaint();
    const int settled = editor->frame().renders();
    ASSERT_GT(settled, 0);
    ASSERT_TRUE(editor->layersSharp());
    for (int i = 1; i <= 5; ++i) {
        // Half a notch at a time, with no clock advance in between, so the zoom does not settle
        // during the loop.
        wheel(at(0.5, 0.5), 60, Qt::ControlModifier);
        stage()->repaint();
    }
    EXPECT_EQ(editor->frame().renders(), settled) << "zoom frames reuse the layers";
    EXPECT_FALSE(editor->layersSharp());
    clock.advance(photoRouteEditorMetrics::settleDelay);
    stage()->repaint();
    EXPECT_TRUE(editor->layersSharp());
    EXPECT_EQ(editor->frame().renders(), settled + 2) << "both layers drawn again, once";
    // A change of holds is drawn at once, sharp.
    click(at(0.5, 0.2));
    stage()->repaint();
    EXPECT_TRUE(editor->layersSharp());
}

TEST_F(ZoomTest, aPinchsEndAndAPansReleaseDrawTheLayersSharpWithoutWaiting)
{
    points = {editorHold(0.3, 0.3), editorHold(0.6, 0.6)};
    pass();
    editor->setTransform(QTransform::fromScale(2, 2));
    clock.advance(photoRouteEditorMetrics::settleDelay);
    stage()->repaint();
    ASSERT_TRUE(editor->layersSharp());
    // Sends one touchpad gesture event to the stage. The value matters for the zoom type alone:
    // 0.1 takes the scale from 2 to 2.2.
    const auto pinch = [this](Qt::NativeGestureType type, double value) {
        const QPointF centre = at(0.4, 0.4);
        QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, centre, centre,
                                  stage()->mapToGlobal(centre), value, QPointF());
        QApplication::sendEvent(stage(), &event);
    };
    struct Case {
        const char* name;
        std::function<void()> during;
        std::function<void()> end;
    };
    const Case cases[] = {
        {"pinch",
         [&] {
             pinch(Qt::BeginNativeGesture, 0);
             pinch(Qt::ZoomNativeGesture, 0.1);
         },
         [&] { pinch(Qt::EndNativeGesture, 0); }},
        {"pan",
         [&] {
             press(at(0.5, 0.5));
             move(at(0.45, 0.5));
             move(at(0.4, 0.5));
         },
         [&] { release(at(0.4, 0.5)); }},
    };
    // The clock stands still throughout this loop, so the settle delay cannot be what makes the
    // layers sharp again; that has to come from the end of the gesture.
    for (const Case& c : cases) {
        c.during();
        stage()->repaint();
        EXPECT_FALSE(editor->layersSharp()) << c.name << ": the cached layers move with the gesture";
        c.end();
        stage()->repaint();
        EXPECT_TRUE(editor->layersSharp()) << c.name << ": sharp in the first frame after the gesture";
    }
    // The pan's release must not count as a click either, which would have edited the holds.
    EXPECT_EQ(changes, 0);
}

TEST_F(ZoomTest, whileTheZoomMovesNothingGoesMissingBeyondTheCachedLayersNorIsDrawnAgain)
{
    points = {editorHold(0.1, 0.1), editorHold(0.5, 0.2), editorHold(0.5, 0.5), editorHold(0.6, 0.6)};
    pass();
    const QColor colour = holdTypeColour(HoldType::movement);
    const auto showsHoldAt = [&](const QImage& frame, QPointF hold) {
        const QPoint shown = editor->transform().map(QPointF(hold.x() * stage()->width(), hold.y() * stage()->height())).toPoint();
        // The marker's ring (radius 6) grows with the zoom.
        const int reach = int(std::ceil(6 * editor->scale())) + 4;
        return showsColour(frame, colour, QRect(shown - QPoint(reach, reach), QSize(2 * reach, 2 * reach)), 40);
    };
    struct Case {
        const char* name;
        QTransform from;
        QTransform to;
        QList<QPointF> shown;  // holds on screen at `to` (some beyond the image rendered at `from`)
    };
    // In the third case scale 4 shows the photo's top left quarter in each direction, so the holds
    // at 0.5 and 0.6 lie outside what was on screen; at 1.2 they come in at 60 and 72 percent of
    // the stage. In the long pan the hold at 0.5 moves from x = 1200 to 300 on a stage 800 px
    // wide. The second case lists no holds and checks only that nothing is rendered.
    const Case cases[] = {
        {"a zoom into the image", QTransform(), QTransform::fromScale(3, 3), {QPointF(0.1, 0.1)}},
        {"a zoom out, inside the image", QTransform::fromTranslate(-200, -150).scale(2, 2),
         QTransform::fromTranslate(-160, -120).scale(1.8, 1.8), {}},
        {"a zoom out past the image", QTransform::fromScale(4, 4), QTransform::fromScale(1.2, 1.2),
         {QPointF(0.5, 0.5), QPointF(0.6, 0.6)}},
        {"a long pan", QTransform::fromScale(3, 3), QTransform::fromTranslate(-900, 0).scale(3, 3), {QPointF(0.5, 0.2)}},
    };
    // Unzoomed first: that image of each layer covers the whole photo.
    stage()->repaint();
    for (const Case& c : cases) {
        editor->setTransform(c.from);
        clock.advance(photoRouteEditorMetrics::settleDelay);
        stage()->repaint();
        ASSERT_TRUE(editor->layersSharp()) << c.name;
        const int before = editor->frame().renders();
        // Set without advancing the clock, so the grab below shows a frame from the middle of the
        // gesture, made from images that were rendered earlier.
        editor->setTransform(c.to);
        const QImage frame = stage()->grab().toImage();
        EXPECT_EQ(editor->frame().renders(), before) << c.name << ": no layer is drawn again mid-gesture";
        for (const QPointF& hold : c.shown) EXPECT_TRUE(showsHoldAt(frame, hold)) << c.name << " " << hold.x();
    }

    // Holds changed while zoomed in: the layer's whole-photo image is drawn once, at the first reach past.
    editor->setTransform(QTransform::fromScale(4, 4));
    clock.advance(photoRouteEditorMetrics::settleDelay);
    stage()->repaint();
    click(at(0.2, 0.2));
    ASSERT_EQ(points.size(), 5);
    // Read back from the model, because the click at 0.2 of the stage falls on a different point
    // of the photo at scale 4.
    const QPointF added(points.back().x, points.back().y);
    stage()->repaint();
    const int edited = editor->frame().renders();
    editor->setTransform(QTransform::fromScale(1.3, 1.3));
    const QImage frame = stage()->grab().toImage();
    // One render and not two: just the holds changed, so the detected outlines' whole-photo image
    // still serves.
    EXPECT_EQ(editor->frame().renders(), edited + 1) << "the holds' whole-photo image, once";
    EXPECT_TRUE(showsHoldAt(frame, QPointF(0.5, 0.5))) << "a hold beyond the zoomed-in image";
    EXPECT_TRUE(showsHoldAt(frame, added)) << "the added hold";
    // A further move that also reaches past the zoomed-in image. The count must stay put, which
    // shows the new whole-photo image is kept and not made again for each frame.
    editor->setTransform(QTransform::fromTranslate(-100, 0).scale(1.3, 1.3));
    stage()->repaint();
    EXPECT_EQ(editor->frame().renders(), edited + 1);
    EXPECT_FALSE(editor->layersSharp());
}

TEST_F(ZoomTest, holdsAndDetectionsThatChangeWhileTheZoomMovesAreDrawnAtOnce)
{
    points = {editorHold(0.2, 0.2)};
    pass();
    stage()->repaint();
    const auto zoomALittle = [this] {
        wheel(at(0.5, 0.5), 30, Qt::ControlModifier);
        stage()->repaint();
    };
    zoomALittle();
    ASSERT_FALSE(editor->layersSharp());
    // A hold added mid-zoom (a click) shows in its colour where it was put, before the zoom settles.
    const QPointF spot = at(0.7, 0.3);
    // Kept as a point of the photo, because the zoom that follows moves it away from where it was
    // clicked.
    const QPointF photoPoint = editor->transform().inverted().map(spot);
    click(spot);
    ASSERT_EQ(points.size(), 2);
    // Moves the zoom on after the click, so the new hold has to follow the transform and not just
    // appear where the pointer was.
    zoomALittle();
    QImage frame = stage()->grab().toImage();
    const QPoint shown = editor->transform().map(photoPoint).toPoint();
    EXPECT_TRUE(showsColour(frame, holdTypeColour(HoldType::movement), QRect(shown - QPoint(10, 10), QSize(20, 20)), 40));
    EXPECT_FALSE(editor->layersSharp()) << "the photo still moves with the zoom";

    // Detection finishing mid-zoom: the outlines show at once, where the detection found them.
    const QPointF ring(0.4, 0.6);
    ScannedHolds scanned{ScannedHold{editorRing(ring.x(), ring.y(), 0.05, 0.05, 24), ring.x(), ring.y(), 0.008}};
    // The outline's rightmost point, (0.45, 0.6) of the photo, carried through the current
    // transform to the screen.
    const QPointF edge = editor->transform().map(QPointF((ring.x() + 0.05) * stage()->width(), ring.y() * stage()->height()));
    const QImage without = stage()->grab().toImage();
    // Shows that the spot is not white beforehand, so white found there later can come only from
    // the detected outline.
    EXPECT_FALSE(showsColour(without, Qt::white, QRect(edge.toPoint() - QPoint(4, 4), QSize(8, 8)), 60));
    detect(scanned);
    ASSERT_TRUE(controller.scanShown());
    frame = stage()->grab().toImage();
    EXPECT_TRUE(showsColour(frame, Qt::white, QRect(edge.toPoint() - QPoint(4, 4), QSize(8, 8)), 60))
        << "the detected outline is drawn while the zoom moves";
    EXPECT_FALSE(editor->layersSharp());
}

TEST_F(ZoomTest, whileTheZoomMovesTheDetectedOutlinesStrayAtMostAPixelFromTheirSharpPlace)
{
    // Six rings that differ in size, place and number of corners, from 10 to 25, so the comparison
    // covers lines at many angles.
    ScannedHolds scanned;
    for (int i = 0; i < 6; ++i) {
        const double x = 0.35 + 0.06 * i;
        const double y = 0.4 + 0.04 * (i % 3);
        scanned << ScannedHold{editorRing(x, y, 0.02 + 0.004 * i, 0.025, 10 + 3 * i), x, y, 0.002};
    }
    detect(scanned);
    const auto lightness = [](QRgb pixel) { return qGray(pixel); };
    // Shown as they are (up to twice) and blended (further).
    for (double zoom : {1.9, 3.3}) {
        // Each round starts from settled, unzoomed layers; otherwise the second zoom would be
        // measured against images rendered at the first.
        editor->resetZoom();
        clock.advance(photoRouteEditorMetrics::settleDelay);
        stage()->repaint();
        ASSERT_TRUE(editor->layersSharp());
        const QPointF centre = at(0.5, 0.45);
        // Zooms about the centre: the rightmost step moves it to the origin, the scale acts there,
        // and the first moves it back, so the centre keeps its place.
        editor->setTransform(QTransform::fromTranslate(centre.x(), centre.y()).scale(zoom, zoom).translate(-centre.x(), -centre.y()));
        const QImage moving = stage()->grab().toImage();
        ASSERT_FALSE(editor->layersSharp()) << zoom;
        clock.advance(photoRouteEditorMetrics::settleDelay);
        const QImage sharp = stage()->grab().toImage();
        ASSERT_TRUE(editor->layersSharp()) << zoom;
        int lines = 0;
        int strays = 0;
        // The outermost pixels are left out so that the 3 by 3 neighbourhood below stays inside
        // the image.
        for (int y = 1; y < sharp.height() - 1; ++y) {
            for (int x = 1; x < sharp.width() - 1; ++x) {
                if (lightness(sharp.pixel(x, y)) < 235) continue;
                ++lines;
                bool near = false;
                for (int dy = -1; dy <= 1 && !near; ++dy) {
                    // The limit is lower than the 235 asked of the sharp frame, since scaled lines
                    // come out softer. The comparison runs one way: extra light pixels in the
                    // moving frame are not counted.
                    for (int dx = -1; dx <= 1 && !near; ++dx) near = lightness(moving.pixel(x + dx, y + dy)) > 215;
                }
                strays += near ? 0 : 1;
            }
        }
        // Without enough line pixels, zero strays would be true of an empty picture too.
        EXPECT_GT(lines, 200) << zoom << ": the outlines are on screen";
        EXPECT_EQ(strays, 0) << zoom << ": of " << lines << " line pixels";
    }
}

TEST(EditorPlaceholder, showsAtFourThirdsUntilThePhotoIsKnownThenTakesItsAspect)
{
    EditorFixture fixture(QSize(3000, 4000));
    EXPECT_FALSE(fixture.editor->imageSize().has_value());
    // 8 of the 808 px are not photo, and neither are 8 of the height: 800 * 3 / 4 is 600, plus 8.
    EXPECT_EQ(fixture.editor->heightForWidth(808), 600 + 8);
    EXPECT_FALSE(fixture.editor->stage()->isVisible());
    ASSERT_TRUE(fixture.loaded());
    // The portrait photo gives 800 * 4 / 3, rounded to 1067, plus the same 8: 1075.
    EXPECT_EQ(fixture.editor->heightForWidth(808), int(std::lround(800 * 4 / 3.0)) + 8);
    EXPECT_TRUE(fixture.editor->stage()->isVisible());
}

TEST(EditorPlaceholder, aPhotoThatFailsToLoadLeavesThePlaceholder)
{
    EditorFixture fixture;
    // A good photo is shown first, so the checks at the end also prove that its size is dropped
    // when the next one fails.
    ASSERT_TRUE(fixture.loaded());
    const QString broken = fixture.dir.filePath(QStringLiteral("broken.jpg"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    // Closed before the path is handed over, so the decoder finds the written bytes on disk.
    file.close();
    fixture.photoPath = broken;
    fixture.pass();
    // The decode has failed and told the editor.
    drainEventsAndWorkers();
    EXPECT_FALSE(fixture.editor->imageSize().has_value());
    EXPECT_FALSE(fixture.editor->stage()->isVisible());
}

}  // namespace
}  // namespace vrex::testing
