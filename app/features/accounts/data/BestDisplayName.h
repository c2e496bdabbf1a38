#pragma once

#include "platform/auth/User.h"

#include <QString>

namespace vrex {

// The Apple private-relay address domain: such an address names no person.
inline constexpr char kApplePrivateRelayDomain[] = "privaterelay.appleid.com";
// The name of someone the sign-in service gives no better name for.
inline constexpr char kFallbackDisplayName[] = "Lezec";

// The best name the sign-in profile offers: the account's own display name, else the first
// provider entry's (in the service's order) that is not blank, trimmed; else the e-mail's part
// before its first "@" (as it is, even empty) unless the address is an Apple private-relay one;
// else "Lezec".
QString bestDisplayName(const auth::UserRecord& user);
QString bestDisplayName(const auth::User& user);

}  // namespace vrex
