/*
 * Holds the client's signed-in user and ID token and announces their changes on three streams.
 * Sign-in and sign-out await the engine first and then pass the outcome to AuthCore::apply, which
 * replaces the state and picks the streams to fire. Users and streams handed out refer to the core
 * weakly, while a running operation holds it strongly until it ends.
 */
#include "platform/auth/Auth.h"

#include "platform/auth/AuthCore.h"

#include <stdexcept>

namespace vrex::auth {

namespace detail {

std::optional<User> AuthCore::currentUser()
{
    if (!current_) return std::nullopt;
    return User(*current_, weak_from_this());
}

std::optional<QString> AuthCore::currentUid() const
{
    if (!current_) return std::nullopt;
    return current_->uid;
}

// Puts the present user in front of the later changes. The user is read when a sink is handed
// over, not when the stream is made, so a late listener does not start with an outdated value.
Stream<std::optional<User>> AuthCore::currentThen(const StreamController<std::optional<User>>& changes)
{
    std::weak_ptr<AuthCore> weak = weak_from_this();
    const Stream<std::optional<User>> later = changes.stream();
    return Stream<std::optional<User>>(
        [weak, later](std::shared_ptr<StreamSink<std::optional<User>>> sink) -> std::function<void()> {
            auto core = weak.lock();
            if (!core) {
                sink->close();
                return {};
            }
            sink->add(core->currentUser());
            // A sink closed after its first value needs no more events, so no subscription is
            // opened for it.
            if (sink->isClosed()) return {};
            auto sub = std::make_shared<StreamSubscription>(later.listen(
                [sink](const std::optional<User>& user) { sink->add(user); },
                [sink](std::exception_ptr e) { sink->addError(e); }, [sink] { sink->close(); }));
            return [sub] { sub->cancel(); };
        });
}

// A User object can outlive its session. Comparing uids makes one kept from user A fail after B
// has signed in, not just after a sign-out.
void AuthCore::requireCurrent(const QString& uid) const
{
    if (!current_ || current_->uid != uid) {
        throw AuthException(QString::fromLatin1(codes::kNoCurrentUser),
                            QStringLiteral("This user is no longer the signed-in user."));
    }
}

void AuthCore::apply(std::optional<UserRecord> user, std::optional<IdToken> token)
{
    // The comparisons must come before the moves below, which overwrite the old state and empty
    // the arguments.
    const bool uidChanged = currentUid() != (user ? std::optional<QString>(user->uid) : std::nullopt);
    const bool recordChanged = current_ != user;
    const bool tokenChanged = token_ != token;
    current_ = std::move(user);
    token_ = std::move(token);
    const std::optional<User> value = currentUser();
    // The new state is already in place, so a listener asking for the current user sees it. A
    // fresh token for the same user fires idTokens and userChanges; a changed display name alone
    // fires only userChanges.
    if (uidChanged) authState.add(value);
    if (uidChanged || tokenChanged) idTokens.add(value);
    if (uidChanged || recordChanged || tokenChanged) userChanges.add(value);
}

// Only these three codes end the session; any other failure, such as a lost connection, leaves the
// user signed in.
QCoro::Task<> AuthCore::endSessionIfRevoked(QString code)
{
    if (code != QLatin1String(codes::kUserDisabled) && code != QLatin1String(codes::kUserNotFound) &&
        code != QLatin1String(codes::kUserTokenExpired)) {
        co_return;
    }
    // Keeps the core alive while the coroutine is suspended, which the bare this pointer would not
    // do.
    auto self = shared_from_this();
    try {
        co_await engine->signOut();
    } catch (...) {
        // The session is over either way; what the engine could not forget it drops at its next start.
    }
    self->apply(std::nullopt, std::nullopt);
}

UserCredential AuthCore::credentialOf(const SignInResult& result, std::optional<AuthCredential> credential)
{
    return UserCredential{User(result.user, weak_from_this()), std::move(credential),
                          AdditionalUserInfo{result.isNewUser, result.providerId}};
}

}  // namespace detail

namespace {
// Not owned: install stores the bare pointer, and the destructor clears it.
Auth* installedAuth = nullptr;
}  // namespace

Auth::Auth(std::shared_ptr<AuthEngine> engine) : core_(std::make_shared<detail::AuthCore>(std::move(engine)))
{
    // A restored session starts without an ID token.
    if (auto restored = core_->engine->restoreSession()) core_->apply(std::move(restored), std::nullopt);
}

Auth::~Auth()
{
    // Destroying a client that has since been replaced leaves its successor installed.
    if (installedAuth == this) installedAuth = nullptr;
    // Closed explicitly, because an operation still under way can keep the core alive beyond this
    // point.
    core_->authState.close();
    core_->idTokens.close();
    core_->userChanges.close();
}

Auth& Auth::instance()
{
    if (!installedAuth) throw std::logic_error("no sign-in client is installed");
    return *installedAuth;
}

bool Auth::hasInstance()
{
    return installedAuth != nullptr;
}

void Auth::install(Auth* auth)
{
    installedAuth = auth;
}

std::optional<User> Auth::currentUser() const
{
    return core_->currentUser();
}

std::function<std::optional<QString>()> Auth::uidSource() const
{
    std::weak_ptr<detail::AuthCore> weak = core_;
    return [weak]() -> std::optional<QString> {
        auto core = weak.lock();
        return core ? core->currentUid() : std::nullopt;
    };
}

Stream<std::optional<User>> Auth::authStateChanges() const
{
    return core_->currentThen(core_->authState);
}

Stream<std::optional<User>> Auth::idTokenChanges() const
{
    return core_->currentThen(core_->idTokens);
}

Stream<std::optional<User>> Auth::userChanges() const
{
    return core_->currentThen(core_->userChanges);
}

QCoro::Task<UserCredential> Auth::signInWithCredential(AuthCredential credential)
{
    auto core = core_;
    const SignInResult result = co_await core->engine->signInWithCredential(credential);
    // The session comes with its first ID token, so signing in is one token change, not two.
    const IdToken token = co_await core->engine->idToken(result.user.uid, false);
    // Reached only when both engine calls succeeded; if either throws, the previous user and token
    // stay in place here.
    core->apply(result.user, token);
    co_return core->credentialOf(result, credential);
}

QCoro::Task<UserCredential> Auth::signInWithProvider(OAuthProvider provider)
{
    auto core = core_;
    const SignInResult result = co_await core->engine->signInWithProvider(provider);
    const IdToken token = co_await core->engine->idToken(result.user.uid, false);
    core->apply(result.user, token);
    co_return core->credentialOf(result, std::nullopt);
}

QCoro::Task<> Auth::signOut()
{
    auto core = core_;
    // If this throws, the local state stays signed in, unlike in endSessionIfRevoked, which clears
    // it regardless.
    co_await core->engine->signOut();
    core->apply(std::nullopt, std::nullopt);
}

QCoro::Task<> Auth::revokeTokenWithAuthorizationCode(QString authorizationCode)
{
    auto core = core_;
    co_await core->engine->revokeTokenWithAuthorizationCode(authorizationCode);
}

}  // namespace vrex::auth
