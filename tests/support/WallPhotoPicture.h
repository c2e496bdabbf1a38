#pragma once

// A picture that looks like a photo of a climbing wall, for the tests that show photos: a panel
// in a warm gradient with resin holds placed along two irrational steps, so that every size and
// seed gives the same picture on every machine. What differs between tests is its look.
#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPointF>

#include <cmath>

namespace vrex::testing {

struct WallPhotoLook {
    QColor top = QColor(0xC9, 0xBF, 0xAE);
    QColor bottom = QColor(0x7E, 0x76, 0x6A);
    int holds = 36;
    // How many of the resin colours the holds take in turn (at most four).
    int colours = 4;
    // Where the holds start from the edges and how far they spread, as shares of each side.
    double from = 0.05;
    double across = 0.9;
    // The holds' half widths and heights, as shares of the picture's width.
    double holdWidth = 0.016;
    double holdHeight = 0.012;
    // Moves the holds and their colours along, for pictures that differ.
    int seed = 0;
};

inline QImage wallPhotoPicture(int width, int height, const WallPhotoLook& look = {})
{
    QImage wall(width, height, QImage::Format_RGB32);
    QPainter p(&wall);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient panel(0, 0, width, height);
    panel.setColorAt(0, look.top);
    panel.setColorAt(1, look.bottom);
    p.fillRect(wall.rect(), panel);
    p.setPen(Qt::NoPen);
    const QColor resin[] = {QColor(0xD9, 0x6C, 0x2B), QColor(0x3E, 0x6E, 0x9E), QColor(0x5A, 0x3C, 0x2E), QColor(0x7A, 0x9E, 0x3E)};
    const int seed = look.seed;
    for (int i = 0; i < look.holds; ++i) {
        p.setBrush(resin[(i + seed) % look.colours]);
        const double x = width * (look.from + look.across * std::fmod((i + seed) * 0.618, 1.0));
        const double y = height * (look.from + look.across * std::fmod((i + 2 * seed) * 0.377, 1.0));
        p.drawEllipse(QPointF(x, y), width * look.holdWidth, width * look.holdHeight);
    }
    return wall;
}

}  // namespace vrex::testing
