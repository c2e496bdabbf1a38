/*
 * Draws four icons as vector outlines. introStepIcon wraps a glyph in an icon engine, and the
 * engine builds the path from fixed coordinates whenever it paints, scaled to the size asked for.
 * Requests for a pixmap go through the same paint routine, so both ways give the same drawing.
 */
#include "features/generator/presentation/library/IntroStepIcons.h"

#include "core/widgets/GlyphShapes.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace vrex {

namespace {

// With closed set, the last point is joined to the first. Only the label's outline needs that; the
// other glyphs are made of open strokes.
QPainterPath introStepPolyline(std::initializer_list<QPointF> points, bool closed = false)
{
    QPainterPath path;
    glyphShapes::addPolyline(path, points, closed);
    return path;
}

// The stroked outline of the glyph in the 24 by 24 box.
QPainterPath introStepPath(IntroStepGlyph glyph)
{
    QPainterPath path;
    switch (glyph) {
    case IntroStepGlyph::label:
        path.addPath(introStepPolyline({{3, 7}, {15, 7}, {21, 12}, {15, 17}, {3, 17}}, true));
        path.addEllipse(QPointF(7.5, 12), 1.2, 1.2);
        break;
    case IntroStepGlyph::height:
        path.addPath(introStepPolyline({{5, 3}, {19, 3}}));
        path.addPath(introStepPolyline({{5, 21}, {19, 21}}));
        path.addPath(introStepPolyline({{12, 6}, {12, 18}}));
        path.addPath(introStepPolyline({{8.5, 9.5}, {12, 6}, {15.5, 9.5}}));
        path.addPath(introStepPolyline({{8.5, 14.5}, {12, 18}, {15.5, 14.5}}));
        break;
    case IntroStepGlyph::touch:
        path.addEllipse(QPointF(10, 6.5), 3.5, 3.5);
        path.addPath(introStepPolyline({{10, 21}, {10, 6.5}}));
        path.addPath(introStepPolyline({{10, 12}, {13, 11}, {16, 12}, {18, 14}, {18, 19}, {16, 21}}));
        break;
    case IntroStepGlyph::verticalCentre:
        path.addPath(introStepPolyline({{3, 12}, {21, 12}}));
        path.addPath(introStepPolyline({{12, 2}, {12, 8.5}}));
        path.addPath(introStepPolyline({{9, 5.5}, {12, 8.5}, {15, 5.5}}));
        path.addPath(introStepPolyline({{12, 22}, {12, 15.5}}));
        path.addPath(introStepPolyline({{9, 18.5}, {12, 15.5}, {15, 18.5}}));
        break;
    }
    return path;
}

class IntroStepEngine final : public QIconEngine {
public:
    explicit IntroStepEngine(IntroStepGlyph glyph) : glyph_(glyph) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The shorter side sets the scale and the rest is split evenly: in a 48 by 24 rectangle
        // the side is 24 and the drawing moves 12 to the right.
        const double side = std::min(rect.width(), rect.height());
        painter->translate(rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0);
        painter->scale(side / 24.0, side / 24.0);
        // The pen is scaled with the painter, so its width is in box units: at 18 pixels the
        // factor is 0.75 and the line is 1.5 pixels wide.
        QPen pen(Qt::black, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter->setPen(pen);
        // Without this, a brush left on the painter would fill the closed outlines.
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(introStepPath(glyph_));
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap out(size);
        // A new pixmap has undefined contents, so it is cleared before the strokes are drawn.
        out.fill(Qt::transparent);
        QPainter painter(&out);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return out;
    }

    QIconEngine* clone() const override { return new IntroStepEngine(glyph_); }
    QString key() const override { return QStringLiteral("vrex-intro-step"); }

private:
    IntroStepGlyph glyph_;
};

}  // namespace

QIcon introStepIcon(IntroStepGlyph glyph)
{
    // QIcon takes ownership of the engine and deletes it.
    return QIcon(new IntroStepEngine(glyph));
}

}  // namespace vrex
