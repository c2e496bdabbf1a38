#include "features/accounts/presentation/ProviderMarks.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <array>

namespace vrex {

namespace {

// The marks are built in a square of this many units: fine enough that the curves keep their shape
// through the path operations, which work on straight segments.
constexpr double providerMarkUnits = 1000;

namespace googleMarkShape {
// Google's four brand colours.
constexpr QColor red(0xEA, 0x43, 0x35);
constexpr QColor yellow(0xFB, 0xBC, 0x05);
constexpr QColor green(0x34, 0xA8, 0x53);
constexpr QColor blue(0x42, 0x85, 0xF4);
// In fractions of the square: the ring's inner radius (the outer one is 0.5) and the half height
// of the bar that closes the "G" on the right.
constexpr double innerRadius = 0.3;
constexpr double barHalfHeight = 0.1;
// Where each colour's part of the ring starts and ends, in degrees counter-clockwise from three
// o'clock; the opening of the "G" lies between the bar and the red part.
constexpr double redFrom = 42;
constexpr double redTo = 148;
constexpr double yellowTo = 214;
constexpr double greenTo = 318;
constexpr double blueTo = 372;  // past three o'clock, into the bar
}  // namespace googleMarkShape

// A part of the ring between two angles, in the design square.
QPainterPath googleRingPart(double fromDegrees, double toDegrees)
{
    const QRectF outer(0, 0, providerMarkUnits, providerMarkUnits);
    const double inset = (0.5 - googleMarkShape::innerRadius) * providerMarkUnits;
    const QRectF inner = outer.adjusted(inset, inset, -inset, -inset);
    QPainterPath part;
    part.arcMoveTo(outer, fromDegrees);
    part.arcTo(outer, fromDegrees, toDegrees - fromDegrees);
    part.arcTo(inner, toDegrees, fromDegrees - toDegrees);
    part.closeSubpath();
    return part;
}

// The design square mapped onto the target, kept square and centred.
QTransform designSquareOnto(const QRectF& target)
{
    const double side = std::min(target.width(), target.height());
    const QPointF origin = target.center() - QPointF(side / 2, side / 2);
    return QTransform::fromTranslate(origin.x(), origin.y()).scale(side / providerMarkUnits, side / providerMarkUnits);
}

// Google's "G" in the design square, one path per colour: red, yellow, green, blue.
std::array<QPainterPath, 4> googleMarkParts()
{
    namespace g = googleMarkShape;
    const double u = providerMarkUnits;
    // The blue part of the ring joined with the bar from the centre to the outer edge, which the
    // ring's outer circle rounds off.
    QPainterPath bar;
    bar.addRect(QRectF(0.5 * u, (0.5 - g::barHalfHeight) * u, 0.5 * u, 2 * g::barHalfHeight * u));
    QPainterPath disc;
    disc.addEllipse(QRectF(0, 0, u, u));
    const QPainterPath blue = googleRingPart(g::greenTo, g::blueTo).united(bar.intersected(disc));
    return {googleRingPart(g::redFrom, g::redTo), googleRingPart(g::redTo, g::yellowTo),
            googleRingPart(g::yellowTo, g::greenTo), blue};
}

// Apple's apple in the design square: the body with the bite taken out of its right side, and the leaf.
QPainterPath appleMarkShape()
{
    QPainterPath body;
    body.moveTo(0.50, 0.29);
    body.cubicTo(0.56, 0.25, 0.66, 0.21, 0.76, 0.24);
    body.cubicTo(0.86, 0.27, 0.93, 0.36, 0.95, 0.45);
    body.cubicTo(0.97, 0.62, 0.90, 0.80, 0.80, 0.91);
    body.cubicTo(0.74, 0.98, 0.66, 1.00, 0.60, 0.97);
    body.cubicTo(0.55, 0.95, 0.45, 0.95, 0.40, 0.97);
    body.cubicTo(0.34, 1.00, 0.26, 0.98, 0.20, 0.91);
    body.cubicTo(0.10, 0.80, 0.03, 0.62, 0.05, 0.45);
    body.cubicTo(0.07, 0.33, 0.16, 0.24, 0.28, 0.23);
    body.cubicTo(0.36, 0.22, 0.44, 0.25, 0.50, 0.29);
    body.closeSubpath();

    QPainterPath bite;
    bite.addEllipse(QPointF(1.0, 0.53), 0.16, 0.16);

    QPainterPath leaf;
    leaf.moveTo(0.50, 0.22);
    leaf.cubicTo(0.50, 0.12, 0.58, 0.03, 0.70, 0.02);
    leaf.cubicTo(0.70, 0.12, 0.62, 0.21, 0.50, 0.22);
    leaf.closeSubpath();

    const QTransform design = QTransform::fromScale(providerMarkUnits, providerMarkUnits);
    QPainterPath apple = design.map(body).subtracted(design.map(bite));
    apple.addPath(design.map(leaf));
    return apple;
}

}  // namespace

void paintGoogleMark(QPainter& painter, const QRectF& square)
{
    namespace g = googleMarkShape;
    static const std::array<QPainterPath, 4> parts = googleMarkParts();
    static const std::array<QColor, 4> colours = {g::red, g::yellow, g::green, g::blue};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setTransform(designSquareOnto(square), true);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        painter.setBrush(colours[i]);
        painter.drawPath(parts[i]);
    }
    painter.restore();
}

void paintAppleMark(QPainter& painter, const QRectF& square, const QColor& color)
{
    static const QPainterPath apple = appleMarkShape();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.setTransform(designSquareOnto(square), true);
    painter.drawPath(apple);
    painter.restore();
}

}  // namespace vrex
