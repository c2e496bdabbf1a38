/*
 * Builds and keeps the filled databases that the scale benchmarks measure. filledGym looks a size
 * up in a process-wide map and on first use has fillGym write the same generated routes to the
 * embedded database and then to a raw SQLite table, timing both. Writes go through writeInBatches,
 * which runs the event loop until each commit is done, so an application object must exist. The
 * gyms stay open until releaseFilledGyms.
 */
#include "bench/firestore/FilledGym.h"

#include "bench/firestore/EventLoopRun.h"
#include "platform/backend/rules/AccessRules.h"
#include "platform/backend/rules/AppIndexes.h"
#include "platform/firestore/embedded/EmbeddedEngine.h"

#include <QElapsedTimer>

#include <cstdio>
#include <map>

namespace vrex::bench {

namespace {

constexpr std::size_t kGymBatchSize = 400;

// Holding the gyms by pointer keeps their addresses stable when another size is added, so
// references from filledGym stay valid until the map is cleared.
std::map<int, std::unique_ptr<FilledGym>>& filledGyms()
{
    static std::map<int, std::unique_ptr<FilledGym>> gyms;
    return gyms;
}

std::unique_ptr<FilledGym> fillGym(const CorpusShape& shape)
{
    auto gym = std::make_unique<FilledGym>();
    gym->shape = shape;
    gym->file = gym->dir.filePath(QStringLiteral("routes.sqlite"));
    gym->rawFile = gym->dir.filePath(QStringLiteral("raw.sqlite"));
    gym->backend = openBenchBackend(gym->file);
    gym->db = benchFirestore(gym->backend);

    QElapsedTimer timer;
    timer.start();
    std::vector<CorpusDocument> batch;
    std::int64_t jsonBytes = 0;
    forEachRoute(shape, [&](const CorpusDocument& route) {
        jsonBytes += documentJson(route.data).size();
        batch.push_back(route);
        // The exchange hands over the full batch and leaves an empty vector for the next routes,
        // so at most 400 are held here.
        if (batch.size() == kGymBatchSize) writeInBatches(gym->db, std::exchange(batch, {}));
    });
    // Writes the remainder: 55,000 routes leave 200 after 137 full batches, while 10,000 leave
    // none and nothing is committed.
    writeInBatches(gym->db, batch);
    const double oursSeconds = static_cast<double>(timer.restart()) / 1e3;

    gym->raw = std::make_unique<RawRouteTable>(gym->rawFile);
    gym->raw->fill(shape);
    const double rawSeconds = static_cast<double>(timer.elapsed()) / 1e3;
    std::fprintf(stderr, "Filled %d routes (%lld bytes of JSON a route on average): ours %.1f s, raw SQLite %.1f s\n",
                 shape.routeCount(), static_cast<long long>(jsonBytes / shape.routeCount()), oursSeconds, rawSeconds);
    return gym;
}

}  // namespace

FilledGym& filledGym(int routes)
{
    auto& gyms = filledGyms();
    // Indexing adds a null entry for a new size. If filling throws, the entry stays null and the
    // next call tries again.
    auto& gym = gyms[routes];
    if (!gym) {
        const CorpusShape shape = routes == 10'000 ? tenThousandRoutes() : fiftyFiveThousandRoutes();
        // Any size but 10,000 selects the larger shape, so this check is what rejects, say,
        // 20,000.
        if (shape.routeCount() != routes) throw std::invalid_argument("no gym of that size");
        gym = fillGym(shape);
        if (gyms.size() == 1) std::fprintf(stderr, "Raw SQLite's plans:\n%s", qPrintable(gym->raw->queryPlans()));
    }
    return *gym;
}

// References obtained from filledGym dangle after this.
void releaseFilledGyms()
{
    filledGyms().clear();
}

std::shared_ptr<firestore::embedded::EmbeddedBackend> openBenchBackend(const QString& file)
{
    return firestore::embedded::EmbeddedBackend::open(file, backend::rules::RuleTable::allowAll(),
                                                      backend::rules::appIndexes());
}

firestore::Firestore benchFirestore(std::shared_ptr<firestore::embedded::EmbeddedBackend> backend)
{
    return firestore::Firestore(firestore::embedded::EmbeddedEngine::create(std::move(backend)));
}

// Each commit is awaited before the next batch is built. A failed one is rethrown by runTask, with
// the earlier batches already committed.
void writeInBatches(const firestore::Firestore& db, const std::vector<CorpusDocument>& documents)
{
    for (std::size_t start = 0; start < documents.size(); start += kGymBatchSize) {
        auto batch = db.batch();
        for (std::size_t i = start; i < std::min(documents.size(), start + kGymBatchSize); ++i)
            batch.set(db.doc(documents[i].path), documents[i].data);
        runTask(batch.commit());
    }
}

}  // namespace vrex::bench
