#pragma once

// The rules of a wall page's route list, apart from its widgets: how much it asks for, what it
// offers, which routes it shows in which order, and the order it publishes for the route page.
#include "core/ascents/RouteStat.h"
#include "core/routes/ClimbingRoute.h"
#include "core/routes/RouteOrder.h"
#include "core/social/shield/ContentShield.h"
#include "core/walls/WallEntity.h"
#include "features/walls/domain/detail/RouteListChoices.h"
#include "features/walls/domain/detail/RouteListModes.h"
#include "core/sponsored/SponsoredSelection.h"
#include "platform/firestore/Value.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace vrex {

class RouteSearchIndex;

// Routes by reference, into a list that outlives them: the plan's pipeline works on these and copies
// only the routes it shows.
using RouteRefs = std::vector<const ClimbingRoute*>;

// Every climber's sends and attempts of the wall's routes, by route id.
struct RouteStatTotals {
    QHash<QString, std::int64_t> sends;
    QHash<QString, std::int64_t> attempts;
    bool operator==(const RouteStatTotals&) const = default;
};

namespace WallRouteListRules {

// The routes a list asks the database for: an outdoor area or sector 3000, any order but newest
// 500, a search 500, else the paged limit.
int firestoreLimit(const RouteListPlace& place, RouteListSort sort, bool searching, int loadLimit);
inline int firestoreLimit(const RouteListChoices& choices, bool searching)
{
    return firestoreLimit(choices.place(), choices.sortMode(), searching, choices.loadLimit());
}

// The load-more row: an indoor list, newest first, nobody searching, and a full page came back.
bool canLoadMore(const RouteListPlace& place, RouteListSort sort, bool searching, int documentCount, int loadLimit);
inline bool canLoadMore(const RouteListChoices& choices, bool searching, int documentCount)
{
    return canLoadMore(choices.place(), choices.sortMode(), searching, documentCount, choices.loadLimit());
}

// The sort and filter controls: at least 15 documents, or a limit above one page.
bool showControls(int documentCount, int firestoreLimit);

// The route's rule flag by its stored name ("noMatching", "allFeet", "campus"); false for any other.
bool hasRule(const ClimbingRoute& route, const QString& rule);

// The routes of the shown sector (all without one), visible to the viewer (hidden ones only to
// their creator and in administrator mode) and not hidden by the shield (creator, co-authors,
// reported path); in order.
std::vector<ClimbingRoute> baseList(const std::vector<ClimbingRoute>& routes, const QString& wallId,
                                    const std::optional<QString>& sectorId, bool adminMode, const QString& viewerUid,
                                    const ContentShield& shield);
RouteRefs baseList(const RouteRefs& routes, const QString& wallId, const std::optional<QString>& sectorId,
                   bool adminMode, const QString& viewerUid, const ContentShield& shield);

// The tags of the routes in order of first appearance.
QStringList allTags(const std::vector<ClimbingRoute>& routes);
QStringList allTags(const RouteRefs& routes);
// The tags as chips show them: first appearance, generator tags at the end.
QStringList chipTags(const QStringList& allTags);
// The rules offered as chips, in their fixed order: those some route has or the choices name.
QStringList offeredRules(const std::vector<ClimbingRoute>& routes, const RouteListChoices& choices);
QStringList offeredRules(const RouteRefs& routes, const RouteListChoices& choices);

// The chips' filter: excluded rules, selected rules, excluded tags (the generator tag also in its
// spaced forms), selected tags; each step only when its set is not empty.
std::vector<ClimbingRoute> applyTagFilter(const std::vector<ClimbingRoute>& routes, const RouteListChoices& choices);

// Whether a route whose record of the climber is `record` (none: never touched) passes the filter.
bool passesFilter(RouteListFilter filter, const std::optional<RouteStat>& record);
// The personal filters: a route stays when it passes any of them; all stay without a filter.
std::vector<ClimbingRoute> applyFilterModes(const std::vector<ClimbingRoute>& routes,
                                            const std::set<RouteListFilter>& filters,
                                            const QHash<QString, RouteStat>& myRecords);

// The climber's records of this wall by route id; a later record of a route replaces an earlier one.
QHash<QString, RouteStat> myRecordsOf(const std::vector<RouteStat>& records, const QString& wallId);

// The totals from the wall's statistics documents: a document with a non-empty routeId adds a send
// when `sent` reads as true (true, a non-zero number, "true" in any case) and its attempts always.
RouteStatTotals statTotalsOf(const std::vector<firestore::ValueMap>& statistics);

// Sends × 5 plus the attempts beyond the sends (0..attempts).
std::int64_t popularityScore(std::int64_t sends, std::int64_t attempts);

// The route's sector's position in the area's list; the number of sectors for none or a removed one.
int sectorIndex(const ClimbingRoute& route, const std::vector<WallSector>& sectors);

// A new list in the order's sort (stable): sector, date (routeDate else createdAt) either way, grade
// either way with ungraded routes last, each then by `order`; popularity or attempts, highest first.
std::vector<ClimbingRoute> applySortMode(const std::vector<ClimbingRoute>& routes, RouteListSort sort,
                                         const std::vector<WallSector>& sectors, const RouteStatTotals& totals);

// The routes by sector position, keeping their order inside each sector.
std::vector<ClimbingRoute> bySector(const std::vector<ClimbingRoute>& routes, const std::vector<WallSector>& sectors);

// What the list shows of its base list: chips, personal filters, then the search while searching or
// else the order; a grouped list then by sector.
struct ShownListInputs {
    const RouteListChoices* choices = nullptr;
    bool searching = false;
    QString query;
    const RouteSearchIndex* search = nullptr;  // over the base list
    const QHash<QString, RouteStat>* myRecords = nullptr;
    const RouteStatTotals* totals = nullptr;
    const std::vector<WallSector>* sectors = nullptr;
};
std::vector<ClimbingRoute> shownList(const std::vector<ClimbingRoute>& base, const ShownListInputs& inputs);
RouteRefs shownList(const RouteRefs& base, const ShownListInputs& inputs);

// The groups of a grouped list: runs of routes of one sector position.
struct RouteSectorGroup {
    QString key;                       // the sector's id; "" for the routes without a known sector
    std::optional<WallSector> sector;  // none for those
    int first = 0;                     // index of the group's first route in the list
    int count = 0;
    bool expanded = false;
    bool foldable = true;  // false while forced open
    bool operator==(const RouteSectorGroup&) const = default;
};
// Forced open (searching or narrowed) opens every group and takes the fold away; otherwise a group
// is open when its key was opened by hand.
std::vector<RouteSectorGroup> sectorGroups(const std::vector<ClimbingRoute>& routesBySector,
                                           const std::vector<WallSector>& sectors,
                                           const QSet<QString>& expandedSectors, bool forcedOpen);
inline bool groupsForcedOpen(const RouteListChoices& choices, bool searching)
{
    return searching || choices.narrowed();
}

// The card rows of a flat list: the routes with the placement's sponsored slots (off: none), cut into
// rows of `columns` (at least one); the last row may hold fewer.
std::vector<std::vector<Mixed>> cardRows(int routeCount, int columns, const ListPlacement& placement);

// The order the route page pages through: the shown routes in display order.
RouteOrder routeOrderOf(const QString& wallId, const std::vector<ClimbingRoute>& shown);
// Whether `next` is to be published over the current order.
bool orderDiffers(const std::optional<RouteOrder>& current, const RouteOrder& next);

}  // namespace WallRouteListRules

}  // namespace vrex
