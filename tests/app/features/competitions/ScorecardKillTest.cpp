// The device backup is the only durable copy of unsent scoring: a child process (this test program
// run again) scores offline, waits until its preferences file holds the backup and is killed with
// SIGKILL; a new engine on that preferences file, online, writes the scorecard and drops the backup.
#include "tests/app/features/competitions/ScorecardSyncFixture.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <cstdio>

namespace vrex::testing {
namespace {

using std::chrono::milliseconds;

const char* const kPrefsVariable = "VREX_SCORECARD_KILL_PREFS";
const char* const kUidVariable = "VREX_SCORECARD_KILL_UID";
const QByteArray kBackupWritten = "scorecard backup on disk";

// Runs only as the child of the test below.
class ScorecardKillChild : public CompetitionsRepoTest {};

TEST_F(ScorecardKillChild, scoresOfflineUntilTheBackupIsOnDisk)
{
    if (qEnvironmentVariableIsEmpty(kPrefsVariable)) GTEST_SKIP() << "run by scorecardKilledOfflineIsWrittenByTheNextRun";
    const QString prefsPath = qEnvironmentVariable(kPrefsVariable);
    const QString uid = qEnvironmentVariable(kUidVariable);
    setNetwork(false);
    auto store = preferences::PreferencesStore::open(prefsPath);
    auto repo = std::make_shared<CompetitionRepositoryImpl>(db(), backend->storage());
    auto engine = std::make_shared<ScorecardSyncEngine>(repo, store, ClimberAttemptsArgs{QStringLiteral("c1"), uid},
                                                        QStringLiteral("Cyril"), std::nullopt);
    engine->start([](const ScorecardSyncState&) {});
    settle();
    for (const QString boulder : {"b1", "b2"}) {
        BoulderAttempt attempt;
        attempt.boulderId = boulder;
        attempt.failedAttempts = 1;
        attempt.zoneAttempts = 1;
        attempt.tops = 1;
        attempt.attemptsToZone = 1;
        attempt.attemptsToTop = 2;
        engine->updateResult(attempt);
    }
    engine->markFinished();
    const QByteArray key = scorecardBackupKey(QStringLiteral("c1"), uid).toUtf8();
    ASSERT_TRUE(runUntil(
        [&] {
            QFile file(prefsPath);
            const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            return bytes.contains(key) && bytes.contains("\\\"finished\\\":true");
        },
        20000));
    std::fputs(kBackupWritten.constData(), stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
    // Killed here; never ends by itself while the parent is there.
    runUntil([] { return false; }, 60000);
    ADD_FAILURE() << "the child was not killed";
}

TEST_F(ScorecardSyncTest, scorecardKilledOfflineIsWrittenByTheNextRun)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kPrefsVariable), prefsPath());
    environment.insert(QString::fromLatin1(kUidVariable), climber);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=ScorecardKillChild.scoresOfflineUntilTheBackupIsOnDisk")});
    QByteArray output;
    const bool written = runUntil(
        [&] {
            output += child.readAllStandardOutput();
            return output.contains(kBackupWritten) || child.state() == QProcess::NotRunning;
        },
        60000);
    ASSERT_TRUE(written && output.contains(kBackupWritten)) << output.toStdString()
                                                             << child.readAllStandardError().toStdString();
    child.kill();
    ASSERT_TRUE(child.waitForFinished(10000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

    // The next run of the app, online, on the same preferences file.
    store = preferences::PreferencesStore::open(prefsPath());
    ASSERT_TRUE(store->containsKey(backupKey()));
    open();
    EXPECT_TRUE(engine->state().scorecard.finished);
    EXPECT_EQ(engine->state().scorecard.results.size(), 2);
    pump(milliseconds(3000));
    ASSERT_TRUE(storedResult(QStringLiteral("b1")).has_value());
    EXPECT_TRUE(storedResult(QStringLiteral("b2")).has_value());
    EXPECT_EQ(stored(scorecardPath())->value(QStringLiteral("finished")), Value(true));
    EXPECT_EQ(status(), ScorecardSyncStatus::synced);
    EXPECT_FALSE(store->containsKey(backupKey()));
    EXPECT_TRUE(runUntil([this] { return !backupOnDisk(); }));
}

}  // namespace
}  // namespace vrex::testing
