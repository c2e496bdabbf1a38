#pragma once

// The pieces of the wall page that are built apart from its frame: the hero photos and their action
// row, the dark chip over photos, the competition label, the route list and the full-screen plan.
// The page calls them only through these functions, with the inputs each piece is given.
#include "core/walls/WallEntity.h"
#include "features/walls/domain/detail/WallDetailLayout.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace vrex {

class RouteSearchController;

// The dark 40 × 40 chip that buttons over photos sit in, the child centred.
QWidget* wallPhotoChrome(QWidget* child);

struct WallHeroInputs {
    WallEntity wall;
    std::optional<WallSector> sector;
    // Leaves a sector page for its area (the crumb).
    std::function<void()> backToArea;
    // What the title block keeps free on its right for the action row.
    int titleRightInset = 0;
    QString heroKey;
};
// The hero photos of the wall, area or sector, filling the header's background.
QWidget* wallHeroContent(const WallHeroInputs& inputs);

struct WallHeroActionInputs {
    WallEntity wall;
    std::optional<WallSector> sector;
    WallHeroActions shown;
    std::function<void()> openMap;
    std::function<void()> openInfo;
};
// The row of photo buttons at the hero's bottom right, 8 apart: the optional ones that `shown`
// names, then the information button.
QWidget* wallHeroActionRow(const WallHeroActionInputs& inputs);

// The label of the competition the wall came from.
QWidget* wallCompetitionLabel(const QString& competitionId);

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

// Opens the wall's plan full screen.
void openWallMapViewer(QWidget* context, const WallEntity& wall);

}  // namespace vrex
