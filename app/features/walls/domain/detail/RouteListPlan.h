#pragma once

// Everything the route list shows on one build, worked out at once from what it has: the query's
// routes, the climber's choices, the search, the viewer and the shield, the climber's records and
// the wall's statistics, and the page's columns. The widgets lay out this plan and nothing else.
#include "features/walls/domain/detail/RouteListChoices.h"
#include "features/walls/domain/detail/RouteListLoad.h"
#include "features/walls/domain/detail/RouteSearchIndex.h"
#include "core/sponsored/SponsoredSelection.h"
#include "features/walls/domain/detail/WallRouteListRules.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace vrex {

// The search index of the query's last answer, made on the first search over it and again for each
// new answer or language.
class RouteSearchCache {
public:
    const RouteSearchIndex& indexFor(const RouteListLoad& load, const RouteTagStrings& tagStrings,
                                     const QString& language);

private:
    std::optional<RouteSearchIndex> index_;
    int revision_ = -1;
    QString language_;
};

struct RouteListPlanInputs {
    QString wallId;
    std::optional<QString> sectorId;     // the sector the page shows, none for the whole wall or area
    std::vector<WallSector> sectors;     // the area's sectors, in order
    bool searching = false;              // the search bar is shown with a query that is not blank
    QString query;
    bool adminMode = false;
    QString viewerUid;                   // "" when signed out
    ContentShield shield;
    QHash<QString, RouteStat> myRecords; // myRecordsOf; empty without a personal filter
    RouteStatTotals totals;              // empty outside the popularity orders
    const RouteSearchIndex* search = nullptr;  // over the load's routes; needed while searching
    int columns = 1;
    ListPlacement placement;    // off when the sponsored plan is empty
};

struct RouteListPlan {
    int firestoreLimit = 0;
    bool canLoadMore = false;
    bool showControls = false;
    QStringList ruleChips;  // offered rules, in order
    QStringList tagChips;   // the tags' chips, generator tags last
    std::vector<ClimbingRoute> shown;
    RouteOrder order;       // to publish when orderDiffers
    bool grouped = false;
    // Grouped view: the groups over `shown`, and each group's rows without sponsored slots (item
    // indices within the group: shown[group.first + itemIndex]).
    std::vector<WallRouteListRules::RouteSectorGroup> groups;
    std::vector<std::vector<std::vector<Mixed>>> groupRows;
    // Flat view: the rows of route (item index into `shown`) and sponsored slots. The row count is
    // what a load-more reveals from.
    std::vector<std::vector<Mixed>> rows;
    int rowCount() const { return static_cast<int>(rows.size()); }
};

RouteListPlan routeListPlan(const RouteListLoad& load, const RouteListChoices& choices, const RouteListPlanInputs& inputs);

}  // namespace vrex
