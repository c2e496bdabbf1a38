#pragma once

#include "server/files/FileDownloads.h"
#include "server/files/FileUploads.h"

#include <QString>

#include <memory>

namespace vrex::server::files {

// The file store's part of a server: its own connection to the database on its own thread, and
// the two route handlers the server's front answers with.
struct FileRoutes {
    std::shared_ptr<storage::PgStoreThread> store;
    std::shared_ptr<FileUploads> uploads;
    std::shared_ptr<FileDownloads> downloads;
};

// Connects to the database (a libpq connection string) and makes the routes over it, with
// `options.store` set here; throws postgres::PgError when the database cannot be reached.
FileRoutes openFileRoutes(const QString& database, FileUploadOptions options);

}  // namespace vrex::server::files
