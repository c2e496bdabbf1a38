#pragma once

#include "server/files/FileUploads.h"

namespace vrex::server::files {

// The stored objects as their users reach them, each request judged by the storage rules with the
// uid of its "Authorization: Bearer <ID token>" (none without the header; a token that is not
// valid gets 401). The object path is one percent-encoded segment ("%2F" between folders):
//   GET    /v1/files/objects/<path>                      → its metadata and download token
//   GET    /v1/files/objects/<path>?alt=media&maxSize=N  → its bytes, 413 when it is larger than N
//   GET    /v1/files/objects?folder=<folder>             → {"items": [paths], "prefixes": [folders]}
//   DELETE /v1/files/objects/<path>                      → 204
// What the rules refuse is 403; nothing stored there is 404.
class FileObjects final : public backend::RouteHandler {
public:
    // Takes the bucket, the store, the token check and the rules' documents of the uploads' options.
    explicit FileObjects(FileUploadOptions options);

    bool accepts(const backend::HttpRequest& request) const override;
    QCoro::Task<backend::HttpResponse> respond(backend::HttpRequest request) override;

private:
    QCoro::Task<backend::HttpResponse> metadata(storage::StoragePath path, std::optional<QString> uid);
    QCoro::Task<backend::HttpResponse> media(storage::StoragePath path, std::optional<QString> uid, qint64 maxSize);
    QCoro::Task<backend::HttpResponse> list(storage::StoragePath folder, std::optional<QString> uid);
    QCoro::Task<backend::HttpResponse> remove(storage::StoragePath path, std::optional<QString> uid);
    // Whether the rules allow the request, the documents they read fetched first.
    QCoro::Task<bool> allowed(storage::StorageRequest request) const;

    FileUploadOptions options_;
};

}  // namespace vrex::server::files
