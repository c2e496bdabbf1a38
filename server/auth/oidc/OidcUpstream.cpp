/*
 * Signs people in at an OpenID Connect provider by the authorization code flow. create() checks
 * the options, authorizationUrl() builds the URL a person is sent to, and exchange() trades the
 * code that comes back for an ID token, which checkIdToken() turns into an identity. Both
 * coroutines take the endpoints from discovery(), which caches the provider's document in
 * `discovery_` and drops it when the provider fails. Each request goes through send(), which
 * limits its time and size. Failures are returned as values, and an exchange tells a refusal from
 * a provider that is unavailable.
 */
#include "server/auth/oidc/OidcUpstream.h"

#include "platform/async/ReplyFinished.h"
#include "platform/backend/BackendTls.h"
#include "platform/backend/http/FormData.h"
#include "platform/clock/Clock.h"
#include "platform/crypto/ConstantTime.h"
#include "platform/crypto/SecureRandom.h"
#include "server/log/ServerLog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QPointer>

#include <algorithm>

namespace vrex::server {

namespace {

// A discovery document or a token answer is a few kilobytes; a provider (or whoever poses as one)
// sending more is cut off before it costs memory.
constexpr qint64 kMaxProviderAnswerBytes = 1024 * 1024;
// OpenID Connect's limit for "sub".
constexpr qsizetype kMaxSubjectLength = 255;

using QueryFields = QList<QPair<QString, QString>>;


QByteArray formBody(const QueryFields& fields)
{
    QByteArray body;
    for (const auto& [name, value] : fields) {
        if (!body.isEmpty()) body += '&';
        body += backend::formField(name, value);
    }
    return body;
}

// A value that is missing or no array counts as an empty list and gives false, so a caller that
// must tell "not said" from "not offered" asks isArray() first.
bool listHas(const QJsonValue& list, const char* value)
{
    const QJsonArray array = list.toArray();
    return std::any_of(array.begin(), array.end(), [&](const QJsonValue& v) { return v.toString() == QLatin1String(value); });
}

// An OAuth error code as the log may show it: the printable ASCII RFC 6749 allows, cut short.
QString oauthErrorCode(const QJsonValue& value)
{
    QString code;
    // Cut before the filter, so at most 64 characters are looked at. Line breaks drop out, which
    // keeps the provider's text within one log line.
    for (const QChar c : value.toString().left(64)) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f) code += c;
    }
    return code.isEmpty() ? QStringLiteral("no error code") : code;
}

// None for broken JSON and also for valid JSON that is an array, so callers can read claims and
// fields without a further check.
std::optional<QJsonObject> jsonObjectOf(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    return document.object();
}

backend::UpstreamExchange refusedExchange(const QString& why)
{
    return backend::UpstreamExchange{std::nullopt, why, false};
}

// Differs from refusedExchange() in the last field: true means that the provider could not be used
// at this time, false that the sign-in itself was turned down.
backend::UpstreamExchange unavailableExchange(const QString& why)
{
    return backend::UpstreamExchange{std::nullopt, why, true};
}

// Only a JSON true or the exact text "true" counts. A missing claim, a number or "True" gives
// false, so an e-mail address is not taken as verified by mistake.
bool isTrue(const QJsonValue& value)
{
    // Some providers write the claim as a text.
    return value.isBool() ? value.toBool() : value.toString() == QLatin1String("true");
}

}  // namespace

// The rule for the issuer and for both endpoints, as the client secret and the codes travel to
// them. A query is allowed here, since an endpoint may have one; create() forbids it for the
// issuer, to which a path is appended.
bool isAcceptableProviderUrl(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasFragment()) return false;
    if (url.scheme() == QLatin1String("https")) return true;
    return url.scheme() == QLatin1String("http") && backend::isLoopbackHost(url.host());
}

// Returns null with the reason in `error` (which may be null) when an option cannot be used.
// Missing scopes and an empty display name are filled in instead.
std::shared_ptr<OidcUpstream> OidcUpstream::create(OidcUpstreamOptions options, QString* error)
{
    const auto fail = [error](const QString& why) {
        if (error) *error = why;
        return nullptr;
    };
    // Strict, so a malformed issuer is refused here and not silently repaired into a URL that
    // differs from the configured text, which later comparisons use.
    const QUrl issuer(options.issuer, QUrl::StrictMode);
    if (!isAcceptableProviderUrl(issuer) || issuer.hasQuery()) {
        return fail(QStringLiteral("the sign-in provider's issuer must be an https URL without query (http only on this "
                                   "machine)"));
    }
    if (options.clientId.trimmed().isEmpty()) return fail(QStringLiteral("the sign-in provider's client id is empty"));
    if (options.clientSecret.isEmpty()) return fail(QStringLiteral("the sign-in provider's client secret is empty"));
    // Without this scope the request is plain OAuth, for which a provider owes no ID token, and
    // exchange() cannot do without one.
    if (!options.scopes.contains(QStringLiteral("openid"))) options.scopes.prepend(QStringLiteral("openid"));
    if (options.displayName.trimmed().isEmpty()) options.displayName = issuer.host();
    // Owned by a shared_ptr from the start: authorizationUrl() and exchange() call
    // shared_from_this(), which needs such an owner.
    return std::shared_ptr<OidcUpstream>(new OidcUpstream(std::move(options)));
}

OidcUpstream::OidcUpstream(OidcUpstreamOptions options) : options_(std::move(options))
{
    // Nothing the provider sends is kept between requests but the discovery document.
    network_.setCookieJar(nullptr);
}

// Sends one request and waits for its end. An HTTP error status is still an answer, for the caller
// to judge; `failure` is filled, with status 0, only when no usable answer came at all.
QCoro::Task<OidcUpstream::Answer> OidcUpstream::send(QNetworkRequest request, QByteArray verb, QByteArray body)
{
    // A redirect would carry the request (the client secret with it) somewhere not checked here.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("Accept", "application/json");
    // The reply belongs to `network_` and can be destroyed while this coroutine waits; the
    // QPointer then turns null instead of dangling.
    const QPointer<QNetworkReply> reply = verb == "GET" ? network_.get(request) : network_.post(request, body);

    struct Cut {
        bool timedOut = false;
        bool tooLong = false;
    };
    // abort() ends the reply with the same error whatever the cause, so the cause is noted here.
    // Shared, because the two callbacks hold it as well as this coroutine.
    const auto cut = std::make_shared<Cut>();
    QObject::connect(reply.data(), &QNetworkReply::downloadProgress, reply.data(), [reply, cut](qint64 received, qint64) {
        if (received <= kMaxProviderAnswerBytes || !reply) return;
        // Set before abort(), which can finish the reply at once, so the code after the wait finds
        // the cause already noted.
        cut->tooLong = true;
        reply->abort();
    });
    // One deadline for the whole request, not for a pause in it: a provider that sends a few bytes
    // now and then is cut off too.
    clock::TimerHandle deadline = clock::Clock::current().singleShot(options_.requestTimeout, [reply, cut] {
        if (!reply || reply->isFinished()) return;
        cut->timedOut = true;
        reply->abort();
    });
    co_await async::replyFinished(reply);
    deadline.cancel();
    if (!reply) co_return Answer{0, {}, QStringLiteral("the request was cancelled")};
    reply->deleteLater();
    // Asked before the status: an aborted reply may already have its 200 and part of a body, which
    // must not pass for a whole answer.
    if (cut->timedOut) {
        co_return Answer{0, {}, QStringLiteral("no answer within %1 ms").arg(options_.requestTimeout.count())};
    }
    if (cut->tooLong) co_return Answer{0, {}, QStringLiteral("the answer is too long")};
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // No status at all means that no HTTP answer arrived, as with a refused connection or a failed
    // TLS handshake.
    if (status == 0) co_return Answer{0, {}, reply->errorString()};
    co_return Answer{status, reply->read(kMaxProviderAnswerBytes + 1), {}};
}

// Returns the cached document while it is fresh and fetches it otherwise; none, with the reason in
// `failure` if given, when it cannot be used. There is no lock over the wait: calls that come
// during a fetch each send their own, and the last to finish sets the cache.
QCoro::Task<std::optional<OidcUpstream::Discovery>> OidcUpstream::discovery(QString* failure)
{
    // The monotonic clock, so setting the system time neither prolongs nor ends the cache. With a
    // lifetime of 60000 and a read at 5000, the document serves through 64999 and is fetched again
    // at 65000.
    const std::int64_t nowMs = clock::Clock::current().monotonicMs();
    if (discovery_ && nowMs - discoveryReadAtMs_ < options_.discoveryLifetime.count()) {
        // A copy: co_return moves from what it is given, and the cache must stay.
        const std::optional<Discovery> cached = discovery_;
        co_return cached;
    }

    // Only this copy loses its trailing slashes, to avoid a doubled one in the path. The
    // document's issuer is compared with the configured text as it stands.
    QString issuer = options_.issuer;
    while (issuer.endsWith(QLatin1Char('/'))) issuer.chop(1);
    QNetworkRequest request{QUrl(issuer + QStringLiteral("/.well-known/openid-configuration"))};
    const QByteArray get("GET");
    const Answer answer = co_await send(std::move(request), get, QByteArray());

    QString problem;
    std::optional<Discovery> read;
    // The checks below go from the transport to the content, and `document` is read only once it
    // is known to hold an object.
    const std::optional<QJsonObject> document = answer.failure.isEmpty() ? jsonObjectOf(answer.body) : std::nullopt;
    if (!answer.failure.isEmpty()) {
        problem = answer.failure;
    } else if (answer.status != 200) {
        problem = QStringLiteral("it answered HTTP %1").arg(answer.status);
    } else if (!document) {
        problem = QStringLiteral("it is not a JSON object");
    } else if (document->value(QStringLiteral("issuer")).toString() != options_.issuer) {
        // A document for another issuer would send people to whoever wrote it.
        // Said in full, since the usual cause is a configured issuer that differs by a "/".
        problem = QStringLiteral("it names another issuer (\"%1\") than the configured one (\"%2\")")
                      .arg(logText(document->value(QStringLiteral("issuer")).toString()), options_.issuer);
    } else {
        Discovery found;
        found.authorizationEndpoint = QUrl(document->value(QStringLiteral("authorization_endpoint")).toString(), QUrl::StrictMode);
        found.tokenEndpoint = QUrl(document->value(QStringLiteral("token_endpoint")).toString(), QUrl::StrictMode);
        // All three lists are optional. One that is absent raises no objection; one that is
        // present must name what this class uses.
        const QJsonValue methods = document->value(QStringLiteral("token_endpoint_auth_methods_supported"));
        const QJsonValue responseTypes = document->value(QStringLiteral("response_types_supported"));
        const QJsonValue challenges = document->value(QStringLiteral("code_challenge_methods_supported"));
        // An endpoint missing from the document becomes an empty URL, which is refused here as
        // well.
        if (!isAcceptableProviderUrl(found.authorizationEndpoint) || !isAcceptableProviderUrl(found.tokenEndpoint)) {
            problem = QStringLiteral("its endpoints are not https URLs");
        } else if (responseTypes.isArray() && !listHas(responseTypes, "code")) {
            problem = QStringLiteral("the provider offers no code flow");
        } else if (challenges.isArray() && !listHas(challenges, "S256")) {
            problem = QStringLiteral("the provider takes no S256 code challenge");
        } else if (methods.isArray() && !listHas(methods, "client_secret_basic") && !listHas(methods, "client_secret_post")) {
            problem = QStringLiteral("the provider takes the client secret neither as client_secret_basic nor as "
                                     "client_secret_post");
        } else {
            // client_secret_basic is the default when the document says nothing.
            found.secretInBody = methods.isArray() && !listHas(methods, "client_secret_basic");
            // Reached only when no check objected, so an empty `read` below means that `problem`
            // says why.
            read = found;
        }
    }

    if (!read) {
        // An expired document is not used as a stand-by when its renewal fails: the next call asks
        // the provider again.
        discovery_.reset();
        if (failure) *failure = QStringLiteral("the sign-in provider's discovery document cannot be used: ") + problem;
        // Once per outage, not once per sign-in attempt.
        if (!discoveryFailing_) {
            qCWarning(lcServerSignIn).noquote() << "the sign-in provider's discovery document cannot be used:" << problem;
        }
        discoveryFailing_ = true;
        co_return std::nullopt;
    }
    if (discoveryFailing_) qCInfo(lcServerSignIn) << "the sign-in provider's discovery document can be read again";
    discoveryFailing_ = false;
    // Copied into the cache before co_return moves from `read`. The age counts from before the
    // request was sent, so a slow answer does not lengthen the lifetime.
    discovery_ = read;
    discoveryReadAtMs_ = nowMs;
    co_return read;
}

QCoro::Task<std::optional<QUrl>> OidcUpstream::authorizationUrl(backend::UpstreamAuthorization request)
{
    const std::shared_ptr<OidcUpstream> self = shared_from_this();  // alive across the awaits
    // A challenge or nonce missing now would only fail later, after the person has signed in:
    // exchange() refuses an empty nonce.
    if (!request.redirectUri.isValid() || request.challenge.isEmpty() || request.nonce.isEmpty()) co_return std::nullopt;
    // The reason is not passed on here; discovery() logs it at the start of an outage.
    const std::optional<Discovery> found = co_await discovery(nullptr);
    if (!found) co_return std::nullopt;
    co_return backend::withQueryFields(found->authorizationEndpoint,
                              {{QStringLiteral("response_type"), QStringLiteral("code")},
                               {QStringLiteral("client_id"), options_.clientId},
                               {QStringLiteral("redirect_uri"), request.redirectUri.toString(QUrl::FullyEncoded)},
                               {QStringLiteral("scope"), options_.scopes.join(QLatin1Char(' '))},
                               {QStringLiteral("state"), request.state},
                               {QStringLiteral("nonce"), request.nonce},
                               {QStringLiteral("code_challenge"), request.challenge},
                               {QStringLiteral("code_challenge_method"), QStringLiteral("S256")}});
}

// Trades the code for tokens and returns the identity in the ID token. `verifier`, `redirectUri`
// and `expectedNonce` must be those of the sign-in that authorizationUrl() began, or the provider
// or checkIdToken() turns it down.
QCoro::Task<backend::UpstreamExchange> OidcUpstream::exchange(QString code, QString verifier, QUrl redirectUri,
                                                              QString expectedNonce)
{
    const std::shared_ptr<OidcUpstream> self = shared_from_this();  // alive across the awaits
    // Without a nonce of ours any token the provider ever issued for this client would do.
    if (expectedNonce.isEmpty()) co_return refusedExchange(QStringLiteral("no nonce to check the ID token against"));
    if (code.isEmpty()) co_return refusedExchange(QStringLiteral("no code"));

    QString failure;
    // A copy of its own, so another call that resets `discovery_` during the wait below does not
    // take the endpoint away.
    const std::optional<Discovery> found = co_await discovery(&failure);
    if (!found) co_return unavailableExchange(failure);

    // The redirect URI is encoded just as in authorizationUrl(), because the provider compares the
    // two. The verifier is the text whose SHA-256 was sent as the challenge.
    QueryFields fields{{QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
                       {QStringLiteral("code"), code},
                       {QStringLiteral("redirect_uri"), redirectUri.toString(QUrl::FullyEncoded)},
                       {QStringLiteral("code_verifier"), verifier}};
    QNetworkRequest request(found->tokenEndpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    // True only for a provider that lists its methods without client_secret_basic: a list of
    // client_secret_post alone gives true, a list of both or no list gives false.
    if (found->secretInBody) {
        fields.append({QStringLiteral("client_id"), options_.clientId});
        fields.append({QStringLiteral("client_secret"), options_.clientSecret});
    } else {
        // RFC 6749 2.3.1: both form-encoded before they are joined.
        const QByteArray pair = QUrl::toPercentEncoding(options_.clientId) + ':' + QUrl::toPercentEncoding(options_.clientSecret);
        // The encoding leaves one plain colon as the separator: id "a:b" with secret "c" makes
        // "a%3Ab:c" before Base64.
        request.setRawHeader("Authorization", "Basic " + pair.toBase64());
    }
    const QByteArray post("POST");
    const QByteArray form = formBody(fields);
    const Answer answer = co_await send(std::move(request), post, form);

    // For failures that say nothing about the code itself: no answer, a server error, or a body
    // that is no JSON object.
    const auto unavailable = [this](const QString& why) {
        // The provider may have moved its endpoints: read the document again next time.
        discovery_.reset();
        return unavailableExchange(QStringLiteral("the sign-in provider's token endpoint ") + why);
    };
    if (!answer.failure.isEmpty()) co_return unavailable(QStringLiteral("did not answer: ") + answer.failure);
    // Asked before the body is read, so a server error that comes with a JSON body does not count
    // as a refusal of the code.
    if (answer.status >= 500) co_return unavailable(QStringLiteral("answered HTTP %1").arg(answer.status));
    const std::optional<QJsonObject> body = jsonObjectOf(answer.body);
    if (!body) co_return unavailable(QStringLiteral("answered HTTP %1 without JSON").arg(answer.status));
    // A JSON answer below 500 is the provider's verdict: HTTP 400 with "invalid_grant" is reported
    // as a refusal, and the cached document stays.
    if (answer.status != 200) {
        co_return refusedExchange(QStringLiteral("the sign-in provider refused the code (HTTP %1, %2)")
                                      .arg(answer.status)
                                      .arg(oauthErrorCode(body->value(QStringLiteral("error")))));
    }
    const QJsonValue idToken = body->value(QStringLiteral("id_token"));
    if (!idToken.isString()) co_return refusedExchange(QStringLiteral("the sign-in provider's answer holds no ID token"));
    co_return checkIdToken(idToken.toString(), expectedNonce);
}

// Checks the claims in turn and returns at the first that fails, so an identity comes out only
// when all hold. Use it for tokens straight from the token endpoint only: one that came by way of
// a browser or an app would need its signature checked.
backend::UpstreamExchange OidcUpstream::checkIdToken(const QString& idToken, const QString& expectedNonce) const
{
    // The signature is not checked: the token came over TLS from the token endpoint itself, whose
    // certificate the connection verified. Its claims say whom and what it is for.
    const QList<QByteArray> parts = idToken.toLatin1().split('.');
    if (parts.size() != 3) return refusedExchange(QStringLiteral("the ID token is no signed JWT"));
    const std::optional<QByteArray> payload = crypto::fromBase64Url(parts[1]);
    const std::optional<QJsonObject> claims = payload ? jsonObjectOf(*payload) : std::nullopt;
    if (!claims) return refusedExchange(QStringLiteral("the ID token's claims cannot be read"));

    if (claims->value(QStringLiteral("iss")).toString() != options_.issuer) {
        return refusedExchange(QStringLiteral("the ID token names another issuer"));
    }
    // "aud" may be a text or an array. toArray() on a text is empty, so just one of the two ways
    // adds entries; a missing claim leaves the list empty and is refused.
    const QJsonValue aud = claims->value(QStringLiteral("aud"));
    QStringList audiences;
    if (aud.isString()) audiences << aud.toString();
    for (const QJsonValue& entry : aud.toArray()) audiences << entry.toString();
    if (!audiences.contains(options_.clientId)) return refusedExchange(QStringLiteral("the ID token is for another client"));
    const QJsonValue azp = claims->value(QStringLiteral("azp"));
    // "azp" must match whenever it is there, and must be there when the token has several
    // audiences. For client "app", an "aud" of "app" alone passes without it, while ["app", "api"]
    // without it is refused.
    if ((!azp.isUndefined() || audiences.size() > 1) && azp.toString() != options_.clientId) {
        return refusedExchange(QStringLiteral("the ID token's authorised party is another client"));
    }

    const qint64 now = clock::Clock::current().now().toSecsSinceEpoch();
    const qint64 leeway = options_.clockLeeway.count();
    const QJsonValue exp = claims->value(QStringLiteral("exp"));
    // The leeway allows for clocks that differ: with "exp" 1000 and a leeway of 60, the token
    // passes through 1059 and is refused from 1060. A missing or non-numeric claim counts as
    // expired.
    if (!exp.isDouble() || static_cast<qint64>(exp.toDouble()) + leeway <= now) {
        return refusedExchange(QStringLiteral("the ID token has expired"));
    }
    const QJsonValue iat = claims->value(QStringLiteral("iat"));
    // The leeway works the other way here: "iat" 1000 passes from 940 on. How long ago the token
    // was issued is not limited.
    if (!iat.isDouble() || static_cast<qint64>(iat.toDouble()) - leeway > now) {
        return refusedExchange(QStringLiteral("the ID token's issue time is missing or ahead"));
    }

    const QJsonValue nonce = claims->value(QStringLiteral("nonce"));
    if (!nonce.isString()) return refusedExchange(QStringLiteral("the ID token carries no nonce"));
    // Ties the token to the one sign-in that sent this nonce, so a valid token from another
    // sign-in of the same client is refused.
    if (!crypto::constantTimeEquals(nonce.toString().toUtf8(), expectedNonce.toUtf8())) {
        return refusedExchange(QStringLiteral("the ID token's nonce is another sign-in's"));
    }

    const QString subject = claims->value(QStringLiteral("sub")).toString();
    // A longer subject is refused, not cut, since two people's subjects could become equal when
    // shortened.
    if (subject.isEmpty() || subject.size() > kMaxSubjectLength) {
        return refusedExchange(QStringLiteral("the ID token names nobody"));
    }
    backend::UpstreamIdentity identity;
    // Kept with the subject, which is unique only within its issuer.
    identity.issuer = options_.issuer;
    identity.subject = subject;
    identity.name = claims->value(QStringLiteral("name")).toString().trimmed();
    identity.email = claims->value(QStringLiteral("email")).toString().trimmed();
    // Without an address there is nothing to verify, so the claim alone does not set this.
    identity.emailVerified = !identity.email.isEmpty() && isTrue(claims->value(QStringLiteral("email_verified")));
    return backend::UpstreamExchange{identity, {}, false};
}

}  // namespace vrex::server
