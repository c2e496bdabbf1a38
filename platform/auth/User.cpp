/*
 * Runs a user value's account operations against the core it shares with the sign-in client. A
 * public operation turns its weak pointer into a strong one, checks that its uid is still the
 * signed-in one, and passes a helper task through endingRevokedSessions. The helper waits for the
 * engine and then applies the answer to the core, which tells the streams, but only if the same
 * user is still signed in. The checks before and after the wait are both needed, since the session
 * can change in between.
 */
#include "platform/auth/User.h"

#include "platform/auth/AuthCore.h"
#include "platform/auth/AuthException.h"

namespace vrex::auth {

namespace {

using detail::AuthCore;

// The strong pointer returned here keeps the core alive across the operation's waits. A core that
// is gone and a different signed-in user both throw before the engine is asked for anything.
std::shared_ptr<AuthCore> signedInCore(const std::weak_ptr<AuthCore>& weak, const QString& uid)
{
    auto core = weak.lock();
    if (!core) {
        throw AuthException(QString::fromLatin1(codes::kNoCurrentUser), QStringLiteral("The sign-in client is gone."));
    }
    core->requireCurrent(uid);
    return core;
}

bool stillSignedIn(const AuthCore& core, const QString& uid)
{
    // With nobody signed in the optional is empty and compares unequal to any uid, even an empty
    // one.
    return core.currentUid() == uid;
}

// Runs an account operation; a failure that means the service ended the session signs out here
// too before it reaches the caller.
template <typename T>
QCoro::Task<T> endingRevokedSessions(std::shared_ptr<AuthCore> core, QCoro::Task<T> operation)
{
    // C++ forbids co_await inside a catch handler, so the failure and its code are kept here and
    // the session is ended after the handler. Exceptions of other types skip that step and go
    // straight to the caller.
    std::exception_ptr error;
    QString code;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(operation);
            co_return;
        } else {
            co_return co_await std::move(operation);
        }
    } catch (const AuthException& e) {
        error = std::current_exception();
        code = e.code();
    }
    co_await core->endSessionIfRevoked(code);
    std::rethrow_exception(error);
}

QCoro::Task<IdToken> freshToken(std::shared_ptr<AuthCore> core, QString uid, bool forceRefresh)
{
    IdToken token = co_await core->engine->idToken(uid, forceRefresh);
    // Another user may have signed in during the wait; storing this token then would pair it with
    // the wrong account. The caller still gets the token it asked for.
    if (stillSignedIn(*core, uid)) core->applyToken(token);
    co_return token;
}

QCoro::Task<> reloaded(std::shared_ptr<AuthCore> core, QString uid)
{
    const UserRecord record = co_await core->engine->reload(uid);
    // Replaces the record alone; the core keeps the token it already holds.
    if (stillSignedIn(*core, uid)) core->applyRecord(record);
}

QCoro::Task<UserCredential> reauthenticated(std::shared_ptr<AuthCore> core, QString uid, AuthCredential credential)
{
    const SignInResult result = co_await core->engine->reauthenticate(uid, credential);
    // A new proof of identity comes with a new token carrying its time.
    const IdToken token = co_await core->engine->idToken(uid, true);
    // Record and token go in together, so listeners never see the new record with the old token.
    // If the token request above fails, neither is applied, although the engine has already
    // accepted the credential.
    if (stillSignedIn(*core, uid)) core->apply(result.user, token);
    co_return core->credentialOf(result, credential);
}

// Exactly one of credential and provider must be set: without a credential, the provider is
// dereferenced unchecked.
QCoro::Task<UserCredential> linked(std::shared_ptr<AuthCore> core, QString uid, std::optional<AuthCredential> credential,
                                   std::optional<OAuthProvider> provider)
{
    SignInResult result;
    if (credential) {
        result = co_await core->engine->link(uid, *credential);
    } else {
        result = co_await core->engine->linkWithProvider(uid, *provider);
    }
    if (stillSignedIn(*core, uid)) core->applyRecord(result.user);
    co_return core->credentialOf(result, credential);
}

QCoro::Task<> profileUpdated(std::shared_ptr<AuthCore> core, QString uid, ProfileUpdate update)
{
    const UserRecord record = co_await core->engine->updateProfile(uid, update);
    if (stillSignedIn(*core, uid)) core->applyRecord(record);
}

QCoro::Task<> deleted(std::shared_ptr<AuthCore> core, QString uid)
{
    co_await core->engine->deleteUser(uid);
    // Clearing both user and token is the local sign-out; a different user who signed in meanwhile
    // is left alone.
    if (stillSignedIn(*core, uid)) core->apply(std::nullopt, std::nullopt);
}

}  // namespace

User::User(UserRecord record, std::weak_ptr<detail::AuthCore> core) : record_(std::move(record)), core_(std::move(core)) {}

QCoro::Task<QString> User::getIdToken(bool forceRefresh) const
{
    const IdToken token = co_await getIdTokenResult(forceRefresh);
    co_return token.token;
}

// Each operation reads this value only before its first wait (tasks start at once), so the value
// may go away while the operation runs; every failure arrives through the task.
QCoro::Task<IdToken> User::getIdTokenResult(bool forceRefresh) const
{
    auto core = signedInCore(core_, record_.uid);
    co_return co_await endingRevokedSessions(core, freshToken(core, record_.uid, forceRefresh));
}

QCoro::Task<> User::reload() const
{
    auto core = signedInCore(core_, record_.uid);
    co_await endingRevokedSessions(core, reloaded(core, record_.uid));
}

QCoro::Task<UserCredential> User::reauthenticateWithCredential(AuthCredential credential) const
{
    auto core = signedInCore(core_, record_.uid);
    co_return co_await endingRevokedSessions(core, reauthenticated(core, record_.uid, std::move(credential)));
}

QCoro::Task<UserCredential> User::linkWithCredential(AuthCredential credential) const
{
    auto core = signedInCore(core_, record_.uid);
    co_return co_await endingRevokedSessions(core, linked(core, record_.uid, std::move(credential), std::nullopt));
}

QCoro::Task<UserCredential> User::linkWithProvider(OAuthProvider provider) const
{
    auto core = signedInCore(core_, record_.uid);
    co_return co_await endingRevokedSessions(core, linked(core, record_.uid, std::nullopt, std::move(provider)));
}

QCoro::Task<> User::updateDisplayName(std::optional<QString> displayName) const
{
    // Not a coroutine itself: the update moves by value into updateProfile's task, so nothing
    // local has to outlive this return. With the name's flag on and the photo's off, an empty name
    // removes the name and leaves the photo untouched.
    return updateProfile(ProfileUpdate{true, std::move(displayName), false, std::nullopt});
}

QCoro::Task<> User::updatePhotoURL(std::optional<QString> photoURL) const
{
    return updateProfile(ProfileUpdate{false, std::nullopt, true, std::move(photoURL)});
}

QCoro::Task<> User::updateProfile(ProfileUpdate update) const
{
    auto core = signedInCore(core_, record_.uid);
    co_await endingRevokedSessions(core, profileUpdated(core, record_.uid, std::move(update)));
}

QCoro::Task<> User::deleteAccount() const
{
    auto core = signedInCore(core_, record_.uid);
    co_await endingRevokedSessions(core, deleted(core, record_.uid));
}

}  // namespace vrex::auth
