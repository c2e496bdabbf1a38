#include "platform/backend/ServiceSettings.h"

#include "platform/auth/OwnerAccounts.h"
#include "platform/backend/identity/IdentityProvider.h"

namespace vrex::backend {

namespace {

void readText(const char* name, QString& field)
{
    const QString value = qEnvironmentVariable(name).trimmed();
    if (!value.isEmpty()) field = value;
}

void readUrl(const char* name, QUrl& field)
{
    const QUrl value(qEnvironmentVariable(name).trimmed(), QUrl::StrictMode);
    if (value.isValid() && !value.host().isEmpty() &&
        (value.scheme() == QLatin1String("https") || value.scheme() == QLatin1String("http"))) {
        field = value;
    }
}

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
    return s;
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
