// Wall photos as the app stores them: JPEGs of 1800 × 1350 (the wall forms' size) painted with a
// wall's coloured holds, uploaded by the signed-in climber to the loopback file store.
#pragma once

#include <QStringList>

namespace vrex::bench {

struct WallPhotos {
    QStringList urls;  // download URLs, one per photo
    qint64 averageBytes = 0;
};

// Uploads `count` different photos as creation pictures of walls that do not exist (which any
// signed-in user may store) and answers their download URLs.
WallPhotos uploadWallPhotos(int count);

}  // namespace vrex::bench
