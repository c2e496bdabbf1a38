/*
 * Walks the items once and adds a sponsored slot when the item count reaches the next due
 * position.
 */
#include "features/walls/domain/detail/SponsoredMix.h"

#include <algorithm>

namespace vrex {

std::vector<Mixed> mixSponsored(int itemCount, const SponsoredListPlacement& placement)
{
    std::vector<Mixed> mixed;
    mixed.reserve(static_cast<std::size_t>(std::max(0, itemCount)));
    int ads = 0;
    int nextAdAfter = placement.on ? std::max(1, placement.first) : -1;
    for (int i = 0; i < itemCount; ++i) {
        mixed.push_back(Mixed{i, -1});
        const bool last = i == itemCount - 1;
        // With the default distances and 20 items, slots follow items 10 and 15; the one due after
        // 20 is dropped.
        if (nextAdAfter > 0 && i + 1 == nextAdAfter && !last && ads < placement.max) {
            mixed.push_back(Mixed{-1, ads++});
            nextAdAfter += std::max(1, placement.every);
        }
    }
    return mixed;
}

}  // namespace vrex
