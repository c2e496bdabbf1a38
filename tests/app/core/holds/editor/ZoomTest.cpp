// Zoom: the steps, the loupe's zoom into a click, Ctrl+wheel and pinches about the pointer, pans,
// the reset button, the magnifier's place and the cached layers while the zoom moves.
#include "core/holds/editor/EditorZoom.h"
#include "tests/app/core/holds/editor/EditorFixture.h"

#include <QNativeGestureEvent>
#include <QPointingDevice>

namespace vrex::testing {
namespace {

TEST(EditorZoomSteps, theNextStepLiesPastTheScaleThenWrapsToOne)
{
    struct Case {
        double scale;
        double next;
    };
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
    EXPECT_EQ(panBy(QTransform::fromScale(2, 2), {500, 0}, viewer).dx(), 0) << "no edge inside";

    const ZoomPanLimits browsing{.minScale = 0.8, .maxScale = 6, .boundaryMargin = 0};
    const QTransform shrunk = zoomAbout(QTransform(), 0.5, {0, 0}, viewer, browsing);
    EXPECT_DOUBLE_EQ(editorScaleOf(shrunk), 0.8);
    EXPECT_EQ(shrunk.map(QPointF(400, 300)), QPointF(400, 300)) << "a shrunk photo stays centred";
    EXPECT_DOUBLE_EQ(editorScaleOf(zoomAbout(QTransform(), 10, {400, 300}, viewer, browsing)), 6.0);
    EXPECT_DOUBLE_EQ(editorScaleOf(scaleTransform(0.2, browsing)), 0.8);
    EXPECT_EQ(keepInside(QTransform(1, 0, 0, 1, 40, 0), viewer, browsing).dx(), 0) << "at rest size it stays put";
    const QTransform zoomed = zoomAbout(QTransform(), 2, {200, 150}, viewer, browsing);
    EXPECT_EQ(zoomed.map(QPointF(200, 150)), QPointF(200, 150)) << "about the pointer";
}

TEST(EditorMagnifier, standsAboveTheFingerElseBelowAndKeepsOffTheSides)
{
    const QSizeF stack(800, 600);
    const MagnifierPlace middle = magnifierPlace(QPointF(400, 300), stack);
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
    EXPECT_NEAR(editor->scale(), photoRouteEditorMetrics::wheelNotchZoom, 1e-9);
    EXPECT_LT(QLineF(editor->transform().map(under), pointer).length(), 1e-6);
    for (int i = 0; i < 20; ++i) wheel(pointer, 120, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(editor->scale(), 6);
    for (int i = 0; i < 30; ++i) wheel(pointer, -120, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(editor->scale(), 1);
    EXPECT_EQ(editor->transform(), QTransform()) << "back at 1 the whole photo shows";

    // A touchpad pinch.
    const QPointF centre = at(0.7, 0.4);
    const QPointF point = editor->transform().inverted().map(centre);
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
    EXPECT_NEAR(editor->transform().dx(), -0.1 * stage()->width(), 1e-9);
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
    stage()->repaint();
    const int settled = editor->frame().renders();
    ASSERT_GT(settled, 0);
    ASSERT_TRUE(editor->layersSharp());
    for (int i = 1; i <= 5; ++i) {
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

TEST(EditorPlaceholder, showsAtFourThirdsUntilThePhotoIsKnownThenTakesItsAspect)
{
    EditorFixture fixture(QSize(3000, 4000));
    EXPECT_FALSE(fixture.editor->imageSize().has_value());
    EXPECT_EQ(fixture.editor->heightForWidth(808), 600 + 8);
    EXPECT_FALSE(fixture.editor->stage()->isVisible());
    ASSERT_TRUE(fixture.loaded());
    EXPECT_EQ(fixture.editor->heightForWidth(808), int(std::lround(800 * 4 / 3.0)) + 8);
    EXPECT_TRUE(fixture.editor->stage()->isVisible());
}

TEST(EditorPlaceholder, aPhotoThatFailsToLoadLeavesThePlaceholder)
{
    EditorFixture fixture;
    ASSERT_TRUE(fixture.loaded());
    const QString broken = fixture.dir.filePath(QStringLiteral("broken.jpg"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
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
