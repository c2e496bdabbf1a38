/*
 * Works out what the ranking shows from the leaderboard, the viewer and the chip choice.
 * rankingRows is the entry point: it settles which category is selected, lets entriesIn pick and
 * place the rows, then looks for the viewer in the result. The functions keep no state, so equal
 * input gives equal rows.
 */
#include "features/competitions/presentation/board/RankingRows.h"

namespace vrex {

std::vector<RankedItem<LeaderboardEntry>> uncategorisedEntries(const Leaderboard& board)
{
    // Ties are found by comparing with the last kept entry, so equal overall ranks must stand next
    // to each other in board.entries. Overall ranks 2, 5, 5, 9 become places 1, 2, 2, 4.
    std::vector<RankedItem<LeaderboardEntry>> kept;
    for (const LeaderboardEntry& entry : board.entries) {
        if (entry.category) continue;
        const int position = static_cast<int>(kept.size());
        // Without a category the overall places decide who ties.
        if (position > 0 && kept.back().item.rank == entry.rank) {
            kept.push_back({entry, kept.back().rank});
        } else {
            kept.push_back({entry, position + 1});
        }
    }
    return kept;
}

std::vector<RankedItem<LeaderboardEntry>> entriesIn(const Leaderboard& board, std::optional<CompCategory> category)
{
    return category ? board.inCategory(*category) : uncategorisedEntries(board);
}

namespace {

bool anyIn(const Leaderboard& board, std::optional<CompCategory> category)
{
    for (const LeaderboardEntry& entry : board.entries) {
        if (entry.category == category) return true;
    }
    return false;
}

}  // namespace

std::optional<CompCategory> defaultRankingCategory(const Leaderboard& board, const std::optional<LeaderboardEntry>& own)
{
    if (own && own->category) return own->category;
    for (CompCategory category : kCompCategories) {
        if (anyIn(board, category)) return category;
    }
    return std::nullopt;
}

RankingRows rankingRows(const Leaderboard& board, const QString& viewerUid, bool withChips, RankingPick pick)
{
    RankingRows out;
    if (!viewerUid.isEmpty()) out.own = board.entryFor(viewerUid);
    if (!withChips) {
        out.rows.reserve(board.entries.size());
        for (const LeaderboardEntry& entry : board.entries) out.rows.push_back({entry, int(entry.rank)});
    } else {
        // The chip without a category counts while someone has no category; once nobody does, the
        // choice falls back to a category.
        if (pick.none && anyIn(board, std::nullopt)) {
            out.noneSelected = true;
        } else {
            out.selected = pick.category ? pick.category : defaultRankingCategory(board, out.own);
            // Neither category has climbers: the ones without a category are all there is.
            out.noneSelected = !out.selected;
        }
        out.rows = entriesIn(board, out.selected);
    }
    for (int i = 0; i < int(out.rows.size()); ++i) {
        if (!viewerUid.isEmpty() && out.rows[std::size_t(i)].item.uid == viewerUid) {
            out.ownRow = i;
            break;
        }
    }
    // With chips, the card needs the viewer among the rows shown; without chips, an entry on the
    // board is enough.
    out.showOwnCard = (out.ownRow || out.own) && (!withChips || out.ownRow);
    if (out.ownRow) {
        // A place within the shown rows wins over the overall rank.
        out.ownRank = out.rows[std::size_t(*out.ownRow)].rank;
    } else if (out.own) {
        out.ownRank = int(out.own->rank);
    }
    return out;
}

QString rankPlaceText(int rank)
{
    switch (rank) {
    case 1: return QStringLiteral("🥇");
    case 2: return QStringLiteral("🥈");
    case 3: return QStringLiteral("🥉");
    default: return QString::number(rank);
    }
}

}  // namespace vrex
