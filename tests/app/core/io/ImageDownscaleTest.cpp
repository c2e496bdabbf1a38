/*
 * Checks how picture bytes are recognised and turned into the JPEG that is stored. The type comes
 * from the leading bytes, the target size from uploadSizeFor, and downscaleToJpegNow joins
 * decoding, turning upright, scaling and encoding in one blocking call. downscaleToJpeg does the
 * same as a coroutine and hands the result, or the ImageDecodeError, back to its caller. The
 * pictures come from the fixtures, mostly red on the left and blue on the right, so a few pixels
 * show whether the content and its direction survived.
 */
#include "core/io/ImageDownscale.h"
#include "core/io/ImageType.h"

#include "tests/app/core/io/ImageFixtures.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/Printers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

using namespace vrex;

TEST(ImageType, sniffsBySignature)
{
    // JPEG is the answer for whatever matches nothing else, even for no bytes, so it does not
    // prove that the data is a JPEG. Four bytes are enough for PNG. WebP needs all twelve, because
    // RIFF alone also begins other formats, such as WAVE.
    const std::pair<QByteArray, const char*> cases[] = {
        {QByteArray("\x89PNG\r\n\x1a\n", 8), "image/png"},
        {QByteArray("\x89PNG", 4), "image/png"},
        {QByteArray("\x89PN", 3), "image/jpeg"},
        {QByteArray("GIF89a"), "image/gif"},
        {QByteArray("RIFF\x01\x02\x03\x04WEBP", 12), "image/webp"},
        {QByteArray("RIFF\x01\x02\x03\x04WEB", 11), "image/jpeg"},
        {QByteArray("RIFF1234WAVE"), "image/jpeg"},
        {QByteArray(), "image/jpeg"},
        {QByteArray("\xFF\xD8\xFF", 3), "image/jpeg"},
    };
    for (const auto& [bytes, type] : cases) EXPECT_EQ(imageTypeOf(bytes), type) << bytes.toHex().toStdString();

    EXPECT_EQ(imageTypeOf(fixtures::encode(fixtures::halves(8, 8), "png")), "image/png");
    EXPECT_EQ(imageTypeOf(fixtures::encode(fixtures::halves(8, 8), "gif")), "image/gif");
    EXPECT_EQ(imageTypeOf(fixtures::encode(fixtures::halves(8, 8), "webp")), "image/webp");
    EXPECT_EQ(imageTypeOf(fixtures::encode(fixtures::halves(8, 8), "jpeg")), "image/jpeg");
}

TEST(ImageDownscale, uploadSizeRoundsHalfAwayFromZero)
{
    // The longer side is brought down to 1600 and smaller pictures are never enlarged. 3000 x 4001
    // gives 3000 * 1600 / 4001 = 1199.7, so 1200; a height of 3 at 0.8 is 2.4, so 2. For 10000 x 1
    // the height would round to 0, which is no picture, so it stays at 1.
    const std::pair<QSize, QSize> cases[] = {
        {{4000, 3000}, {1600, 1200}}, {{3000, 4001}, {1200, 1600}}, {{800, 600}, {800, 600}},
        {{1600, 1600}, {1600, 1600}}, {{1601, 1}, {1600, 1}},       {{10000, 1}, {1600, 1}},
        {{2000, 3}, {1600, 2}},       {{3201, 1000}, {1600, 500}},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(uploadSizeFor(in), out) << in.width() << "x" << in.height();
}

TEST(ImageDownscale, largePhotosAreStoredAt1600AsJpeg)
{
    const std::tuple<QSize, const char*, QSize> cases[] = {
        {{4000, 3000}, "jpeg", {1600, 1200}},
        {{3000, 4001}, "png", {1200, 1600}},
        {{800, 600}, "png", {800, 600}},
        {{640, 480}, "gif", {640, 480}},
        {{2000, 1000}, "webp", {1600, 800}},
    };
    for (const auto& [size, format, stored] : cases) {
        SCOPED_TRACE(format);
        const QByteArray input = fixtures::encode(fixtures::halves(size.width(), size.height()), format);
        // The fixture returns no bytes when Qt cannot write the format, so a missing image plugin
        // stops the test here and is not mistaken for a downscale error.
        ASSERT_FALSE(input.isEmpty());
        const QByteArray jpeg = downscaleToJpegNow(input);
        EXPECT_EQ(fixtures::formatOf(jpeg), "jpeg");
        EXPECT_EQ(imageTypeOf(jpeg), "image/jpeg");
        const QImage image = fixtures::decode(jpeg);
        EXPECT_EQ(image.size(), stored);
        EXPECT_FALSE(image.hasAlphaChannel());
        // The picture survives: red on the left, blue on the right.
        EXPECT_GT(image.pixelColor(2, stored.height() / 2).red(), 200);
        // The probes lie near the outer edges, far from the border between the colours, and ask
        // for more than 200, not 255, because JPEG and scaling shift the values a little.
        EXPECT_GT(image.pixelColor(stored.width() - 3, stored.height() / 2).blue(), 200);
    }
}

TEST(ImageDownscale, exifOrientationTurnsThePhotoUpright)
{
    // Orientation 6: the camera was turned; shown upright the photo is rotated 90° clockwise, so
    // the red left half ends up on top.
    const QByteArray jpeg = fixtures::withExifOrientation(fixtures::encode(fixtures::halves(4000, 3000), "jpeg", 90), 6);
    ASSERT_EQ(fixtures::decode(jpeg).size(), QSize(4000, 3000));  // read without turning
    const QImage stored = fixtures::decode(downscaleToJpegNow(jpeg));
    // Turning swaps the sides to 3000 x 4000, and the factor 1600 / 4000 = 0.4 then gives 1200 x
    // 1600. Turning left out would give 1600 x 1200.
    EXPECT_EQ(stored.size(), QSize(1200, 1600));
    EXPECT_GT(stored.pixelColor(600, 10).red(), 200);
    EXPECT_GT(stored.pixelColor(600, 1590).blue(), 200);
}

TEST(ImageDownscale, transparencyIsDropped)
{
    QImage image(40, 40, QImage::Format_ARGB32);
    image.fill(QColor(0, 200, 0, 255));
    for (int x = 0; x < 20; ++x) {
        for (int y = 0; y < 40; ++y) image.setPixelColor(x, y, QColor(0, 0, 0, 0));
    }
    const QImage stored = fixtures::decode(downscaleToJpegNow(fixtures::encode(image, "png")));
    EXPECT_FALSE(stored.hasAlphaChannel());
    EXPECT_EQ(stored.size(), QSize(40, 40));
    // Column 35 lies well inside the opaque half, which begins at 20. What the transparent half
    // turns into is left open here.
    EXPECT_GT(stored.pixelColor(35, 20).green(), 180);
}

TEST(ImageDownscale, notAnImageThrows)
{
    // Undecodable input has to throw, not return empty bytes that a caller could store as a
    // picture.
    EXPECT_THROW(downscaleToJpegNow("not an image at all"), ImageDecodeError);
    EXPECT_THROW(downscaleToJpegNow({}), ImageDecodeError);
    // A truncated PNG header.
    EXPECT_THROW(downscaleToJpegNow(fixtures::encode(fixtures::halves(50, 50), "png").left(30)), ImageDecodeError);
}

TEST(ImageDownscale, encodesOnAWorkerAndResumesOnTheCallersThread)
{
    const QByteArray png = fixtures::encode(fixtures::halves(2400, 1200), "png");
    QThread* resumedOn = nullptr;
    // The lambda must outlive the task it starts: the coroutine reaches png and resumedOn through
    // the lambda's captures, also after the co_await has resumed.
    const auto run = [&]() -> QCoro::Task<QByteArray> {
        QByteArray jpeg = co_await downscaleToJpeg(png);
        resumedOn = QThread::currentThread();
        co_return jpeg;
    };
    const QByteArray jpeg = vrex::testing::awaitTask(run(), 20000);
    // Code after the co_await may touch objects of the calling thread only if it resumes there and
    // not on the worker.
    EXPECT_EQ(resumedOn, QCoreApplication::instance()->thread());
    EXPECT_EQ(fixtures::decode(jpeg).size(), QSize(1600, 800));

    EXPECT_THROW(vrex::testing::awaitTask(downscaleToJpeg("garbage")), ImageDecodeError);
}
