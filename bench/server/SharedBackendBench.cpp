// The shared backend's document database (PostgreSQL, several servers) beside the embedded one
// (SQLite, one process) on the same data on this machine: one commit acknowledged, a listener's
// round trip from a write on another server, and a 5,000-route wall's list; and the commits per
// second one server and one PostgreSQL take from 50 clients at once. Bounds: the list within 3×
// of the embedded backend, the round trip within 5×.
#include "bench/firestore/EventLoopRun.h"
#include "bench/server/ListenerRoundTrip.h"
#include "bench/firestore/RouteCorpus.h"
#include "bench/support/BenchMain.h"
#include "platform/backend/rules/AccessRules.h"
#include "platform/firestore/Firestore.h"
#include "platform/firestore/embedded/EmbeddedBackend.h"
#include "platform/firestore/embedded/EmbeddedEngine.h"
#include "platform/firestore/postgres/PgDocumentStore.h"
#include "platform/firestore/postgres/SharedDocuments.h"
#include "platform/postgres/PgConnection.h"
#include "platform/postgres/PgSchema.h"
#include "tests/support/PrivatePostgres.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace vrex::firestore;

namespace {

using vrex::bench::runEventsUntil;
using vrex::bench::runTask;

enum class Kind { embedded, shared };

// One server's documents and a client of it; a second server over the same data where there is one.
struct Setup {
    QTemporaryDir dir;
    std::shared_ptr<embedded::EmbeddedBackend> backend;
    std::unique_ptr<postgres::SharedDocumentFeed> feed;
    std::shared_ptr<embedded::EmbeddedBackend> otherBackend;
    std::unique_ptr<postgres::SharedDocumentFeed> otherFeed;
    Firestore db;
    Firestore other;

    explicit Setup(Kind kind)
    {
        if (kind == Kind::embedded) {
            backend = embedded::EmbeddedBackend::open(dir.filePath(QStringLiteral("bench.sqlite")),
                                                      vrex::backend::rules::RuleTable::allowAll());
            otherBackend = backend;
        } else {
            QString whyNot;
            const auto pg = vrex::testing::PrivatePostgres::shared(&whyNot);
            if (!pg) throw std::runtime_error("PostgreSQL is unavailable: " + whyNot.toStdString());
            const QString database = pg->createDatabase();
            vrex::postgres::createSchema(*vrex::postgres::PgConnection::open(database), {postgres::documentSchema()});
            backend = postgres::openSharedBackend(database, vrex::backend::rules::RuleTable::allowAll());
            feed = std::make_unique<postgres::SharedDocumentFeed>(backend, database);
            otherBackend = postgres::openSharedBackend(database, vrex::backend::rules::RuleTable::allowAll());
            otherFeed = std::make_unique<postgres::SharedDocumentFeed>(otherBackend, database);
        }
        db = Firestore(embedded::EmbeddedEngine::create(backend));
        other = Firestore(embedded::EmbeddedEngine::create(otherBackend));
    }

    // The wall w100 with the routes the app writes (RouteCorpus), in batches of 400.
    void fillWall(int routes)
    {
        for (int start = 0; start < routes; start += 400) {
            auto batch = db.batch();
            for (int i = start; i < std::min(routes, start + 400); ++i) {
                const vrex::bench::CorpusDocument route = vrex::bench::generatedRoute(100, i);
                batch.set(db.doc(route.path), route.data);
            }
            runTask(batch.commit());
        }
    }
};

Kind kindOf(const benchmark::State& state)
{
    return state.range(0) == 0 ? Kind::embedded : Kind::shared;
}

void commitAcknowledged(benchmark::State& state)
{
    Setup setup(kindOf(state));
    const auto doc = setup.db.doc(QStringLiteral("scorecards/s1"));
    int round = 0;
    for (auto _ : state) runTask(doc.set({{"round", ++round}, {"tops", round % 8}}));
}

void wallList5000(benchmark::State& state)
{
    Setup setup(kindOf(state));
    setup.fillWall(5000);
    const Query list = setup.db.collection(QStringLiteral("walls/%1/routes").arg(vrex::bench::wallId(100)));
    std::size_t size = 0;
    for (auto _ : state) size = runTask(list.get()).size();
    state.counters["routes"] = static_cast<double>(size);
}

// From the write through the other server (the same one for the embedded backend) until the
// listener on this one has the new value.
void listenerRoundTrip(benchmark::State& state)
{
    Setup setup(kindOf(state));
    vrex::bench::measureListenerRoundTrip(state, setup.db, setup.other);
}

// 50 clients of one server, each with its next commit always under way.
void sustainedCommits50Clients(benchmark::State& state)
{
    Setup setup(kindOf(state));
    constexpr int kClients = 50;
    std::vector<Firestore> clients;
    for (int i = 0; i < kClients; ++i) clients.emplace_back(embedded::EmbeddedEngine::create(setup.backend));
    std::int64_t commits = 0;
    for (auto _ : state) {
        int done = 0;
        std::vector<QCoro::Task<void>> writes;
        for (int i = 0; i < kClients; ++i)
            writes.push_back(clients[static_cast<std::size_t>(i)].doc(QStringLiteral("ascents/a%1").arg(i)).set({{"n", commits}}));
        for (auto& write : writes) {
            runTask(std::move(write));
            ++done;
        }
        commits += done;
    }
    state.counters["commits/s"] = benchmark::Counter(static_cast<double>(commits), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(commitAcknowledged)->ArgName("shared")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(wallList5000)->ArgName("shared")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(listenerRoundTrip)->ArgName("shared")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(sustainedCommits50Clients)->ArgName("shared")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    return vrex::bench::runBenchmarks<QCoreApplication>(argc, argv, {.rejectUnknownFlags = true});
}
