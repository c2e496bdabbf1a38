/*
 * Prepares a list of walls for the place picker and answers its queries. The constructor computes
 * the search texts, the indoor or outdoor flag and the name order once; groups() then walks that
 * order, filters, and splits the hits by group and favourite. Entries are tied together by
 * position: an index means the same wall in walls_, prepared_ and the results.
 */
#include "features/invites/domain/WallPlaceGroups.h"

#include "core/data/WallSpace.h"
#include "core/utils/FuzzySearch.h"
#include "core/utils/VisibilityWindow.h"

#include <algorithm>

namespace vrex {

namespace {

// The one comparison of names the picker orders by.
bool wallPlaceNameBefore(const QString& lowerA, const QString& lowerB)
{
    // Compares code units without regard to locale; callers must pass names already lower-cased.
    return QStringView(lowerA).compare(QStringView(lowerB), Qt::CaseSensitive) < 0;
}

}  // namespace

QString wallPlaceSearchText(const WallEntity& wall)
{
    return normalizeForSearch(wall.name + QLatin1Char(' ') + wall.location.value_or(QString()));
}

bool byPinThenName(const WallEntity& a, const WallEntity& b, const QSet<QString>& pinned)
{
    const bool pinnedA = pinned.contains(a.id);
    const bool pinnedB = pinned.contains(b.id);
    // Names count only when both walls are pinned or neither is.
    if (pinnedA != pinnedB) return pinnedA;
    return wallPlaceNameBefore(a.name.toLower(), b.name.toLower());
}

// An empty list rather than null, because walls() and size() dereference the pointer unchecked.
WallPlaceIndex::WallPlaceIndex() : walls_(std::make_shared<const WallList>()) {}

WallPlaceIndex::WallPlaceIndex(std::vector<WallEntity> walls)
    : WallPlaceIndex(std::make_shared<const WallList>(walls))
{
}

WallPlaceIndex::WallPlaceIndex(std::shared_ptr<const WallList> walls)
    : walls_(walls ? std::move(walls) : std::make_shared<const WallList>())
{
    // The walls parameter may have been moved from, so from here on only walls_ is read.
    prepared_.reserve(walls_->size());
    std::vector<QString> lowerNames;
    lowerNames.reserve(walls_->size());
    for (const WallEntity& wall : *walls_) {
        prepared_.push_back(Prepared{wallPlaceSearchText(wall), isOutdoorId(wall.id)});
        lowerNames.push_back(wall.name.toLower());
    }
    byName_.resize(walls_->size());
    // Sorts positions, not walls, so the shared list stays untouched. The sort is stable: equal
    // names keep their list order.
    for (std::size_t i = 0; i < byName_.size(); ++i) byName_[i] = static_cast<int>(i);
    std::stable_sort(byName_.begin(), byName_.end(), [&lowerNames](int a, int b) {
        return wallPlaceNameBefore(lowerNames[static_cast<std::size_t>(a)], lowerNames[static_cast<std::size_t>(b)]);
    });
}

WallPlaceGroups WallPlaceIndex::groups(const QString& query, const QSet<QString>& pinned,
                                       const WallPlaceViewer& viewer) const
{
    const QString q = normalizeForSearch(query);
    WallPlaceGroups groups;
    // Favourites first, then the others, each run in name order.
    std::vector<int> laterIndoor;
    std::vector<int> laterOutdoor;
    for (const int index : byName_) {
        const WallEntity& wall = (*walls_)[static_cast<std::size_t>(index)];
        const Prepared& prepared = prepared_[static_cast<std::size_t>(index)];
        // Checked at each query rather than prepared, since the viewer is an argument and may
        // differ between calls.
        if (!isVisibleTo(wall.creatorId, wall.hidden, viewer.adminMode, viewer.uid)) continue;
        if (!q.isEmpty() && !prepared.searchText.contains(q)) continue;
        const bool favourite = !pinned.isEmpty() && pinned.contains(wall.id);
        if (prepared.outdoor) {
            (favourite ? groups.outdoor : laterOutdoor).push_back(index);
        } else {
            (favourite ? groups.indoor : laterIndoor).push_back(index);
        }
    }
    // With A, B, C in name order and C pinned, the result is C, A, B.
    groups.indoor.insert(groups.indoor.end(), laterIndoor.begin(), laterIndoor.end());
    groups.outdoor.insert(groups.outdoor.end(), laterOutdoor.begin(), laterOutdoor.end());
    return groups;
}

}  // namespace vrex
