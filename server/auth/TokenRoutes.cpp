/*
 * Turns HTTP calls under the token prefix into `TokenService` calls and their results into JSON.
 * `respond` first has `workFor` match path and method and parse the body and headers, which yields
 * a closure holding copies of what it needs, or an empty one for an unknown call. The closure then
 * runs on a worker thread, where the token check and the service call may block. Failures travel
 * as `AuthException`, and `authErrorResponse` gives them one JSON shape and a status chosen by
 * their code.
 */
#include "server/auth/TokenRoutes.h"

#include "platform/async/Worker.h"
#include "platform/auth/AuthException.h"
#include "platform/auth/UserRecordJson.h"
#include "server/log/ServerLog.h"

#include <QJsonDocument>

#include <cstring>
#include <functional>

namespace vrex::server {

namespace {

using backend::HttpRequest;
using backend::HttpResponse;

// Counted in UTF-16 units, as `QString::size` does: 2048 passes, 2049 is refused, and a character
// outside the basic plane, such as an emoji, counts as two.
constexpr qsizetype kMaxProfileFieldLength = 2048;

// Maps a failure's code to the HTTP status. A code not in the table gives 500, so a new code that
// is the caller's doing needs a row here or it will look like a server error.
int statusOfAuthCode(const QString& code)
{
    using namespace auth::codes;
    static const QHash<QString, int> statuses{
        {kInvalidCredential, 400},   {kInvalidArgument, 400},      {kOperationNotAllowed, 400},
        {kUserTokenExpired, 401},    {kRequiresRecentLogin, 401},  {kUserDisabled, 403},
        {kUserMismatch, 403},        {kUserNotFound, 404},         {kAccountExistsWithDifferentCredential, 409},
        {kCredentialAlreadyInUse, 409}, {kProviderAlreadyLinked, 409}, {kEmailAlreadyInUse, 409},
        {kNetworkRequestFailed, 503}, {kTooManyRequests, 429},
    };
    return statuses.value(code, 500);
}

// The body is `{"error": {"code", "message"}}`, with `email` added only when the failure carries
// one. `no-store` keeps caches from replaying a refusal that may no longer hold.
HttpResponse authErrorResponse(const auth::AuthException& failure)
{
    QJsonObject error{{QStringLiteral("code"), failure.code()}, {QStringLiteral("message"), failure.message()}};
    if (failure.email()) error.insert(QStringLiteral("email"), *failure.email());
    HttpResponse response = HttpResponse::json(statusOfAuthCode(failure.code()), QJsonObject{{QStringLiteral("error"), error}});
    response.setHeader("Cache-Control", "no-store");
    return response;
}

// Every malformed request goes through here, so it is answered with 400 by way of
// `statusOfAuthCode`.
auth::AuthException badRequest(const QString& message)
{
    return auth::AuthException(QString::fromLatin1(auth::codes::kInvalidArgument), message);
}

// Shared by sign-in, refresh, reauthenticate and link, so their answers have one shape.
// `expiresAt` is in milliseconds since the epoch, not seconds.
HttpResponse tokensResponse(const TokenService::Tokens& tokens)
{
    QJsonObject body{{QStringLiteral("user"), auth::userRecordToJson(tokens.signIn.user)},
                     {QStringLiteral("isNewUser"), tokens.signIn.isNewUser},
                     {QStringLiteral("providerId"), tokens.signIn.providerId},
                     {QStringLiteral("idToken"), tokens.idToken.token},
                     {QStringLiteral("expiresAt"), tokens.idToken.expirationTime.toMSecsSinceEpoch()}};
    // An empty refresh token means none was issued: the field is left out, so a client does not
    // overwrite the one it holds with an empty text. `no-store` matters here because the body
    // carries credentials.
    if (!tokens.refreshToken.isEmpty()) body.insert(QStringLiteral("refreshToken"), tokens.refreshToken);
    HttpResponse response = HttpResponse::json(200, body);
    response.setHeader("Cache-Control", "no-store");
    return response;
}

HttpResponse userResponse(const auth::UserRecord& user)
{
    HttpResponse response = HttpResponse::json(200, QJsonObject{{QStringLiteral("user"), auth::userRecordToJson(user)}});
    response.setHeader("Cache-Control", "no-store");
    return response;
}

// Throws rather than returning an empty object, so callers can read fields straight away. An empty
// body is a parse error, and an array such as `[1]` parses but is refused because it is not an
// object.
QJsonObject jsonBodyOf(const HttpRequest& request)
{
    if (request.mediaType() != "application/json") throw badRequest(QStringLiteral("The body must be JSON."));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(request.body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        throw badRequest(QStringLiteral("The body is not a JSON object."));
    }
    return document.object();
}

// A missing field reads as undefined, which is not a string, so absent, null, number and `""` all
// end in the same refusal. A text of blanks alone passes.
QString textField(const QJsonObject& body, const char* name)
{
    const QJsonValue value = body.value(QLatin1String(name));
    if (!value.isString() || value.toString().isEmpty()) {
        throw badRequest(QStringLiteral("The body needs the text \"%1\".").arg(QLatin1String(name)));
    }
    return value.toString();
}

// The provider id fills the credential's first two members. `providerId` and `idToken` are
// required, but `accessToken` is optional: missing or not a string, it becomes an empty text.
auth::AuthCredential credentialOf(const QJsonObject& body)
{
    const QString providerId = textField(body, "providerId");
    return auth::AuthCredential{providerId, providerId, textField(body, "idToken"),
                                body.value(QStringLiteral("accessToken")).toString()};
}

// A field present is set: a text to it, null removes it; anything else is refused.
void readProfileField(const QJsonObject& body, const char* name, bool* set, std::optional<QString>* value)
{
    // Leaves `set` and `value` untouched when the field is absent, which is how a PATCH tells
    // "keep" from "remove". `{"displayName": null}` gives `set` true and no value, while
    // `{"displayName": ""}` gives `set` true and an empty text.
    const QJsonValue field = body.value(QLatin1String(name));
    if (field.isUndefined()) return;
    if (!field.isNull() && !field.isString()) {
        throw badRequest(QStringLiteral("\"%1\" must be a text or null.").arg(QLatin1String(name)));
    }
    // What a profile may hold: no control characters (PostgreSQL's texts take no NUL) and a bound.
    const QString text = field.toString();
    // Tab and newline are control characters too, so a name of several lines is refused. A null
    // field reads as an empty text and passes both checks.
    const bool controls = std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
    if (controls || text.size() > kMaxProfileFieldLength) {
        throw badRequest(QStringLiteral("\"%1\" holds control characters or is too long.").arg(QLatin1String(name)));
    }
    *set = true;
    *value = field.isNull() ? std::nullopt : std::optional<QString>(text);
}

auth::ProfileUpdate profileUpdateOf(const QJsonObject& body)
{
    auth::ProfileUpdate update;
    readProfileField(body, "displayName", &update.setDisplayName, &update.displayName);
    readProfileField(body, "photoURL", &update.setPhotoURL, &update.photoURL);
    return update;
}

// The scheme is matched exactly, with its capital and one space, so `bearer abc` counts as no
// token. The code chosen for the refusal maps to 401, the same status as an expired token. The 7
// below is the length of `Bearer `.
QString bearerTokenOf(const HttpRequest& request)
{
    const QByteArray authorization = request.header("Authorization");
    if (!authorization.startsWith("Bearer ")) {
        throw auth::AuthException(QString::fromLatin1(auth::codes::kUserTokenExpired),
                                  QStringLiteral("The request carries no ID token."));
    }
    return QString::fromLatin1(authorization.mid(7).trimmed());
}

// "/v1/auth/users/<uid>" and "/v1/auth/users/<uid>/<action>": the uid (one path segment, as
// sent) and the action, or nothing.
struct UserPath {
    QString uid;
    QString action;
};

// Splits what follows the prefix: `abc/link` gives uid `abc` and action `link`, and `abc` gives an
// empty action. `abc/` also gives an empty action, so it is treated like `abc`. `abc/link/x` has
// three parts and is no user path.
std::optional<UserPath> userPathOf(const QString& encodedPath)
{
    const QString prefix = QString::fromLatin1(TokenRoutes::kPrefix) + QStringLiteral("users/");
    if (!encodedPath.startsWith(prefix)) return std::nullopt;
    const QStringList parts = encodedPath.mid(prefix.size()).split(QLatin1Char('/'));
    if (parts.size() > 2 || parts[0].isEmpty()) return std::nullopt;
    // Uids are letters and digits: anything encoded is no uid of ours.
    if (parts[0].contains(QLatin1Char('%'))) return std::nullopt;
    return UserPath{parts[0], parts.size() == 2 ? parts[1] : QString()};
}

// A refusal by its code (its message may hold what the caller sent); the accounts out of reach
// are the database's failure.
void tokenRoutesLogFailure(const QString& call, const auth::AuthException& failure)
{
    // Only the code is logged for a failure of the accounts, as a warning under the database
    // category; everything below this branch is a refusal and logged as information.
    const QString code = failure.code();
    if (code == QLatin1String(auth::codes::kInternalError) || code == QLatin1String(auth::codes::kNetworkRequestFailed)) {
        ServerLog::instance().note(ServerEvent::databaseFailed, lcServerDatabase(), QtWarningMsg,
                                   QStringLiteral("%1 failed: %2").arg(logText(call), logText(code)));
        return;
    }
    // A refused credential by its kind, from the checks' own words (never the caller's).
    QString kind;
    // The kind is found by searching the message for fixed marks such as `(expired)`. Rewording
    // those messages where they are thrown would silently drop the kind from the log. Only the
    // literals here reach the log, not the message itself.
    if (code == QLatin1String(auth::codes::kInvalidCredential)) {
        const QString message = failure.message();
        if (message.contains(QLatin1String("(replayed)"))) kind = QStringLiteral(", replayed");
        else if (message.contains(QLatin1String("(wrong issuer)")) || message.contains(QLatin1String("(bad signature)")))
            kind = QStringLiteral(", foreign issuer");
        else if (message.contains(QLatin1String("(expired)"))) kind = QStringLiteral(", expired");
    }
    ServerLog::instance().note(ServerEvent::signInRefused, lcServerSignIn(), QtInfoMsg,
                               QStringLiteral("%1 refused: %2%3").arg(logText(call), logText(code), kind));
}

// The work of one request, run on a worker: it only reads what it was handed.
using TokenWork = std::function<HttpResponse(TokenService&)>;

// Does everything that needs no database: matching, parsing and field checks, throwing
// `AuthException` on bad input. An empty function means no such call. The closures capture by
// value because they run later on another thread and must not refer to `request`.
TokenWork workFor(const HttpRequest& request)
{
    const QString path = request.encodedPath;
    const QString prefix = QString::fromLatin1(TokenRoutes::kPrefix);
    const QByteArray& method = request.method;
    if (path == prefix + QStringLiteral("signIn") && method == "POST") {
        const auth::AuthCredential credential = credentialOf(jsonBodyOf(request));
        return [credential](TokenService& s) {
            // The event is noted only after `signIn` returns; a refused credential throws past it
            // and is logged by `respond` as a refusal instead.
            const TokenService::Tokens tokens = s.signIn(credential);
            ServerLog::instance().note(ServerEvent::signedIn, lcServerSignIn(), QtInfoMsg,
                                       QStringLiteral("signed in: %1 (%2%3)")
                                           .arg(logText(tokens.signIn.user.uid), logText(tokens.signIn.providerId),
                                                tokens.signIn.isNewUser ? QStringLiteral(", a new account") : QString()));
            return tokensResponse(tokens);
        };
    }
    // Refresh and sign-out carry no ID token: the refresh token in the body is what they act on,
    // so a client whose ID token has expired can still make both calls.
    if (path == prefix + QStringLiteral("refresh") && method == "POST") {
        const QString token = textField(jsonBodyOf(request), "refreshToken");
        return [token](TokenService& s) { return tokensResponse(s.refresh(token)); };
    }
    if (path == prefix + QStringLiteral("signOut") && method == "POST") {
        const QString token = textField(jsonBodyOf(request), "refreshToken");
        return [token](TokenService& s) {
            s.signOut(token);
            return HttpResponse::json(200, QJsonObject{});
        };
    }
    const std::optional<UserPath> user = userPathOf(path);
    if (!user) return {};
    // Read before the action and method are matched, so an unknown action under a user's path
    // answers 401 without a bearer token and 404 with one. The token is only extracted here;
    // `verify` runs inside each closure, on the worker.
    const QString idToken = bearerTokenOf(request);
    const QString uid = user->uid;
    if (user->action.isEmpty() && method == "GET") {
        // The service receives both the verified caller and the uid from the path, here and in the
        // calls below, because the two need not be the same person.
        return [idToken, uid](TokenService& s) { return userResponse(s.user(s.verify(idToken), uid)); };
    }
    if (user->action.isEmpty() && method == "PATCH") {
        // The body is checked before the worker starts, so a malformed field is refused with 400
        // even when the ID token would turn out to be invalid.
        const auth::ProfileUpdate update = profileUpdateOf(jsonBodyOf(request));
        return [idToken, uid, update](TokenService& s) {
            return userResponse(s.updateProfile(s.verify(idToken), uid, update));
        };
    }
    if (user->action.isEmpty() && method == "DELETE") {
        return [idToken, uid](TokenService& s) {
            s.deleteUser(s.verify(idToken), uid);
            return HttpResponse::json(200, QJsonObject{});
        };
    }
    // Reauthenticate and link need two proofs: the ID token says who is calling, the body's
    // credential is the provider sign-in to check or attach. Both answer with tokens, not just the
    // user.
    if (user->action == QLatin1String("reauthenticate") && method == "POST") {
        const auth::AuthCredential credential = credentialOf(jsonBodyOf(request));
        return [idToken, uid, credential](TokenService& s) {
            return tokensResponse(s.reauthenticate(s.verify(idToken), uid, credential));
        };
    }
    if (user->action == QLatin1String("link") && method == "POST") {
        const auth::AuthCredential credential = credentialOf(jsonBodyOf(request));
        return [idToken, uid, credential](TokenService& s) {
            return tokensResponse(s.link(s.verify(idToken), uid, credential));
        };
    }
    // A known path with another method ends here too, so `GET` on `signIn` or `PUT` on a user is
    // answered as an unknown call with 404, not 405.
    return {};
}

}  // namespace

// Claims the whole prefix, unknown paths included, so `respond` has to produce the 404 for them
// itself.
bool TokenRoutes::accepts(const HttpRequest& request) const
{
    return request.encodedPath.startsWith(QLatin1String(kPrefix));
}

qint64 TokenRoutes::maxBodyBytes(const HttpRequest&) const
{
    return kMaxBody;
}

// Takes the request by value, since a coroutine may still need it after the caller has moved on.
QCoro::Task<HttpResponse> TokenRoutes::respond(HttpRequest request)
{
    TokenWork work;
    // Malformed requests are answered here without using a worker and without a log entry; only
    // failures of the service calls are logged.
    try {
        work = workFor(request);
    } catch (const auth::AuthException& failure) {
        co_return authErrorResponse(failure);
    }
    if (!work) co_return HttpResponse::json(404, QJsonObject{{QStringLiteral("error"),
                                                              QJsonObject{{QStringLiteral("code"), QStringLiteral("not-found")},
                                                                          {QStringLiteral("message"),
                                                                           QStringLiteral("No such call.")}}}});
    // The call by its name alone: a user's path names a uid, nothing else of a request is logged.
    const QString call = request.encodedPath.mid(qsizetype(std::strlen(kPrefix))).section(QLatin1Char('/'), 0, 0);
    // The job holds its own reference to the service and its own copy of `call`, so it depends on
    // nothing in this object while it runs. For `/v1/auth/users/abc/link`, `call` is `users`.
    auto job = [service = service_, work = std::move(work), call]() -> HttpResponse {
        // Caught on the worker, so the failure is logged with its call name and the coroutine gets
        // an ordinary response. Only `AuthException` is turned into one here; other exceptions
        // leave the job.
        try {
            return work(*service);
        } catch (const auth::AuthException& failure) {
            tokenRoutesLogFailure(call, failure);
            return authErrorResponse(failure);
        }
    };
    co_return co_await runOnWorker(std::move(job));
}

}  // namespace vrex::server
