#pragma once

#include "core/holds/detect/ScannedHold.h"
#include "core/routes/RoutePoint.h"

#include <QList>
#include <QPointF>
#include <QSizeF>

#include <optional>

namespace vrex {

namespace holdEditingMetrics {
// A marker's radius per unit of its size factor, in pixels of the unzoomed photo box.
inline constexpr double markerRadius = 8;
// A click reaches a marker this many screen pixels from its centre, at any zoom ...
inline constexpr double screenReach = 22;
// ... or this many of its radii, whichever is further.
inline constexpr double radiusReach = 1.35;
// Edits that can be undone, newest kept.
inline constexpr int undoDepth = 60;
// Vertices of a lasso outline at most.
inline constexpr int lassoVertices = 40;
// Stroke points closer than the square root of this (photo fractions) to the last one are dropped.
inline constexpr double strokeMinStepSquared = 2e-6;
// Equivalent radii (photo fractions) below which an outlined hold is small, then medium.
inline constexpr double smallBelow = 0.012;
inline constexpr double mediumBelow = 0.028;
}  // namespace holdEditingMetrics

// The pure rules of editing the holds of one photo: hit tests, the size an outline gets and the new
// list each kind of edit produces. Positions are fractions of the photo; `box` is the photo's laid
// out size in pixels of the unzoomed view and `scale` the current zoom.

// r = 8 × the size's factor (3.6, 6 or 12).
double holdMarkerRadius(HoldMarkerSize size);

// The hold under p: outlines topmost first, else the nearest centre within its reach; -1 for none
// (also with an empty box).
int holdHitIndex(const QList<RoutePoint>& points, QPointF p, QSizeF box, double scale);

// Of the detected holds whose outline contains p, the smallest (the earlier on equal areas).
std::optional<ScannedHold> scannedHoldAt(const ScannedHolds& scanned, QPointF p);

// The marker size of an outline of that area (photo fractions squared), by its equivalent radius.
HoldMarkerSize holdSizeForArea(double area);

// What the tool bar has chosen for new and re-typed holds.
struct HoldChoice {
    HoldType type = HoldType::movement;
    HoldMarkerSize size = HoldMarkerSize::medium;
};

// What a click did, for the feedback it gets.
enum class HoldTapOutcome { none, added, adopted, retyped, removed };

struct HoldTapEdit {
    HoldTapOutcome outcome = HoldTapOutcome::none;
    // The new list; none when nothing changed.
    std::optional<QList<RoutePoint>> points;
};

// A click at p: removes or re-types the hold hit, else adopts the smallest detected hold under it
// (`scanned`: the detected holds shown, or none), else (not with the lasso) adds a marker.
HoldTapEdit holdTapEdit(const QList<RoutePoint>& points, QPointF p, QSizeF box, double scale,
                        const std::optional<ScannedHolds>& scanned, HoldChoice choice, bool lasso);

// A finished lasso stroke: the holds whose centres it encloses give way to one outlined hold at the
// end of the list; none when the stroke does not close into an outline.
std::optional<QList<RoutePoint>> holdLassoEdit(const QList<RoutePoint>& points, const QList<double>& stroke,
                                               HoldType type);

// Whether q is far enough from the stroke's last point to be added.
bool strokeTakesPoint(const QList<double>& stroke, QPointF q);

// The hold lists before each edit, newest last, at most holdEditingMetrics::undoDepth.
class HoldUndoStack {
public:
    void push(QList<RoutePoint> before);
    // The newest list, taken off; none when empty.
    std::optional<QList<RoutePoint>> take();
    void clear() { lists_.clear(); }
    bool isEmpty() const { return lists_.isEmpty(); }
    qsizetype size() const { return lists_.size(); }

private:
    QList<QList<RoutePoint>> lists_;
};

}  // namespace vrex
