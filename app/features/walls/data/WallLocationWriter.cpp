#include "features/walls/data/WallLocationWriter.h"

#include "core/data/WallSpaceRefs.h"
#include "platform/firestore/ResourcePath.h"

namespace vrex {

QCoro::Task<> saveWallLocation(QString wallId, LatLng point)
{
    return saveWallLocation(firestore::Firestore::instance(), std::move(wallId), point);
}

QCoro::Task<> saveWallLocation(firestore::Firestore db, QString wallId, LatLng point)
{
    // One path segment only, so an id from outside never reaches another document.
    const firestore::DocumentReference wall =
        db.doc(WallSpaceRefs::wallDoc(firestore::resource_path::requireSegment(wallId)));
    const firestore::ValueMap position{{QStringLiteral("lat"), point.latitude},
                                       {QStringLiteral("lng"), point.longitude}};
    co_await wall.update(position);
}

}  // namespace vrex
