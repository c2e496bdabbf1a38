#pragma once

#include "platform/async/Stream.h"
#include "platform/auth/AuthCredential.h"
#include "platform/auth/AuthEngine.h"
#include "platform/auth/AuthException.h"
#include "platform/auth/User.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace vrex::auth {

// The sign-in client, shaped like the hosted service's: the current user, streams of it, and
// sign-in, sign-out and account operations, all answered by an engine (the embedded sign-in
// service, or a client of the hosted one). One instance is installed for the process at start;
// tests make their own.
class Auth {
public:
    explicit Auth(std::shared_ptr<AuthEngine> engine);
    ~Auth();
    Auth(const Auth&) = delete;
    Auth& operator=(const Auth&) = delete;

    // The process's client; throws std::logic_error when none is installed.
    static Auth& instance();
    static bool hasInstance();
    // Installs the process's client (nullptr removes it); the caller keeps ownership.
    static void install(Auth* auth);

    std::optional<User> currentUser() const;

    // Expires when this client is gone: work that keeps the client across a wait (a sign-in that
    // goes on after the window closed) looks at it before using the client again.
    std::weak_ptr<Auth> lifetime() const { return lifetime_; }

    // The signed-in uid, read when called: what the database and storage engines check their
    // rules with. Safe to call after this client is gone (then nobody is signed in).
    std::function<std::optional<QString>()> uidSource() const;

    // Each stream gives the current user (or none) when listened to, then:
    // authStateChanges: on sign-in and sign-out;
    // idTokenChanges: also when the ID token changes;
    // userChanges: also when the profile or provider list changes.
    Stream<std::optional<User>> authStateChanges() const;
    Stream<std::optional<User>> idTokenChanges() const;
    Stream<std::optional<User>> userChanges() const;

    QCoro::Task<UserCredential> signInWithCredential(AuthCredential credential);
    QCoro::Task<UserCredential> signInWithProvider(OAuthProvider provider);
    QCoro::Task<> signOut();
    QCoro::Task<> revokeTokenWithAuthorizationCode(QString authorizationCode);

private:
    std::shared_ptr<detail::AuthCore> core_;
    // Owns nothing: it only points here, and ends with this client.
    std::shared_ptr<Auth> lifetime_{this, [](Auth*) {}};
};

}  // namespace vrex::auth
