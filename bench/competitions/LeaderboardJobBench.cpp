// The backend's live ranking of one competition on a real SQLite file: 2,000 scorecards of 60
// boulders read, ranked and written, each round after one climber's new result, so every round
// writes. Bound: under 150 ms a ranking on this machine.
#include "bench/firestore/EventLoopRun.h"
#include "bench/support/BenchMain.h"
#include "platform/backend/jobs/LiveLeaderboardJob.h"
#include "platform/backend/rules/AccessRules.h"
#include "platform/firestore/Write.h"
#include "platform/firestore/embedded/EmbeddedBackend.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

using vrex::bench::runTask;
using vrex::firestore::Timestamp;
using vrex::firestore::Value;
using vrex::firestore::ValueMap;
using vrex::firestore::Write;
using vrex::firestore::embedded::Auth;
using vrex::firestore::embedded::EmbeddedBackend;

// Fills a temporary database with one competition, then alternates an untimed change to one
// scorecard with a timed ranking of them all. Both go through the backend's `run`, and `runTask`
// drives the resulting task. The loop's own stopwatch covers the ranking alone, and its mean is
// printed, reported as a counter and held against the bound.
constexpr int kClimbers = 2000;
constexpr int kBoulders = 60;
constexpr double kBoundMs = 150;

// Names the boulder documents and also keys the results inside a scorecard, so the two must keep
// using the same form, such as b07.
QString boulderId(int b)
{
    return QStringLiteral("b%1").arg(b, 2, 10, QLatin1Char('0'));
}

// One climber's results: a mix of flashes, tops after tries, zones and misses that varies by climber.
ValueMap resultsOf(int climber, int round)
{
    ValueMap results;
    for (int b = 0; b < kBoulders; ++b) {
        // Raising the round moves every boulder on to the next kind. For climber 1 and boulder 0,
        // round 0 gives 7 % 5 = 2, a zone without a top, and round 1 gives 8 % 5 = 3, a miss.
        const int kind = (climber * 7 + b * 13 + round) % 5;
        const std::int64_t failed = (climber + b) % 4;
        ValueMap r{{"f", failed}, {"z", kind <= 2 ? 1 : 0}, {"t", kind <= 1 ? 1 : 0}, {"u", std::int64_t(1'767'268'800'000)}};
        // The try counts exist only where the zone or top was reached. With 2 failed tries, kind 0
        // stores 3 for both, kind 2 stores `az` alone and kind 3 neither.
        if (kind <= 2) r.insert("az", failed + 1);
        if (kind <= 1) r.insert("at", failed + 1);
        results.insert(boulderId(b), r);
    }
    return results;
}

// The order of the members matters: `dir` is built first because the backend's path comes from it,
// and destroyed last, after this struct has let go of the backend.
struct Competition {
    QTemporaryDir dir;
    std::shared_ptr<EmbeddedBackend> backend =
        EmbeddedBackend::open(dir.filePath(QStringLiteral("bench.sqlite")), vrex::backend::rules::RuleTable::allowAll());

    Competition()
    {
        std::vector<Write> writes{Write::set(QStringLiteral("competitions/c1"),
                                             {{"status", "running"}, {"scoringVersion", 2}, {"showLiveLeaderboard", true},
                                              {"createdAt", Timestamp{1'767'268'800, 0}}})};
        for (int b = 0; b < kBoulders; ++b)
            writes.push_back(Write::set(QStringLiteral("competitions/c1/boulders/") + boulderId(b), {{"order", b}}));
        commit(std::move(writes));
        // Ten commits of 400 writes, a scorecard and an entrant for each of 200 climbers. The
        // inner `std::min` keeps the last batch in range if the climber count stops being a
        // multiple of 200.
        for (int start = 0; start < kClimbers; start += 200) {
            std::vector<Write> batch;
            for (int i = start; i < std::min(kClimbers, start + 200); ++i) {
                const QString uid = QStringLiteral("climber%1").arg(i, 4, 10, QLatin1Char('0'));
                batch.push_back(Write::set(QStringLiteral("competitions/c1/scorecards/") + uid,
                                           {{"uid", uid},
                                            {"competitionId", "c1"},
                                            {"climberName", QStringLiteral("Climber %1").arg(i)},
                                            {"results", resultsOf(i, 0)},
                                            {"finished", i % 3 == 0}}));
                batch.push_back(Write::set(QStringLiteral("competitions/c1/entrants/") + uid,
                                           {{"uid", uid}, {"category", i % 2 ? "m" : "f"}}));
            }
            commit(std::move(batch));
        }
    }

    // The closure owns the moved list, so it does not depend on the caller's vector when the
    // backend runs it.
    void commit(std::vector<Write> writes)
    {
        runTask(backend->run([writes = std::move(writes)](EmbeddedBackend& server) {
            server.commit(writes, Auth::server());
            return true;
        }));
    }
};

void leaderboardJobOf2000Scorecards(benchmark::State& state)
{
    Competition competition;
    int round = 0;
    double totalMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        // The merge leaves the uid, name and finished flag from the setup in place. Rounds start
        // at 1, so even the first pass sends results that differ from the setup's round 0.
        competition.commit({Write::set(QStringLiteral("competitions/c1/scorecards/climber0001"),
                                       {{"results", resultsOf(1, round)}}, vrex::firestore::SetOptions::merge())});
        state.ResumeTiming();
        const auto started = std::chrono::steady_clock::now();
        runTask(competition.backend->run([](EmbeddedBackend& server) {
            return vrex::backend::jobs::refreshLiveLeaderboard(server, QStringLiteral("c1")).has_value();
        }));
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    }
    const double meanMs = totalMs / static_cast<double>(state.iterations());
    state.counters["ranking_ms"] = meanMs;
    state.counters["bound_ms"] = kBoundMs;
    std::printf("live ranking of %d scorecards x %d boulders: %.1f ms (bound %.0f ms)\n", kClimbers, kBoulders, meanMs,
                kBoundMs);
    // A mean of exactly 150 ms already fails. Smoke runs are not judged.
    if (!vrex::bench::smokeRun() && meanMs >= kBoundMs) state.SkipWithError("the live ranking took longer than its bound");
}
// A fixed iteration count spares the library's trial runs, each of which would fill the database
// again. Real time is used because the main thread's CPU time would leave out any waiting for the
// backend or the disk.
BENCHMARK(leaderboardJobOf2000Scorecards)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return vrex::bench::runBenchmarks<QCoreApplication>(argc, argv);
}
