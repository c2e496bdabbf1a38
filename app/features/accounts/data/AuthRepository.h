#pragma once

#include "core/account/AppUser.h"
#include "features/accounts/domain/AuthProviderKind.h"
#include "platform/async/Stream.h"
#include "platform/auth/AuthCredential.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <set>

namespace vrex {

// The account operations of the signed-in person. Failures of sign-in, linking and
// re-authentication are AuthFailures; a cancelled browser flow is no failure.
class AuthRepository {
public:
    virtual ~AuthRepository() = default;

    // The signed-in user's sign-in profile as an AppUser (none while signed out); equal values
    // in a row are given once.
    virtual Stream<std::optional<AppUser>> authStateChanges() = 0;

    // Signs in with the provider; none when the person cancelled. A pending credential (of the
    // other provider, from an AuthAccountExistsFailure) is linked to the account once signed in.
    // After every sign-in users/{uid} and userCounters/{uid} are brought up to date.
    virtual QCoro::Task<std::optional<AppUser>> signIn(AuthProviderKind kind,
                                                       std::optional<auth::AuthCredential> pendingCredential) = 0;

    // The providers linked to the signed-in user; empty when signed out.
    virtual std::set<AuthProviderKind> linkedProviders() const = 0;
    // Links the provider to the signed-in user: true when linked, false when the person cancelled.
    virtual QCoro::Task<bool> link(AuthProviderKind kind) = 0;
    // Proves again who the user is (before the account is deleted); the authorization code an
    // Apple token could be revoked with, which is never given on this desktop.
    virtual QCoro::Task<std::optional<QString>> reauthenticate() = 0;
    // Asks the sign-in service to revoke an Apple token; never fails.
    virtual QCoro::Task<> revokeAppleToken(QString authorizationCode) = 0;
    // Presence offline, the crash reporter's last user forgotten, push unregistered, then the
    // service's sign-out: each step awaited, a failing one ends the sequence and reaches the caller.
    virtual QCoro::Task<> signOut() = 0;
};

}  // namespace vrex
