#pragma once

// Which rows the ranking shows and how: the category picked (or the viewer's, or the first with
// climbers), the rows with their places, the viewer's row and whether the viewer's card shows.
// Pure, so the choice is tested without a screen.
#include "features/competitions/domain/CompCategory.h"
#include "features/competitions/domain/Leaderboard.h"

#include <QString>

#include <optional>
#include <vector>

namespace vrex {

// The entries without a category, in their order, ranked among themselves (ties share a place).
std::vector<RankedItem<LeaderboardEntry>> uncategorisedEntries(const Leaderboard& board);
// The entries of one category, or those without one for none.
std::vector<RankedItem<LeaderboardEntry>> entriesIn(const Leaderboard& board, std::optional<CompCategory> category);

// The category a ranking with chips opens on: the viewer's own, else the first of men and women
// with climbers, else none.
std::optional<CompCategory> defaultRankingCategory(const Leaderboard& board, const std::optional<LeaderboardEntry>& own);

// What the user chose among the chips: nothing yet, a category, or the chip without one.
struct RankingPick {
    std::optional<CompCategory> category;
    bool none = false;
};

struct RankingRows {
    std::vector<RankedItem<LeaderboardEntry>> rows;
    // The category shown while chips are shown (none: the climbers without one, or no chips).
    std::optional<CompCategory> selected;
    // Whether the chip without a category is selected.
    bool noneSelected = false;
    // The viewer's entry in the whole ranking.
    std::optional<LeaderboardEntry> own;
    // The viewer's row among the rows.
    std::optional<int> ownRow;
    // Whether the viewer's card shows, and the place it gives.
    bool showOwnCard = false;
    int ownRank = 0;
};

RankingRows rankingRows(const Leaderboard& board, const QString& viewerUid, bool withChips, RankingPick pick);

// The place column: a medal for the first three places, else the number.
QString rankPlaceText(int rank);

}  // namespace vrex
