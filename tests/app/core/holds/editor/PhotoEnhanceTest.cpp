// The photo look's enhancement of the editor's photo: the saturation matrix, and the shown photo
// following the look's numbers (plain until the worker's result arrives).
#include "core/widgets/photo_look/PhotoEnhance.h"
#include "core/widgets/photo_look/PhotoLookNotifier.h"
#include "platform/providers/ProviderContainer.h"
#include "platform/providers/ProviderScope.h"
#include "tests/support/EventLoop.h"

#include <QImage>

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

// Tests the saturation arithmetic directly on a two-pixel image, then the PhotoEnhance widget
// inside a provider scope. The widget shows the plain photo first and swaps in the enhanced one
// later, so its checks wait on the image's cache key.
TEST(PhotoEnhanceSaturation, theMatrixKeepsGreysAndFactorZeroGivesTheLuma)
{
    const auto identity = saturationMatrix(1);
    // Four rows of five, with the ones at 0, 6, 12 and 18.
    const std::array<double, 20> expected{1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
    for (size_t i = 0; i < 20; ++i) EXPECT_NEAR(identity[i], expected[i], 1e-12) << i;

    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgb(200, 40, 10));
    image.setPixel(1, 0, qRgb(90, 90, 90));
    const QImage grey = saturateImage(image, 0);
    // 42.52 + 28.608 + 0.722 is 71.85, so the grey is 72.
    const int luma = int(std::lround(0.2126 * 200 + 0.7152 * 40 + 0.0722 * 10));
    EXPECT_EQ(QColor(grey.pixel(0, 0)), QColor(luma, luma, luma));
    EXPECT_EQ(QColor(grey.pixel(1, 0)), QColor(90, 90, 90));
    const QImage vivid = saturateImage(image, 1.5);
    EXPECT_GT(qRed(vivid.pixel(0, 0)), 200);
    EXPECT_EQ(QColor(vivid.pixel(1, 0)), QColor(90, 90, 90)) << "greys stay grey";
    // An equal key means the same shared pixels came back, not an equal copy.
    EXPECT_EQ(saturateImage(image, 1).cacheKey(), image.cacheKey()) << "factor 1 changes nothing";
}

TEST(PhotoEnhanceWidget, showsThePhotoEnhancedByTheLookAndPlainWithoutAdjustments)
{
    auto container = providers::ProviderContainer::create({});
    {
        providers::ProviderScope scope(container);
        int changes = 0;
        auto* enhance = new PhotoEnhance(&scope, [&] { ++changes; });
        scope.show();
        drainEvents();
        QImage photo(64, 48, QImage::Format_RGB32);
        photo.fill(QColor(180, 60, 40));
        enhance->setPhoto(QStringLiteral("/photos/a.jpg"), photo);
        // The defaults (saturation 10, sharpness 30) enhance every photo.
        EXPECT_DOUBLE_EQ(enhance->saturation(), 1.1);
        ASSERT_TRUE(runUntil([&] { return enhance->shown().cacheKey() != photo.cacheKey(); }));
        // The photo is one flat colour, so sharpening has no edge to work on and the stronger red
        // comes from saturation.
        EXPECT_GT(qRed(enhance->shown().pixel(32, 24)), 180);

        // All four numbers at 0: the photo as it is.
        auto look = container->read(photoLookProvider.notifier());
        look->setSaturation(0);
        look->setSharpness(0);
        ASSERT_TRUE(runUntil([&] { return enhance->shown().cacheKey() == photo.cacheKey(); }));
        EXPECT_GT(changes, 0);
    }
    // Comes after the inner block, so the scope and its widget are gone before the container they
    // read from.
    container->dispose();
}

}  // namespace
}  // namespace vrex::testing
