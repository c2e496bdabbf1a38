/*
 * Reduces the sign-in state to a single yes or no through select; a loading or failed state counts
 * as no, whatever user it carries.
 */
#include "features/competitions/presentation/providers/CompSignedIn.h"

#include "core/account/AccountProviders.h"

namespace vrex {

bool compSignedIn(providers::Ref& ref)
{
    return ref.watch(authStateProvider.select([](const providers::AsyncValue<std::optional<AppUser>>& state) {
        if (state.isLoading() || state.hasError()) return false;
        const std::optional<AppUser>* user = state.valueOrNull();
        return user && user->has_value();
    }));
}

}  // namespace vrex
