/*
 * Runs real server programs as child processes for tests and connects signed-in clients to them.
 * ServerProcess wraps one process, gathers what it prints and learns its address from the line it
 * prints once it listens. ServerProcesses keeps several, each with a data folder under one
 * temporary root and all with the same keys, which are made before the first server starts.
 * Signing in and connecting need a server that was started before, because they use its announced
 * address and, for signing in, the shared identity key. Waits for servers and clients mostly run
 * the event loop, so network and process events go on arriving meanwhile.
 */
#include "tests/server/support/ServerProcesses.h"

#include "platform/crypto/Jwt.h"
#include "platform/crypto/SecretKeyFile.h"
#include "platform/crypto/SecureRandom.h"
#include "platform/firestore/wire/WireMessages.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

namespace vrex::testing {

namespace {

constexpr int kServerProcessKeyBytes = 32;
// Paths inside a data folder. The order matters: makeKeys keeps the first one as the key that
// signIn signs with.
const char* const kServerProcessKeyFiles[] = {"identity/signing.key", "auth/token.key"};

// Callers may pass a null error when they don't want the text.
void setServerProcessError(QString* error, const QString& text)
{
    if (error) *error = text;
}

}  // namespace

// Polls the condition and handles events in between, because a plain sleep on this thread would
// hold up the very signals the condition waits for.
bool serverWaitFor(const std::function<bool()>& condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        // Asks once more after the deadline, so a condition that came true at the last moment
        // still counts.
        if (deadline.hasExpired()) return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

QString builtServerProgram()
{
    return QStringLiteral(VREX_SERVER_PROGRAM);
}

// ---- ServerProcess

ServerProcess::ServerProcess(const QString& program, const QProcessEnvironment& environment,
                             const QStringList& arguments)
{
    process_.setProcessEnvironment(environment);
    process_.start(program, arguments);
    // The result isn't looked at here: a program that could not start is in state NotRunning,
    // which waitUntilListening reports with whatever was printed.
    process_.waitForStarted(10000);
}

ServerProcess::~ServerProcess()
{
    // Makes sure that no server outlives the test that started it, even when the test left early.
    if (process_.state() != QProcess::NotRunning) kill();
}

bool ServerProcess::waitUntilListening(int timeoutMs, QString* error)
{
    static const QRegularExpression startLine(
        QStringLiteral("vrex-server listening on (\\S+) \\(address \\S+ port (\\d+)"));
    QRegularExpressionMatch match;
    serverWaitFor(
        [&] {
            collect();
            // Searches everything gathered so far, not just the newest piece, as the line may
            // arrive in several reads.
            match = startLine.match(QString::fromUtf8(errors_));
            // Also stops when the process has ended, so a server that fails at once doesn't use up
            // the whole timeout.
            return match.hasMatch() || process_.state() == QProcess::NotRunning;
        },
        timeoutMs);
    // The match decides and not the result of the wait, which is also true for a process that
    // ended without listening.
    if (!match.hasMatch()) {
        setServerProcessError(error, QStringLiteral("vrex-server did not start listening: ") + errors());
        return false;
    }
    baseUrl_ = QUrl(match.captured(1));
    port_ = static_cast<quint16>(match.captured(2).toUInt());
    return true;
}

// Gives no value both on a timeout and after a crash; howItEnded tells them apart.
std::optional<int> ServerProcess::waitForExit(int timeoutMs)
{
    if (!serverWaitFor([&] { return process_.state() == QProcess::NotRunning; }, timeoutMs)) return std::nullopt;
    collect();
    if (process_.exitStatus() != QProcess::NormalExit) return std::nullopt;
    return process_.exitCode();
}

// Only asks the process to end and returns at once; use waitForExit to learn whether it did.
void ServerProcess::terminate()
{
    process_.terminate();
}

void ServerProcess::kill()
{
    process_.kill();
    // Waits for the process to be gone, so that its last output can be collected and its port and
    // files are free again.
    process_.waitForFinished(10000);
    collect();
}

bool ServerProcess::isRunning() const
{
    return process_.state() != QProcess::NotRunning;
}

qint64 ServerProcess::processId() const
{
    return process_.processId();
}

QString ServerProcess::howItEnded() const
{
    if (isRunning()) return QStringLiteral("running");
    // Qt gives a crashed process's signal as its exit code.
    if (process_.exitStatus() == QProcess::CrashExit)
        return QStringLiteral("crashed (signal %1)").arg(process_.exitCode());
    return QStringLiteral("exit code %1").arg(process_.exitCode());
}

// The same host and port as the base URL with the matching WebSocket scheme, https to wss and
// otherwise ws. It is usable only after waitUntilListening has succeeded, which sets the base URL.
QUrl ServerProcess::channelUrl() const
{
    QUrl url = baseUrl_;
    url.setScheme(url.scheme() == QLatin1String("https") ? QStringLiteral("wss") : QStringLiteral("ws"));
    url.setPath(QLatin1String(firestore::wire::kChannelPath));
    return url;
}

QString ServerProcess::errors()
{
    collect();
    return QString::fromUtf8(errors_);
}

QString ServerProcess::output()
{
    collect();
    return QString::fromUtf8(output_);
}

// Reading empties the process's buffers, so the text is appended to what was read before. It is
// kept as bytes and decoded only as a whole, which keeps a UTF-8 character split over two reads
// intact.
void ServerProcess::collect()
{
    errors_ += process_.readAllStandardError();
    output_ += process_.readAllStandardOutput();
}

// ---- ServerProcesses

ServerProcesses::ServerProcesses(ServerProcessesOptions options) : options_(std::move(options)) {}

ServerProcesses::~ServerProcesses()
{
    // Ends the processes before the members are destroyed, so no server is still writing to its
    // data folder when the temporary root goes.
    servers_.clear();
}

QProcessEnvironment ServerProcesses::environment(int index) const
{
    // Begins with the test's own environment, so the program still finds things such as its
    // libraries; the values below replace any of the same name.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VREX_SERVER_DATABASE"), options_.database);
    env.insert(QStringLiteral("VREX_SERVER_DATA_DIR"), dataFolder(index));
    env.insert(QStringLiteral("VREX_SERVER_ADDRESS"), QStringLiteral("127.0.0.1"));
    // Port 0 lets the system pick a free port, so servers and test runs side by side don't
    // collide.
    env.insert(QStringLiteral("VREX_SERVER_PORT"), QStringLiteral("0"));
    env.insert(QStringLiteral("VREX_SERVER_OAUTH_CLIENT_ID"), options_.oauthClientId);
    if (secure()) {
        env.insert(QStringLiteral("VREX_SERVER_CERTIFICATE"), options_.certificateFile);
        env.insert(QStringLiteral("VREX_SERVER_KEY"), options_.keyFile);
    }
    if (!options_.ownerAccountEmails.isEmpty())
        env.insert(QStringLiteral("VREX_SERVER_OWNER_ACCOUNT_EMAILS"),
                   options_.ownerAccountEmails.join(QLatin1Char(',')));
    // Comes last so that a test can replace any of the values above.
    for (const QString& key : options_.extraEnvironment.keys()) env.insert(key, options_.extraEnvironment.value(key));
    return env;
}

QString ServerProcesses::dataFolder(int index) const
{
    return root_.filePath(QStringLiteral("server-%1").arg(index));
}

// Runs the program with --init on the first server's data folder and waits for it to end. A
// timeout or a crash gives no code, which doesn't equal 0 and so counts as a failure.
bool ServerProcesses::initDatabase(QString* error)
{
    ServerProcess init(options_.program, environment(0), {QStringLiteral("--init")});
    const auto code = init.waitForExit(options_.waitMs);
    if (code == 0) return true;
    setServerProcessError(error, QStringLiteral("vrex-server --init failed: ") + init.errors());
    return false;
}

ServerCommandRun ServerProcesses::runCommand(int index, const QStringList& arguments, const QByteArray& input)
{
    QProcessEnvironment env = environment(index);
    // A running server's port, so a link names the server as it listens.
    if (index < size() && server(index).isRunning())
        env.insert(QStringLiteral("VREX_SERVER_PORT"), QString::number(server(index).port()));
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(options_.program, arguments);
    // Its exit code is set only after a normal exit, so a failed start, a timeout and a crash all
    // leave it at its initial value.
    ServerCommandRun run;
    if (!process.waitForStarted(options_.waitMs)) return run;
    process.write(input);
    // Gives the command an end of input, without which one that reads to the end would wait until
    // the timeout.
    process.closeWriteChannel();
    serverWaitFor([&] { return process.state() == QProcess::NotRunning; }, options_.waitMs);
    run.output = QString::fromUtf8(process.readAllStandardOutput());
    run.errors = QString::fromUtf8(process.readAllStandardError());
    if (process.state() == QProcess::NotRunning && process.exitStatus() == QProcess::NormalExit) run.exitCode = process.exitCode();
    return run;
}

// One set of keys, made in the first server's folder and copied to each other's before it starts.
bool ServerProcesses::makeKeys(QString* error)
{
    // Once the identity key is held, later launches skip this and go on with the same keys.
    if (!identityKey_.isEmpty()) return true;
    if (!root_.isValid()) {
        setServerProcessError(error, QStringLiteral("no temporary folder for the servers' data"));
        return false;
    }
    const QDir first(dataFolder(0));
    for (const char* file : kServerProcessKeyFiles) {
        const auto key =
            crypto::SecretKeyFile::loadOrCreate(first.filePath(QLatin1String(file)), kServerProcessKeyBytes, error);
        if (!key) return false;
        // Compares pointers, not text, which works because the loop walks the very array whose
        // first element it is compared with.
        if (file == kServerProcessKeyFiles[0]) identityKey_ = *key;
    }
    return true;
}

// An index below size() replaces that server and any other appends a new one. The keys must be in
// the folder before the process starts, or the server would not share them with the others.
bool ServerProcesses::launch(int index, std::optional<quint16> port, QString* error)
{
    // Owner-only, as a server wants its data folder.
    const QDir folder(dataFolder(index));
    QDir().mkpath(folder.path());
    QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!makeKeys(error)) return false;
    if (index > 0) {
        const QDir first(dataFolder(0));
        for (const char* file : kServerProcessKeyFiles) {
            const QString target = folder.filePath(QLatin1String(file));
            // On a restart the key is already there, and QFile::copy would fail on an existing
            // target.
            if (QFile::exists(target)) continue;
            const QString subfolder = QFileInfo(target).absolutePath();
            QDir().mkpath(subfolder);
            QFile::setPermissions(subfolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            if (!QFile::copy(first.filePath(QLatin1String(file)), target) ||
                !QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
                setServerProcessError(error, QStringLiteral("cannot copy the servers' key to ") + target);
                return false;
            }
        }
    }
    QProcessEnvironment env = environment(index);
    // Set after environment() was built, so a given port wins over the 0 there and over
    // extraEnvironment.
    if (port) env.insert(QStringLiteral("VREX_SERVER_PORT"), QString::number(*port));
    auto server = std::make_unique<ServerProcess>(options_.program, env, QStringList());
    const bool listening = server->waitUntilListening(options_.waitMs, error);
    // The server is kept even if it never listened, so that its output and the way it ended can
    // still be examined.
    if (index < size()) {
        servers_[index] = std::move(server);
    } else {
        servers_.push_back(std::move(server));
    }
    return listening;
}

bool ServerProcesses::start(int count, QString* error)
{
    for (int i = 0; i < count; ++i) {
        // size() grows with each launch, so the new servers are added behind those already there:
        // start(2) after start(1) makes numbers 1 and 2. The first failure ends the loop and
        // leaves the earlier ones running.
        if (!launch(size(), std::nullopt, error)) return false;
    }
    return true;
}

// True only if the server was running and ended with exit code 0 within the limit. One that
// doesn't end in time is killed, so it is gone either way.
bool ServerProcesses::stop(int index)
{
    ServerProcess& process = server(index);
    if (!process.isRunning()) return false;
    process.terminate();
    const auto code = process.waitForExit(options_.waitMs);
    if (!code) process.kill();
    return code == 0;
}

void ServerProcesses::kill(int index)
{
    server(index).kill();
}

bool ServerProcesses::restart(int index, QString* error)
{
    // Read before launch replaces the object. Keeping the port lets clients that hold the old URL
    // reach the server again; a port of 0 means none is known, and a new one is picked.
    const quint16 port = server(index).port();
    // The old process must be gone first, or the new one could not listen on the same port.
    if (server(index).isRunning()) stop(index);
    return launch(index, port ? std::optional<quint16>(port) : std::nullopt, error);
}

std::optional<SignedInUser> ServerProcesses::signIn(int index, const QString& subject, const QString& email,
                                                    QString* error)
{
    ServerProcess& process = server(index);
    // What this servers' identity provider would hand the app after the person signed in there.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Signed with the servers' shared identity key, so it needs an earlier launch. The issuer is
    // the server's own URL and the audience the client id it was started with. The token lasts 300
    // seconds, and the random jti makes each one different even for the same person within one
    // second.
    const QString providerToken = crypto::signJwt(QJsonObject{{QStringLiteral("iss"), process.baseUrl().toString()},
                                                              {QStringLiteral("aud"), options_.oauthClientId},
                                                              {QStringLiteral("sub"), subject},
                                                              {QStringLiteral("email"), email},
                                                              {QStringLiteral("email_verified"), true},
                                                              {QStringLiteral("name"), subject},
                                                              {QStringLiteral("iat"), crypto::jwtTime(now)},
                                                              {QStringLiteral("exp"), crypto::jwtTime(now) + 300},
                                                              {QStringLiteral("jti"), crypto::randomToken(16)}},
                                                  identityKey_);
    QNetworkAccessManager network;
    QNetworkRequest request(process.baseUrl().resolved(QUrl(QStringLiteral("/v1/auth/signIn"))));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    if (secure()) request.setSslConfiguration(options_.clientTls);
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("providerId"), QStringLiteral("google.com")},
                                                      {QStringLiteral("idToken"), providerToken}})
                                .toJson(QJsonDocument::Compact);
    // Declared after the network manager and therefore destroyed before it.
    std::unique_ptr<QNetworkReply> reply(network.post(request, body));
    if (!serverWaitFor([&] { return reply->isFinished(); }, options_.waitMs)) {
        setServerProcessError(error, QStringLiteral("the sign-in was not answered in time"));
        return std::nullopt;
    }
    // Is 0 when there was no HTTP answer, as after a refused connection, so that case ends in the
    // error below as well.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray answer = reply->readAll();
    // An answer that is not a JSON object turns into an empty one, which leaves the uid and the
    // tokens empty and is caught by the next check.
    const QJsonObject json = QJsonDocument::fromJson(answer).object();
    SignedInUser user{json.value(QStringLiteral("user")).toObject().value(QStringLiteral("uid")).toString(),
                      json.value(QStringLiteral("idToken")).toString(),
                      json.value(QStringLiteral("refreshToken")).toString()};
    if (status != 200 || user.uid.isEmpty() || user.idToken.isEmpty()) {
        setServerProcessError(error,
                              QStringLiteral("the sign-in answered %1: %2").arg(status).arg(QString::fromUtf8(answer)));
        return std::nullopt;
    }
    return user;
}

std::shared_ptr<firestore::remote::RemoteEngine> ServerProcesses::connect(int index, std::optional<QString> idToken,
                                                                          QString* error,
                                                                          firestore::remote::RemoteOptions options)
{
    // The URL and the token replace whatever the given options hold; the other options are passed
    // on as they are.
    options.url = server(index).channelUrl();
    options.idToken = std::move(idToken);
    auto engine = firestore::remote::RemoteEngine::create(std::move(options));
    // A refused token is an answer: no need to wait out the limit for it.
    if (!serverWaitFor([&] { return engine->isReady() || engine->helloRefused(); }, options_.waitMs)) {
        setServerProcessError(
            error, QStringLiteral("the server did not answer the client's hello: ") + server(index).errors());
        return nullptr;
    }
    // The wait also ends on a refusal, so the two outcomes have to be told apart here.
    if (!engine->isReady()) {
        setServerProcessError(error, QStringLiteral("the server refused the client's token"));
        return nullptr;
    }
    return engine;
}

}  // namespace vrex::testing
