#include "core/widgets/Icons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>

namespace vrex {

namespace {

// A glyph is drawn in a 24 by 24 box with strokes 2 wide, round capped.
QPainterPath glyphPath(Glyph glyph)
{
    QPainterPath p;
    switch (glyph) {
    case Glyph::arrowBack:
        p.moveTo(20, 12);
        p.lineTo(4.5, 12);
        p.moveTo(11, 5);
        p.lineTo(4, 12);
        p.lineTo(11, 19);
        break;
    case Glyph::close:
        p.moveTo(6, 6);
        p.lineTo(18, 18);
        p.moveTo(18, 6);
        p.lineTo(6, 18);
        break;
    case Glyph::cloudOff:
        p.moveTo(8.5, 8);
        p.cubicTo(5.5, 8.5, 3.5, 10.5, 3.5, 13.5);
        p.cubicTo(3.5, 16.5, 5.8, 18.5, 8.5, 18.5);
        p.lineTo(17, 18.5);
        p.moveTo(20.2, 17);
        p.cubicTo(21.3, 16.2, 21.5, 15, 21.5, 14.3);
        p.cubicTo(21.5, 12.3, 20, 10.8, 18.2, 10.6);
        p.cubicTo(17.6, 7.4, 15, 5, 12, 5);
        p.cubicTo(11, 5, 10.2, 5.2, 9.5, 5.6);
        p.moveTo(3, 3);
        p.lineTo(21, 21);
        break;
    case Glyph::refresh:
        p.arcMoveTo(QRectF(5, 5, 14, 14), 45);
        p.arcTo(QRectF(5, 5, 14, 14), 45, 300);
        p.moveTo(18.5, 3.5);
        p.lineTo(18.5, 8);
        p.lineTo(14, 8);
        break;
    case Glyph::errorOutline:
        p.addEllipse(QRectF(3, 3, 18, 18));
        p.moveTo(12, 7.5);
        p.lineTo(12, 13);
        p.moveTo(12, 16.4);
        p.lineTo(12, 16.6);
        break;
    case Glyph::checkCircleOutline:
        p.addEllipse(QRectF(3, 3, 18, 18));
        p.moveTo(8, 12.3);
        p.lineTo(10.8, 15.1);
        p.lineTo(16.2, 9.6);
        break;
    case Glyph::home:
        p.moveTo(3, 11.5);
        p.lineTo(12, 4);
        p.lineTo(21, 11.5);
        p.moveTo(5.5, 9.5);
        p.lineTo(5.5, 20);
        p.lineTo(18.5, 20);
        p.lineTo(18.5, 9.5);
        p.moveTo(10, 20);
        p.lineTo(10, 14.5);
        p.lineTo(14, 14.5);
        p.lineTo(14, 20);
        break;
    case Glyph::exploreOff:
        // A compass with its needle, struck through.
        p.addEllipse(QRectF(3, 3, 18, 18));
        p.moveTo(15.5, 8.5);
        p.lineTo(13.5, 13.5);
        p.lineTo(8.5, 15.5);
        p.lineTo(10.5, 10.5);
        p.closeSubpath();
        p.moveTo(3, 3);
        p.lineTo(21, 21);
        break;
    case Glyph::searchOff:
        // A magnifier, struck through.
        p.addEllipse(QRectF(4, 4, 11, 11));
        p.moveTo(13.5, 13.5);
        p.lineTo(20, 20);
        p.moveTo(3, 3);
        p.lineTo(21, 21);
        break;
    case Glyph::inbox:
        p.addRoundedRect(QRectF(4, 4, 16, 16), 2, 2);
        p.moveTo(4, 14);
        p.lineTo(8.5, 14);
        p.cubicTo(8.5, 16, 10, 17, 12, 17);
        p.cubicTo(14, 17, 15.5, 16, 15.5, 14);
        p.lineTo(20, 14);
        break;
    }
    return p;
}

class GlyphEngine final : public QIconEngine {
public:
    explicit GlyphEngine(Glyph glyph) : glyph_(glyph) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const double side = std::min(rect.width(), rect.height());
        painter->translate(rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0);
        painter->scale(side / 24.0, side / 24.0);
        QPen pen(Qt::black, 2.0);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(glyphPath(glyph_));
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap image(size);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return image;
    }

    QIconEngine* clone() const override { return new GlyphEngine(glyph_); }
    QString key() const override { return QStringLiteral("vrex-glyph"); }

private:
    Glyph glyph_;
};

}  // namespace

QIcon glyphIcon(Glyph glyph)
{
    return QIcon(new GlyphEngine(glyph));
}

void paintIcon(QPainter& painter, const QRectF& target, const QIcon& icon, const QColor& colour)
{
    if (icon.isNull() || target.isEmpty()) return;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize pixels = (target.size() * ratio).toSize();
    QPixmap image = icon.pixmap(pixels, 1.0);
    if (image.isNull()) return;
    {
        QPainter tint(&image);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(image.rect(), colour);
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, image, QRectF(image.rect()));
    painter.restore();
}

}  // namespace vrex
