// The organiser's paper-card writes on the embedded backend with the app's rules and a real
// preferences file: kept in the turn they are asked for and dropped once committed, refused ones
// dropped, and writes made offline by a run killed with SIGKILL (a child process: this test program
// run again) sent by the next run against the scorecard as it then stands.
#include "core/utils/ServerClock.h"
#include "features/competitions/data/EntrantNames.h"
#include "features/competitions/presentation/results/HostWriteBackups.h"
#include "tests/app/features/competitions/CompetitionsRepoFixture.h"
#include "tests/support/TemporaryFolders.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <cstdio>

namespace vrex::testing {
namespace {

using std::chrono::hours;

// Checks HostWriteBackups in three places: the stored documents, the open preferences store and
// the file on disk. openSession stands for one start of the app, opening the file and building
// backups for one editor. Tests start writes as tasks, often with the network off so that they
// stay pending, and then go online or open another session. For the kill test these variables hand
// the file's path, the climber and the editor to the child process, which prints kKeptOnDisk once
// its writes are in the file.
const char* const kPrefsVariable = "VREX_HOST_WRITES_KILL_PREFS";
const char* const kClimberVariable = "VREX_HOST_WRITES_KILL_CLIMBER";
const char* const kEditorVariable = "VREX_HOST_WRITES_KILL_EDITOR";
const QByteArray kKeptOnDisk = "host writes on disk";

// repo and entrants last for the whole test, while openSession replaces store and backups. A later
// session therefore learns about earlier writes from the preferences file.
class HostWriteBackupsTest : public CompetitionsRepoTest {
protected:
    void SetUp() override
    {
        CompetitionsRepoTest::SetUp();
        // Both times come from the test's clock, so results stamped with ServerClock::now() can be
        // compared with the stored times counted from clock.now().
        ServerClock::observe(clock.now(), clock.now());
        ASSERT_TRUE(prefsFolder.isValid());
        seedCompetition(QStringLiteral("c1"), ValueMap{{"status", "running"}, {"draft", false}, {"startedAt", now()}});
        entrants = std::make_shared<EntrantNames>(db());
        repo = std::make_shared<CompetitionRepositoryImpl>(db(), backend->storage());
    }
    void TearDown() override
    {
        // backups goes first, then work still under way gets to end, and only after that does the
        // base take down the backend it runs on.
        backups.reset();
        drainEventsAndWorkers();
        CompetitionsRepoTest::TearDown();
    }

    QString prefsPath() const { return prefsFolder.filePath(QStringLiteral("preferences.json")); }
    QString cardPath() const { return QStringLiteral("competitions/c1/scorecards/") + climber; }
    void openSession(const QString& editor)
    {
        // The same path each time: a second call in a test acts as a restart on the preferences
        // the first one left.
        store = preferences::PreferencesStore::open(prefsPath());
        backups = std::make_shared<HostWriteBackups>(repo, entrants, store, editor);
    }
    Scorecard card(const QString& uid, const QString& name = QStringLiteral("Cyril")) const
    {
        Scorecard scorecard;
        scorecard.competitionId = QStringLiteral("c1");
        scorecard.uid = uid;
        scorecard.climberName = name;
        return scorecard;
    }
    // A zone and a top, both at the first try. failedAttempts keeps its default and is stored as
    // "f" 0; the time given decides whether this result or a stored one counts as newer.
    static BoulderAttempt flash(const QString& boulder, const QDateTime& at)
    {
        BoulderAttempt result;
        result.boulderId = boulder;
        result.zoneAttempts = 1;
        result.tops = 1;
        result.attemptsToZone = 1;
        result.attemptsToTop = 1;
        result.updatedAt = at;
        return result;
    }
    // Gives nullopt when the scorecard, its results or this boulder is missing. The inner pointers
    // lead into the local data, so the result is returned as a copy.
    std::optional<ValueMap> storedResult(const QString& boulder)
    {
        const std::optional<ValueMap> data = stored(cardPath());
        const ValueMap* results = data ? data->value(QStringLiteral("results")).getIf<ValueMap>() : nullptr;
        const ValueMap* result = results ? results->value(boulder).getIf<ValueMap>() : nullptr;
        if (!result) return std::nullopt;
        return *result;
    }
    // How many kept writes the preferences file on disk holds.
    int keptOnDisk() const
    {
        QFile file(prefsPath());
        // Counts the key prefix in the raw bytes, one for each kept write. A file that is missing
        // or cannot be opened also counts as 0, so 0 alone does not show that the file was
        // written.
        return file.open(QIODevice::ReadOnly) ? static_cast<int>(file.readAll().count("comp_host_")) : 0;
    }

    vrex::testing::TemporaryDir prefsFolder;
    std::shared_ptr<preferences::PreferencesStore> store;
    std::shared_ptr<EntrantNames> entrants;
    std::shared_ptr<CompetitionRepositoryImpl> repo;
    std::shared_ptr<HostWriteBackups> backups;
};

TEST_F(HostWriteBackupsTest, aCorrectionIsKeptInItsTurnShownPendingAndDroppedOnceCommitted)
{
    seed(cardPath(), ValueMap{{"uid", climber}, {"competitionId", "c1"}, {"climberName", "Cyril"},
                              {"results", ValueMap{}}, {"finished", false}});
    openSession(organizer);
    // Without a network no write can commit, so everything below stays pending until it is
    // switched on again.
    setNetwork(false);
    BoulderAttempt first = flash(QStringLiteral("b1"), ServerClock::now());
    // Three failed tries and the top at the fourth, 3 + 1 = 4. The flash sent later has no failed
    // tries, so the stored "f" tells at the end which correction won.
    first.failedAttempts = 3;
    first.attemptsToTop = 4;
    StartedTask<void> older(backups->setResult(card(climber), QStringLiteral("b1"), first));
    // Read straight after the call with no event loop turn between, which is what shows that the
    // write is kept in its own turn.
    EXPECT_EQ(backups->pendingBoulders(QStringLiteral("c1"), climber), QStringList{QStringLiteral("b1")});
    // A second correction of the same boulder replaces the first one kept.
    StartedTask<void> newer(backups->setResult(card(climber), QStringLiteral("b1"), flash(QStringLiteral("b1"), ServerClock::now())));
    StartedTask<void> lock(backups->setLocked(QStringLiteral("c1"), climber, true));
    EXPECT_EQ(backups->pendingLock(QStringLiteral("c1"), climber), std::optional<bool>(true));
    // Three writes but two keys: both corrections of b1 share one and the lock has the other. The
    // file is written later than the call, hence the wait.
    EXPECT_TRUE(runUntil([this] { return keptOnDisk() == 2; }));
    EXPECT_FALSE(older.isDone());
    EXPECT_TRUE(backups->pendingBoulders(QStringLiteral("c1"), QStringLiteral("other")).isEmpty());

    setNetwork(true);
    // The replaced correction has its own caller waiting, so its task must end without an error
    // too.
    ASSERT_TRUE(older.finish() && newer.finish() && lock.finish());
    EXPECT_FALSE(older.failed() || newer.failed() || lock.failed());
    EXPECT_TRUE(backups->pendingBoulders(QStringLiteral("c1"), climber).isEmpty());
    EXPECT_FALSE(backups->pendingLock(QStringLiteral("c1"), climber).has_value());
    // 0 is the newer flash; 3 would mean that the older correction had been stored last.
    EXPECT_EQ(storedResult(QStringLiteral("b1")).value().value("f"), Value(0));
    // The lock is stored as the scorecard's "finished" field.
    EXPECT_EQ(stored(cardPath())->value("finished"), Value(true));
    EXPECT_TRUE(runUntil([this] { return keptOnDisk() == 0; }));
}

TEST_F(HostWriteBackupsTest, aRefusedWriteIsDroppedAndItsErrorReachesTheCaller)
{
    actAs(QStringLiteral("stranger"));
    seed(cardPath(), ValueMap{{"uid", climber}, {"competitionId", "c1"}, {"climberName", "Cyril"}, {"finished", false}});
    openSession(stranger);
    EXPECT_EQ(errorCodeOf(backups->setResult(card(climber), QStringLiteral("b1"), flash(QStringLiteral("b1"), ServerClock::now()))),
              firestore::ErrorCode::PermissionDenied);
    EXPECT_EQ(errorCodeOf(backups->addGuest(QStringLiteral("c1"), QStringLiteral("Gus"), std::nullopt)),
              firestore::ErrorCode::PermissionDenied);
    // The store has already dropped both writes when their errors reach the caller; the file
    // follows later and is waited for below.
    EXPECT_TRUE(store->getKeys().filter(QStringLiteral("comp_host_")).isEmpty());
    // keptOnDisk() is also 0 for a missing file, so the file has to exist before the count says
    // anything.
    EXPECT_TRUE(runUntil([this] { return QFile::exists(prefsPath()) && keptOnDisk() == 0; }));
    // The next session opens the same file: every write of this one lands first (a flush of the
    // store as it stands ends after any write still on its way).
    awaitTask(store->remove(QStringLiteral("nothing_kept_here")));
    EXPECT_EQ(keptOnDisk(), 0);
    actAs(QStringLiteral("organizer"));
    openSession(organizer);
    // Locking does not create a scorecard: with none stored for this climber the write fails with
    // NotFound, and it is dropped like a refused one.
    EXPECT_EQ(errorCodeOf(backups->setLocked(QStringLiteral("c1"), QStringLiteral("nobody"), true)),
              firestore::ErrorCode::NotFound);
    EXPECT_TRUE(store->getKeys().filter(QStringLiteral("comp_host_")).isEmpty());
    // resendAll gives the number of writes it sent; 0 confirms that no failed write was left for
    // another attempt.
    EXPECT_EQ(awaitTask(backups->resendAll()), 0);
}

TEST_F(HostWriteBackupsTest, aGuestGetsTheChosenCategoryAndABlankCategoryNone)
{
    openSession(organizer);
    // The name is trimmed before it is stored, "  Gala " to "Gala". The id returned names both the
    // scorecard and the entrant document.
    const QString woman = awaitTask(backups->addGuest(QStringLiteral("c1"), QStringLiteral("  Gala "), CompCategory::Women));
    const QString plain = awaitTask(backups->addGuest(QStringLiteral("c1"), QStringLiteral("Gus"), std::nullopt));
    EXPECT_EQ(stored(QStringLiteral("competitions/c1/scorecards/") + woman)->value("climberName"), Value("Gala"));
    EXPECT_EQ(stored(QStringLiteral("competitions/c1/entrants/") + woman)->value("category"), Value("f"));
    EXPECT_TRUE(exists(QStringLiteral("competitions/c1/scorecards/") + plain));
    // Without a category the guest has a scorecard and no entrant document, not one with an empty
    // category.
    EXPECT_FALSE(exists(QStringLiteral("competitions/c1/entrants/") + plain));
    EXPECT_TRUE(backups->pendingGuests(QStringLiteral("c1")).empty());
}

// Runs only as the child of the test below.
class HostWritesKillChild : public HostWriteBackupsTest {};

TEST_F(HostWritesKillChild, writesOfflineUntilTheyAreOnDisk)
{
    // In an ordinary run of the whole program the variable is not set, so this test steps aside;
    // only the parent test sets it.
    if (qEnvironmentVariableIsEmpty(kPrefsVariable)) GTEST_SKIP() << "run by writesKeptOfflineAreSentByTheNextRun";
    // The parent's climber id, so that the kept writes name the scorecard the parent has seeded.
    const QString uid = qEnvironmentVariable(kClimberVariable);
    // Offline before the first write: a commit would drop the write from the file, and the parent
    // would have nothing to send.
    setNetwork(false);
    store = preferences::PreferencesStore::open(qEnvironmentVariable(kPrefsVariable));
    backups = std::make_shared<HostWriteBackups>(repo, entrants, store, qEnvironmentVariable(kEditorVariable));
    // The tasks are held in variables and not awaited, since none of these writes can commit while
    // the network is off.
    StartedTask<void> topped(backups->setResult(card(uid), QStringLiteral("b1"), flash(QStringLiteral("b1"), ServerClock::now())));
    // Older than what the next run finds stored for b3.
    StartedTask<void> stale(backups->setResult(card(uid), QStringLiteral("b3"), flash(QStringLiteral("b3"), clock.now().addSecs(-3600))));
    StartedTask<void> locked(backups->setLocked(QStringLiteral("c1"), uid, true));
    StartedTask<QString> guest(backups->addGuest(QStringLiteral("c1"), QStringLiteral("Gala"), CompCategory::Women));
    const QString path = qEnvironmentVariable(kPrefsVariable);
    // Four keys: the results of b1 and b3, the lock and the guest. Reporting any sooner could get
    // the child killed with a write not yet on disk.
    ASSERT_TRUE(runUntil(
        [&] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) && file.readAll().count("comp_host_") == 4;
        },
        20000));
    std::fputs(kKeptOnDisk.constData(), stdout);
    std::fputs("\n", stdout);
    // Output to a pipe is buffered, so without the flush the parent might never see the line it
    // waits for.
    std::fflush(stdout);
    // Killed here; never ends by itself while the parent is there.
    runUntil([] { return false; }, 60000);
    ADD_FAILURE() << "the child was not killed";
}

TEST_F(HostWriteBackupsTest, writesKeptOfflineAreSentByTheNextRun)
{
    const qint64 nowMs = clock.now().toMSecsSinceEpoch();
    // b2 dates from two hours ago (7,200,000 ms) and no kept write touches it. b3 is stamped with
    // the present time, which makes it newer than the child's b3 from an hour before.
    seed(cardPath(),
         ValueMap{{"uid", climber}, {"competitionId", "c1"}, {"climberName", "Cyril"}, {"finished", false},
                  {"results", ValueMap{{"b2", ValueMap{{"f", 1}, {"z", 1}, {"t", 1}, {"az", 1}, {"at", 2}, {"u", nowMs - 7'200'000}}},
                                       {"b3", ValueMap{{"f", 4}, {"z", 0}, {"t", 0}, {"u", nowMs}}}}}});
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kPrefsVariable), prefsPath());
    environment.insert(QString::fromLatin1(kClimberVariable), climber);
    environment.insert(QString::fromLatin1(kEditorVariable), organizer);
    child.setProcessEnvironment(environment);
    // Starts this same program with a filter that leaves only the child's test to run.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=HostWritesKillChild.writesOfflineUntilTheyAreOnDisk")});
    QByteArray output;
    const bool kept = runUntil(
        [&] {
            output += child.readAllStandardOutput();
            // Also stops when the child has ended, so a child that fails early does not use up the
            // full minute; the check for the printed line then fails and shows its output.
            return output.contains(kKeptOnDisk) || child.state() == QProcess::NotRunning;
        },
        60000);
    ASSERT_TRUE(kept && output.contains(kKeptOnDisk)) << output.toStdString() << child.readAllStandardError().toStdString();
    // A killed process runs no destructors or clean-up, so what the next run finds is just what
    // was already in the file.
    child.kill();
    ASSERT_TRUE(child.waitForFinished(10000));
    // Confirms that the child was ended by the kill and did not leave by itself first.
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

    // The next run, online, on the same preferences file.
    openSession(organizer);
    // b1 and b3, read back from the file before anything is sent. The outdated b3 counts as
    // pending too, because it is compared with the stored result only when sent.
    EXPECT_EQ(backups->pendingBoulders(QStringLiteral("c1"), climber).size(), 2);
    ASSERT_EQ(backups->pendingGuests(QStringLiteral("c1")).size(), 1u);
    EXPECT_EQ(backups->pendingGuests(QStringLiteral("c1")).front(), (PendingGuest{QStringLiteral("Gala"), CompCategory::Women}));
    // b1, b3, the lock and the guest. The b3 write counts as sent even though the newer stored
    // result stays in place.
    EXPECT_EQ(awaitTask(backups->resendAll()), 4);

    const ValueMap data = stored(cardPath()).value();
    EXPECT_EQ(storedResult(QStringLiteral("b1")).value().value("t"), Value(1));
    // The newer stored result stays as it was.
    EXPECT_EQ(storedResult(QStringLiteral("b3")).value().value("f"), Value(4));
    EXPECT_EQ(storedResult(QStringLiteral("b3")).value().value("t"), Value(0));
    // Totals over the scorecard as it stood: b1's flash, b2's top in 2 and b3's four tries.
    EXPECT_EQ(data.value("tops"), Value(2));
    EXPECT_EQ(data.value("zones"), Value(2));
    // b1 at the first try and b2 at the second, 1 + 2 = 3; b3 has no top and adds nothing.
    EXPECT_EQ(data.value("attemptsToTop"), Value(3));
    // One try for b1, two for b2 (a failed one and the top) and four failed ones for b3: 1 + 2 + 4
    // = 7. Had the old flash replaced b3, this would be 4 and the tops 3.
    EXPECT_EQ(data.value("attempts"), Value(7));
    EXPECT_EQ(data.value("finished"), Value(true));
    EXPECT_EQ(data.value("editedBy"), Value(organizer));
    const std::vector<Scorecard> cards = latest(repo->watchScorecards(QStringLiteral("c1")));
    // The guest's id was made in the child and never passed on, so the scorecard is found by its
    // guest flag.
    const auto gala = std::find_if(cards.begin(), cards.end(), [](const Scorecard& c) { return c.guest; });
    ASSERT_NE(gala, cards.end());
    EXPECT_EQ(gala->climberName, QStringLiteral("Gala"));
    EXPECT_EQ(stored(QStringLiteral("competitions/c1/entrants/") + gala->uid)->value("category"), Value("f"));
    EXPECT_TRUE(store->getKeys().filter(QStringLiteral("comp_host_")).isEmpty());
    EXPECT_TRUE(runUntil([this] { return keptOnDisk() == 0; }));
    // Nothing is left to send.
    EXPECT_EQ(awaitTask(backups->resendAll()), 0);
}

TEST_F(HostWriteBackupsTest, anotherEditorsKeptWritesWaitForThem)
{
    seed(cardPath(), ValueMap{{"uid", climber}, {"competitionId", "c1"}, {"climberName", "Cyril"}, {"finished", false}});
    openSession(QStringLiteral("someone-else"));
    setNetwork(false);
    StartedTask<void> lock(backups->setLocked(QStringLiteral("c1"), climber, true));
    // The write has to be in the file before the second store opens it; otherwise that store would
    // find nothing and the test would prove nothing.
    EXPECT_TRUE(runUntil([this] { return keptOnDisk() == 1; }));
    // A run of another organiser on the same preferences file does not send it.
    auto otherStore = preferences::PreferencesStore::open(prefsPath());
    auto other = std::make_shared<HostWriteBackups>(repo, entrants, otherStore, organizer);
    EXPECT_EQ(awaitTask(other->resendAll()), 0);
    // Passed over but not dropped: the key stays in the file's preferences for the editor who made
    // the write.
    EXPECT_EQ(otherStore->getKeys().filter(QStringLiteral("comp_host_")).size(), 1);
    EXPECT_EQ(stored(cardPath())->value("finished"), Value(false));
    // Back online, the first session's lock can end, so no task is left waiting at tear-down.
    setNetwork(true);
    EXPECT_TRUE(lock.finish());
}

}  // namespace
}  // namespace vrex::testing
