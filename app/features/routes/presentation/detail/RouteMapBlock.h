#pragma once

#include "core/routes/ClimbingRoute.h"
#include "core/walls/WallEntity.h"
#include "features/routes/domain/detail/RouteMapSection.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace vrex {

// The route page's map section (routeMapSectionFor): nothing while the wall loads or without a
// plan; the card that asks where the route starts while it has no place (its save stores the
// place, and the next route document shows the place card); else the card with its place, which
// opens the wall's whole plan with the route highlighted when the plan shown is the wall's own.
// Empty, it takes no room.
class RouteMapBlock : public QWidget {
    Q_OBJECT
public:
    RouteMapBlock(QString wallId, ClimbingRoute route, QWidget* parent = nullptr);

    void setRoute(ClimbingRoute route);
    // The wall once read (wallLoaded; none when it does not exist).
    void setWall(bool wallLoaded, std::optional<WallEntity> wall);

    const RouteMapSection& section() const { return section_; }
    // The card shown (a RouteMarkOnMapCard or a RouteMapCard), or nullptr.
    QWidget* card() const { return card_; }

private:
    void showSection();
    // Opens the wall's plan for the place card: only with the wall loaded and its own plan shown.
    std::function<void()> openAction();

    QString wallId_;
    ClimbingRoute route_;
    bool wallLoaded_ = false;
    std::optional<WallEntity> wall_;
    RouteMapSection section_;
    QWidget* card_ = nullptr;
};

}  // namespace vrex
