/*
 * Turns a Glyph into vector paths in a 24 by 24 box and paints them, directly or as tinted
 * pictures. shapeOf finds the paths; paintGlyph draws them straight in the wanted colour, while
 * glyphIcon wraps them in a QIcon whose black picture paintIcon recolours. A shape with a cut has
 * to go by way of a picture, since cutting erases pixels. The icon map and the pixmap cache are
 * shared state, used on the GUI thread alone; other threads draw afresh.
 */
#include "core/widgets/Icons.h"

#include "core/widgets/GlyphShapes.h"

#include <QCoreApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmapCache>
#include <QThread>

#include <algorithm>
#include <unordered_map>

namespace vrex {

namespace glyphShapes {

// Starts a new subpath with moveTo, so several calls on one path give separate lines. Closing
// joins the last point to the first with a proper corner instead of two line ends.
void addPolyline(QPainterPath& path, std::initializer_list<QPointF> points, bool closed)
{
    bool first = true;
    for (const QPointF& point : points) {
        if (first) {
            path.moveTo(point);
            first = false;
        } else {
            path.lineTo(point);
        }
    }
    if (closed) path.closeSubpath();
}

void addRing(QPainterPath& path)
{
    path.addEllipse(QRectF(3, 3, 18, 18));
}

void addStrike(QPainterPath& path)
{
    addPolyline(path, {{3, 3}, {21, 21}});
}

void addPoint(QPainterPath& path, QPointF centre)
{
    addPolyline(path, {{centre.x(), centre.y() - 0.1}, {centre.x(), centre.y() + 0.1}});
}

// Navigation, states and errors: outlines.
std::optional<GlyphShape> kitGlyphShape(Glyph glyph)
{
    GlyphShape shape;
    QPainterPath& p = shape.stroke;
    switch (glyph) {
    case Glyph::arrowBack:
        // The shaft ends at 4.5, just short of the head's tip at 4, so its round cap does not
        // stick out past the tip.
        addPolyline(p, {{20, 12}, {4.5, 12}});
        addPolyline(p, {{11, 5}, {4, 12}, {11, 19}});
        break;
    case Glyph::close:
        addPolyline(p, {{6, 6}, {18, 18}});
        addPolyline(p, {{18, 6}, {6, 18}});
        break;
    case Glyph::cloudOff:
        // Two open pieces rather than one closed outline: the breaks lie near the upper left and
        // lower right, where the strike passes.
        p.moveTo(8.5, 8);
        p.cubicTo(5.5, 8.5, 3.5, 10.5, 3.5, 13.5);
        p.cubicTo(3.5, 16.5, 5.8, 18.5, 8.5, 18.5);
        p.lineTo(17, 18.5);
        p.moveTo(20.2, 17);
        p.cubicTo(21.3, 16.2, 21.5, 15, 21.5, 14.3);
        p.cubicTo(21.5, 12.3, 20, 10.8, 18.2, 10.6);
        p.cubicTo(17.6, 7.4, 15, 5, 12, 5);
        p.cubicTo(11, 5, 10.2, 5.2, 9.5, 5.6);
        addStrike(p);
        break;
    case Glyph::cloudUpload:
        p.moveTo(8, 18.5);
        p.lineTo(17.5, 18.5);
        p.cubicTo(19.9, 18.5, 21.5, 16.8, 21.5, 14.6);
        p.cubicTo(21.5, 12.5, 20, 10.9, 18.1, 10.7);
        p.cubicTo(17.5, 7.4, 15, 5, 12, 5);
        p.cubicTo(9.4, 5, 7.3, 6.6, 6.5, 8.8);
        p.cubicTo(4.4, 9.4, 2.5, 11.3, 2.5, 13.8);
        p.cubicTo(2.5, 16.4, 5, 18.5, 8, 18.5);
        addPolyline(p, {{12, 15.5}, {12, 10}});
        addPolyline(p, {{9.5, 12.4}, {12, 9.9}, {14.5, 12.4}});
        break;
    case Glyph::refresh:
        // arcTo would draw a line from the current point to the arc's start, hence arcMoveTo
        // first. Angles run anticlockwise from the right, so 45 plus 300 ends at 345 and leaves a
        // gap of 60 degrees at the right for the arrowhead.
        p.arcMoveTo(QRectF(5, 5, 14, 14), 45);
        p.arcTo(QRectF(5, 5, 14, 14), 45, 300);
        addPolyline(p, {{18.5, 3.5}, {18.5, 8}, {14, 8}});
        break;
    case Glyph::errorOutline:
        addRing(p);
        addPolyline(p, {{12, 7.5}, {12, 13}});
        addPoint(p, {12, 16.5});
        break;
    case Glyph::checkCircleOutline:
        addRing(p);
        addPolyline(p, {{8, 12.3}, {10.8, 15.1}, {16.2, 9.6}});
        break;
    case Glyph::home:
        addPolyline(p, {{3, 11.5}, {12, 4}, {21, 11.5}});
        addPolyline(p, {{5.5, 9.5}, {5.5, 20}, {18.5, 20}, {18.5, 9.5}});
        addPolyline(p, {{10, 20}, {10, 14.5}, {14, 14.5}, {14, 20}});
        break;
    case Glyph::exploreOff:
        // A compass with its needle, struck through.
        addRing(p);
        addPolyline(p, {{15.5, 8.5}, {13.5, 13.5}, {8.5, 15.5}, {10.5, 10.5}}, true);
        addStrike(p);
        break;
    case Glyph::searchOff:
        // A magnifier, struck through.
        p.addEllipse(QRectF(4, 4, 11, 11));
        addPolyline(p, {{13.5, 13.5}, {20, 20}});
        addStrike(p);
        break;
    case Glyph::inbox:
        p.addRoundedRect(QRectF(4, 4, 16, 16), 2, 2);
        p.moveTo(4, 14);
        p.lineTo(8.5, 14);
        p.cubicTo(8.5, 16, 10, 17, 12, 17);
        p.cubicTo(14, 17, 15.5, 16, 15.5, 14);
        p.lineTo(20, 14);
        break;
    case Glyph::wall:
        addPolyline(p, {{5, 21}, {8, 3}, {19, 3}, {19, 21}}, true);
        for (const QPointF hold : {QPointF(11, 7.5), QPointF(15.5, 11), QPointF(10, 14.5), QPointF(14.5, 17.5)}) {
            shape.fill.addEllipse(hold, 1.6, 1.6);
        }
        break;
    case Glyph::timer:
        p.addEllipse(QPointF(12, 13.5), 7.5, 7.5);
        addPolyline(p, {{9.5, 2.5}, {14.5, 2.5}});
        addPolyline(p, {{12, 13.5}, {12, 9}});
        addPolyline(p, {{18.2, 6.5}, {19.6, 5.1}});
        break;
    case Glyph::event:
        p.addRoundedRect(QRectF(3.5, 5, 17, 15.5), 2.5, 2.5);
        addPolyline(p, {{3.5, 9.5}, {20.5, 9.5}});
        addPolyline(p, {{8, 3}, {8, 6.5}});
        addPolyline(p, {{16, 3}, {16, 6.5}});
        shape.fill.addRoundedRect(QRectF(13.5, 13.5, 4, 4), 0.8, 0.8);
        break;
    case Glyph::emojiEvents:
        // The cup, its two handles, the stem and the base.
        p.moveTo(7, 3.5);
        p.lineTo(17, 3.5);
        p.lineTo(17, 9);
        p.cubicTo(17, 12.5, 14.8, 14.5, 12, 14.5);
        p.cubicTo(9.2, 14.5, 7, 12.5, 7, 9);
        p.closeSubpath();
        // Both handles start at the top of their box; the sweep of 180 bulges to the left, the one
        // of -180 below to the right.
        p.arcMoveTo(QRectF(3, 5, 4.5, 5.5), 90);
        p.arcTo(QRectF(3, 5, 4.5, 5.5), 90, 180);
        p.arcMoveTo(QRectF(16.5, 5, 4.5, 5.5), 90);
        p.arcTo(QRectF(16.5, 5, 4.5, 5.5), 90, -180);
        addPolyline(p, {{12, 14.5}, {12, 18}});
        addPolyline(p, {{8, 20.5}, {16, 20.5}});
        addPolyline(p, {{9.5, 18}, {14.5, 18}});
        break;
    default:
        // Not a failure: it tells shapeOf to ask the next group.
        return std::nullopt;
    }
    return shape;
}

}  // namespace glyphShapes

namespace {

// Asks the groups in turn and takes the first answer. A glyph that none of them knows gives an
// empty shape, which draws nothing.
glyphShapes::GlyphShape shapeOf(Glyph glyph)
{
    if (auto shape = glyphShapes::kitGlyphShape(glyph)) return *shape;
    if (auto shape = glyphShapes::controlGlyphShape(glyph)) return *shape;
    if (auto shape = glyphShapes::badgeGlyphShape(glyph)) return *shape;
    if (auto shape = glyphShapes::socialGlyphShape(glyph)) return *shape;
    if (auto shape = glyphShapes::placesGlyphShape(glyph)) return *shape;
    if (auto shape = glyphShapes::notificationGlyphShape(glyph)) return *shape;
    if (auto shape = glyphShapes::generatorGlyphShape(glyph)) return *shape;
    return {};
}

// Maps the glyph's 24 by 24 box onto the largest square centred in the rectangle.
void placeGlyphBox(QPainter& painter, const QRectF& rect)
{
    // A rectangle of 60 by 36 at the origin gives a side of 36, a shift of 12 to the right and a
    // scale of 1.5. The painter stays transformed, so a caller that goes on using it must save and
    // restore it.
    const double side = std::min(rect.width(), rect.height());
    painter.translate(rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0);
    painter.scale(side / 24.0, side / 24.0);
}

QPen glyphPen(const QColor& colour, double width)
{
    // The width is in box units and grows with the painter's scale: 2 becomes 3 pixels at a scale
    // of 1.5.
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// Draws into the placed box. The cut clears what is under it: draw a shape with a cut on an image
// of its own.
void drawGlyphShape(QPainter& painter, const glyphShapes::GlyphShape& shape, const QColor& colour)
{
    painter.setRenderHint(QPainter::Antialiasing);
    if (!shape.fill.isEmpty()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawPath(shape.fill);
    }
    if (!shape.stroke.isEmpty()) {
        painter.setPen(glyphPen(colour, shape.strokeWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape.stroke);
    }
    // Comes last, because it has to erase the fill and stroke drawn above. In Clear mode the pen's
    // colour has no effect, only the area it covers.
    if (!shape.cut.isEmpty()) {
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.setPen(glyphPen(colour, 2.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape.cut);
    }
}

// Draws in black because paintIcon replaces the colour and keeps just the transparency. The shape
// is looked up once, when the engine is made, and reused for every size.
class GlyphEngine final : public QIconEngine {
public:
    explicit GlyphEngine(Glyph glyph) : glyph_(glyph), shape_(shapeOf(glyph)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // Clearing directly on the caller's painter would also erase the background there. The
        // picture is made in device pixels to stay sharp: a 24 by 24 rectangle at a ratio of 2
        // gets 48 by 48.
        if (!shape_.cut.isEmpty()) {
            const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
            painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
            return;
        }
        painter->save();
        placeGlyphBox(*painter, QRectF(rect));
        drawGlyphShape(*painter, shape_, Qt::black);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        QPixmap image(size);
        // A new pixmap's contents are undefined, so it has to be made transparent before the shape
        // is drawn.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        placeGlyphBox(painter, QRectF(QPointF(), QSizeF(size)));
        drawGlyphShape(painter, shape_, Qt::black);
        return image;
    }

    QIconEngine* clone() const override { return new GlyphEngine(glyph_); }
    QString key() const override { return QStringLiteral("vrex-glyph"); }

private:
    Glyph glyph_;
    glyphShapes::GlyphShape shape_;
};

}  // namespace

QIcon glyphIcon(Glyph glyph)
{
    // One icon per glyph on the GUI thread: the tinted pictures paintIcon keeps by icon then serve
    // every widget that shows the glyph (a list's new cards and each paint of a painted glyph
    // would otherwise draw it anew and fill the cache with copies). Never freed, so nothing of it
    // outlives the application's end in a destructor. Pictures drawn on workers make their own.
    const QCoreApplication* app = QCoreApplication::instance();
    // This test must come before the map is touched, as the map has no lock.
    if (!app || QThread::currentThread() != app->thread()) return QIcon(new GlyphEngine(glyph));
    static auto* icons = new std::unordered_map<int, QIcon>();
    // The first request for a glyph inserts a null icon here, which the next line fills in.
    QIcon& icon = (*icons)[static_cast<int>(glyph)];
    if (icon.isNull()) icon = QIcon(new GlyphEngine(glyph));
    return icon;
}

void paintGlyph(QPainter& painter, const QRectF& target, Glyph glyph, const QColor& colour)
{
    const glyphShapes::GlyphShape shape = shapeOf(glyph);
    // Goes through glyphIcon so that repeated paints find the same cache key and reuse the tinted
    // picture.
    if (!shape.cut.isEmpty()) {
        paintIcon(painter, target, glyphIcon(glyph), colour);
        return;
    }
    painter.save();
    placeGlyphBox(painter, target);
    drawGlyphShape(painter, shape, colour);
    painter.restore();
}

void paintIcon(QPainter& painter, const QRectF& target, const QIcon& icon, const QColor& colour)
{
    if (icon.isNull() || target.isEmpty()) return;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Device pixels, rounded: a target of 24 by 24 at a ratio of 1.5 gives 36 by 36.
    const QSize pixels = (target.size() * ratio).toSize();
    // The tinted picture of this icon at this size and colour, kept (an icon is painted again with
    // every paint of its card or row).
    const QString key = QStringLiteral("vrex-icon-%1-%2x%3-%4")
                            .arg(icon.cacheKey())
                            .arg(pixels.width())
                            .arg(pixels.height())
                            .arg(colour.rgba(), 0, 16);
    // The cache serves the GUI thread only (pictures are also painted on workers).
    const bool cached = QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
    QPixmap image;
    // The key holds everything the picture depends on, alpha included, so a changed size, colour
    // or screen ratio misses and draws a new one.
    if (!cached || !QPixmapCache::find(key, &image)) {
        // The size is already in device pixels; passing the real ratio instead of 1.0 would scale
        // it twice.
        image = icon.pixmap(pixels, 1.0);
        if (image.isNull()) return;
        {
            QPainter tint(&image);
            // SourceIn takes the colour from the fill and multiplies its alpha by the picture's,
            // so the shape and its soft edges remain while its own colours go. The block ends this
            // painter before the picture is cached or drawn.
            tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tint.fillRect(image.rect(), colour);
        }
        if (cached) QPixmapCache::insert(key, image);
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Fits the whole picture into the target in logical units, which evens out the rounding of its
    // pixel size.
    painter.drawPixmap(target, image, QRectF(image.rect()));
    painter.restore();
}

}  // namespace vrex
