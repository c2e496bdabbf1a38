/*
 * Wraps each accepted socket in a session and keeps it listed until its ended signal, which
 * unlists it, deletes it later and passes on its close code. Shutdown only closes sessions; the
 * destructor also deletes those still listed.
 */
#include "server/session/SessionHub.h"

namespace vrex::server {

SessionHub::SessionHub(std::shared_ptr<firestore::embedded::EmbeddedBackend> backend, SessionOptions options,
                       QObject* parent)
    : QObject(parent), backend_(std::move(backend)), options_(std::move(options))
{
}

SessionHub::~SessionHub()
{
    shutdown();
    // The list is emptied first, so an ended signal sent during a delete finds no entry and
    // schedules no second deletion.
    for (ClientSession* session : std::exchange(sessions_, {})) delete session;
}

void SessionHub::accept(std::unique_ptr<QWebSocket> socket)
{
    if (shuttingDown_) {
        socket->close(static_cast<QWebSocketProtocol::CloseCode>(firestore::wire::CloseCode::ServerGoingDown),
                      QStringLiteral("the server is going down"));
        socket.release()->deleteLater();
        return;
    }
    auto* session = new ClientSession(std::move(socket), backend_, options_, writeIds_, dataCache_, this);
    sessions_.push_back(session);
    connect(session, &ClientSession::ended, this, [this, session] {
        const auto it = std::find(sessions_.begin(), sessions_.end(), session);
        if (it == sessions_.end()) return;
        sessions_.erase(it);
        const auto closedWith = session->closedWith();
        session->deleteLater();
        Q_EMIT sessionEnded(closedWith);
    });
}

void SessionHub::shutdown()
{
    shuttingDown_ = true;
    // Walks a copy, because a session that signals ended while closing is erased from sessions_.
    for (ClientSession* session : std::vector<ClientSession*>(sessions_))
        session->close(firestore::wire::CloseCode::ServerGoingDown, QStringLiteral("the server is going down"));
}

}  // namespace vrex::server
