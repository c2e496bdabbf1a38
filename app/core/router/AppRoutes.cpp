/*
 * Builds the application's page table in two steps. The first lays out paths, redirects and
 * builders, which here mostly make placeholder pages; the second walks the finished tree and swaps
 * in builders that features registered. The screen name joins the two, so renaming a route here
 * cuts it off from its feature's builder. Small helpers take a route by value and return it
 * changed, which lets calls nest, and branch() hangs detail pages under a tab. Builders run later,
 * when the router calls them, and draw the path parameters, query and extra from the RouteState
 * they are given.
 */
#include "core/router/AppRoutes.h"

#include "core/router/EditLoaders.h"
#include "core/router/PlaceholderScreen.h"
#include "core/router/ScreenBuilders.h"
#include "core/router/RouteErrorScreen.h"
#include "core/theme/SplashScreen.h"
#include "core/walls/WallEntity.h"
#include "platform/router/NavigatorKey.h"
#include "platform/router/RouteState.h"

#include <QStringList>

namespace vrex {

using router::PageKind;
using router::Route;
using router::RouteList;
using router::RouteState;

namespace {

using Arguments = QMap<QString, QString>;

// The arguments a screen is built with: the optional ones only when present.
Arguments args(std::initializer_list<std::pair<QString, std::optional<QString>>> values)
{
    // The map sorts by name, so a screen lists its arguments alphabetically whatever order the
    // call used; a name given twice keeps the later value.
    Arguments out;
    for (const auto& [name, value] : values) {
        // A value that is not set leaves no key at all, so with wallId "7" and no tag the result
        // holds only wallId. A set but empty string is kept.
        if (value) out.insert(name, *value);
    }
    return out;
}

// A page of a screen still to come, built with the arguments the route hands it.
Route placeholderRoute(QString path, QString screen, PageKind kind,
                       std::function<Arguments(const RouteState&)> arguments = {})
{
    Route route;
    route.path = std::move(path);
    // Copied, not moved: the builder below still needs the name.
    route.name = screen;
    route.page = kind;
    // The builder outlives this call, so it owns copies of the name and the argument function. The
    // function is optional and has to be tested first, because calling an empty std::function
    // throws.
    route.builder = [screen, arguments = std::move(arguments)](const RouteState& state) -> QWidget* {
        return new PlaceholderScreen(screen, arguments ? arguments(state) : Arguments{});
    };
    return route;
}

// The kind set here is not final for a tab's own page: branch() changes it to Tab.
Route standard(QString path, QString screen, std::function<Arguments(const RouteState&)> arguments = {})
{
    return placeholderRoute(std::move(path), std::move(screen), PageKind::Standard, std::move(arguments));
}

// Path, name and kind stay as they were. The name still counts, because withFeatureScreens() looks
// it up and, on a match, replaces the builder set here.
Route withBuilder(Route route, router::PageBuilder builder)
{
    route.builder = std::move(builder);
    return route;
}

// A detail page of a tab: shown by the root navigator, above the shell.
Route onRoot(Route route)
{
    route.parentNavigatorKey = &router::rootNavigatorKey;
    return route;
}

// RouteState gives a path parameter as a plain string, so this optional is always set and args()
// keeps the name even when the text is empty.
std::optional<QString> param(const RouteState& state, const char* name)
{
    return state.param(QString::fromLatin1(name));
}

// Unlike param(), the result can be unset, and args() then drops the name.
std::optional<QString> query(const RouteState& state, const char* name)
{
    return state.query(QString::fromLatin1(name));
}

QWidget* wallDetailPage(const RouteState& state)
{
    // The tag of the query; without one, a text handed over as the extra.
    std::optional<QString> tag = query(state, "tag");
    // The query wins: with "new" in the query and "old" as the extra, the tag is "new". The extra
    // may hold another type, such as a wall; as() then gives null and no tag is passed.
    if (!tag) {
        if (const auto* text = state.extra.as<QString>()) tag = *text;
    }
    // This builder does not get the name from its route, so the name is written again and matches
    // the one in mainShell().
    return new PlaceholderScreen(QStringLiteral("WallDetailScreen"),
                                 args({{"wallId", param(state, "wallId")}, {"tag", tag}, {"sector", query(state, "sector")}}));
}

// Both ways into the editor end here: editWallPage() calls it for a wall handed over, and
// EditWallLoader calls it for a wall it has loaded. That is why it takes the entity and not the
// id.
QWidget* editWallScreen(const WallEntity& wall)
{
    return new PlaceholderScreen(QStringLiteral("EditWallScreen"), args({{"wall", wall.id}}));
}

QWidget* editWallPage(const RouteState& state)
{
    // The wall handed over is used only when it is the wall of the path.
    const QString wallId = state.param(QStringLiteral("wallId"));
    const auto* wall = state.extra.as<WallEntity>();
    // For the path /walls/a1/edit and an extra holding wall b2 the ids differ, so a1 is loaded and
    // the editor does not open on b2. The null test comes first because there may be no extra, or
    // one of another type.
    if (wall && wall->id == wallId) return editWallScreen(*wall);
    // Returns at once with a page that shows a loader; editWallScreen runs only when a wall has
    // arrived.
    return new EditWallLoader(wallId, editWallScreen);
}

QWidget* profilePage(const RouteState& state)
{
    // Reducing the word to an index first makes synonyms meet: "moje-cesty" and "cesty" both give
    // 1 and therefore the same page name.
    const int tab = profileTabIndex(query(state, "tab"));
    // The constructor names the widget after its screen, so the page name has to be set after it
    // or it would be overwritten.
    auto* page = new PlaceholderScreen(QStringLiteral("ProfileScreen"), args({{"tab", QString::number(tab)}}));
    // Another tab word builds a fresh profile screen.
    page->setObjectName(profilePageName(tab));
    return page;
}

// Nests the detail pages under the tab's page, so their paths continue the tab's: "create" under
// "/walls" is reached as /walls/create.
router::ShellBranch branch(Route tab, RouteList details = {})
{
    // Only the tab's own page changes kind; the details keep the one they were made with.
    tab.page = PageKind::Tab;
    // Appended in the order given, which must be kept where patterns overlap, as with "create" and
    // ":wallId". The list is this function's own copy, so its nodes can be moved out.
    for (auto& node : details) tab.routes.push_back(std::move(node));
    router::ShellBranch out;
    out.routes = {std::move(tab)};
    return out;
}

router::ShellRoute mainShell()
{
    router::ShellRoute shell;
    shell.builder = [](const RouteState&, router::NavigationShell* tabs) -> QWidget* { return new PlaceholderShell(tabs); };
    // Captures nothing, so it can be copied into several routes. The same goes for the next one.
    const auto wallId = [](const RouteState& s) { return args({{"wallId", param(s, "wallId")}}); };
    const auto wallAndRoute = [](const RouteState& s) {
        return args({{"wallId", param(s, "wallId")}, {"routeId", param(s, "routeId")}});
    };
    // The position in this list is the tab index: home 0, walls 1, training 2, meetups 3, profile
    // 4. PlaceholderShell labels its buttons in the same order, so adding or moving a tab means
    // changing both.
    shell.branches = {
        branch(standard(QStringLiteral("/home"), QStringLiteral("HomeScreen"))),
        branch(standard(QStringLiteral("/walls"), QStringLiteral("WallsScreen")),
               {
                   // Fixed segments before the wall id: "create" and "map" are never wall ids.
                   onRoot(standard(QStringLiteral("create"), QStringLiteral("CreateWallScreen"))),
                   onRoot(standard(QStringLiteral("map"), QStringLiteral("WallsMapScreen"),
                                   [](const RouteState& s) { return args({{"wall", query(s, "wall")}}); })),
                   onRoot(withBuilder(standard(QStringLiteral(":wallId"), QStringLiteral("WallDetailScreen")), wallDetailPage)),
                   // The walls feature registers the wall's page (above) and its information, climbers and
                   // leaderboard pages.
                   onRoot(standard(QStringLiteral(":wallId/info"), QStringLiteral("WallInfoScreen"))),
                   onRoot(standard(QStringLiteral(":wallId/climbers"), QStringLiteral("WallClimbersScreen"))),
                   onRoot(withBuilder(standard(QStringLiteral(":wallId/edit"), QStringLiteral("EditWallScreen")), editWallPage)),
                   onRoot(standard(QStringLiteral(":wallId/leaderboard"), QStringLiteral("WallLeaderboardScreen"))),
                   // The routes feature registers the new-route form.
                   onRoot(standard(QStringLiteral(":wallId/add-route"), QStringLiteral("CreateRouteScreen"))),
                   // The generator feature registers the library of a wall's templates.
                   onRoot(standard(QStringLiteral(":wallId/generator"), QStringLiteral("GeneratorLibraryScreen"), wallId)),
                   // "new" before the template id: a new template, never a template called "new".
                   onRoot(standard(QStringLiteral(":wallId/generator/new"), QStringLiteral("TemplateEditorScreen"), wallId)),
                   onRoot(standard(QStringLiteral(":wallId/generator/:templateId"), QStringLiteral("GeneratorScreen"),
                                   [](const RouteState& s) {
                                       // /walls/w1/generator/t2 gives wallId "w1" and templateId
                                       // "t2".
                                       return args({{"wallId", param(s, "wallId")}, {"templateId", param(s, "templateId")}});
                                   })),
                   onRoot(standard(QStringLiteral(":wallId/generator/:templateId/edit"), QStringLiteral("TemplateEditorScreen"),
                                   [](const RouteState& s) {
                                       // The "new" page above has the same screen name but passes
                                       // no templateId, and that argument is what tells the two
                                       // apart. A builder registered for TemplateEditorScreen
                                       // serves both routes, since the lookup goes by name.
                                       return args({{"wallId", param(s, "wallId")}, {"templateId", param(s, "templateId")}});
                                   })),
                   onRoot(standard(QStringLiteral(":wallId/route/:routeId"), QStringLiteral("RouteDetailScreen"), wallAndRoute)),
                   // The routes feature registers the page that loads the route for its editor.
                   onRoot(standard(QStringLiteral(":wallId/route/:routeId/edit"), QStringLiteral("EditRouteScreen"),
                                   wallAndRoute)),
                   onRoot(standard(QStringLiteral(":wallId/route/:routeId/sends"), QStringLiteral("RouteSendsScreen"), wallAndRoute)),
               }),
        branch(standard(QStringLiteral("/training"), QStringLiteral("TrainingScreen"))),
        branch(standard(QStringLiteral("/meetups"), QStringLiteral("MeetupsScreen")),
               {
                   onRoot(standard(QStringLiteral("new"), QStringLiteral("MeetupEditorScreen"))),
                   onRoot(standard(QStringLiteral(":inviteId"), QStringLiteral("MeetupDetailScreen"),
                                   [](const RouteState& s) { return args({{"inviteId", param(s, "inviteId")}}); })),
                   onRoot(standard(QStringLiteral(":inviteId/edit"), QStringLiteral("MeetupEditorScreen"),
                                   [](const RouteState& s) { return args({{"inviteId", param(s, "inviteId")}}); })),
               }),
        branch(withBuilder(standard(QStringLiteral("/profile"), QStringLiteral("ProfileScreen")), profilePage),
               {onRoot(standard(QStringLiteral("edit"), QStringLiteral("EditProfileScreen")))}),
    };
    return shell;
}

// The node with every page of a registered screen built by its feature. Only pages are replaced:
// a route's path, kind, navigator, redirect and children stay the table's.
router::RouteNode withFeatureScreens(const router::RouteNode& node, const ScreenBuilders& screens)
{
    // A node is either a shell or a route. shell() is null for a route, which is what allows
    // route() to be dereferenced below without a test.
    if (const router::ShellRoute* shell = node.shell()) {
        // The node is const, so a copy is changed and returned; callers assign it back over the
        // original.
        router::ShellRoute out = *shell;
        // The frame is registered apart from the pages. Without one the PlaceholderShell stays,
        // and the tabs below are still walked.
        if (const router::ShellBuilder* frame = screens.shell()) out.builder = *frame;
        for (router::ShellBranch& tab : out.branches) {
            // Covers the tab's page and, through the recursion, its detail pages.
            for (router::RouteNode& child : tab.routes) child = withFeatureScreens(child, screens);
        }
        return out;
    }
    Route out = *node.route();
    // A route that has no builder is not given one, so a matching name cannot add a page to it.
    if (out.builder) {
        // The feature's builder receives only the RouteState, not the argument map. Both follow
        // lists are named FollowListScreen and share one builder, which cannot see the "mode" set
        // in the table and has to tell them apart from the state.
        if (const router::PageBuilder* feature = screens.find(out.name)) out.builder = *feature;
    }
    // Children are walked whether or not the parent was replaced, because each is looked up under
    // its own name.
    for (router::RouteNode& child : out.routes) child = withFeatureScreens(child, screens);
    return out;
}

// The table with a placeholder for every screen still to come.
RouteList placeholderRoutes()
{
    const PageKind fade = PageKind::Fade;
    // For routes whose parameter and argument share a name: id("slug") turns /r/abc into slug
    // "abc". The inner function keeps only the pointer, so the name has to be a string literal or
    // otherwise live as long as the table.
    const auto id = [](const char* name) {
        return [name](const RouteState& s) { return args({{QString::fromLatin1(name), param(s, name)}}); };
    };
    // Order matters where patterns overlap: /comp-panel/create stands before /comp-panel/:compId,
    // so "create" is not taken for a competition id.
    return {
        withBuilder(placeholderRoute(QStringLiteral("/splash"), QStringLiteral("SplashScreen"), fade),
                    [](const RouteState&) -> QWidget* { return new SplashScreen; }),
        placeholderRoute(QStringLiteral("/onboarding"), QStringLiteral("OnboardingScreen"), fade),
        placeholderRoute(QStringLiteral("/login"), QStringLiteral("LoginScreen"), fade),
        placeholderRoute(QStringLiteral("/trust-disclaimer"), QStringLiteral("TrustDisclaimerScreen"), fade),
        placeholderRoute(QStringLiteral("/welcome"), QStringLiteral("WelcomeGuideScreen"), fade,
                         [](const RouteState&) { return args({{"reopened", QStringLiteral("false")}}); }),
        standard(QStringLiteral("/r/:slug"), QStringLiteral("ShortLinkResolverScreen"), id("slug")),
        placeholderRoute(QStringLiteral("/friend/:token"), QStringLiteral("FriendJoinScreen"), PageKind::Friend, id("token")),
        standard(QStringLiteral("/users"), QStringLiteral("UsersScreen")),
        standard(QStringLiteral("/users/:userId"), QStringLiteral("UserProfileScreen"),
                 [](const RouteState& s) { return args({{"userId", param(s, "userId")}, {"initialTab", QStringLiteral("0")}}); }),
        standard(QStringLiteral("/users/:userId/followers"), QStringLiteral("FollowListScreen"),
                 [](const RouteState& s) { return args({{"userId", param(s, "userId")}, {"mode", QStringLiteral("followers")}}); }),
        standard(QStringLiteral("/users/:userId/following"), QStringLiteral("FollowListScreen"),
                 [](const RouteState& s) { return args({{"userId", param(s, "userId")}, {"mode", QStringLiteral("following")}}); }),
        standard(QStringLiteral("/home-favorites"), QStringLiteral("HomeFavoriteRoutesScreen")),
        standard(QStringLiteral("/feedback"), QStringLiteral("FeedbackScreen")),
        standard(QStringLiteral("/home-latest"), QStringLiteral("HomeLatestRoutesScreen")),
        standard(QStringLiteral("/home-sends"), QStringLiteral("HomeLatestSendsScreen")),
        router::redirectRoute(QStringLiteral("/outdoor/:areaId"),
                              [](const RouteState& s) -> std::optional<QString> {
                                  // Area a1 leads to /walls/a1. The id is encoded again before it
                                  // joins the path, so that an id containing a slash stays one
                                  // segment.
                                  return QStringLiteral("/walls/") + router::encodePathSegment(s.param(QStringLiteral("areaId")));
                              }),
        router::redirectRoute(QStringLiteral("/outdoor/:areaId/:problemId"),
                              [](const RouteState& s) -> std::optional<QString> {
                                  // /outdoor/a1/p2 leads to /walls/a1/route/p2: the area becomes
                                  // the wall id and the problem the route id. Each is encoded
                                  // separately, which leaves the slashes between them intact.
                                  return QStringLiteral("/walls/") + router::encodePathSegment(s.param(QStringLiteral("areaId"))) +
                                         QStringLiteral("/route/") +
                                         router::encodePathSegment(s.param(QStringLiteral("problemId")));
                              }),
        standard(QStringLiteral("/notifications"), QStringLiteral("NotificationsScreen")),
        standard(QStringLiteral("/notification-settings"), QStringLiteral("NotificationSettingsScreen")),
        standard(QStringLiteral("/blocked-users"), QStringLiteral("BlockedUsersScreen")),
        standard(QStringLiteral("/hold-module"), QStringLiteral("HoldModuleInfoScreen")),
        standard(QStringLiteral("/glossary"), QStringLiteral("GlossaryScreen"),
                 [](const RouteState& s) { return args({{"category", query(s, "category")}}); }),
        standard(QStringLiteral("/zaruvev-import"), QStringLiteral("ZaruvEvImportScreen")),
        standard(QStringLiteral("/comp-panel"), QStringLiteral("CompPanelScreen")),
        standard(QStringLiteral("/comp-panel/create"), QStringLiteral("CreateCompWizardScreen"),
                 [](const RouteState& s) { return args({{"draftId", query(s, "id")}}); }),
        standard(QStringLiteral("/comp-panel/:compId"), QStringLiteral("CompOrganizerDetailScreen"), id("compId")),
        standard(QStringLiteral("/competitions/:compId/gate"), QStringLiteral("CompGateScreen"),
                 [](const RouteState& s) { return args({{"compId", param(s, "compId")}, {"autoJoin", QStringLiteral("false")}}); }),
        standard(QStringLiteral("/comp/:token"), QStringLiteral("CompJoinLinkScreen"), id("token")),
        standard(QStringLiteral("/competitions/:compId/watch"), QStringLiteral("CompWatchScreen"), id("compId")),
        standard(QStringLiteral("/competitions/:compId/live"), QStringLiteral("CompLiveScreen"), id("compId")),
        mainShell(),
    };
}

}  // namespace

int profileTabIndex(const std::optional<QString>& tab)
{
    if (!tab) return 0;
    // Built on the first call and shared by later ones.
    static const std::pair<QStringList, int> words[] = {
        {{QStringLiteral("moje-cesty"), QStringLiteral("cesty")}, 1},
        {{QStringLiteral("prelezene"), QStringLiteral("statistiky")}, 2},
        {{QStringLiteral("istic"), QStringLiteral("podpora")}, 3},
        {{QStringLiteral("vrex"), QStringLiteral("nastavenia")}, 4},
    };
    for (const auto& [names, index] : words) {
        // Whole words are compared, with case: "cesty" gives 1, while "Cesty" falls through to 0.
        if (names.contains(*tab)) return index;
    }
    return 0;
}

// The number is not checked against the known tabs; 2 simply gives "profile-tab-2".
QString profilePageName(int tab)
{
    return QStringLiteral("profile-tab-%1").arg(tab);
}

// The state is ignored, so the page is the same whatever location failed.
QWidget* routeErrorPage(const RouteState&) { return new RouteErrorScreen; }

RouteList appRoutes(const ScreenBuilders& screens)
{
    // Built anew on each call, so the changes below touch only this caller's table.
    RouteList table = placeholderRoutes();
    // With nothing registered the walk would only copy nodes onto themselves.
    if (screens.isEmpty()) return table;
    for (router::RouteNode& node : table) node = withFeatureScreens(node, screens);
    return table;
}

}  // namespace vrex
