// The cover choice of an outdoor area over the 3,000 problems it reads at most: community photos
// on some, picture lists on most, none on a few, hidden ones, 40 sectors and loose problems, and
// the time forms met in imported data. Bound: one pass stays under 2 ms on a developer machine.
#include "core/walls/outdoor_photos/OutdoorPhotoCovers.h"

#include <QDateTime>

#include <benchmark/benchmark.h>

namespace {

using vrex::firestore::Timestamp;
using vrex::firestore::Value;
using vrex::firestore::ValueList;
using vrex::firestore::ValueMap;

std::vector<ValueMap> outdoorCoversBenchProblems()
{
    const qint64 base = QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    std::vector<ValueMap> problems;
    problems.reserve(3000);
    for (int i = 0; i < 3000; ++i) {
        ValueMap problem;
        problem.insert(QStringLiteral("name"), QStringLiteral("Problem %1").arg(i));
        problem.insert(QStringLiteral("grade"), QStringLiteral("6B+"));
        if (i % 11 != 0) problem.insert(QStringLiteral("sectorId"), QStringLiteral("sector-%1").arg(i % 40));
        if (i % 53 == 0) problem.insert(QStringLiteral("hidden"), true);
        const qint64 at = base + qint64(i * 7919 % 3000) * 60000;
        // Imported problems carry their time in several forms.
        switch (i % 4) {
        case 0: problem.insert(QStringLiteral("createdAt"), Timestamp::fromDateTime(QDateTime::fromMSecsSinceEpoch(at, Qt::UTC))); break;
        case 1: problem.insert(QStringLiteral("createdAt"), std::int64_t(at)); break;
        case 2:
            if (i % 50 == 2) {
                problem.insert(QStringLiteral("createdAt"), QDateTime::fromMSecsSinceEpoch(at, Qt::UTC).toString(Qt::ISODate));
            } else {
                problem.insert(QStringLiteral("createdAt"), Timestamp::fromDateTime(QDateTime::fromMSecsSinceEpoch(at, Qt::UTC)));
            }
            break;
        default: break;
        }
        if (i % 7 == 0) {
            problem.insert(QStringLiteral("communityPhotoUrl"), QStringLiteral("https://img.example/c/%1.jpg").arg(i));
            problem.insert(QStringLiteral("communityPhotoAt"),
                           Timestamp::fromDateTime(QDateTime::fromMSecsSinceEpoch(at + 5000, Qt::UTC)));
        }
        if (i % 9 != 0) {
            problem.insert(QStringLiteral("imageUrls"), ValueList{Value(QStringLiteral("https://img.example/p/%1-a.jpg").arg(i)),
                                                                  Value(QStringLiteral("https://img.example/p/%1-b.jpg").arg(i))});
        }
        problems.push_back(std::move(problem));
    }
    return problems;
}

void outdoorCoversBenchChoice(benchmark::State& state)
{
    const std::vector<ValueMap> problems = outdoorCoversBenchProblems();
    for (auto _ : state) benchmark::DoNotOptimize(vrex::newestRoutePhotos(problems));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(problems.size()));
}
BENCHMARK(outdoorCoversBenchChoice)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
