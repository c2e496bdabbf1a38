#pragma once

// The signed-in user and the role gates every area reads. The sources (the sign-in state, a user
// by id, the role) belong to the accounts feature: each session container is given their bodies
// (the composition root's featureSessionOverrides), and here they only fail loudly when read
// without them. The gates derived from them are worked out here, once for everybody.
#include "core/account/AppUser.h"
#include "core/account/UserRole.h"
#include "platform/providers/Providers.h"

#include <QString>

#include <optional>

namespace vrex {

// The signed-in user from the sign-in service (its profile, not the users/{uid} document), or none
// while signed out; loading until the sign-in state is known. Equal values are not passed on.
extern const providers::StreamProvider<std::optional<AppUser>> authStateProvider;

// The current value of authStateProvider: none while it loads, while signed out and after an error
// that came before any value.
extern const providers::Provider<std::optional<AppUser>> currentUserProvider;

// The stored record of a user by id (users/{uid}), none while it does not exist; disposed when
// nothing watches it.
extern const providers::StreamProviderFamily<std::optional<AppUser>, QString> userByIdProvider;

// The signed-in user's role; climber without a signed-in user or a readable role document.
extern const providers::StreamProvider<UserRole> currentRoleProvider;

// The role is organiser or administrator; false until the first role arrives.
extern const providers::Provider<bool> isOrganizerProvider;
// The role is administrator; false until the first role arrives.
extern const providers::Provider<bool> isAdminProvider;
// No administrator session is ever active in this build, so every feature behind one stays off.
extern const providers::Provider<bool> adminSessionActiveProvider;
// The owner accounts of this installation (auth::OwnerAccounts::emails(); tests give their own).
extern const providers::Provider<QStringList> ownerAccountEmailsProvider;
// The signed-in e-mail, trimmed and lower-cased, is one of the owner accounts.
extern const providers::Provider<bool> isOwnerAccountProvider;

}  // namespace vrex
