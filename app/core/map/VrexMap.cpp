/*
 * Draws a slippy tile map with pins and turns mouse, touch, wheel, gesture and keyboard input into
 * camera moves and taps. The camera lives in the motion object, which reports changes to
 * cameraChanged(); that schedules a repaint, updates the controller and tells the owner. Painting
 * asks the shared loader for the tiles in view, draws those in memory and lets coarser ones stand
 * in until tileReady brings a repaint. World coordinates are one unit wide, so columns repeat
 * sideways while rows end at the poles. A map that is not interactive still takes taps but leaves
 * panning and zooming input to its parent.
 */
#include "core/map/VrexMap.h"

#include "core/map/MapAccessible.h"
#include "core/map/MapAttribution.h"
#include "core/map/MapCameraMotion.h"
#include "core/map/MapPinLayer.h"
#include "core/map/MapProjection.h"
#include "core/map/MapTiles.h"
#include "core/theme/SharedColors.h"
#include "core/theme/ThemeScope.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPointer>
#include <QTouchEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <optional>

namespace vrex {

namespace vrexMapMetrics {
inline constexpr int preferredWidth = 400;
inline constexpr int preferredHeight = 300;
// Keyboard: an arrow moves the map by this many pixels, + and - zoom by one level.
inline constexpr double keyPan = 80;
inline constexpr double keyZoom = 1;
// A wheel notch (120 units) zooms half a level; double-click zooms in one.
inline constexpr double wheelZoomPerNotch = 0.5;
inline constexpr double doubleClickZoom = 1;
// Double-click and drag: 1 level per this many pixels moved up or down.
inline constexpr double dragZoomPixels = 120;
}  // namespace vrexMapMetrics

// ---- MapController ----

MapController::MapController(QObject* parent) : QObject(parent) {}

void MapController::move(LatLng center, double zoom)
{
    const double clamped = mapProjection::clampZoom(zoom);
    // Without a map the target is only stored, and the next map made with this controller starts
    // there. With a map attached the fields are left alone, since the map moves and reports its
    // real camera back through track().
    if (!attached_) {
        center_ = center;
        zoom_ = clamped;
        moved_ = true;
    }
    Q_EMIT moveRequested(center, clamped);
}

void MapController::track(LatLng center, double zoom)
{
    center_ = center;
    zoom_ = zoom;
}

MapMarker vrexPin(LatLng point, QColor color, QString label, std::function<void()> onTap, int size)
{
    return MapMarker{point, color, std::move(label), std::move(onTap), size, false};
}

// ---- VrexMap ----

struct VrexMap::Private {
    // The callbacks hold the map and this struct by raw pointer, so the struct must stay where it
    // was made. The members cameraChanged() reads first (q, options, controller) are declared
    // before motion and so exist before it.
    explicit Private(VrexMap* map, mapProjection::Camera start)
        : q(map), motion(start, [map] { return QSizeF(map->size()); }, [this](bool byGesture) { cameraChanged(byGesture); })
    {
    }

    VrexMap* q = nullptr;
    Options options;
    QPointer<MapController> controller;
    MapCameraMotion motion;
    MapPinLayer pins;
    std::shared_ptr<MapTileLoader> loader;
    std::vector<MapTileKey> lastWanted;
    bool lastWantedDark = false;
    // Whether the last full repaint lacked a tile. It starts as true so that the first paint asks
    // the loader.
    bool tilesMissing = true;
    MapAttribution* attribution = nullptr;

    // Pointer.
    enum class Gesture { none, pressed, dragging, doubleTap, doubleTapZoom };
    Gesture gesture = Gesture::none;
    QPointF pressPos;
    QPointF lastPos;
    // An index into the current markers, or -1 when the press hit no pin. It is cleared when the
    // markers are replaced or a drag begins.
    int pressedPin = -1;
    double gestureStartZoom = 0;

    // Touch.
    bool pinching = false;
    bool touchPanning = false;
    QPointF touchLast;
    QPointF touchStart;

    const mapProjection::Camera& camera() const { return motion.camera(); }
    QSizeF viewSize() const { return QSizeF(q->size()); }
    bool takesTaps() const { return bool(options.onTap) || pins.anyTappable(); }
    int pinAt(QPointF point) const { return pins.pinAt(point, camera(), viewSize()); }
    QRectF pinBox(int index) const { return pins.boxOf(index, camera(), viewSize()); }

    void cameraChanged(bool byGesture)
    {
        // The repaint is only scheduled here, so several camera changes in one event end in one
        // paint, which also asks for the new tiles.
        q->update();
        const LatLng center = mapProjection::unproject(camera().center);
        if (controller) controller->track(center, camera().zoom);
        if (options.onPositionChanged) options.onPositionChanged(center, camera().zoom, byGesture);
    }

    void tapAt(QPointF point)
    {
        // A pin under the point wins, and the map's own onTap is then not called. Both handlers
        // are copied before the call, because running one may replace the markers or options it
        // came from.
        const int pin = pinAt(point);
        if (pin >= 0) {
            const auto onTap = pins.markers()[pin].onTap;
            onTap();
            return;
        }
        if (options.onTap) {
            const auto onTap = options.onTap;
            onTap(q->positionAt(point));
        }
    }

    // The columns and rows of the tiles at a level (count tiles a side) that the view shows; a view
    // edge that falls exactly on a tile edge does not reach into the next tile.
    QRect tileRange(int count) const
    {
        // Absorbs rounding noise at tile edges. With 8 tiles a side and a view from x 0.25 to 0.5,
        // the products are 2 and 4: the first column is floor(2.000001) = 2 and the last is
        // ceil(3.999999) - 1 = 3, so column 4 is not fetched.
        constexpr double inside = 1e-6;
        const QSizeF view = viewSize();
        const QPointF topLeft = camera().worldAt(QPointF(0, 0), view);
        const QPointF bottomRight = camera().worldAt(QPointF(view.width(), view.height()), view);
        const int x0 = int(std::floor(topLeft.x() * count + inside));
        const int x1 = int(std::ceil(bottomRight.x() * count - inside)) - 1;
        // Rows are held to 0..count-1, as nothing lies beyond the poles. Columns are not: they may
        // be negative or past count, and callers wrap them.
        const int y0 = std::max(0, int(std::floor(topLeft.y() * count + inside)));
        const int y1 = std::min(count - 1, int(std::ceil(bottomRight.y() * count - inside)) - 1);
        // The corners are inclusive, so right() and bottom() give back the last column and row.
        // The maximum keeps at least one tile when the view has no size.
        return QRect(QPoint(x0, y0), QPoint(std::max(x0, x1), std::max(y0, y1)));
    }

    // The tiles the view shows now, nearest the centre first.
    std::vector<MapTileKey> visibleTiles(int level) const
    {
        const int count = 1 << level;
        const QRect range = tileRange(count);
        const int x0 = range.left(), x1 = range.right(), y0 = range.top(), y1 = range.bottom();
        std::vector<MapTileKey> keys;
        // A guard against absurd ranges: more than 65 columns or rows ask for nothing.
        // paintEvent() uses the same limit, so it does not draw what was never asked for.
        if (x1 - x0 > 64 || y1 - y0 > 64) return keys;
        const QPointF middle = camera().center * count;
        std::vector<std::pair<double, MapTileKey>> ordered;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                // The double modulo makes negative columns wrap too: with 4 tiles a side, column
                // -1 gives (-1 + 4) % 4 = 3, the last one.
                const MapTileKey key{level, ((x % count) + count) % count, y};
                // Measured from the tile's middle with the unwrapped column, so a tile just across
                // the date line counts as near and not as a world away.
                const double dx = x + 0.5 - middle.x(), dy = y + 0.5 - middle.y();
                // Zoomed far out, the view can show the world several times over; a tile that
                // appears in each copy is asked for once.
                if (std::none_of(ordered.begin(), ordered.end(), [&](const auto& o) { return o.second == key; })) {
                    ordered.push_back({dx * dx + dy * dy, key});
                }
            }
        }
        std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        keys.reserve(ordered.size());
        for (const auto& entry : ordered) keys.push_back(entry.second);
        return keys;
    }

    void requestTiles(bool dark)
    {
        // A hidden or empty map leaves lastWanted untouched, so its first real paint still
        // compares against what was truly asked.
        if (!q->isVisible() || q->width() <= 0 || q->height() <= 0) return;
        std::vector<MapTileKey> keys = visibleTiles(mapProjection::tileLevel(camera().zoom));
        // The same tiles all drawn: nothing to ask. One still missing is asked again (after its
        // retry pause, the loader decides).
        if (keys == lastWanted && dark == lastWantedDark && !tilesMissing) return;
        // Remembered before the list is moved into the loader's call, after which keys no longer
        // holds it.
        lastWanted = keys;
        lastWantedDark = dark;
        loader->want(q, std::move(keys), dark);
    }

    void placeAttribution()
    {
        // The size comes first, because the position in the bottom right corner is worked out from
        // it. Whoever changes the attribution's content has to place it again.
        attribution->adjustSize();
        attribution->move(q->width() - attribution->width() - mapAttributionMetrics::margin,
                          q->height() - attribution->height() - mapAttributionMetrics::margin);
        attribution->raise();
    }

    void ensurePinShown(int index)
    {
        // When the pin layer offers no camera, the current one stays as it is.
        if (const auto next = pins.cameraShowing(index, camera(), viewSize())) motion.setCamera(*next, true);
    }

    // The keyboard is now on `index`: it is brought into view and assistive technology told.
    void focusPin(int index)
    {
        pins.setFocused(index);
        ensurePinShown(index);
        announceMapPinFocus(q, index);
        q->update();
    }

    void updateFocusPolicy()
    {
        // A still map without tappable pins is no stop for Tab. This depends on the markers, so it
        // has to run again whenever they change.
        q->setFocusPolicy(options.interactive || pins.anyTappable() ? Qt::StrongFocus : Qt::NoFocus);
    }

    void updateCursor(QPointF point)
    {
        // Dragging is tested first, so the closed hand does not flicker into a pointing one while
        // pins pass under the pointer.
        if (gesture == Gesture::dragging) {
            q->setCursor(Qt::ClosedHandCursor);
        } else if (pinAt(point) >= 0) {
            q->setCursor(Qt::PointingHandCursor);
        } else if (options.interactive) {
            q->setCursor(Qt::OpenHandCursor);
        } else {
            q->unsetCursor();
        }
    }
};

VrexMap::VrexMap(Options options, QWidget* parent)
    : QWidget(parent), d(std::make_unique<Private>(this, [&options] {
          // The start camera is worked out from the options while they are still whole; the
          // constructor's body moves them into the struct only afterwards.
          mapProjection::Camera start;
          start.center = mapProjection::project(options.center);
          start.zoom = mapProjection::clampZoom(options.zoom);
          if (options.controller && options.controller->moved_) {
              // Moved before this map was made: the map starts where it was told to.
              start.center = mapProjection::project(options.controller->center_);
              start.zoom = mapProjection::clampZoom(options.controller->zoom_);
          }
          return start;
      }()))
{
    d->controller = options.controller;
    d->options = std::move(options);
    d->loader = MapTileLoader::shared();
    // Qt no longer clears the background, so paintEvent() has to cover every pixel itself, which
    // its paper fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_AcceptTouchEvents);
    // Delivers moves with no button held, which mouseMoveEvent() needs to change the cursor while
    // hovering.
    setMouseTracking(true);

    connect(d->loader.get(), &MapTileLoader::tileReady, this, [this](const MapTileKey& key) {
        const int level = mapProjection::tileLevel(d->camera().zoom);
        if (key.z <= level && key.z >= level - 3) update();
    });
    if (d->controller) {
        // From now on the controller's moves arrive as signals and are no longer stored. Its first
        // track() gives it the clamped start camera, as no camera change has been reported yet.
        d->controller->attached_ = true;
        d->controller->track(mapProjection::unproject(d->camera().center), d->camera().zoom);
        connect(d->controller, &MapController::moveRequested, this,
                [this](LatLng center, double zoom) { moveTo(center, zoom); });
    }
    installVrexMapAccessibility();
    d->attribution = new MapAttribution(this);
    setMarkers(std::move(d->options.markers));
    d->updateFocusPolicy();
    // The repaint reads the theme anew and asks for the tiles of the other brightness if it
    // changed.
    watchTheme(this, [this](const AppTheme&) { update(); });
}

VrexMap::~VrexMap()
{
    d->motion.stop();
    // The loader is shared and may outlive this map, so it must drop the map as a requester.
    // Detaching the controller below makes its later moves be stored for a next map.
    d->loader->forget(this);
    if (d->controller) d->controller->attached_ = false;
}

void VrexMap::setMarkers(std::vector<MapMarker> markers)
{
    d->pins.setMarkers(std::move(markers));
    // The index belonged to the old list and could name a different pin, or none, in the new one.
    d->pressedPin = -1;
    d->updateFocusPolicy();
    update();
    Q_EMIT markersChanged();
}

LatLng VrexMap::center() const { return mapProjection::unproject(d->camera().center); }
double VrexMap::zoom() const { return d->camera().zoom; }

QPointF VrexMap::pointOf(LatLng position) const
{
    QPointF world = mapProjection::project(position);
    // Picks the copy of the world nearest the camera. With the centre at x 0.98 and the position
    // at 0.02, the difference of -0.96 rounds to -1, so the point becomes 1.02 and lands just
    // right of the centre.
    world.rx() -= std::round(world.x() - d->camera().center.x());
    return d->camera().pointOf(world, d->viewSize());
}

LatLng VrexMap::positionAt(QPointF point) const
{
    return mapProjection::unproject(d->camera().worldAt(point, d->viewSize()));
}

void VrexMap::moveTo(LatLng center, double zoom)
{
    // Stopped first, so a fling or animated zoom still under way does not carry the map off from
    // its new place.
    d->motion.stop();
    mapProjection::Camera next;
    next.center = mapProjection::project(center);
    next.zoom = mapProjection::clampZoom(zoom);
    d->motion.setCamera(next, false);
}

bool VrexMap::isInteractive() const { return d->options.interactive; }
const std::vector<MapMarker>& VrexMap::markers() const { return d->pins.markers(); }
QRectF VrexMap::pinRect(int index) const
{
    // An index outside the markers gives an empty rectangle instead of reaching past the list.
    if (index < 0 || index >= int(d->pins.markers().size())) return {};
    return d->pinBox(index);
}
int VrexMap::focusedPin() const { return d->pins.focused(); }
int VrexMap::pinAt(QPointF point) const { return d->pinAt(point); }

void VrexMap::tapPin(int index)
{
    if (!d->pins.tappable(index)) return;
    // A copy: the tap may replace the markers.
    const auto onTap = d->pins.markers()[index].onTap;
    onTap();
}
MapAttribution* VrexMap::attribution() const { return d->attribution; }

QSize VrexMap::sizeHint() const
{
    return {vrexMapMetrics::preferredWidth, vrexMapMetrics::preferredHeight};
}

void VrexMap::paintEvent(QPaintEvent* event)
{
    namespace m = vrexMapMetrics;
    const bool dark = isDarkAt(this);
    // Asked before drawing and on each paint, so any camera, size or theme change that repaints
    // also updates the request. An unchanged, complete set costs only a comparison.
    d->requestTiles(dark);

    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.fillRect(rect(), mapPlaceholder::paper);

    const QSizeF view = d->viewSize();
    const int level = mapProjection::tileLevel(d->camera().zoom);
    const int count = 1 << level;
    const double tilePixels = mapProjection::worldPixels(d->camera().zoom) / count;
    const QPointF origin = d->camera().pointOf(QPointF(0, 0), view);
    // Edges are rounded, not sizes, so neighbours share an edge without gap or overlap. From 0
    // with tiles 100.4 wide the edges are 0, 100 and 201: one tile covers pixels 0 to 99, the next
    // 100 to 200.
    const auto edge = [](double start, double size, int i) { return int(std::lround(start + size * i)); };
    const QRect range = d->tileRange(count);
    const int x0 = range.left(), x1 = range.right(), y0 = range.top(), y1 = range.bottom();

    // The faint grid where no tile is drawn: tile edges in a slightly darker grey.
    painter.setPen(QPen(mapPlaceholder::grid, 1));
    for (int x = x0; x <= x1 + 1; ++x) {
        const int at = edge(origin.x(), tilePixels, x);
        painter.drawLine(at, 0, at, height());
    }
    for (int y = y0; y <= y1 + 1; ++y) {
        const int at = edge(origin.y(), tilePixels, y);
        painter.drawLine(0, at, width(), at);
    }

    // Smoothing is needed only when tiles are scaled; at their natural size it would cost time for
    // nothing.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, std::abs(tilePixels - mapProjection::tileSize) > 0.01);
    bool missing = false;
    if (x1 - x0 <= 64 && y1 - y0 <= 64) {
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const QRect target(QPoint(edge(origin.x(), tilePixels, x), edge(origin.y(), tilePixels, y)),
                                   QPoint(edge(origin.x(), tilePixels, x + 1) - 1, edge(origin.y(), tilePixels, y + 1) - 1));
                // Skipped tiles are not looked up, so a partial repaint learns nothing about
                // whether they are missing.
                if (!target.intersects(event->rect())) continue;
                const int wrapped = ((x % count) + count) % count;
                if (auto image = d->loader->tile(MapTileKey{level, wrapped, y}, dark)) {
                    painter.drawImage(target, *image);
                    continue;
                }
                missing = true;
                // Until the tile arrives, a coarser one already in memory stands in for it.
                for (int up = 1; up <= 3 && level - up >= 0; ++up) {
                    const int parts = 1 << up;
                    // For tile 13, 6 at level 5 and two levels up, parts is 4 and the parent is 3,
                    // 1 at level 3. The wanted piece is its column 13 % 4 = 1 and row 6 % 4 = 2,
                    // so in a 256 pixel image the source starts at 64, 128.
                    const MapTileKey parent{level - up, wrapped / parts, y / parts};
                    if (auto image = d->loader->tile(parent, dark)) {
                        const double side = double(image->width()) / parts;
                        const QRectF source((wrapped % parts) * side, (y % parts) * side, side, side);
                        painter.drawImage(QRectF(target), *image, source);
                        break;
                    }
                }
            }
        }
    }

    // Only a full repaint has looked at every visible tile. A partial one could clear the flag
    // while a tile outside its area is still missing, and that tile would not be asked for again.
    if (event->rect() == rect()) d->tilesMissing = missing;

    // Pins above the tiles.
    const std::optional<QColor> ring = hasFocus() ? std::optional<QColor>(colorsOf(this).accent) : std::nullopt;
    d->pins.paint(painter, d->camera(), view, QRectF(event->rect()), devicePixelRatioF(), ring);
}

void VrexMap::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A new size can leave space beyond the poles: clamp again.
    d->motion.setCamera(d->camera(), false);
    d->placeAttribution();
}

void VrexMap::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    d->placeAttribution();
}

void VrexMap::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    d->motion.stop();
    // Forgotten together with the loader's request below. Otherwise the first paint after showing
    // again could find the same list and ask for nothing.
    d->lastWanted.clear();
    d->loader->forget(this);
}

void VrexMap::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || (!d->options.interactive && !d->takesTaps())) {
        // A still map leaves the click to what it sits in (a card that opens something).
        event->ignore();
        return;
    }
    // A press catches a map that is still gliding. Tracking starts here so the release has
    // positions to work out its fling speed from.
    d->motion.stop();
    d->gesture = Private::Gesture::pressed;
    d->pressPos = d->lastPos = event->position();
    d->pressedPin = d->pinAt(event->position());
    d->motion.startTracking(event->position());
    event->accept();
}

void VrexMap::mouseMoveEvent(QMouseEvent* event)
{
    using Gesture = Private::Gesture;
    const QPointF pos = event->position();
    if (d->gesture == Gesture::none) {
        d->updateCursor(pos);
        event->ignore();
        return;
    }
    // Below the platform's drag distance a shaky press stays a tap. Once beyond it, the gesture
    // has changed and does not turn back into a tap.
    const bool beyond = (pos - d->pressPos).manhattanLength() >= QApplication::startDragDistance();
    if (d->options.interactive && d->gesture == Gesture::pressed && beyond) {
        d->gesture = Gesture::dragging;
        d->pressedPin = -1;
        d->updateCursor(pos);
    }
    if (d->options.interactive && d->gesture == Gesture::doubleTap && beyond) d->gesture = Gesture::doubleTapZoom;
    if (!d->options.interactive && beyond) {
        // A still map: a press that wandered off is no tap.
        d->gesture = Gesture::none;
        d->pressedPin = -1;
        event->accept();
        return;
    }
    if (d->gesture == Gesture::dragging) {
        // lastPos also follows the moves before the drag began, so the map does not jump. With a
        // drag distance of 10, a press at x 100 and moves to 106 and 112 pan by 6, not 12.
        d->motion.panBy(pos - d->lastPos, true);
        d->motion.track(pos);
    } else if (d->gesture == Gesture::doubleTapZoom) {
        // Up zooms out and down zooms in, about the place of the double tap.
        const double zoom = d->gestureStartZoom + (pos.y() - d->pressPos.y()) / vrexMapMetrics::dragZoomPixels;
        d->motion.zoomAbout(zoom, d->pressPos, true);
    }
    d->lastPos = pos;
    event->accept();
}

void VrexMap::mouseReleaseEvent(QMouseEvent* event)
{
    using Gesture = Private::Gesture;
    if (event->button() != Qt::LeftButton || d->gesture == Gesture::none) {
        event->ignore();
        return;
    }
    const Gesture gesture = d->gesture;
    const int pressedPin = d->pressedPin;
    // Reset before acting, because a tap runs the owner's handler, which should find the map with
    // no gesture under way.
    d->gesture = Gesture::none;
    d->pressedPin = -1;
    const QPointF pos = event->position();
    if (gesture == Gesture::dragging) {
        // The last position is added before the speed is read, so the fling takes the release
        // itself into account.
        d->motion.track(pos);
        d->motion.flingAt(d->motion.releaseVelocity());
    } else if (gesture == Gesture::doubleTap) {
        d->motion.animateZoom(d->camera().zoom + vrexMapMetrics::doubleClickZoom, pos);
    } else if (gesture == Gesture::pressed) {
        // A pin takes the tap only when the pointer is let go over the pin it pressed.
        if (pressedPin >= 0 && d->pinAt(pos) != pressedPin) {
            // Slipped off the pin: nothing.
        } else {
            d->tapAt(pos);
        }
    }
    d->updateCursor(pos);
    event->accept();
}

void VrexMap::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !d->options.interactive || d->pinAt(event->position()) >= 0) {
        // A double click on a pin is two taps of the pin; on a still map it is two taps.
        mousePressEvent(event);
        return;
    }
    d->motion.stop();
    // Qt sends press, release, this event and then another release, so the first click has already
    // acted as a tap. The zoom waits for the second release, since a drag before it turns into
    // drag zooming.
    d->gesture = Private::Gesture::doubleTap;
    d->pressPos = d->lastPos = event->position();
    d->gestureStartZoom = d->camera().zoom;
    event->accept();
}

void VrexMap::wheelEvent(QWheelEvent* event)
{
    if (!d->options.interactive) {
        // Scrolling over a still map scrolls what it sits in.
        event->ignore();
        return;
    }
    d->motion.stop();
    double notches = event->angleDelta().y() / 120.0;
    // Some devices report pixels only; 50 of them count as a notch. 25 pixels are half a notch and
    // so zoom by a quarter level, while an angle of 240 is two notches and zooms by a whole one.
    if (notches == 0 && !event->pixelDelta().isNull()) notches = event->pixelDelta().y() / 50.0;
    if (notches != 0) d->motion.zoomAbout(d->camera().zoom + notches * vrexMapMetrics::wheelZoomPerNotch, event->position(), true);
    event->accept();
}

void VrexMap::keyPressEvent(QKeyEvent* event)
{
    namespace m = vrexMapMetrics;
    const int key = event->key();
    // Comes before the interactive test, so pins on a still map can be used from the keyboard too.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && d->pins.tappable(d->pins.focused())) {
        // A held key taps once; its repeats are accepted without effect, so they do not reach the
        // parent.
        if (!event->isAutoRepeat()) tapPin(d->pins.focused());
        event->accept();
        return;
    }
    if (!d->options.interactive) {
        QWidget::keyPressEvent(event);
        return;
    }
    const QPointF middle(width() / 2.0, height() / 2.0);
    switch (key) {
    // The content moves opposite to the arrow: shifting it 80 pixels to the right shows what lies
    // to the left.
    case Qt::Key_Left: d->motion.stop(); d->motion.panBy(QPointF(m::keyPan, 0), true); break;
    case Qt::Key_Right: d->motion.stop(); d->motion.panBy(QPointF(-m::keyPan, 0), true); break;
    case Qt::Key_Up: d->motion.stop(); d->motion.panBy(QPointF(0, m::keyPan), true); break;
    case Qt::Key_Down: d->motion.stop(); d->motion.panBy(QPointF(0, -m::keyPan), true); break;
    case Qt::Key_Plus:
    // Plus and equals, like minus and underscore, commonly share a key, so zooming works with or
    // without Shift.
    case Qt::Key_Equal: d->motion.animateZoom(d->camera().zoom + m::keyZoom, middle); break;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: d->motion.animateZoom(d->camera().zoom - m::keyZoom, middle); break;
    // Leaves before the accept below, so keys the map does not use can go on to its parent.
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void VrexMap::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) {
        // Tab walks the pins: in from before starts at the first, in from after at the last.
        const bool forward = event->reason() == Qt::TabFocusReason;
        d->pins.setFocused(-1);
        if (const int first = d->pins.firstTappable(forward); first >= 0) d->focusPin(first);
    } else if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) {
        // A click or a program: no pin is picked until Tab; back from another window, the pin stays.
        d->pins.setFocused(-1);
    }
    update();
}

void VrexMap::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    // Removes the focus ring. The picked pin itself is kept, so it is still there when the window
    // becomes active again.
    update();
}

bool VrexMap::focusNextPrevChild(bool next)
{
    if (hasFocus() && d->pins.focused() < 0 && d->pins.anyTappable()) {
        // Focused by a click or the window: Tab goes to the pins first.
        d->focusPin(d->pins.firstTappable(next));
        return true;
    }
    // Returning true keeps the focus inside the map while Tab walks from pin to pin. After the
    // last one the pick is cleared and Qt moves on: with two tappable pins, the third Tab leaves
    // the map.
    if (hasFocus() && d->pins.focused() >= 0) {
        if (const int following = d->pins.nextTappable(d->pins.focused(), next); following >= 0) {
            d->focusPin(following);
            return true;
        }
        d->pins.setFocused(-1);
    }
    return QWidget::focusNextPrevChild(next);
}

bool VrexMap::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::NativeGesture: {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (!d->options.interactive) return QWidget::event(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            d->motion.stop();
            // The value is a change of scale and a zoom level is a doubling, hence the logarithm:
            // 1.0 doubles the scale and adds one level. The floor of 0.01 keeps it away from zero
            // and negative numbers.
            d->motion.zoomAbout(d->camera().zoom + std::log2(std::max(0.01, 1.0 + gesture->value())), gesture->position(), true);
        } else if (gesture->gestureType() == Qt::SmartZoomNativeGesture) {
            d->motion.animateZoom(d->camera().zoom + vrexMapMetrics::doubleClickZoom, gesture->position());
        }
        // Rotation gestures are taken and ignored: the map never turns.
        event->accept();
        return true;
    }
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        auto* touch = static_cast<QTouchEvent*>(event);
        // Left unaccepted on a still map, the touch is by default turned into mouse events by Qt,
        // so taps still work there.
        if (!d->options.interactive) return QWidget::event(event);
        const auto& points = touch->points();
        if (event->type() == QEvent::TouchEnd || event->type() == QEvent::TouchCancel) {
            // A tap is one finger lifted without having panned or pinched. A cancelled touch is
            // never one, but both endings clear the flags for the next touch.
            const bool tap = event->type() == QEvent::TouchEnd && !d->pinching && d->touchPanning == false &&
                             !points.isEmpty() && points.size() == 1;
            if (tap) d->tapAt(points.first().position());
            d->pinching = false;
            d->touchPanning = false;
            event->accept();
            return true;
        }
        if (event->type() == QEvent::TouchBegin) d->motion.stop();
        if (points.size() >= 2) {
            const QPointF a = points[0].position(), b = points[1].position();
            const QPointF centroid = (a + b) / 2;
            // At least one pixel, so two fingers reported at the same spot do not give a zero
            // distance to scale by.
            const double distance = std::max(1.0, std::hypot(a.x() - b.x(), a.y() - b.y()));
            if (!d->pinching) {
                // Stays set until the whole touch ends. When one finger of a pinch lifts first,
                // the other does not start panning and its release is no tap.
                d->pinching = true;
                d->motion.pinchStart(centroid, distance);
            }
            d->motion.pinchTo(centroid, distance);
        } else if (points.size() == 1 && !d->pinching) {
            const QPointF pos = points.first().position();
            if (event->type() == QEvent::TouchBegin) {
                d->touchStart = d->touchLast = pos;
            } else {
                // Once set, panning continues even if the finger comes back near its start.
                // touchLast follows the smaller moves before that, so the first pan step does not
                // jump.
                if ((pos - d->touchStart).manhattanLength() >= QApplication::startDragDistance()) d->touchPanning = true;
                if (d->touchPanning) d->motion.panBy(pos - d->touchLast, true);
                d->touchLast = pos;
            }
        }
        // Accepting the begin event is what makes Qt deliver the updates and the end of this touch
        // to the map.
        event->accept();
        return true;
    }
    default: return QWidget::event(event);
    }
}

}  // namespace vrex
