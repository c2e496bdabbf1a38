#pragma once

#include "platform/backend/ServiceSettings.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

namespace vrex::firestore {
class ConnectionStateSource;
}

namespace vrex::backend {

// What start-up holds of the backend, whichever it is: the embedded one on this machine or a
// vrex-server's clients (RemoteBackend).
class BackendServices {
public:
    virtual ~BackendServices() = default;

    // The folder of what the app keeps on this machine (the preferences sit beside the backend's).
    virtual const QString& dataDir() const = 0;
    // Resolves once the local stores are open; fails (FirestoreException) with the reason when one
    // could not be.
    virtual QCoro::Task<void> databaseOpened() = 0;
    // Publishes what the backend seeds for download; nothing where the server does it itself.
    virtual void publishSeeds() = 0;
    // Makes this backend's clients the process's for as long as it lives.
    virtual void installAsDefault() = 0;
    virtual const ServiceEndpoints& endpoints() const = 0;
    // The document database's link to its server, to follow; none where there is no server (the
    // embedded backend is always online).
    virtual std::shared_ptr<firestore::ConnectionStateSource> connectionSource() const { return nullptr; }
};

}  // namespace vrex::backend
