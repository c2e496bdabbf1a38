#pragma once

// The picture files of a wall or outdoor area: walls/{wallId}/… (the cover, plans, gallery photos
// and climbers' photos of outdoor places).
#include "platform/storage/StorageRules.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vrex::storage {

enum class WallFileKind {
    Cover,           // cover.jpg
    Plan,            // map.jpg
    PlanVersion,     // map_{ms}.jpg, a later plan of an existing wall
    CreationPhoto,   // gallery/{ms}_{i}.jpg, uploaded while the wall is created or edited
    CommunityPhoto,  // gallery/{uid}_{ms}_{i}.jpg, added by any user under their own uid
    OutdoorPhoto,    // community/{uid}/{kind}-{id}-{slot}.jpg, a climber's photo of an outdoor place
};

struct WallFile {
    QString wallId;
    WallFileKind kind = WallFileKind::Cover;
    QString uploader;  // the uid in a community or outdoor photo's path
};

// The wall file the path names; none for any other path (a route's folder, a name the app never
// writes).
std::optional<WallFile> wallFileOf(const QStringList& segments);

bool wallFileAllows(const StorageRequest& request, const WallFile& file);

// The documents wallFileAllows reads for the request; none for a read.
QStringList wallFileDocumentPaths(const StorageRequest& request, const WallFile& file);

}  // namespace vrex::storage
