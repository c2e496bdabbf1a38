#pragma once

#include "features/accounts/data/AuthRepository.h"
#include "platform/auth/Auth.h"
#include "platform/firestore/Firestore.h"

#include <functional>
#include <memory>

namespace vrex {

// The account operations over the sign-in service and the document database. Sign-in brings the
// user's documents users/{uid} and userCounters/{uid} up to date; every failure of sign-in,
// linking and re-authentication reaches the caller as one AuthFailure.
//
// The operations keep what they need alive themselves, so one may finish after the repository is
// gone (a sign-in replaces the session, and with it this repository, while its bootstrap still runs).
class AuthRepositoryImpl final : public AuthRepository {
public:
    // The Google browser flow: a credential, or none when the person cancelled or refused.
    using GoogleCredentialSource = std::function<QCoro::Task<std::optional<auth::AuthCredential>>()>;

    // An empty source means MacGoogleAuth::credential(). `auth` must outlive every operation (the
    // process's sign-in client does).
    AuthRepositoryImpl(auth::Auth& auth, firestore::Firestore db, GoogleCredentialSource google = {});

    Stream<std::optional<AppUser>> authStateChanges() override;
    QCoro::Task<std::optional<AppUser>> signIn(AuthProviderKind kind,
                                               std::optional<auth::AuthCredential> pendingCredential) override;
    std::set<AuthProviderKind> linkedProviders() const override;
    QCoro::Task<bool> link(AuthProviderKind kind) override;
    QCoro::Task<std::optional<QString>> reauthenticate() override;
    QCoro::Task<> revokeAppleToken(QString authorizationCode) override;
    QCoro::Task<> signOut() override;

    // The signed-in user as the application sees it: uid, e-mail (empty when absent), the best
    // display name, the photo URL unchanged and the account's creation time in UTC (the epoch when
    // unknown); every other field absent.
    static AppUser toAppUser(const auth::User& user);
    // Apple's sign-in flow asking for "email" and "name"; Apple cannot sign in on this desktop.
    static auth::OAuthProvider appleProvider();

    struct Core;

private:
    std::shared_ptr<const Core> core_;
};

}  // namespace vrex
