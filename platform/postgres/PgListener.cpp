#include "platform/postgres/PgListener.h"

#include <QPointer>
#include <QSocketNotifier>

#include <algorithm>
#include <stdexcept>

namespace vrex::postgres {

namespace {

// LISTEN takes a name, not a parameter: quoted, so that it is the exact text pg_notify matches.
QByteArray quotedPgChannel(const QByteArray& channel)
{
    // PostgreSQL would cut a longer name to 63 bytes, and then hear another channel.
    if (channel.isEmpty() || channel.size() > 63 || channel.contains('\0'))
        throw std::invalid_argument("a channel name has 1 to 63 bytes and no NUL");
    return '"' + QByteArray(channel).replace('"', "\"\"") + '"';
}

}  // namespace

PgListener::PgListener(const QString& connectionString, PgListenerOptions options, QObject* parent)
    : QObject(parent),
      options_(options),
      connection_(PgConnection::open(connectionString, options.connection)),
      connected_(true),
      retryDelay_(options.firstRetryDelay)
{
    qRegisterMetaType<vrex::postgres::PgNotification>();
    watchSocket();
}

PgListener::~PgListener() = default;

int PgListener::backendPid() const { return connected_ ? connection_->backendPid() : 0; }

void PgListener::listen(const QByteArray& channel)
{
    quotedPgChannel(channel);  // refuses a name that cannot be one before it is kept
    if (std::find(channels_.begin(), channels_.end(), channel) != channels_.end()) return;
    channels_.push_back(channel);
    if (connected_) listenOnConnection(channel);
}

void PgListener::unlisten(const QByteArray& channel)
{
    const auto found = std::find(channels_.begin(), channels_.end(), channel);
    if (found == channels_.end()) return;
    channels_.erase(found);
    if (!connected_) return;
    try {
        connection_->exec("UNLISTEN " + quotedPgChannel(channel));
    } catch (const PgError& error) {
        if (!error.isConnectionLost()) throw;
        loseConnection();
    }
}

void PgListener::listenOnConnection(const QByteArray& channel)
{
    try {
        connection_->exec("LISTEN " + quotedPgChannel(channel));
    } catch (const PgError& error) {
        if (!error.isConnectionLost()) {
            channels_.erase(std::find(channels_.begin(), channels_.end(), channel));
            throw;
        }
        loseConnection();
        return;
    }
    // A notification that came with LISTEN's answer is read already: the socket will not tell.
    QMetaObject::invokeMethod(this, &PgListener::deliverNotifications, Qt::QueuedConnection);
}

void PgListener::watchSocket()
{
    notifier_ = new QSocketNotifier(connection_->socket(), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &PgListener::readSocket);
}

void PgListener::readSocket()
{
    try {
        connection_->consumeInput();
    } catch (const PgError&) {
        loseConnection();
        return;
    }
    deliverNotifications();
}

void PgListener::deliverNotifications()
{
    if (!connected_) return;
    const QPointer<PgListener> alive(this);
    for (const PgNotification& notification : connection_->takeNotifications()) {
        Q_EMIT notified(notification);
        if (!alive || !connected_) return;  // a receiver ended it; what is left is dropped with it
    }
}

void PgListener::loseConnection()
{
    if (!connected_) return;
    connected_ = false;
    if (notifier_) {
        // It may be the sender of the signal that brought us here.
        notifier_->setEnabled(false);
        notifier_->deleteLater();
        notifier_ = nullptr;
    }
    retryDelay_ = options_.firstRetryDelay;
    scheduleAttempt();
    Q_EMIT connectionLost();
}

void PgListener::scheduleAttempt()
{
    attempt_ = clock::Clock::current().singleShot(retryDelay_, [this] { attemptReconnect(); });
}

void PgListener::attemptReconnect()
{
    bool back = connection_->reconnect();
    if (back) {
        try {
            for (const QByteArray& channel : channels_) connection_->exec("LISTEN " + quotedPgChannel(channel));
        } catch (const PgError&) {
            back = false;  // lost again on the way, or refused: the next attempt starts over
        }
    }
    if (!back) {
        retryDelay_ = std::min(retryDelay_ * 2, options_.longestRetryDelay);
        scheduleAttempt();
        return;
    }
    connected_ = true;
    retryDelay_ = options_.firstRetryDelay;
    watchSocket();
    QMetaObject::invokeMethod(this, &PgListener::deliverNotifications, Qt::QueuedConnection);
    Q_EMIT reconnected();
}

}  // namespace vrex::postgres
