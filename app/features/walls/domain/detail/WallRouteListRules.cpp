/*
 * Decides how many routes to ask for, which of them a viewer sees, and in what order, groups and
 * rows they appear. A list passes from the base list, which applies sector, visibility and shield,
 * through the tag, rule and personal filters to a search or a sort, and last to the regrouping by
 * sector that sectorGroups relies on. The steps are templates over routes or pointers to routes,
 * with plain overloads as their public face, so both forms follow the same rules. They return new
 * lists and leave their input as it was.
 */
#include "features/walls/domain/detail/WallRouteListRules.h"

#include "core/constants/GradeScales.h"
#include "core/utils/FsParse.h"
#include "core/utils/RouteTagUtils.h"
#include "core/utils/VisibilityWindow.h"
#include "features/walls/domain/detail/RouteSearchIndex.h"

#include <algorithm>
#include <numeric>

namespace vrex::WallRouteListRules {

namespace {

constexpr int kRouteListOutdoorLimit = 3000;
constexpr int kRouteListWideLimit = 500;
constexpr int kRouteListControlsFrom = 15;
constexpr std::int64_t kRouteListSendWeight = 5;

const QStringList& routeListRuleOrder()
{
    // The order here is the order in which the rule chips are offered, whatever order the routes
    // or the choices bring the rules in.
    static const QStringList rules{routeListRule::noMatching, routeListRule::allFeet, routeListRule::campus};
    return rules;
}

// True when one of the rules holds, and false for an empty set. A caller that takes an empty
// selection as no restriction must therefore test for that first, as routeListTagFilter does.
bool routeListHasAnyRule(const ClimbingRoute& route, const QSet<QString>& rules)
{
    return std::any_of(rules.begin(), rules.end(), [&](const QString& rule) { return hasRule(route, rule); });
}

bool routeListHasAnyTag(const ClimbingRoute& route, const QSet<QString>& tags)
{
    return std::any_of(route.tags.begin(), route.tags.end(), [&](const QString& tag) { return tags.contains(tag); });
}

// The rules run over routes or over references to them (the plan's own pipeline, which copies the
// routes it shows once, at its end).
const ClimbingRoute& routeListRoute(const ClimbingRoute& route) { return route; }
// With this pair of overloads one template body reads both list forms. The pointer is followed
// unchecked, so a list of references must hold no null.
const ClimbingRoute& routeListRoute(const ClimbingRoute* route) { return *route; }

// Keeps the input order, which the later stable steps build on. For a list of pointers it copies
// pointers, so the routes behind them must outlive the result.
template <typename R, typename Keep>
std::vector<R> routeListKeep(const std::vector<R>& routes, Keep keep)
{
    std::vector<R> kept;
    kept.reserve(routes.size());
    for (const R& route : routes) {
        if (keep(routeListRoute(route))) kept.push_back(route);
    }
    return kept;
}

// Position of each sector id (the first one wins when an id repeats).
QHash<QString, int> routeListSectorPositions(const std::vector<WallSector>& sectors)
{
    QHash<QString, int> positions;
    positions.reserve(static_cast<qsizetype>(sectors.size()));
    for (std::size_t i = 0; i < sectors.size(); ++i) {
        if (!positions.contains(sectors[i].id)) positions.insert(sectors[i].id, static_cast<int>(i));
    }
    return positions;
}

int routeListSectorIndexIn(const ClimbingRoute& route, const QHash<QString, int>& positions, int sectorCount)
{
    // A route without a sector, or with one that is not in the list, gets the position just past
    // the last sector. Such routes therefore sort after the listed sectors and end up together in
    // one group.
    if (!route.sectorId) return sectorCount;
    return positions.value(*route.sectorId, sectorCount);
}

// The sort keys of one route, worked out once before sorting.
struct RouteListSortKeys {
    std::int64_t primary = 0;  // sector, date in ms, popularity or attempts
    std::optional<std::int64_t> grade;
    std::int64_t order = 0;
};

}  // namespace

int firestoreLimit(const RouteListPlace& place, RouteListSort sort, bool searching, int loadLimit)
{
    // Outdoor places come first, so neither the sort nor a search changes their limit. Indoors, a
    // search or an order other than newest works on the routes already loaded, so it asks for the
    // wide limit instead of the current page length.
    if (place.outdoor) return kRouteListOutdoorLimit;
    if (sort != RouteListSort::newest) return kRouteListWideLimit;
    if (searching) return kRouteListWideLimit;
    return loadLimit;
}

bool canLoadMore(const RouteListPlace& place, RouteListSort sort, bool searching, int documentCount, int loadLimit)
{
    // A full answer may have more behind it, a short one has not: with a loadLimit of 40, 40
    // documents allow another load and 39 do not. The count must be that of the documents, before
    // hidden routes are dropped, or a full answer could look short.
    return !place.outdoor && sort == RouteListSort::newest && !searching && documentCount >= loadLimit;
}

bool showControls(int documentCount, int firestoreLimit)
{
    // The second test keeps the controls in place when the limit has been raised, by an order, a
    // search or a further load, and the answer still holds fewer than 15 documents.
    return documentCount >= kRouteListControlsFrom || firestoreLimit > RouteListChoices::firstLoadLimit;
}

bool hasRule(const ClimbingRoute& route, const QString& rule)
{
    if (rule == routeListRule::noMatching) return route.noMatching;
    if (rule == routeListRule::allFeet) return route.allFeet;
    if (rule == routeListRule::campus) return route.campus;
    // An unknown rule name holds for no route: excluding it drops nothing, and selecting it alone
    // leaves an empty list.
    return false;
}

template <typename R>
std::vector<R> routeListBase(const std::vector<R>& routes, const QString& wallId, const std::optional<QString>& sectorId,
                             bool adminMode, const QString& viewerUid, const ContentShield& shield)
{
    return routeListKeep(routes, [&](const ClimbingRoute& route) {
        // Both sides are optional, so a route without a sector differs from any requested one and
        // is dropped from a sector's page.
        if (sectorId && route.sectorId != sectorId) return false;
        if (!isVisibleTo(route.creatorId, route.hidden, adminMode, viewerUid)) return false;
        return !shield.hidesRoute(route.creatorId, route.id, wallId, route.coAuthorIds);
    });
}

template <typename R>
QStringList routeListAllTags(const std::vector<R>& routes)
{
    QStringList tags;
    // The set answers whether a tag was met before, while the list keeps the tags in order of
    // first appearance.
    QSet<QString> seen;
    for (const R& each : routes) {
        for (const QString& tag : routeListRoute(each).tags) {
            if (!seen.contains(tag)) {
                seen.insert(tag);
                tags.push_back(tag);
            }
        }
    }
    return tags;
}

QStringList chipTags(const QStringList& allTags) { return RouteTagUtils::ordered(allTags); }

template <typename R>
QStringList routeListOfferedRules(const std::vector<R>& routes, const RouteListChoices& choices)
{
    QStringList offered;
    for (const QString& rule : routeListRuleOrder()) {
        // A chosen rule stays on offer even when no route in the list has it; otherwise its chip
        // would vanish and the choice could not be undone there.
        const bool chosen = choices.selectedRules().contains(rule) || choices.excludedRules().contains(rule);
        const bool somewhere =
            std::any_of(routes.begin(), routes.end(), [&](const R& route) { return hasRule(routeListRoute(route), rule); });
        if (chosen || somewhere) offered.push_back(rule);
    }
    return offered;
}

template <typename R>
std::vector<R> routeListTagFilter(const std::vector<R>& routes, const RouteListChoices& choices)
{
    const QSet<QString>& excludedRules = choices.excludedRules();
    const QSet<QString>& selectedRules = choices.selectedRules();
    const QSet<QString>& excludedTags = choices.excludedTags();
    const QSet<QString>& selectedTags = choices.selectedTags();
    // Worked out once before the pass, since it depends on the choices and not on the route.
    const bool generatorExcluded = std::any_of(excludedTags.begin(), excludedTags.end(), RouteTagUtils::isGeneratorTag);
    // The four steps each keep or drop a route by itself, so one pass applies them all.
    return routeListKeep(routes, [&](const ClimbingRoute& r) {
        if (!excludedRules.isEmpty() && routeListHasAnyRule(r, excludedRules)) return false;
        // Selected rules are alternatives: with noMatching and campus selected, a route with
        // either one passes. Exclusions are tested before, so a route with both a selected and an
        // excluded rule is dropped.
        if (!selectedRules.isEmpty() && !routeListHasAnyRule(r, selectedRules)) return false;
        if (!excludedTags.isEmpty()) {
            if (routeListHasAnyTag(r, excludedTags)) return false;
            // Generator tags are excluded as a family: excluding one of them also drops routes
            // that carry a different one.
            if (generatorExcluded && std::any_of(r.tags.begin(), r.tags.end(), RouteTagUtils::isGeneratorTag)) return false;
        }
        return selectedTags.isEmpty() || routeListHasAnyTag(r, selectedTags);
    });
}

bool passesFilter(RouteListFilter filter, const std::optional<RouteStat>& record)
{
    switch (filter) {
    // No record and a record without attempts count alike, but a send recorded with 0 attempts is
    // not untried. The filters overlap: 3 attempts without a send pass both inProgress and
    // notSent.
    case RouteListFilter::notTried: return !record || (record->attempts == 0 && !record->sent);
    case RouteListFilter::inProgress: return record && record->attempts >= 1 && !record->sent;
    case RouteListFilter::notSent: return !record || !record->sent;
    case RouteListFilter::sent: return record && record->sent;
    }
    return false;
}

template <typename R>
std::vector<R> routeListFilterModes(const std::vector<R>& routes, const std::set<RouteListFilter>& filters,
                                    const QHash<QString, RouteStat>& myRecords)
{
    if (filters.empty()) return routes;
    return routeListKeep(routes, [&](const ClimbingRoute& route) {
        const auto found = myRecords.constFind(route.id);
        const std::optional<RouteStat> record =
            found == myRecords.constEnd() ? std::nullopt : std::optional<RouteStat>(*found);
        // Several filters widen the list, as a route needs to pass just one of them: notTried with
        // sent leaves out the routes that were tried but not sent. No filters at all is handled
        // above, because any_of over an empty set would drop each route.
        return std::any_of(filters.begin(), filters.end(),
                           [&](RouteListFilter filter) { return passesFilter(filter, record); });
    });
}

QHash<QString, RouteStat> myRecordsOf(const std::vector<RouteStat>& records, const QString& wallId)
{
    QHash<QString, RouteStat> mine;
    for (const RouteStat& record : records) {
        // Records of other walls are skipped. If a route has several records here, the last one in
        // the input replaces those before it; they are not added up.
        if (record.wallId == wallId) mine.insert(record.routeId, record);
    }
    return mine;
}

RouteStatTotals statTotalsOf(const std::vector<firestore::ValueMap>& statistics)
{
    RouteStatTotals totals;
    for (const firestore::ValueMap& document : statistics) {
        const QString routeId = FsParse::string(document.value(QStringLiteral("routeId")));
        // Without this the numbers of documents that name no route would be pooled under an empty
        // id.
        if (routeId.isEmpty()) continue;
        // Sends count documents, attempts add up their numbers. Two documents for a route, one
        // sent after 4 attempts and one unsent after 3, give 1 send and 7 attempts.
        if (FsParse::boolean(document.value(QStringLiteral("sent")))) totals.sends[routeId] += 1;
        totals.attempts[routeId] += FsParse::integer(document.value(QStringLiteral("attempts")));
    }
    return totals;
}

std::int64_t popularityScore(std::int64_t sends, std::int64_t attempts)
{
    // Attempts beyond the sends add one point each: 1 send in 7 attempts scores 5 + 6 = 11. When
    // sends exceed attempts, as with 3 sends in 2 attempts, the clamp makes the bonus 0 and the
    // score 15. The test for attempts at or below 0 comes first because clamp needs an upper bound
    // that is not below its lower one.
    const std::int64_t bonus = attempts <= 0 ? 0 : std::clamp<std::int64_t>(attempts - sends, 0, attempts);
    return sends * kRouteListSendWeight + bonus;
}

// Looks up one route by a plain scan. It must agree with routeListSectorPositions: the first
// sector wins when an id repeats, and the sector count stands for no listed sector.
int sectorIndex(const ClimbingRoute& route, const std::vector<WallSector>& sectors)
{
    if (route.sectorId) {
        for (std::size_t i = 0; i < sectors.size(); ++i) {
            if (sectors[i].id == *route.sectorId) return static_cast<int>(i);
        }
    }
    return static_cast<int>(sectors.size());
}

template <typename R>
std::vector<R> routeListSorted(const std::vector<R>& routes, RouteListSort sort, const std::vector<WallSector>& sectors,
                               const RouteStatTotals& totals)
{
    const QHash<QString, int> positions = routeListSectorPositions(sectors);
    const int sectorCount = static_cast<int>(sectors.size());
    // keys[i] belongs to routes[i]. The sort below moves indices and leaves both vectors alone, so
    // the pairing holds and each route is copied once, at the end.
    std::vector<RouteListSortKeys> keys(routes.size());
    for (std::size_t i = 0; i < routes.size(); ++i) {
        const ClimbingRoute& route = routeListRoute(routes[i]);
        RouteListSortKeys& key = keys[i];
        key.order = route.order;
        switch (sort) {
        case RouteListSort::bySector: key.primary = routeListSectorIndexIn(route, positions, sectorCount); break;
        case RouteListSort::newest:
        case RouteListSort::oldest:
            // The route's own date wins over its creation time, which serves when no date is set.
            key.primary = (route.routeDate ? *route.routeDate : route.createdAt).toMSecsSinceEpoch();
            break;
        case RouteListSort::hardest:
        case RouteListSort::easiest: key.grade = GradeScales::sortKey(route.grade); break;
        case RouteListSort::mostPopular:
            // A route without statistics reads 0 from both tables, so it scores 0 and sorts after
            // those with a positive score.
            key.primary = popularityScore(totals.sends.value(route.id), totals.attempts.value(route.id));
            break;
        case RouteListSort::mostAttempted: key.primary = totals.attempts.value(route.id); break;
        }
    }
    std::vector<std::size_t> indices(routes.size());
    std::iota(indices.begin(), indices.end(), std::size_t{0});
    const auto before = [&](std::size_t ia, std::size_t ib) {
        const RouteListSortKeys& a = keys[ia];
        const RouteListSortKeys& b = keys[ib];
        switch (sort) {
        case RouteListSort::bySector:
        case RouteListSort::oldest:
            if (a.primary != b.primary) return a.primary < b.primary;
            return a.order < b.order;
        case RouteListSort::newest:
            if (a.primary != b.primary) return a.primary > b.primary;
            return a.order < b.order;
        case RouteListSort::hardest:
        case RouteListSort::easiest:
            // The direction goes into the comparison instead of swapping the two sides, so that
            // compareKeysForSort itself decides where a missing grade belongs in either order.
            if (const int c = GradeScales::compareKeysForSort(a.grade, b.grade, sort == RouteListSort::hardest); c != 0)
                return c < 0;
            return a.order < b.order;
        case RouteListSort::mostPopular:
        // These two orders do not look at the route's order field; equal numbers are left to the
        // stable sort.
        case RouteListSort::mostAttempted: return a.primary > b.primary;
        }
        return false;
    };
    // Stability decides what the comparison leaves equal: two routes with the same popularity keep
    // the order they came in.
    std::stable_sort(indices.begin(), indices.end(), before);
    std::vector<R> sorted;
    sorted.reserve(routes.size());
    for (const std::size_t i : indices) sorted.push_back(routes[i]);
    return sorted;
}

template <typename R>
std::vector<R> routeListBySector(const std::vector<R>& routes, const std::vector<WallSector>& sectors)
{
    const QHash<QString, int> positions = routeListSectorPositions(sectors);
    const int sectorCount = static_cast<int>(sectors.size());
    std::vector<std::pair<int, std::size_t>> keyed;
    keyed.reserve(routes.size());
    for (std::size_t i = 0; i < routes.size(); ++i)
        keyed.emplace_back(routeListSectorIndexIn(routeListRoute(routes[i]), positions, sectorCount), i);
    // The position in each pair makes the pairs distinct, so a plain sort is enough. Routes in
    // sectors 1, 0, 1 become (0,1), (1,0), (1,2): the second route leads, and the other two keep
    // their order.
    std::sort(keyed.begin(), keyed.end());  // (sector, position): a stable regrouping
    std::vector<R> result;
    result.reserve(routes.size());
    for (const auto& [sector, i] : keyed) result.push_back(routes[i]);
    return result;
}

template <typename R>
std::vector<R> routeListShown(const std::vector<R>& base, const ShownListInputs& inputs)
{
    static const QHash<QString, RouteStat> noRecords;
    static const RouteStatTotals noTotals;
    static const std::vector<WallSector> noSectors;
    // The choices are required and followed unchecked; the sectors, records, totals and search
    // index may be null. The pointers are used during this call and not kept.
    const RouteListChoices& choices = *inputs.choices;
    const std::vector<WallSector>& sectors = inputs.sectors ? *inputs.sectors : noSectors;
    std::vector<R> shown = routeListTagFilter(base, choices);
    if (!choices.filterModes().empty())
        shown = routeListFilterModes(shown, choices.filterModes(), inputs.myRecords ? *inputs.myRecords : noRecords);
    // While searching, relevance takes the place of the chosen sort, and the search covers what
    // the filters have left. Sorting afterwards would lose the best-first order.
    if (inputs.searching) {
        if (inputs.search) shown = inputs.search->filter(shown, inputs.query);
    } else {
        shown = routeListSorted(shown, choices.sortMode(), sectors, inputs.totals ? *inputs.totals : noTotals);
    }
    // Regrouping comes last and keeps the order inside each sector, so a sector's routes still run
    // by relevance or by the chosen sort. An earlier regrouping would be undone by either of them.
    if (choices.grouped()) shown = routeListBySector(shown, sectors);
    return shown;
}

std::vector<ClimbingRoute> baseList(const std::vector<ClimbingRoute>& routes, const QString& wallId,
                                    const std::optional<QString>& sectorId, bool adminMode, const QString& viewerUid,
                                    const ContentShield& shield)
{
    return routeListBase(routes, wallId, sectorId, adminMode, viewerUid, shield);
}

// The result holds the caller's pointers, so it is valid as long as the routes they point to stay
// where they are.
RouteRefs baseList(const RouteRefs& routes, const QString& wallId, const std::optional<QString>& sectorId,
                   bool adminMode, const QString& viewerUid, const ContentShield& shield)
{
    return routeListBase(routes, wallId, sectorId, adminMode, viewerUid, shield);
}

QStringList allTags(const std::vector<ClimbingRoute>& routes) { return routeListAllTags(routes); }
QStringList allTags(const RouteRefs& routes) { return routeListAllTags(routes); }

QStringList offeredRules(const std::vector<ClimbingRoute>& routes, const RouteListChoices& choices)
{
    return routeListOfferedRules(routes, choices);
}

QStringList offeredRules(const RouteRefs& routes, const RouteListChoices& choices)
{
    return routeListOfferedRules(routes, choices);
}

std::vector<ClimbingRoute> applyTagFilter(const std::vector<ClimbingRoute>& routes, const RouteListChoices& choices)
{
    return routeListTagFilter(routes, choices);
}

std::vector<ClimbingRoute> applyFilterModes(const std::vector<ClimbingRoute>& routes,
                                            const std::set<RouteListFilter>& filters,
                                            const QHash<QString, RouteStat>& myRecords)
{
    return routeListFilterModes(routes, filters, myRecords);
}

std::vector<ClimbingRoute> applySortMode(const std::vector<ClimbingRoute>& routes, RouteListSort sort,
                                         const std::vector<WallSector>& sectors, const RouteStatTotals& totals)
{
    return routeListSorted(routes, sort, sectors, totals);
}

std::vector<ClimbingRoute> bySector(const std::vector<ClimbingRoute>& routes, const std::vector<WallSector>& sectors)
{
    return routeListBySector(routes, sectors);
}

std::vector<ClimbingRoute> shownList(const std::vector<ClimbingRoute>& base, const ShownListInputs& inputs)
{
    return routeListShown(base, inputs);
}

RouteRefs shownList(const RouteRefs& base, const ShownListInputs& inputs)
{
    return routeListShown(base, inputs);
}

std::vector<RouteSectorGroup> sectorGroups(const std::vector<ClimbingRoute>& routesBySector,
                                           const std::vector<WallSector>& sectors,
                                           const QSet<QString>& expandedSectors, bool forcedOpen)
{
    const QHash<QString, int> positions = routeListSectorPositions(sectors);
    const int sectorCount = static_cast<int>(sectors.size());
    std::vector<RouteSectorGroup> groups;
    int runIndex = -1;
    for (std::size_t i = 0; i < routesBySector.size(); ++i) {
        const int index = routeListSectorIndexIn(routesBySector[i], positions, sectorCount);
        // A group is a run of neighbours with the same position, so the input must already be
        // regrouped by sector; a sector that came back later would open a second group with the
        // same key. Positions 0, 0, 2 give one group with first 0 and count 2, and one with first
        // 2 and count 1. Sectors without routes get no group.
        if (!groups.empty() && index == runIndex) {
            ++groups.back().count;
            continue;
        }
        runIndex = index;
        RouteSectorGroup group;
        // The position past the last sector marks routes without a listed sector. Their group has
        // no sector and keeps its default key, which is also the key its expanded state is looked
        // up by.
        if (index < sectorCount) {
            group.sector = sectors[static_cast<std::size_t>(index)];
            group.key = group.sector->id;
        }
        group.first = static_cast<int>(i);
        group.count = 1;
        group.expanded = forcedOpen || expandedSectors.contains(group.key);
        // A group that is forced open cannot be folded; the climber's own expanded sectors are
        // only read here, so they apply again when the forcing ends.
        group.foldable = !forcedOpen;
        groups.push_back(std::move(group));
    }
    return groups;
}

std::vector<std::vector<Mixed>> cardRows(int routeCount, int columns, const ListPlacement& placement)
{
    // At least one column, since perRow is both the divisor and the step of the loop below.
    const std::size_t perRow = static_cast<std::size_t>(std::max(1, columns));
    const std::vector<Mixed> slots = mixSponsored(routeCount, placement);
    std::vector<std::vector<Mixed>> rows;
    // Division rounded up: 7 slots in 3 columns reserve (7 + 2) / 3 = 3 rows, filled with 3, 3 and
    // 1. Sponsored slots take up a card's place like routes, so they count here too.
    rows.reserve((slots.size() + perRow - 1) / perRow);
    for (std::size_t start = 0; start < slots.size(); start += perRow) {
        const std::size_t end = std::min(slots.size(), start + perRow);
        rows.emplace_back(slots.begin() + static_cast<std::ptrdiff_t>(start), slots.begin() + static_cast<std::ptrdiff_t>(end));
    }
    return rows;
}

// Takes the ids in the order shown, after filters, search, sort and grouping, so the list passed
// in must be the final one.
RouteOrder routeOrderOf(const QString& wallId, const std::vector<ClimbingRoute>& shown)
{
    RouteOrder order;
    order.wallId = wallId;
    order.routeIds.reserve(static_cast<qsizetype>(shown.size()));
    for (const ClimbingRoute& route : shown) order.routeIds.push_back(route.id);
    return order;
}

bool orderDiffers(const std::optional<RouteOrder>& current, const RouteOrder& next)
{
    // Having no current order counts as different, even when the next one holds no routes.
    return !current || !(*current == next);
}

}  // namespace vrex::WallRouteListRules
