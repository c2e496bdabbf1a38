#include "tests/server/support/TestOidcProvider.h"

#include "platform/backend/http/FormData.h"
#include "platform/backend/identity/Pkce.h"
#include "platform/clock/Clock.h"
#include "platform/crypto/ConstantTime.h"
#include "platform/crypto/Jwt.h"
#include "platform/crypto/SecureRandom.h"
#include "tests/support/EventLoop.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QUrlQuery>

namespace vrex::testing {

namespace {

// Both the issuer and the routing are built from this prefix, so the addresses given out and the
// paths answered change together.
constexpr char kRealmPath[] = "/realms/gym";


backend::HttpResponse oauthRefusal(int status, const char* error)
{
    return backend::HttpResponse::json(status, QJsonObject{{QStringLiteral("error"), QString::fromLatin1(error)}});
}

// A port nobody listens on: taken, then let go.
quint16 closedPort()
{
    // The probe closes its socket when it goes out of scope, so the port has to be read before
    // returning.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

}  // namespace

// Holds a reference to the provider, which owns the server this handler is added to. Nested and a
// friend, so it can read and write the provider's private records.
class TestOidcProvider::Routes final : public backend::RouteHandler {
public:
    explicit Routes(TestOidcProvider& provider) : provider_(provider) {}

    bool accepts(const backend::HttpRequest& request) const override
    {
        // A bare prefix test: a path such as /realms/gymnasium is accepted here too and then ends
        // in the 404 of respond().
        return request.encodedPath.startsWith(QLatin1String(kRealmPath));
    }

    QCoro::Task<backend::HttpResponse> respond(backend::HttpRequest request) override
    {
        // Cuts the 11 characters of the prefix, so /realms/gym/token becomes /token.
        const QString path = request.encodedPath.mid(qstrlen(kRealmPath));
        if (path == QLatin1String("/.well-known/openid-configuration")) co_return discovery();
        if (path == QLatin1String("/authorize")) co_return authorize(request);
        if (path == QLatin1String("/token") && request.method == "POST") {
            // Counted before a stall, so a test can see that the request arrived while its answer
            // is still held back.
            ++provider_.tokenRequests_;
            // A stalled request never reaches token(): its code stays unspent and the last form
            // and refusal are unchanged. After the wait nothing of the provider is touched, as the
            // wait may be ended by the provider's destructor.
            if (provider_.knobs.tokenStalls) {
                const Completer<void> wait;
                provider_.stalled_.append(wait);
                co_await wait.future();
                co_return oauthRefusal(503, "temporarily_unavailable");
            }
            co_return token(request);
        }
        co_return backend::HttpResponse::text(404, "not here");
    }

private:
    backend::HttpResponse discovery()
    {
        // Counts failed reads as well, which lets a test tell a repeated read from a cached
        // document.
        ++provider_.discoveryReads_;
        const Knobs& knobs = provider_.knobs;
        if (knobs.discoveryStatus != 200) return backend::HttpResponse::text(knobs.discoveryStatus, "unavailable");
        QString tokenEndpoint = provider_.issuer() + QStringLiteral("/token");
        if (knobs.tokenEndpointDown) {
            tokenEndpoint = QStringLiteral("http://127.0.0.1:%1/token").arg(closedPort());
        }
        QJsonObject document;
        // Only the name is replaced; the endpoints below still lead to this provider. A client
        // that skips comparing the issuer would therefore get through the rest of the sign-in.
        document.insert(QStringLiteral("issuer"), knobs.discoveryIssuer.value_or(provider_.issuer()));
        document.insert(QStringLiteral("authorization_endpoint"), QString(provider_.issuer() + QStringLiteral("/authorize")));
        document.insert(QStringLiteral("token_endpoint"), tokenEndpoint);
        document.insert(QStringLiteral("jwks_uri"), QString(provider_.issuer() + QStringLiteral("/certs")));
        document.insert(QStringLiteral("response_types_supported"), QJsonArray::fromStringList({QStringLiteral("code")}));
        document.insert(QStringLiteral("subject_types_supported"), QJsonArray::fromStringList({QStringLiteral("public")}));
        document.insert(QStringLiteral("id_token_signing_alg_values_supported"),
                        QJsonArray::fromStringList({QStringLiteral("HS256")}));
        document.insert(QStringLiteral("code_challenge_methods_supported"), QJsonArray::fromStringList({QStringLiteral("S256")}));
        // token() enforces this same list, so a client that uses a method not named here is
        // refused.
        document.insert(QStringLiteral("token_endpoint_auth_methods_supported"), QJsonArray::fromStringList(knobs.authMethods));
        return backend::HttpResponse::json(200, document);
    }

    backend::HttpResponse authorize(const backend::HttpRequest& request)
    {
        const auto query = backend::parseFormData(request.encodedQuery);
        if (!query) return backend::HttpResponse::text(400, "a parameter is repeated");
        // Recorded before the checks below, so a refused request can be inspected too. A query
        // with a repeated parameter leaves the previous record in place.
        provider_.lastAuthorization_ = *query;
        const QUrl redirect(query->value(QStringLiteral("redirect_uri")), QUrl::StrictMode);
        if (query->value(QStringLiteral("client_id")) != provider_.clientId_ || !redirect.isValid() ||
            redirect.scheme() != QLatin1String("http") || redirect.host() != QLatin1String("127.0.0.1")) {
            return backend::HttpResponse::text(400, "unknown client or redirect");
        }
        const QString state = query->value(QStringLiteral("state"));
        const QString challenge = query->value(QStringLiteral("code_challenge"));
        // From here on errors travel back through the redirect, with the state, so the client can
        // match them to its request. The scope is split at spaces: "openid email" passes,
        // "openidx" does not.
        if (query->value(QStringLiteral("response_type")) != QLatin1String("code") ||
            query->value(QStringLiteral("code_challenge_method")) != QLatin1String("S256") ||
            !backend::isValidPkceChallenge(challenge) ||
            !query->value(QStringLiteral("scope")).split(QLatin1Char(' ')).contains(QStringLiteral("openid"))) {
            return backend::HttpResponse::seeOther(
                backend::withQueryFields(redirect, {{QStringLiteral("error"), QStringLiteral("invalid_request")}, {QStringLiteral("state"), state}}));
        }
        if (provider_.knobs.denyAuthorization) {
            return backend::HttpResponse::seeOther(
                backend::withQueryFields(redirect, {{QStringLiteral("error"), QStringLiteral("access_denied")}, {QStringLiteral("state"), state}}));
        }
        const QString code = crypto::randomToken(24);
        // The person is copied now, so changing the provider's person afterwards affects later
        // authorizations but not this code. The redirect address is kept as the text that was
        // sent, for an exact comparison at the token endpoint.
        provider_.codes_.insert(code, Issued{query->value(QStringLiteral("redirect_uri")), challenge,
                                             query->value(QStringLiteral("nonce")), provider_.person});
        return backend::HttpResponse::seeOther(
            backend::withQueryFields(redirect, {{QStringLiteral("code"), code}, {QStringLiteral("state"), state}}));
    }

    // The client gets only the OAuth error code; the precise reason is kept for the test, since
    // several causes share one code such as invalid_grant.
    backend::HttpResponse refuse(int status, const char* error, const QString& why)
    {
        provider_.lastTokenRefusal_ = why;
        return oauthRefusal(status, error);
    }

    backend::HttpResponse token(const backend::HttpRequest& request)
    {
        const Knobs& knobs = provider_.knobs;
        provider_.lastTokenAuthorization_ = request.header("Authorization");
        const auto form = backend::parseFormData(request.body);
        // An unreadable body is recorded as an empty form, replacing the one before.
        provider_.lastTokenForm_ = form.value_or(QMap<QString, QString>());
        // Zero means no forced status. This knob wins over the HTML one, and both return before
        // the code is looked up, so the same code still works once the knob is reset.
        if (knobs.tokenStatus != 0) return refuse(knobs.tokenStatus, "server_error", QStringLiteral("told to fail"));
        if (knobs.tokenNotJson) {
            provider_.lastTokenRefusal_ = QStringLiteral("told to answer HTML");
            return backend::HttpResponse::html(200, "<html><body>Maintenance</body></html>");
        }
        if (request.mediaType() != "application/x-www-form-urlencoded" || !form) {
            return refuse(400, "invalid_request", QStringLiteral("not a form"));
        }

        // The client's secret, the one way the discovery offers (both at once is refused).
        QString clientId;
        QString secret;
        const QByteArray authorization = request.header("Authorization");
        const bool inHeader = authorization.startsWith("Basic ");
        const bool inBody = form->contains(QStringLiteral("client_secret"));
        // Equal means both or neither: a secret in the header and in the body is refused just like
        // none at all.
        if (inHeader == inBody) return refuse(401, "invalid_client", QStringLiteral("no single client authentication"));
        if (inHeader) {
            if (!knobs.authMethods.contains(QStringLiteral("client_secret_basic"))) {
                return refuse(401, "invalid_client", QStringLiteral("client_secret_basic is not offered"));
            }
            // Skips the six characters of "Basic ". For example "Basic YTpi" decodes to "a:b",
            // giving client a and secret b. Splitting comes before percent-decoding, so a colon
            // written as %3A inside the client id does not end it early.
            const QByteArray pair = QByteArray::fromBase64(authorization.mid(6));
            const qsizetype colon = pair.indexOf(':');
            clientId = QUrl::fromPercentEncoding(pair.left(colon));
            secret = QUrl::fromPercentEncoding(pair.mid(colon + 1));
        } else {
            if (!knobs.authMethods.contains(QStringLiteral("client_secret_post"))) {
                return refuse(401, "invalid_client", QStringLiteral("client_secret_post is not offered"));
            }
            clientId = form->value(QStringLiteral("client_id"));
            secret = form->value(QStringLiteral("client_secret"));
        }
        if (clientId != provider_.clientId_ ||
            !crypto::constantTimeEquals(secret.toUtf8(), provider_.clientSecret_.toUtf8())) {
            return refuse(401, "invalid_client", QStringLiteral("wrong client or secret"));
        }
        if (form->value(QStringLiteral("grant_type")) != QLatin1String("authorization_code")) {
            return refuse(400, "unsupported_grant_type", QStringLiteral("not the code grant"));
        }
        // Used once, whatever comes next.
        const auto issued = provider_.codes_.find(form->value(QStringLiteral("code")));
        if (issued == provider_.codes_.end()) return refuse(400, "invalid_grant", QStringLiteral("unknown or used code"));
        // Copied first, because erasing invalidates the iterator. The code is gone before the
        // redirect and verifier checks, so a wrong verifier spends it and a second try gets
        // "unknown or used code"; a failed client authentication above leaves it usable.
        const Issued grant = *issued;
        provider_.codes_.erase(issued);
        if (form->value(QStringLiteral("redirect_uri")) != grant.redirectUri) {
            return refuse(400, "invalid_grant", QStringLiteral("another redirect URI"));
        }
        const QString verifier = form->value(QStringLiteral("code_verifier"));
        if (!backend::isValidPkceVerifier(verifier) || backend::pkceChallenge(verifier) != grant.challenge) {
            return refuse(400, "invalid_grant", QStringLiteral("the verifier does not match the challenge"));
        }

        // Takes the time from the application's clock, so the claims follow whatever clock is
        // current there.
        const QDateTime now = clock::Clock::current().now();
        // The overrides replace single claims while the token is still signed with the right key,
        // so a bad claim is tested apart from a bad signature. With expiresInSeconds at -60, exp
        // lies one minute before now.
        QJsonObject claims{{QStringLiteral("iss"), knobs.tokenIssuer.value_or(provider_.issuer())},
                           {QStringLiteral("aud"), knobs.tokenAudience.value_or(QJsonValue(provider_.clientId_))},
                           {QStringLiteral("sub"), grant.person.subject},
                           {QStringLiteral("email"), grant.person.email},
                           {QStringLiteral("name"), grant.person.name},
                           {QStringLiteral("iat"), crypto::jwtTime(now.addSecs(knobs.issuedInSeconds))},
                           {QStringLiteral("exp"), crypto::jwtTime(now.addSecs(knobs.expiresInSeconds.value_or(3600)))}};
        // Separates three cases: an unset knob gives the right value, a knob holding an undefined
        // value leaves the claim out, and another value is written as it stands, whatever its JSON
        // type.
        const auto put = [&claims](const char* name, const QJsonValue& value) {
            if (!value.isUndefined()) claims.insert(QLatin1String(name), value);
        };
        put("azp", knobs.tokenAzp.value_or(QJsonValue(provider_.clientId_)));
        put("nonce", knobs.tokenNonce.value_or(QJsonValue(grant.nonce)));
        put("email_verified", grant.person.emailVerified);
        provider_.lastTokenRefusal_.clear();
        backend::HttpResponse response = backend::HttpResponse::json(
            200, QJsonObject{{QStringLiteral("access_token"), crypto::randomToken(24)},
                             {QStringLiteral("token_type"), QStringLiteral("Bearer")},
                             {QStringLiteral("expires_in"), 3600},
                             {QStringLiteral("id_token"), crypto::signJwt(claims, provider_.signingKey_)}});
        response.setHeader("Cache-Control", "no-store");
        return response;
    }

    TestOidcProvider& provider_;
};

// Each provider draws a fresh 32-byte key, so a token signed by one does not verify with the key
// of another.
TestOidcProvider::TestOidcProvider(QString clientId, QString clientSecret)
    : clientId_(std::move(clientId)), clientSecret_(std::move(clientSecret)), signingKey_(crypto::randomBytes(32))
{
    server_.addHandler(std::make_shared<Routes>(*this));
}

TestOidcProvider::~TestOidcProvider()
{
    // Ends the stalled requests while the members they hang on still exist.
    release();
}

bool TestOidcProvider::start()
{
    // Port 0 lets the system pick a free one; issuer() names it from then on.
    return server_.listenOn(0);
}

QString TestOidcProvider::issuer() const
{
    return server_.baseUrl().toString() + QLatin1String(kRealmPath);
}

void TestOidcProvider::release()
{
    // The list is emptied before anything is completed, since completing may resume code that
    // stalls a new request, and appending to the list being walked would disturb the loop.
    const QList<Completer<void>> waiting = std::exchange(stalled_, {});
    for (const Completer<void>& wait : waiting) wait.complete();
}

OidcRedirect openAuthorization(const QUrl& authorizationUrl)
{
    QNetworkAccessManager network;
    QNetworkRequest request(authorizationUrl);
    // Qt 6 follows redirects by default; here the redirect itself is the result, and the client's
    // address may have no listener.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = network.get(request);
    // Pumps events rather than blocking, so a provider living on this same thread can answer.
    runUntil([reply] { return reply->isFinished(); });
    OidcRedirect redirect;
    // Stays 0 when no HTTP answer came.
    redirect.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    redirect.location = QUrl::fromEncoded(reply->rawHeader("Location"), QUrl::StrictMode);
    const QUrlQuery query(redirect.location);
    // Decoded fully, so the values compare directly with what the client sent; a field missing
    // from the redirect comes out empty.
    redirect.code = query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    redirect.state = query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
    redirect.error = query.queryItemValue(QStringLiteral("error"), QUrl::FullyDecoded);
    delete reply;
    return redirect;
}

}  // namespace vrex::testing
