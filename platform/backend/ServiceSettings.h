#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace vrex::backend {

// Where the cloud services are and who the app is to them. The defaults run everything on the
// embedded backend; each field can be overridden by an environment variable (named beside it),
// so the same flows can later be pointed at the hosted services.
struct ServiceSettings {
    QString dataDir;  // VREX_DATA_DIR; empty: the app's data folder (QStandardPaths::AppDataLocation)
    // VREX_BACKEND_PORT; 0: the port of the data folder's last run (the app's or a seeding tool's,
    // configured or not) when it is free, else any free one.
    quint16 port = 0;
    QString projectId = QStringLiteral("vrex-local");               // VREX_PROJECT_ID
    QString storageBucket = QStringLiteral("vrex-local.appspot.com");  // VREX_STORAGE_BUCKET
    QString functionsRegion = QStringLiteral("europe-west1");       // VREX_FUNCTIONS_REGION
    QString oauthClientId = QStringLiteral("vrex-desktop");         // VREX_OAUTH_CLIENT_ID
    QUrl authorizationHost;  // VREX_OAUTH_AUTHORIZATION_HOST; empty: the loopback server
    QUrl tokenHost;          // VREX_OAUTH_TOKEN_HOST; empty: the loopback server
    QUrl functionsHost;      // VREX_FUNCTIONS_HOST; empty: <loopback server>/<project>/<region>
    qint64 storageQuotaMegabytes = 10 * 1024;  // VREX_STORAGE_QUOTA_MB
    // The owner accounts' e-mail addresses (VREX_OWNER_ACCOUNT_EMAILS, as the app reads them): the
    // rules let them complete imported documents.
    QStringList ownerAccountEmails;
    // The vrex-server the app uses instead of the embedded backend (VREX_BACKEND_URL, else the
    // preference kBackendUrlPreference), e.g. wss://vrex.example.org:8443; empty: the embedded backend.
    QUrl backendUrl;
    // A PEM file of certificates the app trusts for that server besides the system's
    // (VREX_BACKEND_CA, else the preference kBackendCertificatePreference); empty: the system's only.
    QString backendCertificate;

    static constexpr char kBackendUrlPreference[] = "backendUrl";
    static constexpr char kBackendCertificatePreference[] = "backendCertificate";

    // The defaults with the environment's overrides; a value that does not parse is ignored.
    static ServiceSettings fromEnvironment();

    // Takes the server from the preferences where the environment named none: the environment wins
    // over the preferences, each of the two settings on its own. A value that does not parse is
    // ignored (and logged).
    void applyBackendPreferences(const std::optional<QString>& url, const std::optional<QString>& certificate);

    // A server address as the settings take it: an absolute URL with a host (wss, ws, https, http);
    // none for anything else. Whether the scheme is safe for the host is the backend's to check.
    static std::optional<QUrl> parseBackendUrl(const QString& text);
};

// The addresses the clients use once the loopback server listens at `loopbackBase`.
struct ServiceEndpoints {
    QUrl authorizationEndpoint;  // <authorization host>/o/oauth2/v2/auth
    QUrl tokenEndpoint;          // <token host>/token
    QString oauthClientId;
    QUrl functionsBaseUrl;  // a function's URL is this followed by "/<name>"
    QString projectId;
    QString storageBucket;

    static ServiceEndpoints resolve(const ServiceSettings& settings, const QUrl& loopbackBase);

    // The endpoints of the backend installed as the process's default (EmbeddedBackend::
    // installAsDefault), or none before one is; the sign-in flow reads its client id and OAuth
    // endpoints here.
    static std::optional<ServiceEndpoints> current();
    static void setCurrent(std::optional<ServiceEndpoints> endpoints);
};

}  // namespace vrex::backend
