// The own profile's overview worked out again, as at every change of the user's records, the scope
// or the dismissed projects: 10,000 records of which 5,000 are sends (every tenth outdoors, a few
// "?" and imported grades, every third project dismissed), in the "all" scope. Goal: under 2 ms.
#include "features/profile/domain/OverviewValues.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

const char* const kOverviewBenchGrades[] = {"5", "5+", "6A", "6A+", "6B", "6B+", "6C", "6C+", "7A", "7A+", "7B", "?", "V4", "V6"};

std::vector<vrex::RouteStat> overviewBenchRecords(int count)
{
    std::vector<vrex::RouteStat> records;
    records.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        vrex::RouteStat stat;
        stat.uid = QStringLiteral("me");
        stat.routeId = QStringLiteral("route%1").arg(i);
        stat.wallId = i % 10 == 0 ? QStringLiteral("sk-area%1").arg(i % 40) : QStringLiteral("wall%1").arg(i % 25);
        stat.sent = i % 2 == 0;
        stat.attempts = (i * 7) % 9;
        stat.triesUnknown = i % 97 == 0;
        stat.originalGrade = QString::fromLatin1(kOverviewBenchGrades[std::size_t(i) % std::size(kOverviewBenchGrades)]);
        if (i % 13 == 0) stat.userGrade = QStringLiteral("6B");
        records.push_back(std::move(stat));
    }
    return records;
}

void overviewValuesBench(benchmark::State& state)
{
    const std::vector<vrex::RouteStat> records = overviewBenchRecords(int(state.range(0)));
    std::vector<vrex::RouteStat> sends;
    QSet<QString> dismissed;
    for (const vrex::RouteStat& record : records) {
        if (record.sent) sends.push_back(record);
        else if (record.attempts > 0 && dismissed.size() < 1000 && record.routeId.size() % 3 == 0) dismissed.insert(record.routeId);
    }
    vrex::OverviewInputs inputs;
    inputs.sends = &sends;
    inputs.records = &records;
    inputs.scope = vrex::ClimbScope::all;
    inputs.dismissed = dismissed;
    for (auto _ : state) {
        vrex::OverviewValues values = vrex::overviewValues(inputs);
        benchmark::DoNotOptimize(values.stats.sends);
        benchmark::DoNotOptimize(values.inProgress.data());
    }
    state.counters["sends"] = double(sends.size());
}
BENCHMARK(overviewValuesBench)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
