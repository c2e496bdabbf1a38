#pragma once

#include "core/profile/AppNotificationItem.h"
#include "platform/providers/Providers.h"

#include <vector>

namespace vrex {

// How many of the newest notifications the list and the bell see.
inline constexpr int kNotificationsShown = 100;

// The signed-in user's newest notifications (users/{uid}/notifications by `createdAt`, newest
// first, at most kNotificationsShown), live, without those from a user the content shield hides.
// Signed out: one empty list. Kept for the session.
extern const providers::StreamProvider<std::vector<AppNotificationItem>> userNotificationsProvider;

}  // namespace vrex
