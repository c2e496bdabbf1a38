/*
 * Gives a test process its own PostgreSQL server, reached through a socket in a temporary folder.
 * The first call of shared finds the programs, makes sure the build's template cluster exists,
 * copies it and starts postgres on the copy; later calls return the same server or the same
 * failure. Callers then take a fresh database each from createDatabase. Missing programs give null
 * and a reason, so tests can skip, while a server that is installed but fails throws. stop and
 * start work on the same data folder, whereas discard ends the server for good at exit.
 */
#include "tests/support/PrivatePostgres.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>

#include <libpq-fe.h>

#include <filesystem>
#include <mutex>
#include <stdexcept>

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#ifndef VREX_POSTGRES_TEMPLATE_DIR
#error "VREX_POSTGRES_TEMPLATE_DIR names the build's template cluster"
#endif

namespace vrex::testing {

namespace {

// The cluster's superuser (initdb -U), whoever runs the programs.
constexpr const char* kPrivatePgUser = "vrex";

// Who runs initdb and postgres: both refuse root, so a root test process hands them to the
// `postgres` system user.
struct PrivatePgAccount {
    // uid and gid count only when this is set; otherwise the zeros are not applied and the
    // programs run as the test's own user.
    bool dropToPostgres = false;
    uid_t uid = 0;
    gid_t gid = 0;
};

// Leaves the account untouched and succeeds for an ordinary user. It fails only for root on a
// system without a postgres user.
bool privatePgAccount(PrivatePgAccount* account, QString* whyNot)
{
    if (::geteuid() != 0) return true;
    const passwd* entry = ::getpwnam("postgres");
    if (!entry) {
        *whyNot = QStringLiteral("tests run as root and there is no `postgres` user to run PostgreSQL as");
        return false;
    }
    account->dropToPostgres = true;
    // Copied at once, because getpwnam's entry lies in static storage that a later lookup may
    // overwrite.
    account->uid = entry->pw_uid;
    account->gid = entry->pw_gid;
    return true;
}

// Runs in the child between fork and exec: only system calls here.
void preparePrivatePgChild(QProcess& process, const PrivatePgAccount& account)
{
    // Captured by value: the modifier stays with the process object, and server_ outlives the
    // local account of startServer.
    const PrivatePgAccount copy = account;
    process.setChildProcessModifier([copy] {
        if (copy.dropToPostgres) {
            // The order matters: once setuid has given up root, the groups could no longer be
            // changed. _exit leaves the child without running the exit handlers it inherited from
            // the test process.
            if (::setgroups(0, nullptr) != 0 || ::setgid(copy.gid) != 0 || ::setuid(copy.uid) != 0) ::_exit(126);
        }
        // After the change of user, which clears it: a test process that dies (ctest's time-out
        // kills it) takes its server along, immediately.
        ::prctl(PR_SET_PDEATHSIG, SIGQUIT);
        // The parent may have died before prctl took effect, and then no signal would ever come; a
        // child already handed to process 1 ends itself.
        if (::getppid() == 1) ::_exit(125);
    });
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LC_ALL outweighs the other locale variables, so messages quoted in failures do not depend on
    // the machine's language. PGDATA goes so that the folder given with -D is the only one named.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    environment.remove(QStringLiteral("PGDATA"));
    process.setProcessEnvironment(environment);
}

// Does nothing unless the programs run as another user. Throws at the first entry it cannot
// change, so the tree may be left partly handed over.
void chownPrivatePgTree(const QString& path, const PrivatePgAccount& account)
{
    if (!account.dropToPostgres) return;
    namespace fs = std::filesystem;
    const fs::path root = path.toStdString();
    // lchown changes a symbolic link itself, not what it points to. The root needs its own call
    // because the iterator below yields only what lies inside it.
    if (::lchown(root.c_str(), account.uid, account.gid) != 0)
        throw std::runtime_error("cannot hand " + root.string() + " to the postgres user");
    if (!fs::is_directory(root)) return;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        if (::lchown(entry.path().c_str(), account.uid, account.gid) != 0)
            throw std::runtime_error("cannot hand " + entry.path().string() + " to the postgres user");
    }
}

// Tries the named folder, then the preferred installation, then what pg_config reports. The result
// is empty, with whyNot filled, when none holds both programs.
QString findPrivatePgBinaries(QString* whyNot)
{
    const auto complete = [](const QString& folder) {
        return QFileInfo(folder + QStringLiteral("/initdb")).isExecutable()
            && QFileInfo(folder + QStringLiteral("/postgres")).isExecutable();
    };
    // A setting names the folder outright (another installation, or none to test the skip).
    const QString named = qEnvironmentVariable("VREX_POSTGRES_BIN");
    // A named folder is final: if it lacks a program the search ends here and does not fall back
    // to an installed PostgreSQL.
    if (!named.isEmpty()) {
        if (complete(named)) return named;
        *whyNot = QStringLiteral("VREX_POSTGRES_BIN (%1) holds no initdb and postgres").arg(named);
        return {};
    }
    const QString preferred = QStringLiteral("/usr/lib/postgresql/15/bin");
    if (complete(preferred)) return preferred;
    const QString pgConfig = QStandardPaths::findExecutable(QStringLiteral("pg_config"));
    if (!pgConfig.isEmpty()) {
        QProcess process;
        process.start(pgConfig, {QStringLiteral("--bindir")});
        if (process.waitForFinished(10'000) && process.exitCode() == 0) {
            // pg_config ends its answer with a newline, which would spoil the path if it were not
            // trimmed.
            const QString folder = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
            if (complete(folder)) return folder;
        }
    }
    *whyNot = QStringLiteral("PostgreSQL's initdb and postgres are in neither %1 nor pg_config --bindir "
                             "(scripts/setup installs them)")
                  .arg(preferred);
    return {};
}

QString privatePgLogTail(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray all = file.readAll();
    // At most the last 2000 bytes, where the reason for a failed start usually stands; a shorter
    // log comes whole.
    return QString::fromUtf8(all.right(2000)).trimmed();
}

// How the template is made; a template made otherwise (or by other programs) is made again.
QStringList privatePgInitdbOptions()
{
    // One-megabyte WAL segments keep the copy each process makes small.
    return {QStringLiteral("-U"),       QString::fromLatin1(kPrivatePgUser), QStringLiteral("-E"),
            QStringLiteral("UTF8"),     QStringLiteral("--locale=C"),        QStringLiteral("-A"),
            QStringLiteral("trust"),    QStringLiteral("--wal-segsize=1"),   QStringLiteral("--no-sync"),
            QStringLiteral("--no-instructions")};
}

// Joins the program folder and the initdb options, so a change to either no longer matches the
// stored mark and the template is rebuilt.
QByteArray privatePgTemplateMark(const QString& bin)
{
    return (bin + QLatin1Char('\n') + privatePgInitdbOptions().join(QLatin1Char(' '))).toUtf8();
}

// The build's one initdb: made under a lock (test processes start in parallel), then only copied.
bool ensurePrivatePgTemplate(const QString& bin, const PrivatePgAccount& account, QString* whyNot)
{
    const QString templateFolder = QStringLiteral(VREX_POSTGRES_TEMPLATE_DIR);
    // The mark lies beside the template folder, not in it, so it is not copied into the clusters.
    const QString readyMark = templateFolder + QStringLiteral(".ready");
    // The lock file lies in this folder, so it has to exist before locking.
    QDir().mkpath(QFileInfo(templateFolder).absolutePath());
    QLockFile lock(templateFolder + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);  // stale only when its holder died, however long initdb takes
    if (!lock.lock()) {
        *whyNot = QStringLiteral("cannot lock %1.lock").arg(templateFolder);
        return false;
    }
    {
        QFile mark(readyMark);
        // All three must hold: a mark, the same programs and options, and a cluster that is still
        // there, as the folder may have been deleted while its mark stayed.
        if (mark.open(QIODevice::ReadOnly) && mark.readAll() == privatePgTemplateMark(bin)
            && QFileInfo::exists(templateFolder + QStringLiteral("/PG_VERSION")))
            return true;
    }
    // The mark goes first: if anything below fails or the process is killed, no mark vouches for a
    // half-made template and the next process starts over.
    QFile::remove(readyMark);
    QDir(templateFolder).removeRecursively();

    // initdb writes where its user may reach (the build folder's parents may be closed to it);
    // the result is copied into the build folder after.
    OwnedTemporaryFolder staging(QStringLiteral("/tmp"), QStringLiteral("vrex-pg-initdb-"));
    if (!staging.isValid()) {
        *whyNot = QStringLiteral("cannot make a temporary folder for initdb");
        return false;
    }
    // Must come before initdb, which creates the data folder inside this one as the other user.
    chownPrivatePgTree(staging.path(), account);
    const QString stagedData = staging.filePath(QStringLiteral("data"));
    QProcess initdb;
    preparePrivatePgChild(initdb, account);
    initdb.setWorkingDirectory(staging.path());
    // Errors arrive in the same channel as the output, so the readAll below has the full text for
    // the message.
    initdb.setProcessChannelMode(QProcess::MergedChannels);
    initdb.start(bin + QStringLiteral("/initdb"),
                 QStringList{QStringLiteral("-D"), stagedData} + privatePgInitdbOptions());
    // Also false when initdb could not be started or takes longer than two minutes.
    if (!initdb.waitForFinished(120'000) || initdb.exitStatus() != QProcess::NormalExit || initdb.exitCode() != 0) {
        *whyNot = QStringLiteral("initdb failed: %1").arg(QString::fromLocal8Bit(initdb.readAll()).trimmed());
        return false;
    }
    namespace fs = std::filesystem;
    const QString partial = templateFolder + QStringLiteral(".partial");
    // A leftover from an interrupted copy would make the files collide with the new ones.
    QDir(partial).removeRecursively();
    std::error_code error;
    fs::copy(stagedData.toStdString(), partial.toStdString(), fs::copy_options::recursive | fs::copy_options::copy_symlinks,
             error);
    // Copied under another name first, then renamed beside it in one step, so the final name does
    // not stand for a partial copy.
    if (!error) fs::rename(partial.toStdString(), templateFolder.toStdString(), error);
    if (error) {
        *whyNot = QStringLiteral("cannot keep the template cluster in %1: %2")
                      .arg(templateFolder, QString::fromStdString(error.message()));
        return false;
    }
    // Written last, once the template is complete, because the mark is what lets other processes
    // skip the work.
    QFile mark(readyMark);
    const QByteArray markText = privatePgTemplateMark(bin);
    if (!mark.open(QIODevice::WriteOnly | QIODevice::Truncate) || mark.write(markText) != markText.size()) {
        *whyNot = QStringLiteral("cannot write %1").arg(readyMark);
        return false;
    }
    return true;
}

// Guards the instance and the reason below. It is not recursive, so code that holds it must not
// call shared, unavailableReason or releaseShared.
std::mutex& privatePgMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<PrivatePostgres>& privatePgInstance()
{
    static std::shared_ptr<PrivatePostgres> instance;
    return instance;
}

// Filled only when the programs or the postgres user are missing; it stays empty after a real
// failure.
QString& privatePgReason()
{
    static QString reason;
    return reason;
}

}  // namespace

// At the application's end, while QProcess still works.
void PrivatePostgres::releaseShared()
{
    std::shared_ptr<PrivatePostgres> instance;
    {
        const std::lock_guard lock(privatePgMutex());
        // Taken out under the lock but ended outside it, as ending the server can take seconds. A
        // later call of shared gets null, because its one attempt is already spent.
        instance = std::move(privatePgInstance());
    }
    // Called outright instead of waiting for the last reference, since a test may still hold one
    // at exit.
    if (instance) instance->discard();
}

// Has three outcomes: the server, null with a reason when PostgreSQL is not available, or an
// exception when it is available but did not work.
std::shared_ptr<PrivatePostgres> PrivatePostgres::shared(QString* whyNot)
{
    const std::lock_guard lock(privatePgMutex());
    static bool tried = false;
    static QString failure;
    if (!tried) {
        // Set before the attempt, so a failed start is not repeated, with its long waits, by every
        // later test.
        tried = true;
        QString reason;
        bool missing = false;
        privatePgInstance() = make(&reason, &missing);
        if (privatePgInstance()) {
            // Decided at the first call: with an application the server ends while that is being
            // destroyed, otherwise at process exit.
            if (QCoreApplication::instance())
                qAddPostRoutine(&PrivatePostgres::releaseShared);
            else
                std::atexit(&PrivatePostgres::releaseShared);
        } else if (missing) {
            privatePgReason() = reason;
        } else {
            failure = reason;
        }
    }
    // Installed but not working is a fault to see, never a reason to skip.
    if (!failure.isEmpty()) throw std::runtime_error("the private PostgreSQL failed: " + failure.toStdString());
    // The reason is repeated on every call, so each test that skips can give it.
    if (!privatePgInstance() && whyNot) *whyNot = privatePgReason();
    return privatePgInstance();
}

QString PrivatePostgres::unavailableReason()
{
    const std::lock_guard lock(privatePgMutex());
    return privatePgReason();
}

std::shared_ptr<PrivatePostgres> PrivatePostgres::make(QString* whyNot, bool* missing)
{
    std::shared_ptr<PrivatePostgres> server(new PrivatePostgres);
    server->binFolder_ = findPrivatePgBinaries(whyNot);
    PrivatePgAccount account;
    // Only these two cases count as missing. A failure further down leaves the flag alone, which
    // shared turns into an exception.
    if (server->binFolder_.isEmpty() || !privatePgAccount(&account, whyNot)) {
        *missing = true;
        return nullptr;
    }
    if (!server->prepare(whyNot) || !server->startServer(whyNot)) return nullptr;
    return server;
}

// Brings the data folder into being: template first, then this process's own copy, then its owner.
// startServer relies on the folders set here.
bool PrivatePostgres::prepare(QString* whyNot)
{
    QElapsedTimer timer;
    timer.start();
    PrivatePgAccount account;
    if (!privatePgAccount(&account, whyNot)) return false;
    if (!ensurePrivatePgTemplate(binFolder_, account, whyNot)) return false;
    if (!folder_.isValid()) {
        *whyNot = QStringLiteral("cannot make a temporary folder for PostgreSQL");
        return false;
    }
    // The socket lies directly in the temporary folder and the data in a subfolder, so handing
    // over this one tree covers both.
    socketFolder_ = folder_.path();
    dataFolder_ = folder_.filePath(QStringLiteral("data"));
    std::error_code error;
    std::filesystem::copy(QStringLiteral(VREX_POSTGRES_TEMPLATE_DIR).toStdString(), dataFolder_.toStdString(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks,
                          error);
    if (error) {
        *whyNot = QStringLiteral("cannot copy the template cluster: %1").arg(QString::fromStdString(error.message()));
        return false;
    }
    try {
        // Files copied by root belong to root, and postgres refuses a data folder that its user
        // does not own.
        chownPrivatePgTree(socketFolder_, account);
    } catch (const std::exception& failure) {
        *whyNot = QString::fromUtf8(failure.what());
        return false;
    }
    // Assigned here and added to in startServer, so after a first start it covers the template,
    // the copy and the launch.
    startDuration_ = std::chrono::milliseconds(timer.elapsed());
    return true;
}

// Used for the first start and for restarts alike. On failure server_ is empty again, so isRunning
// tells the truth and start may be tried once more.
bool PrivatePostgres::startServer(QString* whyNot)
{
    QElapsedTimer timer;
    timer.start();
    PrivatePgAccount account;
    if (!privatePgAccount(&account, whyNot)) return false;
    const QString log = folder_.filePath(QStringLiteral("postgres.log"));
    server_ = std::make_unique<QProcess>();
    preparePrivatePgChild(*server_, account);
    server_->setWorkingDirectory(socketFolder_);
    // Appends, so the log of an earlier run survives a stop and start.
    server_->setStandardOutputFile(log, QIODevice::Append);
    server_->setStandardErrorFile(log, QIODevice::Append);
    // The postmaster is a direct child, never a daemon, so that it dies with the test process.
    server_->start(binFolder_ + QStringLiteral("/postgres"),
                   {QStringLiteral("-D"), dataFolder_, QStringLiteral("-k"), socketFolder_, QStringLiteral("-c"),
                    QStringLiteral("listen_addresses="), QStringLiteral("-c"), QStringLiteral("fsync=off"),
                    QStringLiteral("-c"), QStringLiteral("synchronous_commit=off"), QStringLiteral("-c"),
                    QStringLiteral("full_page_writes=off"), QStringLiteral("-c"), QStringLiteral("max_connections=100"),
                    QStringLiteral("-c"), QStringLiteral("shared_buffers=16MB"), QStringLiteral("-c"),
                    QStringLiteral("autovacuum=off")});
    // Says only that the program was launched; whether it takes connections is settled by the ping
    // loop below.
    if (!server_->waitForStarted(30'000)) {
        *whyNot = QStringLiteral("postgres did not start: %1").arg(server_->errorString());
        server_.reset();
        return false;
    }
    const QByteArray ping = connectionString(QStringLiteral("postgres")).toUtf8();
    const QDeadlineTimer deadline(60'000);
    // PQping needs no login and reports a server that is still starting as not yet ready, so the
    // loop goes on until connections are accepted.
    while (PQping(ping.constData()) != PQPING_OK) {
        // A short bounded poll: waitForFinished both paces it and notices a server that gave up.
        if (server_->waitForFinished(10) || deadline.hasExpired()) {
            *whyNot = QStringLiteral("postgres did not come up: %1").arg(privatePgLogTail(log));
            stop();
            return false;
        }
    }
    // Added, not assigned, to keep the time prepare has measured.
    startDuration_ += std::chrono::milliseconds(timer.elapsed());
    return true;
}

PrivatePostgres::~PrivatePostgres() { discard(); }

// Runs from releaseShared and again from the destructor; the second time server_ is empty and
// nothing happens.
void PrivatePostgres::discard()
{
    // The folder goes with it: nothing need be written back, so no shutdown checkpoint either.
    if (server_ && server_->state() != QProcess::NotRunning) {
        ::kill(static_cast<pid_t>(server_->processId()), SIGQUIT);  // immediate shutdown
        // Ten seconds for the immediate shutdown, then a forced kill. The wait after it collects
        // the killed process and returns at once if it had already ended.
        if (!server_->waitForFinished(10'000)) server_->kill();
        server_->waitForFinished(10'000);
    }
    server_.reset();
}

bool PrivatePostgres::isRunning() const { return server_ && server_->state() != QProcess::NotRunning; }

// Zero when no server runs, so a caller must check before using it as the target of a signal.
qint64 PrivatePostgres::serverProcessId() const { return isRunning() ? server_->processId() : 0; }

// Unlike discard it leaves the data folder usable: a fast shutdown ends the sessions and writes
// everything back, so start finds the same databases.
void PrivatePostgres::stop()
{
    if (!server_) return;
    if (server_->state() != QProcess::NotRunning) {
        ::kill(static_cast<pid_t>(server_->processId()), SIGINT);  // fast shutdown
        // Each step is harsher than the last: 60 seconds for the fast shutdown, 10 for the
        // immediate one, then a kill with 10 more, so about 80 seconds at worst. After the harsher
        // ones the next start has to recover from the WAL.
        if (!server_->waitForFinished(60'000)) {
            ::kill(static_cast<pid_t>(server_->processId()), SIGQUIT);  // immediate shutdown
            if (!server_->waitForFinished(10'000)) server_->kill();
            server_->waitForFinished(10'000);
        }
    }
    server_.reset();
}

void PrivatePostgres::start()
{
    if (isRunning()) return;
    // startServer adds to this, so it is cleared first; after a restart it shows that launch
    // alone.
    startDuration_ = std::chrono::milliseconds(0);
    QString whyNot;
    // Skips prepare on purpose of keeping the data: a new copy of the template would lose the
    // databases made so far.
    if (!startServer(&whyNot)) throw std::runtime_error(whyNot.toStdString());
}

QString PrivatePostgres::connectionString(const QString& database) const
{
    // A host that begins with a slash is read by libpq as the folder of a Unix socket. The port
    // then only forms part of the socket's file name, so servers of parallel test processes do not
    // clash over it.
    return QStringLiteral("host='%1' port=5432 user=%2 dbname='%3'")
        .arg(socketFolder_, QString::fromLatin1(kPrivatePgUser), database);
}

QString PrivatePostgres::createDatabase()
{
    // Counted up before use, so after four calls' worth of count the next name is vrex_test_5. A
    // failed call uses up its number too.
    const QString name = QStringLiteral("vrex_test_%1").arg(++databases_);
    const QByteArray admin = connectionString(QStringLiteral("postgres")).toUtf8();
    PGconn* connection = PQconnectdb(admin.constData());
    if (PQstatus(connection) != CONNECTION_OK) {
        // Copied before PQfinish, which frees the text. A connection object has to be finished
        // even when connecting failed.
        const std::string message = PQerrorMessage(connection);
        PQfinish(connection);
        throw std::runtime_error("cannot reach the private PostgreSQL: " + message);
    }
    // The name is made here, never taken from outside: it can go into the statement as it is.
    const QByteArray statement = "CREATE DATABASE " + name.toUtf8() + " TEMPLATE template0";
    PGresult* result = PQexec(connection, statement.constData());
    const bool created = PQresultStatus(result) == PGRES_COMMAND_OK;
    // Copied before PQclear for the same reason; both objects are then released ahead of the
    // check, so the throw leaks neither.
    const std::string message = PQresultErrorMessage(result);
    PQclear(result);
    PQfinish(connection);
    if (!created) throw std::runtime_error("cannot create a database: " + message);
    // Hands back the connection string, not the name, ready for libpq. The database is not dropped
    // here and lasts as long as the cluster.
    return connectionString(name);
}

}  // namespace vrex::testing
