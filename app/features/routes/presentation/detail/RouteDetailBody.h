#pragma once

#include "core/routes/ClimbingRoute.h"
#include "core/widgets/FittedScrollArea.h"

#include <QString>
#include <QWidget>

namespace vrex {

class RouteAttemptsPanel;
class RouteBlockColumns;
class RouteDescriptionCard;
class RouteDetailBar;
class RouteDetailHeader;
class RouteDetailPhotoArea;
class RouteMapBlock;
class RoutePhotoChips;
class RouteCommentsSection;
class RouteCommunityStatsCard;
class RoutePostCard;

namespace routeDetailBodyMetrics {
inline constexpr int chipsGap = 8;
}  // namespace routeDetailBodyMetrics

// One route's page: the bar (RouteDetailBar) above the page that scrolls, whose blocks are, in
// order: the photos (the numbers of two or more, then the photo area), the header, the attempts
// card, the description (when there is one), the map section, then the community blocks (see
// placeCommunityBlocks), with 100 px below. From a window 1100 wide the photos stand in the left
// column and the rest in the right one (RouteBlockColumns). The bar shows the route's name once the
// page scrolled past 60 px in two columns, else past the photo area's height and 40.
//
// The route comes from the page's document: every new snapshot goes to every block (setRoute), the
// photo shown staying where it was.
class RouteDetailBody : public QWidget {
    Q_OBJECT
public:
    RouteDetailBody(QString wallId, ClimbingRoute route, QWidget* parent = nullptr);
    ~RouteDetailBody() override;

    void setRoute(ClimbingRoute route);
    const ClimbingRoute& route() const { return route_; }
    const QString& wallId() const { return wallId_; }

    // The window's (or content view's) width the layout follows, the columns and the title's limit.
    double windowWidth() const { return windowWidth_; }
    bool twoColumns() const;
    double titleLimit() const;

    RouteDetailBar* bar() const { return bar_; }
    QScrollArea* scrollArea() const { return scroll_; }
    RouteBlockColumns* columns() const { return columns_; }
    QWidget* photosBlock() const { return photos_; }
    RoutePhotoChips* photoChips() const { return chips_; }
    RouteDetailPhotoArea* photoArea() const { return photoArea_; }
    RouteDetailHeader* header() const { return header_; }
    RouteAttemptsPanel* attempts() const { return attempts_; }
    RouteDescriptionCard* description() const { return description_; }
    RouteMapBlock* mapBlock() const { return map_; }
    RouteCommunityStatsCard* statsCard() const { return stats_; }
    RouteCommentsSection* comments() const { return comments_; }
    RoutePostCard* postCard() const { return post_; }

private:
    // The blocks of the route's community, after the map section and in this order: the climbers'
    // statistics (RouteCommunityStatsCard: the page's wall id, the route's id, grade and author's
    // grade), the comments (RouteCommentsSection: the page's wall id and the route's id) and the
    // share card (RoutePostCard: the route). Each is added to the right column here, and setRoute
    // hands the new route to those that show route fields.
    void placeCommunityBlocks();
    void showRoute();
    void updateTitle();

    QString wallId_;
    ClimbingRoute route_;
    double windowWidth_ = 0;
    QString viewerUid_;
    bool adminMode_ = false;

    RouteDetailBar* bar_ = nullptr;
    PlainScrollArea* scroll_ = nullptr;
    RouteBlockColumns* columns_ = nullptr;
    QWidget* photos_ = nullptr;
    RoutePhotoChips* chips_ = nullptr;
    RouteDetailPhotoArea* photoArea_ = nullptr;
    RouteDetailHeader* header_ = nullptr;
    RouteAttemptsPanel* attempts_ = nullptr;
    RouteDescriptionCard* description_ = nullptr;
    RouteMapBlock* map_ = nullptr;
    RouteCommunityStatsCard* stats_ = nullptr;
    RouteCommentsSection* comments_ = nullptr;
    RoutePostCard* post_ = nullptr;
};

}  // namespace vrex
