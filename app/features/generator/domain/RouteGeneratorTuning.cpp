// The generator's tuning functions: the wanted move lengths, corridor widths, grip shares and foot
// chances every score is built from. Pure; they draw nothing.
#include "features/generator/domain/GenMath.h"
#include "features/generator/domain/RouteGenerator.h"

#include <algorithm>

namespace vrex {

// At t 1 a move between medium holds without load wants 0.7 of reach. Leaving an easy hold
// lengthens it by 12% and a load of 1 shortens it to 68%. The final clamp keeps every result
// between 0.12 and 0.95.
double RouteGenerator::targetGap(HoldGrip from, HoldGrip to, double t, double load)
{
    const double x = std::clamp(t, 0.0, 1.0);
    double g = 0.2 + 0.5 * genmath::pow(x, 0.85);
    if (from == HoldGrip::easy) g *= 1.12;
    else if (from == HoldGrip::hard) g *= 0.92;
    if (to == HoldGrip::hard) g *= 0.88;
    else if (to == HoldGrip::easy) g *= 1.04;
    if (load > 0) g *= 1 - 0.32 * std::min(load, 1.2);
    else g *= 1 + 0.12 * std::min(-load, 1.0);
    return std::clamp(g, 0.12, 0.95);
}

double RouteGenerator::bandHalf(const GeneratorOptions& options, double reach, double p)
{
    // The bulge is full at the middle of the path and gone at both ends. A width of 0.8 or more
    // gives half the reach, the widest corridor; the narrowest is a twentieth of it.
    const double width = options.corridor + options.bulge * genmath::sin(genmath::pi * std::clamp(p, 0.0, 1.0));
    return reach * 0.5 * std::clamp(width / 0.8, 0.1, 1.0);
}

double RouteGenerator::densityScale(double density)
{
    // Denser means shorter moves: density 0 gives about 1.65 and density 1 about 0.61.
    return genmath::exp(0.5 - std::clamp(density, 0.0, 1.0));
}

double RouteGenerator::load(double angleDeg, double heightM)
{
    // The angle's part grows with height along an S-curve centred on 1.55 m: there the factor is
    // 0.56, so 25 degrees gives 0.28. Angles below zero give a negative load, which targetGap
    // turns into longer moves.
    return std::clamp(angleDeg / 50, -0.5, 1.4) * (0.12 + 0.88 / (1 + genmath::exp(-(heightM - 1.55) / 0.28)));
}

std::array<double, 3> RouteGenerator::gripMix(double t)
{
    const double x = std::clamp(t, 0.0, 1.0);
    const double ea = x / 0.22;
    const double eb = (x - 0.38) / 0.27;
    const double a = genmath::exp(-(ea * ea));
    const double b = genmath::exp(-(eb * eb));
    const double c = 1 / (1 + genmath::exp(-(x - 0.5) / 0.09));
    const double sum = a + b + c;
    // The floor is applied after dividing, so the shares can sum to slightly over 1: at t 0 they
    // are about 0.88, 0.12 and 0.01.
    return {std::max(a / sum, 0.01), std::max(b / sum, 0.01), std::max(c / sum, 0.01)};
}

double RouteGenerator::maxGap(double t)
{
    return std::clamp(0.45 + 0.55 * t, 0.45, 1.0);
}

double RouteGenerator::holdsPerSpan(double t, double density)
{
    // Both factors are above zero, so the division is defined for every density.
    return 1 / (targetGap(HoldGrip::medium, HoldGrip::medium, t, 0) * densityScale(density));
}

std::pair<double, double> RouteGenerator::trackingFootChances(double level)
{
    // Level 8 gives a foot chance of 0.5. The second foot's chance falls from 0.5 at level 5 to 0
    // at level 12.
    const double foot = level <= 3 ? 1.0 : std::clamp(1 - (level - 3) * 0.1, 0.05, 1.0);
    const double second = level <= 5 ? 0.5 : std::clamp((1 - (level - 5) / 7) * 0.5, 0.0, 0.5);
    return {foot, second};
}

}  // namespace vrex
