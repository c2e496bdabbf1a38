/*
 * Checks that notifications sent by one PostgreSQL session reach a listener in another, and that
 * the listener survives the loss of its server. A writer connection sends, the event loop runs
 * until the listener's signals have arrived, and the recorded notifications are compared. Retry
 * delays follow a manual clock, while socket traffic needs the event loop, so the reconnect test
 * has to drive both.
 */
#include "platform/clock/Clock.h"
#include "platform/postgres/PgListener.h"
#include "tests/platform/postgres/PgTestDatabase.h"
#include "tests/support/EventLoop.h"

#include <QThread>

#include <gtest/gtest.h>

namespace vrex::postgres::testing {
namespace {

using vrex::testing::runUntil;

// Records what the listener signals, for the tests to compare. The manual clock is a member and so
// is installed before SetUp() creates the listener; it is also declared before it, so the listener
// is destroyed while the clock still exists.
class PgListenerTest : public PgTestDatabase {
protected:
    void SetUp() override
    {
        PgTestDatabase::SetUp();
        // A skip inside the base SetUp() only returns from that function, so without this check a
        // listener would be opened for a test that is not going to run.
        if (IsSkipped()) return;
        listener_ = std::make_unique<PgListener>(connectionString_);
        QObject::connect(listener_.get(), &PgListener::notified,
                         [this](const PgNotification& notification) { received_.push_back(notification); });
        QObject::connect(listener_.get(), &PgListener::connectionLost, [this] { ++losses_; });
        QObject::connect(listener_.get(), &PgListener::reconnected, [this] { ++reconnects_; });
    }

    // Uses pg_notify() because it takes the channel as a value; the NOTIFY statement would need it
    // written as a quoted identifier. The caller picks the connection, and with it the sender and
    // the transaction.
    void notify(PgConnection& connection, const QByteArray& channel, const QByteArray& payload)
    {
        connection.exec("SELECT pg_notify($1, $2)", {channel, payload});
    }

    std::vector<QByteArray> payloads() const
    {
        std::vector<QByteArray> all;
        for (const PgNotification& notification : received_) all.push_back(notification.payload);
        return all;
    }

    clock::ManualClock clock_;
    clock::ScopedClock installed_{clock_};
    std::unique_ptr<PgListener> listener_;
    std::vector<PgNotification> received_;
    int losses_ = 0;
    int reconnects_ = 0;
};

TEST_F(PgListenerTest, DeliversCommittedNotificationsOfItsChannelsInOrder)
{
    // Contains double quotes and a semicolon: the name works only if it is quoted as an identifier
    // when listening, and it must come back unchanged in the notification.
    const QByteArray oddName = "documents \"all\"; DROP TABLE x";
    listener_->listen("documents");
    listener_->listen(oddName);
    listener_->listen("documents");  // once is enough

    const std::unique_ptr<PgConnection> writer = PgConnection::open(connectionString_);
    notify(*writer, "elsewhere", "never heard");
    {
        // Leaves its scope without commit(), and PostgreSQL drops the notifications of a
        // transaction that is rolled back.
        PgConnection::Transaction rolledBack(*writer);
        notify(*writer, "documents", "rolled back");
    }
    {
        PgConnection::Transaction committed(*writer);
        notify(*writer, "documents", "first");
        notify(*writer, oddName, "second");
        committed.commit();
    }
    notify(*writer, "documents", "third");

    ASSERT_TRUE(runUntil([&] { return received_.size() >= 3; }));
    // The unwanted notifications were sent before "third", so had they been let through they would
    // show up in this list.
    EXPECT_EQ(payloads(), (std::vector<QByteArray>{"first", "second", "third"}));
    EXPECT_EQ(received_[0].channel, "documents");
    EXPECT_EQ(received_[1].channel, oddName);
    // The sender is the writer's server process, which is how a receiver can tell its own
    // notifications from those of others.
    EXPECT_EQ(received_[0].senderPid, writer->backendPid());
    EXPECT_NE(received_[0].senderPid, listener_->backendPid());

    listener_->unlisten("documents");
    notify(*writer, "documents", "after unlisten");
    // Serves as a marker: it is sent after the unwanted one, so once it has arrived, a count of 4
    // shows that the other was not delivered.
    notify(*writer, oddName, "still heard");
    ASSERT_TRUE(runUntil([&] { return received_.size() >= 4; }));
    EXPECT_EQ(received_.back().payload, "still heard");
    EXPECT_EQ(received_.size(), 4u);
    EXPECT_EQ(listener_->channels(), std::vector<QByteArray>{oddName});

    // PostgreSQL names hold at most 63 bytes, so 64 is the first length refused.
    EXPECT_THROW(listener_->listen(QByteArray(64, 'x')), std::invalid_argument);
    EXPECT_THROW(listener_->listen(QByteArray()), std::invalid_argument);
}

TEST_F(PgListenerTest, ReconnectsWithAGrowingDelayAndListensAgain)
{
    listener_->listen("documents");
    pg_->stop();
    // The loss is noticed through the event loop, not through the manual clock, which stands still
    // here.
    ASSERT_TRUE(runUntil([&] { return losses_ == 1; }));
    EXPECT_FALSE(listener_->isConnected());
    EXPECT_EQ(listener_->retryDelay(), std::chrono::milliseconds(100));

    // Nothing is tried before the delay is up; each failed attempt doubles it.
    clock_.advance(std::chrono::milliseconds(99));
    EXPECT_EQ(listener_->retryDelay(), std::chrono::milliseconds(100));
    // 99 + 1 ms reaches the first delay. The attempt fails as the server is down, and the next
    // wait becomes 200 ms.
    clock_.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(listener_->retryDelay(), std::chrono::milliseconds(200));
    clock_.advance(std::chrono::milliseconds(200));
    EXPECT_EQ(listener_->retryDelay(), std::chrono::milliseconds(400));
    // From 400 ms the delay goes to 800, 1600 and 3200, then stops at 5000 instead of 6400; the
    // remaining rounds show that it stays there.
    for (int i = 0; i < 10; ++i) clock_.advance(listener_->retryDelay());
    EXPECT_EQ(listener_->retryDelay(), std::chrono::milliseconds(5000));  // the longest wait
    EXPECT_EQ(reconnects_, 0);

    pg_->start();
    // A running server is not enough: the next attempt waits for the delay to pass on the manual
    // clock.
    clock_.advance(listener_->retryDelay());
    ASSERT_TRUE(runUntil([&] { return reconnects_ == 1; }));
    EXPECT_TRUE(listener_->isConnected());
    EXPECT_EQ(losses_, 1);

    const std::unique_ptr<PgConnection> writer = PgConnection::open(connectionString_);
    // The test does not call listen() again, so an arrival proves that the listener renewed its
    // channels by itself.
    notify(*writer, "documents", "after the restart");
    ASSERT_TRUE(runUntil([&] { return !received_.empty(); }));
    EXPECT_EQ(received_.front().payload, "after the restart");

    // A second loss starts again from the first delay.
    pg_->stop();
    ASSERT_TRUE(runUntil([&] { return losses_ == 2; }));
    // The successful reconnect has reset the delay from 5000 ms to 100.
    EXPECT_EQ(listener_->retryDelay(), std::chrono::milliseconds(100));
}

TEST_F(PgListenerTest, ANotificationReadWithAnAnswerIsStillDelivered)
{
    listener_->listen("documents");
    const std::unique_ptr<PgConnection> writer = PgConnection::open(connectionString_);
    notify(*writer, "documents", "early");
    // LISTEN's answer brings the notification along: the socket has nothing left to tell of it.
    listener_->listen("other");
    EXPECT_TRUE(runUntil([&] { return !received_.empty(); }));
    EXPECT_EQ(payloads(), std::vector<QByteArray>{"early"});
}

TEST_F(PgListenerTest, AReceiverMayEndTheListenerWhileItDelivers)
{
    listener_->listen("documents");
    // Qt calls slots in the order they were connected: the fixture's slot stores the notification
    // first, then this one destroys the listener in the middle of its own signal.
    QObject::connect(listener_.get(), &PgListener::notified, [this] { listener_.reset(); });
    const std::unique_ptr<PgConnection> writer = PgConnection::open(connectionString_);
    {
        // One transaction for both, so that "two" is on its way together with "one" when the
        // listener disappears.
        PgConnection::Transaction both(*writer);
        notify(*writer, "documents", "one");
        notify(*writer, "documents", "two");
        both.commit();
    }
    ASSERT_TRUE(runUntil([&] { return !listener_; }));
    // Gives a late delivery of "two" the chance to show itself before the list is compared.
    vrex::testing::drainEvents();
    EXPECT_EQ(payloads(), std::vector<QByteArray>{"one"});
}

TEST_F(PgListenerTest, ServesFromAThreadOfItsOwn)
{
    QThread thread;
    thread.start();
    QObject onThread;
    // The object has no other task than to belong to the thread: calls invoked on it run in that
    // thread's event loop.
    onThread.moveToThread(&thread);
    QObject here;
    std::vector<PgNotification> heard;
    PgListener* listener = nullptr;
    QMetaObject::invokeMethod(
        &onThread,
        [&] {
            // Created inside the thread, because a QObject belongs to the thread that constructs
            // it and its events are handled there.
            listener = new PgListener(connectionString_);
            listener->listen("documents");
            // The context object lives in the test's thread, so Qt queues the signal across and
            // heard is touched by this thread alone, without a lock.
            QObject::connect(listener, &PgListener::notified, &here,
                             [&](const PgNotification& notification) { heard.push_back(notification); });
        },
        Qt::BlockingQueuedConnection);
    const int listenerPid = listener->backendPid();

    notify(*db_, "documents", "across threads");
    EXPECT_TRUE(runUntil([&] { return !heard.empty(); }));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].payload, "across threads");
    EXPECT_EQ(heard[0].senderPid, db_->backendPid());
    EXPECT_NE(heard[0].senderPid, listenerPid);

    // Deleted in its own thread and before quit(): the blocking call needs that thread's event
    // loop still running to carry it out.
    QMetaObject::invokeMethod(&onThread, [&] { delete listener; }, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
}

TEST_F(PgListenerTest, AListenerCannotStartWithoutItsServer)
{
    pg_->stop();
    // The first connection is made in the constructor, and its failure is thrown at once; the
    // retries with growing delays are for a connection that had been established.
    EXPECT_THROW(PgListener{connectionString_}, PgError);
}

}  // namespace
}  // namespace vrex::postgres::testing
