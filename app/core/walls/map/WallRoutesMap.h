#pragma once

// A wall's plan with one marker per placed route: the section title (when asked), then, while any
// route is placed, how many are, the climber's four status chips and one chip per tag, then the
// plan at its own proportions (between 0.4 and 3, stretched to them). Inline, a tap on the plan
// opens the full-screen map; full screen (showWallMapViewer) the plan takes the height it is given
// and zooms and pans. The filters live as long as the view.
#include "core/walls/WallEntity.h"
#include "core/walls/map/WallMapRules.h"
#include "platform/async/ChangeNotifier.h"

#include <QHash>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace vrex {

class ImageSource;
class StyledText;
class WallMapBox;
class WallMapChip;
class WallMapStack;
class WrapRow;
class ZoomPanView;

namespace wallRoutesMapLook {
inline constexpr int titleGap = 10;
inline constexpr int countSize = 12;
inline constexpr int countGap = 8;
inline constexpr int chipSpacing = 8;
inline constexpr int chipRunSpacing = 6;
inline constexpr int chipsGap = 12;
inline constexpr double minZoom = 1;
inline constexpr double maxZoom = 6;
inline constexpr double pendingTintOpacity = 0.06;
inline constexpr int spinnerSize = 22;
}  // namespace wallRoutesMapLook

class WallRoutesMap : public QWidget {
    Q_OBJECT
public:
    // The wall must have a plan (`mapImageUrl`): callers build the map only then.
    WallRoutesMap(WallEntity wall, std::optional<QString> highlightRouteId = std::nullopt, bool fullscreen = false,
                  bool showTitle = true, QWidget* parent = nullptr);
    ~WallRoutesMap() override;

    const WallEntity& wall() const { return wall_; }
    bool fullscreen() const { return fullscreen_; }
    const std::optional<QString>& highlightRouteId() const { return highlightRouteId_; }

    const WallMapFilters& filters() const { return filters_; }
    void toggleStatus(MapStatus status);
    void stepTag(const QString& tag);

    // The routes with a place on the plan, and those the filters leave, in route-id order.
    const std::vector<ClimbingRoute>& placedRoutes() const { return placed_; }
    const std::vector<ClimbingRoute>& visibleRoutes() const { return visible_; }
    const QStringList& tags() const { return tags_; }
    // The plan's ratio once known (clamped), else none.
    std::optional<double> ratio() const { return ratio_; }

    StyledText* title() const { return title_; }
    StyledText* countLine() const { return count_; }
    WallMapChip* statusChip(MapStatus status) const;
    const std::vector<WallMapChip*>& tagChips() const { return tagChips_; }
    WallMapChip* tagChip(const QString& tag) const;
    WallMapStack* stack() const { return stack_; }
    // The zoom view of the full-screen form; none inline.
    ZoomPanView* zoomView() const { return zoom_; }
    // The map's box (the pending box until the ratio is known).
    QWidget* mapBox() const;

private:
    void showRoutes();
    void showChips();
    void rebuildTagChips();
    void openFullScreen();

    WallEntity wall_;
    std::optional<QString> highlightRouteId_;
    bool fullscreen_;
    std::shared_ptr<ImageSource> plan_;
    std::optional<double> ratio_;
    WallMapFilters filters_;
    std::vector<ClimbingRoute> routes_;
    std::vector<RouteStat> records_;
    std::vector<ClimbingRoute> placed_;
    std::vector<ClimbingRoute> visible_;
    QStringList tags_;

    StyledText* title_ = nullptr;
    StyledText* count_;
    QWidget* chips_;
    WrapRow* statusRow_;
    std::vector<WallMapChip*> statusChips_;
    QWidget* tagsHost_;
    WrapRow* tagsRow_ = nullptr;
    std::vector<WallMapChip*> tagChips_;
    WallMapBox* box_;
    WallMapStack* stack_;
    ZoomPanView* zoom_ = nullptr;
    ListenerHandle planListener_;
};

}  // namespace vrex
