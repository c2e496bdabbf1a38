#pragma once

// The plan with its markers, as large as the map's box (or, zoomed, as its zoom view lays it out):
// the plan stretched to the box at the bottom (pressed and held, it shows alone; a short tap opens
// the full map where there is an open action), the leader lines above it, then one marker per
// route shown, the highlighted one last. Markers spread when the routes or the box change, and
// spread again and glide (240 ms) when the zoom has moved 8 % since the last spread.
#include "core/routes/ClimbingRoute.h"
#include "core/walls/map/MapMarkerLayout.h"
#include "core/walls/map/WallMapRules.h"
#include "platform/async/ChangeNotifier.h"
#include "platform/motion/AnimationController.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vrex {

class HoldToPeekDetector;
class ImageSource;
class WallMapMarker;

namespace wallMapStackLook {
inline constexpr std::chrono::milliseconds glide{240};
inline constexpr std::chrono::milliseconds peekFade{150};
inline constexpr double cornerRadius = 12;
// The plan's stand-in while it loads or when it failed: black at 12 %.
inline constexpr double emptyPlanOpacity = 0.12;
// The leader line: a dark line under a light one, so it shows on any plan.
inline constexpr double leaderUnderWidth = 2.8;
inline constexpr double leaderUnderOpacity = 0.6;
inline constexpr double leaderWidth = 1.4;
inline constexpr double leaderOpacity = 0.95;
}  // namespace wallMapStackLook

struct WallMapStackOptions {
    QString wallId;
    std::shared_ptr<ImageSource> plan;
    // The full-screen map: zoomed by its view, a tap on the plan does nothing.
    bool interactive = false;
    std::optional<QString> highlightRouteId;
    // What a tap on the plan does (none when interactive).
    std::function<void()> onOpen;
};

class WallMapStack : public QWidget {
    Q_OBJECT
public:
    explicit WallMapStack(WallMapStackOptions options, QWidget* parent = nullptr);
    ~WallMapStack() override;

    // The routes shown, in index order.
    void setRoutes(std::vector<ClimbingRoute> routes);
    const std::vector<ClimbingRoute>& routes() const { return routes_; }
    // The box the map is laid out in at rest (the zoom view makes the widget larger).
    void setBoxSize(QSizeF box);
    QSizeF boxSize() const { return box_; }
    // The zoom of the view the stack is in (1: at rest).
    void setZoom(double scale);
    double zoom() const { return zoom_; }

    const MapMarkerLayout& markerLayout() const { return layout_; }
    // The markers' places now, in box coordinates, and the lines back to their spots.
    std::vector<QPointF> shownPositions() const;
    std::vector<MapLeaderLine> leaderLines() const;
    // The markers in paint order (the highlighted last); the marker of a route.
    const std::vector<WallMapMarker*>& markers() const { return markers_; }
    WallMapMarker* markerOf(const QString& routeId) const;
    const motion::AnimationController& glide() const { return glide_; }

    bool peeking() const { return peeking_; }
    void setPeeking(bool peeking);
    // The markers' and lines' opacity: 0 while the plan shows alone.
    double overlayOpacity() const { return fade_.value(); }
    HoldToPeekDetector* planDetector() const { return detector_; }

    // Opens the route's page, as a tap on its marker does.
    void openRoute(const QString& routeId);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuildMarkers();
    void relabelMarkers();
    void placeOverlay();
    void endPeek();
    double easedGlide() const;

    WallMapStackOptions options_;
    std::vector<ClimbingRoute> routes_;
    QSizeF box_;
    double zoom_ = 1;
    MapMarkerLayout layout_{wallMapRules::markerSize};
    motion::AnimationController glide_{wallMapStackLook::glide};
    motion::AnimationController fade_{wallMapStackLook::peekFade};
    ListenerHandle glideListener_;
    ListenerHandle fadeListener_;
    bool peeking_ = false;
    QWidget* plan_;
    HoldToPeekDetector* detector_;
    QWidget* leaders_;
    std::vector<WallMapMarker*> markers_;
};

}  // namespace vrex
