#pragma once

// A generator run scripted by the test: answers by seed and options, records every run, and can
// hold runs back until the test lets them finish (a worker blocked on a gate, never a sleep).

#include "features/generator/domain/GeneratedRoute.h"
#include "features/generator/presentation/GeneratorRun.h"
#include "features/generator/presentation/GeneratorScreenController.h"

#include <QList>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <stdexcept>

namespace vrex::testing {

struct ScriptedRun {
    std::int64_t seed = 0;
    GeneratorOptions options;
};

// A built route of one start hold (and a move above it) with that seed and options.
inline GeneratedRoute scriptedRoute(const GeneratorOptions& options, std::int64_t seed)
{
    GeneratedRoute route;
    route.seed = seed;
    route.options = options;
    route.path = {QPointF(1.0, 0.5), QPointF(1.2, 3.0)};
    route.points = {GenPoint{0.4, 0.8, GenRole::start, std::nullopt, 1}, GenPoint{0.5, 0.3, GenRole::top, std::nullopt, 2}};
    route.score = -1;
    return route;
}

class ScriptedGenerator {
public:
    using Answer = std::function<GeneratedRoute(const GeneratorOptions&, std::int64_t)>;

    explicit ScriptedGenerator(Answer answer = scriptedRoute) : answer_(std::move(answer)) {}

    using WallAnswer = std::function<GeneratedRoute(const PreparedWall&, const GeneratorOptions&, std::int64_t)>;

    // Set before the runs start.
    void answerWith(Answer answer)
    {
        answer_ = std::move(answer);
        wallAnswer_ = {};
    }
    // An answer that reads the wall (the real generator behind the gate).
    void answerOnWall(WallAnswer answer) { wallAnswer_ = std::move(answer); }

    GeneratorRunner runner()
    {
        return [this](PreparedWall wall, GeneratorOptions options, std::int64_t seed) {
            {
                std::unique_lock lock(mutex_);
                runs_.append({seed, options});
                opened_.wait(lock, [this] { return open_; });
            }
            return wallAnswer_ ? wallAnswer_(wall, options, seed) : answer_(options, seed);
        };
    }

    // Runs wait until open() (each run is recorded when it starts).
    void hold()
    {
        std::lock_guard lock(mutex_);
        open_ = false;
    }
    void open()
    {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }

    int count() const
    {
        std::lock_guard lock(mutex_);
        return static_cast<int>(runs_.size());
    }
    QList<ScriptedRun> runs() const
    {
        std::lock_guard lock(mutex_);
        return runs_;
    }
    // The runs of one entry: those whose seeds follow its first seed's chain, in order.
    QList<ScriptedRun> chain(std::int64_t firstSeed) const
    {
        QList<ScriptedRun> out;
        std::int64_t wanted = firstSeed;
        for (const ScriptedRun& run : runs()) {
            if (run.seed != wanted) continue;
            out.append(run);
            wanted = nextGeneratorSeed(wanted);
        }
        return out;
    }

private:
    Answer answer_;
    WallAnswer wallAnswer_;
    mutable std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = true;
    QList<ScriptedRun> runs_;
};

inline GeneratedRoute failedRun(const GeneratorOptions& options, std::int64_t seed)
{
    return GeneratedRoute::failed(GenFailure::cannotBuild, seed, options);
}

}  // namespace vrex::testing
