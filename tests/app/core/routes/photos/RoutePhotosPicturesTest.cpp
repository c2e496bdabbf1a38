// Pictures of the photo strip with holds in the route view and darkened by half, of the
// full-screen viewer over a photo with holds, and of the icons of the views, in both modes
// (VREX_PICTURES_DIR=<folder> keeps them as PNG).
#include "core/routes/photos/RoutePhotoControls.h"
#include "core/routes/photos/RoutePhotoLook.h"
#include "tests/app/core/routes/photos/RoutePhotosFixture.h"
#include "tests/support/Pictures.h"

#include <QHBoxLayout>

namespace vrex::testing {
namespace {

class RoutePhotosPicturesTest : public RoutePhotosTest, public ::testing::WithParamInterface<ThemeMode> {
protected:
    RoutePhotosPicturesTest() : RoutePhotosTest(GetParam()) {}
    QString mode() const { return GetParam() == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"); }

    // A route on two photos: start, movement, feet, zone with an outline, forbidden and top on the
    // first, two holds on the second.
    static QList<RoutePoint> pictureHolds()
    {
        RoutePoint zone = photosTestHold(0.55, 0.42, HoldType::zone, 0, HoldMarkerSize::medium);
        zone.outline = QList<double>{0.52, 0.39, 0.58, 0.385, 0.595, 0.44, 0.555, 0.46, 0.515, 0.445};
        return {photosTestHold(0.32, 0.72, HoldType::start), photosTestHold(0.42, 0.58, HoldType::movement, 0, HoldMarkerSize::medium),
                photosTestHold(0.38, 0.8, HoldType::feet, 0, HoldMarkerSize::small), zone,
                photosTestHold(0.66, 0.5, HoldType::forbidden, 0, HoldMarkerSize::medium), photosTestHold(0.6, 0.26, HoldType::top),
                photosTestHold(0.4, 0.5, HoldType::start, 1), photosTestHold(0.6, 0.3, HoldType::top, 1)};
    }
    QStringList picturePhotos()
    {
        return {serve(QStringLiteral("wall0.jpg"), photosTestWall(1600, 1200, 0)), serve(QStringLiteral("wall1.jpg"), photosTestWall(1200, 1600, 3))};
    }
};

std::string routePhotosModeName(const ::testing::TestParamInfo<ThemeMode>& mode)
{
    return mode.param == ThemeMode::dark ? "dark" : "light";
}

}  // namespace

TEST_P(RoutePhotosPicturesTest, theStripWithHoldsInTheRouteViewAndDarkenedByHalf)
{
    RoutePhotoPager* pager = showPager({.urls = picturePhotos(), .points = pictureHolds()}, 560);
    struct Case {
        const char* name;
        PhotoView view;
    };
    for (const Case& c : {Case{"route", PhotoView::route}, Case{"dim50", PhotoView::dim50}}) {
        SCOPED_TRACE(c.name);
        look().setView(c.view);
        drainEvents();
        const QImage picture = takePicture(page(), QStringLiteral("route-photo-strip-%1-%2").arg(QString::fromLatin1(c.name), mode()),
                                           QRect(QPoint(0, 0), QSize(560, pager->height())));
        // The start's green ring is drawn.
        EXPECT_TRUE(showsColour(picture, QColor(0x00, 0xC8, 0x53), {}, 40));
        // The corners are the page's: the strip is rounded.
        EXPECT_TRUE(nearColour(picture.pixel(0, 0), colorsOf(&page()).background, 3));
    }

    // Reached with the keyboard, the photo is ringed in the accent inside the rounded corners.
    look().setView(PhotoView::route);
    pager->peekDetector(0)->setFocus();
    QTest::keyClick(pager->peekDetector(0), Qt::Key_Shift);
    drainEvents();
    const QImage focused = takePicture(page(), QStringLiteral("route-photo-strip-focused-%1").arg(mode()),
                                       QRect(QPoint(0, 0), QSize(560, pager->height())));
    const QColor accent = colorsOf(&page()).accent;
    EXPECT_TRUE(nearColour(focused.pixel(280, 2), accent, 40));
    EXPECT_TRUE(nearColour(focused.pixel(2, pager->height() / 2), accent, 40));
}

TEST_P(RoutePhotosPicturesTest, theFullScreenViewerOverAPhotoWithHolds)
{
    look().setView(PhotoView::dim50);
    RoutePhotoPager* pager = showPager({.urls = picturePhotos(), .points = pictureHolds()}, 560);
    click(pager->photo(0), centreOf(pager->photo(0)));
    drainEvents();
    RouteFullscreenPhotoViewer* v = viewer();
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(viewerShown(v));
    drainEvents();
    const QImage picture = takePicture(*scope, QStringLiteral("route-photo-viewer-%1").arg(mode()));
    // The page's background above the contained photo.
    EXPECT_TRUE(nearColour(picture.pixel(picture.width() / 2, 4), colorsOf(v).background, 3));
    // The counter and its buttons at the bottom.
    EXPECT_EQ(v->counter()->text(), QStringLiteral("1/2"));

    // A portrait photo, and the view icons on a photo, for the eye.
    click(v->nextButton(), centreOf(v->nextButton()));
    ASSERT_TRUE(viewerShown(v));
    drainEvents();
    takePicture(*scope, QStringLiteral("route-photo-viewer-portrait-%1").arg(mode()));
}

TEST_P(RoutePhotosPicturesTest, theIconsOfTheViewsOnThePhotoButtons)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    for (PhotoView view : allPhotoViews()) layout->addWidget(new RoutePhotoButton(photoViewGlyph(view), [] {}, routePhotoButtonStyles::stripChip));
    layout->addWidget(new RoutePhotoButton(Glyph::chevronLeft, {}));
    layout->addWidget(new RoutePhotoButton(Glyph::chevronRight, [] {}));
    layout->addStretch();
    column().addWidget(row);
    drainEvents();
    const QImage picture = takePicture(*row, QStringLiteral("route-photo-buttons-%1").arg(mode()));
    EXPECT_TRUE(showsColour(picture, Qt::white, {}, 10));
}

INSTANTIATE_TEST_SUITE_P(Modes, RoutePhotosPicturesTest, ::testing::Values(ThemeMode::light, ThemeMode::dark), routePhotosModeName);

}  // namespace vrex::testing
