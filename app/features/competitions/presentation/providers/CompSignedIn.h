#pragma once

#include "platform/providers/Providers.h"

namespace vrex {

// Whether competition data may be asked for: the sign-in state is known, has no error and holds a
// user. While it is false the competition streams ask nothing (they stay loading or empty). The
// provider rebuilds only when this answer changes.
bool compSignedIn(providers::Ref& ref);

}  // namespace vrex
