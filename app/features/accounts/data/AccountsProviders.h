#pragma once

#include "features/accounts/data/AuthRepository.h"
#include "features/accounts/data/UserRepository.h"
#include "platform/providers/Override.h"
#include "platform/providers/Providers.h"

#include <memory>
#include <vector>

namespace vrex {

class RolesRepository;

// The session's repositories, made on first read and kept for the container's life.
extern const providers::Provider<std::shared_ptr<AuthRepository>> authRepositoryProvider;
extern const providers::Provider<std::shared_ptr<UserRepository>> userRepositoryProvider;
extern const providers::Provider<std::shared_ptr<RolesRepository>> rolesRepositoryProvider;

// What every session container is given of this feature: the bodies of the sign-in state, the
// user by id and the role that core declares (core/account/AccountProviders.h), and the
// administrator inputs made of the role gates, and the account actions (core/account/AccountActions.h).
std::vector<providers::Override> accountSessionOverrides();

}  // namespace vrex
