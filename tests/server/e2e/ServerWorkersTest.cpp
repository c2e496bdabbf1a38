// A server of several processes on one port: each serves it, they agree as servers of one
// database do, a worker that dies is started again, and none outlives the server.
#include "tests/server/e2e/E2eFixture.h"

#include <QFile>
#include <QRegularExpression>

#include <signal.h>

#include <map>

namespace vrex::testing {
namespace {

using firestore::FieldValue;
using firestore::QuerySnapshot;
using firestore::ValueMap;

class ServerWorkersTest : public E2eTest {
protected:
    void adjustServers(ServerProcessesOptions& options) override
    {
        options.extraEnvironment.insert(QStringLiteral("VREX_SERVER_PROCESSES"), QString::number(processes_));
    }

    // The workers' process ids by number, each once its line says it serves (the latest start).
    std::map<int, qint64> servingWorkers()
    {
        static const QRegularExpression started(QStringLiteral("worker (\\d+) started \\(process (\\d+)\\)"));
        std::map<int, qint64> ids;
        std::map<int, int> starts;
        const QString log = servers_->server(0).errors();
        for (auto it = started.globalMatch(log); it.hasNext();) {
            const auto match = it.next();
            ids[match.captured(1).toInt()] = match.captured(2).toLongLong();
            ++starts[match.captured(1).toInt()];
        }
        std::map<int, qint64> serving;
        for (const auto& [number, id] : ids) {
            if (log.count(QStringLiteral("worker %1: vrex.server: vrex-server serving").arg(number)) >= starts[number])
                serving[number] = id;
        }
        return serving;
    }
    bool waitForServingWorkers(int count)
    {
        return runUntil([&] { return static_cast<int>(servingWorkers().size()) == count; }, 20000);
    }

    static constexpr int processes_ = 3;
};

// The same over plain WebSockets on loopback and over TLS, as a deployment runs it: each process
// does its own TLS on the socket they share.
class ServerWorkersChannelTest : public ServerWorkersTest, public ::testing::WithParamInterface<bool> {
protected:
    void adjustServers(ServerProcessesOptions& options) override
    {
        ServerWorkersTest::adjustServers(options);
        if (GetParam()) serveOverTls(options);
    }
};

// Gone, or a zombie nobody has reaped yet: either way it serves nobody.
bool processGone(qint64 id)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(id));
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close >= 0 && line.mid(close + 2, 1) == "Z";
}

// While stopped, a process accepts nothing: the connections made meanwhile are another's.
class Paused {
public:
    explicit Paused(std::vector<qint64> ids) : ids_(std::move(ids))
    {
        for (const qint64 id : ids_) ::kill(static_cast<pid_t>(id), SIGSTOP);
    }
    ~Paused()
    {
        for (const qint64 id : ids_) ::kill(static_cast<pid_t>(id), SIGCONT);
    }

private:
    std::vector<qint64> ids_;
};

TEST_P(ServerWorkersChannelTest, eachProcessServesThePortAndAWriteThroughOneReachesAListenerOfAnother)
{
    startServers(1);
    ASSERT_EQ(servers_->server(0).channelUrl().scheme(), GetParam() ? "wss" : "ws");
    ASSERT_TRUE(waitForServingWorkers(2)) << servers_->server(0).errors().toStdString();
    const std::map<int, qint64> workers = servingWorkers();
    const SignedInUser jana = signIn(0, QStringLiteral("jana"));

    // With the first process paused, a worker takes the connection; with the workers paused, the
    // first one does.
    E2eClient* atWorker = nullptr;
    {
        const Paused first({servers_->server(0).processId()});
        atWorker = &client(0, jana);
    }
    E2eClient* atFirst = nullptr;
    {
        const Paused others({workers.at(2), workers.at(3)});
        atFirst = &client(0, jana);
    }
    ASSERT_TRUE(atWorker->engine && atFirst->engine);

    const QString blocks = QStringLiteral("users/%1/blocks").arg(jana.uid);
    E2eRecorder<QuerySnapshot> atWorkerSees(atWorker->db.collection(blocks).snapshots());
    E2eRecorder<QuerySnapshot> atFirstSees(atFirst->db.collection(blocks).snapshots());
    ASSERT_TRUE(runUntil([&] { return !atWorkerSees.events.empty() && !atFirstSees.events.empty(); }, 10000));
    awaitTask(atFirst->db.doc(blocks + QStringLiteral("/b1")).set(ValueMap{{"createdAt", FieldValue::serverTimestamp()}}), 10000);
    awaitTask(atWorker->db.doc(blocks + QStringLiteral("/b2")).set(ValueMap{{"createdAt", FieldValue::serverTimestamp()}}), 10000);
    ASSERT_TRUE(runUntil([&] { return atWorkerSees.last().size() == 2 && atFirstSees.last().size() == 2; }, 10000));
    EXPECT_TRUE(atWorkerSees.errors.empty());
    EXPECT_TRUE(atFirstSees.errors.empty());

    // Told to stop, the server stops its workers and ends cleanly.
    EXPECT_TRUE(servers_->stop(0)) << servers_->server(0).howItEnded().toStdString();
    for (const auto& [number, id] : workers) EXPECT_TRUE(processGone(id)) << "worker " << number;
}

TEST_F(ServerWorkersTest, aWorkerThatDiesIsStartedAgainAndServes)
{
    startServers(1);
    ASSERT_TRUE(waitForServingWorkers(2)) << servers_->server(0).errors().toStdString();
    const qint64 first = servingWorkers().at(2);
    ::kill(static_cast<pid_t>(first), SIGKILL);
    ASSERT_TRUE(runUntil([&] { return servingWorkers().count(2) && servingWorkers().at(2) != first; }, 20000))
        << servers_->server(0).errors().toStdString();
    EXPECT_TRUE(servers_->server(0).errors().contains(QStringLiteral("worker 2 ended (killed or crashed)")));

    const SignedInUser jana = signIn(0, QStringLiteral("jana"));
    {
        const Paused others({servers_->server(0).processId(), servingWorkers().at(3)});
        E2eClient& again = client(0, jana);
        ASSERT_TRUE(again.engine);
        const auto block = again.db.doc(QStringLiteral("users/%1/blocks/b1").arg(jana.uid));
        awaitTask(block.set(ValueMap{{"createdAt", FieldValue::serverTimestamp()}}), 10000);
        EXPECT_TRUE(awaitTask(block.get(firestore::GetOptions{firestore::Source::Server}), 10000).exists());
    }
}

TEST_F(ServerWorkersTest, noWorkerOutlivesAServerThatWasKilled)
{
    startServers(1);
    ASSERT_TRUE(waitForServingWorkers(2)) << servers_->server(0).errors().toStdString();
    const std::map<int, qint64> workers = servingWorkers();
    servers_->kill(0);
    for (const auto& [number, id] : workers)
        EXPECT_TRUE(runUntil([&, id = id] { return processGone(id); }, 20000)) << "worker " << number;
}

INSTANTIATE_TEST_SUITE_P(PlainAndTls, ServerWorkersChannelTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "tls" : "plain"; });

}  // namespace
}  // namespace vrex::testing
