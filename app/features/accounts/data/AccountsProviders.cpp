/*
 * Makes the repositories for sign-in, users and roles, and supplies the bodies of providers
 * declared in core. The overrides reach the repositories through ref.watch instead of making their
 * own, so they share one of each per container. The role depends on the signed-in user's id, and
 * the administrator inputs are put together from three other providers.
 */
#include "features/accounts/data/AccountsProviders.h"

#include "core/account/AccountActions.h"
#include "core/account/AccountProviders.h"
#include "core/providers/AdminProviders.h"
#include "features/accounts/data/AuthRepositoryImpl.h"
#include "features/accounts/data/RolesRepository.h"
#include "features/accounts/data/UserRepositoryImpl.h"
#include "features/accounts/presentation/SessionAccountActions.h"

namespace vrex {

using providers::Provider;
using providers::Ref;

const Provider<std::shared_ptr<AuthRepository>> authRepositoryProvider(
    "authRepositoryProvider", [](Ref&) -> std::shared_ptr<AuthRepository> {
        return std::make_shared<AuthRepositoryImpl>(auth::Auth::instance(), firestore::Firestore::instance());
    });

const Provider<std::shared_ptr<UserRepository>> userRepositoryProvider(
    "userRepositoryProvider", [](Ref&) -> std::shared_ptr<UserRepository> {
        return std::make_shared<UserRepositoryImpl>(firestore::Firestore::instance(), auth::Auth::instance(),
                                                    storage::Storage::instance());
    });

const Provider<std::shared_ptr<RolesRepository>> rolesRepositoryProvider(
    "rolesRepositoryProvider",
    [](Ref&) { return std::make_shared<RolesRepository>(firestore::Firestore::instance()); });

std::vector<providers::Override> accountSessionOverrides()
{
    std::vector<providers::Override> overrides;
    overrides.push_back(authStateProvider.overrideWith(
        [](Ref& ref) { return ref.watch(authRepositoryProvider)->authStateChanges(); }));
    overrides.push_back(userByIdProvider.overrideWith(
        [](Ref& ref, const QString& uid) -> Stream<std::optional<AppUser>> {
            // A blank id names nobody: answered at once, without a read.
            if (uid.trimmed().isEmpty()) return Stream<std::optional<AppUser>>::value(std::nullopt);
            // The id is passed on as given; trimming serves only the blank test above.
            return ref.watch(userRepositoryProvider)->watchUser(uid);
        }));
    overrides.push_back(currentRoleProvider.overrideWith([](Ref& ref) -> Stream<UserRole> {
        // Only the uid matters: a change of the user's name must not start the role over.
        const std::optional<QString> uid = ref.watch(currentUserProvider.select(
            [](const std::optional<AppUser>& user) { return user ? std::optional<QString>(user->uid) : std::nullopt; }));
        // With nobody signed in the role is climber at once, and the roles repository is not
        // asked.
        if (!uid) return Stream<UserRole>::value(UserRole::climber);
        return ref.watch(rolesRepositoryProvider)->watchRole(*uid);
    }));
    overrides.push_back(adminInputsProvider.overrideWith([](Ref& ref) {
        // The values are matched by position, so their order has to follow the fields of
        // AdminInputs. Each is watched, so a change in one builds the inputs anew.
        return AdminInputs{ref.watch(isOwnerAccountProvider), ref.watch(isAdminProvider),
                           ref.watch(adminSessionActiveProvider)};
    }));
    // Watches both repositories, so the actions are made again if either is replaced.
    overrides.push_back(accountActionsProvider.overrideWith([](Ref& ref) {
        return sessionAccountActions(ref.watch(authRepositoryProvider), ref.watch(userRepositoryProvider));
    }));
    return overrides;
}

}  // namespace vrex
