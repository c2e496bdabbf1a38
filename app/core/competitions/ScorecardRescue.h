#pragma once

#include "platform/providers/Providers.h"

namespace vrex {

// Writes the scorecard backups an earlier run left behind, for as long as somebody watches it (the
// shell, while a user is inside the tabs). The competitions feature gives its body through the
// session's overrides; without that feature there are no scorecards and nothing to write.
extern const providers::Provider<providers::NoValue> scorecardRescueProvider;

}  // namespace vrex
