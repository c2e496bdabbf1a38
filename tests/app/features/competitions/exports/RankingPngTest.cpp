#include "features/competitions/presentation/exports/RankingPng.h"

#include "tests/app/features/competitions/exports/ExportsFixture.h"
#include "tests/support/Pictures.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace vrex;
using namespace vrex::testing;

namespace {

QImage decoded(const QByteArray& png)
{
    QImage image;
    EXPECT_TRUE(image.loadFromData(png, "PNG"));
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Pixels in the area that are far from grey: a coloured medal, not the grey "#4" text.
int colourfulPixels(const QImage& image, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 60) ++count;
        }
    return count;
}

TEST(RankingPng, EmptyListIsTitleHeadingAndClosingLine)
{
    const QImage image = decoded(buildRankingPng(buildExportTable({}, {}), *catalogue("en")));
    EXPECT_EQ(image.size(), QSize(1564, 220));
    EXPECT_TRUE(nearColour(image.pixel(4, 4), QColor("#1F4E79")));
    EXPECT_TRUE(nearColour(image.pixel(4, 100), QColor("#2E75B6")));
    // The closing line at y = 104 (logical), 1.5 thick.
    EXPECT_TRUE(nearColour(image.pixel(700, 208), QColor("#2E75B6"), 12));
    EXPECT_TRUE(nearColour(image.pixel(700, 180), Qt::white));
    keepPicture(image, "competitions_export_png_empty");
}

TEST(RankingPng, RowsBandsAndColouredMedals)
{
    RankingExportInput in = sampleInput();
    in.entries.push_back(score("u5", "Fifth", 0, 0, 0, 0));
    const QImage image = decoded(buildRankingPng(buildExportTable(in, sampleExtras()), *catalogue("en")));
    const int n = 5;
    EXPECT_EQ(image.size(), QSize(1564, 2 * (110 + 32 * n)));
    // Row 0 white, row 1 #F5F7FA, at the right edge where no text is.
    EXPECT_TRUE(nearColour(image.pixel(1560, 2 * (86 + 16)), Qt::white));
    EXPECT_TRUE(nearColour(image.pixel(1560, 2 * (86 + 32 + 16)), QColor("#F5F7FA")));
    // The row line under row 0 in #E0E0E0.
    // (The next row's fill covers its lower half, so the half left shows lighter than #E0E0E0.)
    EXPECT_LT(qRed(image.pixel(1520, 2 * (86 + 32) - 1)), 248);
    EXPECT_EQ(qRed(image.pixel(1520, 2 * (86 + 32) - 3)), 255);
    // Gold, silver and bronze medals are coloured; the fourth place "#4" is not; the last is a potato.
    auto signArea = [](int row) { return QRect(2 * 16, 2 * (86 + 32 * row), 2 * 52, 2 * 32); };
    EXPECT_GT(colourfulPixels(image, signArea(0)), 100);
    EXPECT_GT(colourfulPixels(image, signArea(2)), 100);
    EXPECT_EQ(colourfulPixels(image, signArea(3)), 0);
    EXPECT_GT(colourfulPixels(image, signArea(4)), 100);
    // Points in #B84C00 within their column of row 0.
    EXPECT_TRUE(showsColour(image, QColor("#B84C00"), QRect(2 * 666, 2 * 86, 2 * 100, 2 * 32), 20));
    keepPicture(image, "competitions_export_png_sample");
}

TEST(RankingPng, TitleCarriesTheCategory)
{
    RankingExportInput in = sampleInput();
    const auto en = catalogue("en");
    const QImage plain = decoded(buildRankingPng(buildExportTable(in, {}), *en));
    in.category = CompCategory::Men;
    const QImage men = decoded(buildRankingPng(buildExportTable(in, {}), *en));
    // The title is longer by " – Men": more white text in the title band.
    const QRect band(0, 0, 1564, 96);
    EXPECT_GT(countColour(men, Qt::white, band, 40), countColour(plain, Qt::white, band, 40));
}

}  // namespace
