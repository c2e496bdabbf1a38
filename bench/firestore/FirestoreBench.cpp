// The embedded database on a real SQLite file: a point read, a filtered and ordered query over
// 1,000 documents, a batch of 400 writes, and how long one write takes to reach N listeners.
#include "bench/firestore/EventLoopRun.h"
#include "bench/support/BenchMain.h"
#include "platform/backend/rules/AccessRules.h"
#include "platform/firestore/Firestore.h"
#include "platform/firestore/embedded/EmbeddedBackend.h"
#include "platform/firestore/embedded/EmbeddedEngine.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace vrex::firestore;

namespace {

using vrex::bench::runTask;

// The member order matters: the backend opens a file inside dir and db is created from backend.
// Destruction runs in reverse, so the folder goes last.
struct Database {
    QTemporaryDir dir;
    std::shared_ptr<embedded::EmbeddedBackend> backend =
        embedded::EmbeddedBackend::open(dir.filePath(QStringLiteral("bench.sqlite")), vrex::backend::rules::RuleTable::allowAll());
    Firestore db{embedded::EmbeddedEngine::create(backend)};

    // A collection of route-like documents.
    void fill(const QString& collection, int count)
    {
        // A count of 1000 gives batches of 400, 400 and 200.
        for (int start = 0; start < count; start += 400) {
            auto batch = db.batch();
            for (int i = start; i < std::min(count, start + 400); ++i) {
                // Ids are padded to five digits, as in r00500, which pointRead relies on. The
                // multiplier in createdAt keeps insertion order from being time order: route 1
                // gets an offset of 7,919, route 13 one of 102,947 % 100,000 = 2,947.
                batch.set(db.doc(QStringLiteral("%1/r%2").arg(collection).arg(i, 5, 10, QLatin1Char('0'))),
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

// Reads one and the same document each time; creating and filling the database happens before the
// timed loop.
void pointRead(benchmark::State& state)
{
    Database database;
    database.fill(QStringLiteral("walls/w1/routes"), 1000);
    const auto doc = database.db.doc(QStringLiteral("walls/w1/routes/r00500"));
    for (auto _ : state) benchmark::DoNotOptimize(runTask(doc.get()));
}

// Grades run through 0 to 17 once in every 18 routes, so the filter from 6 up keeps two thirds of
// them: 667 of the 1000.
void query1000WithFilterAndOrder(benchmark::State& state)
{
    Database database;
    database.fill(QStringLiteral("walls/w1/routes"), 1000);
    const Query query = database.db.collection(QStringLiteral("walls/w1/routes"))
                            .where("grade", FilterOperator::GreaterThanOrEqual, 6)
                            .orderBy("createdAt", true);
    std::size_t size = 0;
    for (auto _ : state) size = runTask(query.get()).size();
    state.counters["results"] = static_cast<double>(size);
}

// The ids repeat, so the first round creates the 400 documents and later rounds overwrite them,
// with a new round number each time.
void batchOf400Writes(benchmark::State& state)
{
    Database database;
    int round = 0;
    for (auto _ : state) {
        auto batch = database.db.batch();
        for (int i = 0; i < 400; ++i)
            batch.set(database.db.doc(QStringLiteral("scorecards/s%1").arg(i)),
                      {{"round", round}, {"tops", i % 8}, {"updatedAt", FieldValue::serverTimestamp()}});
        runTask(batch.commit());
        ++round;
    }
}

// From the write call until every one of N listeners on the changed document has its snapshot.
void listenerFanOut(benchmark::State& state)
{
    Database database;
    const auto doc = database.db.doc(QStringLiteral("competitions/c1/leaderboard/live"));
    // The document exists before anyone listens, so the first snapshots can match version 0.
    runTask(doc.set({{"version", 0}}));
    const auto listeners = static_cast<int>(state.range(0));
    std::int64_t version = 0;
    // The listeners hold references to version and delivered. Both are declared before
    // subscriptions, so the subscriptions are destroyed first.
    int delivered = 0;
    std::vector<vrex::StreamSubscription> subscriptions;
    for (int i = 0; i < listeners; ++i) {
        subscriptions.push_back(doc.snapshots().listen([&](const DocumentSnapshot& snapshot) {
            // Counts only snapshots of the current version: one of version 4 arriving when version
            // is already 5 is ignored.
            if (snapshot.get("version") == Value(version)) ++delivered;
        }));
    }
    // Waits for the initial snapshots, so they are not part of the first timed round.
    vrex::bench::runEventsUntil([&] { return delivered >= listeners; });
    for (auto _ : state) {
        ++version;
        // The new version and the reset counter must be in place before the write starts, since
        // the listeners use both.
        delivered = 0;
        // Started but not awaited yet: the clock runs until the last listener has its snapshot,
        // not until the write's task is finished.
        auto write = doc.set({{"version", version}});
        vrex::bench::runEventsUntil([&] { return delivered >= listeners; });
        state.PauseTiming();
        // Finishes the write with the clock stopped, which rethrows a failure and keeps two rounds
        // from overlapping.
        runTask(std::move(write));
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(pointRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(query1000WithFilterAndOrder)->Unit(benchmark::kMillisecond);
BENCHMARK(batchOf400Writes)->Unit(benchmark::kMillisecond);
// The argument is the number of listeners, read through state.range(0).
BENCHMARK(listenerFanOut)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return vrex::bench::runBenchmarks<QCoreApplication>(argc, argv, {.rejectUnknownFlags = true});
}
