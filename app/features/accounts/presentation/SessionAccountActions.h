#pragma once

#include "core/account/AccountActions.h"

#include <memory>

namespace vrex {

class AuthRepository;
class UserRepository;

// The accounts feature's answer to what other areas ask of the signed-in account: the session's
// repositories for the writes and sign-out, this feature's sheet and guide for the rest.
std::shared_ptr<AccountActions> sessionAccountActions(std::shared_ptr<AuthRepository> auth,
                                                      std::shared_ptr<UserRepository> users);

}  // namespace vrex
