/*
 * Answers which page a match list stands for: leaf searches from the innermost match outwards past
 * shells, while visibleLocation looks only at the last match.
 */
#include "platform/router/MatchList.h"

namespace vrex::router {

const RouteMatch* MatchList::leaf() const
{
    for (auto it = matches.rbegin(); it != matches.rend(); ++it) {
        if (!it->isShell()) return &*it;
    }
    return nullptr;
}

QString visibleLocation(const MatchList& list)
{
    if (!list.matches.empty() && list.matches.back().pushed) return list.matches.back().state.location();
    return list.location();
}

}  // namespace vrex::router
