// The app's client of a shared server (CachedDatabase: the local view over a cache of the
// server's documents on this device) beside the embedded backend on the same data:
//   - one route read from the cache, with get(Source::Cache) on a connected client and with a
//     default get() while the server is gone (bound: within 1.5× of the embedded engine's read);
//   - the wall page's list of a 5,000-route wall (its routes newest first, no limit) from the
//     cache: the first answer of a client opened afresh over a filled cache, and the list asked
//     again, also with a default get() while the server is gone (bound: within 1.5× of the
//     embedded engine's, first and repeated);
//   - the delay from a write on one cached client until another cached client's listener has it,
//     on loopback: both through a server session in this process over SQLite, and through two
//     servers over one PostgreSQL store (skipped when this machine has no PostgreSQL), each
//     beside plain network clients on the same servers (bound: the cached client within 2× of
//     the plain one); the embedded backend's figure is the reference of the first table.
// After the run a table sets each figure (the median of its runs) beside the embedded one, with the
// ratio and the bound.
#include "bench/firestore/EventLoopRun.h"
#include "bench/firestore/RouteCorpus.h"
#include "bench/firestore/RouteQueries.h"
#include "bench/server/ListenerRoundTrip.h"
#include "bench/server/NetworkBenchServer.h"
#include "bench/support/BenchMain.h"
#include "platform/backend/rules/AccessRules.h"
#include "platform/backend/rules/AppIndexes.h"
#include "platform/firestore/Firestore.h"
#include "platform/firestore/client/CachedDatabase.h"
#include "platform/firestore/embedded/EmbeddedBackend.h"
#include "platform/firestore/embedded/EmbeddedEngine.h"
#include "platform/firestore/postgres/PgDocumentStore.h"
#include "platform/firestore/wire/WireMessages.h"
#include "platform/postgres/PgConnection.h"
#include "platform/postgres/PgSchema.h"
#include "server/session/SessionHub.h"
#include "tests/support/PrivatePostgres.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QWebSocket>
#include <QWebSocketServer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using namespace vrex::firestore;
using vrex::bench::runEventsUntil;
using vrex::bench::runTask;
using vrex::firestore::client::CachedDatabase;
using vrex::firestore::client::CachedDatabaseOptions;

namespace {

constexpr int kCachedBenchWall = 100;  // the corpus's 5,000-route wall
constexpr int kCachedBenchRoutes = 5000;

std::optional<QString> cachedBenchTokenUid(const QString& token)
{
    if (!token.startsWith(QStringLiteral("token:")) || token.size() <= 6) return std::nullopt;
    return token.mid(6);
}

// A server's channel on 127.0.0.1 in this process: a SessionHub on a WebSocket server over a
// backend on a SQLite file. A token "token:<uid>" proves uid.
class CachedBenchServer {
public:
    explicit CachedBenchServer(std::shared_ptr<embedded::EmbeddedBackend> backend)
        : server_(QStringLiteral("vrex-bench"), QWebSocketServer::NonSecureMode)
    {
        vrex::server::SessionOptions options;
        options.verifyIdToken = cachedBenchTokenUid;
        hub_ = std::make_unique<vrex::server::SessionHub>(std::move(backend), std::move(options));
        QObject::connect(&server_, &QWebSocketServer::newConnection, &server_, [this] {
            while (QWebSocket* socket = server_.nextPendingConnection()) hub_->accept(std::unique_ptr<QWebSocket>(socket));
        });
        if (!server_.listen(QHostAddress::LocalHost, 0))
            throw std::runtime_error("cannot listen: " + server_.errorString().toStdString());
    }
    ~CachedBenchServer()
    {
        server_.close();
        hub_.reset();
    }
    QUrl url() const
    {
        return QUrl(QStringLiteral("ws://127.0.0.1:%1%2").arg(server_.serverPort()).arg(QLatin1String(wire::kChannelPath)));
    }

private:
    QWebSocketServer server_;
    std::unique_ptr<vrex::server::SessionHub> hub_;
};

std::shared_ptr<embedded::EmbeddedBackend> openCachedBenchBackend(const QString& file)
{
    return embedded::EmbeddedBackend::open(file, vrex::backend::rules::RuleTable::allowAll(), vrex::backend::rules::appIndexes());
}

// The app's database on the server at `url`, its cache in `folder`, signed in as uid; once the
// server has said who it is when `waitForServer`.
std::shared_ptr<CachedDatabase> openCachedBenchClient(const QUrl& url, const QString& folder, const QString& uid,
                                                      bool waitForServer = true)
{
    CachedDatabaseOptions options;
    options.remote.url = url;
    options.remote.idToken = QStringLiteral("token:") + uid;
    options.folder = folder;
    options.indexes = vrex::backend::rules::appIndexes();
    options.uid = [uid] { return std::optional<QString>(uid); };
    std::shared_ptr<CachedDatabase> database = runTask(CachedDatabase::open(std::move(options)));
    if (waitForServer) runEventsUntil([&] { return database->remote()->sessionUidKnown(); });
    return database;
}

// Lets the event loop finish what a closed database or connection left queued.
void settleCachedBenchEvents()
{
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The wall w100's 5,000 routes as the app writes them, in batches of 400.
void fillCachedBenchWall(const Firestore& db)
{
    for (int start = 0; start < kCachedBenchRoutes; start += 400) {
        auto batch = db.batch();
        for (int i = start; i < std::min(kCachedBenchRoutes, start + 400); ++i) {
            const vrex::bench::CorpusDocument route = vrex::bench::generatedRoute(kCachedBenchWall, i);
            batch.set(db.doc(route.path), route.data);
        }
        runTask(batch.commit());
    }
}

Query cachedBenchWallList(const Firestore& db)
{
    return vrex::bench::wallNewestFirst(db, kCachedBenchWall);
}

// The data the read figures share, made once: the server's store and the embedded reference
// each hold the wall; a connected client's cache holds it, a second client's too after its
// server went away, and a third client's cache folder is left filled and closed for the first
// answers.
struct CachedBenchWorld {
    QTemporaryDir dir;
    QString referenceFile;
    std::shared_ptr<embedded::EmbeddedBackend> reference;
    Firestore referenceDb;
    std::shared_ptr<embedded::EmbeddedBackend> serverStore;
    std::unique_ptr<CachedBenchServer> server;
    std::shared_ptr<CachedDatabase> connected;
    std::shared_ptr<CachedDatabase> offline;
    QString firstFolder;
    QString readPath;

    CachedBenchWorld()
    {
        referenceFile = dir.filePath(QStringLiteral("reference.sqlite"));
        reference = openCachedBenchBackend(referenceFile);
        referenceDb = Firestore(embedded::EmbeddedEngine::create(reference));
        fillCachedBenchWall(referenceDb);

        serverStore = openCachedBenchBackend(dir.filePath(QStringLiteral("server.sqlite")));
        fillCachedBenchWall(Firestore(embedded::EmbeddedEngine::create(serverStore)));
        server = std::make_unique<CachedBenchServer>(serverStore);

        // A default read of the list asks the server and stores its answer in the cache.
        connected = openCachedBenchClient(server->url(), dir.filePath(QStringLiteral("connected")), QStringLiteral("u0"));
        requireWholeWall(runTask(cachedBenchWallList(connected->firestore()).get()));

        firstFolder = dir.filePath(QStringLiteral("first"));
        {
            auto seeded = openCachedBenchClient(server->url(), firstFolder, QStringLiteral("u0"));
            requireWholeWall(runTask(cachedBenchWallList(seeded->firestore()).get()));
        }
        settleCachedBenchEvents();

        // A server of its own that then goes away: the client's connection ends, its cache stays.
        {
            CachedBenchServer doomed(serverStore);
            offline = openCachedBenchClient(doomed.url(), dir.filePath(QStringLiteral("offline")), QStringLiteral("u0"));
            requireWholeWall(runTask(cachedBenchWallList(offline->firestore()).get()));
        }
        runEventsUntil([&] { return !offline->remote()->isReady(); });
        settleCachedBenchEvents();

        readPath = vrex::bench::generatedRoute(kCachedBenchWall, 2500).path;
    }

    static void requireWholeWall(const QuerySnapshot& snapshot)
    {
        if (snapshot.size() != kCachedBenchRoutes) throw std::runtime_error("the cache did not get the whole wall");
    }
};

std::unique_ptr<CachedBenchWorld>& cachedBenchWorldSlot()
{
    static std::unique_ptr<CachedBenchWorld> world;
    return world;
}

CachedBenchWorld& cachedBenchWorld()
{
    auto& world = cachedBenchWorldSlot();
    if (!world) world = std::make_unique<CachedBenchWorld>();
    return *world;
}

// The forms of the reads: the embedded engine, the connected client from its cache, the client
// whose server is gone with a default read.
enum class ReadForm { embedded = 0, cache = 1, offline = 2 };

ReadForm readFormOf(const benchmark::State& state)
{
    return static_cast<ReadForm>(state.range(0));
}

void cachedPointRead(benchmark::State& state)
{
    CachedBenchWorld& world = cachedBenchWorld();
    const ReadForm form = readFormOf(state);
    const Firestore& db = form == ReadForm::embedded ? world.referenceDb
                          : form == ReadForm::cache  ? world.connected->firestore()
                                                     : world.offline->firestore();
    const DocumentReference doc = db.doc(world.readPath);
    const GetOptions options{form == ReadForm::cache ? Source::Cache : Source::ServerAndCache};
    bool found = true;
    bool fromCache = true;
    for (auto _ : state) {
        const DocumentSnapshot snapshot = runTask(doc.get(options));
        found = found && snapshot.exists();
        fromCache = fromCache && snapshot.metadata().isFromCache;
    }
    if (!found) state.SkipWithError("the route is not there");
    // The closed server's port may have been taken by another server of this program.
    else if (form != ReadForm::embedded && !fromCache) state.SkipWithError("the read did not come from the cache");
}

void cachedWallListRepeated(benchmark::State& state)
{
    CachedBenchWorld& world = cachedBenchWorld();
    const ReadForm form = readFormOf(state);
    const Firestore& db = form == ReadForm::embedded ? world.referenceDb
                          : form == ReadForm::cache  ? world.connected->firestore()
                                                     : world.offline->firestore();
    const Query list = cachedBenchWallList(db);
    const GetOptions options{form == ReadForm::cache ? Source::Cache : Source::ServerAndCache};
    std::size_t size = 0;
    bool fromCache = true;
    for (auto _ : state) {
        const QuerySnapshot snapshot = runTask(list.get(options));
        size = snapshot.size();
        fromCache = fromCache && snapshot.metadata().isFromCache;
    }
    if (size != kCachedBenchRoutes) state.SkipWithError("the list is not the whole wall");
    else if (form != ReadForm::embedded && !fromCache) state.SkipWithError("the list did not come from the cache");
    state.counters["routes"] = static_cast<double>(size);
}

// The first list after opening: the embedded engine on a backend opened afresh over its filled
// file, the client opened afresh over its filled cache (connected, from the cache). The opening
// is outside the timing.
void cachedWallListFirst(benchmark::State& state)
{
    CachedBenchWorld& world = cachedBenchWorld();
    const ReadForm form = readFormOf(state);
    std::size_t size = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::shared_ptr<embedded::EmbeddedBackend> backend;
        std::shared_ptr<CachedDatabase> client;
        std::optional<Query> list;
        if (form == ReadForm::embedded) {
            backend = openCachedBenchBackend(world.referenceFile);
            list = cachedBenchWallList(Firestore(embedded::EmbeddedEngine::create(backend)));
        } else {
            client = openCachedBenchClient(world.server->url(), world.firstFolder, QStringLiteral("u0"));
            list = cachedBenchWallList(client->firestore());
        }
        const GetOptions options{form == ReadForm::embedded ? Source::ServerAndCache : Source::Cache};
        state.ResumeTiming();
        size = runTask(list->get(options)).size();
        state.PauseTiming();
        list.reset();
        client.reset();
        backend.reset();
        settleCachedBenchEvents();
        state.ResumeTiming();
    }
    if (size != kCachedBenchRoutes) state.SkipWithError("the list is not the whole wall");
    state.counters["routes"] = static_cast<double>(size);
}

// The forms of the listener's delay: two engines of one embedded backend; two cached clients of
// one server session over SQLite; two cached clients of two servers over one PostgreSQL store;
// and the last two again with plain network clients (no cache on the device), the floor the
// cached client is held to.
enum class DelayForm { embedded = 0, session = 1, postgres = 2, plainSession = 3, plainPostgres = 4 };

bool plainDelayForm(DelayForm form)
{
    return form == DelayForm::plainSession || form == DelayForm::plainPostgres;
}

void cachedListenerDelay(benchmark::State& state)
{
    const auto form = static_cast<DelayForm>(state.range(0));
    QTemporaryDir dir;
    std::shared_ptr<embedded::EmbeddedBackend> store;
    std::unique_ptr<CachedBenchServer> server;
    std::vector<std::unique_ptr<vrex::bench::network::ChannelServer>> pgServers;
    std::shared_ptr<CachedDatabase> watcherClient;
    std::shared_ptr<CachedDatabase> writerClient;
    std::vector<std::shared_ptr<remote::RemoteEngine>> plainClients;
    Firestore watcher;
    Firestore writer;
    if (form == DelayForm::embedded) {
        store = openCachedBenchBackend(dir.filePath(QStringLiteral("bench.sqlite")));
        watcher = Firestore(embedded::EmbeddedEngine::create(store));
        writer = Firestore(embedded::EmbeddedEngine::create(store));
    } else {
        QUrl watcherUrl;
        QUrl writerUrl;
        if (form == DelayForm::session || form == DelayForm::plainSession) {
            store = openCachedBenchBackend(dir.filePath(QStringLiteral("server.sqlite")));
            server = std::make_unique<CachedBenchServer>(store);
            watcherUrl = writerUrl = server->url();
        } else {
            QString whyNot;
            const auto pg = vrex::testing::PrivatePostgres::shared(&whyNot);
            if (!pg) {
                state.SkipWithError(("skipped: PostgreSQL is unavailable: " + whyNot.toStdString()).c_str());
                for (auto _ : state) {
                }
                return;
            }
            const QString database = pg->createDatabase();
            vrex::postgres::createSchema(*vrex::postgres::PgConnection::open(database), {postgres::documentSchema()});
            for (int i = 0; i < 2; ++i) pgServers.push_back(std::make_unique<vrex::bench::network::ChannelServer>(database));
            watcherUrl = pgServers[0]->url();
            writerUrl = pgServers[1]->url();
        }
        if (plainDelayForm(form)) {
            plainClients.push_back(vrex::bench::network::connectClient(watcherUrl, QStringLiteral("u0")));
            plainClients.push_back(vrex::bench::network::connectClient(writerUrl, QStringLiteral("u1")));
            watcher = Firestore(plainClients[0]);
            writer = Firestore(plainClients[1]);
        } else {
            watcherClient = openCachedBenchClient(watcherUrl, dir.filePath(QStringLiteral("watcher")), QStringLiteral("u0"));
            writerClient = openCachedBenchClient(writerUrl, dir.filePath(QStringLiteral("writer")), QStringLiteral("u1"));
            watcher = watcherClient->firestore();
            writer = writerClient->firestore();
        }
    }
    vrex::bench::measureListenerRoundTrip(state, watcher, writer);
    watcher = Firestore();
    writer = Firestore();
    watcherClient.reset();
    writerClient.reset();
    plainClients.clear();
    settleCachedBenchEvents();
}

// Prints the usual lines, then each figure beside its embedded one.
class CachedRatioReporter : public benchmark::ConsoleReporter {
public:
    CachedRatioReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // With repetitions, the median stands for the figure.
            const bool figure = run.run_type == Run::RT_Iteration || run.aggregate_name == "median";
            if (run.error_occurred) skipped_[run.run_name.function_name].insert(run.run_name.args);
            if (!figure || run.error_occurred) continue;
            times_[run.run_name.function_name][run.run_name.args] = run.GetAdjustedRealTime();
            unit_[run.run_name.function_name] = benchmark::GetTimeUnitString(run.time_unit);
        }
    }

    void printTable() const
    {
        const struct {
            const char* family;
            const char* label;
            const char* forms[3];
            double bound;
        } figures[] = {
            {"cachedPointRead", "one route read", {"embedded", "cache", "offline"}, 1.5},
            {"cachedWallListFirst", "wall list, first answer", {"embedded", "cache", nullptr}, 1.5},
            {"cachedWallListRepeated", "wall list, asked again", {"embedded", "cache", "offline"}, 1.5},
            {"cachedListenerDelay", "write to listener", {"embedded", "session", "postgres"}, 0},
        };
        std::printf("\n%-24s %-9s %12s %12s %8s %6s %5s\n", "figure", "form", "time", "embedded", "ratio", "bound", "met");
        for (const auto& figure : figures) {
            const auto family = times_.find(figure.family);
            if (family == times_.end()) continue;
            const auto embedded = family->second.find("form:0");
            if (embedded == family->second.end()) continue;
            const std::string unit = unit_.at(figure.family);
            for (int form = 1; form <= 2; ++form) {
                if (!figure.forms[form]) continue;
                const auto found = family->second.find("form:" + std::to_string(form));
                if (found == family->second.end()) {
                    // Left out by a filter: nothing to say.
                    const auto skipped = skipped_.find(figure.family);
                    if (skipped != skipped_.end() && skipped->second.contains("form:" + std::to_string(form)))
                        std::printf("%-24s %-9s %12s\n", figure.label, figure.forms[form], "skipped");
                    continue;
                }
                const double ratio = found->second / embedded->second;
                char bound[16] = "-";
                if (figure.bound > 0) std::snprintf(bound, sizeof bound, "%.1fx", figure.bound);
                std::printf("%-24s %-9s %9.1f %-2s %9.1f %-2s %7.2fx %6s %5s\n", figure.label, figure.forms[form],
                            found->second, unit.c_str(), embedded->second, unit.c_str(), ratio, bound,
                            figure.bound > 0 ? (ratio <= figure.bound ? "yes" : "NO") : "-");
            }
        }
        // The cached client's delay beside the plain client's on the same servers, same run.
        const auto delays = times_.find("cachedListenerDelay");
        if (delays != times_.end()) {
            const std::string unit = unit_.at("cachedListenerDelay");
            const struct {
                const char* form;
                const char* cached;
                const char* plain;
            } pairs[] = {{"session", "form:1", "form:3"}, {"postgres", "form:2", "form:4"}};
            std::printf("\n%-24s %-9s %12s %12s %8s %6s %5s\n", "figure", "form", "cached", "plain", "ratio", "bound", "met");
            for (const auto& pair : pairs) {
                const auto cached = delays->second.find(pair.cached);
                const auto plain = delays->second.find(pair.plain);
                if (cached == delays->second.end() || plain == delays->second.end()) continue;
                const double ratio = cached->second / plain->second;
                std::printf("%-24s %-9s %9.1f %-2s %9.1f %-2s %7.2fx %6s %5s\n", "write to other listener", pair.form,
                            cached->second, unit.c_str(), plain->second, unit.c_str(), ratio, "2.0x",
                            ratio <= 2.0 ? "yes" : "NO");
            }
        }
        std::fflush(stdout);
    }

private:
    std::map<std::string, std::map<std::string, double>> times_;
    std::map<std::string, std::string> unit_;
    std::map<std::string, std::set<std::string>> skipped_;
};

}  // namespace

// A point read is mostly two hops between threads, which the machine's load moves by tens of
// percent from one run to the next: many short runs, shuffled among the other forms' (see main).
BENCHMARK(cachedPointRead)->ArgName("form")->DenseRange(0, 2)->Unit(benchmark::kMicrosecond)->UseRealTime()
    ->Repetitions(15)->MinTime(0.2);
BENCHMARK(cachedWallListFirst)->ArgName("form")->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Repetitions(5);
BENCHMARK(cachedWallListRepeated)->ArgName("form")->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Repetitions(9)->MinTime(0.4);
BENCHMARK(cachedListenerDelay)->ArgName("form")->DenseRange(0, 4)->Unit(benchmark::kMicrosecond)->UseRealTime()
    ->Repetitions(9)->MinTime(0.3);

int main(int argc, char** argv)
{
    CachedRatioReporter reporter;
    const auto printTable = [&reporter]() -> int {
        reporter.printTable();
        cachedBenchWorldSlot().reset();
        settleCachedBenchEvents();
        return 0;
    };
    // On a shared machine one run of each form in turn follows the load: each figure is the
    // median of several runs (set per benchmark below), the forms' runs shuffled among each
    // other's. Flags given win (they come later).
    return vrex::bench::runBenchmarks<QCoreApplication>(
        argc, argv,
        {.defaultFlags = {"--benchmark_enable_random_interleaving=true", "--benchmark_report_aggregates_only=true"},
         .rejectUnknownFlags = true,
         .reporter = &reporter,
         .report = printTable});
}
