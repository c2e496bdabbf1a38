#pragma once

#include "platform/firestore/Firestore.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace vrex {

struct CleanupResult {
    int removedAscents = 0;
    int removedRouteFavorites = 0;
    int removedFavorites = 0;
    // False when a read failed or did not come from the server: the scan it belonged to stopped
    // there and deleted nothing on the strength of it.
    bool completed = true;
};

// Removes the user's ascent records and favourites that point at indoor walls or routes which no
// longer exist (the profile screen runs it silently). It only ever deletes on the strength of
// complete reads from the server: offline nothing is read at all, and a failed read or one answered
// from the local cache ends the scan it belongs to (ascents, route favourites, wall favourites; the
// others still run on their own reads). Records of outdoor areas are not judged here (their areas
// are not in the wall list).
class OrphanCleanupService {
public:
    // Over the process's database.
    static OrphanCleanupService forProcess();

    explicit OrphanCleanupService(firestore::Firestore db);

    // A blank uid does nothing. Fails only when the list of walls cannot be read from the server;
    // a failed deletion of one record is skipped.
    QCoro::Task<CleanupResult> cleanForUser(QString uid) const;

private:
    firestore::Firestore db_;
};

}  // namespace vrex
