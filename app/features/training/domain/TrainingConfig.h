#pragma once

// What a workout counts: its timings and counts, the difficulty overrides of a preset and the
// workout's length in seconds.
#include <cstdint>
#include <optional>

namespace vrex {

enum class TrainingDifficulty { easy, medium, hard };

// Overrides of a preset at one difficulty. Only rest, reps and sets take effect when merged.
struct TrainingConfigPatch {
    std::optional<int> prepare;
    std::optional<int> work;
    std::optional<int> rest;
    std::optional<int> reps;
    std::optional<int> sets;
    std::optional<int> setRest;

    bool isEmpty() const { return !prepare && !work && !rest && !reps && !sets && !setRest; }
    friend bool operator==(const TrainingConfigPatch&, const TrainingConfigPatch&) = default;
};

// Times in seconds, reps per set and sets.
struct TrainingConfig {
    int prepare = 0;
    int work = 0;
    int rest = 0;
    int reps = 1;
    int sets = 1;
    int setRest = 0;

    // Times at least 0, counts at least 1; no upper bound.
    TrainingConfig normalized() const;
    // prepare, work and setRest from this config; rest, reps and sets from the patch where it has
    // them. The result is normalised.
    TrainingConfig merge(const TrainingConfigPatch& patch) const;
    // The whole workout in seconds: (reps × work + (reps − 1) × rest) × sets + prepare
    // + (sets − 1) × setRest, of the normalised config. Saturates at the largest 64-bit value
    // rather than wrapping.
    std::int64_t totalSeconds() const;

    friend bool operator==(const TrainingConfig&, const TrainingConfig&) = default;
};

}  // namespace vrex
