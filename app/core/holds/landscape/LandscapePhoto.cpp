/*
 * Clamps a requested photo index to the list, giving 0 without photos.
 */
#include "core/holds/landscape/LandscapePhoto.h"

#include <algorithm>

namespace vrex {

int landscapeStartIndex(int index, qsizetype photoCount)
{
    if (photoCount <= 0) return 0;
    return std::clamp(index, 0, int(photoCount) - 1);
}

}  // namespace vrex
