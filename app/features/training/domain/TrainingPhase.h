#pragma once

#include <cstdint>

namespace vrex {

// The phases of a workout in index order (colours, labels and tempo of the page are keyed by it).
enum class TrainingPhase { idle, prepare, work, rest, cycleRest, finished };

// The phase that follows the current one and its length in seconds.
struct TrainingPhasePreview {
    TrainingPhase phase = TrainingPhase::idle;
    std::int64_t seconds = 0;
    friend bool operator==(const TrainingPhasePreview&, const TrainingPhasePreview&) = default;
};

}  // namespace vrex
