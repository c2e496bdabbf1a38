#pragma once

#include "core/widgets/HitArea.h"
#include "core/widgets/Once.h"

#include <QPointer>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vrex {

class IconView;

namespace routeCardHeartMetrics {
inline constexpr int iconSize = 20;
}  // namespace routeCardHeartMetrics

// The favourite heart of a route card (the route lists' and the home lists'): filled red while the
// route is one of the signed-in climber's favourites, a muted outline otherwise, named "add" or
// "remove" after its state. A tap, Enter or Space adds or removes the favourite
// (toggleRouteFavorite; a removal offers its undo), one write at a time; a failed write is told in
// an error note. Signed out it does nothing, and a click on it never reaches the card.
//
//     heart_ = new RouteCardHeart(hitSize, width);
//     heart_->setRoute(route.routeId, route.name, route.wallId);
class RouteCardHeart : public HitArea {
    Q_OBJECT
public:
    RouteCardHeart(int size, std::optional<int> width = std::nullopt, QWidget* parent = nullptr);

    // The route the heart stands for. Another route (or wall) starts empty and follows that
    // route's favourite; a new name only goes with the next write.
    void setRoute(QString routeId, QString routeName, QString wallId);
    bool isFavorite() const { return favorite_; }

private:
    void refresh();
    QCoro::Task<> write(QString uid, bool favoriteNow);

    QString routeId_;
    QString routeName_;
    QString wallId_;
    bool routeSet_ = false;
    bool favorite_ = false;
    std::optional<QString> uid_;
    Once once_;
    IconView* icon_;
    QPointer<QObject> favoriteWatch_;
};

}  // namespace vrex
