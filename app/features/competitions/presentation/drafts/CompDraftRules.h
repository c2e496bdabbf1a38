#pragma once

// Judging and publishing a draft without widgets: the complete boulders, what a draft lacks, the
// single update that publishes or hides, and the password's dots.
#include "core/competitions/CompetitionEntity.h"
#include "features/competitions/domain/CompetitionBoulder.h"
#include "platform/firestore/Value.h"

#include <QString>

#include <optional>
#include <vector>

namespace vrex {

// The boulders whose incomplete mark is not set.
int compCompleteBoulders(const std::vector<CompetitionBoulder>& boulders);

// What the competition lacks: empty when it is not a draft; otherwise compMissing of it, its
// complete boulders and whether the stored password (empty when none) is set.
std::vector<CompMissing> compDraftMissing(const CompetitionEntity& competition, const std::vector<CompetitionBoulder>& boulders,
                                          const std::optional<QString>& password);

// Whether the visibility switch is held: a draft whose missing list is unknown or not empty.
bool compVisibilityBlocked(const CompetitionEntity& competition, const std::optional<std::vector<CompMissing>>& missing);

// The one update of a visibility change: isHiddenFromWalls, and when a draft is made visible the
// draft mark removed with it (published). Hiding never brings the draft mark back.
firestore::ValueMap compVisibilityChange(const CompetitionEntity& competition, bool visible);

// The hidden password's dots: one per character, at least 4 and at most 12.
inline constexpr int kCompPasswordMinDots = 4;
inline constexpr int kCompPasswordMaxDots = 12;
QString compPasswordDots(const QString& password);

}  // namespace vrex
