/*
 * Moves the map's camera. Pans, zooms, pinches and timer steps each work out a camera and hand it
 * to setCamera, which clamps it, stores it and reports the change. Animated zooms and flings run
 * on periodic timers but take their position from the time elapsed, so a late tick makes a longer
 * step and loses no distance. The samples taken by startTracking and track give releaseVelocity
 * its result, in the unit flingAt expects. pinchStart has to come before pinchTo, which works from
 * the state saved there.
 */
#include "core/map/MapCameraMotion.h"

#include "platform/motion/Curves.h"
#include "platform/motion/MotionSettings.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace vrex {

MapCameraMotion::MapCameraMotion(mapProjection::Camera start, std::function<QSizeF()> viewSize,
                                 std::function<void(bool byGesture)> onChanged)
    : camera_(start), viewSize_(std::move(viewSize)), onChanged_(std::move(onChanged))
{
}

MapCameraMotion::~MapCameraMotion()
{
    // The timer callbacks hold a plain pointer to this object, so they must not outlive it.
    stop();
}

void MapCameraMotion::setCamera(mapProjection::Camera next, bool byGesture)
{
    // Clamped before the comparison, so a pan that pushes against the world's edge and ends where
    // it began reports nothing.
    next = next.clamped(viewSize());
    if (next.center == camera_.center && next.zoom == camera_.zoom) return;
    camera_ = next;
    if (onChanged_) onChanged_(byGesture);
}

void MapCameraMotion::stop()
{
    fling_.cancel();
    zoomTicker_.cancel();
}

void MapCameraMotion::panBy(QPointF delta, bool byGesture)
{
    mapProjection::Camera next = camera_;
    const double scale = mapProjection::worldPixels(camera_.zoom);
    // The centre moves against the pointer: where the world is 1000 pixels wide, a drag of 100 to
    // the right takes 0.1 off the centre's x.
    next.center -= QPointF(delta.x() / scale, delta.y() / scale);
    setCamera(next, byGesture);
}

void MapCameraMotion::zoomAbout(double zoom, QPointF anchor, bool byGesture)
{
    setCamera(camera_.zoomedAbout(zoom, anchor, viewSize()), byGesture);
}

void MapCameraMotion::animateZoom(double target, QPointF anchor)
{
    stop();
    target = mapProjection::clampZoom(target);
    const auto duration = motion::scaled(mapMotionMetrics::zoomAnimation);
    // Leaving here also keeps a zero duration out of the division in the ticker.
    if (duration.count() <= 0 || motion::reducedMotion()) {
        zoomAbout(target, anchor, true);
        return;
    }
    const mapProjection::Camera start = camera_;
    const std::int64_t began = clock::Clock::current().monotonicMs();
    zoomTicker_ = clock::Clock::current().periodic(mapMotionMetrics::frame, [this, start, target, anchor, began, duration] {
        const double t = std::min(1.0, double(clock::Clock::current().monotonicMs() - began) / double(duration.count()));
        const double eased = motion::curves::easeOutCubic(t);
        // Each step is worked out from the starting camera, so rounding does not add up. A camera
        // set by other means meanwhile is overridden at the next tick unless stop() is called
        // first.
        setCamera(start.zoomedAbout(start.zoom + (target - start.zoom) * eased, anchor, viewSize()), true);
        if (t >= 1.0) zoomTicker_.cancel();
    });
}

void MapCameraMotion::flingAt(QPointF velocity)
{
    namespace m = mapMotionMetrics;
    const double speed = std::hypot(velocity.x(), velocity.y());
    if (speed < m::flingMinSpeed || motion::reducedMotion()) return;
    if (speed > m::flingMaxSpeed) velocity *= m::flingMaxSpeed / speed;
    // A speed decaying exponentially covers velocity times time constant in all: 1 pixel per
    // millisecond carries the map 325 pixels, about 205 of them in the first 325 milliseconds.
    const QPointF total = velocity * m::flingTimeConstantMs;
    if (motion::durationScale() <= 0) {
        // Animations off: the map lands where the fling would have taken it.
        panBy(total, true);
        return;
    }
    const std::int64_t began = clock::Clock::current().monotonicMs();
    auto travelled = std::make_shared<QPointF>(0, 0);
    fling_ = clock::Clock::current().periodic(m::frame, [this, total, began, travelled, speed] {
        const double t = double(clock::Clock::current().monotonicMs() - began);
        const double decay = std::exp(-t / m::flingTimeConstantMs);
        const QPointF now = total * (1.0 - decay);
        // Only the distance added since the last tick is panned; travelled is shared so that it
        // lasts from tick to tick.
        const QPointF step = now - *travelled;
        *travelled = now;
        panBy(step, true);
        if (speed * decay < m::flingStopSpeed) fling_.cancel();
    });
}

void MapCameraMotion::startTracking(QPointF pos)
{
    samples_.clear();
    track(pos);
}

// Old samples leave from the front while more than two remain. With samples at 0, 50 and 120 ms
// the first is dropped, being 120 ms old, and the speed is measured from 50 to 120.
void MapCameraMotion::track(QPointF pos)
{
    const std::int64_t now = clock::Clock::current().monotonicMs();
    samples_.push_back({now, pos});
    while (samples_.size() > 2 && now - samples_.front().ms > mapMotionMetrics::velocityWindowMs) samples_.pop_front();
}

QPointF MapCameraMotion::releaseVelocity() const
{
    if (samples_.size() < 2) return {};
    const Sample& first = samples_.front();
    const Sample& last = samples_.back();
    const double ms = double(last.ms - first.ms);
    // Two samples can fall in the same millisecond, which would divide by zero below.
    if (ms <= 0) return {};
    return (last.pos - first.pos) / ms;
}

void MapCameraMotion::pinchStart(QPointF centroid, double distance)
{
    pinchStart_ = camera_;
    pinchWorld_ = camera_.worldAt(centroid, viewSize());
    pinchStartDistance_ = distance;
}

void MapCameraMotion::pinchTo(QPointF centroid, double distance)
{
    // The place first under the fingers stays under them while they spread and move.
    const QSizeF view = viewSize();
    mapProjection::Camera next = pinchStart_;
    // Measured from the start of the pinch, not from the last move: twice the spread adds one zoom
    // level, half of it takes one away. Both distances have to be above zero.
    next.zoom = mapProjection::clampZoom(pinchStart_.zoom + std::log2(distance / pinchStartDistance_));
    const double scale = mapProjection::worldPixels(next.zoom);
    next.center = pinchWorld_ - QPointF((centroid.x() - view.width() / 2.0) / scale, (centroid.y() - view.height() / 2.0) / scale);
    setCamera(next, true);
}

}  // namespace vrex
