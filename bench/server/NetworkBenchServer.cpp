/*
 * Runs a WebSocket server over a shared document database for benchmarks, either inside the
 * calling process or as a child process. The parent starts its own executable again with a serve
 * flag, reads the port from the child's standard output, and later ends it by closing its standard
 * input. With more than one process, the child listens first, then starts workers on the same
 * listening socket, and reports its port last. Clients made here sign in with the plain "token:"
 * form that the server's sessions check.
 */
#include "bench/server/NetworkBenchServer.h"

#include "bench/firestore/EventLoopRun.h"
#include "platform/backend/rules/AccessRules.h"
#include "platform/firestore/wire/WireMessages.h"
#include "server/workers/WorkerProcesses.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QWebSocket>

#include <unistd.h>

#include <cstdio>
#include <stdexcept>

namespace vrex::bench::network {

namespace {

std::optional<QString> netBenchTokenUid(const QString& token)
{
    // The prefix is six characters long, so "token:ann" yields "ann", while a bare "token:" is
    // refused rather than giving an empty uid.
    if (!token.startsWith(QStringLiteral("token:")) || token.size() <= 6) return std::nullopt;
    return token.mid(6);
}

}  // namespace

ChannelServer::ChannelServer(const QString& database, qintptr listeningSocket, int processes)
    // Reads on as many connections as vrex-server's default.
    : backend_(firestore::postgres::openSharedBackend(database, backend::rules::RuleTable::allowAll(), {}, 8)),
      feed_(std::make_unique<firestore::postgres::SharedDocumentFeed>(backend_, database)),
      server_(QStringLiteral("vrex-bench"), QWebSocketServer::NonSecureMode)
{
    server::SessionOptions options;
    options.verifyIdToken = netBenchTokenUid;
    hub_ = std::make_unique<server::SessionHub>(backend_, std::move(options));
    spread_ = std::make_unique<server::AcceptSpread>(server::AcceptSpreadOptions{.processes = processes},
                                                     [this] { server_.pauseAccepting(); }, [this] { server_.resumeAccepting(); });
    // One signal may stand for several waiting connections, so the loop drains the queue until it
    // returns null. The hub takes ownership of each socket, and the spread then gets the session
    // count as it stands after that accept.
    QObject::connect(&server_, &QWebSocketServer::newConnection, &server_, [this] {
        while (QWebSocket* socket = server_.nextPendingConnection()) {
            hub_->accept(std::unique_ptr<QWebSocket>(socket));
            spread_->sessionOpened(static_cast<int>(hub_->sessionCount()));
        }
    });
    // A negative descriptor means this process opens its own socket; port 0 lets the system pick a
    // free one, which url() then reports.
    const bool listening =
        listeningSocket >= 0 ? server_.setSocketDescriptor(listeningSocket) : server_.listen(QHostAddress::LocalHost, 0);
    if (!listening) throw std::runtime_error("cannot listen: " + server_.errorString().toStdString());
}

ChannelServer::~ChannelServer()
{
    // The order matters: the spread's callbacks use server_, and the newConnection handler uses
    // hub_, so the server closes before the hub goes.
    spread_.reset();
    server_.close();
    hub_.reset();
}

QUrl ChannelServer::url() const
{
    return QUrl(QStringLiteral("ws://127.0.0.1:%1%2").arg(server_.serverPort()).arg(QLatin1String(firestore::wire::kChannelPath)));
}

ServerProcess::ServerProcess(const QString& database, int processes)
{
    // Errors show up on the parent's own stderr, leaving standard output as the pipe that carries
    // the port line.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kServeFlag), database, QString::number(processes)});
    if (!process_.waitForStarted(10000)) throw std::runtime_error("the server process did not start");
    static const QRegularExpression line(QStringLiteral("^port (\\d+)$"), QRegularExpression::MultilineOption);
    QByteArray output;
    while (!line.match(QString::fromUtf8(output)).hasMatch()) {
        // The 30 seconds limit each wait for more output, not the loop as a whole.
        if (!process_.waitForReadyRead(30000)) throw std::runtime_error("the server process did not say its port");
        output += process_.readAllStandardOutput();
    }
    url_ = QUrl(QStringLiteral("ws://127.0.0.1:%1%2")
                    .arg(line.match(QString::fromUtf8(output)).captured(1))
                    .arg(QLatin1String(firestore::wire::kChannelPath)));
}

ServerProcess::~ServerProcess()
{
    // The child sees end of input and quits its event loop; the kill is only for one that has not
    // ended after 10 seconds.
    process_.closeWriteChannel();
    if (!process_.waitForFinished(10000)) {
        process_.kill();
        process_.waitForFinished(10000);
    }
}

qint64 ServerProcess::residentBytes() const
{
    // This reads Linux's /proc for the child alone, without its workers, and gives 0 if the file
    // or the VmRSS line is absent. The kernel reports kB, so 2048 becomes 2097152 bytes.
    QFile status(QStringLiteral("/proc/%1/status").arg(process_.processId()));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    static const QRegularExpression rss(QStringLiteral("^VmRSS:\\s+(\\d+) kB"), QRegularExpression::MultilineOption);
    const auto match = rss.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLongLong() * 1024 : 0;
}

std::shared_ptr<firestore::remote::RemoteEngine> connectClient(const QUrl& url, const QString& uid)
{
    firestore::remote::RemoteOptions options;
    options.url = url;
    options.idToken = QStringLiteral("token:") + uid;
    auto engine = firestore::remote::RemoteEngine::create(std::move(options));
    // Spinning the event loop here lets the connection make progress while the caller waits.
    runEventsUntil([&] { return engine->isReady(); });
    return engine;
}

int serveDocuments(const QString& database, int processes)
{
    ChannelServer server(database, -1, processes);
    std::unique_ptr<server::WorkerProcesses> workers;
    if (processes > 1) {
        server::WorkerProcessesOptions options;
        options.program = QCoreApplication::applicationFilePath();
        options.arguments = {QString::fromLatin1(kServeWorkerFlag), database, QString::number(processes)};
        options.listeningSocket = server.listeningSocket();
        // This process serves too, so 4 processes means 3 workers.
        options.count = processes - 1;
        workers = std::make_unique<server::WorkerProcesses>(std::move(options));
        // The clients connect once the workers serve too, so they spread over all of them.
        workers->start();
        runEventsUntil([&] { return workers->allStarted(); });
    }
    std::printf("port %s\n", server.url().port() > 0 ? QByteArray::number(server.url().port()).constData() : "0");
    // Output to a pipe is buffered, so without the flush the parent would keep waiting for the
    // port.
    std::fflush(stdout);
    // The parent closes our input (or dies): then we end.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &input, [&input] {
        char buffer[256];
        // Input that arrives is discarded; only end of file or an error stops the server. The
        // notifier is disabled first because a closed pipe stays readable and would keep firing.
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
        }
    });
    return QCoreApplication::exec();
}

int serveDocumentsWorker(const QStringList& arguments)
{
    // Returns the argument following "--name", or an empty string when the name or its value is
    // missing.
    const auto option = [&](const char* name) {
        const qsizetype at = arguments.indexOf(QLatin1String("--") + QLatin1String(name));
        return at >= 0 ? arguments.value(at + 1) : QString();
    };
    if (arguments.isEmpty() || !server::followParentProcess(option(server::kWorkerParentOption).toLongLong())) return 1;
    ChannelServer served(arguments.front(), option(server::kWorkerSocketOption).toLongLong(), arguments.value(1).toInt());
    std::printf("%s\n", server::kWorkerServingLine);
    std::fflush(stdout);
    return QCoreApplication::exec();
}

}  // namespace vrex::bench::network
