// A shadow painted again comes from the made shadows: the same pixels as one made afresh, wherever
// the shape lies (whole-pixel moves share one; a fractional position or another colour does not).
#include "core/widgets/Blur.h"

#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

using namespace vrex;

namespace {

// The shadow as paintShadow makes it, without its store: the shape filled and blurred in place.
QImage freshShadow(QSize canvas, const QPainterPath& shape, const Shadow& shadow)
{
    const double sigma = blurSigma(shadow.blur);
    const int margin = static_cast<int>(std::ceil(sigma * 3));
    const QRect area = shape.boundingRect().toAlignedRect().adjusted(-margin, -margin, margin, margin);
    QImage filled(area.size(), QImage::Format_ARGB32_Premultiplied);
    filled.fill(Qt::transparent);
    {
        QPainter p(&filled);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(-area.topLeft());
        p.fillPath(shape, shadow.color);
    }
    QImage out(canvas, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(QPointF(area.topLeft()) + shadow.offset, blurred(filled, sigma));
    return out;
}

QImage paintedShadow(QSize canvas, const QPainterPath& shape, const Shadow& shadow)
{
    QImage out(canvas, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::white);
    QPainter p(&out);
    paintShadow(p, shape, shadow);
    return out;
}

QPainterPath card(QPointF at, QSizeF size)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(at, size), 12, 12);
    return path;
}

}  // namespace

TEST(ShadowTest, aShadowPaintedAgainHasThePixelsOfOneMadeAfresh)
{
    const QSize canvas(260, 200);
    const Shadow grey{QColor(0, 0, 0, 60), QPointF(0, 4), 16};
    const Shadow blue{QColor(20, 90, 200, 90), QPointF(0, 4), 16};
    const Shadow sharper{QColor(0, 0, 0, 60), QPointF(0, 4), 6};
    struct Case {
        const char* what;
        QPainterPath shape;
        Shadow shadow;
    };
    // Each case is painted after the ones before it, so most find a shadow already made that
    // differs from theirs by one thing only.
    const std::vector<Case> cases = {
        {"first", card({30, 30}, {160, 100}), grey},
        {"moved by whole pixels", card({60, 52}, {160, 100}), grey},
        {"moved by a fraction of a pixel", card({60.4, 52.7}, {160, 100}), grey},
        {"another size", card({30, 30}, {170, 100}), grey},
        {"another colour", card({30, 30}, {160, 100}), blue},
        {"another blur", card({30, 30}, {160, 100}), sharper},
        {"the first again", card({30, 30}, {160, 100}), grey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(paintedShadow(canvas, c.shape, c.shadow), freshShadow(canvas, c.shape, c.shadow));
        EXPECT_EQ(paintedShadow(canvas, c.shape, c.shadow), freshShadow(canvas, c.shape, c.shadow));
    }
}

// A caller that keeps what it painted (a card's background) has its shadow made without the store
// keeping it; a shadow the store already has is used all the same.
TEST(ShadowTest, aShadowPaintedOnceHasTheSamePixelsAndIsNotKept)
{
    const QSize canvas(260, 200);
    const Shadow grey{QColor(0, 0, 0, 60), QPointF(0, 4), 16};
    const QPainterPath shape = card({31, 33}, {150, 90});
    const auto paintedOnce = [&] {
        QImage out(canvas, QImage::Format_ARGB32_Premultiplied);
        out.fill(Qt::white);
        QPainter p(&out);
        paintShadow(p, shape, grey, ShadowKeeping::once);
        return out;
    };
    const qsizetype before = keptShadowBytes();
    EXPECT_EQ(paintedOnce(), freshShadow(canvas, shape, grey));
    EXPECT_EQ(keptShadowBytes(), before);

    EXPECT_EQ(paintedShadow(canvas, shape, grey), freshShadow(canvas, shape, grey));
    const qsizetype kept = keptShadowBytes();
    EXPECT_GT(kept, before);
    EXPECT_EQ(paintedOnce(), freshShadow(canvas, shape, grey));
    EXPECT_EQ(keptShadowBytes(), kept);
}
