#pragma once

// The session's routes as screens watch them: the repository, one route by id, a wall's visible
// routes, whether the user may create a route now, whether the user has sent a route, and how many
// routes the user made. Read-once
// providers are refreshed only by invalidation: whoever writes a route invalidates what it changed.
#include "core/routes/ClimbingRoute.h"
#include "core/routes/RouteRepository.h"
#include "core/social/shield/ContentShield.h"
#include "platform/providers/Providers.h"

#include <QHashFunctions>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace vrex {

// The key of routeClimbedProvider.
struct RouteClimbedKey {
    QString routeId;
    QString wallId;
    bool operator==(const RouteClimbedKey&) const = default;
    friend size_t qHash(const RouteClimbedKey& key, size_t seed = 0) noexcept
    {
        return qHashMulti(seed, key.routeId, key.wallId);
    }
};

// The route repository, one per session. Its body is given to every session by the composition
// root (the repository on the process's database); read without it, it fails loudly.
extern const providers::Provider<std::shared_ptr<RouteRepository>> routeRepositoryProvider;

// The route of (wall id, route id), or none when it does not exist.
extern const providers::FutureProviderFamily<std::optional<ClimbingRoute>, QString, QString> routeByIdProvider;

// The wall's routes the signed-in user may see, live: hidden routes only for their author and in
// administrator mode, nothing the content shield hides. Kept for the session.
extern const providers::StreamProviderFamily<std::vector<ClimbingRoute>, QString> wallRoutesProvider;

// Whether the signed-in user may create a route now; false when nobody is signed in (without a
// read). Kept for the session: the create page invalidates it after a creation.
extern const providers::FutureProvider<bool> canCreateRouteProvider;

// Whether the signed-in user has sent the route, live.
extern const providers::StreamProviderFamily<bool, RouteClimbedKey> routeClimbedProvider;

// How many indoor routes the signed-in user created or co-authors, live, at most 1000 (the home
// screen's first steps, the profile's overview). Signed out it stays loading.
extern const providers::StreamProvider<int> myRouteCountProvider;

inline constexpr int myRouteCountLimit = 1000;

// What wallRoutesProvider makes of each list of the wall: the routes visible to the viewer (uid ""
// when signed out) and not hidden by the shield, in order.
std::vector<ClimbingRoute> visibleWallRoutes(const std::vector<ClimbingRoute>& routes, const QString& wallId,
                                             bool adminMode, const QString& viewerUid, const ContentShield& shield);

}  // namespace vrex
