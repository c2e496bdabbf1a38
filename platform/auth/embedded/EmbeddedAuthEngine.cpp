/*
 * Runs sign-in inside the process by joining an account service, a JSON account store and one
 * persisted session. A caller gets the engine from open(), and restoreSession() then tells whether
 * the saved session still belongs to a usable account. The coroutines first give an injected
 * failure its turn; those that take a uid then check that it holds the session before the service
 * does the work. Signing in or reauthenticating writes a new session and drops the cached ID
 * token, which idToken() mints again on demand.
 */
#include "platform/auth/embedded/EmbeddedAuthEngine.h"

#include "platform/auth/AuthException.h"
#include "platform/clock/Clock.h"

namespace vrex::auth {

namespace {

// Session times and token freshness both come from this one clock, so they can be compared with
// each other.
QDateTime embeddedAuthNow()
{
    return clock::Clock::current().now().toUTC();
}

AuthException embeddedAuthFailure(const char* code, const QString& message)
{
    return AuthException(QString::fromLatin1(code), message);
}

// The braces fill the fields by position, so this order has to follow the declaration of
// AccountServiceOptions. The folder and the refresh margin stay with the engine.
AccountServiceOptions serviceOptionsOf(const EmbeddedAuthOptions& options)
{
    return AccountServiceOptions{options.tokenKey, options.projectId, options.providers, options.recentLoginWindow,
                                 options.idTokenLifetime};
}

}  // namespace

std::unique_ptr<EmbeddedAuthEngine> EmbeddedAuthEngine::open(EmbeddedAuthOptions options, QString* error)
{
    // The constructor is private, which rules out std::make_unique here.
    std::unique_ptr<EmbeddedAuthEngine> engine(new EmbeddedAuthEngine(std::move(options)));
    if (!engine->store_->load(error)) return nullptr;
    // Reports no failure: an unreadable session means nobody is signed in, while unreadable
    // accounts stop the opening above.
    engine->session_.load();
    return engine;
}

// The parameter is moved into options_ first, so the later members must read options_ and not the
// parameter. That works because options_ is declared before them in the class. The service shares
// store_, so the engine looks up the same accounts the service works on.
EmbeddedAuthEngine::EmbeddedAuthEngine(EmbeddedAuthOptions options)
    : options_(std::move(options)),
      store_(std::make_shared<JsonAccountStore>(options_.folder)),
      session_(options_.folder),
      service_(serviceOptionsOf(options_), store_)
{
}

std::optional<UserRecord> EmbeddedAuthEngine::restoreSession()
{
    const auto& session = session_.session();
    if (!session) return std::nullopt;
    const auto account = store_->find(session->uid);
    if (!account || account->disabled) {
        // `session` refers to the field being replaced here, so it must not be read after this
        // call.
        session_.setSession(std::nullopt);
        return std::nullopt;
    }
    return account->record;
}

void EmbeddedAuthEngine::failNextCall(const QString& code)
{
    injectedFailure_ = code;
}

void EmbeddedAuthEngine::throwInjectedFailure()
{
    // The code is taken out before the throw, so one failNextCall() fails one call and the next
    // one runs normally.
    if (auto code = std::exchange(injectedFailure_, std::nullopt)) {
        throw AuthException(*code, QStringLiteral("An injected failure."));
    }
}

AccountStore::Account EmbeddedAuthEngine::sessionAccount(const QString& uid) const
{
    const auto& session = session_.session();
    // A uid kept from an earlier user fails here: with "b" signed in, a call for "a" gets the
    // expired-token error.
    if (!session || session->uid != uid) {
        throw embeddedAuthFailure(codes::kUserTokenExpired,
                                  QStringLiteral("The user's credential is no longer valid. The user must sign in again."));
    }
    return service_.activeAccount(uid);
}

void EmbeddedAuthEngine::startSession(const QString& uid)
{
    // Dropped before the write, so a token with the earlier sign-in time is not handed out again
    // even when saving fails and this throws.
    token_.reset();
    if (!session_.setSession(SessionFile::Session{uid, embeddedAuthNow()})) {
        throw embeddedAuthFailure(codes::kInternalError, QStringLiteral("The session could not be saved."));
    }
}

QCoro::Task<SignInResult> EmbeddedAuthEngine::signInWithCredential(AuthCredential credential)
{
    throwInjectedFailure();
    // Comes before startSession(), so a sign-in that throws leaves the current session and token
    // alone.
    SignInResult result = service_.signIn(credential);
    startSession(result.user.uid);
    co_return result;
}

QCoro::Task<SignInResult> EmbeddedAuthEngine::signInWithProvider(OAuthProvider provider)
{
    throwInjectedFailure();
    throw embeddedAuthFailure(codes::kOperationNotAllowed,
                              QStringLiteral("Sign-in with %1 is not available on this system.").arg(provider.providerId));
    // Not reached, but co_return is what makes this function a coroutine: the exception above is
    // kept in the task and meets the caller when it awaits.
    co_return SignInResult{};
}

QCoro::Task<> EmbeddedAuthEngine::signOut()
{
    throwInjectedFailure();
    token_.reset();
    if (!session_.setSession(std::nullopt)) {
        throw embeddedAuthFailure(codes::kInternalError, QStringLiteral("The session could not be ended."));
    }
    co_return;
}

QCoro::Task<SignInResult> EmbeddedAuthEngine::reauthenticate(QString uid, AuthCredential credential)
{
    throwInjectedFailure();
    // Called for its check; the returned account is not needed.
    sessionAccount(uid);
    SignInResult result = service_.reauthenticate(uid, credential);
    // Moves the session's auth time to now, which is the time deleteUser() and idToken() pass to
    // the service.
    startSession(uid);
    co_return result;
}

QCoro::Task<SignInResult> EmbeddedAuthEngine::link(QString uid, AuthCredential credential)
{
    throwInjectedFailure();
    sessionAccount(uid);
    co_return service_.link(uid, credential);
}

QCoro::Task<SignInResult> EmbeddedAuthEngine::linkWithProvider(QString uid, OAuthProvider provider)
{
    throwInjectedFailure();
    sessionAccount(uid);
    throw embeddedAuthFailure(codes::kOperationNotAllowed,
                              QStringLiteral("Sign-in with %1 is not available on this system.").arg(provider.providerId));
    co_return SignInResult{};
}

QCoro::Task<UserRecord> EmbeddedAuthEngine::reload(QString uid)
{
    throwInjectedFailure();
    co_return sessionAccount(uid).record;
}

QCoro::Task<UserRecord> EmbeddedAuthEngine::updateProfile(QString uid, ProfileUpdate update)
{
    throwInjectedFailure();
    sessionAccount(uid);
    co_return service_.updateProfile(uid, update);
}

QCoro::Task<> EmbeddedAuthEngine::deleteUser(QString uid)
{
    throwInjectedFailure();
    sessionAccount(uid);
    // sessionAccount() has just shown that a session exists, so it can be dereferenced. The
    // session is cleared after the deletion, so a deletion that throws leaves the user signed in.
    service_.deleteUser(uid, session_.session()->authTime);
    token_.reset();
    session_.setSession(std::nullopt);
    co_return;
}

QCoro::Task<IdToken> EmbeddedAuthEngine::idToken(QString uid, bool forceRefresh)
{
    throwInjectedFailure();
    const AccountStore::Account account = sessionAccount(uid);
    // With the default margin of 5 minutes, a token with 301 seconds left is reused and one with
    // 300 is replaced. An expired token gives a negative number and is replaced too.
    const bool fresh = token_ && embeddedAuthNow().secsTo(token_->expirationTime) > options_.idTokenRefreshMargin.count();
    if (forceRefresh || !fresh) token_ = service_.mint(account.record, session_.session()->authTime);
    // A copy: QCoro 0.8 moves from a non-const lvalue given to co_return.
    co_return IdToken(*token_);
}

QCoro::Task<> EmbeddedAuthEngine::revokeTokenWithAuthorizationCode(QString)
{
    throwInjectedFailure();
    throw embeddedAuthFailure(codes::kOperationNotAllowed, QStringLiteral("Apple sign-in is not available on this system."));
    co_return;
}

std::optional<UserRecord> EmbeddedAuthEngine::user(const QString& uid) const
{
    return service_.user(uid);
}

bool EmbeddedAuthEngine::setDisabled(const QString& uid, bool disabled)
{
    return service_.setDisabled(uid, disabled);
}

std::optional<QJsonObject> EmbeddedAuthEngine::verifyIdToken(const QString& token) const
{
    return service_.verifyIdToken(token);
}

QString EmbeddedAuthEngine::tokenIssuer() const
{
    return service_.tokenIssuer();
}

}  // namespace vrex::auth
