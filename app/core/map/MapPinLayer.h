#pragma once

// The pins of a map apart from the view: where each pin stands for a camera (the copy nearest the
// middle, so pins show across the antimeridian), which one takes a tap at a point (raised pins
// first, later ones over earlier ones), the keyboard's walk over the pins that take taps, and the
// painting of pins with the focus ring.
#include "core/map/MapProjection.h"
#include "core/map/VrexMap.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>
#include <vector>

class QPainter;

namespace vrex {

namespace mapPinLayerMetrics {
// Pins further outside the view than this are not painted.
inline constexpr double cullMargin = 8;
}  // namespace mapPinLayerMetrics

class MapPinLayer {
public:
    // The new pins; the keyboard's pin stays when it still takes taps.
    void setMarkers(std::vector<MapMarker> markers);
    const std::vector<MapMarker>& markers() const { return markers_; }

    bool tappable(int index) const;
    bool anyTappable() const;

    // The tip of the pin (its bottom centre) and its box, in view coordinates.
    QPointF tipOf(int index, const mapProjection::Camera& camera, QSizeF view) const;
    QRectF boxOf(int index, const mapProjection::Camera& camera, QSizeF view) const;
    // The topmost pin taking taps under the point, or -1.
    int pinAt(QPointF point, const mapProjection::Camera& camera, QSizeF view) const;
    // The camera that shows the pin in the middle, when its box is not wholly in view.
    std::optional<mapProjection::Camera> cameraShowing(int index, const mapProjection::Camera& camera, QSizeF view) const;

    // The pin with the keyboard, or -1.
    int focused() const { return focused_; }
    void setFocused(int index) { focused_ = index; }
    // The first pin taking taps from the start (forward) or from the end, or -1.
    int firstTappable(bool forward) const;
    // The next pin taking taps after `from` in that direction, or -1.
    int nextTappable(int from, bool forward) const;

    // The pins whose boxes come near `area`, raised ones last; the focus ring (in `ring`) round the
    // keyboard's pin when one is given.
    void paint(QPainter& painter, const mapProjection::Camera& camera, QSizeF view, QRectF area, double devicePixelRatio,
               std::optional<QColor> ring) const;

private:
    std::vector<MapMarker> markers_;
    std::vector<QPointF> world_;  // each marker's world point
    int focused_ = -1;
};

}  // namespace vrex
