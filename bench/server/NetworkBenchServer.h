// The server side of the network benchmark: the channel's sessions over the shared documents in
// PostgreSQL, in this process or in a process of its own, and a signed-in client of them.
#pragma once

#include "platform/firestore/embedded/EmbeddedBackend.h"
#include "platform/firestore/postgres/SharedDocuments.h"
#include "platform/firestore/remote/RemoteEngine.h"
#include "server/network/AcceptSpread.h"
#include "server/session/SessionHub.h"

#include <QProcess>
#include <QUrl>
#include <QWebSocketServer>

#include <memory>

namespace vrex::bench::network {

// The argument that makes this program a server: `--serve-documents <connection string>`.
inline constexpr const char* kServeFlag = "--serve-documents";

// One server's channel on 127.0.0.1: a SessionHub on a WebSocket server over a backend of the
// database that follows the other servers' commits. Every rule allows; a token "token:<uid>"
// proves uid.
class ChannelServer {
public:
    // `listeningSocket`: serve one another process of this server listens on (a worker);
    // `processes`: how many serve it side by side, each spreading the sessions as vrex-server's do.
    explicit ChannelServer(const QString& database, qintptr listeningSocket = -1, int processes = 1);
    ~ChannelServer();
    QUrl url() const;
    std::size_t sessionCount() const { return hub_->sessionCount(); }
    qintptr listeningSocket() const { return server_.socketDescriptor(); }

private:
    std::shared_ptr<firestore::embedded::EmbeddedBackend> backend_;
    std::unique_ptr<firestore::postgres::SharedDocumentFeed> feed_;
    QWebSocketServer server_;
    std::unique_ptr<server::SessionHub> hub_;
    std::unique_ptr<server::AcceptSpread> spread_;
};

// A ChannelServer in a child process (this program with kServeFlag), killed when this ends; with
// `processes` above 1 it serves its port with that many processes, as vrex-server's setting does.
class ServerProcess {
public:
    explicit ServerProcess(const QString& database, int processes = 1);
    ~ServerProcess();
    QUrl url() const { return url_; }
    // The child's resident memory now (VmRSS).
    qint64 residentBytes() const;

private:
    QProcess process_;
    QUrl url_;
};

// A client engine signed in as uid, once the server has answered its hello.
std::shared_ptr<firestore::remote::RemoteEngine> connectClient(const QUrl& url, const QString& uid);

// The argument that makes this program one of a server's further processes:
// `--serve-documents-worker <connection string>` and the worker options.
inline constexpr const char* kServeWorkerFlag = "--serve-documents-worker";

// The child's main: serves until its standard input ends (the parent went away), with
// `processes - 1` workers beside it.
int serveDocuments(const QString& database, int processes);
// A worker's main (arguments after kServeWorkerFlag): serves its parent's socket while it runs.
int serveDocumentsWorker(const QStringList& arguments);

}  // namespace vrex::bench::network
