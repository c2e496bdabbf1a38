// The blur is three box passes each way, as written down; shadows drawn from memory are the pixels
// a fresh blur makes: the same shape, colour and blur drawn
// again, anywhere, equal the first drawing; a shape a fraction of a pixel away, another colour or
// another blur is blurred for itself.
#include "core/widgets/Blur.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vrex {
namespace {

// The shadow as the blur makes it without any memory: the shape filled, blurred, placed.
QImage freshShadow(const QPainterPath& shape, const Shadow& shadow, QSize size)
{
    const double sigma = blurSigma(shadow.blur);
    const int margin = static_cast<int>(std::ceil(sigma * 3));
    const QRect area = shape.boundingRect().toAlignedRect().adjusted(-margin, -margin, margin, margin);
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter shapePainter(&image);
        shapePainter.setRenderHint(QPainter::Antialiasing);
        shapePainter.translate(-area.topLeft());
        shapePainter.fillPath(shape, shadow.color);
    }
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.drawImage(QPointF(area.topLeft()) + shadow.offset, blurred(image, sigma));
    return canvas;
}

QImage paintedShadow(const QPainterPath& shape, const Shadow& shadow, QSize size)
{
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    paintShadow(painter, shape, shadow);
    return canvas;
}

QPainterPath card(QRectF rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

struct ShadowCase {
    const char* name;
    QRectF rect;
    double radius;
    Shadow shadow;
};

class ShadowTest : public ::testing::TestWithParam<ShadowCase> {};

TEST_P(ShadowTest, drawnAgainItIsTheShadowAFreshBlurMakes)
{
    const QSize size(240, 160);
    const ShadowCase& c = GetParam();
    const QPainterPath shape = card(c.rect, c.radius);
    const QImage expected = freshShadow(shape, c.shadow, size);
    EXPECT_EQ(paintedShadow(shape, c.shadow, size), expected) << "first drawing";
    EXPECT_EQ(paintedShadow(shape, c.shadow, size), expected) << "drawn again";

    // Elsewhere by whole pixels, by a fraction of one, in another colour or blur: each its own.
    const std::vector<std::pair<QPainterPath, Shadow>> others{
        {card(c.rect.translated(17, 9), c.radius), c.shadow},
        {card(c.rect.translated(0.4, 0.25), c.radius), c.shadow},
        {shape, Shadow{QColor(200, 20, 20, 120), c.shadow.offset, c.shadow.blur}},
        {shape, Shadow{c.shadow.color, c.shadow.offset, c.shadow.blur + 6}},
    };
    for (const auto& [otherShape, otherShadow] : others) {
        EXPECT_EQ(paintedShadow(otherShape, otherShadow, size), freshShadow(otherShape, otherShadow, size));
    }
}

// The blur, pass by pass as written down: every pixel the mean of the window around it, edge
// pixels continued; three such box pairs of the sizes that approximate the Gaussian.
QImage referenceBoxPass(const QImage& image, int radius, bool horizontal)
{
    QImage out = image.copy();
    const int w = image.width();
    const int h = image.height();
    const int window = 2 * radius + 1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int sum[4] = {0, 0, 0, 0};
            for (int d = -radius; d <= radius; ++d) {
                const int sx = horizontal ? std::clamp(x + d, 0, w - 1) : x;
                const int sy = horizontal ? y : std::clamp(y + d, 0, h - 1);
                const QRgb p = reinterpret_cast<const QRgb*>(image.constScanLine(sy))[sx];
                sum[0] += qAlpha(p);
                sum[1] += qRed(p);
                sum[2] += qGreen(p);
                sum[3] += qBlue(p);
            }
            reinterpret_cast<QRgb*>(out.scanLine(y))[x] = qRgba(sum[1] / window, sum[2] / window, sum[3] / window, sum[0] / window);
        }
    }
    return out;
}

QImage referenceBlur(const QImage& picture, double sigma)
{
    // The box sizes as the blur picks them (three, odd, around the ideal width).
    const double ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
    int lower = static_cast<int>(std::floor(ideal));
    if (lower % 2 == 0) --lower;
    const double m = std::round((12 * sigma * sigma - 3 * lower * lower - 12 * lower - 9) / (-4.0 * lower - 4));
    QImage expected = picture;
    for (int i = 0; i < 3; ++i) {
        const int box = i < m ? lower : lower + 2;
        expected = referenceBoxPass(expected, (box - 1) / 2, true);
        expected = referenceBoxPass(expected, (box - 1) / 2, false);
    }
    return expected;
}

QImage transparentPicture(QSize size)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    return picture;
}

struct BlurCase {
    const char* name;
    QImage picture;
};

std::vector<BlurCase> blurCases()
{
    std::vector<BlurCase> cases;
    {
        // Edges, gradients and transparency, not a multiple of anything: no two lines alike.
        QImage picture = transparentPicture(QSize(67, 41));
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(0, 0, 67, 41);
        gradient.setColorAt(0, QColor(250, 10, 40, 255));
        gradient.setColorAt(1, QColor(10, 200, 240, 90));
        painter.fillRect(QRectF(3.5, 2.25, 50, 30), gradient);
        painter.setBrush(QColor(30, 30, 30, 200));
        painter.drawEllipse(QRectF(40, 20, 24, 18));
        painter.end();
        cases.push_back({"gradient", picture});
    }
    // Shapes with long straight sides (runs of equal rows and columns), as shadows are made.
    const auto shape = [&cases](const char* name, QSize size, QRectF rect, double radius, QColor colour) {
        QImage picture = transparentPicture(size);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(rect, radius, radius);
        painter.fillPath(path, colour);
        painter.end();
        cases.push_back({name, picture});
    };
    shape("wideCard", QSize(420, 150), QRectF(30, 30, 360, 90), 16, QColor(0, 0, 0, 40));
    shape("tallOffGrid", QSize(90, 330), QRectF(20.5, 24.25, 49.5, 280.75), 9, QColor(20, 80, 200, 90));
    shape("opaqueCard", QSize(260, 190), QRectF(32, 32, 196, 126), 20, QColor(0, 0, 0, 255));
    // Runs reaching the picture's edges, and a run just longer than the passes reach.
    shape("toTheEdges", QSize(300, 200), QRectF(-10, -10, 200, 320), 0, QColor(200, 20, 20, 120));
    for (const int length : {52, 57, 62}) {
        shape("runLengths", QSize(length + 60, length + 60), QRectF(30, 30, length, length), 4, QColor(0, 0, 0, 60));
    }
    {
        // Two runs of equal rows apart, with a stripe between them.
        QImage picture = transparentPicture(QSize(160, 260));
        QPainter painter(&picture);
        painter.fillRect(QRect(20, 20, 120, 220), QColor(0, 0, 0, 80));
        painter.fillRect(QRect(20, 128, 120, 3), QColor(250, 250, 250, 255));
        painter.end();
        cases.push_back({"twoRuns", picture});
    }
    return cases;
}

TEST(BlurTest, theBlurIsThreeBoxPassesEachWayAsWrittenDown)
{
    for (const BlurCase& c : blurCases()) {
        for (const double sigma : {1.5, 4.0, blurSigma(16)}) {
            EXPECT_EQ(blurred(c.picture, sigma), referenceBlur(c.picture, sigma))
                << c.name << " " << c.picture.width() << "x" << c.picture.height() << " sigma " << sigma;
        }
    }
}

// A caller that keeps what it painted (a card's background) has its shadow made without the store
// keeping it; a shadow the store already has is used all the same.
TEST(ShadowKeepingTest, aShadowPaintedOnceHasTheSamePixelsAndIsNotKept)
{
    const QSize size(260, 200);
    const Shadow grey{QColor(0, 0, 0, 60), QPointF(0, 4), 16};
    const QPainterPath shape = card(QRectF(31, 33, 150, 90), 14);
    const auto paintedOnce = [&] {
        QImage out(size, QImage::Format_ARGB32_Premultiplied);
        out.fill(Qt::white);
        QPainter p(&out);
        paintShadow(p, shape, grey, ShadowKeeping::once);
        return out;
    };
    const qsizetype before = keptShadowBytes();
    EXPECT_EQ(paintedOnce(), freshShadow(shape, grey, size));
    EXPECT_EQ(keptShadowBytes(), before);

    EXPECT_EQ(paintedShadow(shape, grey, size), freshShadow(shape, grey, size));
    const qsizetype kept = keptShadowBytes();
    EXPECT_GT(kept, before);
    EXPECT_EQ(paintedOnce(), freshShadow(shape, grey, size));
    EXPECT_EQ(keptShadowBytes(), kept);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ShadowTest,
    ::testing::Values(ShadowCase{"card", QRectF(20, 20, 160, 90), 18, Shadow{QColor(0, 0, 0, 40), QPointF(0, 4), 16}},
                      ShadowCase{"dot", QRectF(100, 60, 12, 12), 6, Shadow{QColor(20, 80, 200, 90), QPointF(1, 1), 4}},
                      ShadowCase{"offGrid", QRectF(30.5, 40.25, 120.5, 60.75), 10, Shadow{QColor(0, 0, 0, 60), QPointF(0.5, 2), 24}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vrex
