/*
 * Opens the store's connections and builds the three route handlers over that one store, which
 * they share.
 */
#include "server/files/FileRoutes.h"

namespace vrex::server::files {

FileRoutes openFileRoutes(const QString& database, FileUploadOptions options, int connections)
{
    FileRoutes routes;
    routes.store = storage::PgStorePool::open(database, connections);
    options.store = routes.store;
    routes.downloads = std::make_shared<FileDownloads>(options.bucket, routes.store);
    routes.objects = std::make_shared<FileObjects>(options);
    // Moved from last, since the handlers above still read the options.
    routes.uploads = std::make_shared<FileUploads>(std::move(options));
    return routes;
}

}  // namespace vrex::server::files
