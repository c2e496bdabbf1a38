#pragma once

namespace vrex::profile {

// The orders of the profiles' route lists (made routes, sends). Not stored. Its own namespace: the
// wall page's route list has an order of the same name with other members.
enum class RouteListSort { newest, oldest, hardest, easiest, mostAttempts };

}  // namespace vrex::profile
