/*
 * Keeps a map's markers with their projected world points and works out, for the camera and view
 * size passed in, where pins stand, which one is hit, where the keyboard goes next and how they
 * are painted. markers_ and world_ are replaced together in setMarkers, so one index serves both.
 * boxOf builds a square on the point from tipOf, and hit testing, the in-view check and painting
 * share that square, so taps and drawing agree. Neither of the two checks its index.
 */
#include "core/map/MapPinLayer.h"

#include "core/map/MapPins.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vrex {

void MapPinLayer::setMarkers(std::vector<MapMarker> markers)
{
    markers_ = std::move(markers);
    world_.clear();
    world_.reserve(markers_.size());
    // Projection does not depend on the camera, so it is done once here and not at every paint.
    for (const MapMarker& marker : markers_) world_.push_back(mapProjection::project(marker.point));
    // The focus is an index, not a marker: it passes to whatever tappable marker now has that
    // position, and is dropped when there is none.
    if (!tappable(focused_)) focused_ = -1;
}

// Takes any index, including the -1 that means no pin, so focused_ can be passed unchecked.
bool MapPinLayer::tappable(int index) const
{
    return index >= 0 && index < int(markers_.size()) && bool(markers_[index].onTap);
}

bool MapPinLayer::anyTappable() const
{
    return std::any_of(markers_.begin(), markers_.end(), [](const MapMarker& m) { return bool(m.onTap); });
}

QPointF MapPinLayer::tipOf(int index, const mapProjection::Camera& camera, QSizeF view) const
{
    // The world is 1 wide. For a pin at x 0.98 and a camera at 0.05 the difference 0.93 rounds to
    // 1, so the pin is placed at -0.02, just left of the centre.
    QPointF world = world_[index];
    // The copy of the pin nearest the centre, so pins show across the antimeridian.
    world.rx() -= std::round(world.x() - camera.center.x());
    return camera.pointOf(world, view);
}

QRectF MapPinLayer::boxOf(int index, const mapProjection::Camera& camera, QSizeF view) const
{
    const QPointF tip = tipOf(index, camera, view);
    const double size = markers_[index].size;
    return QRectF(tip.x() - size / 2, tip.y() - size, size, size);
}

int MapPinLayer::pinAt(QPointF point, const mapProjection::Camera& camera, QSizeF view) const
{
    // The reverse of the order in paint, so the pin drawn on top is found first. Pins without a
    // tap are passed over and do not block a tappable one beneath.
    for (const bool raisedPass : {true, false}) {
        for (int i = int(markers_.size()) - 1; i >= 0; --i) {
            if (markers_[i].raised == raisedPass && tappable(i) && boxOf(i, camera, view).contains(point)) return i;
        }
    }
    return -1;
}

std::optional<mapProjection::Camera> MapPinLayer::cameraShowing(int index, const mapProjection::Camera& camera,
                                                                QSizeF view) const
{
    if (index < 0) return std::nullopt;
    if (QRectF(QPointF(0, 0), view).contains(boxOf(index, camera, view))) return std::nullopt;
    mapProjection::Camera next = camera;
    QPointF world = world_[index];
    world.rx() -= std::round(world.x() - camera.center.x());
    // The tip goes to the middle, using the copy nearest the present centre so the move is the
    // short way round. Its x may lie outside 0 to 1, as nothing is clamped here.
    next.center = world;
    return next;
}

int MapPinLayer::firstTappable(bool forward) const
{
    const int n = int(markers_.size());
    for (int step = 0; step < n; ++step) {
        const int index = forward ? step : n - 1 - step;
        if (tappable(index)) return index;
    }
    return -1;
}

int MapPinLayer::nextTappable(int from, bool forward) const
{
    const int n = int(markers_.size());
    // The walk leaves out `from` itself and does not wrap: with tappable pins 0, 2 and 5, forward
    // from 2 gives 5 and forward from 5 gives -1.
    for (int index = from + (forward ? 1 : -1); index >= 0 && index < n; index += forward ? 1 : -1) {
        if (tappable(index)) return index;
    }
    return -1;
}

void MapPinLayer::paint(QPainter& painter, const mapProjection::Camera& camera, QSizeF view, QRectF area,
                        double devicePixelRatio, std::optional<QColor> ring) const
{
    if (markers_.empty()) return;
    namespace m = mapPinLayerMetrics;
    // A pin's shadow reaches beyond its box, so pins just outside the area are still painted.
    const QRectF visible = area.adjusted(-m::cullMargin, -m::cullMargin, m::cullMargin, m::cullMargin);
    // Later pins over earlier ones, the raised ones over all.
    for (const bool raisedPass : {false, true}) {
        for (int i = 0; i < int(markers_.size()); ++i) {
            const MapMarker& marker = markers_[i];
            if (marker.raised != raisedPass) continue;
            const QRectF box = boxOf(i, camera, view);
            if (!visible.intersects(box)) continue;
            // The reference points into a shared cache that a later request may change, so it is
            // used up before the next pin asks.
            const MapPinPicture& picture = mapPinPicture(marker.color, marker.size, devicePixelRatio);
            const QPointF anchor(box.center().x(), box.bottom());
            painter.drawPixmap(anchor - picture.anchor, picture.pixmap);
        }
    }
    if (ring && tappable(focused_)) {
        namespace pm = mapPinMetrics;
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(*ring, pm::focusRingWidth));
        painter.setBrush(Qt::NoBrush);
        // The pen is centred on its path, so half its width is added to keep the gap clear: a gap
        // of 2 and a width of 2 put the path 3 outside the box.
        const double grow = pm::focusRingGap + pm::focusRingWidth / 2;
        const QRectF around = boxOf(focused_, camera, view).adjusted(-grow, -grow, grow, grow);
        painter.drawRoundedRect(around, around.width() / 4, around.width() / 4);
    }
}

}  // namespace vrex
