#pragma once

#include "core/widgets/KeyTapDetector.h"
#include "core/widgets/Once.h"

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vrex {

namespace routeFavoriteHeartMetrics {
inline constexpr int size = 40;
inline constexpr double iconSize = 22;
inline constexpr double veil = 0.45;
inline constexpr double inactiveOpacity = 0.5;
}  // namespace routeFavoriteHeartMetrics

// The heart over a route's photo area: red and filled while the route is one of the signed-in
// climber's favourites, a white outline otherwise, on a round black veil. A click, Enter or Space
// adds or removes the favourite (toggleRouteFavorite; a removal offers its undo); signed out it is
// dimmed and does nothing. A failed write is told in an error note.
class RouteFavoriteHeart : public KeyTapDetector {
    Q_OBJECT
public:
    RouteFavoriteHeart(QString routeId, QString routeName, QString wallId, QWidget* parent = nullptr);

    void setRouteName(QString name) { routeName_ = std::move(name); }
    bool isFavorite() const { return favorite_; }
    bool isActive() const { return uid_.has_value(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QCoro::Task<> toggle();
    void showState();

    QString routeId_;
    QString routeName_;
    QString wallId_;
    std::optional<QString> uid_;
    bool favorite_ = false;
    Once once_;
};

}  // namespace vrex
