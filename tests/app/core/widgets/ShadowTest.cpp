// Shadows drawn from memory are the pixels a fresh blur makes: the same shape, colour and blur drawn
// again, anywhere, equal the first drawing; a shape a fraction of a pixel away, another colour or
// another blur is blurred for itself.
#include "core/widgets/Blur.h"

#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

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

INSTANTIATE_TEST_SUITE_P(
    Shapes, ShadowTest,
    ::testing::Values(ShadowCase{"card", QRectF(20, 20, 160, 90), 18, Shadow{QColor(0, 0, 0, 40), QPointF(0, 4), 16}},
                      ShadowCase{"dot", QRectF(100, 60, 12, 12), 6, Shadow{QColor(20, 80, 200, 90), QPointF(1, 1), 4}},
                      ShadowCase{"offGrid", QRectF(30.5, 40.25, 120.5, 60.75), 10, Shadow{QColor(0, 0, 0, 60), QPointF(0.5, 2), 24}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vrex
