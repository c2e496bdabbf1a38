#pragma once

#include "platform/backend/identity/UpstreamProvider.h"
#include "platform/crypto/PasswordHash.h"
#include "server/ServerSchema.h"
#include "server/settings/ServerSettings.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace vrex::server {

class ServerFront;

// One vrex-server process: from its settings it opens the data folder and the keys kept there,
// checks the database's schema, starts the front on its port, and puts the services behind it
// (the identity provider's pages, the sign-in service's token routes, the functions, the file
// store's uploads and downloads, the channel's sessions over the document database and its
// backend jobs; accounts, files and documents in PostgreSQL, shared with the database's other
// server processes). Data folder layout, as the embedded backend's:
//
//   identity/   the identity provider's signing key
//   auth/       the sign-in service's token key
//   functions/  what functions keep (security events)
//
// Several servers of one database sign with one key: give each a copy of the same data folder's
// identity/ and auth/ keys.
class VrexServer {
public:
    VrexServer(ServerSettings settings, ServerSchema schema);
    ~VrexServer();
    VrexServer(const VrexServer&) = delete;
    VrexServer& operator=(const VrexServer&) = delete;

    // Creates what is missing of the schema, the data folder and its keys (`vrex-server --init`);
    // false with the reason.
    bool initDatabase(QString* error);
    // Checks the schema, opens everything and listens; false with the reason, nothing left running.
    bool start(QString* error);
    bool isRunning() const { return services_ != nullptr; }
    // Ends the sessions with "going down", then everything else.
    void stop();

    // Valid once started.
    quint16 port() const;
    QUrl baseUrl() const;
    ServerFront& front();
    const ServerSettings& settings() const { return settings_; }

    // Before `start`: the outside OpenID provider the sign-in page offers (none: only passwords).
    void setUpstreamProvider(std::shared_ptr<backend::UpstreamProvider> upstream) { upstream_ = std::move(upstream); }
    // Before `start`: what hashing a password costs (tests make it cheap; the product's default
    // is libsodium's interactive limits).
    void setPasswordCost(crypto::PasswordCost cost) { passwordCost_ = cost; }
    // Before `start`: serve a socket another process of this server listens on (a worker), in
    // place of listening on the settings' address and port.
    void serveListeningSocket(qintptr socket) { listeningSocket_ = socket; }
    // Once started: the socket it accepts connections on, for the workers it starts.
    qintptr listeningSocket() const;

private:
    struct Services;

    // Makes the data folder where it is missing and marks it a server's; the identity provider's
    // signing key, read or made.
    std::optional<QByteArray> openDataFolder(QString* error) const;

    ServerSettings settings_;
    ServerSchema schema_;
    std::shared_ptr<backend::UpstreamProvider> upstream_;
    std::optional<crypto::PasswordCost> passwordCost_;
    qintptr listeningSocket_ = -1;
    std::unique_ptr<Services> services_;
};

}  // namespace vrex::server
