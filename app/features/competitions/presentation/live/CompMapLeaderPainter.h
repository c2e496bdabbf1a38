#pragma once

// The thin white lines from the pins that were pushed aside back to their true spots, with a dot
// on each spot; lines and dots keep their screen size at every zoom.
#include <QPointF>

#include <vector>

class QPainter;

namespace vrex {

namespace compMapLeaderLook {
inline constexpr double opacity = 0.85;
inline constexpr double width = 1.5;
inline constexpr double dotRadius = 2.2;
}  // namespace compMapLeaderLook

class CompMapLeaderPainter {
public:
    // Spots and pin centres in content pixels; `scale` the zoom now.
    CompMapLeaderPainter(std::vector<QPointF> spots, std::vector<QPointF> shown, double scale);

    // Paints on a painter whose unit is one content pixel.
    void paint(QPainter& painter) const;
    // Whether a painter for other lists or another scale draws something else.
    bool shouldRepaint(const CompMapLeaderPainter& old) const;

private:
    std::vector<QPointF> spots_;
    std::vector<QPointF> shown_;
    double scale_;
};

}  // namespace vrex
