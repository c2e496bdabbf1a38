#pragma once

#include "features/routes/domain/detail/RoutePaging.h"

#include <QPointer>
#include <QString>
#include <QWidget>

namespace vrex {

class RouteDetailPage;
class RouteDetailPager;
class RouteSwipeInput;

// The page of /walls/:wallId/route/:routeId. When the list the climber came from published a route
// order that holds this route (routePagingFor, read once when the screen first finds its session:
// an order published later changes nothing), it pages sideways through that order, one route per
// page, moved by the route swipe (mouse drags, touch, a touchpad's sideways scroll; one route per
// gesture) and by Alt+Left and Alt+Right; the page opens on the route's first place in the order.
// Otherwise it shows the one route. Each route is a RouteDetailPage.
class RouteDetailScreen : public QWidget {
    Q_OBJECT
public:
    RouteDetailScreen(QString wallId, QString routeId, QWidget* parent = nullptr);
    ~RouteDetailScreen() override;

    const QString& wallId() const { return wallId_; }
    const QString& routeId() const { return routeId_; }
    // Whether the order was read yet; what it decided.
    bool decided() const { return decided_; }
    const RoutePaging& paging() const { return paging_; }

    // With paging: the pager and its input; without: nullptr.
    RouteDetailPager* pager() const { return pager_; }
    RouteSwipeInput* input() const { return input_; }
    // The page in view (the one route without paging); nullptr until decided.
    RouteDetailPage* currentPage() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void decide();

    QString wallId_;
    QString routeId_;
    bool decided_ = false;
    RoutePaging paging_;
    QPointer<QObject> orderLink_;
    RouteDetailPage* single_ = nullptr;
    RouteDetailPager* pager_ = nullptr;
    RouteSwipeInput* input_ = nullptr;
};

}  // namespace vrex
