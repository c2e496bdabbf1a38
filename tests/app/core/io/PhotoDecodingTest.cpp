/*
 * Checks how JPEG and PNG bytes are judged and decoded before upload: whether a JPEG is whole, and
 * whether decoding it stays within a memory budget. Synthetic photos are encoded in memory, then
 * handed to jpegReachesItsEnd, downscaleToJpegNow or decodePhotoFitted. A refusal arrives as a
 * PhotoRefusedError whose reason is compared, so a call that returns normally has to be reported
 * as a failure.
 */
#include "core/io/ImageDownscale.h"
#include "core/io/PhotoDecoding.h"

#include "tests/app/core/io/ImageFixtures.h"
#include "tests/support/PeakMemory.h"

#include <gtest/gtest.h>

using namespace vrex;

namespace {

// Red and blue halves with a ramp downwards, as a camera JPEG; the pixels are freed on return.
QByteArray photoJpeg(QSize size, bool progressive = false)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Integer division keeps the ramp within 0 to 127: at height 480 the last row gives 479 *
        // 128 / 480 = 127.
        const int ramp = y * 128 / size.height();
        for (int x = 0; x < size.width(); ++x) row[x] = x < size.width() / 2 ? qRgb(255, ramp, ramp) : qRgb(ramp, ramp, 255);
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(image));
    return buffer.data();
}

}  // namespace

TEST(PhotoDecoding, aJpegIsWholeOnlyWhenItReachesItsEndMarker)
{
    const QByteArray baseline = photoJpeg({640, 480});
    const QByteArray progressive = photoJpeg({640, 480}, true);
    const QByteArray withExif = fixtures::withExifOrientation(baseline, 6);
    // The trailer row ends in a start marker after the real end, so looking at the last two bytes
    // is not enough. The rows cut by one and two bytes lose half of the end marker and then all of
    // it.
    const std::pair<QByteArray, bool> cases[] = {
        {baseline, true},
        {progressive, true},
        {withExif, true},
        {baseline + QByteArray("camera trailer \xFF\xD8", 17), true},
        {baseline.left(baseline.size() - 1), false},
        {baseline.left(baseline.size() - 2), false},
        {baseline.left(baseline.size() / 2), false},
        {progressive.left(progressive.size() * 9 / 10), false},
        {withExif.left(40), false},  // inside the EXIF segment
        {baseline.left(2), false},
        {fixtures::encode(fixtures::halves(40, 40), "png"), false},
        {QByteArray(), false},
    };
    int row = 0;
    for (const auto& [bytes, whole] : cases) EXPECT_EQ(jpegReachesItsEnd(bytes), whole) << "row " << row++;
}

TEST(PhotoDecoding, aCutOffJpegIsRefusedRatherThanStoredHalfGrey)
{
    const QByteArray cut = photoJpeg({1200, 900}).left(30000);
    // Qt reads it as a whole picture, the missing part grey.
    ASSERT_EQ(fixtures::decode(cut).size(), QSize(1200, 900));
    try {
        downscaleToJpegNow(cut);
        ADD_FAILURE() << "a cut-off JPEG was re-encoded";
    } catch (const PhotoRefusedError& refused) {
        EXPECT_EQ(refused.reason(), PhotoRefusal::incomplete);
    }
}

TEST(PhotoDecoding, a48MegapixelPhotoIsUploadedAt1600DecodedWithinTheBudget)
{
    const QByteArray huge = photoJpeg({8000, 6000});
    // Measured from here, after the source is encoded, so the rise covers the downscaling and the
    // decoding of its small result.
    const vrex::testing::PeakMemory peak;
    const QImage stored = fixtures::decode(downscaleToJpegNow(huge));
    // Decoded whole, it alone would take 183 MiB.
    EXPECT_LT(peak.riseBytes(), kPhotoDecodeBudgetBytes);
    ASSERT_EQ(stored.size(), QSize(1600, 1200));
    // One sample near each of two opposite corners shows that both halves survived; the margin
    // below 255 allows for JPEG loss.
    EXPECT_GT(stored.pixelColor(10, 10).red(), 230);
    EXPECT_GT(stored.pixelColor(1590, 1190).blue(), 230);
}

TEST(PhotoDecoding, aSizeBeyondTheBudgetIsRefusedBeforeAnyPixelIsDecoded)
{
    const QByteArray small = fixtures::encode(fixtures::halves(300, 200), "png");
    // Asks for the full upright size, which leaves the decoder no room to scale down.
    const auto whole = [](QSize upright) { return upright; };
    EXPECT_EQ(decodePhotoFitted(small, whole).size(), QSize(300, 200));
    // A JPEG decodes scaled, but not when the size wanted is itself beyond the budget.
    const QByteArray tall = photoJpeg({1000, 30000});
    try {
        decodePhotoFitted(tall, whole);
        ADD_FAILURE() << "30 MP were decoded whole";
    } catch (const PhotoRefusedError& refused) {
        EXPECT_EQ(refused.reason(), PhotoRefusal::tooLarge);
    }
    // The same file passes once a tenth of each side is wanted, so it is the requested size that
    // was refused above.
    EXPECT_EQ(decodePhotoFitted(tall, [](QSize) { return QSize(100, 3000); }).size(), QSize(100, 3000));
}
