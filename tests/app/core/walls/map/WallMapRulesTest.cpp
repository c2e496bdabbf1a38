// The map's rules apart from widgets: which routes are placed, the status and tag filters and the
// highlight that passes them all, the tag order, the plan's ratio, the paint order, the spreads on
// zoom and the glide between them, and the leader lines.
#include "core/utils/RouteTagUtils.h"
#include "core/walls/map/MarkerSpread.h"
#include "core/walls/map/MapMarkerLayout.h"
#include "core/walls/map/WallMapRules.h"

#include <gtest/gtest.h>

namespace vrex {
namespace {

// Checks the map's rules as functions over plain values, with no widgets, window or database.
// Routes and records are built by the two helpers below and go through placing, the records by
// route and the filters to the list of visible routes; the later tests take routes on to spots,
// paint order, spreads and leader lines. WallMapFilters and MapMarkerLayout carry state from call
// to call, so the order of the steps within those tests matters, while each test starts with fresh
// objects.
ClimbingRoute mapRoute(const QString& id, std::optional<double> x, std::optional<double> y, QStringList tags = {})
{
    ClimbingRoute route;
    route.id = id;
    route.wallId = QStringLiteral("w1");
    route.name = id;
    route.grade = QStringLiteral("6A");
    route.mapX = x;
    route.mapY = y;
    route.tags = std::move(tags);
    return route;
}

// The wall defaults to the one mapRoute uses, so only a test about another wall has to name it.
RouteStat record(const QString& routeId, std::int64_t attempts, bool sent, const QString& wallId = QStringLiteral("w1"))
{
    RouteStat stat;
    stat.uid = QStringLiteral("u1");
    stat.routeId = routeId;
    stat.wallId = wallId;
    stat.attempts = attempts;
    stat.sent = sent;
    return stat;
}

QStringList idsOf(const std::vector<ClimbingRoute>& routes)
{
    QStringList ids;
    for (const ClimbingRoute& route : routes) ids << route.id;
    return ids;
}

TEST(WallMapRulesTest, aRouteIsPlacedWithBothCoordinatesWithinZeroToOneAndPlacedRoutesGoInIdOrder)
{
    EXPECT_TRUE(isPlacedOnMap(mapRoute("a", 1.0, 0.0)));
    EXPECT_TRUE(isPlacedOnMap(mapRoute("a", 0.0, 1.0)));
    EXPECT_FALSE(isPlacedOnMap(mapRoute("a", 1.0001, 0.5)));
    EXPECT_FALSE(isPlacedOnMap(mapRoute("a", 0.5, -0.0001)));
    EXPECT_FALSE(isPlacedOnMap(mapRoute("a", 0.5, std::nullopt)));
    EXPECT_FALSE(isPlacedOnMap(mapRoute("a", std::nullopt, 0.5)));
    // NaN fails every comparison, so a check for being below 0 or above 1 would let it through;
    // the rule has to ask for being within the range.
    EXPECT_FALSE(isPlacedOnMap(mapRoute("a", std::nan(""), 0.5)));

    const std::vector<ClimbingRoute> placed = placedMapRoutes(
        {mapRoute("r3", 0.1, 0.1), mapRoute("r1", 0.2, 0.2), mapRoute("r2", std::nullopt, 0.3), mapRoute("r10", 0.4, 0.4)});
    // The order is that of text, not of numbers: r10 comes before r3 because 1 sorts before 3. r2
    // drops out for its missing x.
    EXPECT_EQ(idsOf(placed), (QStringList{"r1", "r10", "r3"}));
}

TEST(WallMapRulesTest, theStatusFilterJudgesTheClimbersRecordOfTheWall)
{
    const std::vector<ClimbingRoute> placed{mapRoute("none", 0.1, 0.1), mapRoute("zero", 0.2, 0.2),
                                            mapRoute("tried", 0.3, 0.3), mapRoute("sent", 0.4, 0.4),
                                            mapRoute("flash", 0.5, 0.5), mapRoute("elsewhere", 0.6, 0.6)};
    // The record of \"elsewhere\" belongs to wall w2 and is left out, so that route counts as not
    // tried here although it is marked sent there.
    const QHash<QString, RouteStat> records = mapRecordsByRoute(
        {record("zero", 0, false), record("tried", 3, false), record("sent", 2, true), record("flash", 0, true),
         record("elsewhere", 4, true, QStringLiteral("w2"))},
        QStringLiteral("w1"));
    EXPECT_FALSE(records.contains(QStringLiteral("elsewhere")));
    struct Case {
        std::optional<MapStatus> status;
        QStringList shown;
    };
    // No record and a record of zero attempts both mean not tried. A send counts even with zero
    // attempts, so \"flash\" is sent and not untried. Not sent is the not tried and the in
    // progress ones together.
    const Case cases[] = {
        {std::nullopt, {"none", "zero", "tried", "sent", "flash", "elsewhere"}},
        {MapStatus::notTried, {"none", "zero", "elsewhere"}},
        {MapStatus::inProgress, {"tried"}},
        {MapStatus::notSent, {"none", "zero", "tried", "elsewhere"}},
        {MapStatus::sent, {"sent", "flash"}},
    };
    for (const Case& c : cases) {
        // −1 in the trace stands for no status chosen.
        SCOPED_TRACE(c.status ? int(*c.status) : -1);
        WallMapFilters filters;
        filters.status = c.status;
        EXPECT_EQ(idsOf(visibleMapRoutes(placed, filters, records, std::nullopt)), c.shown);
    }
    // A later record of the same route replaces an earlier one.
    const QHash<QString, RouteStat> later = mapRecordsByRoute({record("r", 0, false), record("r", 5, true)}, QStringLiteral("w1"));
    EXPECT_TRUE(later.value(QStringLiteral("r")).sent);
}

TEST(WallMapRulesTest, includedAndExcludedTagsAndTheGeneratorInEveryForm)
{
    const QString generator = RouteTagUtils::generatorTag;
    const std::vector<ClimbingRoute> placed{
        mapRoute("crimp", 0.1, 0.1, {"Crimp"}), mapRoute("both", 0.2, 0.2, {"Crimp", "Sloper"}),
        mapRoute("sloper", 0.3, 0.3, {"Sloper"}), mapRoute("gen", 0.4, 0.4, {generator}),
        mapRoute("genSpaced", 0.5, 0.5, {QStringLiteral(" ") + generator + QStringLiteral(" "), "Crimp"}),
        mapRoute("bare", 0.6, 0.6)};
    const QHash<QString, RouteStat> none;
    WallMapFilters filters;
    // Each step moves a tag on by one: neutral, included, excluded, then neutral again.
    filters.stepTag(QStringLiteral("Crimp"));
    EXPECT_EQ(filters.choiceOf(QStringLiteral("Crimp")), MapTagChoice::included);
    EXPECT_EQ(idsOf(visibleMapRoutes(placed, filters, none, std::nullopt)), (QStringList{"crimp", "both", "genSpaced"}));
    filters.stepTag(QStringLiteral("Crimp"));
    EXPECT_EQ(filters.choiceOf(QStringLiteral("Crimp")), MapTagChoice::excluded);
    // Exclusion asks only that the tag is absent, so \"bare\", with no tags, passes here although
    // it failed the inclusion above.
    EXPECT_EQ(idsOf(visibleMapRoutes(placed, filters, none, std::nullopt)), (QStringList{"sloper", "gen", "bare"}));
    // Three taps bring it back to neutral.
    filters.stepTag(QStringLiteral("Crimp"));
    EXPECT_EQ(filters.choiceOf(QStringLiteral("Crimp")), MapTagChoice::neutral);
    // A neutral tag is in neither set; one left behind would go on filtering.
    EXPECT_TRUE(filters.included.isEmpty());
    EXPECT_TRUE(filters.excluded.isEmpty());
    EXPECT_EQ(visibleMapRoutes(placed, filters, none, std::nullopt).size(), placed.size());

    // Excluding the generator hides every route with any form of it.
    filters.stepTag(generator);
    filters.stepTag(generator);
    // \"genSpaced\" goes because its tag with spaces round it counts as the generator, and its
    // Crimp does not save it.
    EXPECT_EQ(idsOf(visibleMapRoutes(placed, filters, none, std::nullopt)), (QStringList{"crimp", "both", "sloper", "bare"}));
    // Included with another: at least one of the included tags.
    WallMapFilters two;
    two.stepTag(QStringLiteral("Sloper"));
    two.stepTag(generator);
    // Inclusion is stricter about the form than exclusion: \"genSpaced\" has the generator only
    // with spaces and is not listed.
    EXPECT_EQ(idsOf(visibleMapRoutes(placed, two, none, std::nullopt)), (QStringList{"both", "sloper", "gen"}));
}

TEST(WallMapRulesTest, theHighlightedRouteShowsWhateverTheFiltersSay)
{
    // Route a fails on every count: it is sent while not tried is asked for, it has the excluded
    // Crimp and it lacks the included Sloper. Route b has no record and has Sloper, so it passes.
    const std::vector<ClimbingRoute> placed{mapRoute("a", 0.1, 0.1, {"Crimp"}), mapRoute("b", 0.2, 0.2, {"Sloper"})};
    const QHash<QString, RouteStat> records = mapRecordsByRoute({record("a", 2, true)}, QStringLiteral("w1"));
    WallMapFilters filters;
    filters.status = MapStatus::notTried;
    filters.stepTag(QStringLiteral("Crimp"));
    filters.stepTag(QStringLiteral("Crimp"));
    filters.stepTag(QStringLiteral("Sloper"));
    EXPECT_TRUE(visibleMapRoutes(placed, filters, records, std::nullopt).size() == 1);
    EXPECT_EQ(idsOf(visibleMapRoutes(placed, filters, records, QStringLiteral("a"))), (QStringList{"a", "b"}));
    // The highlight lets through its own route only; highlighting b does nothing for a.
    EXPECT_FALSE(isShownOnMap(placed[0], filters, records, QStringLiteral("b")));
}

TEST(WallMapRulesTest, statusChipsChooseOneAtATime)
{
    WallMapFilters filters;
    filters.toggleStatus(MapStatus::sent);
    EXPECT_EQ(filters.status, MapStatus::sent);
    filters.toggleStatus(MapStatus::inProgress);
    EXPECT_EQ(filters.status, MapStatus::inProgress);
    // Choosing the chosen status again clears it, while choosing another replaces it in one step.
    filters.toggleStatus(MapStatus::inProgress);
    EXPECT_FALSE(filters.status.has_value());
}

TEST(WallMapRulesTest, tagsAreTheUnionInFirstSeenOrderWithTheGeneratorLast)
{
    const QString generator = RouteTagUtils::generatorTag;
    const std::vector<ClimbingRoute> placed{mapRoute("a", 0.1, 0.1, {generator, "Sloper"}),
                                            mapRoute("b", 0.2, 0.2, {"Crimp", "Sloper"}), mapRoute("c", 0.3, 0.3)};
    // Sloper is seen in a and Crimp first in b. The generator was the very first tag, yet it is
    // moved to the end, and the repeated Sloper is listed once.
    EXPECT_EQ(mapTagsOf(placed), (QStringList{"Sloper", "Crimp", generator}));
    EXPECT_TRUE(mapTagsOf({}).isEmpty());
}

TEST(WallMapRulesTest, thePlanRatioIsClampedAndAFailedOrFlatPlanIsSquare)
{
    EXPECT_DOUBLE_EQ(planRatioOf(QSizeF(600, 400)), 1.5);
    // A height of 0 would divide by zero, so the ratio falls back to 1.
    EXPECT_DOUBLE_EQ(planRatioOf(QSizeF(600, 0)), 1.0);
    EXPECT_DOUBLE_EQ(planRatioOf(QSizeF()), 1.0);
    EXPECT_DOUBLE_EQ(clampedMapRatio(1.5), 1.5);
    // The ratio is kept within 0.4 to 3, so a very wide or very tall plan still gets a usable box.
    EXPECT_DOUBLE_EQ(clampedMapRatio(5.0), 3.0);
    EXPECT_DOUBLE_EQ(clampedMapRatio(0.2), 0.4);
    EXPECT_DOUBLE_EQ(clampedMapRatio(0.4), 0.4);
}

TEST(WallMapRulesTest, spotsScaleToTheBoxAndTheHighlightIsPaintedLast)
{
    const std::vector<ClimbingRoute> routes{mapRoute("a", 0.5, 0.25), mapRoute("b", 1.0, 0.0), mapRoute("c", 0.0, 1.0)};
    // Coordinates are fractions of the box: a lies at 0.5 · 400 = 200 and 0.25 · 200 = 50. Routes
    // at 0 or 1 land on the edge itself.
    const std::vector<QPointF> spots = mapMarkerSpots(routes, QSizeF(400, 200));
    EXPECT_EQ(spots, (std::vector<QPointF>{{200, 50}, {400, 0}, {0, 200}}));
    EXPECT_EQ(mapPaintOrder(routes, std::nullopt), (std::vector<int>{0, 1, 2}));
    // The answer holds indices into the routes, first painted first. The highlighted index 0 moves
    // to the end so its marker lies over the others, which keep their order; an id that is not
    // there changes nothing.
    EXPECT_EQ(mapPaintOrder(routes, QStringLiteral("a")), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(mapPaintOrder(routes, QStringLiteral("gone")), (std::vector<int>{0, 1, 2}));
}

TEST(WallMapRulesTest, aZoomSpreadsAgainFromEightPercentAndTheMarkersGlideBetweenTheSpreads)
{
    EXPECT_FALSE(mapZoomNeedsRespread(1.05, 1.0));
    EXPECT_FALSE(mapZoomNeedsRespread(1.07, 1.0));
    EXPECT_TRUE(mapZoomNeedsRespread(1.08, 1.0));
    // Zooming out counts too. In doubles 1 − 0.92 comes out just under 0.08, so a bare comparison
    // of the difference with 0.08 would miss this case.
    EXPECT_TRUE(mapZoomNeedsRespread(0.92, 1.0));
    // The step is relative to the last spread: 0.1 from 2.0 is only 5 %.
    EXPECT_FALSE(mapZoomNeedsRespread(2.1, 2.0));

    // Three routes close together in a 200 × 100 box.
    const std::vector<ClimbingRoute> routes{mapRoute("a", 0.5, 0.5), mapRoute("b", 0.52, 0.5), mapRoute("c", 0.5, 0.53)};
    // The spots are (100, 50), (104, 50) and (100, 53), all closer than a marker of 20, so the
    // spread has to move them.
    const QSizeF box(200, 100);
    MapMarkerLayout layout(wallMapRules::markerSize);
    const QStringList ids{"a", "b", "c"};
    EXPECT_TRUE(layout.sync(ids, mapMarkerSpots(routes, box), box));
    EXPECT_EQ(layout.spreadCount(), 1);
    EXPECT_EQ(layout.to(), spreadMarkers(mapMarkerSpots(routes, box), box, 20));
    EXPECT_EQ(layout.from(), layout.to());
    // The same routes and box: nothing again.
    EXPECT_FALSE(layout.sync(ids, mapMarkerSpots(routes, box), box));
    EXPECT_EQ(layout.spreadCount(), 1);

    // 1.05 and 1.07 keep the spread; 1.09 spreads at 1.09 and glides from where the markers were.
    EXPECT_FALSE(layout.zoomTo(1.05, 1.0));
    EXPECT_FALSE(layout.zoomTo(1.07, 1.0));
    EXPECT_EQ(layout.spreadCount(), 1);
    // Read before the zoom, because the zoom replaces the spread it comes from. The 1.0 is the end
    // of the glide, and the same value goes to zoomTo so that the new glide starts from there.
    const std::vector<QPointF> before = layout.shown(1.0);
    EXPECT_TRUE(layout.zoomTo(1.09, 1.0));
    EXPECT_EQ(layout.spreadCount(), 2);
    EXPECT_DOUBLE_EQ(layout.lastSpreadScale(), 1.09);
    EXPECT_EQ(layout.from(), before);
    // The spread works in the unzoomed box, where a marker of 20 takes 20 / 1.09, about 18.35.
    EXPECT_EQ(layout.to(), spreadMarkers(mapMarkerSpots(routes, box), box, 20 / 1.09));
    EXPECT_EQ(layout.shown(0.0), before);
    EXPECT_EQ(layout.shown(1.0), layout.to());
    const std::vector<QPointF> half = layout.shown(0.5);
    EXPECT_DOUBLE_EQ(half[1].x(), (before[1].x() + layout.to()[1].x()) / 2);
    // 8 % is now measured from 1.09.
    EXPECT_FALSE(layout.zoomTo(1.15, 1.0));

    // Other routes (a filter) or another box spread again at once, at the last spread's scale.
    const std::vector<ClimbingRoute> fewer{routes[0], routes[1]};
    EXPECT_TRUE(layout.sync({"a", "b"}, mapMarkerSpots(fewer, box), box));
    // A sync keeps the scale of the last spread; going back to 20 here would set the markers too
    // far apart for the zoom on screen.
    EXPECT_EQ(layout.to(), spreadMarkers(mapMarkerSpots(fewer, box), box, 20 / 1.09));
    EXPECT_EQ(layout.from(), layout.to());
    EXPECT_TRUE(layout.sync({"a", "b"}, mapMarkerSpots(fewer, QSizeF(300, 150)), QSizeF(300, 150)));
    // Four spreads in all: the first layout, the zoom to 1.09, the filter and the new box. The
    // refused zooms and the repeated sync added none.
    EXPECT_EQ(layout.spreadCount(), 4);
}

TEST(WallMapRulesTest, leaderLinesOnlyForMarkersSixScreenPixelsOrMoreFromTheirSpots)
{
    // The markers lie 5, 6 and 0 from their spots. The fourth spot has no shown position and must
    // give no line rather than read past the shorter list.
    const std::vector<QPointF> spots{{100, 100}, {50, 50}, {10, 10}, {70, 70}};
    const std::vector<QPointF> shown{{105, 100}, {56, 50}, {10, 10}};
    const std::vector<MapLeaderLine> atRest = mapLeaderLines(spots, shown, 1.0);
    ASSERT_EQ(atRest.size(), 1u);
    // Exactly 6 is enough. The index is the marker's place in the lists, not in the result, and
    // the line runs from the marker to its spot.
    EXPECT_EQ(atRest[0].index, 1);
    EXPECT_EQ(atRest[0].line, QLineF(QPointF(56, 50), QPointF(50, 50)));
    // Zoomed twice, 5 plan pixels are 10 on the screen.
    const std::vector<MapLeaderLine> zoomed = mapLeaderLines(spots, shown, 2.0);
    // The marker lying on its spot gets no line at any scale, since 0 stays 0.
    ASSERT_EQ(zoomed.size(), 2u);
    EXPECT_EQ(zoomed[0].index, 0);
    // A scale that is not above 0 counts as 1.
    EXPECT_EQ(mapLeaderLines(spots, shown, 0.0).size(), 1u);
}

}  // namespace
}  // namespace vrex
