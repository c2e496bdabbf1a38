/*
 * Converts between geographic coordinates, world points and view pixels, and builds tile
 * addresses. Within the latitude limits project and unproject undo each other, as do Camera's
 * pointOf and worldAt for one camera and view size. The camera methods change no state: clamped
 * and zoomedAbout return altered copies, and only clamped brings the centre back into the world.
 */
#include "core/map/MapProjection.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vrex::mapProjection {

QPointF project(LatLng position)
{
    // At 90 degrees the cosine reaches zero and y runs off to infinity, so the limit comes before
    // the formula.
    const double latitude = std::clamp(position.latitude, -maxLatitude, maxLatitude);
    const double x = (position.longitude + 180.0) / 360.0;
    const double phi = latitude * std::numbers::pi / 180.0;
    const double y = (1.0 - std::log(std::tan(phi) + 1.0 / std::cos(phi)) / std::numbers::pi) / 2.0;
    return {x, y};
}

double wrapX(double x)
{
    double wrapped = std::fmod(x, 1.0);
    // fmod keeps the sign of its input: -0.25 stays -0.25 and becomes 0.75 here.
    if (wrapped < 0) wrapped += 1.0;
    return wrapped;
}

LatLng unproject(QPointF world)
{
    const double y = std::clamp(world.y(), 0.0, 1.0);
    const double latitude = std::atan(std::sinh(std::numbers::pi * (1.0 - 2.0 * y))) * 180.0 / std::numbers::pi;
    // 1.0 is the antimeridian seen from the east: keep it at 180 rather than wrapping to -180.
    const double x = world.x() == 1.0 ? 1.0 : wrapX(world.x());
    return {latitude, x * 360.0 - 180.0};
}

double clampZoom(double zoom)
{
    // std::clamp would hand a NaN straight back, since its comparisons with it are false.
    if (std::isnan(zoom)) return minMapZoom;
    return std::clamp(zoom, minMapZoom, maxMapZoom);
}

double worldPixels(double zoom)
{
    return tileSize * std::exp2(zoom);
}

int tileLevel(double zoom)
{
    return static_cast<int>(std::lround(clampZoom(zoom)));
}

QPointF Camera::pointOf(QPointF world, QSizeF view) const
{
    const double scale = worldPixels(zoom);
    return {(world.x() - center.x()) * scale + view.width() / 2.0, (world.y() - center.y()) * scale + view.height() / 2.0};
}

QPointF Camera::worldAt(QPointF point, QSizeF view) const
{
    const double scale = worldPixels(zoom);
    return {center.x() + (point.x() - view.width() / 2.0) / scale, center.y() + (point.y() - view.height() / 2.0) / scale};
}

Camera Camera::clamped(QSizeF view) const
{
    Camera out = *this;
    out.zoom = clampZoom(zoom);
    out.center.setX(wrapX(center.x()));
    const double halfHeight = view.height() / 2.0 / worldPixels(out.zoom);
    // A 600 pixel view at zoom 0 gives 300 / 256 = 1.17: the world is shorter than the view, and
    // the clamp below would get a lower bound above its upper one.
    if (halfHeight >= 0.5) {
        out.center.setY(0.5);
    } else {
        out.center.setY(std::clamp(center.y(), halfHeight, 1.0 - halfHeight));
    }
    return out;
}

Camera Camera::zoomedAbout(double newZoom, QPointF anchor, QSizeF view) const
{
    // Taken at the old zoom, before the copy gets the new one.
    const QPointF world = worldAt(anchor, view);
    Camera out = *this;
    out.zoom = clampZoom(newZoom);
    const double scale = worldPixels(out.zoom);
    out.center = QPointF(world.x() - (anchor.x() - view.width() / 2.0) / scale,
                         world.y() - (anchor.y() - view.height() / 2.0) / scale);
    return out;
}

QString tileUrl(const QString& urlTemplate, int z, int x, int y)
{
    static const QString servers = QStringLiteral("abc");
    QString url = urlTemplate;
    url.replace(QLatin1String("{z}"), QString::number(z));
    url.replace(QLatin1String("{x}"), QString::number(x));
    url.replace(QLatin1String("{y}"), QString::number(y));
    // Column 5, row 6 gives 11 % 3 = 2, server "c".
    url.replace(QLatin1String("{s}"), servers.at((x + y) % servers.size()));
    return url;
}

}  // namespace vrex::mapProjection
