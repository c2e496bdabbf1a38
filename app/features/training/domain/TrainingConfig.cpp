/*
 * Brings workout timings into range, applies a difficulty's overrides and sums a workout's length.
 * Merging normalises its result and summing normalises its input, so both accept unchecked values.
 */
#include "features/training/domain/TrainingConfig.h"

#include <algorithm>
#include <limits>

namespace vrex {

namespace {

constexpr std::int64_t kTrainingTotalMax = std::numeric_limits<std::int64_t>::max();

// Overflow gives the maximum, which is the right bound only because the caller passes non-negative
// factors.
std::int64_t trainingSaturatingMul(std::int64_t a, std::int64_t b)
{
    std::int64_t out = 0;
    return __builtin_mul_overflow(a, b, &out) ? kTrainingTotalMax : out;
}

std::int64_t trainingSaturatingAdd(std::int64_t a, std::int64_t b)
{
    std::int64_t out = 0;
    return __builtin_add_overflow(a, b, &out) ? kTrainingTotalMax : out;
}

}  // namespace

TrainingConfig TrainingConfig::normalized() const
{
    return TrainingConfig{std::max(prepare, 0), std::max(work, 0), std::max(rest, 0),
                          std::max(reps, 1),    std::max(sets, 1), std::max(setRest, 0)};
}

TrainingConfig TrainingConfig::merge(const TrainingConfigPatch& patch) const
{
    TrainingConfig merged = *this;
    merged.rest = patch.rest.value_or(rest);
    merged.reps = patch.reps.value_or(reps);
    merged.sets = patch.sets.value_or(sets);
    return merged.normalized();
}

std::int64_t TrainingConfig::totalSeconds() const
{
    const TrainingConfig c = normalized();
    // All terms are non-negative, so saturating each step keeps the result at the maximum once any
    // step overflows.
    const std::int64_t oneSet = trainingSaturatingAdd(trainingSaturatingMul(c.reps, c.work),
                                                      trainingSaturatingMul(c.reps - 1, c.rest));
    // For prepare 5, work 10, rest 30, reps 5, sets 2 and setRest 120, one set is 5 × 10 + 4 × 30
    // = 170; two sets, the 5 and one break of 120 give 465.
    std::int64_t total = trainingSaturatingMul(oneSet, c.sets);
    total = trainingSaturatingAdd(total, c.prepare);
    return trainingSaturatingAdd(total, trainingSaturatingMul(c.sets - 1, c.setRest));
}

}  // namespace vrex
