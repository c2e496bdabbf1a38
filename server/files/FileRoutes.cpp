#include "server/files/FileRoutes.h"

namespace vrex::server::files {

FileRoutes openFileRoutes(const QString& database, FileUploadOptions options, int connections)
{
    std::vector<std::unique_ptr<storage::PgObjectStore>> stores;
    for (int i = 0; i < std::max(1, connections); ++i) {
        stores.push_back(std::make_unique<storage::PgObjectStore>(postgres::PgConnection::open(database)));
    }
    FileRoutes routes;
    routes.store = std::make_shared<storage::PgStorePool>(std::move(stores));
    options.store = routes.store;
    routes.downloads = std::make_shared<FileDownloads>(options.bucket, routes.store);
    routes.uploads = std::make_shared<FileUploads>(std::move(options));
    return routes;
}

}  // namespace vrex::server::files
