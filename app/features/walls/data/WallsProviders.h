#pragma once

#include "platform/providers/Override.h"

#include <vector>

namespace vrex {

// What every session container is given of the walls feature's data: the body of
// wallRepositoryProvider (core/walls/WallProviders.h), a WallRepositoryImpl on the process's
// database, sign-in and file store.
std::vector<providers::Override> wallsSessionOverrides();

}  // namespace vrex
