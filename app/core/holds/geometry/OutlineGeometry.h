#pragma once

#include <QList>

#include <optional>

namespace vrex {

// Geometry of hold outlines. An outline is a flat list x0, y0, x1, y1, ... closed implicitly (the
// last point joins the first, which is not repeated); a trailing odd element is ignored. Stored and
// edited outlines are in fractions of the photo. Every function is pure: inputs are never changed,
// results are new lists, so any of them may run on a worker.

// True when (x, y) lies inside the outline by the even-odd rule; false for fewer than 3 points.
bool polygonContains(const QList<double>& outline, double x, double y);

// The outline's absolute area in squared coordinate units (0 for an empty outline).
double polygonArea(const QList<double>& outline);

// A hand-drawn lasso stroke (open, flat x, y list in photo fractions) closed into a smooth outline of
// at most `limit` points, clamped to the photo; none when the stroke is too short, too small or
// degenerate. The editor's lasso and the template zones use 40, template holds 24.
std::optional<QList<double>> closeAndSmooth(const QList<double>& stroke, int limit);

// A traced mask contour (cell coordinates of a grid gridWidth x gridHeight with a one-cell empty
// border) turned into a smooth outline of 10 to 56 points in fractions of the inner grid, each point
// pushed 0.8 cell outward from the centroid (cx, cy) so the outline hugs the blob's outer edge.
// Empty for an empty ring or a grid without inner cells.
QList<double> smoothRing(const QList<double>& ring, int gridWidth, int gridHeight, double cx, double cy);

// The outline thinned to at most 24 points sampled evenly along its order, coordinates rounded to
// 3 decimals: the form in which detected holds are stored with templates.
QList<double> compactOutline(const QList<double>& outline);

// v rounded to `decimals` places the way fixed-point formatting writes it, read back as a number.
double roundToDecimals(double v, int decimals);

}  // namespace vrex
