#pragma once

#include "core/walls/outdoor_photos/OutdoorPhotoPlace.h"
#include "platform/providers/Providers.h"

#include <QStringList>

namespace vrex {

// The signed-in user's photo document ids of the place, live, in the snapshot's order; one empty
// list while signed out. Ends when nothing watches it.
extern const providers::StreamProviderFamily<QStringList, OutdoorPhotoPlace> myOutdoorPhotosProvider;

}  // namespace vrex
