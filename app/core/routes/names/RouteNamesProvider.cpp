/*
 * Exposes the one shared load of the bundled names as a provider, passing its task through.
 */
#include "core/routes/names/RouteNamesProvider.h"

#include "core/routes/names/RouteNameLists.h"

namespace vrex {

const providers::FutureProvider<RouteNameGenerator> routeNamesProvider(
    "routeNamesProvider", [](providers::Ref&) { return bundledRouteNames(); });

}  // namespace vrex
