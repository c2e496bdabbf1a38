// What a route page shows for its document and the person looking (the route, or the gone,
// blocked-author and reported stand-ins), and which card its map section shows.
#include "features/routes/domain/detail/RouteMapSection.h"
#include "features/routes/domain/detail/RoutePageCase.h"

#include <gtest/gtest.h>

namespace vrex {
namespace {

// The ids matter to the tests below: the shields and viewers name "setter" as the creator and
// "helper" as the co-author, and the reported path is built from "w1" and "r1".
ClimbingRoute pageRulesRoute(bool hidden = false)
{
    ClimbingRoute route;
    route.id = QStringLiteral("r1");
    route.wallId = QStringLiteral("w1");
    route.creatorId = QStringLiteral("setter");
    route.coAuthorIds = {QStringLiteral("helper")};
    route.hidden = hidden;
    return route;
}

// The order of the checks is what these cases fix. Whether the viewer may see the route comes
// first, so a hidden route of a blocked creator is gone and its author is not mentioned. The
// creator's own view comes before the shield, so a report does not hide the route from them.
TEST(RoutePageCase, TheRouteShowsToThoseWhoMaySeeItAndTheShieldStandsInForBlockedAuthorsAndReportedRoutes)
{
    const ContentShield none;
    // The shield takes blocked people first and reported paths second.
    const ContentShield blockedSetter({QStringLiteral("setter")}, {});
    const ContentShield blockedHelper({QStringLiteral("helper")}, {});
    const ContentShield reported({}, {ContentShield::routePath(QStringLiteral("w1"), QStringLiteral("r1"))});
    // A report is kept by wall and route together, so the same route id under "w2" must not affect
    // the route on "w1".
    const ContentShield reportedElsewhere({}, {ContentShield::routePath(QStringLiteral("w2"), QStringLiteral("r1"))});
    struct Case {
        const char* name;
        std::optional<ClimbingRoute> route;
        QString viewer;
        bool admin;
        ContentShield shield;
        RoutePageCase shows;
    };
    // A co-author counts for neither side: they cannot open a hidden route, and blocking them does
    // not hide a published one. An empty viewer id stands for someone signed out.
    const Case cases[] = {
        {"no document", std::nullopt, "me", false, none, RoutePageCase::gone},
        {"a published route, signed out", pageRulesRoute(), "", false, none, RoutePageCase::route},
        {"a hidden route to another climber", pageRulesRoute(true), "me", false, none, RoutePageCase::gone},
        {"a hidden route to a co-author", pageRulesRoute(true), "helper", false, none, RoutePageCase::gone},
        {"a hidden route to its creator", pageRulesRoute(true), "setter", false, none, RoutePageCase::route},
        {"a hidden route in the administrator mode", pageRulesRoute(true), "me", true, none, RoutePageCase::route},
        {"its creator blocked", pageRulesRoute(), "me", false, blockedSetter, RoutePageCase::authorBlocked},
        {"a co-author blocked: not asked", pageRulesRoute(), "me", false, blockedHelper, RoutePageCase::route},
        {"the route reported", pageRulesRoute(), "me", false, reported, RoutePageCase::routeReported},
        {"the same route id reported on another wall", pageRulesRoute(), "me", false, reportedElsewhere, RoutePageCase::route},
        {"the creator sees their route whatever the shield", pageRulesRoute(), "setter", false, reported, RoutePageCase::route},
        {"a hidden route of a blocked creator is gone", pageRulesRoute(true), "me", false, blockedSetter, RoutePageCase::gone},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(routePageCaseFor(c.route, QStringLiteral("w1"), c.viewer, c.admin, c.shield), c.shows) << c.name;
    }
}

// The route's own plan is taken before the wall's, and a blank address counts as no plan. Even a
// route with its own plan and place shows nothing until the wall has loaded.
TEST(RouteMapSection, NothingWhileTheWallLoadsOrWithoutAPlanThenTheMarkingCardUntilTheRouteHasItsPlace)
{
    // Each coordinate can be absent by itself, which makes the half-marked route in the cases
    // possible.
    const auto route = [](std::optional<QString> custom, std::optional<double> x, std::optional<double> y) {
        ClimbingRoute r = pageRulesRoute();
        r.customMapImageUrl = std::move(custom);
        r.mapX = x;
        r.mapY = y;
        return r;
    };
    using Kind = RouteMapSection::Kind;
    const QString wallPlan = QStringLiteral("https://example.test/wall.png");
    const QString ownPlan = QStringLiteral("https://example.test/own.png");
    struct Case {
        const char* name;
        ClimbingRoute route;
        bool wallLoaded;
        std::optional<QString> wallPlan;
        RouteMapSection section;
    };
    // An empty section is the "show nothing" result. A place needs both coordinates: with x at 0.4
    // and no y the card still asks for the marking, and the lone 0.4 is not carried into the
    // section.
    const Case cases[] = {
        {"the wall loading", route(ownPlan, 0.2, 0.3), false, wallPlan, {}},
        {"no plan anywhere", route(std::nullopt, std::nullopt, std::nullopt), true, std::nullopt, {}},
        {"a blank wall plan", route(QStringLiteral(" "), std::nullopt, std::nullopt), true, QStringLiteral(""), {}},
        {"the wall's plan, no place", route(std::nullopt, std::nullopt, std::nullopt), true, wallPlan, {Kind::markStart, wallPlan, {}}},
        {"only x", route(std::nullopt, 0.4, std::nullopt), true, wallPlan, {Kind::markStart, wallPlan, {}}},
        {"a place on the wall's plan", route(std::nullopt, 0.4, 0.6), true, wallPlan, {Kind::showPlace, wallPlan, {0.4, 0.6}}},
        {"the route's own plan first", route(ownPlan, 0.1, 0.9), true, wallPlan, {Kind::showPlace, ownPlan, {0.1, 0.9}}},
        {"its own plan on a wall without one", route(ownPlan, std::nullopt, std::nullopt), true, std::nullopt,
         {Kind::markStart, ownPlan, {}}},
    };
    for (const Case& c : cases) {
        // Sections are compared whole, so a right kind with the wrong plan or a leftover place
        // fails as well.
        EXPECT_EQ(routeMapSectionFor(c.route, c.wallLoaded, c.wallPlan), c.section) << c.name;
    }
}

}  // namespace
}  // namespace vrex
