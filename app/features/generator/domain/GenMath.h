#pragma once

#include <cmath>

// The one door through which the route generator's domain reaches transcendental functions. The
// generator promises the same route for the same seed on every machine; basic arithmetic is exact
// IEEE (the library is built without contraction or fast-math), but libm's sin, exp and the like may
// differ in the last bit between C libraries. Routing every call through here means a portable,
// correctly rounded implementation can replace them in one place. Do not call std:: versions of
// these in the generator's domain.
namespace vrex::genmath {

inline double sin(double x) { return std::sin(x); }
inline double cos(double x) { return std::cos(x); }
inline double tan(double x) { return std::tan(x); }
inline double asin(double x) { return std::asin(x); }
inline double acos(double x) { return std::acos(x); }
inline double atan(double x) { return std::atan(x); }
inline double atan2(double y, double x) { return std::atan2(y, x); }
inline double exp(double x) { return std::exp(x); }
inline double log(double x) { return std::log(x); }
inline double pow(double x, double y) { return std::pow(x, y); }
// sqrt is correctly rounded by IEEE 754; it sits here so every such call has one spelling.
inline double sqrt(double x) { return std::sqrt(x); }
inline double hypot(double x, double y) { return std::hypot(x, y); }

inline constexpr double pi = 3.14159265358979323846;

}  // namespace vrex::genmath
