// The icons the options page brings to the kit's set: each draws ink of its own inside its box,
// unlike any other of the set.
#include "core/widgets/Icons.h"
#include "tests/support/Pictures.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <set>

namespace vrex::testing {
namespace {

QImage optionGlyphImage(Glyph glyph, int side)
{
    QImage image(side + 8, side + 8, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintIcon(painter, QRectF(4, 4, side, side), glyphIcon(glyph), Qt::black);
    return image;
}

TEST(OptionGlyphs, eachDrawsItsOwnShapeInsideItsBox)
{
    constexpr int side = 48;
    const Glyph mine[] = {Glyph::signalBars, Glyph::timeline, Glyph::brush, Glyph::triangle,
                          Glyph::target,     Glyph::shuffle,  Glyph::gesture};
    std::set<QByteArray> drawn;
    for (int i = int(Glyph::arrowBack); i <= int(Glyph::leaderboard); ++i) {
        const QImage image = optionGlyphImage(Glyph(i), side);
        drawn.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
    }
    QImage sheet(7 * (side + 8), side + 8, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    for (int k = 0; k < 7; ++k) {
        SCOPED_TRACE(k);
        const QImage image = optionGlyphImage(mine[k], side);
        painter.drawImage(k * (side + 8), 0, image);
        int inked = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qAlpha(image.pixel(x, y)) == 0) continue;
                ++inked;
                EXPECT_TRUE(QRect(4, 4, side, side).contains(x, y)) << x << "," << y;
            }
        }
        EXPECT_GT(inked, side);
        // Once in the whole set: each of these is drawn unlike every other glyph.
        const QByteArray pixels(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
        EXPECT_EQ(std::count_if(drawn.begin(), drawn.end(), [&](const QByteArray& other) { return other == pixels; }), 1);
    }
    painter.end();
    keepPicture(sheet, QStringLiteral("generator_option_glyphs"));
}

}  // namespace
}  // namespace vrex::testing
