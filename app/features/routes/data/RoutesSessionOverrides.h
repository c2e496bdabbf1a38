#pragma once

#include "platform/providers/Override.h"

#include <vector>

namespace vrex {

// What every session container is given of the routes feature's data: the body of
// routeRepositoryProvider, a RouteRepositoryImpl on the process's database, sign-in and file store.
std::vector<providers::Override> routesSessionOverrides();

}  // namespace vrex
