// The size of encoded photos and the JPEG crop, on real images made here and written as files of
// their formats: sizes, colours at probes, the decode cap, the orientation tag, failures.
#include "core/holds/crop/PhotoCrop.h"
#include "platform/async/Timeout.h"
#include "tests/support/AwaitTask.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <gtest/gtest.h>

namespace vrex {
namespace {

QByteArray photoCropTestEncode(const QImage& image, const char* format, int quality = 95)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    EXPECT_TRUE(writer.write(image)) << format;
    return bytes;
}

// A photo whose left half is red and right half blue.
QImage photoCropTestHalves(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(220, 20, 20));
    QPainter painter(&image);
    painter.fillRect(QRect(width / 2, 0, width - width / 2, height), QColor(20, 40, 220));
    return image;
}

QImage photoCropTestDecode(const QByteArray& bytes)
{
    QImage image;
    EXPECT_TRUE(image.loadFromData(bytes, "JPEG"));
    return image;
}

// A JPEG with an Exif orientation tag (1 to 8) placed right after its start marker.
QByteArray photoCropTestWithOrientation(const QByteArray& jpeg, quint16 orientation)
{
    QByteArray exif("Exif\0\0", 6);
    exif += QByteArray("MM\0\x2a\0\0\0\x08", 8);
    exif += QByteArray("\0\x01", 2);                   // one entry
    exif += QByteArray("\x01\x12\0\x03\0\0\0\x01", 8);  // orientation, SHORT, count 1
    exif += char(orientation >> 8);
    exif += char(orientation & 0xFF);
    exif += QByteArray("\0\0", 2);
    exif += QByteArray("\0\0\0\0", 4);  // no next directory
    QByteArray segment("\xFF\xE1", 2);
    const int length = exif.size() + 2;
    segment += char(length >> 8);
    segment += char(length & 0xFF);
    segment += exif;
    return jpeg.left(2) + segment + jpeg.mid(2);
}

QColor photoCropTestProbe(const QImage& image, QPoint at) { return QColor(image.pixel(at)); }

void expectColourNear(QColor got, QColor want, int tolerance, const std::string& what)
{
    EXPECT_NEAR(got.red(), want.red(), tolerance) << what;
    EXPECT_NEAR(got.green(), want.green(), tolerance) << what;
    EXPECT_NEAR(got.blue(), want.blue(), tolerance) << what;
}

TEST(PhotoCrop, theResultIsCappedAtTheLongestSideAndNeverEnlarged)
{
    struct Case {
        const char* name;
        QSize photo;
        CropRect crop;
        CropJpegOptions options;
        QSize want;
    };
    const Case cases[] = {
        {"3000 x 2000 whole, defaults", {3000, 2000}, {0, 0, 1, 1}, {}, {2400, 1600}},
        {"1000 x 800 is re-encoded, not enlarged", {1000, 800}, {0, 0, 1, 1}, {}, {1000, 800}},
        {"a quarter of 3000 x 2000 fits as it is", {3000, 2000}, {0.5, 0.5, 1, 1}, {}, {1500, 1000}},
        {"the template editor's 2048 at quality 82", {3000, 2000}, {0, 0, 1, 1}, {2048, 82}, {2048, 1365}},
        {"a crop with r equal to l is one pixel wide", {400, 300}, {0.5, 0, 0.5, 1}, {}, {1, 300}},
        {"a crop beyond the photo stays inside it", {400, 300}, {0.9, 0.9, 1.5, 1.5}, {}, {40, 30}},
    };
    for (const Case& c : cases) {
        const QByteArray jpeg = photoCropTestEncode(photoCropTestHalves(c.photo.width(), c.photo.height()), "JPEG");
        const QByteArray out = testing::awaitTask(cropPhotoJpeg(jpeg, c.crop, c.options), 60000);
        const QImage result = photoCropTestDecode(out);
        EXPECT_EQ(result.size(), c.want) << c.name;
        // A JPEG: it starts with the start-of-image marker.
        EXPECT_TRUE(out.startsWith(QByteArray("\xFF\xD8", 2))) << c.name;
    }
}

TEST(PhotoCrop, aLargePhotoIsDecodedAt4096OnItsLongestSide)
{
    EXPECT_EQ(cappedDecodeSize(QSize(5000, 3000)), QSize(4096, 2458));
    EXPECT_EQ(cappedDecodeSize(QSize(3000, 5000)), QSize(2458, 4096));
    EXPECT_EQ(cappedDecodeSize(QSize(4096, 100)), QSize(4096, 100));
    EXPECT_EQ(cappedDecodeSize(QSize(1000, 800)), QSize(1000, 800));

    const QByteArray jpeg = photoCropTestEncode(photoCropTestHalves(5000, 3000), "JPEG", 80);
    // Decoded at the cap and cut whole without a size limit: the decoded frame itself.
    const QImage decoded = photoCropTestDecode(cropPhotoJpegNow(jpeg, cappedDecodeSize(QSize(5000, 3000)), CropRect{},
                                                                CropJpegOptions{100000, 80}));
    EXPECT_EQ(decoded.size(), QSize(4096, 2458));
    // Through the whole operation with the defaults: 4096 x 2458 shrunk to 2400 x 1440.
    const QImage result = photoCropTestDecode(testing::awaitTask(cropPhotoJpeg(jpeg, CropRect{}), 60000));
    EXPECT_EQ(result.size(), QSize(2400, 1440));
    expectColourNear(photoCropTestProbe(result, QPoint(300, 700)), QColor(220, 20, 20), 12, "left half");
    expectColourNear(photoCropTestProbe(result, QPoint(2100, 700)), QColor(20, 40, 220), 12, "right half");
}

TEST(PhotoCrop, theCutTakesThePartOfTheCropAndShrinkingAveragesTheArea)
{
    const QByteArray jpeg = photoCropTestEncode(photoCropTestHalves(800, 600), "JPEG");
    const QImage right = photoCropTestDecode(testing::awaitTask(cropPhotoJpeg(jpeg, CropRect{0.5, 0.25, 1, 0.75})));
    EXPECT_EQ(right.size(), QSize(400, 300));
    expectColourNear(photoCropTestProbe(right, QPoint(200, 150)), QColor(20, 40, 220), 10, "only the blue half");
    expectColourNear(photoCropTestProbe(right, QPoint(2, 2)), QColor(20, 40, 220), 10, "its left edge too");

    // Single-pixel stripes of black and white shrunk by two become an even grey: the mean of the
    // pixels each new pixel covers, not a pick of one of them.
    QImage stripes(1200, 400, QImage::Format_RGB32);
    for (int x = 0; x < stripes.width(); ++x) {
        const QRgb colour = x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
        for (int y = 0; y < stripes.height(); ++y) stripes.setPixel(x, y, colour);
    }
    const QImage shrunk = shrinkByAreaAverage(stripes, QSize(600, 200));
    ASSERT_EQ(shrunk.size(), QSize(600, 200));
    for (int x : {0, 1, 299, 598}) expectColourNear(photoCropTestProbe(shrunk, QPoint(x, 100)), QColor(128, 128, 128), 1, "grey");

    // A third: each new pixel covers one and a half source pixels, weighted by what it covers.
    QImage ramp(3, 1, QImage::Format_RGB32);
    ramp.setPixel(0, 0, qRgb(0, 0, 0));
    ramp.setPixel(1, 0, qRgb(90, 90, 90));
    ramp.setPixel(2, 0, qRgb(240, 240, 240));
    const QImage two = shrinkByAreaAverage(ramp, QSize(2, 1));
    EXPECT_EQ(qRed(two.pixel(0, 0)), 30);   // (0 + 0.5 * 90) / 1.5
    EXPECT_EQ(qRed(two.pixel(1, 0)), 190);  // (0.5 * 90 + 240) / 1.5
}

TEST(PhotoCrop, cropPixelRectIsNeverEmptyAndNeverLeavesTheImage)
{
    EXPECT_EQ(cropPixelRect(CropRect{0, 0, 1, 1}, 100, 50), QRect(0, 0, 100, 50));
    EXPECT_EQ(cropPixelRect(CropRect{0.5, 0.5, 0.5, 0.5}, 100, 50), QRect(50, 25, 1, 1));
    EXPECT_EQ(cropPixelRect(CropRect{1, 1, 1, 1}, 100, 50), QRect(99, 49, 1, 1));
    EXPECT_EQ(cropPixelRect(CropRect{-0.5, 0.2, 2, 0.5}, 100, 50), QRect(0, 10, 100, 15));
    // Halves round away from zero: 0.125 * 100 = 12.5 -> 13.
    EXPECT_EQ(cropPixelRect(CropRect{0.125, 0, 0.5, 1}, 100, 50).left(), 13);
}

TEST(PhotoCrop, theOrientationTagIsAppliedSoCropsAreOfTheUprightPhoto)
{
    // Stored 300 x 200, left half red; the tag turns it a quarter clockwise: upright 200 x 300 with
    // the red half on top.
    const QByteArray jpeg = photoCropTestWithOrientation(photoCropTestEncode(photoCropTestHalves(300, 200), "JPEG"), 6);
    EXPECT_EQ(testing::awaitTask(photoSize(jpeg)), QSizeF(200, 300));
    const QImage top = photoCropTestDecode(testing::awaitTask(cropPhotoJpeg(jpeg, CropRect{0, 0, 1, 0.5})));
    EXPECT_EQ(top.size(), QSize(200, 150));
    expectColourNear(photoCropTestProbe(top, QPoint(100, 75)), QColor(220, 20, 20), 12, "the red half is on top");
    // The result carries no tag of its own: it is stored upright.
    QBuffer buffer;
    const QByteArray out = testing::awaitTask(cropPhotoJpeg(jpeg, CropRect{}));
    buffer.setData(out);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    EXPECT_EQ(reader.transformation(), QImageIOHandler::TransformationNone);
    EXPECT_EQ(reader.size(), QSize(200, 300));
}

TEST(PhotoCrop, photoSizeReadsTheHeaderAndFallsBackToAFullDecode)
{
    // Only the header and the first bytes of a JPEG: the size is in the header, the pixels are not.
    const QByteArray jpeg = photoCropTestEncode(photoCropTestHalves(640, 480), "JPEG");
    const qsizetype scanStart = jpeg.indexOf(QByteArray("\xFF\xDA", 2));
    ASSERT_GT(scanStart, 0);
    // The header up to the start of the scan and a few bytes of it; the rest of the pixels are missing.
    const QByteArray headerOnly = jpeg.left(scanStart + 40);
    EXPECT_EQ(testing::awaitTask(photoSize(headerOnly)), QSizeF(640, 480));
    EXPECT_EQ(testing::awaitTask(photoSize(photoCropTestEncode(photoCropTestHalves(33, 17), "PNG"))), QSizeF(33, 17));

    // An icon file's reader gives no size from its header, but the file decodes.
    if (!QImageWriter::supportedImageFormats().contains("icns")) GTEST_SKIP() << "no icns codec here";
    const QByteArray icns = photoCropTestEncode(photoCropTestHalves(32, 32), "icns");
    {
        QBuffer buffer;
        buffer.setData(icns);
        buffer.open(QIODevice::ReadOnly);
        ASSERT_FALSE(QImageReader(&buffer).size().isValid());
    }
    const QSizeF size = testing::awaitTask(photoSize(icns));
    EXPECT_GT(size.width(), 0);
    EXPECT_EQ(size.width(), size.height());
}

TEST(PhotoCrop, failuresAreReportedNotSwallowed)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        std::string message;  // empty: any decoder text
    };
    const Case cases[] = {
        {"no bytes", QByteArray(), "empty photo"},
        {"not a picture", QByteArray("this is not a photo at all, only text"), ""},
    };
    for (const Case& c : cases) {
        for (int operation = 0; operation < 2; ++operation) {
            try {
                if (operation == 0) testing::awaitTask(photoSize(c.bytes));
                else testing::awaitTask(cropPhotoJpeg(c.bytes, CropRect{}));
                ADD_FAILURE() << c.name << ": no failure";
            } catch (const PhotoReadError& error) {
                if (!c.message.empty()) {
                    EXPECT_EQ(std::string(error.what()), c.message) << c.name;
                } else {
                    EXPECT_FALSE(std::string(error.what()).empty()) << c.name;
                }
            }
        }
    }
}

}  // namespace
}  // namespace vrex
