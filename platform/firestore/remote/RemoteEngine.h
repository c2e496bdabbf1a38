#pragma once

#include "platform/firestore/ConnectionState.h"
#include "platform/firestore/FirestoreEngine.h"

#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace vrex::firestore::remote {

struct RemoteOptions {
    QUrl url;  // ws(s)://host:port/v1/channel
    std::optional<QString> idToken;
    // Each request waits at most this long on the app's clock ("deadline-exceeded").
    std::chrono::milliseconds requestTimeout{30'000};
    // After a lost connection the engine reconnects at once, then after this, doubling up to the most.
    std::chrono::milliseconds reconnectDelay{1'000};
    std::chrono::milliseconds maxReconnectDelay{30'000};
    // While writes wait to be sent the wait between attempts is at most this, and a plain TCP
    // connect to the server's port every `probePeriod` ends the wait as soon as the port answers:
    // a scorer's results reach the server within moments of its return, and a server that stays
    // down still meets only a refused connect per period.
    std::chrono::milliseconds queuedReconnectDelay{2'000};
    std::chrono::milliseconds probePeriod{500};
    qsizetype maxFrameBytes = 64 * 1024 * 1024;
    // What a wss:// connection trusts; none: Qt's default configuration (the system's certificates).
    std::optional<QSslConfiguration> tls;
};

// A FirestoreEngine over one WebSocket to vrex-server. Requests carry ids and time out on the
// app's clock; listeners are rebuilt from the server's snapshot messages; after a lost connection
// it reconnects by itself, resends the commits that had no answer under their write ids (the
// server applies each once) and listens again from the last version each listener saw, so only
// what changed travels. Online only: no cache and no queue of offline writes yet, so while there
// is no connection requests answer "unavailable", and a cache read always does.
class RemoteEngine final : public FirestoreEngine, public ConnectionStateSource {
public:
    static std::shared_ptr<RemoteEngine> create(RemoteOptions options);
    ~RemoteEngine() override;

    QCoro::Task<DocumentSnapshot> getDocument(QString path, Source source) override;
    QCoro::Task<QuerySnapshot> getQuery(QueryDefinition query, Source source) override;
    QCoro::Task<std::int64_t> count(QueryDefinition query) override;
    QCoro::Task<void> commit(std::vector<Write> writes) override;
    Stream<DocumentSnapshot> listenDocument(QString path, bool includeMetadataChanges) override;
    Stream<QuerySnapshot> listenQuery(QueryDefinition query, bool includeMetadataChanges) override;
    std::unique_ptr<TransactionContext> beginTransaction() override;
    QCoro::Task<void> enableNetwork() override;
    QCoro::Task<void> disableNetwork() override;

    // A refreshed ID token, or none when signed out; listeners re-check their access.
    void setIdToken(std::optional<QString> token);
    // The server answered the hello of the current connection.
    bool isReady() const;
    // The server refused the current connection's hello (its token); a new token is sent again.
    bool helloRefused() const;
    // Connections made so far (each reconnect counts).
    int connectionCount() const;
    // Bytes of frames received so far (what a reconnect cost).
    qint64 bytesReceived() const;
    // Ends the connection as a network fault would; the engine reconnects by itself.
    void dropConnection();
    // Writes wait for a connection (a cache on the device holds them): reconnect promptly. Until
    // the next connection is ready; writes that still cannot go say so again.
    void noteQueuedWrites();
    // Probes of the server's port made so far, and whether a connection attempt or a probe is
    // under way (neither: the engine waits for its next try, or is connected).
    int probeCount() const;
    bool attemptUnderWay() const;

    // For a local cache of the server's documents:
    // - who the server takes this connection for, once it has answered the token (none: signed
    //   out, or not known yet);
    std::optional<QString> sessionUid() const;
    bool sessionUidKnown() const;
    // - told of every change of readiness or of the session's user;
    std::size_t addStateObserver(std::function<void()> observer);
    void removeStateObserver(std::size_t id);
    // - a commit under the caller's write id (the server applies a resend of it once): the
    //   commit's time and version, none when the server answers a resend it remembers;
    struct CommitAck {
        std::optional<Timestamp> commitTime;
        std::int64_t version = 0;
    };
    QCoro::Task<CommitAck> commitOnce(std::vector<Write> writes, QString writeId);
    // - listeners that also say when a snapshot message arrived that changed nothing (a resumed
    //   listen): `current` runs after every message the listener took.
    Stream<DocumentSnapshot> followDocument(QString path, std::function<void()> current);
    Stream<QuerySnapshot> followQuery(QueryDefinition query, std::function<void()> current);

    struct State;

private:
    RemoteEngine();
    std::shared_ptr<State> state_;

public:
    // The link: connecting until the server answers the hello of a connection, online from then
    // until the connection ends, offline between attempts and with the network switched off.
    ConnectionState connectionState() const override;
    int addConnectionObserver(std::function<void(ConnectionState)> observer) override;
    void removeConnectionObserver(int id) override;

private:
    struct ConnectionWatch {
        ConnectionState state = ConnectionState::connecting;
        int nextId = 1;
        std::map<int, std::function<void(ConnectionState)>> observers;
    };
    void publishConnectionState(ConnectionState state);
    ConnectionWatch connectionWatch_;
};

}  // namespace vrex::firestore::remote
