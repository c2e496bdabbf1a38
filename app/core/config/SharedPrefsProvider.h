#pragma once

// The preferences store as every provider reaches it. The provider itself is the platform's (one
// declaration for the whole process); app code includes this header and says preferencesProvider.
#include "platform/preferences/PreferencesProvider.h"

namespace vrex {

using preferences::PreferencesStore;
using preferences::preferencesProvider;

}  // namespace vrex
