// The tile's photos: the boulder's photo from the loopback picture server in the route photo pager,
// with its hold points drawn, the strip kept between 200 and 520 high; pictures in light and dark.
#include "core/routes/photos/RoutePhotoPager.h"
#include "core/widgets/images/DeadUrls.h"
#include "core/widgets/images/ImageDiskCache.h"
#include "core/widgets/images/NetworkImageLoader.h"
#include "tests/app/core/images/ImagesFixture.h"
#include "tests/app/features/competitions/live/LiveTileFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Pictures.h"
#include "tests/support/TemporaryFolders.h"

#include <QPainter>

namespace vrex::testing {
namespace {

// A wall panel with a few coloured holds.
QImage liveTileWallPhoto()
{
    QImage wall(900, 700, QImage::Format_RGB32);
    QPainter p(&wall);
    QLinearGradient panel(0, 0, 900, 700);
    panel.setColorAt(0, QColor(0xC9, 0xBF, 0xAE));
    panel.setColorAt(1, QColor(0x6E, 0x66, 0x5A));
    p.fillRect(wall.rect(), panel);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3E, 0x6E, 0x9E));
    // The centres run from (80, 600) to (740, 160), one hold every 60 across and 40 up, so all
    // twelve lie inside the 900 by 700 wall.
    for (int i = 0; i < 12; ++i) p.drawEllipse(QPointF(80 + 60 * i, 600 - 40 * i), 14, 11);
    return wall;
}

class LiveTilePhotos : public LiveTileTest, public ::testing::WithParamInterface<ThemeMode> {
protected:
    void SetUp() override
    {
        LiveTileTest::SetUp();
        clearDecodedImageMemory();
        deadUrls::clear();
        // The disk cache is pointed into this test's temporary folder before the settings are
        // installed, so no picture from an earlier run can answer in place of the server.
        settings.folder = cacheDir.filePath(QStringLiteral("images"));
        installedCache = std::make_unique<ScopedImageCacheSettings>(settings);
    }
    void TearDown() override
    {
        // The base class destroys the page first, so the pager is gone before its cache settings
        // are taken away. Clearing the decoded images then keeps them from the next mode's run.
        LiveTileTest::TearDown();
        installedCache.reset();
        clearDecodedImageMemory();
        deadUrls::clear();
    }

    vrex::testing::TemporaryDir cacheDir;
    ImageCacheSettings settings;
    std::unique_ptr<ScopedImageCacheSettings> installedCache;
    PictureServer server;
};

TEST_P(LiveTilePhotos, thePhotoShowsWithItsHolds)
{
    const QString mode = GetParam() == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light");
    server.script(QStringLiteral("b1.jpg"), {PictureAnswer{200, fixtures::encode(liveTileWallPhoto(), "JPEG", 88)}});
    CompetitionBoulder boulder = liveTileBoulder();
    boulder.photoUrls = {server.urlOf(QStringLiteral("b1.jpg"))};
    for (int i = 0; i < 4; ++i) {
        CompetitionBoulderPoint point;
        // Points are stored as fractions of the photo's size and fall on every third hold. For i =
        // 1 that is (260, 480), or about 0.289 and 0.686.
        point.x = (80 + 60 * 3.0 * i) / 900.0;
        point.y = (600 - 40 * 3.0 * i) / 700.0;
        point.type = i == 0 ? QStringLiteral("start") : i == 3 ? QStringLiteral("top") : QStringLiteral("movement");
        boulder.points.push_back(point);
    }
    BoulderLiveTile* tile =
        showTile({.boulder = boulder, .attempt = liveTileResult(1, 0, 0, {}, {}, clock.now().addSecs(-5))}, GetParam());
    auto* pager = tile->findChild<RoutePhotoPager*>();
    ASSERT_NE(pager, nullptr);
    EXPECT_EQ(pager->options().points.size(), 4);
    EXPECT_EQ(pager->options().points[0].type, HoldType::start);
    // A request at the server shows that the photo was really fetched and not found in a cache.
    ASSERT_TRUE(runUntil([&] { return server.requests(QStringLiteral("b1.jpg")) > 0; }));
    // The photo arrives decoded with the start hold's green marker on it (its height easing on the
    // app's clock meanwhile).
    const QColor startGreen(0x00, 0xC8, 0x53);
    // The clock stands still unless it is advanced, so each try moves it 50 ms; otherwise the
    // easing would never get any further while the test waits.
    ASSERT_TRUE(runUntil([&] {
        clock.advance(std::chrono::milliseconds(50));
        return showsColour(pager->grab().toImage(), startGreen, {}, 40);
    }));
    clock.advance(std::chrono::milliseconds(300));
    settle();
    EXPECT_GE(pager->height(), 200);
    EXPECT_LE(pager->height(), 520);
    // The page grows from 760 to 1000 high so that a tile with a photo of up to 520 has room in
    // the picture.
    page->resize(420, 1000);
    settle();
    const QImage picture = takePicture(*page, QStringLiteral("comp_live_tile_photo_") + mode, placeOf(tile, page.get()));
    // The start hold's green shows on the photo.
    EXPECT_TRUE(showsColour(picture, startGreen, placeOf(pager, tile), 40));
}

INSTANTIATE_TEST_SUITE_P(Modes, LiveTilePhotos, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         [](const auto& param) { return param.param == ThemeMode::dark ? "dark" : "light"; });

}  // namespace
}  // namespace vrex::testing
