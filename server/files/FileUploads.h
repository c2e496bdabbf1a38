#pragma once

#include "platform/backend/http/RouteHandler.h"
#include "platform/storage/StorageRules.h"
#include "platform/storage/postgres/PgStorePool.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace vrex::server::files {

// Who sent a request: the uid of a valid ID token, none for any other.
using IdTokenVerifier = std::function<std::optional<QString>(const QString& idToken)>;

struct FileUploadOptions {
    QString bucket;
    std::shared_ptr<storage::PgStorePool> store;
    IdTokenVerifier verifyIdToken;
    // The document database for the rules that read it (who owns a wall or a route); without it
    // writes in the walls' folders are refused, as in the embedded store.
    storage::StorageDocumentLookup documents;
    // No object is larger, whatever the rules allow; an upload that says it is, is refused at once.
    qint64 maxObjectBytes = qint64(64) * 1024 * 1024;
    // The largest chunk one request carries; a longer body is refused unread.
    qint64 maxChunkBytes = qint64(8) * 1024 * 1024;
    // What the whole store may hold; an upload that would pass it is refused (507) when it starts
    // and, should others have filled the room meanwhile, when it finishes.
    qint64 quotaBytes = qint64(100) * 1024 * 1024 * 1024;
    // How many uploads one person may have going at once; one more is refused (429).
    int maxPendingUploadsPerUser = 16;
    // An upload no chunk reached for this long is dropped with its bytes.
    std::chrono::milliseconds uploadLifetime = std::chrono::hours(24);
};

// Resumable uploads into the PostgreSQL file store, every request with "Authorization: Bearer
// <ID token>" of the uploader:
//   POST   /v1/files/uploads            {"path", "size", "contentType", "cacheControl", "customMetadata"}
//          → 201 {"uploadId", "received": 0, "size", "maxChunkBytes"}; the rules and the size limit are asked first
//            (403 / 413), so a refused upload sends no bytes
//   PUT    /v1/files/uploads/<id>       a chunk, "Content-Range: bytes <first>-<last>/<size>" starting
//          where the upload got to → 200 {"received", "size"}; 409 with {"received"} for any other
//          start, from which the client goes on ("bytes */<size>" with no body only asks)
//   GET    /v1/files/uploads/<id>       → {"received", "size", "path", "maxChunkBytes"}: how far it got
//   POST   /v1/files/uploads/<id>/finish → the rules again, then the object stored in one
//          transaction → 200 with its metadata and download token; a refusal drops the upload
//   DELETE /v1/files/uploads/<id>       → 204
// The upload's state is in the database, so any server process continues it. An upload is its
// uploader's alone: another user's token finds nothing (404), as does an expired upload.
class FileUploads final : public backend::RouteHandler {
public:
    explicit FileUploads(FileUploadOptions options);

    bool accepts(const backend::HttpRequest& request) const override;
    qint64 maxBodyBytes(const backend::HttpRequest& head) const override;
    QCoro::Task<backend::HttpResponse> respond(backend::HttpRequest request) override;

private:
    QCoro::Task<backend::HttpResponse> begin(backend::HttpRequest request, QString uid);
    QCoro::Task<backend::HttpResponse> append(backend::HttpRequest request, QString uid, QString id);
    QCoro::Task<backend::HttpResponse> status(QString uid, QString id);
    QCoro::Task<backend::HttpResponse> finish(QString uid, QString id);
    QCoro::Task<backend::HttpResponse> cancel(QString uid, QString id);
    // Whether the rules let `uid` store `size` bytes of `contentType` at `path` over `existing`.
    QCoro::Task<bool> allowed(storage::StoragePath path, QString uid, qint64 size, QString contentType,
                              std::optional<storage::ObjectRecord> existing) const;

    FileUploadOptions options_;
};

}  // namespace vrex::server::files
