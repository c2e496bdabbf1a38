// One build's plan of the route list: the indoor flat list with its chips, controls, paging, rows
// with sponsored slots and order; an area's folded groups with their own rows; the search index
// kept for one answer of the query.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "features/walls/domain/detail/RouteListPlan.h"
#include "tests/app/features/walls/detail/RouteListFixture.h"

#include <gtest/gtest.h>

namespace vrex::testing {

// Feeds made-up routes through a load, the user's choices and a set of inputs, and checks the plan
// that comes out, without any widget or window. The load holds the latest answer of the query, the
// choices hold chips and folds, and the inputs carry the wall, the columns and the sponsored
// placement. A plan is a result for one moment: after the load or the choices change, it has to be
// made again. The search index is built apart from the plan and handed in through the inputs.
TEST(WallRouteListPlan, AnIndoorWallsFlatListWithChipsRowsAndItsOrder)
{
    std::vector<ClimbingRoute> routes;
    // Creation days fall from 30 to 11, so r0 is the newest. Odd routes are tagged Crimp and even
    // ones with the sparkles, which gives the two tag chips.
    for (int i = 0; i < 20; ++i) routes.push_back(withTags(listRoute(QStringLiteral("r%1").arg(i), 30 - i), {i % 2 ? "Crimp" : "✨"}));
    // One campus route is enough for the campus chip. The next line hides r4, and the viewer is
    // not its creator, so 19 of the 20 routes are shown.
    routes[3].campus = true;
    routes[4].hidden = true;
    RouteListLoad load;
    load.received(routes);
    const RouteListChoices choices(RouteListPlace{false, false}, std::nullopt);
    RouteListPlanInputs inputs;
    inputs.wallId = QStringLiteral("wallA");
    inputs.viewerUid = QStringLiteral("someone");
    inputs.columns = 3;
    inputs.placement = ListPlacement{true, 10, 5, 3};

    const RouteListPlan plan = routeListPlan(load, choices, inputs);
    EXPECT_EQ(plan.firestoreLimit, 20);
    EXPECT_TRUE(plan.canLoadMore);
    EXPECT_TRUE(plan.showControls);
    EXPECT_EQ(plan.tagChips, (QStringList{"Crimp", "✨"}));
    EXPECT_EQ(plan.ruleChips, QStringList{routeListRule::campus});
    ASSERT_EQ(plan.shown.size(), 19u);
    EXPECT_EQ(plan.order.routeIds, idsOf(plan.shown));
    EXPECT_FALSE(plan.grouped);
    // 19 routes and sponsored slots after the 10th and the 15th: 21 slots in 7 rows.
    EXPECT_EQ(plan.rowCount(), 7);
    // Row 3, column 1 is slot 3 * 3 + 1 = 10 counted from 0, right after the first ten routes. It
    // holds no route (-1) and the first sponsored item (0).
    EXPECT_EQ(plan.rows[3][1], (Mixed{-1, 0}));
    EXPECT_TRUE(plan.groups.empty());
}

TEST(WallRouteListPlan, AnAreaShowsFoldedGroupsWithoutSponsoredSlots)
{
    const std::vector<WallSector> sectors{listSector("A", "Alpha"), listSector("B", "Beta")};
    // Deliberately mixed: the plan must put the routes in the order of the sectors, with the route
    // that has no sector last.
    std::vector<ClimbingRoute> routes{inSector(listRoute("b1"), "B"), listRoute("other"), inSector(listRoute("a1"), "A"),
                                      inSector(listRoute("a2"), "A"), inSector(listRoute("b2"), "B")};
    RouteListLoad load;
    load.received(routes);
    RouteListChoices choices(RouteListPlace{true, false}, std::nullopt);
    // Groups start folded, so this one toggle opens Beta alone.
    choices.toggleSector(QStringLiteral("B"));
    RouteListPlanInputs inputs;
    inputs.wallId = QStringLiteral("sk-area");
    inputs.sectors = sectors;
    inputs.columns = 2;
    // Sponsored slots are switched on, and from the first route, so their absence below comes from
    // the grouping and not from the placement.
    inputs.placement = ListPlacement{true, 1, 1, 3};

    const RouteListPlan plan = routeListPlan(load, choices, inputs);
    EXPECT_EQ(plan.firestoreLimit, 3000);
    EXPECT_FALSE(plan.canLoadMore);
    EXPECT_TRUE(plan.grouped);
    EXPECT_EQ(idsOf(plan.shown), (QStringList{"a1", "a2", "b1", "b2", "other"}));
    EXPECT_EQ(plan.order.routeIds, idsOf(plan.shown)) << "folded groups' routes too";
    ASSERT_EQ(plan.groups.size(), 3u);
    EXPECT_EQ((std::vector<bool>{plan.groups[0].expanded, plan.groups[1].expanded, plan.groups[2].expanded}),
              (std::vector<bool>{false, true, false}));
    ASSERT_EQ(plan.groupRows.size(), 3u);
    // Route numbers count within the group: 0 and 1 are b1 and b2, although b1 stands third in the
    // whole list.
    EXPECT_EQ(plan.groupRows[1], (std::vector<std::vector<Mixed>>{{Mixed{0, -1}, Mixed{1, -1}}}));
    for (const auto& rows : plan.groupRows)
        for (const auto& row : rows)
            for (const Mixed& slot : row) EXPECT_FALSE(slot.isAd());

    // A chip forces every group open and takes the folds away.
    choices.tapTag(QStringLiteral("Crimp"));
    // The new answer replaces the old one and has a single route in Alpha, so the groups left
    // without routes drop out.
    load.received(std::vector<ClimbingRoute>{withTags(inSector(listRoute("c"), "A"), {"Crimp"})});
    const RouteListPlan narrowed = routeListPlan(load, choices, inputs);
    ASSERT_EQ(narrowed.groups.size(), 1u);
    EXPECT_TRUE(narrowed.groups[0].expanded);
    EXPECT_FALSE(narrowed.groups[0].foldable);
}

TEST(WallRouteListPlan, TheSearchIndexIsKeptForOneAnswerAndLanguage)
{
    const auto english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
    const RouteTagStringsOf<l10n::AppLocalizations> tags(*english);
    RouteListLoad load;
    load.received({listRoute("a"), listRoute("b")});
    RouteSearchCache cache;
    const RouteSearchIndex* first = &cache.indexFor(load, tags, QStringLiteral("en"));
    EXPECT_EQ(first->size(), 2u);
    // The same address as before shows that the kept index was returned for an unchanged load and
    // language.
    EXPECT_EQ(&cache.indexFor(load, tags, QStringLiteral("en")), first);
    EXPECT_EQ(cache.indexFor(load, tags, QStringLiteral("en")).size(), 2u);
    load.received({listRoute("a"), listRoute("b"), listRoute("c")});
    EXPECT_EQ(cache.indexFor(load, tags, QStringLiteral("en")).size(), 3u);

    RouteListChoices choices(RouteListPlace{false, false}, std::nullopt);
    RouteListPlanInputs inputs;
    inputs.wallId = QStringLiteral("wallA");
    inputs.searching = true;
    inputs.query = QStringLiteral("route c");
    // A pointer to the index inside the cache, so the cache has to live at least until the plan is
    // made.
    inputs.search = &cache.indexFor(load, tags, QStringLiteral("en"));
    const RouteListPlan plan = routeListPlan(load, choices, inputs);
    EXPECT_EQ(plan.firestoreLimit, 500);
    EXPECT_FALSE(plan.canLoadMore);
    ASSERT_FALSE(plan.shown.empty());
    // Only the best match is fixed; other routes may follow it.
    EXPECT_EQ(plan.shown.front().id, QStringLiteral("c"));
}

}  // namespace vrex::testing
