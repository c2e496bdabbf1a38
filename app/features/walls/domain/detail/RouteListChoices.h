#pragma once

// What the climber has chosen on a wall's route list: chips, personal filters, the order, the sector
// groups opened by hand, and how far the list is paged. One value per open wall page; every change
// goes through these methods, so the widgets only show it.
#include "features/walls/domain/detail/RouteListModes.h"

#include <QSet>
#include <QString>

#include <optional>
#include <set>

namespace vrex {

// Where a route list stands: decides the default order and whether it may group by sector.
struct RouteListPlace {
    bool outdoor = false;      // an outdoor area (or one of its sectors)
    bool sectorShown = false;  // the page shows one sector, not the whole wall or area

    // Grouping by sector is offered for a whole outdoor area only.
    bool groupingOffered() const { return outdoor && !sectorShown; }
    // bySector for a whole outdoor area, else newest.
    RouteListSort defaultSort() const { return groupingOffered() ? RouteListSort::bySector : RouteListSort::newest; }
    bool operator==(const RouteListPlace&) const = default;
};

// What the filter sheet closes with: the new personal filters and whether to group by sector.
struct RouteFilterSheetResult {
    std::set<RouteListFilter> filters;
    bool grouped = false;
    bool operator==(const RouteFilterSheetResult&) const = default;
};

// The filter sheet's answer to a tap on one of its options: at most one personal filter, and a tap
// on the only selected one clears it. `grouped` is the sheet's grouping value (false when none).
RouteFilterSheetResult filterSheetOptionTapped(const std::set<RouteListFilter>& shown, RouteListFilter option,
                                               bool grouped);

class RouteListChoices {
public:
    // Rows from this index on play the reveal; at first none does.
    static constexpr int noRevealRow = 1 << 30;
    static constexpr int firstLoadLimit = 20;
    static constexpr int loadStep = 20;

    // The list as a page opens it: the place's default order and the link's tag (if any) selected.
    RouteListChoices(RouteListPlace place, const std::optional<QString>& initialTag);

    const RouteListPlace& place() const { return place_; }
    const QSet<QString>& selectedTags() const { return selectedTags_; }
    const QSet<QString>& excludedTags() const { return excludedTags_; }
    const QSet<QString>& selectedRules() const { return selectedRules_; }
    const QSet<QString>& excludedRules() const { return excludedRules_; }
    const std::set<RouteListFilter>& filterModes() const { return filterModes_; }
    RouteListSort sortMode() const { return sortMode_; }
    const QSet<QString>& expandedSectors() const { return expandedSectors_; }
    int loadLimit() const { return loadLimit_; }
    int revealFromRow() const { return revealFromRow_; }

    ChipChoice tagChoice(const QString& tag) const;
    ChipChoice ruleChoice(const QString& rule) const;
    // A tap moves the chip on: neutral → selected → excluded → neutral.
    void tapTag(const QString& tag);
    void tapRule(const QString& rule);

    // The sort sheet's choice.
    void setSortMode(RouteListSort sort) { sortMode_ = sort; }
    // The filter sheet's result: the filters, and when grouping is offered and the result's grouping
    // differs from the list's, the order becomes bySector (grouped) or newest.
    void applyFilterSheet(const RouteFilterSheetResult& result);

    // The sort pill is highlighted while the order differs from the place's default.
    bool sortIsDefault() const { return sortMode_ == place_.defaultSort(); }
    // Grouped view: a whole outdoor area ordered by sector.
    bool grouped() const { return place_.groupingOffered() && sortMode_ == RouteListSort::bySector; }
    // Any chip or personal filter set: the sector groups are forced open.
    bool narrowed() const;
    // The statistics of every climber are needed: a popularity order.
    bool needsPopularityStats() const
    {
        return sortMode_ == RouteListSort::mostPopular || sortMode_ == RouteListSort::mostAttempted;
    }

    // A sector group's fold button: opens the key when it is closed, else closes it.
    void toggleSector(const QString& key);

    // The load-more step: nothing unless more can be loaded; otherwise the rows from `rowCount` on
    // will fade in and the limit grows by 20. Whether anything changed.
    bool loadMore(bool canLoadMore, int rowCount);

    bool operator==(const RouteListChoices&) const = default;

private:
    RouteListPlace place_;
    QSet<QString> selectedTags_;
    QSet<QString> excludedTags_;
    QSet<QString> selectedRules_;
    QSet<QString> excludedRules_;
    std::set<RouteListFilter> filterModes_;
    RouteListSort sortMode_ = RouteListSort::newest;
    QSet<QString> expandedSectors_;
    int loadLimit_ = firstLoadLimit;
    int revealFromRow_ = noRevealRow;
};

}  // namespace vrex
