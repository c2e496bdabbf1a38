/*
 * Checks the picture arithmetic behind a photo look and the enhancer that runs it in the
 * background. A look becomes EnhanceSettings for the pixel work, while saturation is kept apart as
 * a factor for a colour matrix. The pixel work sharpens inner pixels through a lookup table and
 * puts every colour value through a tone curve. PhotoEnhancer loads a photo, has it processed on a
 * worker thread, and keeps the result in a cache keyed by photo and settings. A load or result
 * that a later start has overtaken must neither be shown nor cached.
 */
#include "core/photo_look/PhotoEnhancer.h"
#include "core/photo_look/PixelAdjust.h"

#include "platform/async/Completer.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/EventLoop.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <cmath>

using namespace vrex;

TEST(PixelAdjust, saturationMatrixUsesRec709Luma)
{
    // Four rows of five, one row for each output channel, the fifth column being a constant
    // offset. Each colour weight is multiplied by 1 - 1.5 = -0.5, and the diagonal gains 1.5, so
    // red from red is 1.3937.
    const auto m = saturationMatrix(1.5);
    const double expected[20] = {
        0.2126 * -0.5 + 1.5, 0.7152 * -0.5, 0.0722 * -0.5, 0, 0,  //
        0.2126 * -0.5, 0.7152 * -0.5 + 1.5, 0.0722 * -0.5, 0, 0,  //
        0.2126 * -0.5, 0.7152 * -0.5, 0.0722 * -0.5 + 1.5, 0, 0,  //
        0, 0, 0, 1, 0,
    };
    for (int i = 0; i < 20; ++i) EXPECT_DOUBLE_EQ(m[i], expected[i]) << i;

    // f = 0 turns every colour into its grey; f = 1 changes nothing.
    QImage image(1, 1, QImage::Format_RGBA8888);
    image.setPixelColor(0, 0, QColor(200, 100, 50, 128));
    const QColor grey = applyColorMatrix(image, saturationMatrix(0)).pixelColor(0, 0);
    // 42.52 + 71.52 + 3.61 = 117.65, so the grey is 118. Alpha stays at 128.
    const int luma = static_cast<int>(std::lround(0.2126 * 200 + 0.7152 * 100 + 0.0722 * 50));
    EXPECT_EQ(grey, QColor(luma, luma, luma, 128));
    EXPECT_EQ(applyColorMatrix(image, saturationMatrix(1)).pixelColor(0, 0), QColor(200, 100, 50, 128));
}

TEST(PixelAdjust, toneCurveTable)
{
    const auto identity = toneCurve(0, 0);
    for (int v = 0; v < 256; ++v) EXPECT_EQ(identity[v], v);

    // Brightness 1: gamma 1 / 1.9.
    const auto bright = toneCurve(0, 1);
    EXPECT_EQ(bright[0], 0);
    EXPECT_EQ(bright[255], 255);
    // An exponent below 1 brightens: 64 becomes 123, while 0 and 255 stay fixed.
    EXPECT_EQ(bright[64], std::lround(std::pow(64 / 255.0, 1 / 1.9) * 255));
    // Brightness −1: gamma 1.9.
    EXPECT_EQ(toneCurve(0, -1)[128], std::lround(std::pow(128 / 255.0, 1.9) * 255));

    // Shadows 1 at v = 25: y = 25/255, w = (1 − y)² × min(5y, 1).
    const double y = 25 / 255.0;
    // Here w is about 0.40, and half of it is added to y, so 25 rises to 76.
    EXPECT_EQ(toneCurve(1, 0)[25], std::lround((y + 0.5 * (1 - y) * (1 - y) * std::min(5 * y, 1.0)) * 255));
    // Shadows −1 darkens the mid-tones most: at 128, y − 0.5 × 4y(1 − y).
    const double mid = 128 / 255.0;
    // The term 4y(1 - y) is almost 1 at the middle, so 128 falls to 1; at 255 it is 0 and white
    // stays white.
    EXPECT_EQ(toneCurve(-1, 0)[128], std::lround((mid - 0.5 * 4 * mid * (1 - mid)) * 255));
    EXPECT_EQ(toneCurve(-1, 0)[255], 255);
    for (int v = 1; v < 255; ++v) EXPECT_GE(toneCurve(1, 0)[v], v);
}

TEST(PixelAdjust, sharpenTableRoundsHalfAwayFromZero)
{
    // An empty table means there is nothing to sharpen.
    EXPECT_TRUE(sharpenTable(0).empty());
    EXPECT_TRUE(sharpenTable(0.001).empty());  // m rounds to 0
    const auto table = sharpenTable(0.3);       // m = round(61.44) = 61
    // The index is four times a pixel less its four neighbours, which runs from -1020 to 1020 as 4
    // × 255 = 1020. That makes 2041 entries, with zero at index 1020.
    ASSERT_EQ(table.size(), 2041u);
    const auto at = [&](int l) { return table[static_cast<std::size_t>(l + 1020)]; };
    EXPECT_EQ(at(0), 0);
    EXPECT_EQ(at(1020), (61 * 1020 + 128) / 256);
    // The rounding works on the magnitude and the sign is put back afterwards, giving 243 and
    // -243. Adding 128 to the negative product directly would give -242.
    EXPECT_EQ(at(-1020), -((61 * 1020 + 128) / 256));
    // 61 × 2 = 122 → 0.48 rounds to 0; 61 × 3 = 183 → 0.71 rounds to 1.
    EXPECT_EQ(at(2), 0);
    EXPECT_EQ(at(3), 1);
    EXPECT_EQ(at(-3), -1);
    // Exactly a half: m = 128 (s = 0.625), L = 1 → 0.5 → 1.
    EXPECT_EQ(sharpenTable(0.625)[1021], 1);
    EXPECT_EQ(sharpenTable(0.625)[1019], -1);
}

TEST(PixelAdjust, sharpensInnerPixelsAndTonesAll)
{
    // 3 × 3 grey with a bright centre.
    const int w = 3;
    const int h = 3;
    QByteArray rgba(w * h * 4, char(100));
    for (int i = 3; i < rgba.size(); i += 4) rgba[i] = char(77);  // alpha
    // The only pixel with four neighbours starts at byte 16. Just its red value is raised, so
    // green and blue stay flat.
    const int centre = (1 * w + 1) * 4;
    rgba[centre] = char(140);

    const QByteArray untouched = adjustPixels(rgba, w, h, 0, 0, 0);
    EXPECT_EQ(untouched, rgba);

    const QByteArray sharp = adjustPixels(rgba, w, h, 1, 0, 0);  // m = round(204.8) = 205
    const int l = 4 * 140 - 4 * 100;
    // l is 160, so the table gives (32800 + 128) / 256 = 128. The sum of 268 is cut to 255.
    EXPECT_EQ(uchar(sharp[centre]), std::min(255, 140 + (205 * l + 128) / 256));
    EXPECT_EQ(uchar(sharp[centre + 1]), 100);  // green: flat
    EXPECT_EQ(uchar(sharp[0]), 100);           // border: never sharpened
    for (int i = 3; i < sharp.size(); i += 4) EXPECT_EQ(uchar(sharp[i]), 77);

    const auto tone = toneCurve(0.5, 0.2);
    const QByteArray toned = adjustPixels(rgba, w, h, 0, 0.5, 0.2);
    EXPECT_EQ(uchar(toned[0]), tone[100]);
    EXPECT_EQ(uchar(toned[centre]), tone[140]);
    EXPECT_EQ(uchar(toned[3]), 77);

    // A 4 × 4 picture needs 64 bytes and the buffer has 36.
    EXPECT_THROW(adjustPixels(rgba, 4, 4, 0, 0, 0), std::invalid_argument);
}

TEST(PixelAdjust, borderIsTonedButNeverSharpened)
{
    QImage noise(40, 30, QImage::Format_RGBA8888);
    for (int y = 0; y < noise.height(); ++y) {
        for (int x = 0; x < noise.width(); ++x) noise.setPixelColor(x, y, QColor((x * 37 + y * 11) % 256, (x * y) % 256, (x + 3 * y) % 256));
    }
    const EnhanceSettings sharpOnly{1, 0, 0};
    const QImage sharpened = enhanceImageNow(noise, sharpOnly);
    // At the border the tone curve is applied to the input value itself, even with full sharpness.
    const QImage toned = enhanceImageNow(noise, {1, 0.3, 0});
    const auto tone = toneCurve(0.3, 0);
    // One changed pixel is enough, as an inner pixel may rightly stay the same where its
    // surroundings are even or its value is already at a limit.
    bool innerChanged = false;
    for (int y = 0; y < noise.height(); ++y) {
        for (int x = 0; x < noise.width(); ++x) {
            const bool border = x == 0 || y == 0 || x == noise.width() - 1 || y == noise.height() - 1;
            const QColor in = noise.pixelColor(x, y);
            if (border) {
                ASSERT_EQ(sharpened.pixelColor(x, y), in) << x << "," << y;
                ASSERT_EQ(toned.pixelColor(x, y), QColor(tone[in.red()], tone[in.green()], tone[in.blue()]));
            } else {
                innerChanged = innerChanged || sharpened.pixelColor(x, y) != in;
            }
        }
    }
    EXPECT_TRUE(innerChanged);
}

TEST(PhotoEnhance, sizeLimitsAndSettings)
{
    PhotoLook look;
    // The default sharpness of 30 becomes 0.3 and the default saturation of 10 a factor of 1.1.
    // Saturation alone would not call for pixel work.
    EXPECT_EQ(EnhanceSettings::of(look), (EnhanceSettings{0.3, 0, 0}));
    EXPECT_TRUE(EnhanceSettings::of(look).needsPixelWork());
    EXPECT_DOUBLE_EQ(saturationFactor(look), 1.1);
    look = look.withSharpness(0).withSaturation(0);
    EXPECT_FALSE(EnhanceSettings::of(look).needsPixelWork());
    EXPECT_DOUBLE_EQ(saturationFactor(look), 1.0);

    EXPECT_TRUE(canEnhance({2600, 2600}));
    EXPECT_TRUE(canEnhance({4, 4}));
    // The limit is on each side, from 4 to 2600, not on the area: 3000 × 2000 has fewer pixels
    // than the allowed 2600 × 2600.
    EXPECT_FALSE(canEnhance({3000, 2000}));
    EXPECT_FALSE(canEnhance({2601, 10}));
    EXPECT_FALSE(canEnhance({3, 100}));
    EXPECT_TRUE(enhanceImageNow(QImage(3000, 2000, QImage::Format_RGB32), {0.3, 0, 0}).isNull());
    // The pixels are left unset, so only the size may be compared.
    const QImage big(2600, 2600, QImage::Format_RGB32);
    EXPECT_EQ(enhanceImageNow(big, {0.3, 0, 0}).size(), QSize(2600, 2600));
}

namespace {

QImage gradient(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
    }
    return image;
}

// A loader that answers when told, so tests can change things while a photo loads.
struct PendingLoad {
    // The loader keeps a pointer to this object, which must therefore outlive any load still
    // waiting on the completer.
    vrex::Completer<QImage> completer;
    int calls = 0;
    PhotoEnhancer::ImageLoader loader()
    {
        return [this]() -> QCoro::Task<QImage> {
            ++calls;
            co_return co_await completer.future();
        };
    }
};

}  // namespace

TEST(PhotoEnhancer, processesOnAWorkerCachesAndDropsStaleResults)
{
    // The test owns the cache, so its size counts only what this test put in. It is declared
    // before the enhancer in order to outlive it.
    PhotoEnhanceCache cache;
    int changes = 0;
    PhotoEnhancer enhancer([&] { ++changes; }, cache);
    const EnhanceSettings settings{0.3, 0.1, 0};
    const QImage photo = gradient(64, 48);

    PendingLoad first;
    enhancer.start("photo-1", settings, first.loader());
    EXPECT_TRUE(enhancer.processed().isNull());
    first.completer.complete(photo);
    ASSERT_TRUE(vrex::testing::runUntil([&] { return !enhancer.processed().isNull(); }));
    EXPECT_EQ(enhancer.processed(), enhanceImageNow(photo, settings));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(cache.size(), 1u);

    // Same photo and settings: nothing happens.
    PendingLoad again;
    enhancer.start("photo-1", settings, again.loader());
    EXPECT_EQ(again.calls, 0);

    // A photo that arrives after the settings changed is dropped.
    PendingLoad slow;
    enhancer.start("photo-2", settings, slow.loader());
    // The picture of the previous photo is withdrawn at once, not when the new one is ready.
    EXPECT_TRUE(enhancer.processed().isNull());
    PendingLoad fast;
    const EnhanceSettings other{0, 0, 0.5};
    enhancer.start("photo-2", other, fast.loader());
    // The overtaken load answers first, and its photo would give a picture with the old settings.
    // Draining the events afterwards gives any such late result its chance to do harm before the
    // checks.
    slow.completer.complete(photo);
    fast.completer.complete(photo);
    ASSERT_TRUE(vrex::testing::runUntil([&] { return !enhancer.processed().isNull(); }));
    vrex::testing::drainEvents();
    EXPECT_EQ(enhancer.processed(), enhanceImageNow(photo, other));
    // Only photo-1 and photo-2 with the later settings are stored; the overtaken job left no
    // entry.
    EXPECT_EQ(cache.size(), 2u);

    // Back to the first: straight from the cache, no load.
    PendingLoad cached;
    enhancer.start("photo-1", settings, cached.loader());
    EXPECT_EQ(cached.calls, 0);
    // Checked without running the event loop: a cached picture is there as soon as start returns.
    EXPECT_EQ(enhancer.processed(), enhanceImageNow(photo, settings));
}

TEST(PhotoEnhancer, tooLargeFailedOrAbandonedPhotosLeaveNoLayer)
{
    PhotoEnhanceCache cache;
    // The counter and the cache stand outside the block so they can still be checked once the
    // enhancer is gone.
    int changes = 0;
    {
        PhotoEnhancer enhancer([&] { ++changes; }, cache);
        enhancer.start("huge", {0.3, 0, 0}, []() -> QCoro::Task<QImage> { co_return QImage(3000, 2000, QImage::Format_RGB32); });
        // The co_return after the throw makes this lambda a coroutine. Without it the exception
        // would leave the call itself instead of arriving through the task.
        enhancer.start("broken", {0.3, 0, 0}, []() -> QCoro::Task<QImage> {
            throw std::runtime_error("no such photo");
            co_return QImage();
        });
        vrex::testing::drainEvents();
        EXPECT_TRUE(enhancer.processed().isNull());

        PendingLoad pending;
        enhancer.start("gone", {0.3, 0, 0}, pending.loader());
        // The enhancer goes away before the photo arrives.
        pending.completer.complete(gradient(10, 10));
    }
    vrex::testing::drainEvents();
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(cache.size(), 0u);
}

TEST(PhotoEnhanceCache, keepsTheFourNewest)
{
    PhotoEnhanceCache cache;
    const QImage image = gradient(4, 4);
    for (int i = 0; i < 6; ++i) cache.insert(QString::number(i), {0.1, 0, 0}, image);
    EXPECT_EQ(cache.size(), 4u);
    // Of the six entries 0 to 5, the first two have been pushed out. The last check shows that the
    // settings are part of the key.
    EXPECT_TRUE(cache.find("0", {0.1, 0, 0}).isNull());
    EXPECT_TRUE(cache.find("1", {0.1, 0, 0}).isNull());
    EXPECT_FALSE(cache.find("5", {0.1, 0, 0}).isNull());
    EXPECT_TRUE(cache.find("5", {0.2, 0, 0}).isNull());
}

TEST(PhotoEnhancer, workerResultsResumeOnTheUiThread)
{
    QThread* resumedOn = nullptr;
    // The coroutine reaches its captured variables through the lambda object, so the lambda is
    // named and lives until the task has finished.
    const auto run = [&]() -> QCoro::Task<QImage> {
        const EnhanceSettings settings{0.5, 0, 0};
        QImage out = co_await enhanceImage(gradient(100, 100), settings);
        resumedOn = QThread::currentThread();
        co_return out;
    };
    EXPECT_EQ(vrex::testing::awaitTask(run()).size(), QSize(100, 100));
    // The worker does the pixels, but the code after co_await must be back on the application's
    // thread, where the interface may be touched.
    EXPECT_EQ(resumedOn, QCoreApplication::instance()->thread());
}
