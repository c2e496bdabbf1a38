#pragma once

#include "platform/firestore/embedded/EmbeddedBackend.h"
#include "server/session/ClientSession.h"
#include "server/session/RecentWriteIds.h"
#include "server/session/SessionOptions.h"

#include <QObject>
#include <QWebSocket>

#include <memory>
#include <vector>

namespace vrex::server {

// Owns the sessions of the channel: takes each accepted WebSocket, and ends them all when the
// server goes down. The sessions share the backend, the table of recent write ids and the wire
// bytes of documents' data.
class SessionHub : public QObject {
    Q_OBJECT
public:
    SessionHub(std::shared_ptr<firestore::embedded::EmbeddedBackend> backend, SessionOptions options,
               QObject* parent = nullptr);
    ~SessionHub() override;

    void accept(std::unique_ptr<QWebSocket> socket);
    // Closes every session with "server going down"; later sockets are closed at once.
    void shutdown();

    std::size_t sessionCount() const { return sessions_.size(); }
    const std::vector<ClientSession*>& sessions() const { return sessions_; }

Q_SIGNALS:
    void sessionEnded(std::optional<firestore::wire::CloseCode> closedWith);

private:
    std::shared_ptr<firestore::embedded::EmbeddedBackend> backend_;
    SessionOptions options_;
    std::shared_ptr<RecentWriteIds> writeIds_ = std::make_shared<RecentWriteIds>();
    std::shared_ptr<firestore::wire::WireDataCache> dataCache_ = std::make_shared<firestore::wire::WireDataCache>();
    std::vector<ClientSession*> sessions_;
    bool shuttingDown_ = false;
};

}  // namespace vrex::server
