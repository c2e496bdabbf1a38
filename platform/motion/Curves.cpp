#include "platform/motion/Curves.h"

#include <algorithm>
#include <cmath>

namespace vrex::motion {

namespace {

double bezier(double p1, double p2, double m)
{
    // One coordinate of the cubic Bézier with end points 0 and 1.
    return 3 * p1 * (1 - m) * (1 - m) * m + 3 * p2 * (1 - m) * m * m + m * m * m;
}

}  // namespace

double Cubic::operator()(double t) const
{
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // Find the curve parameter whose x is t by bisection; x grows with the parameter for easing curves.
    double lo = 0;
    double hi = 1;
    for (int i = 0; i < 40; ++i) {
        const double mid = (lo + hi) / 2;
        const double x = bezier(a_, c_, mid);
        if (std::abs(x - t) < 1e-7) return bezier(b_, d_, mid);
        if (x < t) lo = mid;
        else hi = mid;
    }
    return bezier(b_, d_, (lo + hi) / 2);
}

namespace curves {

double linear(double t)
{
    return std::clamp(t, 0.0, 1.0);
}

const Cubic ease(0.25, 0.1, 0.25, 1.0);
const Cubic easeIn(0.42, 0.0, 1.0, 1.0);
const Cubic easeOut(0.0, 0.0, 0.58, 1.0);
const Cubic easeInOut(0.42, 0.0, 0.58, 1.0);
const Cubic easeInCubic(0.55, 0.055, 0.675, 0.19);
const Cubic easeOutCubic(0.215, 0.61, 0.355, 1.0);
const Cubic fastOutSlowIn(0.4, 0.0, 0.2, 1.0);

double decelerate(double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return 1 - (1 - t) * (1 - t);
}

}  // namespace curves

}  // namespace vrex::motion
