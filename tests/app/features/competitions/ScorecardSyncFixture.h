/*
 * Gives database-backed scorecard tests a climber, a store and an engine to drive through taps and
 * clock steps. SetUp seeds the competition and participant before it acts as the climber and
 * builds the repository; a test then calls open() before tap() or status(), since both use the
 * engine. Taps go into the engine, pump() lets its timers and the database run, and storedResult()
 * and backupOnDisk() look at what reached the server and the disk. The store outlives an engine,
 * so a test can open a second one over the backup the first left.
 */
#pragma once

// The sync engine over the real competition repository on the embedded backend with the app's
// rules, a manual clock and a real preferences file: a running competition the climber has joined.
#include "core/utils/ServerClock.h"
#include "features/competitions/data/ScorecardBackups.h"
#include "features/competitions/presentation/providers/ScorecardSyncEngine.h"
#include "tests/app/features/competitions/CompetitionsRepoFixture.h"
#include "tests/support/TemporaryFolders.h"

#include <QFile>

#include <chrono>

namespace vrex::testing {

class ScorecardSyncTest : public CompetitionsRepoTest {
protected:
    void SetUp() override
    {
        CompetitionsRepoTest::SetUp();
        // The server clock is static state, so equal server and local times are fed in to stop an
        // offset learned by an earlier test from shifting this one's stamps.
        ServerClock::observe(clock.now(), clock.now());
        ASSERT_TRUE(prefsFolder.isValid());
        store = preferences::PreferencesStore::open(prefsPath());
        seedCompetition(QStringLiteral("c1"), ValueMap{{"status", "running"}, {"draft", false}, {"startedAt", now()},
                                                      {"isHiddenFromWalls", false}});
        seedParticipant(QStringLiteral("c1"), climber);
        actAs(QStringLiteral("climber"));
        repo = std::make_shared<CompetitionRepositoryImpl>(db(), backend->storage());
    }
    void TearDown() override
    {
        if (engine) engine->dispose();
        engine.reset();
        // The write sent on leaving may wait out the 1.3 s spacing, so 2 s of clock time lets it
        // finish while the backend is still up.
        pump(std::chrono::milliseconds(2000));
        drainEventsAndWorkers();
        CompetitionsRepoTest::TearDown();
    }

    QString prefsPath() const { return prefsFolder.filePath(QStringLiteral("preferences.json")); }
    QString scorecardPath() const { return QStringLiteral("competitions/c1/scorecards/") + climber; }
    QString backupKey() const { return scorecardBackupKey(QStringLiteral("c1"), climber); }

    void open()
    {
        engine = std::make_shared<ScorecardSyncEngine>(repo, store, ClimberAttemptsArgs{QStringLiteral("c1"), climber},
                                                       QStringLiteral("Cyril"), std::nullopt);
        engine->start([](const ScorecardSyncState&) {});
        settle();
    }
    // Moves the clock on in 100 ms steps, letting the database answer in between.
    void pump(std::chrono::milliseconds total)
    {
        // Rounds up to whole steps: a total of 250 ms moves the clock by 300 ms.
        for (std::chrono::milliseconds done{0}; done < total; done += std::chrono::milliseconds(100)) {
            clock.advance(std::chrono::milliseconds(100));
            settle();
        }
    }
    void tap(const QString& boulder, std::int64_t tops = 1)
    {
        BoulderAttempt attempt;
        attempt.competitionId = QStringLiteral("c1");
        attempt.boulderId = boulder;
        attempt.climberUid = climber;
        attempt.failedAttempts = 2;
        attempt.zoneAttempts = 1;
        attempt.tops = tops;
        attempt.attemptsToZone = 1;
        // Two failed attempts put the top at the third; without a top there is no attempt number.
        attempt.attemptsToTop = tops > 0 ? std::optional<std::int64_t>(3) : std::nullopt;
        engine->updateResult(attempt);
    }
    // The stored scorecard's result of the boulder ("t": tops), or none.
    std::optional<ValueMap> storedResult(const QString& boulder)
    {
        const std::optional<ValueMap> card = stored(scorecardPath());
        if (!card) return std::nullopt;
        const ValueMap* results = card->value(QStringLiteral("results")).toMap();
        if (!results || !results->value(boulder).toMap()) return std::nullopt;
        return *results->value(boulder).toMap();
    }
    // Whether the preferences file on disk holds the backup.
    bool backupOnDisk() const
    {
        // Reads the file itself rather than the store, so a backup still held only in memory does
        // not count. A file that cannot be opened gives false.
        QFile file(prefsPath());
        return file.open(QIODevice::ReadOnly) && file.readAll().contains(backupKey().toUtf8());
    }
    ScorecardSyncStatus status() const { return engine->state().status; }

    vrex::testing::TemporaryDir prefsFolder;
    std::shared_ptr<preferences::PreferencesStore> store;
    std::shared_ptr<const CompetitionRepository> repo;
    std::shared_ptr<ScorecardSyncEngine> engine;
};

}  // namespace vrex::testing
