/*
 * Draws a QrMatrix as vector paths, either with round dots and eyes or as plain squares, and can
 * render a text straight to an image. Both painters fit the largest centred square into the
 * target, divide it by the module count and collect shapes in paths before filling them.
 * renderQrCode encodes the text, reserves the quiet zone and hands the remaining square to
 * paintQrCode.
 */
#include "core/qr/QrPainter.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>

namespace vrex {

namespace qrPainterShapes {

// The three finder patterns' top-left modules.
std::array<QPoint, 3> finderOrigins(int size)
{
    // At size 21 this is 14, so the far eyes cover modules 14 to 20.
    const int far = size - QrMatrix::finderSize;
    return {QPoint(0, 0), QPoint(far, 0), QPoint(0, far)};
}

// One eye: the ring (odd-even filled between two circles) and the dot in its middle.
void addEye(QPainterPath& path, const QPointF& centre, double module)
{
    // With modules 10 wide the radii are 35, 25 and 15: odd-even filling paints from 25 to 35,
    // leaves 15 to 25 clear and paints the dot inside 15.
    const double outer = QrMatrix::finderSize * module / 2.0;
    const double inner = outer - module;
    const double dot = 1.5 * module;
    path.addEllipse(centre, outer, outer);
    path.addEllipse(centre, inner, inner);
    path.addEllipse(centre, dot, dot);
}

}  // namespace qrPainterShapes

void paintQrCode(QPainter& painter, const QRectF& target, const QrMatrix& matrix, const QColor& colour)
{
    const int size = matrix.size();
    if (size <= 0 || target.isEmpty()) return;
    // A target 210 wide and 300 high gives a side of 210, and the code starts 45 below the
    // target's top; at 21 modules each is 10 wide.
    const double side = std::min(target.width(), target.height());
    const QPointF origin(target.center().x() - side / 2.0, target.center().y() - side / 2.0);
    const double module = side / size;

    // The eyes go into a path of their own: their ring and dot overlap, so it is filled odd-even.
    QPainterPath eyes;
    eyes.setFillRule(Qt::OddEvenFill);
    for (const QPoint& finder : qrPainterShapes::finderOrigins(size)) {
        const QPointF centre = origin + QPointF((finder.x() + QrMatrix::finderSize / 2.0) * module,
                                                (finder.y() + QrMatrix::finderSize / 2.0) * module);
        qrPainterShapes::addEye(eyes, centre, module);
    }
    QPainterPath dots;
    dots.setFillRule(Qt::WindingFill);
    const double radius = module / 2.0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Finder modules are left out because the eyes already cover them; a dot there would
            // fill the clear ring.
            if (!matrix.isDark(x, y) || matrix.inFinder(x, y)) continue;
            dots.addEllipse(origin + QPointF((x + 0.5) * module, (y + 0.5) * module), radius, radius);
        }
    }

    // Saving and restoring gives the caller's painter back its own pen, brush and render hints.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPath(eyes);
    painter.drawPath(dots);
    painter.restore();
}

void paintQrSquares(QPainter& painter, const QRectF& target, const QrMatrix& matrix, const QColor& colour)
{
    const int size = matrix.size();
    if (size <= 0 || target.isEmpty()) return;
    const double side = std::min(target.width(), target.height());
    const QPointF origin(target.center().x() - side / 2.0, target.center().y() - side / 2.0);
    const double module = side / size;
    // One path of all dark modules, so neighbouring squares join without hairline seams.
    QPainterPath dark;
    dark.setFillRule(Qt::WindingFill);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            if (matrix.isDark(x, y)) dark.addRect(QRectF(origin.x() + x * module, origin.y() + y * module, module, module));
        }
    }
    painter.save();
    // Without antialiasing no edge pixel is blended with the background, which keeps the squares'
    // edges sharp.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPath(dark);
    painter.restore();
}

QImage renderQrCode(const QString& text, int size, const QColor& colour, const QColor& background, int quietModules)
{
    const std::optional<QrMatrix> matrix = QrMatrix::encode(text);
    // An empty or too long text has no matrix, and a picture without pixels cannot be painted on;
    // both give a null image.
    if (!matrix || size <= 0) return {};
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QPainter painter(&image);
    // The quiet zone counts on both sides, and a negative one counts as 0. For 290 pixels, 21
    // modules and a zone of 4, a module is 290 / 29 = 10 wide, the inset is 40 and the code gets
    // 210 pixels.
    const double module = static_cast<double>(size) / (matrix->size() + 2 * std::max(0, quietModules));
    const double inset = module * std::max(0, quietModules);
    paintQrCode(painter, QRectF(inset, inset, size - 2 * inset, size - 2 * inset), *matrix, colour);
    // Painting has to end before the image is returned, while the painter is still attached to it.
    painter.end();
    return image;
}

}  // namespace vrex
