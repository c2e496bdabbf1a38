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
#include "platform/async/Worker.h"

#include <QDir>
#include <QJsonDocument>
#include <QRegularExpression>

namespace vrex::backend {

namespace {

constexpr int kMaxPending = 64;
constexpr int kMaxCodes = 64;
// Requests handed to the outside provider: a sign-in in the browser each, as the pending ones.
constexpr int kMaxUpstreamRequests = 256;
const char* const kAccountsFile = "accounts.json";
const char* const kGoogleClientSuffix = ".apps.googleusercontent.com";
const char* const kReversedClientPrefix = "com.googleusercontent.apps.";
const char* const kFormType = "application/x-www-form-urlencoded";

QDateTime now()
{
    return clock::Clock::current().now().toUTC();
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

// The handed-on request: the app's and our nonce, kept under the app's challenge.
QByteArray encodeUpstreamRequest(const UpstreamAuthorization& request)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("redirectUri"), request.redirectUri.toString(QUrl::FullyEncoded)},
                                     {QStringLiteral("state"), request.state},
                                     {QStringLiteral("challenge"), request.challenge},
                                     {QStringLiteral("nonce"), request.nonce}})
        .toJson(QJsonDocument::Compact);
}

std::optional<UpstreamAuthorization> decodeUpstreamRequest(const QByteArray& payload)
{
    const QJsonObject o = QJsonDocument::fromJson(payload).object();
    UpstreamAuthorization request{QUrl(o.value(QStringLiteral("redirectUri")).toString(), QUrl::StrictMode),
                                  o.value(QStringLiteral("state")).toString(), o.value(QStringLiteral("challenge")).toString(),
                                  o.value(QStringLiteral("nonce")).toString()};
    if (!request.redirectUri.isValid() || request.nonce.isEmpty()) return std::nullopt;
    return request;
}

// What the one-time links keep: the account they set the password of.
QString linkSubjectOf(const QByteArray& payload)
{
    return QJsonDocument::fromJson(payload).object().value(QStringLiteral("subject")).toString();
}

// The same answer for an unknown address, a wrong password and a disabled account.
QString wrongCredentialsText()
{
    return QStringLiteral("The e-mail address or the password is not right.");
}

QString lockedText()
{
    return QStringLiteral("Too many failed sign-ins with this address. Wait a few minutes, then try again.");
}

QString usedLinkText()
{
    return QStringLiteral("This link has expired or was used already. Ask the gym's administrator for a new one.");
}

// The password against the stored hash, or against a hash nobody's password matches when there
// is none, so both take one check's time.
bool checkPassword(const QByteArray& storedHash, const QString& password, const crypto::PasswordCost& cost)
{
    if (storedHash.isEmpty()) {
        crypto::verifyPassword(crypto::dummyPasswordHash(cost), password);
        return false;
    }
    return crypto::verifyPassword(storedHash, password);
}

SetPasswordPageModel linkPageModel(bool invitation, const QString& clientName)
{
    SetPasswordPageModel model;
    if (invitation) {
        model.title = QStringLiteral("Set up your account");
        model.lead = QStringLiteral("Choose the name others see and your password for %1.").arg(clientName);
    } else {
        model.title = QStringLiteral("Set a new password");
        model.lead = QStringLiteral("Choose a new password for %1.").arg(clientName);
    }
    model.askName = invitation;
    model.minLength = IdentityProvider::kMinPasswordLength;
    model.maxLength = IdentityProvider::kMaxPasswordLength;
    return model;
}

QString linkKindText(bool invitation)
{
    return invitation ? QStringLiteral("by an invitation") : QStringLiteral("by a reset link");
}

HttpResponse passwordSetPage()
{
    return htmlResponse(200, renderMessagePage(QStringLiteral("Your password is set"),
                                               QStringLiteral("Return to the app and sign in with your e-mail address "
                                                              "and the new password.")));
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

QString IdentityProvider::passwordProblem(const QString& password, const QString& email)
{
    const qsizetype length = password.toUcs4().size();
    if (length < kMinPasswordLength || length > kMaxPasswordLength)
        return QStringLiteral("A password has %1 to %2 characters.").arg(kMinPasswordLength).arg(kMaxPasswordLength);
    if (!email.isEmpty() && password.compare(email.trimmed(), Qt::CaseInsensitive) == 0)
        return QStringLiteral("The password must not be the e-mail address.");
    return {};
}

QString IdentityProvider::newLinkToken()
{
    return crypto::randomToken(32);
}

QUrl IdentityProvider::linkUrl(const QUrl& base, SignInFlows::Kind kind, const QString& token)
{
    QUrl url = base.resolved(QUrl(QString::fromLatin1(kind == SignInFlows::Kind::invitation ? kInvitationPath : kPasswordResetPath)));
    url.setQuery(QString::fromLatin1(formField(QStringLiteral("token"), token)), QUrl::StrictMode);
    return url;
}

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
      flows_(options_.flows ? options_.flows : std::make_shared<MemorySignInFlows>()),
      attempts_(options_.attempts ? options_.attempts : std::make_shared<MemorySignInAttempts>())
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
    if (request.encodedPath == QLatin1String(kAuthorizationPath) || request.encodedPath == QLatin1String(kTokenPath)) return true;
    return passwords() && (request.encodedPath == QLatin1String(kInvitationPath) ||
                           request.encodedPath == QLatin1String(kPasswordResetPath));
}

void IdentityProvider::tell(IdentityEvent::Kind kind, const QString& text) const
{
    if (options_.onEvent) options_.onEvent(IdentityEvent{kind, text});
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
    if (request.encodedPath != QLatin1String(kAuthorizationPath)) {
        if (request.method != "GET" && request.method != "HEAD" && request.method != "POST")
            co_return HttpResponse::text(405, "use GET or POST");
        co_return co_await oneTimeLink(request);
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
        return HttpResponse::seeOther(withQueryFields(redirect, {{QStringLiteral("error"), QString::fromLatin1(error)},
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

    // Without passwords of its own, the server sends the person to the outside provider at once.
    if (passwords() && !options_.localPasswords && options_.upstream) co_return co_await toUpstream(redirect, state, challenge);

    const QString requestId = crypto::randomToken(24);
    const QByteArray pending = encodePendingRequest(redirect, state, challenge);
    co_await flows_->put(SignInFlows::Kind::request, requestId, pending, now().addSecs(options_.requestLifetime.count()),
                         kMaxPending);
    if (passwords()) co_return passwordPage(requestId);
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
        co_return HttpResponse::seeOther(withQueryFields(
            pending.redirectUri, {{QStringLiteral("error"), QStringLiteral("access_denied")}, {QStringLiteral("state"), pending.state}}));
    }
    if (passwords()) {
        if (action == QLatin1String("password") && options_.localPasswords) {
            co_return co_await passwordForm(requestId, pending.redirectUri, pending.state, pending.challenge,
                                            form->value(QStringLiteral("email")), form->value(QStringLiteral("password")));
        }
        if (action == QLatin1String("upstream") && options_.upstream) {
            const std::optional<QByteArray> taken = co_await flows_->take(SignInFlows::Kind::request, requestId);
            if (!taken) co_return errorPage(400, finishedSignInText());
            co_return co_await toUpstream(pending.redirectUri, pending.state, pending.challenge);
        }
        // Nobody is chosen or made here: only a password (or the outside provider) signs in.
        co_return passwordPage(requestId, 400, QStringLiteral("Enter your e-mail address and password."));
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
        withQueryFields(redirectUri, {{QStringLiteral("code"), code}, {QStringLiteral("state"), state}}));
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
    if (!stored && options_.upstream && !code.isEmpty()) {
        co_return co_await upstreamToken(code, form->value(QStringLiteral("code_verifier")),
                                         QUrl(form->value(QStringLiteral("redirect_uri")), QUrl::StrictMode));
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
    if (!account || account->disabled)
        co_return oauthError(400, "invalid_grant", QStringLiteral("The account no longer exists."));

    co_return idTokenAnswer(*account);
}

HttpResponse IdentityProvider::idTokenAnswer(const LocalAccounts::Account& account) const
{
    HttpResponse response = HttpResponse::json(
        200, QJsonObject{{QStringLiteral("id_token"), idTokenFor(account)},
                         {QStringLiteral("token_type"), QStringLiteral("Bearer")},
                         {QStringLiteral("expires_in"), static_cast<qint64>(options_.idTokenLifetime.count())},
                         {QStringLiteral("scope"), QStringLiteral("openid email profile")}});
    response.setHeader("Pragma", "no-cache");
    return response;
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
                    {QStringLiteral("email_verified"), account.emailVerified},
                    {QStringLiteral("name"), account.name},
                    {QStringLiteral("jti"), crypto::randomToken(16)},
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

HttpResponse IdentityProvider::passwordPage(const QString& requestId, int status, const QString& error) const
{
    // The address sent is not shown again: the page is the same whoever has an account.
    const PasswordPageModel model{requestId, options_.clientName, error, options_.localPasswords,
                                  options_.upstream ? options_.upstream->displayName() : QString()};
    return htmlResponse(status, renderPasswordPage(model));
}

QCoro::Task<HttpResponse> IdentityProvider::passwordForm(QString requestId, QUrl redirectUri, QString state,
                                                         QString challenge, QString email, QString password)
{
    const QString key = SignInAttempts::keyOf(email);
    if (key.isEmpty() || password.isEmpty() || key.size() > LocalAccounts::kMaxEmailLength ||
        password.size() > 4 * kMaxPasswordLength) {
        co_return passwordPage(requestId, 400, QStringLiteral("Enter your e-mail address and password."));
    }
    // A locked address is refused before anything is checked, whoever has it.
    const std::optional<QDateTime> locked = co_await attempts_->lockedUntil(key);
    if (locked) {
        tell(IdentityEvent::Kind::refused, QStringLiteral("locked"));
        co_return passwordPage(requestId, 429, lockedText());
    }

    // An unknown address, a disabled account and a wrong password cost the same check and get
    // the same answer.
    const std::optional<LocalAccounts::PasswordAccount> found = co_await accounts_->passwordAccount(key);
    QByteArray storedHash;
    if (found) storedHash = found->passwordHash;
    auto check = [storedHash, password, cost = options_.passwordCost] { return checkPassword(storedHash, password, cost); };
    const bool matches = co_await runOnWorker(std::move(check));
    if (!matches || !found || found->account.disabled) {
        co_await attempts_->failed(key);
        tell(IdentityEvent::Kind::refused, QStringLiteral("wrong credentials"));
        co_return passwordPage(requestId, 401, wrongCredentialsText());
    }
    co_await attempts_->succeeded(key);
    if (crypto::passwordNeedsRehash(found->passwordHash, options_.passwordCost)) {
        // Made again with today's limits, now that the password is at hand.
        auto rehash = [password, cost = options_.passwordCost] { return crypto::hashPassword(password, cost); };
        const std::optional<QByteArray> fresh = co_await runOnWorker(std::move(rehash));
        if (fresh) co_await accounts_->setPassword(found->account.subject, *fresh);
    }
    const std::optional<QByteArray> taken = co_await flows_->take(SignInFlows::Kind::request, requestId);
    if (!taken) co_return errorPage(400, finishedSignInText());
    tell(IdentityEvent::Kind::signedIn, found->account.subject);
    co_return co_await redirectWithCode(redirectUri, state, challenge, found->account.subject);
}

QCoro::Task<HttpResponse> IdentityProvider::toUpstream(QUrl redirectUri, QString state, QString challenge)
{
    const UpstreamAuthorization request{redirectUri, state, challenge, crypto::randomToken(24)};
    const QByteArray kept = encodeUpstreamRequest(request);
    // Kept under the app's challenge: only the app's verifier finds it again, once.
    co_await flows_->put(SignInFlows::Kind::upstreamRequest, challenge, kept,
                         now().addSecs(options_.requestLifetime.count()), kMaxUpstreamRequests);
    const std::optional<QUrl> target = co_await options_.upstream->authorizationUrl(request);
    if (!target) {
        co_return errorPage(503, QStringLiteral("Sign-in with %1 is unavailable for a moment. Try again shortly.")
                                     .arg(options_.upstream->displayName()));
    }
    co_return HttpResponse::seeOther(*target);
}

QCoro::Task<HttpResponse> IdentityProvider::upstreamToken(QString code, QString verifier, QUrl redirectUri)
{
    const auto refused = [this](const QString& description, const QString& why = {}) {
        tell(IdentityEvent::Kind::refused,
             why.isEmpty() ? QStringLiteral("upstream refused") : QStringLiteral("upstream refused: ") + why);
        return oauthError(400, "invalid_grant", description);
    };
    if (!isValidPkceVerifier(verifier)) co_return refused(QStringLiteral("The code is invalid, expired or already used."));
    const std::optional<QByteArray> taken = co_await flows_->take(SignInFlows::Kind::upstreamRequest, pkceChallenge(verifier));
    std::optional<UpstreamAuthorization> request;
    if (taken) request = decodeUpstreamRequest(*taken);
    if (!request) co_return refused(QStringLiteral("The code is invalid, expired or already used."));
    if (redirectUri != request->redirectUri)
        co_return refused(QStringLiteral("The redirect URI differs from the one of the sign-in."));

    const UpstreamExchange exchange =
        co_await options_.upstream->exchange(code, verifier, request->redirectUri, request->nonce);
    if (exchange.unavailable) {
        // The provider's reason names what failed (never a token, a code or the secret).
        tell(IdentityEvent::Kind::refused, exchange.refusal.isEmpty() ? QStringLiteral("upstream unavailable")
                                                                       : QStringLiteral("upstream unavailable: ") + exchange.refusal);
        co_return oauthError(503, "temporarily_unavailable", QStringLiteral("Try again in a moment."));
    }
    if (!exchange.identity || exchange.identity->issuer.isEmpty() || exchange.identity->subject.isEmpty())
        co_return refused(QStringLiteral("The provider did not confirm the sign-in."), exchange.refusal);
    const UpstreamIdentity& identity = *exchange.identity;
    const LocalAccounts::UpstreamPerson person{identity.issuer, identity.subject, identity.name, identity.email,
                                               identity.emailVerified};
    const std::optional<LocalAccounts::Account> account = co_await accounts_->upstreamAccount(person);
    if (!account || account->disabled) co_return refused(QStringLiteral("The account cannot sign in."));
    tell(IdentityEvent::Kind::signedIn, account->subject);

    co_return idTokenAnswer(*account);
}

QCoro::Task<HttpResponse> IdentityProvider::oneTimeLink(const HttpRequest& request)
{
    const bool invitation = request.encodedPath == QLatin1String(kInvitationPath);
    const SignInFlows::Kind kind = invitation ? SignInFlows::Kind::invitation : SignInFlows::Kind::passwordReset;
    // Made outside the coroutine: GCC 12 mishandles conditional temporaries in one.
    SetPasswordPageModel model = linkPageModel(invitation, options_.clientName);
    const auto page = [&model](int status) { return htmlResponse(status, renderSetPasswordPage(model)); };

    if (request.method != "POST") {
        const auto query = parseFormData(request.encodedQuery);
        if (query) model.token = query->value(QStringLiteral("token"));
        std::optional<QByteArray> found;
        if (!model.token.isEmpty()) found = co_await flows_->find(kind, model.token);
        if (!found) co_return errorPage(400, usedLinkText());
        co_return page(200);
    }
    if (request.mediaType() != kFormType) co_return errorPage(415, QStringLiteral("The form was sent in an unknown format."));
    const auto form = parseFormData(request.body);
    if (!form) co_return errorPage(400, QStringLiteral("The form repeats a field."));
    model.token = form->value(QStringLiteral("token"));
    std::optional<QByteArray> found;
    if (!model.token.isEmpty()) found = co_await flows_->find(kind, model.token);
    if (!found) co_return errorPage(400, usedLinkText());
    const std::optional<LocalAccounts::Account> account = co_await accounts_->find(linkSubjectOf(*found));
    if (!account) co_return errorPage(400, usedLinkText());

    const QString name = form->value(QStringLiteral("name")).trimmed();
    const QString password = form->value(QStringLiteral("password"));
    model.enteredName = name;
    if (invitation && (name.isEmpty() || name.size() > LocalAccounts::kMaxNameLength || hasControlCharacters(name))) {
        model.error = QStringLiteral("Enter a display name of at most %1 characters.").arg(LocalAccounts::kMaxNameLength);
        co_return page(400);
    }
    model.error = passwordProblem(password, account->email);
    if (model.error.isEmpty() && password != form->value(QStringLiteral("again")))
        model.error = QStringLiteral("The two passwords differ.");
    if (!model.error.isEmpty()) co_return page(400);

    auto hashing = [password, cost = options_.passwordCost] { return crypto::hashPassword(password, cost); };
    const std::optional<QByteArray> hash = co_await runOnWorker(std::move(hashing));
    if (!hash) co_return errorPage(500, QStringLiteral("The password could not be set. Try again."));
    // The link is used up here: of two forms sent at once (or to two servers), one sets it.
    const std::optional<QByteArray> taken = co_await flows_->take(kind, model.token);
    if (!taken || linkSubjectOf(*taken) != account->subject) co_return errorPage(400, usedLinkText());
    QString newName;
    if (invitation) newName = name;
    const bool set = co_await accounts_->setPassword(account->subject, *hash, newName);
    if (!set) co_return errorPage(400, usedLinkText());
    co_await attempts_->succeeded(SignInAttempts::keyOf(account->email));
    tell(IdentityEvent::Kind::passwordSet, linkKindText(invitation));
    co_return passwordSetPage();
}

}  // namespace vrex::backend
