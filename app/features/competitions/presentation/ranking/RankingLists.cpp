/*
 * Turns results, scorecards and the category map into the lists, counts and labels a ranking
 * shows. rankingList builds the full list; filterByCategory and categoryCounts both look each uid
 * up through categoryIn, so a filter's count matches the length of its list. Nothing is kept
 * between calls, and the inputs are only read.
 */
#include "features/competitions/presentation/ranking/RankingLists.h"

namespace vrex {

namespace {

bool rankFilterKeeps(CompRankFilter filter, const CompCategory* category)
{
    switch (filter) {
    case CompRankFilter::all: return true;
    case CompRankFilter::men: return category && *category == CompCategory::Men;
    case CompRankFilter::women: return category && *category == CompCategory::Women;
    case CompRankFilter::none: return category == nullptr;
    }
    return false;
}

// Null means the uid has no entry. The pointer leads into the map itself, so it holds only while
// that map lives unchanged.
const CompCategory* categoryIn(const CompCategoryMap& categories, const QString& uid)
{
    const auto found = categories.constFind(uid);
    return found == categories.constEnd() ? nullptr : &found.value();
}

}  // namespace

QString compRankFilterName(CompRankFilter filter)
{
    switch (filter) {
    case CompRankFilter::all: return QStringLiteral("all");
    case CompRankFilter::men: return QStringLiteral("men");
    case CompRankFilter::women: return QStringLiteral("women");
    case CompRankFilter::none: return QStringLiteral("none");
    }
    return {};
}

std::vector<CompScore> rankingList(const std::vector<BoulderAttempt>& attempts, const std::vector<Scorecard>* scorecards)
{
    std::vector<CompScore> list = rankClimbers(attempts);
    if (!scorecards) return list;
    for (const Scorecard& scorecard : *scorecards) {
        // Only a scorecard without results adds an entry; a climber with results appears here only
        // through the attempts ranked above.
        if (!scorecard.results.isEmpty()) continue;
        CompScore empty;
        empty.uid = scorecard.uid;
        empty.name = scorecard.climberName;
        list.push_back(std::move(empty));
    }
    return list;
}

std::vector<CompScore> filterByCategory(const std::vector<CompScore>& scores, const CompCategoryMap& categories,
                                        CompRankFilter filter)
{
    if (filter == CompRankFilter::all) return scores;
    std::vector<CompScore> kept;
    for (const CompScore& score : scores)
        if (rankFilterKeeps(filter, categoryIn(categories, score.uid))) kept.push_back(score);
    return kept;
}

CompRankCounts categoryCounts(const std::vector<CompScore>& scores, const CompCategoryMap& categories)
{
    CompRankCounts counts{};
    // A score counts once under `all` and once under one other filter: five scores with two men,
    // one woman and two unmapped uids give 5, 2, 1, 2.
    counts[static_cast<std::size_t>(CompRankFilter::all)] = static_cast<int>(scores.size());
    for (const CompScore& score : scores) {
        const CompCategory* category = categoryIn(categories, score.uid);
        const CompRankFilter filter = !category                        ? CompRankFilter::none
                                      : *category == CompCategory::Men ? CompRankFilter::men
                                                                       : CompRankFilter::women;
        ++counts[static_cast<std::size_t>(filter)];
    }
    return counts;
}

std::optional<CompCategory> exportCategoryOf(CompRankFilter filter)
{
    if (filter == CompRankFilter::men) return CompCategory::Men;
    if (filter == CompRankFilter::women) return CompCategory::Women;
    return std::nullopt;
}

QSet<QString> lockedScorecards(const std::vector<Scorecard>& scorecards)
{
    QSet<QString> locked;
    for (const Scorecard& scorecard : scorecards)
        if (scorecard.finished) locked.insert(scorecard.uid);
    return locked;
}

// The index starts at 0. With three entries the last keeps its bronze medal; with four, index 3
// gets the potato; with five, index 3 reads "#4".
QString rankPositionLabel(int index, int count)
{
    if (index == 0) return QStringLiteral("🥇");
    if (index == 1) return QStringLiteral("🥈");
    if (index == 2) return QStringLiteral("🥉");
    if (count >= 4 && index == count - 1) return QStringLiteral("🥔");
    return QStringLiteral("#%1").arg(index + 1);
}

bool rankPositionIsLarge(int index, int count)
{
    // Must stay the same condition as the label's, or a "#" position would be drawn large or a
    // medal small.
    return index < 3 || (count >= 4 && index == count - 1);
}

}  // namespace vrex
