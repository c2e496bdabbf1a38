#pragma once

#include <QString>

namespace vrex {

// Which of a user's two follow lists a page shows.
enum class FollowListMode { followers, following };

// "FollowListMode.followers" or "FollowListMode.following".
QString followListModeText(FollowListMode mode);

// The list a follow-list location names: ".../following" the followed users, anything else the
// followers.
FollowListMode followListModeOfPath(const QString& path);

}  // namespace vrex
