/*
 * Builds the settings from defaults, then environment overrides, then preferences, and turns them
 * into the endpoints the clients call. The order matters: fromEnvironment fills the fields first,
 * and applyBackendPreferences takes up a preference just where a field is still empty.
 * ServiceEndpoints::resolve then combines the settings with the loopback address, and setCurrent
 * publishes a result for the whole process, which current hands out as a copy.
 */
#include "platform/backend/ServiceSettings.h"

#include "platform/auth/OwnerAccounts.h"
#include "platform/backend/BackendLogging.h"
#include "platform/backend/identity/IdentityProvider.h"

namespace vrex::backend {

namespace {

// An unset variable and a blank one both leave the field as it was, so the environment can replace
// a default but not clear it.
void readText(const char* name, QString& field)
{
    const QString value = qEnvironmentVariable(name).trimmed();
    if (!value.isEmpty()) field = value;
}

// Accepts just http and https with a host; anything else, such as "localhost:8080" without a
// scheme, leaves the field unchanged and logs nothing.
void readUrl(const char* name, QUrl& field)
{
    const QUrl value(qEnvironmentVariable(name).trimmed(), QUrl::StrictMode);
    if (value.isValid() && !value.host().isEmpty() &&
        (value.scheme() == QLatin1String("https") || value.scheme() == QLatin1String("http"))) {
        field = value;
    }
}

// A server address from `origin` (an environment variable, a preference), or none with a warning.
std::optional<QUrl> backendUrlFrom(const QString& text, const char* origin)
{
    // Blank text counts as not configured, so it gives none without the warning.
    if (text.trimmed().isEmpty()) return std::nullopt;
    const auto url = ServiceSettings::parseBackendUrl(text);
    if (!url) qCWarning(lcBackend).noquote() << origin << "is not a server address, ignored:" << text.trimmed();
    return url;
}

// Drops one trailing slash from the host's own path before appending, because `path` brings its
// leading slash: "/base/" and "/token" give "/base/token", not "/base//token".
QUrl withPath(const QUrl& host, const QString& path)
{
    QUrl url = host;
    url.setPath(host.path().chopped(host.path().endsWith(QLatin1Char('/')) ? 1 : 0) + path);
    return url;
}

}  // namespace

ServiceSettings ServiceSettings::fromEnvironment()
{
    ServiceSettings s;
    readText("VREX_DATA_DIR", s.dataDir);
    bool ok = false;
    const uint port = qEnvironmentVariable("VREX_BACKEND_PORT").toUInt(&ok);
    // The range is checked before the cast, which would otherwise wrap: 70000 would become port
    // 4464. Here it is ignored and the default stays.
    if (ok && port <= 65535) s.port = static_cast<quint16>(port);
    readText("VREX_PROJECT_ID", s.projectId);
    readText("VREX_STORAGE_BUCKET", s.storageBucket);
    readText("VREX_FUNCTIONS_REGION", s.functionsRegion);
    readText("VREX_OAUTH_CLIENT_ID", s.oauthClientId);
    readUrl("VREX_OAUTH_AUTHORIZATION_HOST", s.authorizationHost);
    readUrl("VREX_OAUTH_TOKEN_HOST", s.tokenHost);
    readUrl("VREX_FUNCTIONS_HOST", s.functionsHost);
    const qint64 quota = qEnvironmentVariable("VREX_STORAGE_QUOTA_MB").toLongLong(&ok);
    if (ok && quota > 0) s.storageQuotaMegabytes = quota;
    s.ownerAccountEmails = auth::OwnerAccounts::emails();
    if (const auto url = backendUrlFrom(qEnvironmentVariable("VREX_BACKEND_URL"), "VREX_BACKEND_URL")) s.backendUrl = *url;
    readText("VREX_BACKEND_CA", s.backendCertificate);
    return s;
}

void ServiceSettings::applyBackendPreferences(const std::optional<QString>& url, const std::optional<QString>& certificate)
{
    // An environment address that did not parse left backendUrl empty, so the preference applies
    // in that case too. The certificate is decided separately, so an address from the environment
    // can be paired with a certificate from the preferences.
    if (backendUrl.isEmpty() && url) {
        if (const auto parsed = backendUrlFrom(*url, kBackendUrlPreference)) backendUrl = *parsed;
    }
    if (backendCertificate.isEmpty() && certificate) backendCertificate = certificate->trimmed();
}

std::optional<QUrl> ServiceSettings::parseBackendUrl(const QString& text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    static const QStringList schemes{QStringLiteral("wss"), QStringLiteral("ws"), QStringLiteral("https"),
                                     QStringLiteral("http")};
    if (!url.isValid() || url.host().isEmpty() || !schemes.contains(url.scheme())) return std::nullopt;
    return url;
}

ServiceEndpoints ServiceEndpoints::resolve(const ServiceSettings& settings, const QUrl& loopbackBase)
{
    ServiceEndpoints e;
    const QUrl authorizationHost = settings.authorizationHost.isEmpty() ? loopbackBase : settings.authorizationHost;
    const QUrl tokenHost = settings.tokenHost.isEmpty() ? loopbackBase : settings.tokenHost;
    e.authorizationEndpoint = withPath(authorizationHost, QString::fromLatin1(IdentityProvider::kAuthorizationPath));
    e.tokenEndpoint = withPath(tokenHost, QString::fromLatin1(IdentityProvider::kTokenPath));
    e.oauthClientId = settings.oauthClientId;
    e.functionsBaseUrl = settings.functionsHost.isEmpty()
                             ? withPath(loopbackBase, QLatin1Char('/') + settings.projectId + QLatin1Char('/') +
                                                          settings.functionsRegion)
                             : settings.functionsHost;
    e.projectId = settings.projectId;
    e.storageBucket = settings.storageBucket;
    return e;
}

namespace {
// Holds the one process-wide value, created empty on first use; returning a reference lets
// setCurrent replace it in place.
std::optional<ServiceEndpoints>& installedEndpoints()
{
    static std::optional<ServiceEndpoints> endpoints;
    return endpoints;
}
}  // namespace

std::optional<ServiceEndpoints> ServiceEndpoints::current() { return installedEndpoints(); }

void ServiceEndpoints::setCurrent(std::optional<ServiceEndpoints> endpoints)
{
    installedEndpoints() = std::move(endpoints);
}

}  // namespace vrex::backend
