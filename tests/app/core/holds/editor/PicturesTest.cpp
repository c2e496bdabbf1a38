// Pictures of the editor in both modes (VREX_PICTURES_DIR=<folder> keeps them): holds and detected
// outlines unzoomed and zoomed, and a hold being moved under the magnifier; checked for colours.
#include "core/holds/painters/HoldDrawing.h"
#include "tests/app/core/holds/editor/EditorFixture.h"
#include "tests/support/Pictures.h"

namespace vrex::testing {
namespace {

class EditorPicturesTest : public ::testing::TestWithParam<ThemeMode> {
protected:
    QString mode() const { return GetParam() == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"); }
};

TEST_P(EditorPicturesTest, holdsAndDetectedOutlinesUnzoomedZoomedAndUnderTheMagnifier)
{
    EditorFixture f(QSize(1600, 1200), GetParam());
    ASSERT_TRUE(f.loaded());
    ScannedHolds scanned;
    for (int i = 0; i < 24; ++i) {
        const double x = 0.08 + 0.84 * std::fmod(i * 0.618, 1.0);
        const double y = 0.08 + 0.84 * std::fmod(i * 0.377, 1.0);
        scanned << ScannedHold{editorRing(x, y, 0.025, 0.03, 14), x, y, M_PI * 0.025 * 0.03};
    }
    f.detect(scanned);
    f.points = {editorHold(0.2, 0.75, HoldType::start, HoldMarkerSize::large),
                editorHold(0.35, 0.55, HoldType::movement, HoldMarkerSize::medium),
                editorHold(0.5, 0.4, HoldType::movement, HoldMarkerSize::small, editorRing(0.5, 0.4, 0.03, 0.04, 18)),
                editorHold(0.62, 0.3, HoldType::feet, HoldMarkerSize::medium),
                editorHold(0.8, 0.15, HoldType::top, HoldMarkerSize::large)};
    f.onCrop = []() -> QCoro::Task<> { co_return; };
    f.pass();
    f.click(f.at(0.9, 0.9));  // one undo step: the undo button shows
    drainEvents();

    QImage picture = takePicture(*f.editor, QStringLiteral("photo-route-editor-%1").arg(mode()));
    const QRect photo = f.editor->photoRect();
    EXPECT_EQ(photo.size(), QSize(800, 600));
    // Corners rounded: the page shows in the very corner.
    const AppColors colours = GetParam() == ThemeMode::dark ? darkColors() : lightColors();
    EXPECT_TRUE(nearColour(picture.pixel(photo.topLeft() + QPoint(1, 1)), colours.background, 8));
    // The start hold in its colour, the white line of the detected outlines.
    EXPECT_TRUE(showsColour(picture, holdTypeColour(HoldType::start), QRect(photo.topLeft() + f.at(0.2, 0.75).toPoint() - QPoint(14, 14), QSize(28, 28)), 30));
    EXPECT_TRUE(showsColour(picture, Qt::white, photo, 20));

    f.editor->setTransform(QTransform::fromTranslate(-400, -300).scale(2.1, 2.1));
    f.clock.advance(photoRouteEditorMetrics::settleDelay);
    picture = takePicture(*f.editor, QStringLiteral("photo-route-editor-zoomed-%1").arg(mode()));
    EXPECT_TRUE(f.editor->resetZoomButton()->isVisible());
    EXPECT_TRUE(f.editor->layersSharp());

    // Zooming out again, before the zoom settles: beyond the zoomed-in layers the unzoomed ones show.
    const QPointF start = f.at(0.2, 0.75);
    f.editor->setTransform(QTransform::fromTranslate(-100, -75).scale(1.25, 1.25));
    picture = takePicture(*f.editor, QStringLiteral("photo-route-editor-zooming-out-%1").arg(mode()));
    EXPECT_FALSE(f.editor->layersSharp());
    const QPoint startShown = photo.topLeft() + f.editor->transform().map(start).toPoint();
    EXPECT_TRUE(showsColour(picture, holdTypeColour(HoldType::start), QRect(startShown - QPoint(18, 18), QSize(36, 36)), 30))
        << "the start hold lies beyond the zoomed-in layers";
    EXPECT_TRUE(showsColour(picture, Qt::white, photo, 20));

    f.editor->resetZoom();
    f.clock.advance(photoRouteEditorMetrics::settleDelay);
    f.press(f.at(0.35, 0.55));
    f.clock.advance(photoRouteEditorMetrics::longPressDelay);
    f.move(f.at(0.4, 0.6));
    ASSERT_TRUE(f.editor->magnifierAt().has_value());
    picture = takePicture(*f.editor, QStringLiteral("photo-route-editor-magnifier-%1").arg(mode()));
    EXPECT_FALSE(f.editor->undoButton()->isVisible());
    EXPECT_FALSE(f.editor->cropButton()->isVisible());
    // The lens's white rim above the finger.
    const QPoint finger = photo.topLeft() + f.at(0.4, 0.6).toPoint();
    EXPECT_TRUE(nearColour(picture.pixel(finger + QPoint(0, -96 - 52 + 1)), Qt::white, 30));
    f.release(f.at(0.4, 0.6));
}

TEST_P(EditorPicturesTest, thePlaceholderBeforeThePhotoIsKnown)
{
    // Drawn as soon as the photo is given, before any event is delivered, so before its decoding on
    // a worker can answer, however fast that is.
    EditorFixture f(QSize(1600, 1200), GetParam(), EditorFixture::Start::photoLater);
    f.showPhoto();
    EXPECT_FALSE(f.editor->imageSize().has_value());
    QPixmap drawn(f.editor->size());
    drawn.fill(Qt::transparent);
    f.editor->render(&drawn);
    keepPicture(drawn.toImage().convertToFormat(QImage::Format_ARGB32),
                QStringLiteral("photo-route-editor-placeholder-%1").arg(mode()));
    ASSERT_TRUE(f.loaded());
}

INSTANTIATE_TEST_SUITE_P(Modes, EditorPicturesTest, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         [](const ::testing::TestParamInfo<ThemeMode>& mode) { return std::string(mode.param == ThemeMode::dark ? "dark" : "light"); });

}  // namespace
}  // namespace vrex::testing
