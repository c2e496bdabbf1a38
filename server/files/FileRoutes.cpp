#include "server/files/FileRoutes.h"

namespace vrex::server::files {

FileRoutes openFileRoutes(const QString& database, FileUploadOptions options)
{
    FileRoutes routes;
    routes.store = std::make_shared<storage::PgStoreThread>(
        std::make_unique<storage::PgObjectStore>(postgres::PgConnection::open(database)));
    options.store = routes.store;
    routes.downloads = std::make_shared<FileDownloads>(options.bucket, routes.store);
    routes.uploads = std::make_shared<FileUploads>(std::move(options));
    return routes;
}

}  // namespace vrex::server::files
