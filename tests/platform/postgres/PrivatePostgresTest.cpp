/*
 * Checks the private PostgreSQL server that database tests run on: separate databases, data that
 * outlives a stop and start, and a server that goes away with its killed test process. Two tests
 * start this same test program again as a child, with a gtest filter that picks one test, and
 * judge it by its output and the way it ended. The server is shared by the whole process, so a
 * test that stops it must leave it running again, which TearDown sees to.
 */
#include "platform/postgres/PgConnection.h"
#include "tests/support/EventLoop.h"
#include "tests/support/PrivatePostgres.h"
#include "tests/support/TemporaryFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

#include <pwd.h>
#include <unistd.h>

namespace vrex::testing {
namespace {

using postgres::PgConnection;
using postgres::PgError;

// Whether the process still runs (a zombie no longer does: nobody may have reaped it yet).
bool privatePgProcessRuns(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/stat").arg(pid));
    // A missing file counts as a process that is gone.
    if (!status.open(QIODevice::ReadOnly)) return false;
    const QByteArray line = status.readAll();
    // The second field is the program's name in parentheses and may itself hold spaces or ')', so
    // the search runs from the end. In "12 (postgres) S 1" the last ')' is at index 12 and the
    // state letter at 14, which is end + 2.
    const qsizetype end = line.lastIndexOf(')');
    return end > 0 && end + 2 < line.size() && line[end + 2] != 'Z' && line[end + 2] != 'X';
}

class PrivatePostgresTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pg_ = PrivatePostgres::shared();
        VREX_SKIP_WITHOUT_POSTGRES(pg_);
        RecordProperty("startMs", std::to_string(pg_->startDuration().count()));
    }
    void TearDown() override
    {
        // gtest calls TearDown after a skipped SetUp too, when pg_ may be null. A failed assertion
        // between stop() and start() would also leave the server down.
        if (pg_ && !pg_->isRunning()) pg_->start();
    }

    std::shared_ptr<PrivatePostgres> pg_;
};

TEST_F(PrivatePostgresTest, DatabasesAreFreshAndOutliveARestart)
{
    EXPECT_EQ(PrivatePostgres::shared().get(), pg_.get());  // one server per process
    EXPECT_TRUE(PrivatePostgres::unavailableReason().isEmpty());
    const QString first = pg_->createDatabase();
    const QString second = pg_->createDatabase();
    ASSERT_NE(first, second);
    {
        const std::unique_ptr<PgConnection> connection = PgConnection::open(first);
        connection->exec("CREATE TABLE kept (id bigint)");
        connection->exec("INSERT INTO kept VALUES (7)");
        EXPECT_EQ(connection->exec("SHOW server_encoding").text(0, 0), "UTF8");
        EXPECT_EQ(connection->exec("SHOW listen_addresses").text(0, 0), "");  // the socket alone
        if (::geteuid() == 0) {
            // Root's tests hand the server to the postgres user: its processes run as that user.
            QFile status(QStringLiteral("/proc/%1/status").arg(connection->backendPid()));
            ASSERT_TRUE(status.open(QIODevice::ReadOnly));
            const passwd* postgresUser = ::getpwnam("postgres");
            ASSERT_NE(postgresUser, nullptr);
            // The Uid line lists several ids separated by tabs, the real one first. The newline
            // before and the tab after make the match exact: uid 26 gives "\nUid:\t26\t", which
            // does not match 260.
            const QByteArray uidLine = QByteArray("\nUid:\t") + QByteArray::number(postgresUser->pw_uid) + '\t';
            EXPECT_TRUE(status.readAll().contains(uidLine));
        }
    }
    EXPECT_EQ(PgConnection::open(second)->exec("SELECT to_regclass('kept') IS NULL").text(0, 0), "t");

    // Read while the server runs, so that the process itself can be looked for after stop().
    const qint64 pid = pg_->serverProcessId();
    pg_->stop();
    EXPECT_FALSE(pg_->isRunning());
    EXPECT_FALSE(privatePgProcessRuns(pid));
    EXPECT_THROW(PgConnection::open(first), PgError);
    pg_->start();
    EXPECT_TRUE(pg_->isRunning());
    // The connection string from before the restart still works, and the row is still there.
    EXPECT_EQ(PgConnection::open(first)->exec("SELECT id FROM kept").integer(0, 0), 7);
}

// Run as a child by the test below: starts the server, says where it is, and dies at once.
constexpr const char* kPrivatePgChildVariable = "VREX_PRIVATE_PG_CHILD";

TEST_F(PrivatePostgresTest, AServerEndsWithAKilledTestProcess)
{
    // Taken in the child alone. SIGKILL cannot be caught, so neither TearDown nor a destructor
    // gets to stop the server.
    if (qEnvironmentVariableIsSet(kPrivatePgChildVariable)) {
        std::printf("server %lld %s\n", static_cast<long long>(pg_->serverProcessId()),
                    pg_->socketFolder().toLocal8Bit().constData());
        // In the child stdout is a pipe and therefore buffered; without the flush the line would
        // die with the process.
        std::fflush(stdout);
        std::raise(SIGKILL);  // as ctest's time-out does
    }
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kPrivatePgChildVariable), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    // The filter picks this very test in the child, where the variable set above keeps it from
    // starting a child of its own.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=PrivatePostgresTest.AServerEndsWithAKilledTestProcess")});
    ASSERT_TRUE(child.waitForFinished(60'000));
    // QProcess reports death by a signal as CrashExit.
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    QList<QByteArray> words;
    // gtest writes its own lines to the same output, so the one starting with "server " is picked
    // out. It splits into three words: the marker, the process id and the folder.
    for (const QByteArray& line : child.readAllStandardOutput().split('\n'))
        if (line.startsWith("server ")) words = line.split(' ');
    ASSERT_EQ(words.size(), 3) << "the child did not start its server";
    const qint64 pid = words[1].toLongLong();
    const QString folder = QString::fromLocal8Bit(words[2]);
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(runUntil([&] { return !privatePgProcessRuns(pid); }, 20'000)) << "postgres " << pid << " outlived its test";
    // The killed process could not remove its folder: it is owned, so the next sweep does.
    ASSERT_TRUE(folder.startsWith(QStringLiteral("/tmp/vrex-pg-")));
    // Another test process starting meanwhile may be sweeping it already, and the server's last
    // processes may still write into it for a moment: it goes either way.
    EXPECT_TRUE(runUntil([&] {
        // Swept again on each try, since one sweep may come while the folder is still in use.
        removeAbandonedTemporaryFolders(QStringLiteral("/tmp"));
        return !QFileInfo::exists(folder);
    }, 30'000)) << folder.toStdString();
}

TEST(PrivatePostgresMissingTest, TestsSkipSayingWhyWithoutPostgresPrograms)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VREX_POSTGRES_BIN"), QStringLiteral("/nonexistent/postgres/bin"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=PrivatePostgresTest.DatabasesAreFreshAndOutliveARestart")});
    ASSERT_TRUE(child.waitForFinished(60'000));
    const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
    // A run whose tests were all skipped still exits with 0, so the output has to show the skip
    // and its reason.
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  SKIPPED ] PrivatePostgresTest.DatabasesAreFreshAndOutliveARestart")))
        << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral(
        "PostgreSQL is unavailable: VREX_POSTGRES_BIN (/nonexistent/postgres/bin) holds no initdb and postgres")))
        << output.toStdString();
}

}  // namespace
}  // namespace vrex::testing
