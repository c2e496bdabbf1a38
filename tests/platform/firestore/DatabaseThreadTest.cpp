// The database thread: work in order, answers on the UI thread in that order, failures carried
// back, SQLite and waiting for the database thread refused on the UI thread, and the app's
// database giving its page cache back once the thread has been idle a while.
#include "platform/clock/Clock.h"
#include "platform/firestore/FirestoreException.h"
#include "platform/firestore/Write.h"
#include "platform/firestore/embedded/AppDatabase.h"
#include "platform/firestore/embedded/DatabaseThread.h"
#include "platform/firestore/embedded/SqliteDocumentStore.h"
#include "platform/firestore/embedded/EmbeddedBackend.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/TemporaryFolders.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace vrex::firestore;
using namespace vrex::firestore::embedded;
using vrex::testing::awaitTask;
using vrex::testing::drainEvents;

namespace {

TEST(DatabaseThread, jobsRunThereInOrderAndAnswersResumeOnTheUiThreadInThatOrder)
{
    DatabaseThread thread;
    std::vector<int> ran;
    std::vector<int> resumed;
    QThread* const ui = QThread::currentThread();
    bool allOnUi = true;
    const auto one = [&](int n) -> QCoro::Task<void> {
        auto job = [&ran, &thread, n] {
            EXPECT_TRUE(thread.isCurrent());
            EXPECT_TRUE(DatabaseThread::onAnyDatabaseThread());
            ran.push_back(n);
            return n;
        };
        const int answer = co_await thread.run(std::move(job));
        allOnUi = allOnUi && QThread::currentThread() == ui;
        resumed.push_back(answer);
    };
    for (int n = 0; n < 20; ++n) one(n);
    EXPECT_FALSE(thread.isCurrent());
    EXPECT_FALSE(DatabaseThread::onAnyDatabaseThread());
    drainEvents();
    std::vector<int> expected;
    for (int n = 0; n < 20; ++n) expected.push_back(n);
    EXPECT_EQ(ran, expected);
    EXPECT_EQ(resumed, expected);
    EXPECT_TRUE(allOnUi);
}

TEST(DatabaseThread, aFailureReachesTheAwaiterAsItselfAndCallRunsDirectlyOnTheThread)
{
    DatabaseThread thread;
    auto failing = [] () -> int { throw FirestoreException(ErrorCode::Aborted, QStringLiteral("changed")); };
    try {
        awaitTask(thread.run(std::move(failing)));
        ADD_FAILURE() << "expected the job's exception";
    } catch (const FirestoreException& e) {
        EXPECT_EQ(e.code(), ErrorCode::Aborted);
    }
    // A call made from the thread itself does not wait for itself.
    const int nested = thread.call([&thread] { return thread.call([] { return 7; }) * 6; });
    EXPECT_EQ(nested, 42);
    EXPECT_THROW(thread.call([]() -> int { throw std::runtime_error("no"); }), std::runtime_error);
}

TEST(DatabaseThread, theStoreWorksOnItsThread)
{
    vrex::testing::TemporaryDir dir;
    DatabaseThread thread;
    const QString file = dir.filePath(QStringLiteral("store.sqlite"));
    const std::int64_t version = thread.call([&file] {
        SqliteDocumentStore store(file);
        return store.lastVersion();
    });
    EXPECT_EQ(version, 0);
}

// Runs the work as the app's own, delivered by the event loop rather than by a test's statement.
void deliverAsAppWork(const std::function<void()>& work)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), work, Qt::QueuedConnection);
    drainEvents();
}

TEST(DatabaseThread, theUiThreadWaitsOnlyInTheSetUpAllowanceOrInATestsOwnStatements)
{
    DatabaseThread thread;
    int answer = 0;
    deliverAsAppWork([&] {
        const AllowUiWaitForSetUp setUp;
        answer = thread.call([] { return 5; });
    });
    EXPECT_EQ(answer, 5);
    EXPECT_EQ(thread.call([] { return 6; }), 6);
    // Other threads wait as they please.
    int fromWorker = 0;
    std::thread worker([&] { fromWorker = thread.call([] { return 7; }); });
    worker.join();
    EXPECT_EQ(fromWorker, 7);
}

// A wall's document with some text to it, so that a few hundred of them fill pages.
ValueMap idleReleaseWall(int n)
{
    return ValueMap{{QStringLiteral("name"), Value(QStringLiteral("Wall %1").arg(n))},
                    {QStringLiteral("routeCount"), Value(std::int64_t(n))},
                    {QStringLiteral("description"), Value(QString(400, QChar(u'a' + n % 26)))}};
}

std::int64_t idleReleasePageCache(EmbeddedBackend& backend)
{
    auto job = [](EmbeddedBackend& b) { return b.documentStore().pageCacheBytes(); };
    return awaitTask(backend.run(std::move(job)));
}

TEST(DatabaseIdleRelease, theAppDatabaseGivesItsPageCacheBackOnceIdleAndReadsAndWritesGoOnAsBefore)
{
    vrex::clock::ManualClock clock;
    const vrex::clock::ScopedClock installed(clock);
    vrex::testing::TemporaryDir dir;
    const auto period = kAppDatabaseIdleRelease;
    const auto tick = std::chrono::milliseconds(1);
    std::optional<AppDatabase> database = openAppDatabase(dir.path(), [] { return std::optional<QString>(); });
    EmbeddedBackend* backend = database->backend.get();
    std::vector<Write> writes;
    for (int n = 0; n < 400; ++n)
        writes.push_back(Write::set(QStringLiteral("walls/w%1").arg(n), idleReleaseWall(n)));
    backend->commit(writes, Auth::server());
    const std::int64_t filled = idleReleasePageCache(*backend);
    ASSERT_GT(filled, 100 * 1024);

    // Work that keeps coming within the period keeps the cache.
    for (int spell = 0; spell < 3; ++spell) {
        clock.advance(period - tick);
        EXPECT_TRUE(backend->document(QStringLiteral("walls/w%1").arg(spell)).has_value());
        drainEvents();
    }
    EXPECT_EQ(backend->idleReleases(), 0);
    // A whole period without work (two at most, as the watch looks once a period) gives it back.
    clock.advance(period - tick);
    drainEvents();
    EXPECT_EQ(backend->idleReleases(), 0);
    clock.advance(period + 2 * tick);
    drainEvents();
    EXPECT_EQ(backend->idleReleases(), 1);
    EXPECT_LT(idleReleasePageCache(*backend), filled / 4);
    drainEvents();
    // Once for each spell of work (that look was one), not while nothing comes.
    clock.advance(10 * period);
    drainEvents();
    EXPECT_EQ(backend->idleReleases(), 2);
    clock.advance(10 * period);
    drainEvents();
    EXPECT_EQ(backend->idleReleases(), 2);

    // Reads after the release answer as before.
    for (int n = 0; n < 400; n += 57) {
        const std::optional<StoredDocument> read = backend->document(QStringLiteral("walls/w%1").arg(n));
        ASSERT_TRUE(read.has_value()) << n;
        EXPECT_EQ(*read->data, idleReleaseWall(n)) << n;
    }
    QueryDefinition all;
    all.collectionPath = QStringLiteral("walls");
    EXPECT_EQ(backend->documentsOf(all).size(), 400u);
    // (An answer reaches the caller a moment before its job has ended on the thread.)
    drainEvents();

    // A write handed over right behind the next release is kept, also in the file.
    clock.advance(2 * period + tick);
    writes = {Write::set(QStringLiteral("walls/late"), idleReleaseWall(999))};
    backend->commit(writes, Auth::server());
    drainEvents();
    EXPECT_EQ(backend->idleReleases(), 3);
    database.reset();
    database = openAppDatabase(dir.path(), [] { return std::optional<QString>(); });
    const std::optional<StoredDocument> late = database->backend->document(QStringLiteral("walls/late"));
    ASSERT_TRUE(late.has_value());
    EXPECT_EQ(*late->data, idleReleaseWall(999));
    database.reset();
}

#ifdef VREX_THREAD_CHECKS
TEST(DatabaseThreadDeathTest, theUiThreadWaitingOnTheDatabaseThreadStopsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    vrex::testing::TemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("store.sqlite"));
    // The thread's own call, and a synchronous entry of the backend, as the app's work.
    EXPECT_DEATH(
        {
            DatabaseThread thread;
            deliverAsAppWork([&thread] { thread.call([] { return 1; }); });
        },
        "The UI thread waits on the database thread");
    EXPECT_DEATH(
        {
            EmbeddedBackend backend(file, vrex::backend::rules::RuleTable::allowAll());
            deliverAsAppWork([&backend] { backend.document(QStringLiteral("users/alice")); });
        },
        "The UI thread waits on the database thread");
}

TEST(DatabaseThreadDeathTest, sqliteOnTheUiThreadStopsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    vrex::testing::TemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("store.sqlite"));
    EXPECT_DEATH({ SqliteDocumentStore store(file); }, "SQLite work on the UI thread");
}
#endif

}  // namespace
