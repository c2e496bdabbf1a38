/*
 * Supplies a router configuration that needs none of the real screens. appRoutes builds the table
 * from small helpers that each take a route and return a changed one, and appConfig wraps it for a
 * Router. After a navigation, tests read the route names through pageNames, or build the targeted
 * page and ask it for its screen and detail. The two can differ, since a route's name is fixed
 * while its builder may choose a screen from the state. RecordingObserver covers the navigator
 * side by turning its callbacks into text.
 */
#pragma once

// The application's route table with stand-in screens: each page records which screen it is and
// what the router gave it, so tests can see what a location shows.
#include "platform/router/Router.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace vrex::router::testing {

// An entity handed over as extra.
struct FakeWall {
    QString id;
};
struct FakeRoute {
    QString id;
};

class ScreenPage : public QWidget {
    Q_OBJECT
public:
    ScreenPage(QString screen, const RouteState& state, QString detail = {})
        : screen_(std::move(screen)), state_(state), detail_(std::move(detail))
    {
        // Makes the page findable by name in a widget tree; a builder may overwrite it afterwards.
        setObjectName(screen_);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(screen_, this));
    }
    const QString& screen() const { return screen_; }
    const RouteState& state() const { return state_; }
    // What the screen made of its arguments (the tag it shows, the tab it opens).
    const QString& detail() const { return detail_; }

private:
    QString screen_;
    // A copy, so the page keeps what it was built with after the router has moved on.
    RouteState state_;
    QString detail_;
};

inline PageBuilder screen(QString name)
{
    // Each call makes a new page without a parent, so whoever calls the builder takes ownership.
    return [name](const RouteState& state) { return new ScreenPage(name, state); };
}

inline Route page(QString path, QString name, PageKind kind = PageKind::Standard)
{
    Route route;
    route.path = std::move(path);
    // The builder takes its copy of the name before the last assignment moves the name away;
    // swapping the two would leave pages with a moved-from name.
    route.builder = screen(name);
    route.page = kind;
    route.name = std::move(name);
    return route;
}

// A detail page of a tab, shown by the root navigator above the shell.
inline Route onRoot(Route route)
{
    // This changes the navigator that shows the page, not the matching: the shell and the tab
    // still come before it in the configuration.
    route.parentNavigatorKey = &rootNavigatorKey;
    return route;
}

inline Route withBuilder(Route route, PageBuilder builder)
{
    // The name given by page() stays. The wall editor's route is called EditWall, while its pages
    // report EditWallScreen or EditWallLoader.
    route.builder = std::move(builder);
    return route;
}

inline Route withChildren(Route route, RouteList children)
{
    // Child paths have no leading slash and continue the parent's, so "create" below /walls
    // answers /walls/create.
    route.routes = std::move(children);
    return route;
}

// The profile's "tab" query: the tab index it opens.
inline int profileTabOf(const std::optional<QString>& tab)
{
    if (!tab) return 0;
    static const QList<QPair<QStringList, int>> words = {{{"moje-cesty", "cesty"}, 1},
                                                          {{"prelezene", "statistiky"}, 2},
                                                          {{"istic", "podpora"}, 3},
                                                          {{"vrex", "nastavenia"}, 4}};
    // The comparison is exact and case-sensitive. "podpora" is found in the third row and gives 3;
    // a word found in no row ends at 0, the same tab as no query.
    for (const auto& [names, index] : words) {
        if (names.contains(*tab)) return index;
    }
    return 0;
}

inline RouteList appRoutes(std::vector<NavigatorObserver*> branchObservers = {})
{
    // The wall page's tag: the query's, else the extra when it is a text.
    const PageBuilder wallDetail = [](const RouteState& s) {
        QString tag = s.query(QStringLiteral("tag")).value_or(QString());
        // The extra counts only when the query has no tag at all. A tag that is present but empty
        // still wins and leaves the page without one.
        if (!s.query(QStringLiteral("tag")) && s.extra.as<QString>()) tag = *s.extra.as<QString>();
        return new ScreenPage(QStringLiteral("WallDetailScreen"), s, tag);
    };
    // The wall editor with the handed-over wall when it is that wall, else the loader.
    const PageBuilder wallEdit = [](const RouteState& s) {
        // Null when the extra is missing or of another type, hence the test before the id is read.
        const auto* wall = s.extra.as<FakeWall>();
        if (wall && wall->id == s.param(QStringLiteral("wallId"))) return new ScreenPage(QStringLiteral("EditWallScreen"), s);
        return new ScreenPage(QStringLiteral("EditWallLoader"), s);
    };
    const PageBuilder profile = [](const RouteState& s) {
        const int tab = profileTabOf(s.query(QStringLiteral("tab")));
        auto* page = new ScreenPage(QStringLiteral("ProfileScreen"), s, QString::number(tab));
        // Replaces the object name set by the constructor, so tab 2 is found as "profile-tab-2",
        // while screen() still says ProfileScreen.
        page->setObjectName(QStringLiteral("profile-tab-%1").arg(tab));
        return page;
    };

    auto branch = [&](RouteList routes) {
        ShellBranch b;
        b.routes = std::move(routes);
        // Every branch gets the same observer pointers, so one observer hears the events of all
        // tabs. The pointers are not owned here and must stay valid while the routes are in use.
        b.observers = branchObservers;
        return b;
    };

    ShellRoute shell;
    // Five tabs, each with a navigator branch of its own. Where a fixed and a parameter segment
    // compete, the fixed one is listed first: create and map before :wallId, generator/new before
    // generator/:templateId, new before :inviteId. Keep to that when adding routes.
    shell.branches = {
        branch({page("/home", "HomeScreen", PageKind::Tab)}),
        branch({withChildren(
            page("/walls", "WallsScreen", PageKind::Tab),
            {
                onRoot(page("create", "CreateWallScreen")),
                onRoot(page("map", "WallsMapScreen")),
                onRoot(withBuilder(page(":wallId", "WallDetailScreen"), wallDetail)),
                onRoot(page(":wallId/info", "WallInfoScreen")),
                onRoot(page(":wallId/climbers", "WallClimbersScreen")),
                onRoot(withBuilder(page(":wallId/edit", "EditWall"), wallEdit)),
                onRoot(page(":wallId/leaderboard", "WallLeaderboardScreen")),
                onRoot(page(":wallId/add-route", "CreateRouteScreen")),
                onRoot(page(":wallId/generator", "GeneratorLibraryScreen")),
                onRoot(page(":wallId/generator/new", "TemplateEditorScreen")),
                onRoot(page(":wallId/generator/:templateId", "GeneratorScreen")),
                onRoot(page(":wallId/generator/:templateId/edit", "TemplateEditorScreen(template)")),
                onRoot(page(":wallId/route/:routeId", "RouteDetailScreen")),
                onRoot(page(":wallId/route/:routeId/edit", "EditRouteScreen")),
                onRoot(page(":wallId/route/:routeId/sends", "RouteSendsScreen")),
            })}),
        branch({page("/training", "TrainingScreen", PageKind::Tab)}),
        branch({withChildren(page("/meetups", "MeetupsScreen", PageKind::Tab),
                             {
                                 onRoot(page("new", "MeetupEditorScreen(new)")),
                                 onRoot(page(":inviteId", "MeetupDetailScreen")),
                                 onRoot(page(":inviteId/edit", "MeetupEditorScreen")),
                             })}),
        branch({withChildren(withBuilder(page("/profile", "ProfileScreen", PageKind::Tab), profile),
                             {onRoot(page("edit", "EditProfileScreen"))})}),
    };

    // Routes outside the shell, so their pages appear without it in the configuration. The shell
    // itself comes last, and comp-panel/create stands before comp-panel/:compId for the same
    // reason as in the tabs.
    return {
        page("/splash", "SplashScreen", PageKind::Fade),
        page("/onboarding", "OnboardingScreen", PageKind::Fade),
        page("/login", "LoginScreen", PageKind::Fade),
        page("/trust-disclaimer", "TrustDisclaimerScreen", PageKind::Fade),
        page("/welcome", "WelcomeGuideScreen", PageKind::Fade),
        page("/r/:slug", "ShortLinkResolverScreen"),
        page("/friend/:token", "FriendJoinScreen", PageKind::Friend),
        page("/users", "UsersScreen"),
        page("/users/:userId", "UserProfileScreen"),
        page("/users/:userId/followers", "FollowListScreen(followers)"),
        page("/users/:userId/following", "FollowListScreen(following)"),
        page("/home-favorites", "HomeFavoriteRoutesScreen"),
        page("/feedback", "FeedbackScreen"),
        page("/home-latest", "HomeLatestRoutesScreen"),
        page("/home-sends", "HomeLatestSendsScreen"),
        redirectRoute("/outdoor/:areaId", [](const RouteState& s) -> std::optional<QString> { return "/walls/" + s.param("areaId"); }),
        redirectRoute("/outdoor/:areaId/:problemId",
                      [](const RouteState& s) -> std::optional<QString> {
                          // With a1 and p1 this gives /walls/a1/route/p1, which is matched again
                          // and opens the route page in the walls tab.
                          return "/walls/" + s.param("areaId") + "/route/" + s.param("problemId");
                      }),
        page("/notifications", "NotificationsScreen"),
        page("/notification-settings", "NotificationSettingsScreen"),
        page("/blocked-users", "BlockedUsersScreen"),
        page("/hold-module", "HoldModuleInfoScreen"),
        page("/glossary", "GlossaryScreen"),
        page("/zaruvev-import", "ZaruvEvImportScreen"),
        page("/comp-panel", "CompPanelScreen"),
        page("/comp-panel/create", "CreateCompWizardScreen"),
        page("/comp-panel/:compId", "CompOrganizerDetailScreen"),
        page("/competitions/:compId/gate", "CompGateScreen"),
        page("/comp/:token", "CompJoinLinkScreen"),
        page("/competitions/:compId/watch", "CompWatchScreen"),
        page("/competitions/:compId/live", "CompLiveScreen"),
        std::move(shell),
    };
}

inline RouterConfig appConfig(QString initialLocation = QStringLiteral("/home"))
{
    // No redirect and no refresh notifier are set. A test that needs them assigns them to the
    // returned configuration before it constructs the router.
    RouterConfig config;
    config.routes = appRoutes();
    config.initialLocation = std::move(initialLocation);
    config.errorBuilder = screen(QStringLiteral("RouteErrorScreen"));
    return config;
}

// The names of the pages of the current configuration, outermost first ("shell" for the shell).
inline QStringList pageNames(const Router& router)
{
    QStringList names;
    // Reads names from the matches alone, so no page is built. A match that is neither the shell
    // nor tied to a route stands for the error page.
    for (const RouteMatch& m : router.currentConfiguration().matches) {
        if (m.isShell()) names << QStringLiteral("shell");
        else if (m.route) names << m.route->name;
        else names << QStringLiteral("error");
    }
    return names;
}

// Records what a navigator's observers are told.
class RecordingObserver : public NavigatorObserver {
public:
    // One line per callback in the order they arrive, for example "push /walls/w1". The
    // neighbouring route that the navigator also passes is left out.
    QStringList events;
    void didPush(const RouteEntry& route, const RouteEntry*) override { events << "push " + describe(route); }
    void didPop(const RouteEntry& route, const RouteEntry*) override { events << "pop " + describe(route); }
    void didRemove(const RouteEntry& route, const RouteEntry*) override { events << "remove " + describe(route); }
    void didReplace(const RouteEntry& newRoute, const RouteEntry& oldRoute) override
    {
        // The old route is written first, although the callback receives the new one first.
        events << "replace " + describe(oldRoute) + " by " + describe(newRoute);
    }

private:
    static QString describe(const RouteEntry& e)
    {
        // Modals and the shell are named by their kind; other entries are told apart by their
        // location.
        if (e.kind == EntryKind::Modal) return QStringLiteral("modal");
        if (e.kind == EntryKind::Shell) return QStringLiteral("shell");
        return e.location();
    }
};

}  // namespace vrex::router::testing
