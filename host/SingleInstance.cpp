#include "host/SingleInstance.h"

#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QDeadlineTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QThread>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vrex::host {

// Warnings by default; the hand-over info lines with QT_LOGGING_RULES="vrex.host.instance.info=true".
Q_LOGGING_CATEGORY(lcSingleInstance, "vrex.host.instance", QtWarningMsg)

namespace {

constexpr int kConnectTimeoutMs = 1000;
constexpr int kAckTimeoutMs = 3000;
constexpr int kLockTimeoutMs = 5000;
constexpr int kLockRetryMs = 5;
constexpr char kAck = 'A';
// A hand-off carries a handful of arguments; anything larger is not from a copy of ours.
constexpr quint32 kMaxHandOffBytes = 1 << 20;

// Held while this copy decides between handing off and listening, so that two copies started at
// once do not both listen. A lock on a file, not a lock file: the system lets it go with the
// process, so nothing is written to disk (and synced) on every start, and a crash leaves nothing stale.
class StartupLock {
public:
    explicit StartupLock(const QString& path)
        : fd_(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
    }
    ~StartupLock()
    {
        if (fd_ >= 0) ::close(fd_);  // lets the lock go
    }
    StartupLock(const StartupLock&) = delete;
    StartupLock& operator=(const StartupLock&) = delete;

    // Waits at most the time-out for a copy that holds it.
    bool take(int timeoutMs)
    {
        if (fd_ < 0) return false;
        QDeadlineTimer deadline(timeoutMs);
        while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR) return false;
            if (deadline.hasExpired()) return false;
            QThread::msleep(kLockRetryMs);
        }
        return true;
    }

private:
    int fd_;
};

}  // namespace

SingleInstance::SingleInstance(QString key, QObject* parent) : QObject(parent), key_(std::move(key)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::serverName() const
{
    return QStringLiteral("%1-%2").arg(key_).arg(::getuid());
}

bool SingleInstance::yieldToRunningCopy(const QStringList& arguments)
{
    StartupLock lock(QDir(QDir::tempPath()).filePath(serverName() + QStringLiteral(".lock")));
    if (!lock.take(kLockTimeoutMs)) {
        qCWarning(lcSingleInstance, "could not take the start-up lock; starting anyway");
    }
    if (handOff(arguments)) {
        qCInfo(lcSingleInstance, "another copy runs; handed it %lld arguments",
               static_cast<long long>(arguments.size()));
        return true;
    }
    listen();
    return false;
}

bool SingleInstance::handOff(const QStringList& arguments) const
{
    QLocalSocket socket;
    socket.connectToServer(serverName());
    if (!socket.waitForConnected(kConnectTimeoutMs)) return false;

    QByteArray payload;
    {
        QDataStream out(&payload, QIODevice::WriteOnly);
        out << arguments;
    }
    QByteArray frame;
    {
        QDataStream out(&frame, QIODevice::WriteOnly);
        out << static_cast<quint32>(payload.size());
    }
    frame.append(payload);
    socket.write(frame);
    socket.flush();
    // The first copy answers once it has the arguments; it runs even if the answer is late.
    if (socket.waitForReadyRead(kAckTimeoutMs)) socket.read(1);
    socket.disconnectFromServer();
    return true;
}

void SingleInstance::listen()
{
    server_ = std::make_unique<QLocalServer>();
    // Only this user's processes may hand arguments to us.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket left behind by a copy that crashed would block the name.
    QLocalServer::removeServer(serverName());
    if (!server_->listen(serverName())) {
        qCWarning(lcSingleInstance, "cannot listen for later copies: %s", qPrintable(server_->errorString()));
        return;
    }
    connect(server_.get(), &QLocalServer::newConnection, this, &SingleInstance::acceptConnection);
    qCInfo(lcSingleInstance, "listening for later copies");
}

void SingleInstance::acceptConnection()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->bytesAvailable() < static_cast<qint64>(sizeof(quint32))) return;
            const QByteArray header = socket->peek(sizeof(quint32));
            QDataStream headerStream(header);
            quint32 length = 0;
            headerStream >> length;
            if (length > kMaxHandOffBytes) {
                socket->abort();
                return;
            }
            if (socket->bytesAvailable() < static_cast<qint64>(sizeof(quint32) + length)) return;
            socket->read(sizeof(quint32));
            QDataStream in(socket->read(length));
            QStringList arguments;
            in >> arguments;
            if (in.status() != QDataStream::Ok) {
                socket->abort();
                return;
            }
            socket->write(&kAck, 1);
            socket->flush();
            qCInfo(lcSingleInstance, "a later copy handed over %lld arguments",
                   static_cast<long long>(arguments.size()));
            Q_EMIT argumentsReceived(arguments);
        });
    }
}

}  // namespace vrex::host
