/*
 * Edits a form's photo list in place, checking limits and indexes before it touches the vector.
 */
#include "features/walls/presentation/form/WallPhotoList.h"

#include <algorithm>

namespace vrex {

int wallPhotoRoom(const std::vector<WallPhotoDraft>& photos, int limit)
{
    // The size is cast to int before subtracting, so 7 photos under a limit of 5 give -2, raised
    // to 0.
    return std::max(0, limit - static_cast<int>(photos.size()));
}

bool appendPickedWallPhotos(std::vector<WallPhotoDraft>& photos, const QStringList& files, int limit)
{
    bool changed = false;
    for (const QString& file : files) {
        // Checked before each file: with 3 photos, a limit of 5 and 4 files, the first 2 are
        // added.
        if (static_cast<int>(photos.size()) >= limit) break;
        photos.push_back(WallPhotoDraft::ofFile(file));
        changed = true;
    }
    return changed;
}

bool removeWallPhotoAt(std::vector<WallPhotoDraft>& photos, int index)
{
    if (index < 0 || index >= static_cast<int>(photos.size())) return false;
    photos.erase(photos.begin() + index);
    return true;
}

bool makeWallPhotoCoverAt(std::vector<WallPhotoDraft>& photos, int index)
{
    // Index 0 is already the cover. For A B C D and index 2, the rotation below gives C A B D.
    if (index <= 0 || index >= static_cast<int>(photos.size())) return false;
    // A rotation of the front part keeps the others in their order.
    std::rotate(photos.begin(), photos.begin() + index, photos.begin() + index + 1);
    return true;
}

}  // namespace vrex
