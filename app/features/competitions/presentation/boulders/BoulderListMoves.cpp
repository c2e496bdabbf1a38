/*
 * Does the index arithmetic for reordering and adding boulders, on plain values. boulderStepTarget
 * yields an index that boulderIdsAfterMove takes as its newIndex.
 */
#include "features/competitions/presentation/boulders/BoulderListMoves.h"

#include <algorithm>

namespace vrex {

QStringList boulderIdsAfterMove(const QStringList& ids, int oldIndex, int newIndex)
{
    const int n = static_cast<int>(ids.size());
    if (oldIndex < 0 || oldIndex >= n || newIndex < 0 || newIndex > n) return ids;
    QStringList moved = ids;
    const QString id = moved.takeAt(oldIndex);
    // Taking the id out shifts later positions down by one: moving 0 to 2 in a, b, c inserts at 1
    // and gives b, a, c.
    moved.insert(oldIndex < newIndex ? newIndex - 1 : newIndex, id);
    return moved;
}

std::optional<int> boulderStepTarget(int index, int count, bool up)
{
    if (index < 0 || index >= count) return std::nullopt;
    if (up) return index > 0 ? std::optional<int>(index - 1) : std::nullopt;
    // Below the next row: the index counts positions before the removal.
    return index + 1 < count ? std::optional<int>(index + 2) : std::nullopt;
}

NewBoulderPlace newBoulderPlace(int knownBoulders)
{
    const int n = std::max(0, knownBoulders);
    return {.order = n, .nameNumber = n + 1};
}

}  // namespace vrex
