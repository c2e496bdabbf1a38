#pragma once

#include "core/theme/AppColors.h"

#include <QList>
#include <QPointF>
#include <QSizeF>

class QPainter;

namespace vrex {

namespace pathLook {
inline constexpr double shadowWidth = 10;
inline constexpr double shadowOpacity = 0.35;
inline constexpr QColor lineBlue = brand::lightBlue;
inline constexpr double lineWidth = 6;
}  // namespace pathLook

// The line being drawn (photo fractions scaled by the canvas): a wide dark shadow under a blue
// stroke, round at its ends and bends. Nothing for fewer than two points.
class PathPainter {
public:
    explicit PathPainter(QList<QPointF> points) : points_(std::move(points)) {}

    void paint(QPainter& painter, QSizeF size) const;
    // The line grows while it is drawn: always.
    bool shouldRepaint(const PathPainter&) const { return true; }

private:
    QList<QPointF> points_;
};

}  // namespace vrex
