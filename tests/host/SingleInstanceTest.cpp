/*
 * Checks that one copy of the program runs per user: a later start passes its command line to the
 * copy already running and ends with code 0. The first test holds the running copy as an object
 * inside the test process, the second uses two real processes and follows them through their log
 * lines, and the third starts beside a leftover socket file. Both sides meet only because they
 * share one TMPDIR, which the fixture sets for this process and for the programs it starts.
 */
#include "host/SingleInstance.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TemporaryFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>

#include <gtest/gtest.h>

using vrex::host::SingleInstance;
using vrex::testing::runUntil;

namespace {

// Each test gets its own temporary folder, which holds the per-user socket and lock.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to come before a test constructs its SingleInstance, since QDir::tempPath() follows
        // TMPDIR on Unix.
        ASSERT_TRUE(tmp.isValid());
        formerTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", tmp.path().toUtf8());
    }
    void TearDown() override { qputenv("TMPDIR", formerTmp); }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), tmp.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), tmp.path() + QStringLiteral("/config"));
        env.insert(QStringLiteral("VREX_APP_LIBRARY"), QStringLiteral(VREX_TEST_APP_LIBRARY));
        // The programs' info lines, which these tests wait for, are off unless the rules ask for them.
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("vrex.host.instance.info=true"));
        return env;
    }

    // The caller owns the process; a QProcess destroyed while running kills its program, so a
    // failed assertion leaves no copy behind.
    std::unique_ptr<QProcess> startVrex(const QStringList& arguments) const
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment());
        process->start(QStringLiteral(VREX_TEST_PROGRAM), arguments);
        return process;
    }

    vrex::testing::TemporaryDir tmp;
    QByteArray formerTmp;
};

}  // namespace

TEST_F(SingleInstanceTest, secondProgramHandsItsArgumentsToTheFirstAndExitsZero)
{
    SingleInstance first(QStringLiteral("com.vrex.sk"));
    QStringList received;
    QObject::connect(&first, &SingleInstance::argumentsReceived, [&](const QStringList& a) { received = a; });
    // False means no other copy answered, so this object is now the one that later copies reach.
    ASSERT_FALSE(first.yieldToRunningCopy({QStringLiteral("first")}));

    auto second = startVrex({QStringLiteral("com.vrex.auth:/done?code=1"), QStringLiteral("--flag")});
    // The exit and the signal come from different processes and may arrive in either order, so
    // both are awaited.
    ASSERT_TRUE(runUntil([&] { return second->state() == QProcess::NotRunning && !received.isEmpty(); }, 20000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    // The program's own path comes first, then the two arguments given above: 1 + 2 = 3.
    ASSERT_EQ(received.size(), 3);
    EXPECT_TRUE(received[0].endsWith(QStringLiteral("vrex")));
    EXPECT_EQ(received.mid(1), (QStringList{"com.vrex.auth:/done?code=1", "--flag"}));
    // The second copy built nothing: it never got as far as loading the app library.
    EXPECT_FALSE(second->readAllStandardError().contains("application library"));
}

TEST_F(SingleInstanceTest, twoRealProgramsTheSecondEndsTheFirstRuns)
{
    // What each program wrote, kept whole so that a failure shows it (a sanitizer's report included).
    QByteArray firstErrors;
    auto first = startVrex({});
    // Also stops when the program ends early, so a failed start shows at once instead of using up
    // the wait.
    ASSERT_TRUE(runUntil([&] {
        firstErrors += first->readAllStandardError();
        return firstErrors.contains("listening for later copies") || first->state() == QProcess::NotRunning;
    })) << firstErrors.constData();
    ASSERT_EQ(first->state(), QProcess::Running) << firstErrors.constData();

    auto second = startVrex({QStringLiteral("https://vrex.sk/r/abc")});
    ASSERT_TRUE(runUntil([&] { return second->state() == QProcess::NotRunning; }));
    const QByteArray secondErrors = second->readAllStandardError();
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit) << secondErrors.constData();
    EXPECT_EQ(second->exitCode(), 0) << secondErrors.constData();
    // One link plus the program's path makes 2.
    EXPECT_TRUE(secondErrors.contains("handed it 2 arguments")) << secondErrors.constData();
    // Reading empties the process's buffer, so the output is gathered piece by piece until the
    // line is complete.
    ASSERT_TRUE(runUntil([&] {
        firstErrors += first->readAllStandardError();
        return firstErrors.contains("handed over 2 arguments");
    })) << firstErrors.constData();
    EXPECT_EQ(first->state(), QProcess::Running) << firstErrors.constData();
    first->kill();
    first->waitForFinished();
}

TEST_F(SingleInstanceTest, staleSocketOfACrashedCopyDoesNotBlockTheNextStart)
{
    // Constructed first because the leftover file needs its serverName().
    SingleInstance next(QStringLiteral("com.vrex.sk.test"));
    // What a crashed copy leaves behind: a socket file that nobody answers on.
    QFile stale(QDir(QDir::tempPath()).filePath(next.serverName()));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    EXPECT_FALSE(next.yieldToRunningCopy({}));
    // A false answer alone would not show that the copy listens; a real connection does.
    QLocalSocket probe;
    probe.connectToServer(next.serverName());
    EXPECT_TRUE(probe.waitForConnected(1000));
}
