#include "platform/backend/identity/IdentityProvider.h"

#include "platform/auth/AuthException.h"
#include "platform/backend/BackendTls.h"
#include "platform/backend/http/FormData.h"
#include "platform/backend/identity/AuthorizationPage.h"
#include "platform/backend/identity/JsonLocalAccounts.h"
#include "platform/backend/identity/Pkce.h"
#include "platform/clock/Clock.h"
#include "platform/crypto/ConstantTime.h"
#include "platform/crypto/Jwt.h"
#include "platform/crypto/SecureRandom.h"
#include "platform/fs/OwnerOnlyFiles.h"

#include <QDir>
#include <QJsonDocument>
#include <QRegularExpression>

namespace vrex::backend {

namespace {

constexpr int kMaxPending = 64;
constexpr int kMaxCodes = 64;
const char* const kAccountsFile = "accounts.json";
const char* const kGoogleClientSuffix = ".apps.googleusercontent.com";
const char* const kReversedClientPrefix = "com.googleusercontent.apps.";
const char* const kFormType = "application/x-www-form-urlencoded";

QDateTime now()
{
    return clock::Clock::current().now().toUTC();
}

using Parameters = QList<QPair<QString, QString>>;

// The URI with the parameters added to its query; a parameter with an empty value is left out.
QUrl withParameters(const QUrl& base, const Parameters& parameters)
{
    QByteArray query = base.query(QUrl::FullyEncoded).toLatin1();
    for (const auto& [name, value] : parameters) {
        if (value.isEmpty()) continue;
        if (!query.isEmpty()) query += '&';
        query += formField(name, value);
    }
    QUrl url = base;
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}

HttpResponse htmlResponse(int status, const QByteArray& html)
{
    HttpResponse response = HttpResponse::html(status, html);
    addPageHeaders(response);
    return response;
}

// A pending request and an issued code as the flow store keeps them.
QByteArray encodePendingRequest(const QUrl& redirectUri, const QString& state, const QString& challenge)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("redirectUri"), redirectUri.toString(QUrl::FullyEncoded)},
                                     {QStringLiteral("state"), state},
                                     {QStringLiteral("challenge"), challenge}})
        .toJson(QJsonDocument::Compact);
}

QByteArray encodeIssuedCode(const QString& subject, const QUrl& redirectUri, const QString& challenge)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("subject"), subject},
                                     {QStringLiteral("redirectUri"), redirectUri.toString(QUrl::FullyEncoded)},
                                     {QStringLiteral("challenge"), challenge}})
        .toJson(QJsonDocument::Compact);
}

struct PendingRequest {
    QUrl redirectUri;
    QString state;
    QString challenge;
};

struct IssuedCode {
    QString subject;
    QUrl redirectUri;
    QString challenge;
};

std::optional<PendingRequest> decodePendingRequest(const QByteArray& payload)
{
    const QJsonObject o = QJsonDocument::fromJson(payload).object();
    PendingRequest pending{QUrl(o.value(QStringLiteral("redirectUri")).toString(), QUrl::StrictMode),
                           o.value(QStringLiteral("state")).toString(), o.value(QStringLiteral("challenge")).toString()};
    if (!pending.redirectUri.isValid() || pending.challenge.isEmpty()) return std::nullopt;
    return pending;
}

std::optional<IssuedCode> decodeIssuedCode(const QByteArray& payload)
{
    const QJsonObject o = QJsonDocument::fromJson(payload).object();
    IssuedCode issued{o.value(QStringLiteral("subject")).toString(),
                      QUrl(o.value(QStringLiteral("redirectUri")).toString(), QUrl::StrictMode),
                      o.value(QStringLiteral("challenge")).toString()};
    if (issued.subject.isEmpty() || !issued.redirectUri.isValid()) return std::nullopt;
    return issued;
}

QString finishedSignInText()
{
    return QStringLiteral("This sign-in has expired or is already finished. Start it again from the app.");
}

HttpResponse errorPage(int status, const QString& message)
{
    return htmlResponse(status, renderErrorPage(message));
}

HttpResponse oauthError(int status, const char* error, const QString& description)
{
    HttpResponse response = HttpResponse::json(
        status, QJsonObject{{QStringLiteral("error"), QString::fromLatin1(error)},
                            {QStringLiteral("error_description"), description}});
    response.setHeader("Pragma", "no-cache");
    return response;
}

bool hasControlCharacters(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
}

bool isPlausibleEmail(const QString& email)
{
    static const QRegularExpression pattern(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+\\z"));
    return email.size() <= LocalAccounts::kMaxEmailLength && pattern.match(email).hasMatch();
}

}  // namespace

std::shared_ptr<IdentityProvider> IdentityProvider::open(IdentityProviderOptions options, QString* error)
{
    std::shared_ptr<IdentityProvider> provider(new IdentityProvider(std::move(options)));
    if (!fs::makeOwnerOnlyPath(provider->options_.folder)) {
        if (error) *error = QStringLiteral("cannot create ") + provider->options_.folder;
        return nullptr;
    }
    if (!provider->accounts_) {
        auto json = std::make_shared<JsonLocalAccounts>(QDir(provider->options_.folder).filePath(QLatin1String(kAccountsFile)));
        if (!json->load(error)) return nullptr;
        provider->accounts_ = std::move(json);
    }
    return provider;
}

IdentityProvider::IdentityProvider(IdentityProviderOptions options)
    : options_(std::move(options)),
      accounts_(options_.accounts),
      flows_(options_.flows ? options_.flows : std::make_shared<MemorySignInFlows>())
{
}

QString IdentityProvider::redirectSchemeFor(const QString& clientId)
{
    const QString suffix = QString::fromLatin1(kGoogleClientSuffix);
    const QString id = clientId.endsWith(suffix) ? clientId.chopped(suffix.size()) : clientId;
    return QString::fromLatin1(kReversedClientPrefix) + id;
}

bool IdentityProvider::accepts(const HttpRequest& request) const
{
    return request.encodedPath == QLatin1String(kAuthorizationPath) || request.encodedPath == QLatin1String(kTokenPath);
}

QCoro::Task<HttpResponse> IdentityProvider::respond(HttpRequest request)
{
    try {
        co_return co_await route(request);
    } catch (const auth::AuthException& failure) {
        // The accounts' database is away (vrex-server): say so, and the next try may work.
        if (failure.code() != QLatin1String(auth::codes::kNetworkRequestFailed)) throw;
        if (request.encodedPath == QLatin1String(kTokenPath)) {
            co_return oauthError(503, "temporarily_unavailable", QStringLiteral("Try again in a moment."));
        }
        co_return errorPage(503, QStringLiteral("Sign-in is unavailable for a moment. Try again shortly."));
    }
}

QCoro::Task<HttpResponse> IdentityProvider::route(const HttpRequest& request)
{
    if (request.encodedPath == QLatin1String(kTokenPath)) {
        if (request.method != "POST") co_return HttpResponse::text(405, "use POST");
        co_return co_await token(request);
    }
    if (request.method == "GET" || request.method == "HEAD") co_return co_await authorize(request);
    if (request.method == "POST") co_return co_await choose(request);
    co_return HttpResponse::text(405, "use GET or POST");
}

bool IdentityProvider::isAllowedRedirect(const QUrl& uri) const
{
    if (!uri.isValid() || uri.hasFragment() || !uri.userInfo().isEmpty()) return false;
    if (uri.scheme() == QLatin1String("http")) return isLoopbackHost(uri.host()) && uri.port() > 0;
    return uri.scheme().compare(redirectSchemeFor(options_.clientId), Qt::CaseInsensitive) == 0;
}

QCoro::Task<HttpResponse> IdentityProvider::authorize(const HttpRequest& request)
{
    const auto parameters = parseFormData(request.encodedQuery);
    if (!parameters) co_return errorPage(400, QStringLiteral("The sign-in request repeats a parameter."));
    if (parameters->value(QStringLiteral("client_id")) != options_.clientId) {
        co_return errorPage(400, QStringLiteral("The sign-in request names an app that is not known here."));
    }
    // Until the redirect URI is known to be the app's, nothing may be sent to it.
    const QUrl redirect(parameters->value(QStringLiteral("redirect_uri")), QUrl::StrictMode);
    if (!isAllowedRedirect(redirect)) {
        co_return errorPage(400, QStringLiteral("The sign-in request names a return address that is not allowed."));
    }

    const QString state = parameters->value(QStringLiteral("state"));
    const auto refuse = [&](const char* error, const QString& description) {
        return HttpResponse::seeOther(withParameters(redirect, {{QStringLiteral("error"), QString::fromLatin1(error)},
                                                                {QStringLiteral("error_description"), description},
                                                                {QStringLiteral("state"), state}}));
    };
    if (parameters->value(QStringLiteral("response_type")) != QLatin1String("code")) {
        co_return refuse("unsupported_response_type", QStringLiteral("Only the code flow is supported."));
    }
    const QString challenge = parameters->value(QStringLiteral("code_challenge"));
    if (parameters->value(QStringLiteral("code_challenge_method")) != QLatin1String("S256") ||
        !isValidPkceChallenge(challenge)) {
        co_return refuse("invalid_request", QStringLiteral("PKCE with the S256 method is required."));
    }
    if (!parameters->value(QStringLiteral("scope")).split(QLatin1Char(' ')).contains(QStringLiteral("openid"))) {
        co_return refuse("invalid_scope", QStringLiteral("The openid scope is required."));
    }

    const QString requestId = crypto::randomToken(24);
    const QByteArray pending = encodePendingRequest(redirect, state, challenge);
    co_await flows_->put(SignInFlows::Kind::request, requestId, pending, now().addSecs(options_.requestLifetime.count()),
                         kMaxPending);
    co_return co_await signInPage(requestId);
}

QCoro::Task<HttpResponse> IdentityProvider::choose(const HttpRequest& request)
{
    if (request.mediaType() != kFormType) co_return errorPage(415, QStringLiteral("The form was sent in an unknown format."));
    const auto form = parseFormData(request.body);
    if (!form) co_return errorPage(400, QStringLiteral("The form repeats a field."));
    const QString requestId = form->value(QStringLiteral("request"));
    std::optional<PendingRequest> stored;
    if (!requestId.isEmpty()) {
        const std::optional<QByteArray> found = co_await flows_->find(SignInFlows::Kind::request, requestId);
        if (found) stored = decodePendingRequest(*found);
    }
    if (!stored) co_return errorPage(400, finishedSignInText());
    // The request is used once (taken out before answering), also by forms sent twice at once or
    // to two servers.
    const PendingRequest pending = *stored;
    const QString action = form->value(QStringLiteral("action"));

    if (action == QLatin1String("cancel")) {
        const std::optional<QByteArray> taken = co_await flows_->take(SignInFlows::Kind::request, requestId);
        if (!taken) co_return errorPage(400, finishedSignInText());
        co_return HttpResponse::seeOther(withParameters(
            pending.redirectUri, {{QStringLiteral("error"), QStringLiteral("access_denied")}, {QStringLiteral("state"), pending.state}}));
    }
    if (action == QLatin1String("choose")) {
        const std::optional<LocalAccounts::Account> account = co_await accounts_->find(form->value(QStringLiteral("account")));
        if (!account) co_return co_await signInPage(requestId, QStringLiteral("Pick one of the accounts shown."));
        const std::optional<QByteArray> taken = co_await flows_->take(SignInFlows::Kind::request, requestId);
        if (!taken) co_return errorPage(400, finishedSignInText());
        co_return co_await redirectWithCode(pending.redirectUri, pending.state, pending.challenge, account->subject);
    }
    if (action == QLatin1String("create")) {
        const QString name = form->value(QStringLiteral("name")).trimmed();
        const QString email = form->value(QStringLiteral("email")).trimmed();
        QString problem;
        if (name.isEmpty() || name.size() > LocalAccounts::kMaxNameLength || hasControlCharacters(name)) {
            problem = QStringLiteral("Enter a display name of at most %1 characters.").arg(LocalAccounts::kMaxNameLength);
        } else if (!isPlausibleEmail(email)) {
            problem = QStringLiteral("Enter a valid e-mail address.");
        }
        std::optional<LocalAccounts::Account> account;
        if (problem.isEmpty()) {
            // The store's unique address decides, also against a form sent to another server.
            const LocalAccounts::Created created = co_await accounts_->create(name, email);
            if (created.emailTaken) {
                problem = QStringLiteral("An account with this e-mail address exists already: pick it above.");
            } else if (!created.account) {
                co_return errorPage(500, QStringLiteral("The account could not be saved."));
            }
            account = created.account;
        }
        if (!problem.isEmpty()) {
            HttpResponse response = co_await signInPage(requestId, problem, name, email);
            response.status = 400;
            co_return response;
        }
        const std::optional<QByteArray> taken = co_await flows_->take(SignInFlows::Kind::request, requestId);
        if (!taken) co_return errorPage(400, finishedSignInText());
        co_return co_await redirectWithCode(pending.redirectUri, pending.state, pending.challenge, account->subject);
    }
    co_return co_await signInPage(requestId, QStringLiteral("Pick an account or create one."));
}

QCoro::Task<HttpResponse> IdentityProvider::redirectWithCode(QUrl redirectUri, QString state, QString challenge,
                                                             QString subject)
{
    const QString code = crypto::randomToken(32);
    const QByteArray issued = encodeIssuedCode(subject, redirectUri, challenge);
    co_await flows_->put(SignInFlows::Kind::code, code, issued, now().addSecs(options_.codeLifetime.count()), kMaxCodes);
    co_return HttpResponse::seeOther(
        withParameters(redirectUri, {{QStringLiteral("code"), code}, {QStringLiteral("state"), state}}));
}

QCoro::Task<HttpResponse> IdentityProvider::token(const HttpRequest& request)
{
    if (request.mediaType() != kFormType) {
        co_return oauthError(400, "invalid_request", QStringLiteral("The request must be form-encoded."));
    }
    const auto form = parseFormData(request.body);
    if (!form) co_return oauthError(400, "invalid_request", QStringLiteral("The request repeats a parameter."));
    if (form->value(QStringLiteral("grant_type")) != QLatin1String("authorization_code")) {
        co_return oauthError(400, "unsupported_grant_type", QStringLiteral("Only authorization_code is supported."));
    }
    if (form->value(QStringLiteral("client_id")) != options_.clientId) {
        co_return oauthError(401, "invalid_client", QStringLiteral("The client is not known here."));
    }
    // A code is taken out at its first use, whatever happens next: it never works twice.
    const QString code = form->value(QStringLiteral("code"));
    std::optional<IssuedCode> stored;
    if (!code.isEmpty()) {
        const std::optional<QByteArray> taken = co_await flows_->take(SignInFlows::Kind::code, code);
        if (taken) stored = decodeIssuedCode(*taken);
    }
    if (!stored) {
        co_return oauthError(400, "invalid_grant", QStringLiteral("The code is invalid, expired or already used."));
    }
    const IssuedCode& issued = *stored;
    if (QUrl(form->value(QStringLiteral("redirect_uri")), QUrl::StrictMode) != issued.redirectUri) {
        co_return oauthError(400, "invalid_grant", QStringLiteral("The redirect URI differs from the one of the sign-in."));
    }
    const QString verifier = form->value(QStringLiteral("code_verifier"));
    if (!isValidPkceVerifier(verifier) ||
        !crypto::constantTimeEquals(pkceChallenge(verifier).toLatin1(), issued.challenge.toLatin1())) {
        co_return oauthError(400, "invalid_grant", QStringLiteral("The code verifier does not match the challenge."));
    }
    const std::optional<LocalAccounts::Account> account = co_await accounts_->find(issued.subject);
    if (!account) co_return oauthError(400, "invalid_grant", QStringLiteral("The account no longer exists."));

    HttpResponse response = HttpResponse::json(
        200, QJsonObject{{QStringLiteral("id_token"), idTokenFor(*account)},
                         {QStringLiteral("token_type"), QStringLiteral("Bearer")},
                         {QStringLiteral("expires_in"), static_cast<qint64>(options_.idTokenLifetime.count())},
                         {QStringLiteral("scope"), QStringLiteral("openid email profile")}});
    response.setHeader("Pragma", "no-cache");
    co_return response;
}

QString IdentityProvider::idTokenFor(const LocalAccounts::Account& account) const
{
    const QDateTime issued = now();
    return crypto::signJwt(
        QJsonObject{{QStringLiteral("iss"), options_.issuer},
                    {QStringLiteral("aud"), options_.clientId},
                    {QStringLiteral("azp"), options_.clientId},
                    {QStringLiteral("sub"), account.subject},
                    {QStringLiteral("email"), account.email},
                    {QStringLiteral("email_verified"), true},
                    {QStringLiteral("name"), account.name},
                    {QStringLiteral("iat"), crypto::jwtTime(issued)},
                    {QStringLiteral("exp"), crypto::jwtTime(issued.addSecs(options_.idTokenLifetime.count()))}},
        options_.signingKey);
}

QCoro::Task<HttpResponse> IdentityProvider::signInPage(QString requestId, QString error, QString name,
                                                       QString email) const
{
    const QList<LocalAccounts::Account> accounts = co_await accounts_->all();
    const AuthorizationPageModel model{requestId, options_.clientName, accounts, error, name, email};
    co_return htmlResponse(200, renderAuthorizationPage(model));
}

}  // namespace vrex::backend
