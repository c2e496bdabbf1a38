// What one keystroke in a profile's sends list costs before any row is built: the shown list of
// 10,000 sends for a query (searched over the name and the grade in both scales, with the flash
// filter) in each of the five sorts, plus building the list's search index once when it opens.
// Goal: under 8 ms per keystroke (`sentListKeystrokeBench/<sort>`).
#include "core/ascents/RouteStat.h"
#include "core/profile/sends/SentList.h"

#include <benchmark/benchmark.h>

#include <QDateTime>

#include <vector>

namespace {

std::vector<vrex::RouteStat> sentListBenchRecords(int count)
{
    static const char* const kGrades[] = {"5A", "5C", "6A", "6A+", "6B", "6B+", "6C", "7A", "7B+", "8A",
                                          "V2", "V4", "V6", "?",   "P",  ""};
    static const char* const kWords[] = {"Crimp", "Slab", "Roof", "Arete", "Dyno", "Mantle", "Pinch", "Sloper"};
    std::vector<vrex::RouteStat> records;
    records.reserve(static_cast<std::size_t>(count));
    const QDateTime start(QDate(2024, 1, 1), QTime(12, 0), Qt::UTC);
    for (int i = 0; i < count; ++i) {
        vrex::firestore::ValueMap map{
            {"uid", "u1"},
            {"routeId", QStringLiteral("route_%1").arg(i)},
            {"wallId", QStringLiteral("wall%1").arg(i % 40)},
            {"sent", true},
            {"attempts", i % 9},
            {"routeName", QStringLiteral("%1 line %2").arg(QLatin1String(kWords[i % std::size(kWords)])).arg(i)},
            {"originalGrade", kGrades[i % std::size(kGrades)]},
            {"sentAt", vrex::firestore::Timestamp::fromDateTime(start.addSecs(-3600LL * i))}};
        records.push_back(vrex::RouteStat::fromMap(map));
    }
    return records;
}

const vrex::profile::SentListIndex& sentListBenchIndex()
{
    static const vrex::profile::SentListIndex index(sentListBenchRecords(10000));
    return index;
}

// The queries as typed one key after another, and the flash filter on and off.
void sentListKeystrokeBench(benchmark::State& state)
{
    const vrex::profile::SentListIndex& index = sentListBenchIndex();
    const auto sort = static_cast<vrex::profile::RouteListSort>(state.range(0));
    static const char* const kTyped[] = {"6", "6b", "6b+", "c", "cr", "cri", "crim", "crimp", "v", "v4", ""};
    int turn = 0;
    for (auto _ : state) {
        const vrex::profile::SentListChoice choice{
            .sort = sort, .query = QString::fromLatin1(kTyped[turn % std::size(kTyped)]), .flashOnly = turn % 5 == 4};
        ++turn;
        std::vector<vrex::RouteStat> shown = index.shownRecords(choice);
        benchmark::DoNotOptimize(shown);
    }
}
BENCHMARK(sentListKeystrokeBench)
    ->ArgName("sort")
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMillisecond);

void sentListIndexBench(benchmark::State& state)
{
    const std::vector<vrex::RouteStat> records = sentListBenchRecords(10000);
    for (auto _ : state) {
        vrex::profile::SentListIndex index(records);
        benchmark::DoNotOptimize(index);
    }
}
BENCHMARK(sentListIndexBench)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
