/*
 * Signs users in through a server's HTTP routes and keeps the resulting session in memory and in a
 * file. Requests go through call, which yields the JSON answer or throws; answers that carry
 * tokens then go to take, which checks them and has keep write the file before the memory changes.
 * Account operations first ask currentIdToken for an ID token, which is refreshed at the server
 * when the cached one is near its end. Other calls can change session_ and token_ during a
 * co_await, so refreshing, reload and updateProfile look the session up by uid again after
 * waiting.
 */
#include "platform/auth/remote/RemoteAuthEngine.h"

#include "platform/async/ReplyFinished.h"
#include "platform/auth/AuthException.h"
#include "platform/auth/UserRecordJson.h"
#include "platform/clock/Clock.h"
#include "platform/fs/OwnerOnlyFiles.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace vrex::auth {

namespace {

const char* const kRemoteSessionFile = "remote-session.json";

AuthException remoteFailure(const char* code, const QString& message)
{
    return AuthException(QString::fromLatin1(code), message);
}

QString remoteSessionPath(const QString& folder)
{
    return QDir(folder).filePath(QLatin1String(kRemoteSessionFile));
}

// What an ID token says of itself; the server checks it, the client only reads it.
std::optional<IdToken> remoteIdTokenOf(const QString& token)
{
    const QStringList parts = token.split(QLatin1Char('.'));
    // A signed token has three parts joined by dots: header, payload and signature. Only the
    // middle one is decoded here.
    if (parts.size() != 3) return std::nullopt;
    const QJsonDocument payload = QJsonDocument::fromJson(
        QByteArray::fromBase64(parts[1].toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    if (!payload.isObject()) return std::nullopt;
    const QJsonObject claims = payload.object();
    const auto time = [&](const char* key) {
        // A missing or non-numeric claim reads as 0, which is 1970. A token without "exp"
        // therefore counts as expired, and currentIdToken refreshes it at the next use.
        return QDateTime::fromSecsSinceEpoch(claims.value(QLatin1String(key)).toInteger(), Qt::UTC);
    };
    return IdToken{token,
                   time("iat"),
                   time("exp"),
                   time("auth_time"),
                   claims.value(QStringLiteral("firebase")).toObject().value(QStringLiteral("sign_in_provider")).toString(),
                   claims};
}

QJsonObject credentialBody(const AuthCredential& credential)
{
    QJsonObject body{{QStringLiteral("providerId"), credential.providerId}, {QStringLiteral("idToken"), credential.idToken}};
    if (!credential.accessToken.isEmpty()) body.insert(QStringLiteral("accessToken"), credential.accessToken);
    return body;
}

QString userPathOf(const QString& uid)
{
    // Encoding keeps the uid inside one path segment: "a/b" becomes "a%2Fb" and cannot select
    // another route.
    return QStringLiteral("/v1/auth/users/") + QString::fromLatin1(QUrl::toPercentEncoding(uid));
}

}  // namespace

std::unique_ptr<RemoteAuthEngine> RemoteAuthEngine::open(RemoteAuthOptions options, QString* error)
{
    if (!fs::makeOwnerOnlyPath(options.folder)) {
        if (error) *error = QStringLiteral("cannot create ") + options.folder;
        return nullptr;
    }
    std::unique_ptr<RemoteAuthEngine> engine(new RemoteAuthEngine(std::move(options)));
    // A missing or damaged file only means nobody stays signed in.
    QFile file(remoteSessionPath(engine->options_.folder));
    if (file.open(QIODevice::ReadOnly)) {
        const QJsonObject o = QJsonDocument::fromJson(file.readAll()).object();
        const auto user = userRecordFromJson(o.value(QStringLiteral("user")).toObject());
        const QString refreshToken = o.value(QStringLiteral("refreshToken")).toString();
        // Both the record and the refresh token must be there, or the file is ignored. No ID token
        // is kept on disk, so token_ stays empty and the first account call after a start has to
        // refresh.
        if (user && !refreshToken.isEmpty()) engine->session_ = Session{user->uid, refreshToken, *user};
    }
    return engine;
}

RemoteAuthEngine::RemoteAuthEngine(RemoteAuthOptions options) : options_(std::move(options)) {}

// Changes the disk first and session_ last. When the file cannot be written or removed this throws
// with session_ as it was, so a caller that must not lose the old state can rely on that.
void RemoteAuthEngine::keep(std::optional<Session> session)
{
    const QString path = remoteSessionPath(options_.folder);
    if (!session) {
        if (QFile::exists(path) && !QFile::remove(path)) {
            throw remoteFailure(codes::kInternalError, QStringLiteral("The session could not be ended."));
        }
    } else {
        const QJsonObject o{{QStringLiteral("refreshToken"), session->refreshToken},
                            {QStringLiteral("user"), userRecordToJson(session->user)}};
        if (!fs::writeOwnerOnlyFileAtomically(path, QJsonDocument(o).toJson(QJsonDocument::Compact))) {
            throw remoteFailure(codes::kInternalError, QStringLiteral("The session could not be saved."));
        }
    }
    session_ = std::move(session);
}

QCoro::Task<QJsonObject> RemoteAuthEngine::call(QByteArray verb, QString path, QJsonObject body, QString idToken)
{
    QNetworkRequest request(options_.baseUrl.resolved(QUrl(path)));
    request.setTransferTimeout(static_cast<int>(options_.requestTimeout.count()));
    if (options_.tls) request.setSslConfiguration(*options_.tls);
    // For GET and DELETE the body argument is ignored, and no content type is sent.
    const bool bodyless = verb == "GET" || verb == "DELETE";
    const QByteArray bytes = bodyless ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact);
    if (!bodyless) request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    if (!idToken.isEmpty()) request.setRawHeader("Authorization", "Bearer " + idToken.toLatin1());
    // The reply belongs to network_ and may be deleted during the wait. The QPointer then reads
    // null and the call fails as cancelled, where a plain pointer would dangle.
    const QPointer<QNetworkReply> reply = network_.sendCustomRequest(request, verb, bytes);
    co_await async::replyFinished(reply);
    if (!reply) throw remoteFailure(codes::kNetworkRequestFailed, QStringLiteral("The request was cancelled."));
    // Deletion is left to the event loop because the reply may still be emitting its signal when
    // the coroutine resumes; it also stays readable for the lines below.
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
    // Only 200 counts as success. Even a 204 with an empty body would go on to the failures below.
    if (status == 200) co_return answer;
    const QJsonObject error = answer.value(QStringLiteral("error")).toObject();
    const QString code = error.value(QStringLiteral("code")).toString();
    // The status is 0 when no HTTP response came at all. A response without an error code, such as
    // a proxy's HTML page with status 502, is treated the same way, since it did not come in the
    // service's own form.
    if (status == 0 || code.isEmpty()) {
        throw remoteFailure(codes::kNetworkRequestFailed,
                            QStringLiteral("The sign-in service did not answer (%1).").arg(reply->errorString()));
    }
    const QJsonValue email = error.value(QStringLiteral("email"));
    throw AuthException(code, error.value(QStringLiteral("message")).toString(),
                        email.isString() ? std::optional<QString>(email.toString()) : std::nullopt);
}

// Checks the whole answer before anything changes: an unreadable record or ID token, or a missing
// refresh token, throws with the session and the cached token untouched.
SignInResult RemoteAuthEngine::take(const QJsonObject& answer)
{
    const auto user = userRecordFromJson(answer.value(QStringLiteral("user")).toObject());
    const auto token = remoteIdTokenOf(answer.value(QStringLiteral("idToken")).toString());
    if (!user || !token) throw remoteFailure(codes::kInternalError, QStringLiteral("The sign-in service's answer is unreadable."));
    // For the user already signed in, the old refresh token is carried over, so an answer may
    // leave it out. For another uid it starts empty, and the answer must bring one or the check
    // below throws.
    Session next = session_ && session_->uid == user->uid ? *session_ : Session{user->uid, QString(), UserRecord()};
    next.user = *user;
    if (answer.value(QStringLiteral("refreshToken")).isString()) {
        next.refreshToken = answer.value(QStringLiteral("refreshToken")).toString();
    }
    if (next.refreshToken.isEmpty()) throw remoteFailure(codes::kInternalError, QStringLiteral("The answer holds no session."));
    // keep can throw, so token_ is set only after it; otherwise the cached ID token could belong
    // to a user whose session was not saved.
    keep(next);
    token_ = token;
    return SignInResult{*user, answer.value(QStringLiteral("isNewUser")).toBool(),
                        answer.value(QStringLiteral("providerId")).toString()};
}

// The reference points into session_, which any other call may replace during a wait. Copy what is
// needed before a co_await, as the callers here do.
const RemoteAuthEngine::Session& RemoteAuthEngine::sessionOf(const QString& uid) const
{
    if (!session_ || session_->uid != uid) {
        throw remoteFailure(codes::kUserTokenExpired,
                            QStringLiteral("The user's credential is no longer valid. The user must sign in again."));
    }
    return *session_;
}

QCoro::Task<QString> RemoteAuthEngine::currentIdToken(QString uid, bool forceRefresh)
{
    // This check comes before the cache is looked at, so a cached token is not handed out for a
    // uid that is not signed in.
    const QString refreshToken = sessionOf(uid).refreshToken;
    const QDateTime now = clock::Clock::current().now();
    // With the default margin of 300 seconds, a token with 301 seconds left is used as it is, and
    // one with 300 left is refreshed.
    const bool fresh = token_ && now.secsTo(token_->expirationTime) > options_.idTokenRefreshMargin.count();
    if (!forceRefresh && fresh) co_return QString(token_->token);
    const QJsonObject body{{QStringLiteral("refreshToken"), refreshToken}};
    const QJsonObject answer = co_await call("POST", QStringLiteral("/v1/auth/refresh"), body, QString());
    sessionOf(uid);  // still the same user after the wait
    take(answer);
    // take has either set token_ or thrown, so it can be dereferenced here.
    co_return QString(token_->token);
}

// Answers from memory without asking the server, so the record is as old as the last answer that
// was kept.
std::optional<UserRecord> RemoteAuthEngine::restoreSession()
{
    if (!session_) return std::nullopt;
    return session_->user;
}

QCoro::Task<SignInResult> RemoteAuthEngine::signInWithCredential(AuthCredential credential)
{
    const QJsonObject answer = co_await call("POST", QStringLiteral("/v1/auth/signIn"), credentialBody(credential), QString());
    // Cleared only once the server has answered, so a refused sign-in leaves the present user
    // signed in. With session_ empty, take insists on a new refresh token even when the same user
    // signs in again.
    token_.reset();
    session_.reset();  // the answer names who is signed in now
    co_return take(answer);
}

QCoro::Task<SignInResult> RemoteAuthEngine::signInWithProvider(OAuthProvider provider)
{
    throw remoteFailure(codes::kOperationNotAllowed,
                        QStringLiteral("Sign-in with %1 is not available on this system.").arg(provider.providerId));
    // Never reached, but the co_return makes this a coroutine, so the failure above arrives when
    // the task is awaited and is not thrown at the call itself.
    co_return SignInResult{};
}

QCoro::Task<> RemoteAuthEngine::signOut()
{
    // Copied first, because keep clears session_ and the request below still needs the refresh
    // token.
    const std::optional<Session> ending = session_;
    token_.reset();
    keep(std::nullopt);
    if (!ending) co_return;
    // Signing out here never waits for the server; ending its refresh token is a courtesy.
    try {
        const QJsonObject body{{QStringLiteral("refreshToken"), ending->refreshToken}};
        co_await call("POST", QStringLiteral("/v1/auth/signOut"), body, QString());
    } catch (const AuthException&) {
    }
}

QCoro::Task<SignInResult> RemoteAuthEngine::reauthenticate(QString uid, AuthCredential credential)
{
    const QString idToken = co_await currentIdToken(uid, false);
    const QJsonObject answer =
        co_await call("POST", userPathOf(uid) + QStringLiteral("/reauthenticate"), credentialBody(credential), idToken);
    // Unlike after a fresh sign-in, session_ is still set here, so an answer for the same user
    // without a refresh token keeps the existing one. The same holds for link.
    co_return take(answer);
}

QCoro::Task<SignInResult> RemoteAuthEngine::link(QString uid, AuthCredential credential)
{
    const QString idToken = co_await currentIdToken(uid, false);
    const QJsonObject answer = co_await call("POST", userPathOf(uid) + QStringLiteral("/link"), credentialBody(credential), idToken);
    co_return take(answer);
}

QCoro::Task<SignInResult> RemoteAuthEngine::linkWithProvider(QString uid, OAuthProvider provider)
{
    // Checked first, so a uid without a session gets the expired-credential failure and not the
    // one about the provider.
    sessionOf(uid);
    throw remoteFailure(codes::kOperationNotAllowed,
                        QStringLiteral("Sign-in with %1 is not available on this system.").arg(provider.providerId));
    co_return SignInResult{};
}

QCoro::Task<UserRecord> RemoteAuthEngine::reload(QString uid)
{
    const QString idToken = co_await currentIdToken(uid, false);
    const QJsonObject answer = co_await call("GET", userPathOf(uid), QJsonObject(), idToken);
    const auto user = userRecordFromJson(answer.value(QStringLiteral("user")).toObject());
    if (!user) throw remoteFailure(codes::kInternalError, QStringLiteral("The sign-in service's answer is unreadable."));
    // Looked up again after the wait: if the user signed out meanwhile, this throws, where a copy
    // taken earlier would be written back to disk and revive the session.
    Session next = sessionOf(uid);
    next.user = *user;
    keep(next);
    co_return UserRecord(*user);
}

QCoro::Task<UserRecord> RemoteAuthEngine::updateProfile(QString uid, ProfileUpdate update)
{
    const QString idToken = co_await currentIdToken(uid, false);
    QJsonObject body;
    // A field that is to be cleared is sent as null, and one that is not to change is left out.
    // Clearing only the name sends {"displayName":null}.
    if (update.setDisplayName) body.insert(QStringLiteral("displayName"), update.displayName ? QJsonValue(*update.displayName) : QJsonValue());
    if (update.setPhotoURL) body.insert(QStringLiteral("photoURL"), update.photoURL ? QJsonValue(*update.photoURL) : QJsonValue());
    const QJsonObject answer = co_await call("PATCH", userPathOf(uid), body, idToken);
    const auto user = userRecordFromJson(answer.value(QStringLiteral("user")).toObject());
    if (!user) throw remoteFailure(codes::kInternalError, QStringLiteral("The sign-in service's answer is unreadable."));
    Session next = sessionOf(uid);
    next.user = *user;
    keep(next);
    co_return UserRecord(*user);
}

QCoro::Task<> RemoteAuthEngine::deleteUser(QString uid)
{
    const QString idToken = co_await currentIdToken(uid, false);
    // A refusal throws here, so the local session is dropped only after the server has confirmed
    // the deletion.
    co_await call("DELETE", userPathOf(uid), QJsonObject(), idToken);
    token_.reset();
    keep(std::nullopt);
}

QCoro::Task<IdToken> RemoteAuthEngine::idToken(QString uid, bool forceRefresh)
{
    // Awaited for its effect, not its result: afterwards token_ holds either the cached token that
    // was still fresh or the one take has just stored.
    co_await currentIdToken(uid, forceRefresh);
    co_return IdToken(*token_);
}

QCoro::Task<> RemoteAuthEngine::revokeTokenWithAuthorizationCode(QString)
{
    throw remoteFailure(codes::kOperationNotAllowed, QStringLiteral("Apple sign-in is not available on this system."));
    co_return;
}

}  // namespace vrex::auth
