// The application's route table: which page each location opens, with which arguments.
#include "tests/platform/router/RouteTableFixture.h"
#include "tests/support/Printers.h"

#include <gtest/gtest.h>

#include <memory>

using namespace vrex::router;
using namespace vrex::router::testing;

namespace {

// Builds the targeted page the way the view would, to read what it made of its arguments.
std::unique_ptr<ScreenPage> targetedPage(const Router& router)
{
    // There is no page to build when the leaf has no route, as on the error page. The cast relies
    // on the fixture's page builders returning a ScreenPage; the caller owns the new page.
    const RouteMatch* leaf = router.currentConfiguration().leaf();
    if (!leaf || !leaf->route) return nullptr;
    return std::unique_ptr<ScreenPage>(static_cast<ScreenPage*>(leaf->route->builder(leaf->state)));
}

}  // namespace

// Some locations fit two routes: /walls/create also fits :wallId, and /walls/w1/generator/new also
// fits generator/:templateId. The fixed segment has to win, which the empty or shorter parameter
// map confirms as well.
TEST(RouteMatching, eachLocationOpensItsPageWithFixedSegmentsBeforeParameters)
{
    struct Case {
        QString location;
        QStringList pages;
        QMap<QString, QString> parameters;
    };
    // Pages run from the outermost to the targeted one, and parameters are the decoded ones of the
    // leaf, so a%20b arrives as "a b". The outdoor rows expect wallId instead of areaId because
    // the redirect's target is matched afresh.
    const std::vector<Case> cases = {
        {"/splash", {"SplashScreen"}, {}},
        {"/home", {"shell", "HomeScreen"}, {}},
        {"/home/", {"shell", "HomeScreen"}, {}},
        {"/walls", {"shell", "WallsScreen"}, {}},
        {"/walls/create", {"shell", "WallsScreen", "CreateWallScreen"}, {}},
        {"/walls/map?wall=w1", {"shell", "WallsScreen", "WallsMapScreen"}, {}},
        {"/walls/w1", {"shell", "WallsScreen", "WallDetailScreen"}, {{"wallId", "w1"}}},
        {"/walls/w1/info", {"shell", "WallsScreen", "WallInfoScreen"}, {{"wallId", "w1"}}},
        {"/walls/w1/generator", {"shell", "WallsScreen", "GeneratorLibraryScreen"}, {{"wallId", "w1"}}},
        {"/walls/w1/generator/new", {"shell", "WallsScreen", "TemplateEditorScreen"}, {{"wallId", "w1"}}},
        {"/walls/w1/generator/t1", {"shell", "WallsScreen", "GeneratorScreen"}, {{"wallId", "w1"}, {"templateId", "t1"}}},
        {"/walls/w1/generator/t1/edit",
         {"shell", "WallsScreen", "TemplateEditorScreen(template)"},
         {{"wallId", "w1"}, {"templateId", "t1"}}},
        {"/walls/w1/route/r1", {"shell", "WallsScreen", "RouteDetailScreen"}, {{"wallId", "w1"}, {"routeId", "r1"}}},
        {"/walls/w1/route/r1/sends", {"shell", "WallsScreen", "RouteSendsScreen"}, {{"wallId", "w1"}, {"routeId", "r1"}}},
        {"/walls/a%20b", {"shell", "WallsScreen", "WallDetailScreen"}, {{"wallId", "a b"}}},
        {"/meetups/new", {"shell", "MeetupsScreen", "MeetupEditorScreen(new)"}, {}},
        {"/meetups/m1/edit", {"shell", "MeetupsScreen", "MeetupEditorScreen"}, {{"inviteId", "m1"}}},
        {"/profile/edit", {"shell", "ProfileScreen", "EditProfileScreen"}, {}},
        {"/users/u1", {"UserProfileScreen"}, {{"userId", "u1"}}},
        {"/users/u1/followers", {"FollowListScreen(followers)"}, {{"userId", "u1"}}},
        {"/comp-panel/create?id=d1", {"CreateCompWizardScreen"}, {}},
        {"/comp-panel/c1", {"CompOrganizerDetailScreen"}, {{"compId", "c1"}}},
        {"/competitions/c1/live", {"CompLiveScreen"}, {{"compId", "c1"}}},
        {"/friend/tok", {"FriendJoinScreen"}, {{"token", "tok"}}},
        // Outdoor links land on the wall pages of the area.
        {"/outdoor/a1", {"shell", "WallsScreen", "WallDetailScreen"}, {{"wallId", "a1"}}},
        {"/outdoor/a1/p1", {"shell", "WallsScreen", "RouteDetailScreen"}, {{"wallId", "a1"}, {"routeId", "p1"}}},
        // Nothing matches: the error page.
        {"/nowhere", {"error"}, {}},
        {"/walls/w1/unknown", {"error"}, {}},
        {"/users/u1/followers/x", {"error"}, {}},
    };
    // One router serves all the cases, so a row also shows that go replaces the pages of the row
    // before.
    Router router(appConfig());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location.toStdString());
        router.go(c.location);
        EXPECT_EQ(pageNames(router), c.pages);
        const RouteMatch* leaf = router.currentConfiguration().leaf();
        // An unknown location has a leaf too: a single match without a route and with no
        // parameters. The assertion stops the test before the pointer is used.
        ASSERT_NE(leaf, nullptr);
        EXPECT_EQ(leaf->state.pathParameters, c.parameters);
    }
}

TEST(RouteMatching, redirectRoutesShowTheirTargetLocation)
{
    Router router(appConfig());
    router.go("/outdoor/a1/p1");
    // The router reports where the redirect led, not the location that was asked for.
    EXPECT_EQ(router.location(), "/walls/a1/route/p1");
}

TEST(RouteMatching, unknownLocationShowsTheErrorPageWithTheReason)
{
    Router router(appConfig());
    router.go("/nowhere?x=1");
    const MatchList& list = router.currentConfiguration();
    EXPECT_TRUE(list.isError());
    EXPECT_EQ(router.location(), "/nowhere?x=1");
    auto page = targetedPage(router);
    EXPECT_EQ(page, nullptr);  // the error page has no route; the view builds it with the error builder
    // The reason is stored in the state of the last match, which is where an error page can read
    // it.
    EXPECT_TRUE(list.matches.back().state.error.contains("/nowhere"));
}

TEST(RouteMatching, theWallTagComesFromTheQueryElseFromATextExtra)
{
    struct Case {
        QString location;
        Extra extra;
        QString tag;
    };
    // The query wins over the extra, so crimp beats sloper. An extra that is not a text, such as a
    // wall, gives no tag.
    const std::vector<Case> cases = {
        {"/walls/w1?tag=crimp", QString("sloper"), "crimp"},
        {"/walls/w1", QString("sloper"), "sloper"},
        {"/walls/w1", FakeWall{"w1"}, ""},
        {"/walls/w1", {}, ""},
    };
    Router router(appConfig());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location.toStdString());
        router.go(c.location, c.extra);
        EXPECT_EQ(targetedPage(router)->detail(), c.tag);
    }
}

TEST(RouteMatching, theExtraGoesToTheTargetedPageOnly)
{
    Router router(appConfig());
    // The wall's id equals the wallId in the path, so the editor opens directly with it.
    router.go("/walls/w1/edit", FakeWall{"w1"});
    const auto& matches = router.currentConfiguration().matches;
    EXPECT_EQ(targetedPage(router)->screen(), "EditWallScreen");
    // Index 0 is the shell, 1 the walls tab and 2 the editor.
    EXPECT_FALSE(matches[1].state.extra.hasValue());  // the walls tab below it

    // The extra is a wall, but w2 does not match the w1 in the path, so the loader is shown
    // instead of editing the wrong wall.
    router.go("/walls/w1/edit", FakeWall{"w2"});
    EXPECT_EQ(targetedPage(router)->screen(), "EditWallLoader");
    // Going to the same location without an extra must not reuse the one from the call before.
    router.go("/walls/w1/edit");
    EXPECT_EQ(targetedPage(router)->screen(), "EditWallLoader");
}

TEST(RouteMatching, queryParametersMissingGiveNone)
{
    Router router(appConfig());
    router.go("/glossary?category=holds");
    EXPECT_EQ(router.currentConfiguration().leaf()->state.query("category"), QString("holds"));
    router.go("/glossary");
    // A parameter that is missing gives no value at all, which differs from one that is present
    // but empty.
    EXPECT_EQ(router.currentConfiguration().leaf()->state.query("category"), std::nullopt);
}

TEST(RouteMatching, theProfileTabComesFromItsQueryWord)
{
    // Two words may open the same tab, as statistiky and prelezene both give 2. The capitalised
    // Statistiky is not a known word and falls back to 0.
    const std::vector<std::pair<QString, QString>> cases = {
        {"/profile", "0"},          {"/profile?tab=statistiky", "2"}, {"/profile?tab=prelezene", "2"},
        {"/profile?tab=cesty", "1"}, {"/profile?tab=podpora", "3"},   {"/profile?tab=nastavenia", "4"},
        {"/profile?tab=Statistiky", "0"}, {"/profile?tab=other", "0"},
    };
    Router router(appConfig());
    for (const auto& [location, tab] : cases) {
        SCOPED_TRACE(location.toStdString());
        router.go(location);
        EXPECT_EQ(targetedPage(router)->detail(), tab);
    }
}

// --- redirects ---

namespace {

// "/hop/N" redirects to "/hop/N+1" until N reaches `last`.
RouterConfig hopConfig(int last)
{
    RouterConfig config;
    config.routes = {page("/hop/:n", "Hop"), page("/home", "Home")};
    config.initialLocation = "/home";
    config.errorBuilder = screen("RouteErrorScreen");
    config.redirect = [last](const RouteState& s) -> std::optional<QString> {
        const int n = s.param("n").toInt();
        // The path is tested as well as n, because /home has no n and would otherwise be sent on
        // to a hop.
        if (s.path().startsWith("/hop/") && n < last) return QStringLiteral("/hop/%1").arg(n + 1);
        return std::nullopt;
    };
    return config;
}

}  // namespace

TEST(Redirects, fiveRedirectsInARowArriveAndSixShowTheErrorPage)
{
    // From 0 to 5 takes exactly five redirects, the most the router accepts. With 6 as the last
    // hop the same start needs one more and ends in an error instead of a page.
    Router five(hopConfig(5));
    five.go("/hop/0");
    EXPECT_EQ(five.location(), "/hop/5");
    EXPECT_FALSE(five.currentConfiguration().isError());

    Router six(hopConfig(6));
    six.go("/hop/0");
    EXPECT_TRUE(six.currentConfiguration().isError());
    EXPECT_TRUE(six.currentConfiguration().error.contains("too many redirects"));
}

TEST(Redirects, theTopLevelRedirectSeesUnknownLocationsAndRunsBeforeRouteRedirects)
{
    QStringList seen;
    RouterConfig config = appConfig();
    // The callback captures locals by reference, so they are declared before the router and
    // outlive it.
    config.redirect = [&](const RouteState& s) -> std::optional<QString> {
        seen << s.location();
        if (s.path() == "/nowhere") return QStringLiteral("/home");
        // The location seen here must still be the outdoor one. Had the route's own redirect run
        // first, "from" would carry /walls/a1.
        if (s.path().startsWith("/outdoor")) return QStringLiteral("/login?from=") + encodeQueryComponent(s.location());
        return std::nullopt;
    };
    Router router(config);
    router.go("/nowhere");
    EXPECT_EQ(router.location(), "/home");
    router.go("/outdoor/a1");
    EXPECT_EQ(router.location(), "/login?from=%2Foutdoor%2Fa1");
    EXPECT_TRUE(seen.contains("/nowhere"));
}

TEST(Redirects, aRedirectThatThrowsShowsTheErrorPage)
{
    RouterConfig config = appConfig();
    config.redirect = [](const RouteState& s) -> std::optional<QString> {
        // The exception does not leave go; its text ends up in the configuration's error.
        if (s.path() == "/feedback") throw std::runtime_error("state not ready");
        return std::nullopt;
    };
    Router router(config);
    router.go("/feedback");
    EXPECT_TRUE(router.currentConfiguration().isError());
    EXPECT_TRUE(router.currentConfiguration().error.contains("state not ready"));
}

TEST(Redirects, theRefreshNotifierRunsTheRedirectAgain)
{
    // The router's configuration points to this notifier, so it has to outlive the router.
    vrex::ValueNotifier<bool> signedIn(false);
    RouterConfig config = appConfig();
    config.refreshListenable = &signedIn;
    config.redirect = [&](const RouteState& s) -> std::optional<QString> {
        const bool onLogin = s.path() == "/login";
        if (!signedIn.value()) {
            // The login page must be let through while signed out, else the redirect would send it
            // to itself again and again.
            if (onLogin) return std::nullopt;
            return QStringLiteral("/login?from=") + encodeQueryComponent(s.location());
        }
        // The query value arrives decoded, so the original location comes back with its own query:
        // %2Fwalls%2Fw1%3Ftag%3Dx gives /walls/w1?tag=x. A login opened without "from" leads to
        // /home.
        if (onLogin) return s.query("from").value_or("/home");
        return std::nullopt;
    };
    Router router(config);
    // The redirect already applies to the initial location, before any go.
    EXPECT_EQ(router.location(), "/login?from=%2Fhome");
    router.go("/walls/w1?tag=x");
    EXPECT_EQ(router.location(), "/login?from=%2Fwalls%2Fw1%3Ftag%3Dx");

    signedIn.setValue(true);
    // Changing the notifier is enough; no navigation call is needed to leave the login page.
    EXPECT_EQ(router.location(), "/walls/w1?tag=x");

    // Without a redirect the pages stay, pushed ones included.
    auto pushed = router.push("/notifications");
    router.refresh();
    EXPECT_EQ(router.location(), "/notifications");

    signedIn.setValue(false);
    // "from" names the location below the pushed page, not /notifications, and the pushed page is
    // gone along with the rest.
    EXPECT_EQ(router.currentConfiguration().location(), "/login?from=%2Fwalls%2Fw1%3Ftag%3Dx");
    EXPECT_EQ(pageNames(router), QStringList({"LoginScreen"}));
}

TEST(Redirects, aRefreshThatArrivesWhileTheRedirectRunsIsHandledAfterIt)
{
    vrex::ChangeNotifier refresh;
    bool allowed = false;
    int runs = 0;
    RouterConfig config = appConfig();
    config.refreshListenable = &refresh;
    config.redirect = [&](const RouteState& s) -> std::optional<QString> {
        ++runs;
        // Taken before the flag changes, so the run that causes the notification still answers for
        // the old state. Only a later run can redirect, and a lost refresh would leave the router
        // at /home.
        const bool wasAllowed = allowed;
        // Reading the state for this decision creates it, and its creation notifies.
        if (!allowed && runs > 1) {
            allowed = true;
            refresh.notifyListeners();
        }
        if (wasAllowed && s.path() == "/home") return QStringLiteral("/feedback");
        return std::nullopt;
    };
    Router router(config);
    router.go("/home");
    EXPECT_EQ(router.location(), "/feedback");
    // The first run is for the initial location. The second, from go, sets the flag and notifies.
    // The third is the postponed refresh and redirects to /feedback, and the fourth checks
    // /feedback itself.
    EXPECT_EQ(runs, 4);
}
