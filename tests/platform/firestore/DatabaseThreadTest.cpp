// The database thread: work in order, answers on the UI thread in that order, failures carried
// back, and SQLite and waiting for the database thread refused on the UI thread.
#include "platform/firestore/FirestoreException.h"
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
