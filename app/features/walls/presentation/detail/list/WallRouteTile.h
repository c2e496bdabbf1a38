#pragma once

// One route of a wall's route list: its route card (no wall name, no open action of the list's
// own), and for an administrator in admin mode a red delete badge over the card's top right corner
// that asks and then deletes the route.
#include "core/routes/ClimbingRoute.h"
#include "core/widgets/KeyTapDetector.h"
#include "core/widgets/Once.h"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

namespace vrex {

class RouteCard;
struct RouteCardData;

namespace wallRouteTileMetrics {
inline constexpr int badgeSize = 26;
inline constexpr int badgeInset = 4;  // from the card's top and right edges
inline constexpr int badgeIconSize = 14;
inline constexpr double badgeRingRadius = 13;
}  // namespace wallRouteTileMetrics

// The card of a route in a wall's list: the list's wall id, the holds of the first photo, the first
// photo, hidden and the grade's setting time.
RouteCardData wallRouteCardData(const QString& wallId, const ClimbingRoute& route);

// The red round badge with the white cross; a click, Enter or Space runs the action.
class RouteDeleteBadge : public KeyTapDetector {
    Q_OBJECT
public:
    explicit RouteDeleteBadge(std::function<void()> onTap, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class WallRouteTile : public QWidget {
    Q_OBJECT
public:
    WallRouteTile(QString wallId, const ClimbingRoute& route, bool adminMode, QWidget* parent = nullptr);

    // New values of the route, or admin mode switched: the card changes only what differs (false:
    // nothing did).
    bool setRoute(const ClimbingRoute& route);
    void setAdminMode(bool adminMode);

    const QString& wallId() const { return wallId_; }
    const QString& routeId() const { return routeId_; }
    RouteCard* card() const { return card_; }
    // None outside admin mode.
    RouteDeleteBadge* deleteBadge() const { return badge_; }

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeBadge();

    QString wallId_;
    QString routeId_;
    RouteCard* card_ = nullptr;
    RouteDeleteBadge* badge_ = nullptr;
    Once deleting_;
};

// Asks whether to delete the route ("Delete route?", irreversible, Cancel or the red Delete) and
// only on Delete deletes it through the session's route repository; a failure is told in an error
// note while the context is still there. The live route list drops a deleted route by itself.
QCoro::Task<void> deleteRouteFromList(QWidget* context, QString wallId, QString routeId);

}  // namespace vrex
