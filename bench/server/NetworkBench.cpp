// The shared backend through the server, as the app will meet it: a client engine (RemoteEngine)
// on a loopback WebSocket to a session of the server, whose documents are in PostgreSQL. Beside
// the embedded backend (SQLite, one process) on the same data: one commit acknowledged, a
// 5,000-route wall's list (bound 3×), a listener's round trip from a write on another server
// (bound 5×); the commits per second one PostgreSQL takes from 50 and 200 clients; point reads per
// second through a server from 1, 10 and 50 clients beside the same statement straight on
// PostgreSQL from as many connections (bound: at 10 and 50 clients at least half); and the memory
// a server holds per connected client and per listener.
//
// A list asked again is sent only what changed since the client's last answer (the documents it
// holds stand in for the rest); a client's first list is measured apart.
//
// Each figure runs in up to three forms:
//   embedded   the app's own backend in process (the reference),
//   session    the server's sessions in this process (a SessionHub on a QWebSocketServer),
//   process    the server's sessions in a process of their own: this program started again with
//              --serve-documents, so the server's work and the clients' do not share a thread.
// After the run a table sets each figure beside the embedded one.
#include "bench/firestore/EventLoopRun.h"
#include "bench/server/ListenerRoundTrip.h"
#include "bench/server/NetworkBenchServer.h"
#include "bench/support/BenchMain.h"
#include "platform/backend/rules/AccessRules.h"
#include "platform/firestore/Firestore.h"
#include "platform/firestore/embedded/EmbeddedBackend.h"
#include "platform/firestore/embedded/EmbeddedEngine.h"
#include "platform/firestore/embedded/SqlQuery.h"
#include "platform/firestore/postgres/PgDocumentStore.h"
#include "platform/firestore/remote/RemoteEngine.h"
#include "platform/postgres/PgConnection.h"
#include "platform/postgres/PgSchema.h"
#include "server/network/ServerEventLoop.h"
#include "tests/support/PrivatePostgres.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <thread>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace vrex::firestore;
using vrex::bench::runEventsUntil;
using vrex::bench::runTask;
namespace netbench = vrex::bench::network;

namespace {

enum class NetVariant { embedded = 0, session = 1, process = 2 };

const char* netVariantName(int variant)
{
    static const char* const names[] = {"embedded", "session", "process"};
    return names[variant];
}

QString freshNetDatabase()
{
    QString whyNot;
    const auto pg = vrex::testing::PrivatePostgres::shared(&whyNot);
    if (!pg) throw std::runtime_error("PostgreSQL is unavailable: " + whyNot.toStdString());
    const QString database = pg->createDatabase();
    vrex::postgres::createSchema(*vrex::postgres::PgConnection::open(database), {postgres::documentSchema()});
    return database;
}

// A server of either network form.
class AnyServer {
public:
    AnyServer(NetVariant variant, const QString& database, int processes)
    {
        if (variant == NetVariant::session) {
            inProcess_ = std::make_unique<netbench::ChannelServer>(database);
        } else {
            process_ = std::make_unique<netbench::ServerProcess>(database, processes);
        }
    }
    QUrl url() const { return inProcess_ ? inProcess_->url() : process_->url(); }
    netbench::ServerProcess* process() const { return process_.get(); }

private:
    std::unique_ptr<netbench::ChannelServer> inProcess_;
    std::unique_ptr<netbench::ServerProcess> process_;
};

// The documents of one form: `db` on the first server, `other` on the second (the same server for
// the embedded backend), and more clients on demand.
struct NetSetup {
    NetVariant variant;
    QTemporaryDir dir;
    QString database;  // PostgreSQL's, for the server forms
    std::shared_ptr<embedded::EmbeddedBackend> backend;
    std::vector<std::unique_ptr<AnyServer>> servers;
    std::vector<std::shared_ptr<remote::RemoteEngine>> engines;
    Firestore db;
    Firestore other;

    // `processes`: each server's, for the process form.
    NetSetup(NetVariant v, int serverCount, int processes = 1) : variant(v)
    {
        if (variant == NetVariant::embedded) {
            backend = embedded::EmbeddedBackend::open(dir.filePath(QStringLiteral("bench.sqlite")),
                                                      vrex::backend::rules::RuleTable::allowAll());
            db = Firestore(embedded::EmbeddedEngine::create(backend));
            other = Firestore(embedded::EmbeddedEngine::create(backend));
            return;
        }
        database = freshNetDatabase();
        for (int i = 0; i < serverCount; ++i) servers.push_back(std::make_unique<AnyServer>(variant, database, processes));
        db = client(0, QStringLiteral("u0"));
        other = client(serverCount - 1, QStringLiteral("u1"));
    }

    // A signed-in client of the server (a fresh engine of the embedded backend there).
    Firestore client(int server, const QString& uid)
    {
        if (variant == NetVariant::embedded) return Firestore(embedded::EmbeddedEngine::create(backend));
        auto engine = netbench::connectClient(servers[static_cast<std::size_t>(server)]->url(), uid);
        engines.push_back(engine);
        return Firestore(engine);
    }

    void fillWall(int routes)
    {
        for (int start = 0; start < routes; start += 400) {
            auto batch = db.batch();
            for (int i = start; i < std::min(routes, start + 400); ++i) {
                batch.set(db.doc(QStringLiteral("walls/w1/routes/r%1").arg(i, 5, 10, QLatin1Char('0'))),
                          {{"name", QStringLiteral("Route %1").arg(i)},
                           {"grade", (i * 7) % 18},
                           {"creatorId", QStringLiteral("u%1").arg(i % 10)},
                           {"createdAt", Timestamp{1'700'000'000 + (i * 7919) % 100'000, 0}},
                           {"tags", ValueList{"crimp", i % 2 ? "slab" : "overhang"}},
                           {"points", ValueList{ValueMap{{"x", 0.25}, {"y", 0.5}, {"type", "start"}},
                                                ValueMap{{"x", 0.75}, {"y", 0.1}, {"type", "top"}}}}});
            }
            runTask(batch.commit());
        }
    }
};

NetVariant netVariantOf(const benchmark::State& state)
{
    return static_cast<NetVariant>(state.range(0));
}

void netCommitAcknowledged(benchmark::State& state)
{
    NetSetup setup(netVariantOf(state), 1);
    const auto doc = setup.db.doc(QStringLiteral("scorecards/s1"));
    int round = 0;
    for (auto _ : state) runTask(doc.set({{"round", ++round}, {"tops", round % 8}}));
}

void netWallList5000(benchmark::State& state)
{
    NetSetup setup(netVariantOf(state), 1);
    setup.fillWall(5000);
    const Query list = setup.db.collection(QStringLiteral("walls/w1/routes"));
    std::size_t size = 0;
    for (auto _ : state) size = runTask(list.get(GetOptions{Source::Server})).size();
    if (size != 5000) state.SkipWithError("the list is not the whole wall");
    state.counters["routes"] = static_cast<double>(size);
}

// A client's first list of the wall: a fresh client each time (connected outside the timing), so
// nothing of an earlier answer stands in for the documents. The server's store is warm, as the
// embedded backend's is.
void netWallList5000First(benchmark::State& state)
{
    NetSetup setup(netVariantOf(state), 1);
    setup.fillWall(5000);
    std::size_t size = 0;
    int fresh = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::optional<Firestore> client = setup.client(0, QStringLiteral("first%1").arg(++fresh));
        std::optional<Query> list = client->collection(QStringLiteral("walls/w1/routes"));
        state.ResumeTiming();
        size = runTask(list->get(GetOptions{Source::Server})).size();
        state.PauseTiming();
        // The client goes, with its connection, outside the timing.
        list.reset();
        client.reset();
        setup.engines.resize(std::min<std::size_t>(setup.engines.size(), 1));
        state.ResumeTiming();
    }
    if (size != 5000) state.SkipWithError("the list is not the whole wall");
    state.counters["routes"] = static_cast<double>(size);
}

// From the write through the other server (the same one for the embedded backend) until the
// listener on this one has the new value.
void netListenerRoundTrip(benchmark::State& state)
{
    NetSetup setup(netVariantOf(state), 2);
    vrex::bench::measureListenerRoundTrip(state, setup.db, setup.other);
}

// Every client with its next commit always under way, spread over the servers; each commit is
// one document of the client's own. Arguments: form, clients, servers.
void netSustainedCommits(benchmark::State& state)
{
    const int clientCount = static_cast<int>(state.range(1));
    const int serverCount = static_cast<int>(state.range(2));
    NetSetup setup(netVariantOf(state), serverCount);
    std::vector<Firestore> clients;
    for (int i = 0; i < clientCount; ++i) clients.push_back(setup.client(i % serverCount, QStringLiteral("c%1").arg(i)));

    // A client's loop: commit, then the next, until told to stop; each counts its acknowledged ones.
    std::int64_t acknowledged = 0;
    int running = 0;
    bool stopping = false;
    std::vector<QCoro::Task<void>> loops;
    auto loop = [&](Firestore client, int index) -> QCoro::Task<void> {
        ++running;
        const auto doc = client.doc(QStringLiteral("ascents/a%1").arg(index));
        std::int64_t n = 0;
        while (!stopping) {
            // Made before the co_await: GCC mishandles braced lists inside one.
            ValueMap data;
            data.insert(QStringLiteral("n"), ++n);
            data.insert(QStringLiteral("client"), index);
            co_await doc.set(data);
            ++acknowledged;
        }
        --running;
    };
    for (int i = 0; i < clientCount; ++i) loops.push_back(loop(clients[static_cast<std::size_t>(i)], i));
    // Warm: every client has had one acknowledged.
    runEventsUntil([&] { return acknowledged >= clientCount; });

    std::int64_t counted = 0;
    for (auto _ : state) {
        const std::int64_t before = acknowledged;
        // A slice of work: as many acknowledgements as there are clients.
        runEventsUntil([&] { return acknowledged >= before + clientCount; });
        counted += acknowledged - before;
    }
    stopping = true;
    runEventsUntil([&] { return running == 0; });
    state.counters["commits/s"] = benchmark::Counter(static_cast<double>(counted), benchmark::Counter::kIsRate);
    state.counters["clients"] = clientCount;
    state.counters["servers"] = serverCount;
}

// One statement's round trip to the private PostgreSQL on its Unix socket: the unit of a commit's
// time under the counter's lock (its read, its write, and the NOTIFY with the COMMIT).
void netPgStatementRoundTrip(benchmark::State& state)
{
    const auto connection = vrex::postgres::PgConnection::open(freshNetDatabase());
    for (auto _ : state) benchmark::DoNotOptimize(connection->exec("SELECT 1"));
}

// Point reads: every client reads one document after the other, the next as soon as the last is
// answered, for a fixed time. The documents a client reads are its own slice of kPointDocuments.
constexpr int kPointDocuments = 1000;
constexpr int kPointReadMilliseconds = 3000;
constexpr const char* kReadClientsFlag = "--read-clients";

QString pointPath(int i)
{
    return QStringLiteral("points/p%1").arg(i % kPointDocuments, 4, 10, QLatin1Char('0'));
}

// A process of read clients (this program with kReadClientsFlag): connects its clients, says
// "ready", waits for a line on its input, reads for the time, and prints how many reads were
// answered. The clients of a figure are spread over several such processes, so that the clients'
// own work (decoding every answer) does not bound what the server is measured at.
int runReadClients(const QUrl& url, int clientCount, int firstClient)
{
    std::vector<Firestore> clients;
    for (int i = 0; i < clientCount; ++i) clients.emplace_back(netbench::connectClient(url, QStringLiteral("r%1").arg(firstClient + i)));
    std::printf("ready\n");
    std::fflush(stdout);
    std::string go;
    std::getline(std::cin, go);
    std::int64_t answered = 0;
    std::int64_t failed = 0;
    int running = 0;
    QElapsedTimer clock;
    clock.start();
    auto loop = [&](Firestore client, int index) -> QCoro::Task<void> {
        ++running;
        int next = index * 37;
        while (clock.elapsed() < kPointReadMilliseconds) {
            const DocumentReference doc = client.doc(pointPath(next++));
            const GetOptions options{Source::Server};
            try {
                const DocumentSnapshot snapshot = co_await doc.get(options);
                if (snapshot.exists()) ++answered;
                else ++failed;
            } catch (const std::exception&) {
                ++failed;
            }
        }
        --running;
    };
    std::vector<QCoro::Task<void>> loops;
    for (int i = 0; i < clientCount; ++i) loops.push_back(loop(clients[static_cast<std::size_t>(i)], firstClient + i));
    runEventsUntil([&] { return running == 0; });
    std::printf("reads %lld %lld %lld\n", static_cast<long long>(answered), static_cast<long long>(failed),
                static_cast<long long>(clock.elapsed()));
    std::fflush(stdout);
    return 0;
}

// The documents the point reads read, written through a client of the server.
void fillPointDocuments(Firestore& db)
{
    for (int start = 0; start < kPointDocuments; start += 400) {
        auto batch = db.batch();
        for (int i = start; i < std::min(kPointDocuments, start + 400); ++i)
            batch.set(db.doc(pointPath(i)), {{"name", QStringLiteral("Point %1").arg(i)},
                                              {"grade", i % 18},
                                              {"tags", ValueList{"crimp", i % 2 ? "slab" : "overhang"}}});
        runTask(batch.commit());
    }
}

// Point reads per second through one server, from clients in processes of their own. Arguments:
// clients, and the processes serving the server's port.
void netPointReads(benchmark::State& state)
{
    const int clientCount = static_cast<int>(state.range(0));
    NetSetup setup(NetVariant::process, 1, static_cast<int>(state.range(1)));
    fillPointDocuments(setup.db);
    const int processCount = std::min(clientCount, 10);
    for (auto _ : state) {
        std::vector<std::unique_ptr<QProcess>> processes;
        int first = 0;
        for (int p = 0; p < processCount; ++p) {
            const int count = clientCount / processCount + (p < clientCount % processCount ? 1 : 0);
            auto process = std::make_unique<QProcess>();
            process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            process->start(QCoreApplication::applicationFilePath(),
                           {QString::fromLatin1(kReadClientsFlag), setup.servers.front()->url().toString(),
                            QString::number(count), QString::number(first)});
            first += count;
            processes.push_back(std::move(process));
        }
        const auto waitForLine = [](QProcess& process, const QByteArray& prefix) {
            QByteArray line;
            while (!line.startsWith(prefix)) {
                while (!process.canReadLine()) {
                    if (!process.waitForReadyRead(60000)) throw std::runtime_error("a read client said nothing");
                }
                line = process.readLine();
            }
            return line;
        };
        for (auto& process : processes) waitForLine(*process, "ready");
        // Written out to every process before any answer is awaited, so that they all read at once.
        for (auto& process : processes) process->write("go\n");
        for (auto& process : processes) process->waitForBytesWritten(10000);
        std::int64_t answered = 0;
        std::int64_t failed = 0;
        double seconds = 0;
        for (auto& process : processes) {
            const QList<QByteArray> words = waitForLine(*process, "reads").trimmed().split(' ');
            answered += words.value(1).toLongLong();
            failed += words.value(2).toLongLong();
            seconds = std::max(seconds, words.value(3).toDouble() / 1000.0);
            process->closeWriteChannel();
            process->waitForFinished(30000);
        }
        if (failed > 0) state.SkipWithError("some reads failed");
        state.SetIterationTime(seconds);
        state.counters["reads/s"] = static_cast<double>(answered) / seconds;
    }
    state.counters["clients"] = clientCount;
}

// The statement a server runs for a point read, straight on PostgreSQL: as many connections as
// clients, each on a thread of its own, one statement after the other. Argument: clients.
void netPgPointReads(benchmark::State& state)
{
    const int clientCount = static_cast<int>(state.range(0));
    NetSetup setup(NetVariant::process, 1);
    fillPointDocuments(setup.db);
    const QString database = setup.database;
    const QByteArray sql = QByteArray("SELECT ") + embedded::kDocumentColumns + ", data FROM documents WHERE path = $1";
    for (auto _ : state) {
        std::atomic<std::int64_t> answered{0};
        std::atomic<int> ready{0};
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        std::vector<double> seconds(static_cast<std::size_t>(clientCount));
        for (int c = 0; c < clientCount; ++c) {
            threads.emplace_back([&, c] {
                const auto connection = vrex::postgres::PgConnection::open(database);
                ++ready;
                while (!go) std::this_thread::yield();
                const auto start = std::chrono::steady_clock::now();
                const auto until = start + std::chrono::milliseconds(kPointReadMilliseconds);
                int next = c * 37;
                std::int64_t mine = 0;
                while (std::chrono::steady_clock::now() < until) {
                    const auto rows = connection->exec(sql, {pointPath(next++).toUtf8()});
                    if (rows.rows() == 1) ++mine;
                }
                seconds[static_cast<std::size_t>(c)] =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                answered += mine;
            });
        }
        while (ready < clientCount) std::this_thread::yield();
        go = true;
        for (auto& thread : threads) thread.join();
        const double longest = *std::max_element(seconds.begin(), seconds.end());
        state.SetIterationTime(longest);
        state.counters["reads/s"] = static_cast<double>(answered.load()) / longest;
    }
    state.counters["clients"] = clientCount;
}

// What one server process holds: its resident memory with 200 clients connected, then with five
// listeners each (two documents, three queries), against the server with none. One pass.
void netServerMemory(benchmark::State& state)
{
    constexpr int kClients = 200;
    constexpr int kListenersEach = 5;
    NetSetup setup(NetVariant::process, 1);
    netbench::ServerProcess& server = *setup.servers.front()->process();
    setup.fillWall(200);
    runTask(setup.db.doc(QStringLiteral("competitions/c1/leaderboard/live")).set({{"version", 1}}));
    for (int i = 0; i < kClients; ++i) {
        runTask(setup.db.doc(QStringLiteral("users/c%1").arg(i)).set({{"name", QStringLiteral("Climber %1").arg(i)}}));
        runTask(setup.db.doc(QStringLiteral("ascents/c%1-1").arg(i)).set({{"uid", QStringLiteral("c%1").arg(i)}, {"grade", i % 18}}));
    }
    std::vector<vrex::StreamSubscription> subscriptions;
    for (auto _ : state) {
        const qint64 idle = server.residentBytes();
        std::vector<Firestore> clients;
        for (int i = 0; i < kClients; ++i) clients.push_back(setup.client(0, QStringLiteral("c%1").arg(i)));
        const qint64 connected = server.residentBytes();

        int firstSnapshots = 0;
        for (int i = 0; i < kClients; ++i) {
            const Firestore& c = clients[static_cast<std::size_t>(i)];
            const QString uid = QStringLiteral("c%1").arg(i);
            auto onDoc = [&](const DocumentSnapshot&) { ++firstSnapshots; };
            auto onQuery = [&](const QuerySnapshot&) { ++firstSnapshots; };
            subscriptions.push_back(c.doc(QStringLiteral("competitions/c1/leaderboard/live")).snapshots().listen(onDoc));
            subscriptions.push_back(c.doc(QStringLiteral("users/") + uid).snapshots().listen(onDoc));
            subscriptions.push_back(c.collection(QStringLiteral("walls/w1/routes")).orderBy(QStringLiteral("name")).limit(20).snapshots().listen(onQuery));
            subscriptions.push_back(c.collection(QStringLiteral("ascents")).where(QStringLiteral("uid"), FilterOperator::Equal, uid).snapshots().listen(onQuery));
            subscriptions.push_back(c.collection(QStringLiteral("notifications/%1/items").arg(uid)).limit(50).snapshots().listen(onQuery));
        }
        // Every listener has had its first snapshot, so the server holds all it keeps for them.
        runEventsUntil([&] { return firstSnapshots >= kClients * kListenersEach; });
        const qint64 listening = server.residentBytes();

        state.counters["idle MiB"] = static_cast<double>(idle) / (1024.0 * 1024.0);
        state.counters["KiB/client"] = static_cast<double>(connected - idle) / kClients / 1024.0;
        state.counters["KiB/listener"] = static_cast<double>(listening - connected) / (kClients * kListenersEach) / 1024.0;
        for (auto& s : subscriptions) s.cancel();
        subscriptions.clear();
    }
}

// Prints the usual lines, then each figure beside its embedded one.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // With repetitions, the median stands for the figure.
            const bool figure = run.run_type == Run::RT_Iteration || run.aggregate_name == "median";
            if (!figure || run.error_occurred) continue;
            times_[run.run_name.function_name][run.run_name.args] = run.GetAdjustedRealTime();
            const auto reads = run.counters.find("reads/s");
            if (reads != run.counters.end()) reads_[run.run_name.function_name][run.run_name.args] = reads->second.value;
            unit_[run.run_name.function_name] = benchmark::GetTimeUnitString(run.time_unit);
        }
    }

    void printTable() const
    {
        const struct {
            const char* family;
            const char* label;
            double bound;
        } figures[] = {
            {"netCommitAcknowledged", "one commit acknowledged", 0},
            {"netWallList5000", "5,000-route wall's list", 3},
            {"netWallList5000First", "a client's first such list", 0},
            {"netListenerRoundTrip", "listener round trip", 5},
        };
        std::printf("\n%-26s %-9s %12s %12s %8s %6s\n", "figure", "form", "time", "embedded", "ratio", "bound");
        for (const auto& figure : figures) {
            const auto family = times_.find(figure.family);
            if (family == times_.end()) continue;
            const auto embedded = family->second.find("variant:0");
            for (int variant = 1; variant <= 2; ++variant) {
                const auto found = family->second.find("variant:" + std::to_string(variant));
                if (found == family->second.end() || embedded == family->second.end()) continue;
                const std::string unit = unit_.at(figure.family);
                const double ratio = found->second / embedded->second;
                std::printf("%-26s %-9s %9.1f %-2s %9.1f %-2s %7.1fx %5s\n", figure.label, netVariantName(variant),
                            found->second, unit.c_str(), embedded->second, unit.c_str(), ratio,
                            figure.bound > 0 ? (ratio <= figure.bound ? "ok" : "OVER") : "-");
            }
        }
        printPointReads();
        std::fflush(stdout);
    }

    // Point reads through the server beside the same statement straight on PostgreSQL.
    void printPointReads() const
    {
        const auto server = reads_.find("netPointReads");
        const auto straight = reads_.find("netPgPointReads");
        if (server == reads_.end() || straight == reads_.end()) return;
        std::printf("\n%-26s %-9s %-9s %12s %12s %8s %6s\n", "point reads", "clients", "processes", "server",
                    "PostgreSQL", "ratio", "bound");
        for (const auto& [args, rate] : server->second) {
            // "clients:10/processes:4" beside PostgreSQL's "clients:10".
            const std::string clientsArg = args.substr(0, args.find('/'));
            const auto other = straight->second.find(clientsArg);
            if (other == straight->second.end()) continue;
            const std::string clients = clientsArg.substr(clientsArg.find(':') + 1);
            const std::string processes = args.substr(args.rfind(':') + 1);
            const double ratio = rate / other->second;
            // At 10 clients and more, through the server at least half of PostgreSQL straight.
            const bool bounded = std::stoi(clients) >= 10;
            std::printf("%-26s %-9s %-9s %10.0f/s %10.0f/s %8.2f %6s\n", "reads per second", clients.c_str(),
                        processes.c_str(), rate, other->second, ratio, bounded ? (ratio >= 0.5 ? "ok" : "UNDER") : "-");
        }
    }

private:
    std::map<std::string, std::map<std::string, double>> reads_;
    std::map<std::string, std::map<std::string, double>> times_;
    std::map<std::string, std::string> unit_;
};

}  // namespace

BENCHMARK(netCommitAcknowledged)->ArgName("variant")->DenseRange(0, 2)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(netWallList5000)->ArgName("variant")->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(netWallList5000First)->ArgName("variant")->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(netListenerRoundTrip)->ArgName("variant")->DenseRange(0, 2)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(netSustainedCommits)
    ->ArgNames({"variant", "clients", "servers"})
    ->Args({0, 50, 1})
    ->Args({1, 50, 1})
    ->Args({2, 50, 1})
    ->Args({2, 200, 1})
    ->Args({2, 200, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);
BENCHMARK(netPointReads)
    ->ArgNames({"clients", "processes"})
    ->Args({1, 1})
    ->Args({10, 1})
    ->Args({50, 1})
    ->Args({10, 4})
    ->Args({50, 4})
    ->Args({10, 10})
    ->Args({50, 10})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(netPgPointReads)->ArgName("clients")->Arg(1)->Arg(10)->Arg(50)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(netPgStatementRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(netServerMemory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    // The same program is the documents' server (and its further processes) and the reading
    // clients the benchmarks start.
    const auto otherRoles = [argc, argv]() -> std::optional<int> {
        if (argc == 4 && std::string(argv[1]) == netbench::kServeFlag)
            return netbench::serveDocuments(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
        if (argc >= 3 && std::string(argv[1]) == netbench::kServeWorkerFlag)
            return netbench::serveDocumentsWorker(QCoreApplication::arguments().mid(2));
        if (argc == 5 && std::string(argv[1]) == kReadClientsFlag)
            return runReadClients(QUrl(QString::fromLocal8Bit(argv[2])), std::atoi(argv[3]), std::atoi(argv[4]));
        return std::nullopt;
    };
    // The server's processes run the loop vrex-server runs; the clients keep the app's.
    if (argc >= 2 && (std::string(argv[1]) == netbench::kServeFlag || std::string(argv[1]) == netbench::kServeWorkerFlag))
        vrex::server::choosePollEventLoop();
    RatioReporter reporter;
    const auto printTable = [&reporter]() -> int {
        reporter.printTable();
        return 0;
    };
    return vrex::bench::runBenchmarks<QCoreApplication>(
        argc, argv, {.setUp = otherRoles, .rejectUnknownFlags = true, .reporter = &reporter, .report = printTable});
}
