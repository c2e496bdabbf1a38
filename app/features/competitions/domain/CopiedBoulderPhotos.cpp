/*
 * Closes the gaps that failed photo copies leave in a boulder's photo list and moves its points to
 * match.
 */
#include "features/competitions/domain/CopiedBoulderPhotos.h"

#include <QHash>

namespace vrex {

CopiedBoulderPhotos remapBoulderPhotos(const std::vector<std::optional<QString>>& copied,
                                       const std::vector<CompetitionBoulderPoint>& points)
{
    CopiedBoulderPhotos result;
    QHash<std::int64_t, std::int64_t> newIndexOf;
    for (std::size_t i = 0; i < copied.size(); ++i) {
        if (!copied[i]) continue;
        // The size before the append is the index the URL is about to take.
        newIndexOf.insert(static_cast<std::int64_t>(i), result.photoUrls.size());
        result.photoUrls.append(*copied[i]);
    }
    // With copies a, none, c, a point on photo 2 moves to 1 and a point on photo 1 is dropped.
    for (const auto& point : points) {
        const auto found = newIndexOf.constFind(point.photoIndex);
        if (found == newIndexOf.cend()) continue;
        auto moved = point;
        moved.photoIndex = found.value();
        result.points.push_back(std::move(moved));
    }
    return result;
}

}  // namespace vrex
