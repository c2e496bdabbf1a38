#pragma once

#include "platform/backend/rules/AccessRules.h"
#include "platform/clock/Clock.h"
#include "platform/firestore/Firestore.h"
#include "platform/firestore/embedded/EmbeddedBackend.h"
#include "platform/firestore/remote/RemoteEngine.h"
#include "platform/firestore/wire/WireMessages.h"
#include "server/session/SessionHub.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TemporaryFolders.h"

#include <QWebSocket>
#include <QWebSocketServer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace vrex::server::testing {

// Test tokens: "token:<uid>" proves uid; anything else proves nothing.
inline std::optional<QString> verifyTestToken(const QString& token)
{
    if (!token.startsWith(QStringLiteral("token:")) || token.size() <= 6) return std::nullopt;
    return token.mid(6);
}

inline QString testTokenFor(const QString& uid)
{
    return QStringLiteral("token:") + uid;
}

// A WebSocket server on 127.0.0.1 handing every connection to a SessionHub over a backend on a
// real SQLite file.
class WireServer {
public:
    // On `port` when given (a server started again where its clients expect it), else any free one.
    explicit WireServer(std::shared_ptr<firestore::embedded::EmbeddedBackend> backend, SessionOptions options = {},
                        quint16 port = 0)
        : server_(QStringLiteral("vrex-test"), QWebSocketServer::NonSecureMode)
    {
        if (!options.verifyIdToken) options.verifyIdToken = verifyTestToken;
        hub_ = std::make_unique<SessionHub>(std::move(backend), std::move(options));
        QObject::connect(&server_, &QWebSocketServer::newConnection, &server_, [this] {
            while (QWebSocket* socket = server_.nextPendingConnection()) hub_->accept(std::unique_ptr<QWebSocket>(socket));
        });
        QObject::connect(hub_.get(), &SessionHub::sessionEnded, hub_.get(),
                         [this](std::optional<firestore::wire::CloseCode> code) { ended_.push_back(code); });
        const bool listening = server_.listen(QHostAddress::LocalHost, port);
        EXPECT_TRUE(listening) << server_.errorString().toStdString();
    }
    ~WireServer()
    {
        server_.close();
        hub_.reset();
    }

    quint16 port() const { return server_.serverPort(); }
    QUrl url() const
    {
        return QUrl(QStringLiteral("ws://127.0.0.1:%1%2").arg(server_.serverPort()).arg(QLatin1String(firestore::wire::kChannelPath)));
    }

    SessionHub& hub() { return *hub_; }
    // The close codes of the sessions that ended so far (none: the client went away).
    const std::vector<std::optional<firestore::wire::CloseCode>>& ended() const { return ended_; }

private:
    QWebSocketServer server_;
    std::unique_ptr<SessionHub> hub_;
    std::vector<std::optional<firestore::wire::CloseCode>> ended_;
};

// A network client of the server, signed in as `uid` (or signed out).
struct WireClient {
    std::shared_ptr<firestore::remote::RemoteEngine> engine;
    firestore::Firestore db;
};

inline WireClient connectWireClient(const QUrl& url, std::optional<QString> uid)
{
    firestore::remote::RemoteOptions options;
    options.url = url;
    if (uid) options.idToken = testTokenFor(*uid);
    WireClient client;
    client.engine = firestore::remote::RemoteEngine::create(std::move(options));
    client.db = firestore::Firestore(client.engine);
    const bool ready = vrex::testing::runUntil([&] { return client.engine->isReady(); });
    EXPECT_TRUE(ready) << "the client did not connect";
    return client;
}

// A real SQLite file in a temporary folder, the manual clock, and a server in front of it.
class WireTest : public ::testing::Test {
protected:
    explicit WireTest(backend::rules::RuleTable rules = backend::rules::RuleTable::allowAll(), SessionOptions options = {})
    {
        backend_ = firestore::embedded::EmbeddedBackend::open(dir_.filePath(QStringLiteral("documents.sqlite")), std::move(rules));
        server_ = std::make_unique<WireServer>(backend_, std::move(options));
    }
    ~WireTest() override
    {
        server_.reset();
        vrex::testing::drainEvents();
    }

    WireClient client(std::optional<QString> uid) { return connectWireClient(server_->url(), std::move(uid)); }

    std::optional<firestore::ValueMap> stored(const QString& path)
    {
        auto document = backend_->document(path);
        if (!document) return std::nullopt;
        return *document->data;
    }

    vrex::testing::TemporaryDir dir_;
    clock::ManualClock clock_;
    clock::ScopedClock scopedClock_{clock_};
    std::shared_ptr<firestore::embedded::EmbeddedBackend> backend_;
    std::unique_ptr<WireServer> server_;
};

}  // namespace vrex::server::testing
