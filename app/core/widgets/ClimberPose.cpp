/*
 * Computes the figure's joints and the visible holds from the loop position alone, keeping no
 * state, so the same position gives the same pose.
 */
#include "core/widgets/ClimberPose.h"

#include "platform/motion/Curves.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vrex {

ClimberPose climberPoseAt(double t)
{
    const double d = 2 * t;
    const double n = std::floor(d);
    const double p = d - n;
    const bool odd = static_cast<long long>(n) % 2 != 0;
    const double e = motion::curves::easeInOut(p);
    const double bob = 2.5 * std::sin(std::numbers::pi * p);

    ClimberPose pose;
    for (int k = -1; k <= 4; ++k) {
        // Holds lie 30 apart and slide by 30, so each half ends on the picture the next begins
        // with.
        const double y = 30 * k + 30 * e;
        if (y < 2 || y > 98) continue;
        // At y = 8 the fade is 6 / 12, giving opacity 0.25.
        const double fade = std::clamp(std::min(y - 2, 98 - y), 0.0, 12.0) / 12;
        pose.holds.push_back({y, 0.5 * fade});
    }
    pose.hip = QPointF(52, 62 + bob);
    pose.shoulder = QPointF(55, 38 + bob);
    pose.head = QPointF(57, 27 + bob);

    // Odd halves run backwards, so the limbs continue from where they stopped.
    const double high = odd ? 1 - e : e;
    const double low = 1 - high;
    pose.firstHand = QPointF(75, 34 - 22 * high);
    pose.secondHand = QPointF(75, 34 - 22 * low);
    pose.firstFoot = QPointF(70, 80 - 24 * high);
    pose.secondFoot = QPointF(70, 80 - 24 * low);
    return pose;
}

QPointF limbControlPoint(QPointF p, QPointF q, double bend)
{
    return QPointF((p.x() + q.x()) / 2 - bend, (p.y() + q.y()) / 2);
}

}  // namespace vrex
