#pragma once

#include "features/generator/domain/WallTemplate.h"

#include <QList>
#include <QPointF>

#include <optional>

namespace vrex {

// A wall template's camera and wall model: maps photo coordinates (x, y in 0..1 of the photo) to
// wall metres (across the wall from the photo's centre line, and along the surface from the base)
// and back. The camera stands 0.2 m above the base and is solved from the profile and the rows of
// its section boundaries; when that has no solution every mapping falls back to rows proportional
// to metres within each section. An immutable value: everything is computed by the constructor,
// nothing is cached later, so copies may be used on any thread.
class WallGeometry {
public:
    explicit WallGeometry(const WallTemplate& wallTemplate);

    const WallTemplate& wallTemplate() const { return m_template; }
    // photoW / photoH; 0.75 when either is below 1.
    double aspect() const { return m_aspect; }
    // The profile in use: the template's, or the reader's default (one section of 4 m at 30 degrees
    // between rows 0.93 and 0.07) when the template's is not valid.
    const QList<double>& bounds() const { return m_bounds; }
    const QList<WallSection>& sections() const { return m_sections; }
    // The 35 mm equivalent focal length in use, 10..120.
    double focal35() const { return m_focal35; }
    // Tangents of half the vertical and half the horizontal view angle.
    double tanHalfV() const { return m_tanHalfV; }
    double tanHalfH() const { return m_tanHalfH; }
    // Along-surface length and height at each section boundary (n + 1 values from 0).
    const QList<double>& cumS() const { return m_cumS; }
    const QList<double>& cumV() const { return m_cumV; }
    // The profile's boundary points: horizontal offset towards the camera (negative) and height.
    const QList<double>& profileX() const { return m_ox; }
    const QList<double>& profileZ() const { return m_oz; }
    // The solved camera's pitch (radians) and horizontal distance to the base (metres); 0 unsolved.
    double pitch() const { return m_pitch; }
    double distance() const { return m_distance; }
    bool solved() const { return m_solved; }

    // (across metres, along-surface metres) of a photo point.
    QPointF toMeters(double x, double y) const;
    // The photo point of (across, along-surface) metres; the inverse of toMeters.
    QPointF toPhoto(double across, double s) const;
    // Along-surface metres at a photo row.
    double sAt(double y) const;
    // Metres spanned by the whole photo width on the wall at a row.
    double xScaleAt(double y) const;
    // Along-surface metres per photo height at a row, never negative.
    double dsDy(double y) const;
    // Height in metres above the base at a row; 0 below the base.
    double heightAt(double y) const;
    // The reach in metres (0.6..4.0) of a circle, or of the template's circle when none is given.
    double reachMeters(const std::optional<ReachCircle>& circle = std::nullopt) const;
    // The radius (photo-width units, 0.05..0.75) of a circle centred at (x, y) that reaches 1.75 m.
    double radiusForMeters(double x, double y) const;
    // The vertical height of the whole profile.
    double totalHeight() const { return m_cumV.last(); }
    // The section holding a photo row: the first whose upper bound the row reaches, else the last.
    int sectionOf(double y) const;
    // 1 at the photo centre down to 0.9 in the corners: how much a wide lens stretches a point.
    static double lensScale(double x, double y);

private:
    struct RayHit {
        double a = 0;  // the ray's angle above the horizontal
        double s = 0;  // along-surface position of the hit
        double t = 0;  // distance from the camera along the ray
    };

    void setupLens();
    void solveCamera();
    double rowTangent(double y) const;
    std::optional<RayHit> hit(double y) const;
    double slope(int section) const;
    double rowForS(double s) const;
    QPointF toPhotoPlain(double across, double s) const;

    WallTemplate m_template;
    double m_aspect = 0.75;
    QList<double> m_bounds;
    QList<WallSection> m_sections;
    double m_focal35 = 18;
    double m_tanHalfV = 0;
    double m_tanHalfH = 0;
    QList<double> m_cumS;
    QList<double> m_cumV;
    double m_pitch = 0;
    double m_distance = 0;
    bool m_solved = false;
    QList<double> m_ox;
    QList<double> m_oz;
    // Each section's angle as cosine and sine, fixed with the sections.
    QList<double> m_cos;
    QList<double> m_sin;
};

}  // namespace vrex
