// Rendered pictures of the image widgets while loading, loaded and failed, in both modes, checked
// for the colours that should be there (VREX_PICTURES_DIR=<folder> keeps them as PNG).
#include "core/theme/ProgressRing.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/images/AdaptiveRatioImage.h"
#include "core/widgets/images/ImageProviders.h"
#include "core/widgets/images/ImageStates.h"
#include "core/widgets/images/VrexCachedImage.h"
#include "core/widgets/images/VrexNetworkImage.h"
#include "platform/motion/MotionSettings.h"
#include "tests/app/core/images/ImagesFixture.h"
#include "tests/support/BackgroundPage.h"
#include "tests/support/Pictures.h"

#include <QPainter>
#include <QTcpServer>

using namespace vrex;
using vrex::testing::jpegOf;
using vrex::testing::nearColour;
using vrex::testing::over;
using vrex::testing::runUntil;
using vrex::testing::showsColour;

namespace {

// Each run is given one theme mode as its parameter and gets a fresh picture server, cache folder,
// empty image memory and manual clock from ImagesTest.
class ImagePicturesTest : public vrex::testing::ImagesTest, public ::testing::WithParamInterface<ThemeMode> {
protected:
    // Scale 0 is in force before the test body builds a widget. As a member of the derived class
    // it ends before the base destructor waits for loads still under way.
    motion::ScopedDurationScale instant{0};
    QString mode() const { return GetParam() == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"); }
    const AppColors& colors() const { return GetParam() == ThemeMode::dark ? darkColors() : lightColors(); }
};

}  // namespace

TEST_P(ImagePicturesTest, placeholderLoadedAndFailedImagesInBothModes)
{
    // A server that takes connections and never answers: loads that stay pending.
    QTcpServer silent;
    // Without a port argument the system picks a free one, so serverPort() is valid only after
    // this call. The server dies with the test body, which closes its connections before the
    // fixture's destructor waits for pending loads.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const QString pending = QStringLiteral("http://127.0.0.1:%1/pending.jpg").arg(silent.serverPort());
    QImage photo(800, 400, QImage::Format_RGB32);
    photo.fill(QColor(230, 120, 40));
    // The temporary painter ends with this statement, so the green half is finished before the
    // photo is encoded below.
    QPainter(&photo).fillRect(0, 0, 400, 400, QColor(60, 160, 90));
    server_.script("photo.jpg", {{200, fixtures::encode(photo, "JPEG", 92)}});
    // The last scripted answer repeats, so this one entry fails the first request, the retry and
    // the adaptive image's load alike.
    server_.script("broken.jpg", {{500, "no"}});

    vrex::testing::BackgroundPage page;
    (new ThemeHost(&page, false))->setMode(GetParam());
    // 544 x 268: three columns of 160 at x = 16, 192 and 368, and two rows of 120 and 100, with 16
    // between and around them.
    page.resize(3 * 176 + 16, 16 + 120 + 16 + 100 + 16);
    constexpr int cellWidth = 160;
    const auto column = [](int i) { return 16 + i * 176; };

    auto* loading = new VrexNetworkImage({.url = pending, .width = cellWidth, .height = 120}, &page);
    auto* loaded = new VrexNetworkImage({.url = server_.urlOf("photo.jpg"), .width = cellWidth, .height = 120,
                                         .decodeWidth = cellWidth},
                                        &page);
    auto* failedImage = new VrexNetworkImage({.url = server_.urlOf("broken.jpg"), .width = cellWidth, .height = 120}, &page);
    loading->move(column(0), 16);
    loaded->move(column(1), 16);
    failedImage->move(column(2), 16);

    auto* adaptiveLoading = new AdaptiveAspectRatioImage({.image = cachedImageProvider(pending), .cornerRadius = 12}, &page);
    auto* adaptiveLoaded =
        new AdaptiveAspectRatioImage({.image = cachedImageProvider(server_.urlOf("photo.jpg")), .cornerRadius = 12}, &page);
    auto* adaptiveFailed =
        new AdaptiveAspectRatioImage({.image = cachedImageProvider(server_.urlOf("broken.jpg")), .cornerRadius = 12}, &page);
    const int row2 = 16 + 120 + 16;
    // A load that stays pending never yields a ratio, so this box gets a fixed height now. The
    // other two are sized after the wait, once their outcome is known.
    adaptiveLoading->setGeometry(column(0), row2, cellWidth, 100);
    // The views are tested for null before their phase is read. retried() is required as well
    // because a failed phase alone could belong to the first attempt. The two pending images are
    // left out, since waiting for them would never end.
    ASSERT_TRUE(runUntil([&] {
        return loaded->image() && loaded->image()->phase() == ImageView::Phase::shown && failedImage->retried() &&
               failedImage->image() && failedImage->image()->phase() == ImageView::Phase::failed &&
               adaptiveLoaded->imageView() && adaptiveLoaded->imageView()->phase() == ImageView::Phase::shown &&
               adaptiveFailed->imageView() && adaptiveFailed->imageView()->phase() == ImageView::Phase::failed;
    }));
    // The 800 x 400 photo gives 160 / 2 = 80 here.
    adaptiveLoaded->setGeometry(column(1), row2, cellWidth, adaptiveLoaded->heightForWidth(cellWidth));
    adaptiveFailed->setGeometry(column(2), row2, 100, adaptiveFailed->heightForWidth(100));
    EXPECT_EQ(adaptiveLoaded->height(), 80);  // 2 : 1
    EXPECT_EQ(adaptiveFailed->height(), 100);  // square

    const QImage picture = vrex::testing::takePicture(page, QStringLiteral("network-images-") + mode());

    const QColor background = colors().background;
    // The fill is translucent, so the expected pixel is its blend with the page background and
    // differs between the modes.
    const QColor placeholderFill = over(withOpacity(imageStateLook::photoBlue, 0.07), background);
    const QColor shade = over(withOpacity(Qt::black, 0.12), background);
    // Placeholder: the faint photo blue, with the terrain pictogram in the photo blue in its middle.
    EXPECT_TRUE(nearColour(picture.pixel(column(0) + 4, 20), placeholderFill, 2)) << std::hex << picture.pixel(column(0) + 4, 20);
    // A 36 pixel square around the middle (80, 60) of the 160 x 120 box, in page coordinates.
    const QRect icon(column(0) + 80 - 18, 16 + 60 - 18, 36, 36);
    EXPECT_TRUE(showsColour(picture, imageStateLook::photoBlue, icon, 4));
    EXPECT_FALSE(showsColour(picture, imageStateLook::photoBlue, icon.adjusted(-20, 0, -56, 0), 4));
    // Loaded: the photo covers its box (green left, orange right of the middle, cropped to 4 : 3).
    EXPECT_TRUE(nearColour(picture.pixel(column(1) + 40, 76), QColor(60, 160, 90), 12));
    // Covering 160 x 120 scales the photo by 0.3 to 240 x 120 and cuts 40 from each side. Box x =
    // 120 is therefore photo x = 160 / 0.3, about 533, in the orange half, while x = 40 falls at
    // about 267, in the green one. The tolerance of 12 leaves room for JPEG loss.
    EXPECT_TRUE(nearColour(picture.pixel(column(1) + 120, 76), QColor(230, 120, 40), 12));
    // Failed after the retry: the placeholder's look again (the default error widget).
    EXPECT_TRUE(nearColour(picture.pixel(column(2) + 4, 20), placeholderFill, 2));
    // The adaptive image: a shade with the ring while loading, the picture at 2 : 1 with round
    // corners, the shade with the broken-image pictogram when it failed.
    EXPECT_TRUE(nearColour(picture.pixel(column(0) + 20, row2 + 50), shade, 2)) << std::hex << picture.pixel(column(0) + 20, row2 + 50);
    // The ring's geometry is shifted by the image's position on the page to match the picture's
    // coordinates.
    const QRect ring = adaptiveLoading->findChild<ProgressRing*>()->geometry().translated(column(0), row2);
    EXPECT_EQ(ring.size(), QSize(22, 22));
    EXPECT_EQ(ring.center(), QRect(column(0), row2, cellWidth, 100).center());
    EXPECT_TRUE(showsColour(picture, colors().accent, ring, 60) || showsColour(picture, brand::blue, ring, 40));
    EXPECT_TRUE(nearColour(picture.pixel(column(1), row2), background, 2));  // the rounded corner
    EXPECT_TRUE(nearColour(picture.pixel(column(1) + 40, row2 + 40), QColor(60, 160, 90), 12));
    EXPECT_TRUE(nearColour(picture.pixel(column(2) + 4, row2 + 50), shade, 2));
    // The middle 32 pixels of the 100 pixel square: (100 - 32) / 2 = 34.
    EXPECT_TRUE(showsColour(picture, QColor(0x9E, 0x9E, 0x9E), QRect(column(2) + 34, row2 + 34, 32, 32), 4));
    // Row 99 is the last of the box, so this is its bottom left pixel, outside the 12 pixel
    // rounding.
    EXPECT_TRUE(nearColour(picture.pixel(column(2), row2 + 99), background, 2));
}

// GoogleTest appends this to the test's name, so it must be unique for each value and hold no
// spaces or dashes. A third mode would also come out as "light" and clash.
std::string imagePictureModeName(const ::testing::TestParamInfo<ThemeMode>& mode)
{
    return mode.param == ThemeMode::dark ? "dark" : "light";
}

INSTANTIATE_TEST_SUITE_P(Modes, ImagePicturesTest, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         imagePictureModeName);
