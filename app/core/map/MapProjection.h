#pragma once

// Web Mercator (EPSG:3857) in the map's own units: a geographic point becomes a "world point" with
// x and y in 0..1 (x east from longitude -180, y south from latitude 85.0511), so a zoom only scales
// it by 256 · 2^zoom pixels.
#include "core/map/VrexMap.h"

#include <QPointF>
#include <QSizeF>
#include <QString>

namespace vrex::mapProjection {

inline constexpr double tileSize = 256;
// The latitude where the square Mercator world ends.
inline constexpr double maxLatitude = 85.0511287798066;

QPointF project(LatLng position);
// The geographic point of a world point; x outside 0..1 wraps round the globe, y is clamped.
LatLng unproject(QPointF world);
// The map's zoom range; anything not a number becomes the smallest zoom.
double clampZoom(double zoom);
// The width (and height) of the whole world at a zoom, in pixels.
double worldPixels(double zoom);
// The zoom level whose tiles are drawn at a (real) zoom: the nearest whole level in range.
int tileLevel(double zoom);
// x wrapped into 0..1.
double wrapX(double x);

// The camera: the world point in the middle of the view and the zoom.
struct Camera {
    QPointF center{0.5, 0.5};
    double zoom = defaultMapZoom;

    QPointF pointOf(QPointF world, QSizeF view) const;
    QPointF worldAt(QPointF point, QSizeF view) const;
    // The same camera with x wrapped and y kept so the view shows no space beyond the poles where
    // the world is high enough.
    Camera clamped(QSizeF view) const;
    // The camera after zooming to `zoom` while the world point under `anchor` stays there.
    Camera zoomedAbout(double zoom, QPointF anchor, QSizeF view) const;
};

// The address of a tile from a template with {z}, {x} and {y} (and optionally {s}, a server letter).
QString tileUrl(const QString& urlTemplate, int z, int x, int y);

}  // namespace vrex::mapProjection
