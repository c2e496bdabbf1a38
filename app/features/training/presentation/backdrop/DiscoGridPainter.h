#pragma once

#include <QColor>
#include <QPointF>
#include <QSizeF>
#include <QtGlobal>

#include <vector>

class QImage;

namespace vrex {

// One frame of the disco backdrop: a light grid whose vertical lines brighten in a band sweeping
// left to right every 6.4 s, twinkling diamonds at some crossings and a vignette, all in one colour
// and all breathing with the beat. Plain values in, so a frame is the same for the same inputs.
struct DiscoGridFrame {
    QColor colour;
    double pulse = 0;      // 0 at each beat's start and end, 1 in its middle
    double seconds = 0;    // the backdrop's own time, never reset
    double intensity = 0;  // clamped to 0..1
};

// Where the grid's lines and twinkling crossings fall over an area.
struct DiscoGridLayout {
    std::vector<double> columns;  // x of the vertical lines
    std::vector<double> rows;     // y of the horizontal lines
    struct Sparkle {
        QPointF at;
        int hash = 0;  // its own twinkle phase
    };
    std::vector<Sparkle> sparkles;
    // The vignette's shape per pixel, row by row: 0 up to 0.55 of its radius from the centre,
    // rising to 255 at the radius and beyond; the frame scales it by its edge alpha.
    std::vector<quint8> vignette;
    int width = 0;
    int height = 0;
};

class DiscoGridPainter {
public:
    static constexpr double kStep = 28;
    static constexpr double kSweepSeconds = 4;  // the band's pace: 1.6 widths per 6.4 s

    static DiscoGridLayout layout(QSizeF area);

    // The frame's values, each clamped as drawn.
    static double base(const DiscoGridFrame& frame);
    static double sweep(const DiscoGridFrame& frame);
    static double columnAlpha(const DiscoGridFrame& frame, double x, double width);
    static double rowAlpha(const DiscoGridFrame& frame);
    static double sparkleAlpha(const DiscoGridFrame& frame, int hash);
    static double sparkleHalfWidth(const DiscoGridFrame& frame, int hash);
    static double vignetteEdgeAlpha(const DiscoGridFrame& frame);

    // Draws the frame into the image (premultiplied ARGB32, cleared first), whose size is the area;
    // the layout is the area's (layout(area)). The lines are blended straight into the pixels: one
    // painter call per line costs far more on a large image.
    static void render(QImage& target, const DiscoGridLayout& grid, const DiscoGridFrame& frame);
};

}  // namespace vrex
