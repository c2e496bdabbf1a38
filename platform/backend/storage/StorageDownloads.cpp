#include "platform/backend/storage/StorageDownloads.h"

#include "platform/backend/http/FormData.h"
#include "platform/backend/storage/ByteRange.h"
#include "platform/storage/DownloadUrl.h"
#include "platform/storage/embedded/EmbeddedStorageEngine.h"

#include <QFile>

namespace vrex::backend {

namespace {

HttpResponse storageError(int status, const char* message)
{
    return HttpResponse::json(status, QJsonObject{{QStringLiteral("error"),
                                                   QJsonObject{{QStringLiteral("code"), status},
                                                               {QStringLiteral("message"), QString::fromLatin1(message)}}}});
}

}  // namespace

StorageDownloads::StorageDownloads(std::shared_ptr<storage::EmbeddedStorageEngine> engine) : engine_(std::move(engine)) {}

bool StorageDownloads::accepts(const HttpRequest& request) const
{
    return request.encodedPath.startsWith(QLatin1String("/v0/b/"));
}

QCoro::Task<HttpResponse> StorageDownloads::respond(HttpRequest request)
{
    if (request.method != "GET" && request.method != "HEAD") co_return storageError(405, "Method not allowed.");
    const auto location = storage::objectLocationOf(request.encodedPath);
    if (!location || location->bucket != engine_->bucket()) co_return storageError(404, "Not Found.");
    const auto query = parseFormData(request.encodedQuery);
    if (!query || query->value(QStringLiteral("alt")) != QLatin1String("media")) {
        co_return storageError(400, "Only media downloads (alt=media) are served.");
    }

    const auto download = engine_->download(location->path, query->value(QStringLiteral("token")));
    // Without the object's token, a stored object is answered like a missing one: the answer
    // must not tell whether something is stored under a path.
    if (download.status != storage::EmbeddedStorageEngine::Download::Status::Found) {
        co_return storageError(404, "Not Found.");
    }

    QFile file(download.blobFile);
    if (!file.open(QIODevice::ReadOnly)) co_return storageError(500, "The object could not be read.");
    const qint64 size = file.size();
    const ByteRange range = parseByteRange(request.header("Range"), size);

    HttpResponse response;
    response.setHeader("Accept-Ranges", "bytes");
    if (range.kind == ByteRange::Kind::Unsatisfiable) {
        response.status = 416;
        response.setHeader("Content-Range", "bytes */" + QByteArray::number(size));
        co_return response;
    }
    const storage::FullMetadata& metadata = download.metadata;
    response.setHeader("Content-Type", metadata.contentType.toUtf8());
    response.setHeader("Cache-Control", metadata.cacheControl.value_or(QStringLiteral("private, max-age=0")).toUtf8());
    response.setHeader("ETag", '"' + metadata.md5Hash.toLatin1() + '"');
    response.setHeader("Content-Disposition", "inline; filename*=UTF-8''" + QUrl::toPercentEncoding(metadata.name));
    response.setHeader("Content-Security-Policy", "sandbox; default-src 'none'; img-src 'self'; media-src 'self'");
    if (range.kind == ByteRange::Kind::Part) {
        response.status = 206;
        response.setHeader("Content-Range", "bytes " + QByteArray::number(range.first) + '-' +
                                                QByteArray::number(range.last) + '/' + QByteArray::number(size));
        file.seek(range.first);
        response.body = file.read(range.length());
    } else {
        response.body = file.readAll();
    }
    co_return response;
}

}  // namespace vrex::backend
