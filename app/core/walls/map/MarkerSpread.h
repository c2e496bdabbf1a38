#pragma once

// The two rules every map of markers shares: markers that stand too close are pushed apart, and a
// marker takes the colour of its grade's band.
#include <QColor>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <vector>

namespace vrex {

namespace markerSpreadRules {
// Two markers stand at least this share of a marker's size apart after spreading.
inline constexpr double gapShare = 0.85;
// Each push moves a pair this much further than the gap, so they do not meet again at once.
inline constexpr double pushExtra = 0.2;
inline constexpr int maxPasses = 60;
// Closer than this, two markers count as one spot and take a direction of their own.
inline constexpr double coincident = 0.01;
// The golden angle in radians, so coincident pairs leave in directions that do not repeat.
inline constexpr double goldenAngle = 2.399963;
inline constexpr double pairAngleStep = 0.7;
}  // namespace markerSpreadRules

// Markers of `markerSize` at `positions` in an area of `areaSize`, moved apart pair by pair until
// none stands closer than 0.85 × markerSize (at most 60 passes), each pass ending with every marker
// clamped to stay a half marker inside the area. Same length and order as `positions`; fewer than
// two markers come back as they are, unclamped. Pure and quadratic per pass: callers spread only
// when their markers, area or zoom band change.
std::vector<QPointF> spreadMarkers(const std::vector<QPointF>& positions, QSizeF areaSize, double markerSize);

namespace gradeMarkerColors {
inline constexpr QRgb unknown = 0xFF7A869A;
inline constexpr QRgb easy = 0xFF1FA463;      // levels 0–2
inline constexpr QRgb medium = 0xFF1769CC;    // levels 3–6
inline constexpr QRgb hard = 0xFFF08A24;      // levels 7–10
inline constexpr QRgb hardest = 0xFFD64550;   // levels 11 and above
}  // namespace gradeMarkerColors

// The opaque colour of a marker of the grade (trimmed): grey for "?" and for a grade without a
// level, else green, blue, orange or red by its level's band.
QColor gradeMarkerColor(const QString& grade);

}  // namespace vrex
