#pragma once

#include "core/widgets/controls/ZoomPanGeometry.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

#include <array>
#include <optional>

namespace vrex {

namespace editorZoomMetrics {
inline constexpr double minScale = 1;
inline constexpr double maxScale = 6;
// Above this scale the photo counts as zoomed (reset button, back resets the zoom).
inline constexpr double zoomedAbove = 1.01;
// The steps a click with the loupe or the zoom key goes through.
inline constexpr std::array<double, 6> steps{1.0, 1.5, 2.1, 2.8, 3.7, 5.0};
// How far past the current scale the next step must lie.
inline constexpr double stepSlack = 0.05;
}  // namespace editorZoomMetrics

// The zoom and pan of the photo editor: a scale s and a translation t, the photo point q showing at
// q × s + t in the viewer. Pure helpers, so the rules can be checked without a screen. The editor's
// photo rests filling its viewer at 1..6; other photo views give limits of their own (a view that
// may shrink its photo below its resting size takes a lower minimum).

// The editor's limits: 1..6, no edge of the photo inside the viewer.
inline constexpr ZoomPanLimits editorZoomLimits{.minScale = editorZoomMetrics::minScale,
                                                .maxScale = editorZoomMetrics::maxScale,
                                                .boundaryMargin = 0};

// The largest axis scale of the transform.
double editorScaleOf(const QTransform& transform);
// The first step above scale + 0.05; after the last, 1.
double nextZoomStep(double scale);
// A scale by s keeping the photo point under `finger` (a viewer position) where it is; none when
// the viewer is empty or the finger lies outside it (its edges count as inside).
std::optional<QTransform> zoomIntoTapTransform(const QTransform& current, QPointF finger, QSizeF viewer);
// A pure scale about the photo's top left corner, clamped to the limits (1..6 unless told).
QTransform scaleTransform(double scale, const ZoomPanLimits& limits = editorZoomLimits);
// The scale multiplied by `factor` (clamped to the limits) about the viewer position `focus`, the
// pan then kept inside the limits' margin.
QTransform zoomAbout(const QTransform& current, double factor, QPointF focus, QSizeF viewer,
                     const ZoomPanLimits& limits = editorZoomLimits);
// Moved by `delta` viewer pixels, kept inside the limits' margin.
QTransform panBy(const QTransform& current, QPointF delta, QSizeF viewer,
                 const ZoomPanLimits& limits = editorZoomLimits);
// The scale clamped and the translation limited so that no edge of the zoomed photo comes further
// inside the viewer than the margin (with the editor's limits: it still covers the whole viewer).
// Below its resting size the photo stays centred.
QTransform keepInside(const QTransform& transform, QSizeF viewer, const ZoomPanLimits& limits = editorZoomLimits);

namespace magnifierMetrics {
inline constexpr double side = 104;
inline constexpr double half = side / 2;
inline constexpr double magnification = 2;
inline constexpr double borderWidth = 3;
inline constexpr double lift = 96;
inline constexpr double shadowOpacity = 0.38;
inline constexpr double shadowOffsetY = 4;
inline constexpr double shadowBlur = 10;
}  // namespace magnifierMetrics

// Where the lens stands for a finger at `finger` in an outer stack of that size: above the finger,
// or below it when it would reach over the top; never closer than its half-width to a side.
struct MagnifierPlace {
    QPointF centre;
    // From the lens centre to the photo point it shows (the finger).
    QPointF focalOffset;
    QRectF lens() const
    {
        return {centre.x() - magnifierMetrics::half, centre.y() - magnifierMetrics::half, magnifierMetrics::side,
                magnifierMetrics::side};
    }
};
MagnifierPlace magnifierPlace(QPointF finger, QSizeF stack);

}  // namespace vrex
