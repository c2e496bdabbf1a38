// The outdoor repair of 100 imported areas with 30 problems each (3,100 documents written in 8
// batches) on the embedded database: a real SQLite file, the app's rules, an owner account. The
// owner waits for it on first opening the walls list, so it should stay well under 3 s.
#include "bench/support/BenchMain.h"
#include "features/walls/data/repair/OutdoorRepair.h"
#include "platform/backend/rules/AppRules.h"
#include "platform/firestore/Firestore.h"
#include "platform/firestore/embedded/DatabaseThread.h"
#include "platform/firestore/embedded/EmbeddedBackend.h"
#include "platform/firestore/embedded/EmbeddedEngine.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

namespace {

using vrex::firestore::Value;
using vrex::firestore::ValueMap;
using vrex::firestore::Write;

constexpr int outdoorRepairBenchAreas = 100;
constexpr int outdoorRepairBenchProblems = 30;

// Runs the event loop until the repair has finished; its result, or -1 when it failed.
int outdoorRepairBenchRun(QCoro::Task<int> task)
{
    int result = -1;
    bool done = false;
    [](QCoro::Task<int> t, int& r, bool& d) -> QCoro::Task<> {
        try {
            r = co_await t;
        } catch (...) {
            r = -1;
        }
        d = true;
    }(std::move(task), result, done);
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents);
    return result;
}

struct OutdoorRepairBenchDatabase {
    QTemporaryDir dir;
    std::shared_ptr<vrex::firestore::embedded::EmbeddedBackend> backend;
    vrex::firestore::Firestore db;

    OutdoorRepairBenchDatabase()
    {
        backend = vrex::firestore::embedded::EmbeddedBackend::open(dir.filePath(QStringLiteral("documents.sqlite")),
                                                                   vrex::backend::rules::appRules());
        backend->setOwnerAccountCheck([](const QString& uid) { return uid == QLatin1String("owner"); });
        db = vrex::firestore::Firestore(vrex::firestore::embedded::EmbeddedEngine::create(
            backend, [] { return std::optional<QString>(QStringLiteral("owner")); }));
        // Imported as the import leaves them: no creator, a region, counters of its own. The
        // program's own set-up, before anything is timed: it may wait for the database.
        const vrex::firestore::embedded::AllowUiWaitForSetUp settingUp;
        std::vector<Write> writes;
        for (int a = 0; a < outdoorRepairBenchAreas; ++a) {
            const QString area = QStringLiteral("outdoorAreas/sk-crag-%1").arg(a, 3, 10, QLatin1Char('0'));
            writes.push_back(Write::set(area, ValueMap{{"name", QStringLiteral("Crag %1").arg((a * 37) % 100)},
                                                       {"region", "Banskobystrický kraj"},
                                                       {"rock", a % 3 ? Value("vápenec") : Value()},
                                                       {"problemCount", outdoorRepairBenchProblems},
                                                       {"sourceUrl", "https://zaruvev.example/a"}}));
            for (int p = 0; p < outdoorRepairBenchProblems; ++p)
                writes.push_back(Write::set(area + QStringLiteral("/problems/p%1").arg(p),
                                            ValueMap{{"name", QStringLiteral("Problem %1").arg(p)},
                                                     {"grade", p % 2 ? "6b/6b+" : " 7a "},
                                                     {"sourceUrl", "https://zaruvev.example/p"}}));
            if (writes.size() >= 400) {
                backend->commit(writes, vrex::firestore::embedded::Auth::server());
                writes.clear();
            }
        }
        if (!writes.empty()) backend->commit(writes, vrex::firestore::embedded::Auth::server());
    }
};

void outdoorRepairOfImportedAreas(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto database = std::make_unique<OutdoorRepairBenchDatabase>();
        state.ResumeTiming();
        const int written = outdoorRepairBenchRun(
            vrex::OutdoorRepair(database->db).run(QStringLiteral("Owner"), QStringLiteral("owner")));
        if (written != outdoorRepairBenchAreas * (outdoorRepairBenchProblems + 1)) {
            state.SkipWithError("the repair did not write every document");
            return;
        }
        state.PauseTiming();
        database.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(outdoorRepairOfImportedAreas)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return vrex::bench::runBenchmarks<QCoreApplication>(argc, argv, {.rejectUnknownFlags = true});
}
