#pragma once

#include "platform/backend/ServiceSettings.h"

#include <QHostAddress>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace vrex::server {

// What one vrex-server process serves and where. Each setting comes from the environment
// (VREX_SERVER_*), else from the config file (`--config <file>`, a JSON object with the keys
// below), else its default; the environment wins over the file. Paths in the file are relative to
// the file's folder, paths in the environment to the working folder.
//
//   key                 environment                        default
//   database            VREX_SERVER_DATABASE               (required) a libpq connection string
//   address             VREX_SERVER_ADDRESS                127.0.0.1
//   port                VREX_SERVER_PORT                   8443 (0: any free port)
//   publicHosts         VREX_SERVER_PUBLIC_HOSTS           none; the names clients use (list; commas in the environment)
//   certificate         VREX_SERVER_CERTIFICATE            none; PEM chain, the server's own first
//   key                 VREX_SERVER_KEY                    none; PEM private key, owner-only (0600)
//   dataDir             VREX_SERVER_DATA_DIR               (required) keys and what the services keep
//   ownerAccountEmails  VREX_SERVER_OWNER_ACCOUNT_EMAILS   none (list; commas, semicolons or spaces)
//   projectId           VREX_SERVER_PROJECT_ID             as the embedded backend
//   storageBucket       VREX_SERVER_STORAGE_BUCKET         as the embedded backend
//   functionsRegion     VREX_SERVER_FUNCTIONS_REGION       as the embedded backend
//   oauthClientId       VREX_SERVER_OAUTH_CLIENT_ID        as the embedded backend
//   storageQuotaMegabytes VREX_SERVER_STORAGE_QUOTA_MB     as the embedded backend
//   databaseReadConnections VREX_SERVER_DATABASE_READ_CONNECTIONS  8 (1 to 64): the connections reads run on
//   processes           VREX_SERVER_PROCESSES              1 (1 to 64): processes serving the one port
//   signInIssuer        VREX_SERVER_SIGN_IN_ISSUER         none; an OpenID Connect provider's issuer URL
//   signInClientId      VREX_SERVER_SIGN_IN_CLIENT_ID      none; the client registered with it
//   signInClientSecretFile VREX_SERVER_SIGN_IN_CLIENT_SECRET_FILE none; its secret, owner-only (0600)
//   (environment only)  VREX_SERVER_SIGN_IN_CLIENT_SECRET  none; the secret itself, instead of the file
//   signInProviderName  VREX_SERVER_SIGN_IN_PROVIDER_NAME  the issuer's host; "Continue with <name>"
//   signInScopes        VREX_SERVER_SIGN_IN_SCOPES         openid email profile (list; spaces or commas)
//   localPasswords      VREX_SERVER_LOCAL_PASSWORDS        true; false: only the provider signs people in
//
// A provider needs its issuer, client id and secret together. The secret is never taken from the
// config file in the clear (a config file is often readable, and copied around): it comes from a
// file of its own or from the environment.
//
// One-time links (invitations, password resets) and the ID tokens' issuer name the server as
// `publicBaseUrl` does: https with a certificate, the first public host (its port, else `port`),
// else the address.
//
// A key file that anyone but its owner may read is refused (as ssh does): whoever reads it can
// pose as the server. Without a certificate only a loopback address is taken.
inline constexpr int kMinDatabaseReadConnections = 1;
inline constexpr int kMaxDatabaseReadConnections = 64;
inline constexpr int kMinProcesses = 1;
inline constexpr int kMaxProcesses = 64;

struct ServerSettings {
    QString database;
    QHostAddress address = QHostAddress(QHostAddress::LocalHost);
    quint16 port = 8443;
    QStringList publicHosts;
    QString certificateFile;
    QString keyFile;
    QString dataDir;
    QStringList ownerAccountEmails;
    QString projectId;
    QString storageBucket;
    QString functionsRegion;
    QString oauthClientId;
    qint64 storageQuotaMegabytes = 0;
    QString signInIssuer;
    QString signInClientId;
    QString signInClientSecretFile;
    QString signInClientSecret;  // from the environment only; never logged
    QString signInProviderName;
    QStringList signInScopes;
    bool localPasswords = true;
    // Reads (documents, queries, listeners' first snapshots) run side by side on this many
    // connections of their own; commits keep one, in order.
    int databaseReadConnections = 8;
    // Processes that serve the port side by side, each with its own message thread and its own
    // connections (as servers of one database do); the kernel hands each new connection to one.
    int processes = 1;

    ServerSettings();

    // Whether people sign in through an outside OpenID Connect provider.
    bool hasSignInProvider() const { return !signInIssuer.isEmpty(); }

    // The services' settings as the embedded backend takes them.
    backend::ServiceSettings serviceSettings() const;

    // Where clients reach the server, as its front names itself once listening on `port`; none
    // when that cannot be told without listening (port 0, or a wildcard address and no public host).
    std::optional<QUrl> publicBaseUrl() const;
};

struct ServerSettingsLoad {
    std::optional<ServerSettings> settings;  // none when any error stands
    QStringList errors;    // each names the setting (its key and environment name) or the file
    QStringList warnings;  // what starts but should be changed
};

// Reads the settings; `configFile` empty: the environment and the defaults alone.
ServerSettingsLoad loadServerSettings(const QString& configFile, const QProcessEnvironment& environment);

}  // namespace vrex::server
