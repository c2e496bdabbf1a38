#pragma once

#include "platform/backend/BackendServices.h"
#include "platform/backend/ServiceSettings.h"

#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <memory>

namespace vrex::auth {
class Auth;
class EmbeddedAuthEngine;
}  // namespace vrex::auth
namespace vrex::storage {
class Storage;
class EmbeddedStorageEngine;
}  // namespace vrex::storage
namespace vrex::firestore {
class Firestore;
namespace embedded {
class EmbeddedEngine;
}
}  // namespace vrex::firestore
namespace vrex::functions {
class Functions;
}

namespace vrex::backend {

class FunctionRegistry;
class IdentityProvider;
class LoopbackServer;
class SecurityEventRecorder;

// The backend that runs on this machine with no network: it opens the data folder, creates the
// identity provider, the sign-in service, the document database, the file store and the functions,
// serves them on one loopback HTTP server, and makes the clients of the app (Firestore, Auth,
// Storage, Functions) talk to them. Data folder layout:
//
//   backend.json   the port of the last run (configured or not), which the next one takes when free
//   identity/      the identity provider's accounts and signing key
//   auth/          the sign-in service's accounts, session and token key
//   database/      the document database (documents.sqlite)
//   storage/       the file store's index and blob files
//   functions/     what embedded functions keep (security events)
//
// Everything the backend keeps there is its owner's only (files 0600, folders 0700) from the moment
// it is created; a data folder that already exists keeps its mode (DataFolder.h).
class EmbeddedBackend final : public BackendServices {
public:
    explicit EmbeddedBackend(ServiceSettings settings = ServiceSettings::fromEnvironment());
    ~EmbeddedBackend() override;
    EmbeddedBackend(const EmbeddedBackend&) = delete;
    EmbeddedBackend& operator=(const EmbeddedBackend&) = delete;

    // What start() leaves to go on after it returns, so that a program's first page comes sooner.
    enum class Start {
        complete,
        // The document database and the file store's index open on threads of their own (their
        // clients' work waits for them; databaseOpened() tells how it went), and the seeded
        // downloads wait for publishSeeds().
        firstPageFirst,
    };
    // Opens everything and starts the server; false with the reason in `error` when something
    // cannot be opened (nothing is left running then).
    bool start(QString* error = nullptr, Start how = Start::complete);
    bool isRunning() const;
    // Resolves once the document database and the file store are open; fails with the reason
    // ("cannot open the document database: …", "cannot open the file store: …") when one could not be.
    QCoro::Task<void> databaseOpened() override;
    // Publishes what the backend seeds for download (the hold-detection module); start() does it
    // itself unless it was asked for the first page first.
    void publishSeeds() override;

    // Makes this backend's clients the process's (Firestore::instance(), Auth::instance(),
    // Storage::instance(), Functions::instance()) for as long as it lives.
    void installAsDefault() override;

    const ServiceSettings& settings() const { return settings_; }
    // Valid once started.
    const ServiceEndpoints& endpoints() const override { return endpoints_; }
    const QString& dataDir() const override { return dataDir_; }
    quint16 port() const;
    QUrl baseUrl() const;

    firestore::Firestore& firestore();
    firestore::embedded::EmbeddedEngine& firestoreEngine();
    auth::Auth& auth();
    auth::EmbeddedAuthEngine& authEngine();
    storage::Storage& storage();
    storage::EmbeddedStorageEngine& storageEngine();
    functions::Functions& functions();
    FunctionRegistry& functionRegistry();
    IdentityProvider& identityProvider();
    SecurityEventRecorder& securityEvents();
    LoopbackServer& server();

private:
    struct Services;

    bool openDataFolder(QString* error);
    bool listen(QString* error);

    ServiceSettings settings_;
    ServiceEndpoints endpoints_;
    QString dataDir_;
    std::unique_ptr<Services> services_;
};

}  // namespace vrex::backend
