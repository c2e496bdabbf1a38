/*
 * Draws the reporting and blocking icons from vector paths, so they stay sharp at any size.
 * shieldIcon() wraps a glyph in an icon engine, which builds the paths once and has
 * drawShieldGlyph() scale them into each requested rectangle or pixmap.
 */
#include "core/social/shield/ShieldGlyphs.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>

namespace vrex {

namespace {

namespace shieldGlyphMetrics {
// The coordinates below are in this square; at a side of 48 the scale is 2 and the stroke becomes
// 4 wide.
constexpr double box = 24;
constexpr double stroke = 2;
constexpr double dotRadius = 2;
}  // namespace shieldGlyphMetrics

struct ShieldGlyphShape {
    QPainterPath fill;
    QPainterPath stroke;
};

ShieldGlyphShape shieldGlyphShape(ShieldGlyph glyph)
{
    namespace m = shieldGlyphMetrics;
    ShieldGlyphShape shape;
    switch (glyph) {
    case ShieldGlyph::flag: {
        QPainterPath& p = shape.stroke;
        p.moveTo(5.5, 21);
        p.lineTo(5.5, 3.5);
        // Starts a second subpath on the pole, so the cloth is drawn as its own outline.
        p.moveTo(5.5, 4);
        p.lineTo(13.5, 4);
        p.lineTo(14.3, 6.5);
        p.lineTo(19.5, 6.5);
        p.lineTo(19.5, 15);
        p.lineTo(12.8, 15);
        p.lineTo(12, 12.5);
        p.lineTo(5.5, 12.5);
        break;
    }
    case ShieldGlyph::block:
        shape.stroke.addEllipse(QPointF(12, 12), 9, 9);
        // At 45 degrees a radius of 9 reaches 6.36 from the centre, to about 5.64 and 18.36, so
        // the bar ends on the ring.
        shape.stroke.moveTo(5.7, 5.7);
        shape.stroke.lineTo(18.3, 18.3);
        break;
    case ShieldGlyph::moreVert:
        for (const double y : {5.0, 12.0, 19.0}) shape.fill.addEllipse(QPointF(12, y), m::dotRadius, m::dotRadius);
        break;
    case ShieldGlyph::moreHoriz:
        for (const double x : {5.0, 12.0, 19.0}) shape.fill.addEllipse(QPointF(x, 12), m::dotRadius, m::dotRadius);
        break;
    }
    return shape;
}

void drawShieldGlyph(QPainter& painter, const QRectF& target, const ShieldGlyphShape& shape, const QColor& colour)
{
    namespace m = shieldGlyphMetrics;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The shorter side sets the scale and the glyph is centred, so a wide or tall target does not
    // distort it.
    const double side = std::min(target.width(), target.height());
    painter.translate(target.center().x() - side / 2, target.center().y() - side / 2);
    painter.scale(side / m::box, side / m::box);
    if (!shape.fill.isEmpty()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawPath(shape.fill);
    }
    if (!shape.stroke.isEmpty()) {
        painter.setPen(QPen(colour, m::stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape.stroke);
    }
    painter.restore();
}

class ShieldGlyphEngine final : public QIconEngine {
public:
    explicit ShieldGlyphEngine(ShieldGlyph glyph) : glyph_(glyph), shape_(shieldGlyphShape(glyph)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        // Black is only the base colour; the tint is applied where the icon is painted.
        drawShieldGlyph(*painter, QRectF(rect), shape_, Qt::black);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        QPixmap image(size);
        // A new pixmap's content is undefined until it is filled.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        drawShieldGlyph(painter, QRectF(QPointF(), QSizeF(size)), shape_, Qt::black);
        return image;
    }

    QIconEngine* clone() const override { return new ShieldGlyphEngine(glyph_); }
    QString key() const override { return QStringLiteral("vrex-shield-glyph"); }

private:
    ShieldGlyph glyph_;
    ShieldGlyphShape shape_;
};

}  // namespace

QIcon shieldIcon(ShieldGlyph glyph)
{
    // The QIcon takes ownership of the engine.
    return QIcon(new ShieldGlyphEngine(glyph));
}

}  // namespace vrex
