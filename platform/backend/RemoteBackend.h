#pragma once

#include "platform/backend/BackendServices.h"
#include "platform/backend/ServiceSettings.h"

#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>

namespace vrex::auth {
class Auth;
class RemoteAuthEngine;
}  // namespace vrex::auth
namespace vrex::firestore {
class ConnectionStateSource;
class Firestore;
}  // namespace vrex::firestore
namespace vrex::storage {
class Storage;
}
namespace vrex::functions {
class Functions;
}

namespace vrex::backend {

// The app's clients of one vrex-server (settings.backendUrl): the sign-in service over its token
// routes, the document database over the channel, the file store over its file routes, the
// functions, and the identity provider's endpoints for the browser sign-in, all on the server's one
// port. Over TLS (wss/https) it trusts
// the system's certificates and settings.backendCertificate; ws/http only to this machine. Data
// folder layout (owner-only, DataFolder.h):
//
//   auth/              the kept session (refresh token and the last user record)
//   database/server-<host>-<port>/
//                      the server's documents this device has seen and the writes not yet sent
//                      (firestore/client: CachedDatabase)
//   storage/uploads/   the journal of uploads under way, so they go on after a restart
//
// An unreachable server does not stop a start: the clients connect, and keep trying, on their own.
class RemoteBackend final : public BackendServices {
public:
    explicit RemoteBackend(ServiceSettings settings = ServiceSettings::fromEnvironment());
    ~RemoteBackend() override;
    RemoteBackend(const RemoteBackend&) = delete;
    RemoteBackend& operator=(const RemoteBackend&) = delete;

    // Why a start failed, for the start-up's message.
    enum class Failure { none, badUrl, insecureUrl, badCertificate, dataFolder };

    // Opens the data folder and the clients. With a kept session it first waits (at most
    // `firstTokenWait` on the app's clock) for the session's ID token, so the channel's first hello
    // already carries it. False with the reason in `error` (and `failure`) when the settings cannot
    // be used or the folder cannot be made; nothing is left open then.
    QCoro::Task<bool> start(QString* error = nullptr);
    bool isRunning() const;
    Failure failure() const { return failure_; }
    // The bare cause of a failed start (for a certificate: why its file could not be read).
    const QString& failureDetail() const { return failureDetail_; }

    const QString& dataDir() const override { return dataDir_; }
    // Nothing of the server's is opened on this machine: resolves at once.
    QCoro::Task<void> databaseOpened() override;
    // The server seeds its own downloads.
    void publishSeeds() override {}
    // Makes this backend's clients the process's (Firestore, Auth, Storage, Functions, ServiceEndpoints) and
    // its TLS settings Qt's default, so the browser sign-in's token request trusts the server too.
    void installAsDefault() override;
    const ServiceEndpoints& endpoints() const override { return endpoints_; }

    const ServiceSettings& settings() const { return settings_; }
    // The server's https/http address (the channel's ws/wss one in settings.backendUrl).
    const QUrl& serverUrl() const { return serverUrl_; }
    const QSslConfiguration& tls() const { return tls_; }

    // Valid once started.
    firestore::Firestore& firestore();
    std::shared_ptr<firestore::ConnectionStateSource> connectionSource() const override;
    auth::Auth& auth();
    auth::RemoteAuthEngine& authEngine();
    storage::Storage& storage();
    functions::Functions& functions();

    static constexpr std::chrono::seconds kFirstTokenWait{5};

private:
    struct Services;

    bool fail(Failure failure, const QString& reason, QString* error, const QString& detail = {});

    ServiceSettings settings_;
    ServiceEndpoints endpoints_;
    QString dataDir_;
    QUrl serverUrl_;
    QSslConfiguration tls_;
    Failure failure_ = Failure::none;
    QString failureDetail_;
    std::unique_ptr<Services> services_;
};

}  // namespace vrex::backend
