#include "features/accounts/data/MacGoogleAuth.h"

#include "core/localization/AppStrings.h"
#include "core/platform/mac/MacNative.h"
#include "core/platform/mac/WebAuthTexts.h"
#include "features/accounts/domain/AuthFailure.h"
#include "platform/async/Completer.h"
#include "platform/async/Timeout.h"
#include "platform/backend/ServiceSettings.h"
#include "platform/crypto/ConstantTime.h"
#include "platform/crypto/SecureRandom.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTcpServer>
#include <QUrlQuery>

#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <utility>

namespace vrex {

namespace {

// The unreserved characters of RFC 3986: all a PKCE verifier may contain.
constexpr QStringView googleAuthAlphabet = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";
const char* const googleAuthClientSuffix = ".apps.googleusercontent.com";
const char* const googleAuthReversedPrefix = "com.googleusercontent.apps.";
const char* const googleAuthRedirectPath = "/oauth2redirect";
const char* const googleAuthFormType = "application/x-www-form-urlencoded";

// The token endpoint answered with a body that is no JSON. Deliberately not an AuthFailure: the
// caller decides what an answer it cannot read means. Its text never holds the body.
class GoogleTokenFormatError : public std::runtime_error {
public:
    GoogleTokenFormatError(int status, const QJsonParseError& error)
        : std::runtime_error(QStringLiteral("Google token: the answer (HTTP %1) is not JSON: %2 at offset %3")
                                 .arg(status)
                                 .arg(error.errorString())
                                 .arg(error.offset)
                                 .toStdString())
    {
    }
};

// One form field, "+" for a space and every byte outside the unreserved characters
// percent-encoded.
QByteArray googleAuthFormField(const char* name, const QString& value)
{
    return QByteArray(name) + '=' + QUrl::toPercentEncoding(value, " ").replace(' ', '+');
}

QByteArray googleAuthForm(std::initializer_list<std::pair<const char*, QString>> fields)
{
    QByteArray form;
    for (const auto& [name, value] : fields) {
        if (!form.isEmpty()) form += '&';
        form += googleAuthFormField(name, value);
    }
    return form;
}

// A query parameter of the callback decoded as a form value ("+" is a space), or none when absent.
std::optional<QString> googleAuthCallbackValue(const QUrl& callback, const char* name)
{
    const QByteArray query = callback.query(QUrl::FullyEncoded).toLatin1();
    for (const QByteArray& pair : query.split('&')) {
        const qsizetype equals = pair.indexOf('=');
        const QByteArray key = equals < 0 ? pair : pair.left(equals);
        if (QByteArray::fromPercentEncoding(QByteArray(key).replace('+', ' ')) != name) continue;
        const QByteArray value = equals < 0 ? QByteArray() : pair.mid(equals + 1);
        return QString::fromUtf8(QByteArray::fromPercentEncoding(QByteArray(value).replace('+', ' ')));
    }
    return std::nullopt;
}

// The code and verifier may travel in clear only to this machine.
bool googleAuthIsSafeEndpoint(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty()) return false;
    if (url.scheme() == QLatin1String("https")) return true;
    if (url.scheme() != QLatin1String("http")) return false;
    const QHostAddress address(url.host());
    return url.host() == QLatin1String("localhost") || (!address.isNull() && address.isLoopback());
}

// A port on 127.0.0.1 that nobody listens on right now: the host listens there for the redirect.
quint16 googleAuthFreeLoopbackPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) {
        throw AuthUnknownFailure(QStringLiteral("Prihlásenie cez prehliadač zlyhalo: ") + probe.errorString());
    }
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// What came back for the token request: an HTTP answer, or the transport error that kept it away.
struct GoogleTokenAnswer {
    bool answered = false;
    QString transportError;
    int status = 0;
    QByteArray body;
};

// Transport faults (connection, proxy, TLS, aborts) as opposed to HTTP answers with an error status.
bool googleAuthIsTransportError(QNetworkReply::NetworkError error)
{
    return error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
}

QCoro::Task<GoogleTokenAnswer> googleAuthAwaitAnswer(QPointer<QNetworkReply> reply, Completer<void> finished)
{
    co_await finished.future();
    GoogleTokenAnswer answer;
    if (!reply) {
        answer.transportError = QStringLiteral("the request was aborted");
        co_return answer;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || googleAuthIsTransportError(reply->error())) {
        answer.transportError = reply->errorString();
        co_return answer;
    }
    answer.answered = true;
    answer.status = status.toInt();
    answer.body = reply->readAll();
    co_return answer;
}

// The HTTP client of one token request. Whichever way the request ends, leaving the scope aborts
// what is still running and closes the client with its connections.
class GoogleTokenClient {
public:
    GoogleTokenClient() : network_(new QNetworkAccessManager) {}
    ~GoogleTokenClient()
    {
        if (reply_ && !reply_->isFinished()) reply_->abort();
        // Resumed only from queued completions, never inside a signal of the client, so it can go now.
        delete network_;
    }
    GoogleTokenClient(const GoogleTokenClient&) = delete;
    GoogleTokenClient& operator=(const GoogleTokenClient&) = delete;

    // Sends the form; `finished` completes when the reply has ended (also when aborted).
    QPointer<QNetworkReply> post(const QUrl& endpoint, const QByteArray& form, const Completer<void>& finished)
    {
        QNetworkRequest request(endpoint);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray(googleAuthFormType));
        // The code must never be sent on to another address.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        reply_ = network_->post(request, form);
        QObject::connect(reply_, &QNetworkReply::finished, reply_, [finished] { finished.complete(); });
        if (reply_->isFinished()) finished.complete();
        return reply_;
    }

private:
    QNetworkAccessManager* network_;
    QPointer<QNetworkReply> reply_;
};

QCoro::Task<auth::AuthCredential> googleAuthExchangeCode(QUrl tokenEndpoint, QByteArray form)
{
    GoogleTokenClient client;
    const Completer<void> finished;
    const QPointer<QNetworkReply> reply = client.post(tokenEndpoint, form, finished);

    GoogleTokenAnswer answer;
    bool timedOut = false;
    try {
        // A late outcome of an abandoned request has nobody to tell.
        const LateErrorHandler ignoreLate = [](std::exception_ptr) {};
        auto waiting = withTimeout(googleAuthAwaitAnswer(reply, finished), MacGoogleAuth::kTokenTimeout, ignoreLate);
        answer = co_await waiting;
    } catch (const TimeoutError&) {
        timedOut = true;
    }
    if (timedOut) throw AuthNetworkFailure(QStringLiteral("Google neodpovedal včas."));
    if (!answer.answered) throw AuthNetworkFailure(answer.transportError);

    // The body is read as JSON before its status counts: an answer that is no JSON is a format
    // error whatever the status.
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(answer.body, &parseError);
    if (parseError.error != QJsonParseError::NoError) throw GoogleTokenFormatError(answer.status, parseError);

    if (answer.status != 200 || !json.isObject()) {
        throw AuthUnknownFailure(QStringLiteral("Google token: ") + QString::number(answer.status) + QLatin1Char(' ') +
                                 QString::fromUtf8(answer.body));
    }
    const QJsonObject tokens = json.object();
    const QString idToken = tokens.value(QStringLiteral("id_token")).toString();
    if (idToken.isEmpty()) throw AuthConfigurationFailure(QStringLiteral("Google nevrátil idToken."));
    const QString accessToken = tokens.value(QStringLiteral("access_token")).toString();
    co_return auth::GoogleAuthProvider::credential(idToken, accessToken);
}

// How the browser session ended.
struct GoogleBrowserOutcome {
    std::optional<QString> callback;
    std::optional<MacChannelError> channelError;
};

// The host's browser sign-in, showing its panel in the app's current language.
QCoro::Task<std::optional<QString>> googleAuthInBrowser(QString url, QString scheme)
{
    return MacNative::webAuth(url, scheme, webAuthTexts(*AppStrings::current()));
}

QCoro::Task<GoogleBrowserOutcome> googleAuthRunBrowser(MacGoogleAuth::BrowserSession browser, QString url, QString scheme)
{
    GoogleBrowserOutcome outcome;
    try {
        auto session = browser(std::move(url), std::move(scheme));
        outcome.callback = co_await session;
    } catch (const MacChannelError& error) {
        outcome.channelError = error;
    }
    co_return outcome;
}

}  // namespace

MacGoogleAuth::Options MacGoogleAuth::defaultOptions()
{
    const std::optional<backend::ServiceEndpoints> endpoints = backend::ServiceEndpoints::current();
    if (!endpoints) throw AuthConfigurationFailure(QStringLiteral("Google: prihlasovacia služba nie je nastavená."));
    Options options;
    options.clientId = endpoints->oauthClientId;
    options.authorizationEndpoint = endpoints->authorizationEndpoint;
    options.tokenEndpoint = endpoints->tokenEndpoint;
    options.browser = googleAuthInBrowser;
    return options;
}

QCoro::Task<std::optional<auth::AuthCredential>> MacGoogleAuth::credential()
{
    Options options = defaultOptions();
    auto run = credential(std::move(options));
    std::optional<auth::AuthCredential> result = co_await run;
    co_return result;
}

QCoro::Task<std::optional<auth::AuthCredential>> MacGoogleAuth::credential(Options options)
{
    if (!googleAuthIsSafeEndpoint(options.authorizationEndpoint) || !googleAuthIsSafeEndpoint(options.tokenEndpoint)) {
        throw AuthConfigurationFailure(QStringLiteral("Google: adresa prihlasovacej služby musí používať HTTPS."));
    }
    if (!options.browser) {
        options.browser = googleAuthInBrowser;
    }

    // The redirect comes back to this machine (RFC 8252), where the host listens for it.
    QUrl redirect;
    if (options.redirectUri) {
        redirect = *options.redirectUri;
    } else {
        redirect.setScheme(QStringLiteral("http"));
        redirect.setHost(QStringLiteral("127.0.0.1"));
        redirect.setPort(googleAuthFreeLoopbackPort());
        redirect.setPath(QString::fromLatin1(googleAuthRedirectPath));
    }
    const QString redirectText = redirect.toString(QUrl::FullyEncoded);
    const QString scheme = redirect.scheme();

    // The verifier first, then the state.
    const QString verifier = randomString(kVerifierLength);
    const QString state = randomString(kStateLength);
    const QUrl url = authorizationUrl(options, challengeFor(verifier), redirectText, state);

    auto session = googleAuthRunBrowser(options.browser, url.toString(QUrl::FullyEncoded), scheme);
    const GoogleBrowserOutcome outcome = co_await session;
    if (outcome.channelError) {
        if (outcome.channelError->code() == QLatin1String("cancelled")) co_return std::nullopt;
        throw AuthUnknownFailure(QStringLiteral("Prihlásenie cez prehliadač zlyhalo: ") + outcome.channelError->message());
    }
    if (!outcome.callback) co_return std::nullopt;

    const QUrl callback(*outcome.callback);
    if (const std::optional<QString> error = googleAuthCallbackValue(callback, "error")) {
        if (*error == QLatin1String("access_denied")) co_return std::nullopt;
        throw AuthUnknownFailure(QStringLiteral("Google: ") + *error);
    }
    const std::optional<QString> returnedState = googleAuthCallbackValue(callback, "state");
    if (!returnedState || !crypto::constantTimeEquals(returnedState->toUtf8(), state.toUtf8())) {
        throw AuthUnknownFailure(QStringLiteral("Google: odpoveď nesedí s požiadavkou (state)."));
    }
    const QString code = googleAuthCallbackValue(callback, "code").value_or(QString());
    if (code.isEmpty()) throw AuthUnknownFailure(QStringLiteral("Google nevrátil autorizačný kód."));

    // An installed app has no secret: the verifier proves that this run asked for the code.
    const QByteArray form = googleAuthForm({{"grant_type", QStringLiteral("authorization_code")},
                                            {"code", code},
                                            {"client_id", options.clientId},
                                            {"redirect_uri", redirectText},
                                            {"code_verifier", verifier}});
    auto exchange = googleAuthExchangeCode(options.tokenEndpoint, form);
    const auth::AuthCredential credential = co_await exchange;
    co_return std::optional<auth::AuthCredential>(credential);
}

QString MacGoogleAuth::randomString(int length) { return crypto::randomString(length, googleAuthAlphabet); }

QString MacGoogleAuth::challengeFor(const QString& verifier)
{
    const QByteArray digest = QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString MacGoogleAuth::redirectScheme(const QString& clientId)
{
    const QString suffix = QString::fromLatin1(googleAuthClientSuffix);
    const QString id = clientId.endsWith(suffix) ? clientId.chopped(suffix.size()) : clientId;
    return QString::fromLatin1(googleAuthReversedPrefix) + id;
}

QUrl MacGoogleAuth::authorizationUrl(const Options& options, const QString& challenge, const QString& redirectUri,
                                     const QString& state)
{
    const QByteArray parameters = googleAuthForm({{"response_type", QStringLiteral("code")},
                                                  {"client_id", options.clientId},
                                                  {"redirect_uri", redirectUri},
                                                  {"scope", QStringLiteral("openid email profile")},
                                                  {"code_challenge", challenge},
                                                  {"code_challenge_method", QStringLiteral("S256")},
                                                  {"state", state},
                                                  {"prompt", QStringLiteral("select_account")}});
    QUrl url = options.authorizationEndpoint;
    QByteArray query = url.query(QUrl::FullyEncoded).toLatin1();
    if (!query.isEmpty()) query += '&';
    query += parameters;
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}

}  // namespace vrex
