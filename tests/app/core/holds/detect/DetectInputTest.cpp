/*
 * Checks the preparation of a photo as a float tensor, in three steps tested mostly apart.
 * detectInputSize picks the size, detectInputPixels redraws the image at that size as tightly
 * packed RGBA bytes, and rgbaToBgrPlanar splits such bytes into blue, green and red planes. Only
 * the redraw test chains two steps, feeding the computed size into the redraw. Bad sizes and short
 * buffers are expected to throw std::invalid_argument, an image that cannot be redrawn
 * HoldDetectImageError.
 */
#include "core/holds/detect/DetectInput.h"

#include "core/holds/detect/HoldDetectErrors.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <stdexcept>

using vrex::detectInputPixels;
using vrex::detectInputSize;
using vrex::rgbaToBgrPlanar;

namespace {

TEST(DetectInput, inputSizeCapsTheShortAndLongSides)
{
    struct Case {
        int width;
        int height;
        QSize input;
    };
    // The short side goes to 800, enlarging if needed, unless that pushes the long side past 1333.
    // 1920 x 1080 would become 1422 x 800, so it is scaled by 1333 / 1920 to 1333 x 750. Sides are
    // rounded (2000 x 3 gives 1.9995, so 2) and stay at least 1, as 100000 x 1 shows.
    const Case cases[] = {
        {4000, 3000, {1067, 800}}, {3000, 4000, {800, 1067}}, {1920, 1080, {1333, 750}},
        {6000, 2000, {1333, 444}}, {400, 300, {1067, 800}},   {800, 800, {800, 800}},
        {1, 1, {800, 800}},        {1067, 800, {1067, 800}},  {100000, 1, {1333, 1}},
        {1, 100000, {1, 1333}},    {1333, 800, {1333, 800}},  {2000, 3, {1333, 2}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(detectInputSize(c.width, c.height), c.input) << c.width << " x " << c.height;
    }
}

TEST(DetectInput, inputSizeRefusesEmptyPhotos)
{
    EXPECT_THROW(detectInputSize(0, 300), std::invalid_argument);
    EXPECT_THROW(detectInputSize(400, -1), std::invalid_argument);
}

TEST(DetectInput, rgbaBecomesBlueGreenRedPlanes)
{
    // Two pixels: (R 10, G 20, B 30, A 40) and (R 255, G 0, B 128, A 0).
    const QByteArray rgba("\x0a\x14\x1e\x28\xff\x00\x80\x00", 8);
    const std::vector<float> tensor = rgbaToBgrPlanar(rgba, 2, 1);
    EXPECT_EQ(tensor, (std::vector<float>{30, 128, 20, 0, 10, 255}));

    // Row-major over a 3 x 2 image: pixel p's red byte is p, green 10 + p, blue 20 + p.
    QByteArray six;
    // The alpha byte 99 matches no expected value, so a leak into a plane would show.
    for (int p = 0; p < 6; ++p) six.append(char(p)).append(char(10 + p)).append(char(20 + p)).append(char(99));
    const std::vector<float> planes = rgbaToBgrPlanar(six, 3, 2);
    // An assert, because the loop below indexes up to 17 without a bounds check.
    ASSERT_EQ(planes.size(), 18u);
    for (int p = 0; p < 6; ++p) {
        EXPECT_EQ(planes[static_cast<std::size_t>(p)], 20 + p);
        EXPECT_EQ(planes[static_cast<std::size_t>(6 + p)], 10 + p);
        EXPECT_EQ(planes[static_cast<std::size_t>(12 + p)], p);
    }
}

TEST(DetectInput, rgbaShorterThanItsPixelsIsRefused)
{
    // Two pixels need 8 bytes, so 7 is one short.
    EXPECT_THROW(rgbaToBgrPlanar(QByteArray(7, 0), 2, 1), std::invalid_argument);
    // The negative height needs its own check: 2 * -1 * 4 is -8, which a length comparison alone
    // would let through.
    EXPECT_THROW(rgbaToBgrPlanar(QByteArray(8, 0), 2, -1), std::invalid_argument);
    // Zero pixels is valid input and gives an empty tensor.
    EXPECT_TRUE(rgbaToBgrPlanar(QByteArray(), 0, 0).empty());
}

TEST(DetectInput, pixelsAreRedrawnAtTheInputSizeAsPlainRgba)
{
    // A 4000 x 3000 photo in the decoder's format, left half one colour, right half another.
    QImage photo(4000, 3000, QImage::Format_RGB32);
    photo.fill(QColor(10, 20, 30));
    for (int y = 0; y < photo.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 2000; x < 4000; ++x) line[x] = qRgb(200, 150, 100);
    }
    const QSize size = detectInputSize(photo.width(), photo.height());
    const QByteArray rgba = detectInputPixels(photo, size);
    ASSERT_EQ(rgba.size(), 1067 * 800 * 4);
    // Rows are 1067 * 4 bytes with no padding; unsigned char keeps values above 127 positive.
    const auto pixel = [&rgba](int x, int y) {
        const auto* p = reinterpret_cast<const unsigned char*>(rgba.constData()) + (y * 1067 + x) * 4;
        return std::array<int, 4>{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(pixel(0, 0), (std::array<int, 4>{10, 20, 30, 255}));
    EXPECT_EQ(pixel(400, 799), (std::array<int, 4>{10, 20, 30, 255}));
    EXPECT_EQ(pixel(1066, 0), (std::array<int, 4>{200, 150, 100, 255}));
    // Smooth filtering blends across the seam instead of picking one side.
    const auto seam = pixel(533, 400);
    // Column 533 covers source columns of about 1998.2 to 2001.9, so it straddles the colour
    // change at 2000.
    EXPECT_GT(seam[0], 10);
    EXPECT_LT(seam[0], 200);
}

TEST(DetectInput, translucentPixelsAreReadBackUnpremultiplied)
{
    QImage photo(100, 100, QImage::Format_ARGB32);
    photo.fill(QColor(200, 100, 50, 128));
    const QByteArray rgba = detectInputPixels(photo, QSize(100, 100));
    const auto* p = reinterpret_cast<const unsigned char*>(rgba.constData());
    // Premultiplied red would be about 100 (200 * 128 / 255). Undoing that from a rounded byte can
    // be off by one, hence the tolerance.
    EXPECT_NEAR(p[0], 200, 1);
    EXPECT_NEAR(p[1], 100, 1);
    EXPECT_NEAR(p[2], 50, 1);
    EXPECT_EQ(p[3], 128);
}

TEST(DetectInput, everyDecodedFormatIsReadBackAsTheSameRgba)
{
    const QImage::Format formats[] = {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied,
                                      QImage::Format_RGB888, QImage::Format_RGBA8888, QImage::Format_Grayscale8};
    for (const auto format : formats) {
        QImage photo(60, 40, format);
        const bool grey = format == QImage::Format_Grayscale8;
        photo.fill(grey ? QColor(90, 90, 90) : QColor(12, 130, 250));
        // Unscaled, halved and doubled; a uniform colour must survive filtering exactly.
        for (const QSize size : {QSize(60, 40), QSize(30, 20), QSize(120, 80)}) {
            const QByteArray rgba = detectInputPixels(photo, size);
            ASSERT_EQ(rgba.size(), size.width() * size.height() * 4) << format;
            // Probes x 5, y 7, which lies inside even the smallest size, 30 x 20.
            const auto* p = reinterpret_cast<const unsigned char*>(rgba.constData()) + 4 * (size.width() * 7 + 5);
            EXPECT_EQ(p[0], grey ? 90 : 12) << format << " at " << size.width();
            EXPECT_EQ(p[1], grey ? 90 : 130) << format << " at " << size.width();
            EXPECT_EQ(p[2], grey ? 90 : 250) << format << " at " << size.width();
            EXPECT_EQ(p[3], 255) << format << " at " << size.width();
        }
    }
}

TEST(DetectInput, anEmptyPhotoCannotBeRedrawn)
{
    EXPECT_THROW(detectInputPixels(QImage(), QSize(10, 10)), vrex::HoldDetectImageError);
    // A default QSize is -1 x -1, so here the size alone causes the refusal.
    EXPECT_THROW(detectInputPixels(QImage(10, 10, QImage::Format_RGB32), QSize()), vrex::HoldDetectImageError);
}

}  // namespace
