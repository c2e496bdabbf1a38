/*
 * Turns the load, the choices and the page's inputs into a finished plan, and keeps the search
 * index between plans. Routes are narrowed by pointer, from the whole answer to the base list to
 * the shown list, then copied into the plan; order, rows and groups are worked out from those
 * copies. The chips come from the base list, before the choices narrow it, so choosing one chip
 * does not take the others away.
 */
#include "features/walls/domain/detail/RouteListPlan.h"

namespace vrex {

const RouteSearchIndex& RouteSearchCache::indexFor(const RouteListLoad& load, const RouteTagStrings& tagStrings,
                                                   const QString& language)
{
    // Answers are told apart by revision number alone, so a cache belongs to one load: another
    // load at the same revision and language would be given this index.
    if (!index_ || revision_ != load.revision() || language_ != language) {
        index_.emplace(load.routes(), tagStrings);
        revision_ = load.revision();
        language_ = language;
    }
    return *index_;
}

RouteListPlan routeListPlan(const RouteListLoad& load, const RouteListChoices& choices, const RouteListPlanInputs& inputs)
{
    using namespace WallRouteListRules;
    RouteListPlan plan;
    plan.firestoreLimit = firestoreLimit(choices, inputs.searching);
    plan.canLoadMore = canLoadMore(choices, inputs.searching, load.documentCount());
    plan.showControls = showControls(load.documentCount(), plan.firestoreLimit);
    // By reference into the load's routes until the end: a keystroke on a big crag then copies only
    // the routes it shows, once.
    RouteRefs all;
    all.reserve(load.routes().size());
    for (const ClimbingRoute& route : load.routes()) all.push_back(&route);
    const RouteRefs base = baseList(all, inputs.wallId, inputs.sectorId, inputs.adminMode, inputs.viewerUid, inputs.shield);
    plan.tagChips = chipTags(allTags(base));
    plan.ruleChips = offeredRules(base, choices);
    const RouteRefs shown = shownList(base, {&choices, inputs.searching, inputs.query, inputs.search, &inputs.myRecords,
                                             &inputs.totals, &inputs.sectors});
    plan.shown.reserve(shown.size());
    for (const ClimbingRoute* route : shown) plan.shown.push_back(*route);
    plan.order = routeOrderOf(inputs.wallId, plan.shown);
    plan.grouped = choices.grouped();
    // The flat rows also in grouped view: their count is where the next load's reveal starts.
    plan.rows = cardRows(static_cast<int>(plan.shown.size()), inputs.columns, inputs.placement);
    if (plan.grouped) {
        // Groups are runs of neighbouring routes, which works because shownList regroups by sector
        // as its last step when the choices are grouped.
        plan.groups = sectorGroups(plan.shown, inputs.sectors, choices.expandedSectors(),
                                   groupsForcedOpen(choices, inputs.searching));
        plan.groupRows.reserve(plan.groups.size());
        for (const RouteSectorGroup& group : plan.groups)
            plan.groupRows.push_back(cardRows(group.count, inputs.columns, ListPlacement{}));
    }
    return plan;
}

}  // namespace vrex
