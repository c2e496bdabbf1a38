#pragma once

#include "core/router/RouterSession.h"

namespace vrex {

// The guard of the competition panel: a path under "/comp-panel" goes to "/profile" for a user who
// is not an organiser and co-authors no competition (or whose co-authored competitions failed to
// load). While the role or the competitions are still loading without a value it lets the user
// through; every other path too. Reads (never watches) through the ref of the router's provider.
RouterSession::Guard compPanelGuard(providers::Ref ref);

}  // namespace vrex
