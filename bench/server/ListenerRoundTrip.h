// A listener's round trip: from a write through one client until a listener of another client has
// the new value, for as long as the benchmark runs. The two clients may be one server's or two.
#pragma once

#include "bench/firestore/EventLoopRun.h"
#include "platform/firestore/Firestore.h"

#include <benchmark/benchmark.h>

namespace vrex::bench {

inline void measureListenerRoundTrip(benchmark::State& state, firestore::Firestore& watcher, firestore::Firestore& writer)
{
    const auto watched = watcher.doc(QStringLiteral("competitions/c1/leaderboard/live"));
    const auto written = writer.doc(QStringLiteral("competitions/c1/leaderboard/live"));
    runTask(written.set({{"version", 0}}));
    std::int64_t version = 0;
    bool delivered = false;
    auto subscription = watched.snapshots().listen([&](const firestore::DocumentSnapshot& snapshot) {
        if (snapshot.get("version") == firestore::Value(version)) delivered = true;
    });
    runEventsUntil([&] { return delivered; });
    for (auto _ : state) {
        ++version;
        delivered = false;
        auto write = written.set({{"version", version}});
        runEventsUntil([&] { return delivered; });
        state.PauseTiming();
        runTask(std::move(write));
        state.ResumeTiming();
    }
    subscription.cancel();
}

}  // namespace vrex::bench
