// Real vrex-server processes on loopback over one database, for tests and benchmarks: the schema
// made once (`vrex-server --init`), N servers started, stopped, killed and started again, users
// signed in through a server's token routes and network clients of a server.
#pragma once

#include "platform/firestore/remote/RemoteEngine.h"
#include "tests/support/TemporaryFolders.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vrex::testing {

// Pumps this thread's events until the condition holds or the deadline passes; answers the
// condition. Waits for events, never sleeps.
bool serverWaitFor(const std::function<bool()>& condition, int timeoutMs);

// The vrex-server program of this build.
QString builtServerProgram();

struct ServerProcessesOptions {
    QString database;  // libpq connection string
    QString program = builtServerProgram();
    // TLS when both are set (else plain ws:// and http:// on 127.0.0.1).
    QString certificateFile;
    QString keyFile;
    // What this process trusts when it talks to the servers over TLS.
    QSslConfiguration clientTls = QSslConfiguration::defaultConfiguration();
    QStringList ownerAccountEmails;
    QString oauthClientId = QStringLiteral("vrex-server-tests");
    // Further settings for every server (VREX_SERVER_… = value).
    QProcessEnvironment extraEnvironment;
    // How long a start, a stop or a sign-in may take.
    int waitMs = 20000;
};

// One run of vrex-server. Its output is collected while this thread's events are pumped (a server
// whose output pipe is full waits: pump events now and then in long runs).
class ServerProcess {
public:
    ServerProcess(const QString& program, const QProcessEnvironment& environment, const QStringList& arguments);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Waits for the start line; false (with the reason and the server's output) when it ended or
    // did not log it in time.
    bool waitUntilListening(int timeoutMs, QString* error);
    // The exit code once it ended by itself or by SIGTERM (none: still running, or it crashed or
    // was killed).
    std::optional<int> waitForExit(int timeoutMs);

    void terminate();  // SIGTERM
    void kill();       // SIGKILL, waiting until it is gone
    bool isRunning() const;
    qint64 processId() const;
    // How it ended ("exit code 0", "crashed (signal 11)"), or "running".
    QString howItEnded() const;

    // Valid once listening.
    quint16 port() const { return port_; }
    QUrl baseUrl() const { return baseUrl_; }  // as the server names itself (the ID tokens' issuer)
    QUrl channelUrl() const;

    QString errors();  // standard error so far
    QString output();  // standard output so far

private:
    void collect();

    QProcess process_;
    QByteArray errors_;
    QByteArray output_;
    quint16 port_ = 0;
    QUrl baseUrl_;
};

// A user signed in through a server's token routes.
struct SignedInUser {
    QString uid;
    QString idToken;
    QString refreshToken;
};

// What an operator's command of the program did.
struct ServerCommandRun {
    std::optional<int> exitCode;  // none: it did not end in time, or crashed
    QString output;
    QString errors;
};

// N servers of one database. Every server has a data folder of its own holding copies of one set
// of keys, so an ID token made by any of them is good at all of them. Servers still running at the
// end are killed.
class ServerProcesses {
public:
    explicit ServerProcesses(ServerProcessesOptions options);
    ~ServerProcesses();
    ServerProcesses(const ServerProcesses&) = delete;
    ServerProcesses& operator=(const ServerProcesses&) = delete;

    // `vrex-server --init` on the database; false with the reason.
    bool initDatabase(QString* error);
    // Starts `count` more servers on free ports, each waited for until it listens.
    bool start(int count, QString* error);
    int size() const { return static_cast<int>(servers_.size()); }
    ServerProcess& server(int index) { return *servers_.at(index); }

    // SIGTERM, waiting until it ends; true when it ended cleanly (exit code 0).
    bool stop(int index);
    // SIGKILL, waiting until it is gone.
    void kill(int index);
    // Starts the server again (stopping it first if it runs) with its data folder and its port.
    bool restart(int index, QString* error);

    // The settings server `index` runs with.
    QProcessEnvironment environment(int index) const;
    // A server's data folder.
    QString dataFolder(int index) const;

    // Signs a person in through server `index` (`subject` is their identity at this servers'
    // identity provider, whose key the data folders hold): their account is made at the first
    // sign-in. None, with the reason, when the server refuses.
    std::optional<SignedInUser> signIn(int index, const QString& subject, const QString& email, QString* error);

    // Runs `vrex-server <arguments>` with server `index`'s settings (and its port, once it runs),
    // `input` on its standard input, until it ends.
    ServerCommandRun runCommand(int index, const QStringList& arguments, const QByteArray& input = {});

    // A network client of server `index`, signed in with `idToken` (or signed out), once the server
    // answered its hello; nullptr with the reason when it did not in time. With TLS it trusts what
    // the options' clientTls trusts (set it as the default configuration before calling).
    std::shared_ptr<firestore::remote::RemoteEngine> connect(int index, std::optional<QString> idToken, QString* error,
                                                             firestore::remote::RemoteOptions options = {});

private:
    bool makeKeys(QString* error);
    bool launch(int index, std::optional<quint16> port, QString* error);
    bool secure() const { return !options_.certificateFile.isEmpty() && !options_.keyFile.isEmpty(); }

    ServerProcessesOptions options_;
    vrex::testing::TemporaryDir root_;
    QByteArray identityKey_;
    std::vector<std::unique_ptr<ServerProcess>> servers_;
};

}  // namespace vrex::testing
