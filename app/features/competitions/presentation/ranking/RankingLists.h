#pragma once

// The organiser's ranking as lists: every climber ranked from their results, those whose
// scorecard is still empty behind them, narrowed to one category, counted per filter, and the
// position labels. Pure, so the rules are tested without a screen and shared with the exports.
#include "features/competitions/domain/BoulderAttempt.h"
#include "features/competitions/domain/CompCategory.h"
#include "features/competitions/domain/CompScore.h"
#include "features/competitions/domain/Scorecard.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace vrex {

// The ranking's filters, in the order of their chips and counts; `none` is the climbers of no
// known category.
enum class CompRankFilter : std::uint8_t { all, men, women, none };

inline constexpr std::array<CompRankFilter, 4> kCompRankFilters = {CompRankFilter::all, CompRankFilter::men,
                                                                   CompRankFilter::women, CompRankFilter::none};

// "all", "men", "women" or "none".
QString compRankFilterName(CompRankFilter filter);

// Uid to category of the entrants that have one.
using CompCategoryMap = QHash<QString, CompCategory>;
// One count per filter, in the filters' order.
using CompRankCounts = std::array<int, kCompRankFilters.size()>;

// The climbers ranked from their results (rankClimbers), then in scorecard mode one entry with
// all four numbers 0 for each scorecard without results, in the scorecards' order.
std::vector<CompScore> rankingList(const std::vector<BoulderAttempt>& attempts, const std::vector<Scorecard>* scorecards);

// For `all` the list itself; otherwise, in order, the entries whose uid maps to men, to women or
// to no category at all.
std::vector<CompScore> filterByCategory(const std::vector<CompScore>& scores, const CompCategoryMap& categories,
                                        CompRankFilter filter);

// The length of filterByCategory for each filter, in one pass.
CompRankCounts categoryCounts(const std::vector<CompScore>& scores, const CompCategoryMap& categories);

// The count of one filter.
inline int countOf(const CompRankCounts& counts, CompRankFilter filter)
{
    return counts[static_cast<std::size_t>(filter)];
}

// The category the exports name for a filter: men and women theirs, all and none nothing.
std::optional<CompCategory> exportCategoryOf(CompRankFilter filter);

// The uids of the finished scorecards.
QSet<QString> lockedScorecards(const std::vector<Scorecard>& scorecards);

// The label of the entry at `index` of a list of `count`: medals for the first three, a potato
// for the last of four or more, else "#" and the position.
QString rankPositionLabel(int index, int count);
// Whether the label is drawn large (a medal or the potato).
bool rankPositionIsLarge(int index, int count);

}  // namespace vrex
