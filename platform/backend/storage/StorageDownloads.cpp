/*
 * Answers download requests in two stages: the URL is checked without touching the store, then a
 * callback given to the reader judges token and range against the record found. The callback
 * leaves its verdict in a shared DownloadDecision, which is read once the reader has answered. A
 * reader that returns a slice without calling it ends in a 404, since the token counts as wrong
 * until then.
 */
#include "platform/backend/storage/StorageDownloads.h"

#include "platform/backend/http/FormData.h"
#include "platform/backend/storage/ByteRange.h"
#include "platform/crypto/ConstantTime.h"
#include "platform/storage/DownloadUrl.h"
#include "platform/storage/embedded/EmbeddedStorageEngine.h"

namespace vrex::backend {

namespace {

// The status is repeated in the body, as in {"error":{"code":404,"message":"Not Found."}}. The
// message is read as Latin-1.
HttpResponse storageError(int status, const char* message)
{
    return HttpResponse::json(status, QJsonObject{{QStringLiteral("error"),
                                                   QJsonObject{{QStringLiteral("code"), status},
                                                               {QStringLiteral("message"), QString::fromLatin1(message)}}}});
}

// What the download decided while the store held the object: whether the token opened it and
// which part of it the Range header names.
struct DownloadDecision {
    bool tokenMatches = false;
    ByteRange range;
};

// The parameters are taken by value so that they live in the coroutine's own frame. Locking keeps
// the engine alive for the read; an engine already destroyed gives the same empty answer as a
// missing object.
QCoro::Task<std::optional<storage::ObjectSlice>> readDownloadFromEngine(std::weak_ptr<storage::EmbeddedStorageEngine> engine,
                                                               storage::StoragePath path, storage::SliceChoice choose)
{
    const auto store = engine.lock();
    if (!store) co_return std::nullopt;
    co_return store->readObject(path, choose);
}

}  // namespace

// The engine must not be null, as its bucket is read here. The reader holds it weakly, so this
// handler does not prolong the engine's life.
StorageDownloads::StorageDownloads(std::shared_ptr<storage::EmbeddedStorageEngine> engine)
    : bucket_(engine->bucket()),
      reader_([weak = std::weak_ptr<storage::EmbeddedStorageEngine>(engine)](storage::StoragePath path,
                                                                           storage::SliceChoice choose) {
          return readDownloadFromEngine(weak, std::move(path), std::move(choose));
      })
{
}

StorageDownloads::StorageDownloads(QString bucket, ObjectReader reader)
    : bucket_(std::move(bucket)), reader_(std::move(reader))
{
}

// Looks at the path's prefix alone; a wrong method, bucket or query is claimed too and gets its
// error from respond.
bool StorageDownloads::accepts(const HttpRequest& request) const
{
    return request.encodedPath.startsWith(QLatin1String("/v0/b/"));
}

QCoro::Task<HttpResponse> StorageDownloads::respond(HttpRequest request)
{
    if (request.method != "GET" && request.method != "HEAD") co_return storageError(405, "Method not allowed.");
    const auto location = storage::objectLocationOf(request.encodedPath);
    if (!location || location->bucket != bucket_) co_return storageError(404, "Not Found.");
    const auto query = parseFormData(request.encodedQuery);
    if (!query || query->value(QStringLiteral("alt")) != QLatin1String("media")) {
        co_return storageError(400, "Only media downloads (alt=media) are served.");
    }
    const auto path = storage::StoragePath::parse(location->path);
    if (!path || path->isRoot()) co_return storageError(404, "Not Found.");

    // The token and the range are judged against the very version whose bytes are read, which
    // the store may only know on its own thread.
    auto decision = std::make_shared<DownloadDecision>();
    const QByteArray token = query->value(QStringLiteral("token")).toUtf8();
    const QByteArray rangeHeader = request.header("Range");
    // Captures copies and a shared decision, because the reader may run this later and elsewhere;
    // both sides then keep the decision alive.
    storage::SliceChoice choose = [decision, token, rangeHeader](const storage::ObjectRecord& record) {
        storage::SliceWanted wanted;
        // An empty token is refused before the comparison, otherwise leaving the parameter out
        // would open an object whose record has no token. The comparison's time does not tell how
        // much of a guess was right.
        decision->tokenMatches = !token.isEmpty() && crypto::constantTimeEquals(token, record.token.toUtf8());
        decision->range = parseByteRange(rangeHeader, record.size);
        // No bytes are asked for when the answer will be an error. The reader still has to return
        // the record then, since the 416 answer takes the size from it.
        wanted.read = decision->tokenMatches && decision->range.kind != ByteRange::Kind::Unsatisfiable;
        if (decision->range.kind == ByteRange::Kind::Part) {
            wanted.first = decision->range.first;
            wanted.length = decision->range.length();
        } else {
            wanted.length = record.size;
        }
        return wanted;
    };
    const std::optional<storage::ObjectSlice> slice = co_await reader_(*path, std::move(choose));
    // Without the object's token, a stored object is answered like a missing one: the answer
    // must not tell whether something is stored under a path.
    if (!slice || !decision->tokenMatches) co_return storageError(404, "Not Found.");

    const qint64 size = slice->record.size;
    const ByteRange& range = decision->range;
    HttpResponse response;
    response.setHeader("Accept-Ranges", "bytes");
    if (range.kind == ByteRange::Kind::Unsatisfiable) {
        response.status = 416;
        response.setHeader("Content-Range", "bytes */" + QByteArray::number(size));
        co_return response;
    }
    const storage::FullMetadata metadata = storage::fullMetadataOf(slice->record, bucket_);
    response.setHeader("Content-Type", metadata.contentType.toUtf8());
    response.setHeader("Cache-Control", metadata.cacheControl.value_or(QStringLiteral("private, max-age=0")).toUtf8());
    // HTTP wants the tag in quotes. Being built from the content's hash, it changes when the bytes
    // do.
    response.setHeader("ETag", '"' + metadata.md5Hash.toLatin1() + '"');
    // Percent-encoding keeps quotes, line breaks and non-ASCII letters of the name out of the
    // header.
    response.setHeader("Content-Disposition", "inline; filename*=UTF-8''" + QUrl::toPercentEncoding(metadata.name));
    response.setHeader("Content-Security-Policy", "sandbox; default-src 'none'; img-src 'self'; media-src 'self'");
    if (range.kind == ByteRange::Kind::Part) {
        response.status = 206;
        // For "bytes=900-" of 1000 bytes this reads "bytes 900-999/1000", and the callback asked
        // for a length of 100.
        response.setHeader("Content-Range", "bytes " + QByteArray::number(range.first) + '-' +
                                                QByteArray::number(range.last) + '/' + QByteArray::number(size));
    }
    response.body = slice->bytes;
    co_return response;
}

}  // namespace vrex::backend
