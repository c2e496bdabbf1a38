#pragma once

#include <functional>

namespace vrex::motion {

// An easing curve: maps linear progress 0..1 to eased progress, with f(0) = 0 and f(1) = 1.
using Curve = std::function<double(double)>;

// A cubic Bézier easing from (0, 0) to (1, 1) through the control points (a, b) and (c, d), as in CSS.
class Cubic {
public:
    constexpr Cubic(double a, double b, double c, double d) : a_(a), b_(b), c_(c), d_(d) {}
    double operator()(double t) const;

private:
    double a_, b_, c_, d_;
};

// The named curves the screens ask for.
namespace curves {
double linear(double t);
extern const Cubic ease;
extern const Cubic easeIn;
extern const Cubic easeOut;
extern const Cubic easeInOut;
extern const Cubic easeInCubic;
extern const Cubic easeOutCubic;
extern const Cubic fastOutSlowIn;
double decelerate(double t);
}  // namespace curves

}  // namespace vrex::motion
