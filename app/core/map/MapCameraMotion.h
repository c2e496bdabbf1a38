#pragma once

// How the map's camera moves, apart from the view: pans and zooms kept within the world, the short
// eased zoom of a double click or a key, the fling that carries a fast drag on and slows it down,
// and a pinch that keeps the place under the fingers. Time comes from the app's clock and the
// animation settings (duration scale, reduced motion), so every motion can be driven step by step.
#include "core/map/MapProjection.h"
#include "platform/clock/Clock.h"

#include <QPointF>
#include <QSizeF>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>

namespace vrex {

namespace mapMotionMetrics {
inline constexpr std::chrono::milliseconds zoomAnimation{250};
// Fling: the release speed must exceed this (pixels per millisecond); the speed decays with this
// time constant and the fling stops below the stop speed.
inline constexpr double flingMinSpeed = 0.25;
inline constexpr double flingMaxSpeed = 8;
inline constexpr double flingTimeConstantMs = 325;
inline constexpr double flingStopSpeed = 0.02;
// The release speed is measured over the pointer's last this many milliseconds.
inline constexpr std::int64_t velocityWindowMs = 100;
inline constexpr std::chrono::milliseconds frame{16};
}  // namespace mapMotionMetrics

class MapCameraMotion {
public:
    // `viewSize`: the size of the view now (read at every change); `onChanged`: the camera moved,
    // by a user's gesture or not.
    MapCameraMotion(mapProjection::Camera start, std::function<QSizeF()> viewSize,
                    std::function<void(bool byGesture)> onChanged);
    ~MapCameraMotion();
    MapCameraMotion(const MapCameraMotion&) = delete;
    MapCameraMotion& operator=(const MapCameraMotion&) = delete;

    const mapProjection::Camera& camera() const { return camera_; }
    QSizeF viewSize() const { return viewSize_(); }

    // The camera set at once, kept within the world for the view; nothing is told when it stays.
    void setCamera(mapProjection::Camera next, bool byGesture);
    // The world moved with the pointer by `delta` view pixels.
    void panBy(QPointF delta, bool byGesture);
    // To `zoom` with the world point under `anchor` kept there.
    void zoomAbout(double zoom, QPointF anchor, bool byGesture);
    // To `target` (clamped) about the anchor over a short ease-out; at once when animations are off.
    void animateZoom(double target, QPointF anchor);
    // Carries the pan on at `velocity` (pixels per millisecond), slowing down; nothing when slower
    // than the least fling speed or with reduced motion; at once to its end when animations are off.
    void flingAt(QPointF velocity);
    // An animated zoom or fling under way stops where it is.
    void stop();
    bool animating() const { return zoomTicker_.isActive() || fling_.isActive(); }

    // The pointer's path for the release speed: the first place, then every later one.
    void startTracking(QPointF pos);
    void track(QPointF pos);
    // Pixels per millisecond over the last samples (zero with fewer than two).
    QPointF releaseVelocity() const;

    // Two fingers: their middle and spread when they came down, then as they move.
    void pinchStart(QPointF centroid, double distance);
    void pinchTo(QPointF centroid, double distance);

private:
    struct Sample {
        std::int64_t ms;
        QPointF pos;
    };

    mapProjection::Camera camera_;
    std::function<QSizeF()> viewSize_;
    std::function<void(bool)> onChanged_;
    std::deque<Sample> samples_;
    mapProjection::Camera pinchStart_;
    QPointF pinchWorld_;
    double pinchStartDistance_ = 0;
    clock::TimerHandle fling_;
    clock::TimerHandle zoomTicker_;
};

}  // namespace vrex
