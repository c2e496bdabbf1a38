// Notifications from PostgreSQL (LISTEN) on a connection of their own, which comes back by itself.
#pragma once

#include "platform/clock/Clock.h"
#include "platform/postgres/PgConnection.h"

#include <QObject>

#include <chrono>
#include <memory>
#include <vector>

class QSocketNotifier;

namespace vrex::postgres {

struct PgListenerOptions {
    PgConnectionOptions connection;
    // The wait before the first attempt after a loss, doubled after each failed attempt up to
    // the longest; timers on the app's clock.
    std::chrono::milliseconds firstRetryDelay{100};
    std::chrono::milliseconds longestRetryDelay{5'000};
};

// Lives on the thread that creates it (which runs an event loop and is not the UI thread:
// reconnecting blocks for up to the connection's time-out). Notifications arrive as `notified`,
// in the order PostgreSQL sent them, each time a turn of the event loop after the socket had
// data. When the connection drops it says `connectionLost`, tries again with a growing delay,
// listens again on every channel and says `reconnected`: notifications sent in between are lost,
// so its users then catch up from what they last saw.
class PgListener : public QObject {
    Q_OBJECT

public:
    // Connects at once; throws PgError when PostgreSQL cannot be reached.
    explicit PgListener(const QString& connectionString, PgListenerOptions options = {}, QObject* parent = nullptr);
    ~PgListener() override;

    // LISTEN on a channel (the exact name pg_notify is given; at most 63 bytes, else
    // std::invalid_argument), kept across reconnects. Throws PgError for a refused LISTEN; a
    // loss on the way is reported as `connectionLost` and the channel is listened on once back.
    void listen(const QByteArray& channel);
    void unlisten(const QByteArray& channel);
    const std::vector<QByteArray>& channels() const { return channels_; }

    bool isConnected() const { return connected_; }
    // The server process of the current connection: a notification sent by this listener's own
    // connection carries it (a new one after each reconnect).
    int backendPid() const;
    // While disconnected: the wait before the attempt now scheduled.
    std::chrono::milliseconds retryDelay() const { return retryDelay_; }

Q_SIGNALS:
    void notified(const vrex::postgres::PgNotification& notification);
    void connectionLost();
    void reconnected();

private:
    void watchSocket();
    void readSocket();
    void deliverNotifications();
    void loseConnection();
    void scheduleAttempt();
    void attemptReconnect();
    void listenOnConnection(const QByteArray& channel);

    PgListenerOptions options_;
    std::unique_ptr<PgConnection> connection_;
    QSocketNotifier* notifier_ = nullptr;
    std::vector<QByteArray> channels_;
    bool connected_ = false;
    std::chrono::milliseconds retryDelay_;
    clock::TimerHandle attempt_;
};

}  // namespace vrex::postgres

Q_DECLARE_METATYPE(vrex::postgres::PgNotification)
