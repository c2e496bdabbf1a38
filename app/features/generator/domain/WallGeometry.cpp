/*
 * Models the wall as a chain of straight sections seen from the side and finds the camera pitch
 * and distance that put its base and top on their marked photo rows. The constructor fixes the
 * profile, the lens and the running sums first, since solving the camera needs them. Rows are then
 * turned into metres by casting rays at the sections, or by linear interpolation when no camera
 * was found. The way back to the photo has no formula: it bisects the forward mapping, so both
 * directions agree.
 */
#include "features/generator/domain/WallGeometry.h"

#include "features/generator/domain/GenMath.h"

#include <algorithm>
#include <cmath>

namespace vrex {

namespace {

// The camera's height above the base of the wall, in metres.
constexpr double kWallCameraHeight = 0.2;
// Half the diagonal of the 35 mm frame, in millimetres.
constexpr double kWallHalfFrameDiagonal = 21.633;
// Steps of the row bisections; fixed so the mappings cost the same on every call.
constexpr int kWallRowBisections = 40;
constexpr int kWallPitchBisections = 90;
// Rounds of the search that undoes the wide lens correction in toPhoto.
constexpr int kWallLensIterations = 6;
// The reach the default circle is sized for, in metres.
constexpr double kWallDefaultReach = 1.75;

// The reader gives every stored template a valid profile; one built in memory (an editor's copy
// halfway through a change) may not have one, and gets the reader's default instead of indexes out
// of range.
bool wallProfileIsValid(const QList<double>& bounds, const QList<WallSection>& sections)
{
    // Each section lies between two boundaries, so there is one bound more than there are
    // sections.
    if (sections.isEmpty() || bounds.size() != sections.size() + 1)
        return false;
    for (qsizetype i = 0; i < bounds.size(); ++i) {
        if (!std::isfinite(bounds[i]) || (i > 0 && !(bounds[i] < bounds[i - 1])))
            return false;
    }
    return std::all_of(sections.cbegin(), sections.cend(), [](const WallSection& section) {
        return std::isfinite(section.lengthM) && section.lengthM > 0 && std::isfinite(section.angleDeg);
    });
}

}  // namespace

WallGeometry::WallGeometry(const WallTemplate& wallTemplate)
    : m_template(wallTemplate)
    , m_bounds(wallTemplate.bounds())
    , m_sections(wallTemplate.sections())
{
    m_aspect = (wallTemplate.photoW() < 1 || wallTemplate.photoH() < 1)
        ? 0.75
        : static_cast<double>(wallTemplate.photoW()) / static_cast<double>(wallTemplate.photoH());
    // Bounds and sections are replaced together, as their sizes must match for the indexing
    // everywhere below.
    if (!wallProfileIsValid(m_bounds, m_sections)) {
        const WallTemplateData defaults;
        m_bounds = defaults.bounds;
        m_sections = defaults.sections;
    }
    setupLens();
    const qsizetype n = m_sections.size();
    m_cumS.reserve(n + 1);
    m_cumV.reserve(n + 1);
    m_cos.reserve(n);
    m_sin.reserve(n);
    m_cumS.append(0);
    m_cumV.append(0);
    for (const WallSection& section : m_sections) {
        const double theta = section.angleDeg * genmath::pi / 180.0;
        m_cos.append(genmath::cos(theta));
        m_sin.append(genmath::sin(theta));
        m_cumS.append(m_cumS.last() + section.lengthM);
        // Height gained is length times cosine: 4 m leaning 30 degrees rises about 3.46 m.
        m_cumV.append(m_cumV.last() + section.lengthM * m_cos.last());
    }
    solveCamera();
}

// Picks a 35 mm equivalent focal length, then derives the view angles from it. A plausible
// equivalent wins; otherwise the real focal length is scaled, by 4.7 below 10 mm and by 1.5 from
// there on, so 4.2 mm becomes 19.74. Values out of range are ignored and leave 18.
void WallGeometry::setupLens()
{
    const std::optional<double> given35 = m_template.focal35();
    const std::optional<double> givenMm = m_template.focalMm();
    double f = 18;
    if (given35 && *given35 >= 8 && *given35 <= 300)
        f = *given35;
    else if (givenMm && *givenMm > 0.5 && *givenMm < 10)
        f = *givenMm * 4.7;
    else if (givenMm && *givenMm >= 10 && *givenMm <= 300)
        f = *givenMm * 1.5;
    m_focal35 = std::clamp(f, 10.0, 120.0);

    // The half diagonal is split over the photo's own proportions, h for the long side and e * h
    // for the short one. At aspect 0.75 that is about 17.3 and 13.0 mm, so a focal length of 18
    // gives tangents of about 0.96 and 0.72.
    const double ratio = std::max(m_aspect, 1.0 / m_aspect);
    const double e = 1.0 / ratio;
    const double h = kWallHalfFrameDiagonal / genmath::sqrt(e * e + 1.0);
    if (m_aspect <= 1) {
        m_tanHalfV = h / m_focal35;
        m_tanHalfH = e * h / m_focal35;
    } else {
        m_tanHalfV = e * h / m_focal35;
        m_tanHalfH = h / m_focal35;
    }
}

// Tangent of the angle between a row and the optical axis: 0 at row 0.5, positive above it because
// y grows downwards.
double WallGeometry::rowTangent(double y) const
{
    return (0.5 - y) * 2.0 * m_tanHalfV;
}

// Searches for the pitch at which the ray through the base row meets the base and the ray through
// the top row meets the top. Only the outermost bounds take part; sAt fits the inner ones. Each
// early return leaves the camera unsolved with pitch and distance at 0.
void WallGeometry::solveCamera()
{
    const qsizetype n = m_sections.size();
    m_ox.reserve(n + 1);
    m_oz.reserve(n + 1);
    m_ox.append(0);
    m_oz.append(0);
    for (qsizetype i = 0; i < n; ++i) {
        // An overhang moves the points towards the camera, so the offset falls as the angle is
        // positive.
        m_ox.append(m_ox.last() - m_sections[i].lengthM * m_sin[i]);
        m_oz.append(m_oz.last() + m_sections[i].lengthM * m_cos[i]);
    }
    const double topH = m_oz.last();
    const double topX = m_ox.last();
    if (topH <= 0.25 || m_bounds.first() <= m_bounds.last())
        return;
    const double alphaBase = genmath::atan(rowTangent(m_bounds.first()));
    const double alphaTop = genmath::atan(rowTangent(m_bounds.last()));
    // The horizontal distance at which the base ray of a camera pitched by p meets the ground.
    const auto distFor = [&](double p) { return -kWallCameraHeight / genmath::tan(p + alphaBase); };
    // How far the top ray passes above the top of the wall.
    const auto overTop = [&](double p) {
        return genmath::tan(p + alphaTop) * (distFor(p) + topX) - (topH - kWallCameraHeight);
    };
    const double halfPi = genmath::pi / 2.0;
    // Between these limits the base ray points below the horizon, the top ray above it, and
    // neither passes the vertical. The small margin keeps the tangents away from their poles.
    double lo = std::max(-alphaTop, -halfPi - alphaBase) + 1e-7;
    double hi = std::min(-alphaBase, halfPi - alphaTop) - 1e-7;
    if (lo >= hi)
        return;
    // Bisection needs a sign change between the ends; without one there is no camera to find.
    if (!(overTop(lo) < 0 && overTop(hi) > 0))
        return;
    for (int step = 0; step < kWallPitchBisections; ++step) {
        const double mid = (lo + hi) / 2.0;
        const double f = overTop(mid);
        // A NaN is treated as too high, so the search goes on in the lower half.
        if (f >= 0 || std::isnan(f))
            hi = mid;
        else
            lo = mid;
    }
    const double p = (lo + hi) / 2.0;
    const double d = -kWallCameraHeight / genmath::tan(alphaBase + p);
    // Accepts only a camera 0.05 to 60 m from the base that also stays more than 0.05 m in front
    // of the top of the wall.
    if (!std::isfinite(d) || !(d > 0.05 && d <= 60) || !(topX + d > 0.05))
        return;
    m_pitch = p;
    m_distance = d;
    m_solved = true;
}

// Intersects a row's ray with the sections from the base up and returns the first one hit within
// its length. Rays passing below the base or above the top use the first or last section extended,
// but only if no section is really hit.
std::optional<WallGeometry::RayHit> WallGeometry::hit(double y) const
{
    if (!m_solved)
        return std::nullopt;
    const double a = m_pitch + genmath::atan(rowTangent(y));
    const double ca = genmath::cos(a);
    const double sa = genmath::sin(a);
    const qsizetype n = m_sections.size();
    std::optional<RayHit> fallback;
    for (qsizetype i = 0; i < n; ++i) {
        const double ct = m_cos[i];
        const double st = m_sin[i];
        const double px = m_distance + m_ox[i];
        const double pz = m_oz[i] - kWallCameraHeight;
        // Determinant of the ray and section equations, near 0 when they run parallel. For a
        // vertical section 4 m away and a level ray it is -1, giving t = 4 and w = 0.2, the
        // camera's height.
        const double l = -(ca * ct + st * sa);
        if (std::abs(l) < 1e-9)
            continue;
        const double t = (-px * ct - st * pz) / l;
        const double w = (pz * ca - px * sa) / l;
        const double u = w / m_sections[i].lengthM;
        if (t <= 0)
            continue;
        const RayHit found{a, m_cumS[i] + w, t};
        // The tolerance lets a ray through a shared boundary hit despite rounding.
        if (u >= -1e-9 && u <= 1.000000001)
            return found;
        if (!fallback && ((i == 0 && u < 0) || (i == n - 1 && u > 1)))
            fallback = found;
    }
    return fallback;
}

int WallGeometry::sectionOf(double y) const
{
    const qsizetype n = m_sections.size();
    for (qsizetype i = 0; i < n; ++i) {
        // Bounds fall as the index rises. With 0.93, 0.5, 0.07, row 0.6 is in section 0 and row
        // 0.3 in section 1; row 0.5 itself goes to the lower section.
        if (y >= m_bounds[i + 1])
            return static_cast<int>(i);
    }
    return static_cast<int>(n - 1);
}

double WallGeometry::slope(int section) const
{
    const double span = std::abs(m_bounds[section] - m_bounds[section + 1]);
    // Metres per photo height: 4 m over rows 0.93 to 0.07 gives about 4.65. A nearly empty span
    // gives 1 rather than a division by almost 0.
    return span < 1e-6 ? 1.0 : m_sections[section].lengthM / span;
}

double WallGeometry::sAt(double y) const
{
    const qsizetype n = m_sections.size();
    const double base = m_bounds.first();
    const double top = m_bounds.last();
    // Below the base the result is negative, continued at the first section's linear slope.
    if (y >= base)
        return (base - y) * slope(0);
    if (y > top) {
        const int i = sectionOf(y);
        const double lo = m_bounds[i];
        const double hi = m_bounds[i + 1];
        const double length = m_sections[i].lengthM;
        if (m_solved) {
            const auto atLo = hit(lo);
            const auto atHi = hit(hi);
            const auto atY = hit(y);
            // The rays only supply the perspective spacing inside the section. Rescaling between
            // the hits at its two bounds makes every boundary row land exactly on its summed
            // length, even where the solved camera would place it elsewhere.
            if (atLo && atHi && atY && std::abs(atHi->s - atLo->s) > 1e-6)
                return m_cumS[i] + std::clamp((atY->s - atLo->s) / (atHi->s - atLo->s), 0.0, 1.0) * length;
        }
        // Without usable rays the metres are spread evenly: in the default profile row 0.5 is
        // halfway, at 2 m.
        return m_cumS[i] + (lo - y) / (lo - hi) * length;
    }
    return m_cumS[n] + (top - y) * slope(static_cast<int>(n - 1));
}

double WallGeometry::dsDy(double y) const
{
    // Measures the slope over 0.008 of the photo, less at its edges. A row far outside clamps to
    // an empty interval and takes the section's slope instead.
    const double a = std::clamp(y - 0.004, 0.0, 1.0);
    const double b = std::clamp(y + 0.004, 0.0, 1.0);
    if (b - a < 1e-9)
        return slope(sectionOf(y));
    return std::abs(sAt(a) - sAt(b)) / (b - a);
}

double WallGeometry::xScaleAt(double y) const
{
    if (const auto found = hit(y)) {
        // The distance along the ray is projected onto the optical axis, because the width in view
        // grows with depth. At a depth of 4 m and a tangent of 0.72 the photo spans 5.76 m.
        const double v = found->t * genmath::cos(found->a - m_pitch) * 2.0 * m_tanHalfH;
        if (std::isfinite(v) && v > 0)
            return v;
    }
    // Without a hit, a pixel is taken to cover the same length across as along the wall.
    return dsDy(y) * m_aspect;
}

double WallGeometry::heightAt(double y) const
{
    const double s = sAt(y);
    if (s <= 0)
        return 0;
    const qsizetype n = m_sections.size();
    // Lengths past the top keep the last section, so the height goes on rising at its angle.
    qsizetype i = n - 1;
    for (qsizetype k = 0; k < n; ++k) {
        if (m_cumS[k + 1] >= s) {
            i = k;
            break;
        }
    }
    return m_cumV[i] + (s - m_cumS[i]) * m_cos[i];
}

double WallGeometry::lensScale(double x, double y)
{
    const double dx = x - 0.5;
    const double dy = y - 0.5;
    // The squared distance is 0.5 in a corner, giving 0.9; the middle of an edge has 0.25 and
    // gives 0.95.
    return 1.0 - 0.1 * std::clamp((dx * dx + dy * dy) / 0.5, 0.0, 1.0);
}

QPointF WallGeometry::toMeters(double x, double y) const
{
    const double across = (x - 0.5) * xScaleAt(y);
    const double s = sAt(y);
    if (!m_template.wideLens())
        return {across, s};
    const double k = lensScale(x, y);
    // The correction shrinks towards the photo's centre, so lengths are scaled from the middle
    // row, not from the base.
    const double s0 = sAt(0.5);
    return {across * k, s0 + (s - s0) * k};
}

double WallGeometry::rowForS(double s) const
{
    double lo = 0;
    double hi = 1;
    for (int step = 0; step < kWallRowBisections; ++step) {
        const double mid = (lo + hi) / 2.0;
        // Lengths grow upwards while y grows downwards, so too great a length means the row lies
        // further down. Lengths outside the photo end at its nearest edge.
        if (sAt(mid) > s)
            lo = mid;
        else
            hi = mid;
    }
    return (lo + hi) / 2.0;
}

QPointF WallGeometry::toPhotoPlain(double across, double s) const
{
    const double y = rowForS(s);
    return {across / xScaleAt(y) + 0.5, y};
}

QPointF WallGeometry::toPhoto(double across, double s) const
{
    QPointF point = toPhotoPlain(across, s);
    if (!m_template.wideLens())
        return point;
    const double s0 = sAt(0.5);
    // The scale depends on the photo point being sought, so each round takes it from the previous
    // estimate and maps the metres again. It stays within 0.9 and 1, so dividing by it is
    // harmless.
    for (int step = 0; step < kWallLensIterations; ++step) {
        const double k = lensScale(point.x(), point.y());
        const double y = rowForS(s0 + (s - s0) / k);
        point = QPointF(across / k / xScaleAt(y) + 0.5, y);
    }
    return point;
}

double WallGeometry::reachMeters(const std::optional<ReachCircle>& circle) const
{
    const ReachCircle& c = circle ? *circle : m_template.reach();
    const double horizontal = xScaleAt(c.y) * c.r;
    const double r = c.r * m_aspect;
    const double vertical = std::abs(sAt(std::clamp(c.y - r, 0.0, 1.0)) - sAt(std::clamp(c.y + r, 0.0, 1.0)));
    // The horizontal radius plus half the vertical extent is the mean of the circle's width and
    // height: 1.6 m by 1.8 m gives 1.7 m. Parts above or below the photo do not count.
    return std::clamp(horizontal + vertical / 2.0, 0.6, 4.0);
}

// Bisects on reach growing with the radius. If no radius in range fits, the result ends at the
// nearer limit. Only y affects it, since reachMeters does not read the circle's x.
double WallGeometry::radiusForMeters(double x, double y) const
{
    double lo = 0.05;
    double hi = 0.75;
    for (int step = 0; step < kWallRowBisections; ++step) {
        const double mid = (lo + hi) / 2.0;
        ReachCircle circle = m_template.reach();
        circle.x = x;
        circle.y = y;
        circle.r = mid;
        if (reachMeters(circle) >= kWallDefaultReach)
            hi = mid;
        else
            lo = mid;
    }
    return (lo + hi) / 2.0;
}

}  // namespace vrex
