#pragma once

// The one map view of the app: raster tiles in Web Mercator (zoom 3 to 18, never rotated) from the
// tile server setting (AppConfig::tileUrlTemplate), cached in memory and on disk, with painted pins
// above them. A tile that is missing or failed leaves the light grey background with a faint grid,
// so the map works offline.
#include "core/theme/AppColors.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace vrex {

// A geographic point in degrees.
struct LatLng {
    double latitude = 0;
    double longitude = 0;
    bool operator==(const LatLng&) const = default;
};

// Where maps open when there is no position to show.
inline constexpr LatLng defaultMapCenter{48.9, 19.5};
inline constexpr double defaultMapZoom = 6.2;
inline constexpr double minMapZoom = 3;
inline constexpr double maxMapZoom = 18;

// Moves the camera of the map it is given to from outside; owned by the caller.
class MapController : public QObject {
    Q_OBJECT
public:
    explicit MapController(QObject* parent = nullptr);
    LatLng center() const { return center_; }
    double zoom() const { return zoom_; }
    // Moves the attached map (zoom clamped to 3..18); without a map, the camera its map starts on.
    void move(LatLng center, double zoom);

Q_SIGNALS:
    void moveRequested(vrex::LatLng center, double zoom);

private:
    friend class VrexMap;
    void track(LatLng center, double zoom);
    LatLng center_ = defaultMapCenter;
    double zoom_ = defaultMapZoom;
    bool moved_ = false;  // moved before any map was attached
    bool attached_ = false;
};

// A pin: a location-pin icon of `size` whose bottom centre stands on the point.
struct MapMarker {
    LatLng point;
    QColor color = brand::blue;
    QString label;                 // its accessible name
    std::function<void()> onTap;   // a pin with onTap takes pointer and keyboard (Enter, Space)
    int size = 44;
    bool raised = false;  // drawn above the other pins (a selected one)
};

MapMarker vrexPin(LatLng point, QColor color = brand::blue, QString label = {},
                  std::function<void()> onTap = {}, int size = 44);

class MapAttribution;

class VrexMap : public QWidget {
    Q_OBJECT
public:
    struct Options {
        MapController* controller = nullptr;
        LatLng center = defaultMapCenter;
        double zoom = defaultMapZoom;
        std::vector<MapMarker> markers;
        bool interactive = true;
        std::function<void(LatLng)> onTap;  // a tap on the map outside a pin
        // Every camera change: the new centre and zoom, and whether a user gesture made it.
        std::function<void(LatLng center, double zoom, bool byGesture)> onPositionChanged;
    };

    explicit VrexMap(Options options, QWidget* parent = nullptr);
    ~VrexMap() override;

    void setMarkers(std::vector<MapMarker> markers);
    LatLng center() const;
    double zoom() const;
    // The widget point of a geographic point, and back, for the current camera.
    QPointF pointOf(LatLng position) const;
    LatLng positionAt(QPointF point) const;

    // Moves the camera (zoom clamped to 3..18), as the controller does.
    void moveTo(LatLng center, double zoom);
    bool isInteractive() const;
    const std::vector<MapMarker>& markers() const;
    // The box of a pin in widget coordinates.
    QRectF pinRect(int index) const;
    // The pin with the keyboard focus, or -1.
    int focusedPin() const;
    // The topmost pin taking taps under a widget point, or -1.
    int pinAt(QPointF point) const;
    // Taps the pin at `index` as Enter does when it has the focus (nothing for a pin without onTap).
    void tapPin(int index);
    MapAttribution* attribution() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    // The markers were replaced (indexes given out before no longer hold).
    void markersChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool event(QEvent* event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace vrex
