#pragma once

// What the wall forms do to their list of photos (the first one is the cover). Each operation
// changes the list in place and answers whether it changed anything.
#include "core/walls/photos/WallPhotoDraft.h"

#include <QStringList>

#include <vector>

namespace vrex {

// How many more photos fit under the limit (never below 0).
int wallPhotoRoom(const std::vector<WallPhotoDraft>& photos, int limit);

// Appends one picked file per entry, in order, while there is room under the limit: the list may
// have grown while the picker was open, so files past the limit are dropped.
bool appendPickedWallPhotos(std::vector<WallPhotoDraft>& photos, const QStringList& files, int limit);

// Removes the photo at the index; an index outside the list is ignored.
bool removeWallPhotoAt(std::vector<WallPhotoDraft>& photos, int index);

// Moves the photo at the index to the front, the others keeping their order; the cover itself and
// an index outside the list are ignored.
bool makeWallPhotoCoverAt(std::vector<WallPhotoDraft>& photos, int index);

}  // namespace vrex
