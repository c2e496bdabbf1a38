#pragma once

// What the climber picked for the next workout: a plan, a difficulty and the custom plan's values.
// Held by the training page only; nothing of it is stored.
#include "features/training/domain/TrainingPreset.h"

namespace vrex {

struct TrainingChoice {
    QString presetId = QString::fromLatin1(trainingPresetIds::warmup);
    TrainingDifficulty difficulty = TrainingDifficulty::medium;
    TrainingConfig custom = trainingDefaultCustomConfig();

    // The chosen plan; the warm-up when the id names none.
    const TrainingPreset& preset() const { return trainingPresetById(presetId); }
    // What the timer runs: the custom values for the custom plan, else the plan at the difficulty;
    // always normalised.
    TrainingConfig config() const
    {
        if (presetId == QLatin1String(trainingPresetIds::custom)) return custom.normalized();
        return preset().resolve(difficulty);
    }
};

}  // namespace vrex
