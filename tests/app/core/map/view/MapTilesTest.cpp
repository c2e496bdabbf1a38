// Tiles from a loopback server: what is asked and how, the disk cache, failures, the dark look,
// the request bound and dropped requests.
#include "core/map/MapProjection.h"
#include "core/map/MapTileLook.h"
#include "tests/app/core/map/view/MapTestSupport.h"
#include "tests/support/Pictures.h"

#include <QDirIterator>

using namespace std::chrono_literals;

namespace vrex::testing {
namespace {

// At zoom 3 centred on latitude 0, longitude 0, a 512 × 384 view shows exactly the tiles 3..4 × 3..4,
// 256 px each, meeting in the middle of the view.
const LatLng kWorldMiddle{0, 0};
// The three arrays share one index. The middle of the view is (256, 192), so column 3 covers x
// 0..255 and row 3 covers y -64..191, which puts the centre of tile 3/3/3 at (128, 64).
const QPoint kTileCentres[] = {{128, 64}, {384, 64}, {128, 320}, {384, 320}};
const QString kTileNames[] = {QStringLiteral("3/3/3"), QStringLiteral("3/4/3"), QStringLiteral("3/3/4"), QStringLiteral("3/4/4")};
const int kTileXY[][2] = {{3, 3}, {4, 3}, {3, 4}, {4, 4}};

// Tests wait on the fixture's counters of ready and failed tiles, since tiles arrive after the
// first paint. A test that replaces the loader must connect its own counter or wait on the server
// instead.
class MapTilesTest : public MapTest {
protected:
    VrexMap* worldMiddleMap(ThemeMode mode = ThemeMode::light)
    {
        VrexMap::Options options;
        options.center = kWorldMiddle;
        options.zoom = 3;
        return makeMap(std::move(options), QSize(512, 384), mode);
    }
    // Both grabs of a test end up in one pixel format, so their pixels can be compared with each
    // other and with plain ARGB values.
    QImage picture(VrexMap* map) { return map->grab().toImage().convertToFormat(QImage::Format_ARGB32); }
    // Walks the whole temporary folder, so the count doesn't depend on how the cache arranges its
    // subfolders.
    int pngFilesOnDisk() const
    {
        int files = 0;
        QDirIterator it(dir.path(), {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            ++files;
        }
        return files;
    }
};

TEST_F(MapTilesTest, theVisibleTilesAreAskedOnceWithTheAppsUserAgentAndDrawnInPlace)
{
    VrexMap* map = worldMiddleMap();
    ASSERT_TRUE(paintUntil(map, [&] { return ready >= 4; }));
    const QImage image = picture(map);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(nearColour(image.pixel(kTileCentres[i]), TileServer::colourOf(3, kTileXY[i][0], kTileXY[i][1]), 1))
            << kTileNames[i].toStdString() << " " << std::hex << image.pixel(kTileCentres[i]);
    }
    // Painting again asks nothing more.
    map->repaint();
    map->repaint();
    drainEvents();
    // The wait above takes four or more, while this asks for exactly four, so a tile asked twice
    // shows up here.
    EXPECT_EQ(server->requests, 4);
    QStringList asked = server->paths;
    // The order in which the four requests reach the server isn't part of the rule, so it is
    // sorted away.
    asked.sort();
    EXPECT_EQ(asked, (QStringList{"3/3/3", "3/3/4", "3/4/3", "3/4/4"}));
    EXPECT_EQ(server->userAgents, QStringList(4, QStringLiteral("com.vrex.sk")));
    EXPECT_EQ(pngFilesOnDisk(), 4);
}

TEST_F(MapTilesTest, aSecondLoadComesFromDiskWithTheServerGone)
{
    VrexMap* map = worldMiddleMap();
    ASSERT_TRUE(paintUntil(map, [&] { return ready >= 4; }));
    const QImage first = picture(map);
    // The old view and the server both go before the new loader is made, so a tile drawn later
    // can't have come over the network.
    delete host;
    host = nullptr;
    server->close();
    const int asked = server->requests;

    // A fresh loader: nothing in memory, the same folder.
    loader.reset();
    // Assigning alone would build the new settings object before destroying the old one. The reset
    // makes the old one end first.
    tiles.reset();
    tiles = std::make_unique<ScopedMapTileSettings>(settings);
    loader = MapTileLoader::shared();
    // The fixture's own counter already stands at 4 and would end the wait at once, so the new
    // loader gets a counter starting at 0.
    int fromDisk = 0;
    QObject::connect(loader.get(), &MapTileLoader::tileReady, [&](const MapTileKey&) { ++fromDisk; });
    map = worldMiddleMap();
    ASSERT_TRUE(paintUntil(map, [&] { return fromDisk >= 4; }));
    EXPECT_EQ(server->requests, asked);
    const QImage second = picture(map);
    for (const QPoint centre : kTileCentres) EXPECT_EQ(second.pixel(centre), first.pixel(centre));
}

TEST_F(MapTilesTest, aFailedTileLeavesTheGreyBackgroundAndTheRestOfTheMapWorks)
{
    // The server names tiles zoom/x/y, so this is the upper right tile, index 1 in the arrays
    // above.
    server->failing.insert(QStringLiteral("3/4/3"));
    VrexMap* map = worldMiddleMap();
    ASSERT_TRUE(paintUntil(map, [&] { return ready >= 3 && failed >= 1; }));
    const QImage image = picture(map);
    EXPECT_EQ(image.pixel(kTileCentres[1]), 0xFFE0E0E0);
    EXPECT_TRUE(loader->hasFailed(MapTileKey{3, 4, 3}));
    EXPECT_TRUE(nearColour(image.pixel(kTileCentres[0]), TileServer::colourOf(3, 3, 3), 1));
    // The faint grid: the tile's edge is a darker grey than its middle.
    const QRgb edge = image.pixel(256, 64);
    // x = 256 is the first column of the failed tile. Its grey must lie strictly between 0xC0 and
    // 0xE0: darker than the background, yet still faint.
    EXPECT_LT(qGray(edge), 0xE0);
    EXPECT_GT(qGray(edge), 0xC0);
    EXPECT_EQ(pngFilesOnDisk(), 3);

    // Asked again only after the retry pause on the app's clock.
    server->failing.clear();
    map->repaint();
    drainEvents();
    map->repaint();
    drainEvents();
    // The server would answer properly by now, so a count still at 4 shows that painting alone
    // doesn't bring an early retry.
    EXPECT_EQ(server->requests, 4);
    clock.advance(31s);
    ASSERT_TRUE(paintUntil(map, [&] { return ready >= 4; }));
    // Four first requests and one retry: the three tiles that arrived are not asked again.
    EXPECT_EQ(server->requests, 5);
    EXPECT_TRUE(nearColour(picture(map).pixel(kTileCentres[1]), TileServer::colourOf(3, 4, 3), 1));
}

TEST_F(MapTilesTest, somethingThatIsNotAPictureCountsAsFailedAndIsNotKept)
{
    server->serveGarbage = true;
    VrexMap* map = worldMiddleMap();
    ASSERT_TRUE(paintUntil(map, [&] { return failed >= 4; }));
    EXPECT_EQ(picture(map).pixel(kTileCentres[2]), 0xFFE0E0E0);
    // Had the bad bytes been written, a later load would find them on disk in place of a picture.
    EXPECT_EQ(pngFilesOnDisk(), 0);
}

TEST_F(MapTilesTest, aDarkThemeDrawsEveryTileThroughTheColourMatrix)
{
    VrexMap* map = worldMiddleMap(ThemeMode::dark);
    ASSERT_TRUE(paintUntil(map, [&] { return ready >= 4; }));
    const QImage dark = picture(map);
    for (int i = 0; i < 4; ++i) {
        // The expected colour goes through the same matrix as the drawing, so this checks that the
        // look is applied to each tile, not which dark colours it gives.
        const QRgb light = TileServer::colourOf(3, kTileXY[i][0], kTileXY[i][1]).rgba();
        EXPECT_TRUE(nearColour(dark.pixel(kTileCentres[i]), QColor::fromRgba(mapTileLook::applyMatrix(mapTileLook::darkMatrix, light)), 1))
            << std::hex << dark.pixel(kTileCentres[i]);
    }
    // Back to light: the same tiles unchanged, nothing asked again.
    theme->setMode(ThemeMode::light);
    drainEvents();
    const QImage light = picture(map);
    EXPECT_TRUE(nearColour(light.pixel(kTileCentres[0]), TileServer::colourOf(3, 3, 3), 1));
    // Still the first four requests: switching the look works on the tiles already held.
    EXPECT_EQ(server->requests, 4);
}

TEST_F(MapTilesTest, atMostAFewRequestsRunAndThoseNoLongerNeededAreDropped)
{
    loader.reset();
    tiles.reset();
    // The bound has to be set before the settings object and the loader are made again, because
    // the loader from the fixture was made without it.
    settings.maxRequests = 2;
    tiles = std::make_unique<ScopedMapTileSettings>(settings);
    loader = MapTileLoader::shared();
    // Unanswered requests keep their places, so the number in flight stays at the bound and can be
    // checked.
    server->stall = true;
    VrexMap* map = worldMiddleMap();
    ASSERT_TRUE(paintUntil(map, [&] { return server->requests >= 2; }));
    drainEvents();
    // The wait ends at two or more. Only after the events are drained would a third request have
    // had its chance to arrive.
    EXPECT_EQ(server->requests, 2);
    EXPECT_EQ(loader->requestsInFlight(), 2);
    // The tiles nearest the middle went first: all four touch it, so any two of them.
    for (const QString& path : server->paths) EXPECT_TRUE(path.startsWith(QStringLiteral("3/"))) << path.toStdString();

    // Far away at zoom 10: the stalled requests are dropped and the new view's tiles asked.
    map->moveTo(LatLng{48.9, 19.5}, 10);
    // Two old requests and two new ones make 4. The new ones can start only because dropping the
    // old ones frees both places.
    ASSERT_TRUE(paintUntil(map, [&] { return server->requests >= 4 && server->dropped >= 2; }));
    EXPECT_EQ(loader->requestsInFlight(), 2);
    EXPECT_TRUE(server->paths.last().startsWith(QStringLiteral("10/")));
}

TEST_F(MapTilesTest, aRequestThatNeverAnswersFailsAfterItsTimeOnTheAppsClock)
{
    server->stall = true;
    VrexMap* map = worldMiddleMap();
    // All four requests must have reached the server before the clock moves, otherwise their
    // waiting time might not have begun.
    ASSERT_TRUE(paintUntil(map, [&] { return server->requests >= 4; }));
    EXPECT_EQ(failed, 0);
    clock.advance(19s);
    drainEvents();
    EXPECT_EQ(failed, 0);
    // 19 s is too early and 19 + 2 = 21 s is enough, so the limit lies between them without the
    // test naming it.
    clock.advance(2s);
    ASSERT_TRUE(runUntil([&] { return failed >= 4; }));
    EXPECT_EQ(picture(map).pixel(kTileCentres[3]), 0xFFE0E0E0);
}

TEST_F(MapTilesTest, aTileAddressThatIsNotAWebAddressIsNeverRead)
{
    // A local file posing as a tile must not be read through the setting.
    QFile secret(dir.filePath(QStringLiteral("3-3-3.png")));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    // A real red picture under the name that the address below gives for zoom 3, x 3, y 3. If it
    // were read, the tile would turn red instead of staying grey.
    secret.write(TileServer::png(Qt::red));
    secret.close();
    loader.reset();
    tiles.reset();
    qputenv("VREX_TILE_URL", (QStringLiteral("file://") + dir.path() + QStringLiteral("/{z}-{x}-{y}.png")).toUtf8());
    tiles = std::make_unique<ScopedMapTileSettings>(settings);
    loader = MapTileLoader::shared();
    // The loader is new, so failures are counted again from here, connected before the map exists
    // and can ask for anything.
    QObject::connect(loader.get(), &MapTileLoader::tileFailed, [this](const MapTileKey&) { ++failed; });
    VrexMap* map = worldMiddleMap();
    ASSERT_TRUE(paintUntil(map, [&] { return failed >= 4; }));
    EXPECT_EQ(picture(map).pixel(kTileCentres[0]), 0xFFE0E0E0);
}

TEST_F(MapTilesTest, theDiskCacheStaysWithinItsBoundRemovingTheLongestUnusedFirst)
{
    const QByteArray tile = TileServer::png(Qt::blue);
    // The bound is exactly four tiles, so the four writes below fit and nothing is removed yet.
    MapTileDiskCache cache(dir.filePath(QStringLiteral("bounded")), QStringLiteral("server"), tile.size() * 4);
    for (int x = 0; x < 4; ++x) cache.write(MapTileKey{5, x, 1}, tile);
    EXPECT_EQ(cache.sizeOnDisk(), tile.size() * 4);
    // Make the files' use times distinct and read the first one again, so it is the most recent.
    for (int x = 0; x < 4; ++x) {
        QFile file(cache.pathOf(MapTileKey{5, x, 1}));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Files written in quick succession could share a time. These get 100, 99, 98 and 97
        // seconds of age, so tile 0 is the oldest until it is read.
        file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-100 + x), QFileDevice::FileModificationTime);
    }
    EXPECT_EQ(cache.read(MapTileKey{5, 0, 1}), tile);
    cache.write(MapTileKey{5, 9, 1}, tile);
    // The fifth tile takes the folder over its bound of four, and trimming goes down to three at
    // most, not just back to four. So two tiles must go: 1 and 2, the oldest once tile 0 has been
    // read.
    EXPECT_LE(cache.sizeOnDisk(), tile.size() * 3);
    EXPECT_TRUE(QFile::exists(cache.pathOf(MapTileKey{5, 0, 1})));
    EXPECT_TRUE(QFile::exists(cache.pathOf(MapTileKey{5, 9, 1})));
    EXPECT_FALSE(QFile::exists(cache.pathOf(MapTileKey{5, 1, 1})));
    EXPECT_FALSE(QFile::exists(cache.pathOf(MapTileKey{5, 2, 1})));
}

}  // namespace
}  // namespace vrex::testing
