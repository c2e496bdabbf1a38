#pragma once

#include "core/services/AccountDeletionService.h"
#include "features/accounts/data/AuthRepository.h"

#include <memory>

namespace vrex {

// The sign-in side of deleting an account, answered by the session's authentication repository:
// re-authentication through the Google browser flow (no Apple code on this desktop), the token
// revocation and the sign-out.
std::shared_ptr<AccountDeletionAuth> accountDeletionAuthFor(std::shared_ptr<AuthRepository> repository);

}  // namespace vrex
