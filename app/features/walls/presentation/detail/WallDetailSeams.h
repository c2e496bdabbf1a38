#pragma once

// The piece of the wall page that is built apart from its frame: the route list. The page calls it
// only through this function, with the inputs the list is given.
#include "core/walls/WallEntity.h"
#include "features/walls/domain/detail/WallDetailLayout.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace vrex {

class RouteSearchController;

struct WallRouteListInputs {
    QString wallId;
    WallEntity wall;
    // The shown sector's id; none for the whole wall or area.
    std::optional<QString> sectorId;
    std::optional<QString> initialTag;
    RouteSearchController* search = nullptr;
};
// The wall's route list under the title row, following the search.
QWidget* wallRouteList(const WallRouteListInputs& inputs);
// Tells the route list the page's card columns and side padding (at the page's width).
void setWallRouteListColumns(QWidget* list, int columns, int sidePadding);

}  // namespace vrex
