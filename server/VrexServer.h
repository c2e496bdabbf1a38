#pragma once

#include "server/ServerSchema.h"
#include "server/settings/ServerSettings.h"

#include <QString>
#include <QUrl>

#include <memory>

namespace vrex::server {

class ServerFront;

// One vrex-server process: from its settings it opens the data folder and the keys kept there,
// checks the database's schema, starts the front on its port, and puts the services behind it
// (the identity provider's pages and token exchange, the functions; the channel's sessions and
// the stores in PostgreSQL as they join). Data folder layout, as the embedded backend's:
//
//   identity/   the identity provider's signing key and accounts
//   auth/       the sign-in service's token key
//   functions/  what functions keep (security events)
class VrexServer {
public:
    VrexServer(ServerSettings settings, ServerSchema schema);
    ~VrexServer();
    VrexServer(const VrexServer&) = delete;
    VrexServer& operator=(const VrexServer&) = delete;

    // Creates what is missing of the schema (`vrex-server --init`); false with the reason.
    bool initDatabase(QString* error);
    // Checks the schema, opens everything and listens; false with the reason, nothing left running.
    bool start(QString* error);
    bool isRunning() const { return services_ != nullptr; }

    // Valid once started.
    quint16 port() const;
    QUrl baseUrl() const;
    ServerFront& front();
    const ServerSettings& settings() const { return settings_; }

private:
    struct Services;

    ServerSettings settings_;
    ServerSchema schema_;
    std::unique_ptr<Services> services_;
};

}  // namespace vrex::server
