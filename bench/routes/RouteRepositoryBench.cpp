// The route repository's merged update without photos (read the document, merge three versions,
// one field update) beside the plain read and field update of the same document, on the embedded
// database with the app's rules. The merged round trip should stay within twice the plain one.
#include "bench/support/BenchMain.h"
#include "features/routes/data/RouteRepositoryImpl.h"
#include "platform/auth/Auth.h"
#include "platform/auth/embedded/EmbeddedAuthEngine.h"
#include "platform/backend/rules/AppRules.h"
#include "platform/firestore/Firestore.h"
#include "platform/firestore/References.h"
#include "platform/firestore/Snapshots.h"
#include "platform/firestore/embedded/DatabaseThread.h"
#include "platform/firestore/embedded/EmbeddedBackend.h"
#include "platform/firestore/embedded/EmbeddedEngine.h"
#include "platform/storage/Storage.h"
#include "platform/storage/embedded/EmbeddedStorageEngine.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

namespace {

using vrex::ClimbingRoute;
using vrex::firestore::Value;
using vrex::firestore::ValueMap;

// Compares renaming a route by a direct read and field update with the same rename sent through
// the repository. Each benchmark call builds its own setup in a temporary folder, with a database
// seeded with one route. The operations are coroutines, so a runner turns the Qt event loop until
// each is done, and both figures include that cost. The plain path raises the revision itself,
// while the merged path passes the edited route with its base and carries the edit into the next
// iteration's base.
const QString routeRepoBenchUid = QStringLiteral("u1");
// Must name the same wall and route as the ids that current() asks for.
const QString routeRepoBenchPath = QStringLiteral("walls/w1/routes/r1");

// Blocks until the task has finished. processEvents returns at once when nothing is pending, so
// the loop spins rather than sleeps and adds no wake-up delay to the figure.
void routeRepoBenchRun(QCoro::Task<> task)
{
    bool done = false;
    // The lambda captures nothing on purpose: parameters live in the coroutine's frame, whereas
    // captures would die with the temporary lambda at the first suspension. The reference to done
    // stays valid because the function does not return before it is set.
    [](QCoro::Task<> t, bool& d) -> QCoro::Task<> {
        try {
            co_await t;
        } catch (const std::exception& e) {
            // An exception kept in the discarded task would leave done false and the loop turning
            // for ever, so the program stops with the message instead.
            qFatal("the benchmarked write failed: %s", e.what());
        }
        d = true;
    }(std::move(task), done);
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// One database, one route by u1 with 20 holds, and the clients the repository needs.
struct RouteRepoBenchSetup {
    // Declared first and so destroyed last: the repository goes before the clients it was given,
    // and the folder is removed after the members that use its files.
    QTemporaryDir dir;
    std::shared_ptr<vrex::firestore::embedded::EmbeddedBackend> backend;
    vrex::firestore::Firestore db;
    std::unique_ptr<vrex::auth::Auth> auth;
    std::unique_ptr<vrex::storage::Storage> storage;
    std::unique_ptr<vrex::RouteRepositoryImpl> routes;

    RouteRepoBenchSetup()
    {
        backend = vrex::firestore::embedded::EmbeddedBackend::open(dir.filePath(QStringLiteral("documents.sqlite")),
                                                                   vrex::backend::rules::appRules());
        // The database takes its user from this callback, so requests run as u1 although nobody
        // signs in on the auth client.
        db = vrex::firestore::Firestore(vrex::firestore::embedded::EmbeddedEngine::create(
            backend, [] { return std::optional<QString>(routeRepoBenchUid); }));
        vrex::auth::EmbeddedAuthOptions authOptions;
        authOptions.folder = dir.filePath(QStringLiteral("auth"));
        authOptions.tokenKey = QByteArray(32, 'k');
        authOptions.projectId = QStringLiteral("vrex-bench");
        auth = std::make_unique<vrex::auth::Auth>(
            std::shared_ptr<vrex::auth::AuthEngine>(vrex::auth::EmbeddedAuthEngine::open(authOptions)));
        vrex::storage::EmbeddedStorageOptions storageOptions;
        storageOptions.folder = dir.filePath(QStringLiteral("storage"));
        storageOptions.bucket = QStringLiteral("vrex-bench");
        storage = std::make_unique<vrex::storage::Storage>(vrex::storage::EmbeddedStorageEngine::open(storageOptions));
        routes = std::make_unique<vrex::RouteRepositoryImpl>(db, *auth, *storage);

        vrex::firestore::ValueList holds;
        // Twenty holds from x 0 to 0.95, all on the single photo at index 0.
        for (int i = 0; i < 20; ++i)
            holds.emplace_back(ValueMap{{"x", 0.05 * i}, {"y", 0.5}, {"photoIndex", 0}});
        // The route belongs to the user who later edits it and starts at revision 1.
        const ValueMap route{{"wallId", "w1"},
                             {"name", "Crimp line"},
                             {"grade", "6B"},
                             {"points", holds},
                             {"imageUrls", vrex::firestore::ValueList{Value("https://img.example/a.jpg")}},
                             {"creatorId", routeRepoBenchUid},
                             {"creatorName", "Jana"},
                             {"createdAt", vrex::firestore::Timestamp::fromDateTime(QDateTime::currentDateTimeUtc())},
                             {"syncRevision", 1}};
        // The program's own set-up, before anything is timed: it may wait for the database.
        const vrex::firestore::embedded::AllowUiWaitForSetUp settingUp;
        // Seeded with the server's identity rather than as u1. The settingUp guard lives until the
        // constructor ends, so it covers this commit.
        backend->commit({vrex::firestore::Write::set(routeRepoBenchPath, route)},
                        vrex::firestore::embedded::Auth::server());
    }

    ClimbingRoute current()
    {
        std::optional<ClimbingRoute> route;
        // The result is written through a reference to a local, which works because the runner
        // returns only after the coroutine has ended.
        const auto read = [](vrex::RouteRepositoryImpl& repo, std::optional<ClimbingRoute>& out) -> QCoro::Task<> {
            out = co_await repo.getById(QStringLiteral("w1"), QStringLiteral("r1"));
        };
        routeRepoBenchRun(read(*routes, route));
        return *route;
    }
};

// The parameters are taken by value so that they live in the coroutine's frame across its
// suspensions.
QCoro::Task<> routeRepoBenchPlain(vrex::firestore::Firestore db, int i)
{
    const vrex::firestore::DocumentReference document = db.doc(routeRepoBenchPath);
    const vrex::firestore::DocumentSnapshot snapshot = co_await document.get();
    // The revision raised with the stamps the rules ask of it, as the app's writes carry them.
    const ValueMap fields{{"name", QStringLiteral("Name %1").arg(i)},
                          {"syncRevision", snapshot.get(QStringLiteral("syncRevision")).getIf<std::int64_t>()
                                               ? *snapshot.get(QStringLiteral("syncRevision")).getIf<std::int64_t>() + 1
                                               : 1},
                          {"updatedBy", routeRepoBenchUid},
                          {"updatedAt", vrex::firestore::FieldValue::serverTimestamp()},
                          {"updatedAtClientMs", QDateTime::currentMSecsSinceEpoch()}};
    co_await document.update(fields);
}

// A plain read of the route and a field update of its name.
void routeRepoPlainGetAndUpdate(benchmark::State& state)
{
    RouteRepoBenchSetup setup;
    int i = 0;
    // Counting up gives each iteration a new name, so no update writes the name already stored.
    for (auto _ : state) routeRepoBenchRun(routeRepoBenchPlain(setup.db, ++i));
}
BENCHMARK(routeRepoPlainGetAndUpdate)->Unit(benchmark::kMicrosecond);

// The same change through the repository: read, three-way merge, stamped field update.
void routeRepoMergedUpdate(benchmark::State& state)
{
    RouteRepoBenchSetup setup;
    // Read once before timing; later bases are derived from it without another read.
    ClimbingRoute base = setup.current();
    int i = 0;
    for (auto _ : state) {
        // Only the name is set, so copyWith keeps the other fields of the base.
        ClimbingRoute::Changes edit;
        edit.name = QStringLiteral("Name %1").arg(++i);
        routeRepoBenchRun(setup.routes->update(base.copyWith(edit), base, routeRepoBenchUid));
        state.PauseTiming();
        // The base must follow the stored name. If it stayed at "Crimp line" while the database
        // held "Name 1", the edit to "Name 2" would look like a change on both sides and a
        // different merge would be timed. The pause keeps this copy out of the figure.
        base = base.copyWith(edit);
        state.ResumeTiming();
    }
}
BENCHMARK(routeRepoMergedUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    // The runner is given QCoreApplication because the benchmarks depend on its event loop.
    return vrex::bench::runBenchmarks<QCoreApplication>(argc, argv);
}
