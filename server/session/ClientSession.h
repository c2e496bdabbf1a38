#pragma once

#include "platform/firestore/embedded/EmbeddedBackend.h"
#include "platform/firestore/wire/WireDataCache.h"
#include "platform/firestore/wire/WireMessages.h"
#include "server/session/RecentWriteIds.h"
#include "server/session/SessionOptions.h"

#include <QObject>
#include <QWebSocket>

#include <memory>
#include <optional>

namespace vrex::server {

// One WebSocket client of the document channel. It owns its own engine over the process's shared
// backend, signed in as the uid its verified ID token names, so rules, listeners, snapshot diffs
// and transactions are the engine's. Requests are served as coroutines and answered by their
// ids; listeners become snapshot messages. A malformed frame, a client that lets its unsent bytes
// pass the bound, or one silent for too long ends this session alone.
class ClientSession : public QObject {
    Q_OBJECT
public:
    ClientSession(std::unique_ptr<QWebSocket> socket, std::shared_ptr<firestore::embedded::EmbeddedBackend> backend,
                  SessionOptions options, std::shared_ptr<RecentWriteIds> writeIds,
                  std::shared_ptr<firestore::wire::WireDataCache> dataCache = {}, QObject* parent = nullptr);
    ~ClientSession() override;

    // Closes the connection with the code and ends the session (once).
    void close(firestore::wire::CloseCode code, const QString& reason);
    bool isOpen() const;
    std::optional<QString> uid() const;
    // The code this side closed with, once it has.
    std::optional<firestore::wire::CloseCode> closedWith() const;

Q_SIGNALS:
    // The connection is gone; the owner deletes the session later.
    void ended();

public:
    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace vrex::server
