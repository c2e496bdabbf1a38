/*
 * Gives the account providers their default bodies. The three stream sources (sign-in state, user
 * by id, role) throw until a session overrides them, while the providers below derive plain
 * values: the current user from the sign-in state, the role gates from the role, and the owner
 * gate from the current user's e-mail and the owner list.
 */
#include "core/account/AccountProviders.h"

#include "platform/auth/OwnerAccounts.h"

namespace vrex {

using providers::Provider;
using providers::Ref;

namespace {

// Being noreturn lets the stream bodies call this as their only statement although they declare a
// return value.
[[noreturn]] void needsAccountsFeature(const char* name)
{
    throw providers::UnimplementedError(QString::fromLatin1(name) +
                                        QStringLiteral(" has no value of its own: the session must be given the "
                                                       "accounts feature's body (featureSessionOverrides)"));
}

// The role's current value; none while it loads or after an error before any value.
std::optional<UserRole> currentRole(Ref& ref)
{
    const auto role = ref.watch(currentRoleProvider);
    const UserRole* value = role.valueOrNull();
    return value ? std::optional<UserRole>(*value) : std::nullopt;
}

}  // namespace

const providers::StreamProvider<std::optional<AppUser>> authStateProvider(
    "authStateProvider", [](Ref&) -> Stream<std::optional<AppUser>> { needsAccountsFeature("authStateProvider"); });

const Provider<std::optional<AppUser>> currentUserProvider("currentUserProvider", [](Ref& ref) {
    const auto state = ref.watch(authStateProvider);
    const std::optional<AppUser>* user = state.valueOrNull();
    // Two kinds of absence become one here: a null pointer means no value has arrived, an empty
    // optional inside it means signed out.
    return user ? *user : std::optional<AppUser>();
});

const providers::StreamProviderFamily<std::optional<AppUser>, QString> userByIdProvider(
    "userByIdProvider", providers::AutoDispose, [](Ref&, const QString&) -> Stream<std::optional<AppUser>> {
        needsAccountsFeature("userByIdProvider");
    });

const providers::StreamProvider<UserRole> currentRoleProvider(
    "currentRoleProvider", [](Ref&) -> Stream<UserRole> { needsAccountsFeature("currentRoleProvider"); });

const Provider<bool> isOrganizerProvider("isOrganizerProvider", [](Ref& ref) {
    const auto role = currentRole(ref);
    // An empty role equals neither constant, so the gate stays closed while the role loads.
    return role == UserRole::organizer || role == UserRole::admin;
});

const Provider<bool> isAdminProvider("isAdminProvider",
                                     [](Ref& ref) { return currentRole(ref) == UserRole::admin; });

const Provider<bool> adminSessionActiveProvider("adminSessionActiveProvider", [](Ref&) { return false; });

const Provider<QStringList> ownerAccountEmailsProvider("ownerAccountEmailsProvider",
                                                       [](Ref&) { return auth::OwnerAccounts::emails(); });

const Provider<bool> isOwnerAccountProvider("isOwnerAccountProvider", [](Ref& ref) {
    const std::optional<AppUser> user = ref.watch(currentUserProvider);
    // The owner list is watched only once a user is present.
    return user && auth::OwnerAccounts::isOwner(user->email, ref.watch(ownerAccountEmailsProvider));
});

}  // namespace vrex
