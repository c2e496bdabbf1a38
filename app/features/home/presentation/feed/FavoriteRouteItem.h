#pragma once

#include "features/home/domain/feed/HomeTileFacts.h"
#include "features/home/presentation/feed/HomeTileRoute.h"

#include <QWidget>

#include <optional>

namespace vrex {

class RouteFeedCard;

namespace favoriteRouteItemMetrics {
inline constexpr int skeletonHeight = 88;
}  // namespace favoriteRouteItemMetrics

// One favourite route, following its route document: a skeleton bar until it is read, nothing
// when the route is gone, blocked or hidden from the viewer, else its route card with the heart
// filled.
class FavoriteRouteItem : public QWidget {
    Q_OBJECT
public:
    FavoriteRouteItem(bool showAge, QString wallId, QString routeId, QWidget* parent = nullptr);

    const QString& routeId() const { return routeId_; }
    // None while loading or when nothing shows.
    RouteFeedCard* card() const { return card_; }
    bool isLoading() const { return !followed_.route.has_value(); }

private:
    void refresh();

    bool showAge_;
    QString wallId_;
    QString routeId_;
    HomeTileRoute followed_;
    HomeViewer viewer_;
    QWidget* skeleton_;
    RouteFeedCard* card_ = nullptr;
};

}  // namespace vrex
