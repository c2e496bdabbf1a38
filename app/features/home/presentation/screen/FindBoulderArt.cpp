#include "features/home/presentation/screen/FindBoulderArt.h"

#include "core/theme/AppColors.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace vrex {

namespace findBoulderArtMetrics {
// The scene is laid out on a 400 × 200 canvas and scaled to cover the target.
inline constexpr double canvasWidth = 400;
inline constexpr double canvasHeight = 200;
inline constexpr QColor skyTop = argb(0xFF2B3A67);
inline constexpr QColor skyBottom = argb(0xFF496A9C);
inline constexpr QColor panelLeft = argb(0xFFD9CBB3);
inline constexpr QColor panelMiddle = argb(0xFFC7B79C);
inline constexpr QColor panelRight = argb(0xFFE3D7C3);
inline constexpr QColor mat = argb(0xFF3A3F4B);
inline constexpr QColor seam = argb(0x33000000);
inline constexpr QColor boltHole = argb(0x55000000);
inline constexpr QColor lightGlow = argb(0x66FFF4D6);
}  // namespace findBoulderArtMetrics

namespace {

struct FindBoulderHold {
    double x;
    double y;
    double size;
    QColor colour;
    double turn;  // radians
};

// Hold colours of a typical gym: blue, orange, green, pink, yellow, purple.
constexpr std::array<QColor, 6> findBoulderHoldColours{brand::blue, argb(0xFFF97316), brand::successGreen,
                                                       argb(0xFFEC4899), argb(0xFFFACC15), argb(0xFF8B5CF6)};

// A fixed scatter (no randomness, so every card looks the same).
std::vector<FindBoulderHold> findBoulderHolds()
{
    std::vector<FindBoulderHold> holds;
    for (int i = 0; i < 34; ++i) {
        const double fx = std::fmod(0.137 + i * 0.6180339887, 1.0);
        const double fy = std::fmod(0.211 + i * 0.4142135623, 1.0);
        const double size = 7.0 + std::fmod(i * 3.7, 9.0);
        holds.push_back({18 + fx * 364, 22 + fy * 140, size, findBoulderHoldColours[static_cast<std::size_t>(i) % findBoulderHoldColours.size()],
                         i * 0.9});
    }
    return holds;
}

// One hold: a rounded blob, lit from the top left.
void paintFindBoulderHold(QPainter& painter, const FindBoulderHold& hold)
{
    painter.save();
    painter.translate(hold.x, hold.y);
    painter.rotate(hold.turn * 180.0 / std::numbers::pi);
    QPainterPath blob;
    const double s = hold.size;
    blob.moveTo(-s, 0);
    blob.cubicTo(-s, -s * 0.9, s * 0.6, -s * 1.1, s, -s * 0.2);
    blob.cubicTo(s * 1.3, s * 0.5, s * 0.2, s * 0.9, -s * 0.4, s * 0.7);
    blob.cubicTo(-s * 0.9, s * 0.55, -s, s * 0.3, -s, 0);
    QRadialGradient shade(QPointF(-s * 0.35, -s * 0.35), s * 1.6);
    shade.setColorAt(0, hold.colour.lighter(130));
    shade.setColorAt(1, hold.colour.darker(125));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 50));
    painter.drawPath(blob.translated(1.5, 2));
    painter.setBrush(shade);
    painter.drawPath(blob);
    painter.restore();
}

}  // namespace

void paintFindBoulderArt(QPainter& painter, const QRectF& target)
{
    namespace m = findBoulderArtMetrics;
    painter.save();
    painter.setClipRect(target);
    painter.setRenderHint(QPainter::Antialiasing);
    // Cover: scale the canvas to fill the target, centred.
    const double scale = std::max(target.width() / m::canvasWidth, target.height() / m::canvasHeight);
    painter.translate(target.center());
    painter.scale(scale, scale);
    painter.translate(-m::canvasWidth / 2, -m::canvasHeight / 2);

    QLinearGradient sky(0, 0, 0, m::canvasHeight);
    sky.setColorAt(0, m::skyTop);
    sky.setColorAt(1, m::skyBottom);
    painter.fillRect(QRectF(0, 0, m::canvasWidth, m::canvasHeight), sky);

    // Three panels: a slab on the left, an overhang in the middle, a vertical wall on the right.
    painter.setPen(Qt::NoPen);
    const QPolygonF left({QPointF(0, 12), QPointF(140, 4), QPointF(150, 176), QPointF(0, 176)});
    const QPolygonF middle({QPointF(140, 4), QPointF(270, 0), QPointF(250, 176), QPointF(150, 176)});
    const QPolygonF right({QPointF(270, 0), QPointF(400, 8), QPointF(400, 176), QPointF(250, 176)});
    painter.setBrush(m::panelLeft);
    painter.drawPolygon(left);
    painter.setBrush(m::panelMiddle);
    painter.drawPolygon(middle);
    painter.setBrush(m::panelRight);
    painter.drawPolygon(right);
    painter.setPen(QPen(m::seam, 1.2));
    painter.drawLine(QPointF(140, 4), QPointF(150, 176));
    painter.drawLine(QPointF(270, 0), QPointF(250, 176));
    // The bolt-hole grid.
    painter.setPen(Qt::NoPen);
    painter.setBrush(m::boltHole);
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 20; ++column) painter.drawEllipse(QPointF(10 + column * 20, 20 + row * 20), 1.1, 1.1);
    }
    for (const FindBoulderHold& hold : findBoulderHolds()) paintFindBoulderHold(painter, hold);
    // The mat along the floor and the light from above.
    painter.setBrush(m::mat);
    painter.drawRect(QRectF(0, 176, m::canvasWidth, m::canvasHeight - 176));
    QRadialGradient glow(QPointF(m::canvasWidth * 0.55, -20), m::canvasWidth * 0.6);
    glow.setColorAt(0, m::lightGlow);
    glow.setColorAt(1, QColor(255, 244, 214, 0));
    painter.fillRect(QRectF(0, 0, m::canvasWidth, m::canvasHeight), glow);
    painter.restore();
}

}  // namespace vrex
