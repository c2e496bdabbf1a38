/*
 * Holds the state of a wall's route list and the rules by which taps and sheets change it. Tags
 * and rules each have a selected and an excluded set, and both kinds go through the same two
 * helpers. Place and sort order together decide whether the list is grouped.
 */
#include "features/walls/domain/detail/RouteListChoices.h"

namespace vrex {

namespace {

ChipChoice routeListChoiceIn(const QSet<QString>& selected, const QSet<QString>& excluded, const QString& value)
{
    if (selected.contains(value)) return ChipChoice::selected;
    if (excluded.contains(value)) return ChipChoice::excluded;
    return ChipChoice::neutral;
}

void routeListTapIn(QSet<QString>& selected, QSet<QString>& excluded, const QString& value)
{
    // The next state follows from the sets as they are now. Each case also clears the opposite
    // set, so a tapped value is never in both.
    switch (nextChipChoice(routeListChoiceIn(selected, excluded, value))) {
    case ChipChoice::selected:
        excluded.remove(value);
        selected.insert(value);
        break;
    case ChipChoice::excluded:
        selected.remove(value);
        excluded.insert(value);
        break;
    case ChipChoice::neutral:
        selected.remove(value);
        excluded.remove(value);
        break;
    }
}

}  // namespace

RouteFilterSheetResult filterSheetOptionTapped(const std::set<RouteListFilter>& shown, RouteListFilter option,
                                               bool grouped)
{
    // If several filters are shown, a tap on one of them leaves just that one instead of clearing
    // it.
    const bool onlySelected = shown.size() == 1 && shown.contains(option);
    return RouteFilterSheetResult{onlySelected ? std::set<RouteListFilter>() : std::set<RouteListFilter>{option},
                                  grouped};
}

RouteListChoices::RouteListChoices(RouteListPlace place, const std::optional<QString>& initialTag)
    : place_(place), sortMode_(place.defaultSort())
{
    if (initialTag && !initialTag->isEmpty()) selectedTags_.insert(*initialTag);
}

ChipChoice RouteListChoices::tagChoice(const QString& tag) const
{
    return routeListChoiceIn(selectedTags_, excludedTags_, tag);
}

ChipChoice RouteListChoices::ruleChoice(const QString& rule) const
{
    return routeListChoiceIn(selectedRules_, excludedRules_, rule);
}

void RouteListChoices::tapTag(const QString& tag) { routeListTapIn(selectedTags_, excludedTags_, tag); }

void RouteListChoices::tapRule(const QString& rule) { routeListTapIn(selectedRules_, excludedRules_, rule); }

void RouteListChoices::applyFilterSheet(const RouteFilterSheetResult& result)
{
    filterModes_ = result.filters;
    // The order changes only when the grouping does. A list sorted by mostPopular and a result
    // that is not grouped agree, so the popularity order survives instead of falling back to
    // newest.
    if (place_.groupingOffered() && result.grouped != (sortMode_ == RouteListSort::bySector)) {
        sortMode_ = result.grouped ? RouteListSort::bySector : RouteListSort::newest;
    }
}

bool RouteListChoices::narrowed() const
{
    return !selectedTags_.isEmpty() || !excludedTags_.isEmpty() || !selectedRules_.isEmpty() ||
           !excludedRules_.isEmpty() || !filterModes_.empty();
}

void RouteListChoices::toggleSector(const QString& key)
{
    // QSet::remove tells whether the key was there, so one call both closes an open group and
    // detects a closed one.
    if (!expandedSectors_.remove(key)) expandedSectors_.insert(key);
}

bool RouteListChoices::loadMore(bool canLoadMore, int rowCount)
{
    if (!canLoadMore) return false;
    // The rows already present keep their place before the reveal: with 20 rows and a limit of 20,
    // the reveal starts at index 20 and the limit becomes 40.
    revealFromRow_ = rowCount;
    loadLimit_ += loadStep;
    return true;
}

}  // namespace vrex
