/*
 * Defines the providers through which screens read routes, on top of one repository that the
 * session has to supply. Their bodies watch what they depend on, such as the signed-in uid,
 * administrator mode or the content shield, and then hand back the repository's task or stream.
 * Two of the streams are mapped on the way: a wall's routes pass through visibleWallRoutes, and
 * the user's own routes are reduced to their number.
 */
#include "core/routes/RouteProviders.h"

#include "core/account/AccountProviders.h"
#include "core/providers/AdminProviders.h"
#include "core/social/shield/ShieldProviders.h"
#include "core/utils/VisibilityWindow.h"

namespace vrex {

using providers::Ref;

namespace {

[[noreturn]] void routeRepositoryNeedsSession()
{
    throw providers::UnimplementedError(QStringLiteral(
        "routeRepositoryProvider has no value of its own: the session must be given the routes feature's "
        "repository (featureSessionOverrides)"));
}

// The signed-in uid alone, so a change of the user's profile does not rebuild what depends on it.
std::optional<QString> routesSignedInUid(Ref& ref)
{
    return ref.watch(currentUserProvider.select([](const std::optional<AppUser>& user) -> std::optional<QString> {
        // An empty uid counts as signed out, so callers have a single case to check.
        if (!user || user->uid.isEmpty()) return std::nullopt;
        return user->uid;
    }));
}

// Supplies a finished answer as a task. The body of canCreateRouteProvider is no coroutine itself:
// it returns a task, so its watches run at once and not after a suspension.
QCoro::Task<bool> routesCannotCreate()
{
    co_return false;
}

}  // namespace

std::vector<ClimbingRoute> visibleWallRoutes(const std::vector<ClimbingRoute>& routes, const QString& wallId,
                                             bool adminMode, const QString& viewerUid, const ContentShield& shield)
{
    std::vector<ClimbingRoute> visible;
    visible.reserve(routes.size());
    for (const ClimbingRoute& route : routes) {
        // Both tests must pass: administrator mode is given to this one only, so it does not lift
        // what the shield hides.
        if (!isVisibleTo(route.creatorId, route.hidden, adminMode, viewerUid)) continue;
        if (shield.hidesRoute(route.creatorId, route.id, wallId, route.coAuthorIds)) continue;
        visible.push_back(route);
    }
    return visible;
}

// The return type is spelled out because the body never returns a value to deduce it from.
const providers::Provider<std::shared_ptr<RouteRepository>> routeRepositoryProvider(
    "routeRepositoryProvider", [](Ref&) -> std::shared_ptr<RouteRepository> { routeRepositoryNeedsSession(); });

const providers::FutureProviderFamily<std::optional<ClimbingRoute>, QString, QString> routeByIdProvider(
    "routeByIdProvider", providers::AutoDispose,
    [](Ref& ref, const QString& wallId, const QString& routeId) -> QCoro::Task<std::optional<ClimbingRoute>> {
        // Wall id first, then route id: both are QString, so swapped arguments would still
        // compile.
        return ref.watch(routeRepositoryProvider)->getById(wallId, routeId);
    });

const providers::StreamProviderFamily<std::vector<ClimbingRoute>, QString> wallRoutesProvider(
    "wallRoutesProvider", [](Ref& ref, const QString& wallId) -> Stream<std::vector<ClimbingRoute>> {
        // Signed out, the viewer is the empty uid and the wall's routes are still watched.
        const QString viewer = routesSignedInUid(ref).value_or(QString());
        const bool adminMode = ref.watch(adminModeEffectiveProvider);
        const ContentShield shield = ref.watch(contentShieldProvider);
        const std::shared_ptr<RouteRepository> repository = ref.watch(routeRepositoryProvider);
        return repository->watchByWall(wallId).map(
            [wallId, adminMode, viewer, shield](const std::vector<ClimbingRoute>& routes) {
                return visibleWallRoutes(routes, wallId, adminMode, viewer, shield);
            });
    });

const providers::FutureProvider<bool> canCreateRouteProvider("canCreateRouteProvider", [](Ref& ref) -> QCoro::Task<bool> {
    const std::optional<QString> uid = routesSignedInUid(ref);
    if (!uid) return routesCannotCreate();
    return ref.watch(routeRepositoryProvider)->canCreateRoute(*uid);
});

const providers::StreamProviderFamily<bool, RouteClimbedKey> routeClimbedProvider(
    "routeClimbedProvider", providers::AutoDispose, [](Ref& ref, const RouteClimbedKey& key) -> Stream<bool> {
        // The key holds the route id first, the repository takes the wall id first; naming the
        // fields keeps them apart.
        return ref.watch(routeRepositoryProvider)->watchClimbed(key.wallId, key.routeId);
    });

const providers::StreamProvider<int> myRouteCountProvider("myRouteCountProvider", [](Ref& ref) -> Stream<int> {
    const std::optional<QString> uid = routesSignedInUid(ref);
    // Ends without a value: the count is unknown, not zero, while nobody is signed in.
    if (!uid) return Stream<int>();
    return ref.watch(routeRepositoryProvider)
        ->watchMadeRoutes(*uid, myRouteCountLimit, false)
        .map([](const RouteDocuments& routes) { return static_cast<int>(routes.size()); });
});

}  // namespace vrex
