#pragma once

#include <QPointF>

#include <vector>

namespace vrex {

// The climbing figure of the loader at one point of its loop (t from 0 to 1), in a square of
// 100 by 100 units. Each half of the loop the holds slide 30 units down the wall, the body bobs,
// and the hands and feet swap high and low.
struct ClimberPose {
    struct Hold {
        double y;
        double opacity;  // of the painted colour, already faded near the wall's ends
    };

    QPointF hip;
    QPointF shoulder;
    QPointF head;
    QPointF firstHand;
    QPointF secondHand;
    QPointF firstFoot;
    QPointF secondFoot;
    std::vector<Hold> holds;

    static constexpr double wallX = 78;
    static constexpr double wallTop = 4;
    static constexpr double wallBottom = 96;
    static constexpr double holdRadius = 4;
    static constexpr double headRadius = 7;
    static constexpr double armBend = 9;
    static constexpr double legBend = 12;
};

ClimberPose climberPoseAt(double t);

// The control point of a limb from p to q bent by `bend` units: the midpoint, moved left.
QPointF limbControlPoint(QPointF p, QPointF q, double bend);

}  // namespace vrex
