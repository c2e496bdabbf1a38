#pragma once

#include "core/routes/names/RouteNameGenerator.h"
#include "platform/providers/Providers.h"

namespace vrex {

// The route name generator of the bundled word lists, kept for the session once first read. The
// lists are read and classified once per run, on a worker (bundledRouteNames); while that runs the
// provider is loading, and a list that cannot be read leaves it in error: readers treat both as no
// generator (no random name).
extern const providers::FutureProvider<RouteNameGenerator> routeNamesProvider;

}  // namespace vrex
