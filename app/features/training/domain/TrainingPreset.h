#pragma once

// The built-in training plans: their timings, difficulty overrides, texts and research references.
#include "features/training/domain/TrainingConfig.h"

#include <QString>

#include <map>
#include <vector>

namespace vrex {

struct TrainingResearchLink {
    QString title;
    QString url;
};

// The texts are the plan's own English texts; shown texts come from the localised table keyed by
// `id`.
struct TrainingPreset {
    QString id;
    QString name;
    QString shortName;
    QString summary;
    QString howTo;
    QString why;  // may be empty
    TrainingConfig config;
    // A missing difficulty means no change.
    std::map<TrainingDifficulty, TrainingConfigPatch> patches;
    QString workCue;
    QString restCue;
    QString cycleRestCue;  // may be empty
    std::vector<TrainingResearchLink> links;

    // The config merged with the patch of the difficulty (or with the empty patch): always normalised.
    TrainingConfig resolve(TrainingDifficulty difficulty) const;
};

namespace trainingPresetIds {
inline constexpr auto warmup = "warmup";
inline constexpr auto custom = "custom";
}  // namespace trainingPresetIds

// The ten plans in the order of the settings' list; the last is the custom plan.
const std::vector<TrainingPreset>& trainingPresets();
// The first plan with the id, or the warm-up when none has it.
const TrainingPreset& trainingPresetById(const QString& id);

// The starting values of the custom plan (equal to the custom preset's config).
TrainingConfig trainingDefaultCustomConfig();

}  // namespace vrex
