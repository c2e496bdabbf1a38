// The database thread: work in order, answers on the UI thread in that order, failures carried
// back, and SQLite refused on the UI thread.
#include "platform/firestore/FirestoreException.h"
#include "platform/firestore/embedded/DatabaseThread.h"
#include "platform/firestore/embedded/DocumentStore.h"
#include "tests/support/AwaitTask.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <stdexcept>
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
    QTemporaryDir dir;
    DatabaseThread thread;
    const QString file = dir.filePath(QStringLiteral("store.sqlite"));
    const std::int64_t version = thread.call([&file] {
        DocumentStore store(file);
        return store.lastVersion();
    });
    EXPECT_EQ(version, 0);
}

#ifdef VREX_THREAD_CHECKS
TEST(DatabaseThreadDeathTest, sqliteOnTheUiThreadStopsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("store.sqlite"));
    EXPECT_DEATH({ DocumentStore store(file); }, "SQLite work on the UI thread");
}
#endif

}  // namespace
