#pragma once

#include "server/files/FileDownloads.h"
#include "server/files/FileObjects.h"
#include "server/files/FileUploads.h"

#include <QString>

#include <memory>

namespace vrex::server::files {

// The file store's part of a server: its own connections to the database, each on a thread of
// its own, and the route handlers the server's front answers with.
struct FileRoutes {
    std::shared_ptr<storage::PgStorePool> store;
    std::shared_ptr<FileUploads> uploads;
    std::shared_ptr<FileDownloads> downloads;
    std::shared_ptr<FileObjects> objects;
};

// Opens `connections` connections to the database (a libpq connection string) and makes the
// routes over them, with `options.store` set here; throws postgres::PgError when the database
// cannot be reached. It waits for the database: a server calls it while it starts, before it
// serves anything.
FileRoutes openFileRoutes(const QString& database, FileUploadOptions options, int connections = 4);

}  // namespace vrex::server::files
