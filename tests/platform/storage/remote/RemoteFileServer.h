// A vrex-server's file store for the remote engine's tests: the real file routes on the private
// PostgreSQL behind the server's front, reached directly or through a proxy that can cut a
// connection in the middle of what a client sends.
#pragma once

#include "platform/clock/Clock.h"
#include "platform/storage/remote/RemoteStorageEngine.h"
#include "server/files/FileRoutes.h"
#include "server/network/ServerFront.h"
#include "tests/platform/storage/postgres/PgFileStoreDatabase.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TemporaryFolders.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <memory>
#include <optional>

namespace vrex::storage::testing {

inline constexpr char kRemoteTestBucket[] = "vrex-server.appspot.com";

// Forwards loopback connections to a port, counting what the clients send; once that count
// reaches `cutAt`, the connection carrying it ends there (the server gets the bytes before the
// cut and then its end, the client a reset), once.
class CuttingProxy : public QObject {
public:
    CuttingProxy()
    {
        connect(&server_, &QTcpServer::newConnection, this, [this] { accept(); });
    }

    bool listen() { return server_.listen(QHostAddress::LocalHost, 0); }
    quint16 port() const { return server_.serverPort(); }
    void setUpstream(quint16 port) { upstream_ = port; }

    // The server is away: every connection ends at once, the open ones too, until back().
    void goAway()
    {
        away_ = true;
        for (const QPointer<QTcpSocket>& client : clients_) {
            if (client) client->abort();
        }
        clients_.clear();
    }
    void back() { away_ = false; }
    bool isAway() const { return away_; }
    // Connections of clients still open.
    int openConnections() const
    {
        return static_cast<int>(std::count_if(clients_.begin(), clients_.end(), [](const QPointer<QTcpSocket>& client) {
            return client && client->state() == QAbstractSocket::ConnectedState;
        }));
    }

    qint64 clientBytes = 0;
    std::optional<qint64> cutAt;
    int cuts = 0;

private:
    void accept()
    {
        while (QTcpSocket* client = server_.nextPendingConnection()) {
            connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
            if (away_) {
                client->abort();
                continue;
            }
            clients_.push_back(client);
            auto* upstream = new QTcpSocket(client);
            connect(client, &QTcpSocket::readyRead, this, [this, client, upstream] { forward(client, upstream); });
            connect(upstream, &QTcpSocket::connected, this, [this, client, upstream] { forward(client, upstream); });
            connect(upstream, &QTcpSocket::readyRead, client,
                    [client, upstream] { client->write(upstream->readAll()); });
            connect(upstream, &QTcpSocket::disconnected, client, [client] { client->disconnectFromHost(); });
            connect(client, &QTcpSocket::disconnected, upstream, [upstream] { upstream->disconnectFromHost(); });
            upstream->connectToHost(QHostAddress::LocalHost, upstream_);
        }
    }

    void forward(QTcpSocket* client, QTcpSocket* upstream)
    {
        if (upstream->state() != QAbstractSocket::ConnectedState) return;
        QByteArray bytes = client->readAll();
        if (cutAt && clientBytes + bytes.size() >= *cutAt) {
            bytes.truncate(*cutAt - clientBytes);
            cutAt.reset();
            ++cuts;
            clientBytes += bytes.size();
            upstream->write(bytes);
            upstream->flush();
            upstream->disconnectFromHost();
            client->abort();
            client->deleteLater();
            return;
        }
        clientBytes += bytes.size();
        upstream->write(bytes);
    }

    QTcpServer server_;
    quint16 upstream_ = 0;
    bool away_ = false;
    std::vector<QPointer<QTcpSocket>> clients_;
};

inline QCoro::Task<StorageDocuments> remoteTestRuleDocuments(StorageDocuments documents)
{
    co_return documents;
}

inline QCoro::Task<std::optional<QString>> remoteTestToken(std::optional<QString> token)
{
    co_return token;
}

class RemoteFileServerTest : public PgFileStoreDatabase {
protected:
    void SetUp() override
    {
        PgFileStoreDatabase::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(journalRoot.isValid());
        ASSERT_TRUE(proxy.listen());
        front = startFront({});
        ASSERT_TRUE(front);
        proxy.setUpstream(front->port());
    }

    void TearDown() override
    {
        front.reset();
        routes = {};
        PgFileStoreDatabase::TearDown();
    }

    // The server's front with the file routes; TLS when the certificate's files are given. Clients
    // may also reach it through the proxy.
    std::unique_ptr<server::ServerFront> startFront(server::ServerFrontOptions options)
    {
        options.publicHosts = {QStringLiteral("127.0.0.1:%1").arg(proxy.port())};
        server::files::FileUploadOptions files;
        files.bucket = kRemoteTestBucket;
        // "token-<uid>" is the ID token of <uid>; any other is not valid.
        files.verifyIdToken = [](const QString& token) -> std::optional<QString> {
            if (!token.startsWith("token-")) return std::nullopt;
            return token.mid(6);
        };
        files.documents = [](QStringList) { return remoteTestRuleDocuments({}); };
        files.maxChunkBytes = 1024 * 1024;
        files.uploadLifetime = std::chrono::hours(1);
        if (!routes.store) routes = server::files::openFileRoutes(connectionString, files, 2);
        auto started = std::make_unique<server::ServerFront>(options);
        QString error;
        if (!started->start(&error)) {
            ADD_FAILURE() << error.toStdString();
            return nullptr;
        }
        started->addHandler(routes.objects);
        started->addHandler(routes.uploads);
        started->addHandler(routes.downloads);
        return started;
    }

    QUrl directUrl() const
    {
        return QUrl(QStringLiteral("%1://127.0.0.1:%2").arg(front->isSecure() ? "https" : "http").arg(front->port()));
    }
    QUrl proxiedUrl() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(proxy.port())); }

    // An engine signed in as `uid` (none: signed out), with the journal in `journal` (a folder
    // of the test's own by default).
    std::shared_ptr<RemoteStorageEngine> engineFor(const std::optional<QString>& uid, const QUrl& base,
                                                   QString journal = {}, qint64 chunkBytes = 64 * 1024)
    {
        RemoteStorageOptions options;
        options.baseUrl = base;
        options.bucket = kRemoteTestBucket;
        options.folder = journal.isEmpty() ? journalRoot.filePath(QStringLiteral("journal")) : journal;
        options.chunkBytes = chunkBytes;
        options.requestTimeout = std::chrono::seconds(10);
        options.idToken = [uid] {
            return remoteTestToken(uid ? std::optional<QString>(QStringLiteral("token-") + *uid) : std::nullopt);
        };
        QString error;
        auto engine = RemoteStorageEngine::open(options, &error);
        EXPECT_TRUE(engine) << error.toStdString();
        return engine;
    }

    clock::ManualClock manualClock;
    clock::ScopedClock scopedClock{manualClock};
    vrex::testing::TemporaryDir journalRoot;
    CuttingProxy proxy;
    server::files::FileRoutes routes;
    std::unique_ptr<server::ServerFront> front;
};

// What an upload reported.
struct UploadOutcome {
    std::vector<std::pair<qint64, qint64>> progress;
    std::optional<FullMetadata> stored;
    std::optional<QString> failureCode;
    bool ended() const { return stored || failureCode; }
};

inline UploadObserver observerOf(std::shared_ptr<UploadOutcome> outcome, std::function<void(qint64)> onProgress = {})
{
    return UploadObserver{[outcome, onProgress](qint64 sent, qint64 total) {
                              outcome->progress.emplace_back(sent, total);
                              if (onProgress) onProgress(sent);
                          },
                          [outcome](const FullMetadata& m) { outcome->stored = m; },
                          [outcome](std::exception_ptr error) {
                              try {
                                  std::rethrow_exception(error);
                              } catch (const StorageException& e) {
                                  outcome->failureCode = e.code();
                              } catch (...) {
                                  outcome->failureCode = QStringLiteral("(not a StorageException)");
                              }
                          }};
}

}  // namespace vrex::storage::testing
