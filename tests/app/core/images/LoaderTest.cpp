// The disk-cached picture loader against a loopback picture server: decoding at a width, the
// addresses it accepts, the disk cache, eviction, shared downloads and failed answers.
#include "core/widgets/images/ImageDecoding.h"
#include "core/widgets/images/ImageDiskCache.h"
#include "core/widgets/images/ImageProviders.h"
#include "core/widgets/images/ImageView.h"
#include "core/widgets/images/NetworkImageLoader.h"
#include "platform/backend/storage/StorageDownloads.h"
#include "platform/storage/Storage.h"
#include "platform/storage/embedded/EmbeddedStorageEngine.h"
#include "tests/app/core/images/ImagesFixture.h"
#include "tests/support/StartedTask.h"
#include "tests/support/TemporaryFolders.h"

#include <QDirIterator>
#include <QFileInfo>

#include <limits>
#include <vector>

using namespace vrex;
using vrex::testing::awaitTask;

namespace {

class LoaderTest : public vrex::testing::ImagesTest {
protected:
    QImage load(const QString& url, int decodeWidth = 0) { return awaitTask(loadNetworkImage(url, decodeWidth)); }
    ImageLoadError loadFailure(const QString& url)
    {
        try {
            load(url);
        } catch (const ImageLoadError& error) {
            return error;
        }
        ADD_FAILURE() << "the load of " << url.toStdString() << " did not fail";
        return ImageLoadError(ImageLoadError::Kind::network, "none");
    }
};

}  // namespace

TEST(ImageDecodingTest, decodesAtTheAskedWidthKeepingTheRatioAndNeverEnlarges)
{
    struct Case {
        QSize picture;
        int decodeWidth;
        QSize expected;
    };
    const Case cases[] = {
        {{1600, 1200}, 320, {320, 240}},
        {{1600, 1200}, 192, {192, 144}},
        {{1200, 1600}, 192, {192, 256}},
        {{100, 60}, 320, {100, 60}},     // smaller than asked: its own size
        {{1600, 1200}, 0, {1600, 1200}},  // no width: its own size
        {{3, 1000}, 1, {1, 333}},
    };
    for (const Case& c : cases) {
        const QImage image = decodeImageAtWidth(vrex::testing::jpegOf(c.picture.width(), c.picture.height()), c.decodeWidth);
        EXPECT_EQ(image.size(), c.expected) << c.picture.width() << "x" << c.picture.height() << " at " << c.decodeWidth;
        EXPECT_EQ(image.format(), QImage::Format_RGB32);
    }
    // A photo stored on its side (EXIF orientation 6) is decoded upright at the asked width.
    const QByteArray sideways = fixtures::withExifOrientation(
        fixtures::encode(fixtures::halves(1600, 1200), "JPEG", 90), 6);
    const QImage upright = decodeImageAtWidth(sideways, 300);
    EXPECT_EQ(upright.size(), QSize(300, 400));
    // Transparency is kept, premultiplied for painting.
    QImage clear(40, 20, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    EXPECT_EQ(decodeImageAtWidth(fixtures::encode(clear, "PNG"), 20).format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_TRUE(decodeImageAtWidth(vrex::testing::brokenBytes(), 100).isNull());
    EXPECT_TRUE(decodeImageAtWidth("<html>no</html>", 100).isNull());
}

namespace {

// A picture whose every pixel differs from its neighbours, so a band off by a pixel shows.
QImage everyPixelApart(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb((x * 7 + y * 3) % 256, (x * 13 + y * 29) % 256, (y * 11) % 256));
    }
    return image;
}

// What an image view with the cover fit shows of the picture in a box of that size.
QImage coverDrawn(const QImage& picture, QSize box)
{
    ImageView view(memoryImageProvider(picture, QString::number(picture.cacheKey())), ImageViewOptions{.fit = BoxFit::cover});
    view.resize(box);
    QImage drawn(box, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    view.render(&drawn);
    return drawn;
}

}  // namespace

TEST(ImageDecodingTest, aCoverBandShowsWhatTheWholePictureShowsInEveryBoxOfItsRatios)
{
    const double unbounded = std::numeric_limits<double>::infinity();
    struct Case {
        QSize picture;
        CoverBand band;
        QSize kept;
        std::vector<int> boxWidths;  // 160 high
    };
    const Case cases[] = {
        // A 4:3 photo in cards of 385 to 512: the rows of the narrowest (213) and a pixel each side.
        {{512, 384}, {385 / 160.0, 512 / 160.0}, {512, 216}, {385, 400, 473, 511, 512}},
        // Portrait, decoded narrower than the widest card of the step.
        {{384, 512}, {257 / 160.0, 384 / 160.0}, {384, 242}, {257, 300, 384}},
        // The widest step, every wider card too.
        {{735, 551}, {641 / 160.0, unbounded}, {735, 187}, {641, 700, 735, 900}},
        // A panorama wider than the widest box of its step keeps only the columns shown.
        {{1200, 200}, {257 / 160.0, 384 / 160.0}, {482, 200}, {257, 320, 384}},
        // A picture the boxes show whole, and the whole band.
        {{500, 200}, {257 / 160.0, 512 / 160.0}, {500, 200}, {257, 400, 512}},
        {{512, 384}, {}, {512, 384}, {300, 512}},
    };
    for (const Case& c : cases) {
        const QImage whole = everyPixelApart(c.picture.width(), c.picture.height());
        const QImage band = cutToCoverBand(whole, c.band);
        EXPECT_EQ(band.size(), c.kept) << c.picture.width() << "x" << c.picture.height();
        // The band's centre is the picture's.
        const QRect rect = coverBandRect(c.picture, c.band);
        EXPECT_EQ(rect.left(), c.picture.width() - rect.right() - 1);
        EXPECT_EQ(rect.top(), c.picture.height() - rect.bottom() - 1);
        for (const int width : c.boxWidths) {
            const QSize box(width, 160);
            EXPECT_EQ(coverDrawn(band, box), coverDrawn(whole, box))
                << c.picture.width() << "x" << c.picture.height() << " in " << width << " x 160";
        }
    }
}

TEST_F(LoaderTest, aPictureLoadedForABandIsHeldAsTheBandApartFromTheWholeDecodeAndEvictedWithIt)
{
    server_.script("a.jpg", {{200, vrex::testing::jpegOf(800, 600, Qt::red)}});
    const QString url = server_.urlOf("a.jpg");
    const CoverBand band{385 / 160.0, 512 / 160.0};
    const QImage banded = awaitTask(loadNetworkImage(url, 512, band));
    EXPECT_EQ(banded.size(), QSize(512, 216));
    EXPECT_EQ(memoryCachedImage(url, 512, band).size(), QSize(512, 216));
    EXPECT_TRUE(memoryCachedImage(url, 512).isNull());
    // The stored file is the whole picture: the whole decode comes from it, not from the network.
    EXPECT_EQ(load(url, 512).size(), QSize(512, 384));
    EXPECT_EQ(server_.requests("a.jpg"), 1);
    EXPECT_EQ(networkImageProvider(url, 512, band)->identity() == networkImageProvider(url, 512)->identity(), false);
    EXPECT_TRUE(awaitTask(evictNetworkImage(url)));
    EXPECT_TRUE(memoryCachedImage(url, 512, band).isNull());
    EXPECT_TRUE(memoryCachedImage(url, 512).isNull());
}

TEST_F(LoaderTest, onlyHttpAddressesAreLoadedAndOthersFailWithoutARequest)
{
    const QString cases[] = {
        "",
        "   \t",
        "ftp://127.0.0.1/a.jpg",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "http://",
        "walls/w1/a.jpg",
        " " + server_.urlOf("padded.jpg"),
    };
    const int downloadsBefore = imageDownloadsStarted();
    for (const QString& url : cases) {
        const ImageLoadError error = loadFailure(url);
        EXPECT_EQ(error.kind(), ImageLoadError::Kind::badAddress) << url.toStdString();
    }
    EXPECT_EQ(imageDownloadsStarted(), downloadsBefore);
    EXPECT_EQ(server_.allRequests(), 0);
    EXPECT_TRUE(isLoadableImageUrl("HTTPS://example.com/a.jpg"));
}

TEST_F(LoaderTest, aLoadedPictureComesFromTheDiskCacheOnceTheServerIsGone)
{
    server_.script("a.jpg", {{200, vrex::testing::jpegOf(800, 600, Qt::red)}});
    const QString url = server_.urlOf("a.jpg");

    const QImage first = load(url, 200);
    EXPECT_EQ(first.size(), QSize(200, 150));
    EXPECT_EQ(server_.requests("a.jpg"), 1);
    EXPECT_TRUE(inCache(url));
    // From memory at the same width, from memory without a turn of the event loop.
    EXPECT_EQ(memoryCachedImage(url, 200).size(), QSize(200, 150));
    EXPECT_TRUE(memoryCachedImage(url, 100).isNull());

    server_.shutDown();
    clearDecodedImageMemory();
    // Another width from the stored file: no network needed.
    const QImage again = load(url, 100);
    EXPECT_EQ(again.size(), QSize(100, 75));
    EXPECT_GT(qRed(again.pixel(50, 37)), 200);
    EXPECT_EQ(load(url).size(), QSize(800, 600));
}

TEST_F(LoaderTest, failedAnswersAreReportedByKindAndNothingIsStored)
{
    struct Case {
        const char* name;
        vrex::testing::PictureAnswer answer;
        ImageLoadError::Kind kind;
        int status;
    };
    const Case cases[] = {
        {"server-error.jpg", {500, "oops"}, ImageLoadError::Kind::status, 500},
        {"forbidden.jpg", {403, "no token"}, ImageLoadError::Kind::status, 403},
        {"broken.jpg", {200, vrex::testing::brokenBytes()}, ImageLoadError::Kind::decode, 0},
        {"page.jpg", {200, "<html>sign in</html>"}, ImageLoadError::Kind::decode, 0},
    };
    for (const Case& c : cases) {
        server_.script(c.name, {c.answer});
        const QString url = server_.urlOf(c.name);
        const ImageLoadError error = loadFailure(url);
        EXPECT_EQ(error.kind(), c.kind) << c.name;
        EXPECT_EQ(error.httpStatus(), c.status) << c.name;
        // The message never carries the address (download URLs hold access tokens).
        EXPECT_FALSE(QString::fromStdString(error.what()).contains("t0k3n")) << error.what();
        EXPECT_FALSE(inCache(url)) << c.name;
    }
    // A refused connection is a network failure.
    const QString gone = server_.urlOf("gone.jpg");
    server_.shutDown();
    EXPECT_EQ(loadFailure(gone).kind(), ImageLoadError::Kind::network);
}

TEST_F(LoaderTest, evictingDropsMemoryAndFileSoTheNextLoadDownloadsAgain)
{
    server_.script("a.jpg", {{200, vrex::testing::jpegOf(400, 300, Qt::red)}, {200, vrex::testing::jpegOf(400, 300, Qt::blue)}});
    const QString url = server_.urlOf("a.jpg");
    EXPECT_GT(qRed(load(url, 100).pixel(10, 10)), 200);
    load(url, 50);
    EXPECT_TRUE(awaitTask(evictNetworkImage(url)));
    EXPECT_FALSE(inCache(url));
    EXPECT_TRUE(memoryCachedImage(url, 100).isNull());
    EXPECT_TRUE(memoryCachedImage(url, 50).isNull());
    EXPECT_GT(qBlue(load(url, 100).pixel(10, 10)), 200);
    EXPECT_EQ(server_.requests("a.jpg"), 2);
    // Evicting what is not there is fine.
    EXPECT_TRUE(awaitTask(evictNetworkImage(server_.urlOf("never.jpg"))));
}

TEST_F(LoaderTest, loadsOfOnePictureAtTheSameTimeShareOneDownload)
{
    server_.script("a.jpg", {{200, vrex::testing::jpegOf(640, 480)}});
    const QString url = server_.urlOf("a.jpg");
    std::vector<std::unique_ptr<vrex::testing::StartedTask<QImage>>> loads;
    for (int i = 0; i < 5; ++i) loads.push_back(std::make_unique<vrex::testing::StartedTask<QImage>>(loadNetworkImage(url, 160)));
    ASSERT_TRUE(vrex::testing::runUntil([&] {
        return std::all_of(loads.begin(), loads.end(), [](const auto& l) { return l->isDone(); });
    }));
    for (const auto& l : loads) EXPECT_EQ(l->value().size(), QSize(160, 120));
    EXPECT_EQ(server_.requests("a.jpg"), 1);
}

TEST_F(LoaderTest, aPictureArrivingAfterTheCacheMovedIsShownButNotStoredInTheFormerFolder)
{
    server_.script("a.jpg", {{200, vrex::testing::jpegOf(320, 240)}});
    const QString url = server_.urlOf("a.jpg");
    vrex::testing::StartedTask<QImage> underWay(loadNetworkImage(url, 160));
    // Another cache takes over before the download's answer has been delivered.
    vrex::testing::TemporaryDir otherDir;
    ImageCacheSettings other;
    other.folder = otherDir.filePath(QStringLiteral("images"));
    ImageCacheSettings::install(&other);
    const bool done = vrex::testing::runUntil([&] { return underWay.isDone(); });
    vrex::testing::drainEventsAndWorkers();
    ImageCacheSettings::install(&cacheSettings_);
    ASSERT_TRUE(done);
    EXPECT_EQ(underWay.value().size(), QSize(160, 120));
    EXPECT_EQ(server_.requests("a.jpg"), 1);
    EXPECT_FALSE(inCache(url));
    EXPECT_FALSE(QFileInfo::exists(cacheSettings_.folder));
    EXPECT_FALSE(QFileInfo::exists(imageDiskCache::fileFor(other, url)));
    // A load begun under the cache now installed stores there as before.
    clearDecodedImageMemory();
    load(url, 100);
    EXPECT_TRUE(inCache(url));
}

TEST_F(LoaderTest, aDamagedCachedFileFailsUntilEvicted)
{
    const QString url = server_.urlOf("a.jpg");
    server_.script("a.jpg", {{200, vrex::testing::jpegOf(100, 100)}});
    storeInCache(url, vrex::testing::brokenBytes());
    EXPECT_EQ(loadFailure(url).kind(), ImageLoadError::Kind::decode);
    EXPECT_EQ(server_.requests("a.jpg"), 0);
    awaitTask(evictNetworkImage(url));
    EXPECT_EQ(load(url).size(), QSize(100, 100));
}

TEST_F(LoaderTest, theDiskCacheDropsItsOldestFilesBeyondItsLimit)
{
    ImageCacheSettings small = cacheSettings_;
    small.maxBytes = 10'000;
    const QByteArray kilobyte(1000, 'x');
    QStringList urls;
    for (int i = 0; i < 10; ++i) {
        const QString url = QStringLiteral("https://example.com/%1.jpg").arg(i);
        urls << url;
        ASSERT_TRUE(imageDiskCache::store(small, url, kilobyte));
        // Distinct ages, oldest first.
        QFile file(imageDiskCache::fileFor(small, url));
        file.open(QIODevice::ReadWrite);
        file.setFileTime(QDateTime(QDate(2025, 1, 1), QTime(0, i), Qt::UTC), QFileDevice::FileModificationTime);
    }
    ASSERT_TRUE(imageDiskCache::store(small, QStringLiteral("https://example.com/big.jpg"), QByteArray(2500, 'y')));
    imageDiskCache::trim(small);
    qint64 total = 0;
    for (QDirIterator it(small.folder, QDir::Files); it.hasNext();) total += QFileInfo(it.next()).size();
    EXPECT_LE(total, small.maxBytes / 4 * 3);
    EXPECT_FALSE(imageDiskCache::read(small, urls.first()));
    EXPECT_TRUE(imageDiskCache::read(small, urls.last()));
    EXPECT_TRUE(imageDiskCache::read(small, QStringLiteral("https://example.com/big.jpg")));
}

TEST_F(LoaderTest, aDownloadUrlOfTheFileStoreLoadsThroughItsServer)
{
    // The real file store and its download route on a loopback server of this test.
    vrex::testing::TemporaryDir storeDir;
    storage::EmbeddedStorageOptions options;
    options.folder = storeDir.filePath("storage");
    options.bucket = "vrex-test";
    options.uidSource = [] { return std::optional<QString>("jana"); };
    QString error;
    auto engine = storage::EmbeddedStorageEngine::open(options, &error);
    ASSERT_TRUE(engine) << error.toStdString();
    backend::LoopbackServer server;
    ASSERT_TRUE(server.listenOn(0));
    server.addHandler(std::make_shared<backend::StorageDownloads>(engine));
    engine->setDownloadHost(server.baseUrl());
    storage::Storage store(engine);
    const storage::Reference ref = store.ref("users/jana/photo_0.jpg");
    awaitTask(ref.putData(vrex::testing::jpegOf(1600, 1200, Qt::blue)).result());
    const QString url = awaitTask(ref.getDownloadURL());
    ASSERT_TRUE(url.contains("%2F")) << url.toStdString();

    auto source = networkImageProvider(url, 320);
    bool ready = false;
    auto listening = source->listen([&](const QImage&) { ready = true; });
    ASSERT_TRUE(vrex::testing::runUntil([&] { return ready; }));
    EXPECT_EQ(source->image().size(), QSize(320, 240));
    EXPECT_GT(qBlue(source->image().pixel(100, 100)), 200);
    EXPECT_FALSE(source->pixmap().isNull());
    // A wrong token is refused by the store: a failure, not a picture.
    QString wrong = url;
    wrong.replace(QRegularExpression("token=[^&]+"), "token=wrong");
    EXPECT_THROW(load(wrong), ImageLoadError);
}
