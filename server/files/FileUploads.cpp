/*
 * Takes a file in chunks and turns it into a stored object. begin records a pending upload, append
 * adds bytes to it, status reports how far it got, and finish stores the object or cancel drops
 * the upload. Progress lives in the store, the handler keeps just its options, so a client can
 * resume by upload id. The rules are asked twice: in begin, before bytes are sent, and in finish,
 * against the object the path holds by then. Store work runs as jobs that copy what they need, and
 * a database error in one becomes a 503.
 */
#include "server/files/FileUploads.h"

#include "platform/clock/Clock.h"
#include "platform/storage/StorageException.h"
#include "server/files/ContentRange.h"
#include "server/files/FileAnswers.h"
#include "server/log/ServerLog.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace vrex::server::files {

using backend::HttpRequest;
using backend::HttpResponse;
using storage::PgObjectStore;
using storage::PendingUpload;

namespace {

const QLatin1String kUploadsPath("/v1/files/uploads");

qint64 uploadsNowMs()
{
    return clock::Clock::current().now().toMSecsSinceEpoch();
}

// A missing header, another scheme and an empty token all give none. Unlike the object routes
// there is no signed-out case: respond answers each of them with 401.
std::optional<QString> bearerTokenOf(const HttpRequest& request)
{
    const QByteArray header = request.header("Authorization");
    if (!header.startsWith("Bearer ")) return std::nullopt;
    const QByteArray token = header.mid(7).trimmed();
    if (token.isEmpty()) return std::nullopt;
    return QString::fromLatin1(token);
}

QJsonObject uploadProgressJson(const PendingUpload& upload)
{
    return QJsonObject{{QStringLiteral("received"), upload.received}, {QStringLiteral("size"), upload.totalSize}};
}

// An upload of another user is answered as a missing one: its id tells nobody else anything.
bool uploadIsTheirs(const std::optional<PendingUpload>& upload, const QString& uid)
{
    return upload && upload->uploader == uid;
}

}  // namespace

FileUploads::FileUploads(FileUploadOptions options) : options_(std::move(options)) {}

bool FileUploads::accepts(const HttpRequest& request) const
{
    return request.encodedPath == kUploadsPath || request.encodedPath.startsWith(kUploadsPath + QLatin1Char('/'));
}

// Works from the request's head, so the limit depends on the method alone: PUT carries a chunk and
// gets the chunk limit, the others keep the default.
qint64 FileUploads::maxBodyBytes(const HttpRequest& head) const
{
    return head.method == "PUT" ? options_.maxChunkBytes : backend::kDefaultMaxBodyBytes;
}

QCoro::Task<HttpResponse> FileUploads::respond(HttpRequest request)
{
    const auto token = bearerTokenOf(request);
    // Without a verifier no uid can be had, so the request is refused.
    const std::optional<QString> uid = token && options_.verifyIdToken ? options_.verifyIdToken(*token) : std::nullopt;
    if (!uid) co_return fileError(401, storage::codes::kUnauthorized, "A valid ID token is needed.");

    // Empty parts are dropped, so a trailing slash changes nothing: "/v1/files/uploads/" has no
    // parts, and "/v1/files/uploads/<id>/finish" has two.
    const QStringList parts = request.encodedPath.mid(kUploadsPath.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    try {
        if (parts.isEmpty()) {
            // The co_await belongs inside the try, here and below: a PgError surfaces when the
            // task is awaited, and a task returned unawaited would carry it past the catch.
            if (request.method == "POST") co_return co_await begin(std::move(request), *uid);
            co_return fileError(405, storage::codes::kInvalidArgument, "Method not allowed.");
        }
        const QString id = parts.first();
        if (parts.size() == 2 && parts[1] == QLatin1String("finish") && request.method == "POST") {
            co_return co_await finish(*uid, id);
        }
        // POST to "finish" was taken above, so other paths of two or more parts end here,
        // including "finish" with another method.
        if (parts.size() != 1) co_return fileError(404, storage::codes::kObjectNotFound, "Not Found.");
        if (request.method == "PUT") co_return co_await append(std::move(request), *uid, id);
        if (request.method == "GET") co_return co_await status(*uid, id);
        if (request.method == "DELETE") co_return co_await cancel(*uid, id);
        co_return fileError(405, storage::codes::kInvalidArgument, "Method not allowed.");
    } catch (const postgres::PgError&) {
        co_return fileStoreUnavailable();
    }
}

// Describes an upload to the rules as a write. `existing` is the object now at the path; none
// makes it a creation, otherwise its uploader is passed on so the rules can compare it with the
// uid.
QCoro::Task<bool> FileUploads::allowed(storage::StoragePath path, QString uid, qint64 size, QString contentType,
                                       std::optional<storage::ObjectRecord> existing) const
{
    storage::StorageRequest request;
    request.access = storage::StorageAccess::Write;
    request.path = std::move(path);
    request.uid = std::move(uid);
    request.size = size;
    request.contentType = std::move(contentType);
    request.objectExists = existing.has_value();
    if (existing) request.existingUploader = existing->uploader;
    return fileRulesAllow(std::move(request), options_.documents);
}

QCoro::Task<HttpResponse> FileUploads::begin(HttpRequest request, QString uid)
{
    QJsonParseError parseError;
    const QJsonDocument body = QJsonDocument::fromJson(request.body, &parseError);
    const QJsonObject fields = body.object();
    const QJsonValue sizeField = fields.value(QStringLiteral("size"));
    const QJsonValue typeField = fields.value(QStringLiteral("contentType"));
    const QJsonValue cacheField = fields.value(QStringLiteral("cacheControl"));
    const QJsonValue customField = fields.value(QStringLiteral("customMetadata"));
    // The types are checked up front because the Qt conversions below fall back silently: a
    // contentType of 5 would turn into the default type. An explicit null is not undefined, so it
    // is refused too.
    const bool typesFit = parseError.error == QJsonParseError::NoError && body.isObject() && sizeField.isDouble() &&
                          (typeField.isUndefined() || typeField.isString()) &&
                          (cacheField.isUndefined() || cacheField.isString()) &&
                          (customField.isUndefined() || customField.isObject());
    // A missing size becomes -1 and fails the test below, as does 12.5, whose floor is 12. The
    // bound of 1e15 lies under 2^53 (about 9e15), so the cast to qint64 further down is exact.
    const double sizeValue = sizeField.toDouble(-1);
    if (!typesFit || sizeValue < 0 || sizeValue != std::floor(sizeValue) || sizeValue > 1e15) {
        co_return fileError(400, storage::codes::kInvalidArgument, "An upload needs a path and a size in bytes.");
    }
    const auto path = storage::StoragePath::parse(fields.value(QStringLiteral("path")).toString());
    if (!path || path->isRoot()) co_return fileError(400, storage::codes::kInvalidArgument, "Invalid storage path.");

    PendingUpload upload;
    upload.path = path->text();
    upload.uploader = uid;
    upload.totalSize = static_cast<qint64>(sizeValue);
    // Gives contentType a value in either case, which the dereference in the rules check below
    // depends on.
    upload.metadata.contentType = typeField.toString(QStringLiteral("application/octet-stream"));
    if (cacheField.isString()) upload.metadata.cacheControl = cacheField.toString();
    const QJsonObject custom = customField.toObject();
    for (auto it = custom.begin(); it != custom.end(); ++it) {
        if (!it.value().isString()) co_return fileError(400, storage::codes::kInvalidArgument, "Custom metadata are texts.");
        upload.metadata.customMetadata.insert(it.key(), it.value().toString());
    }
    // Refused before a byte is sent: over the server's limit, or what the rules refuse.
    if (upload.totalSize > options_.maxObjectBytes) {
        co_return fileError(413, storage::codes::kInvalidArgument, "The file is larger than this server takes.");
    }
    const QString objectPath = upload.path;
    using Existing = std::pair<std::optional<storage::ObjectRecord>, qint64>;
    // Reads the object and the store's total in one job, so that the sum below does not mix
    // figures from two separate ones.
    auto findExisting = [objectPath](PgObjectStore& store) { return Existing{store.find(objectPath), store.totalSize()}; };
    const Existing found = co_await options_.store->run(std::move(findExisting));
    const std::optional<storage::ObjectRecord>& existing = found.first;
    // The object being replaced gives its bytes back. With 900 stored, 100 of them at this path,
    // and a quota of 1000, an upload of 200 makes 900 - 100 + 200 = 1000 and passes; 201 gets the
    // 507. The quota goes to the store again in finish, as other uploads may land in between.
    if (found.second - (existing ? existing->size : 0) + upload.totalSize > options_.quotaBytes) {
        co_return fileError(507, storage::codes::kQuotaExceeded, "The store's quota would be exceeded.");
    }
    const bool mayWrite =
        co_await allowed(*path, uid, upload.totalSize, *upload.metadata.contentType, existing);
    if (!mayWrite) {
        logRefusedFileRequest(uid, "write", objectPath);
        co_return fileError(403, storage::codes::kUnauthorized, "The rules do not allow this upload.");
    }

    // Read after the waits above, so the store is given the time of recording and not that of the
    // request's arrival.
    const qint64 now = uploadsNowMs();
    const qint64 lifetime = options_.uploadLifetime.count();
    const int maxPending = options_.maxPendingUploadsPerUser;
    auto record = [upload, now, lifetime, maxPending](PgObjectStore& store) {
        return store.beginUpload(upload, now, lifetime, maxPending);
    };
    const std::optional<PendingUpload> recorded = co_await options_.store->run(std::move(record));
    // No record means the user's limit of pending uploads stands in the way; nothing was begun.
    if (!recorded) co_return fileError(429, "resource-exhausted", "Too many uploads are going on; finish or cancel one.");
    const PendingUpload& begun = *recorded;
    // Answers from the record the store returned, since the id is never set on `upload` here.
    QJsonObject answer = uploadProgressJson(begun);
    answer.insert(QStringLiteral("uploadId"), begun.id);
    // The longest chunk this server takes, so a client never sends one it must refuse unread.
    answer.insert(QStringLiteral("maxChunkBytes"), options_.maxChunkBytes);
    HttpResponse response = HttpResponse::json(201, answer);
    response.setHeader("Location", (kUploadsPath + QLatin1Char('/') + begun.id).toUtf8());
    co_return response;
}

QCoro::Task<HttpResponse> FileUploads::append(HttpRequest request, QString uid, QString id)
{
    const auto range = parseChunkRange(request.header("Content-Range"));
    if (!range || range->length() != request.body.size()) {
        co_return fileError(400, storage::codes::kInvalidArgument, "A chunk needs a Content-Range that fits its body.");
    }
    const qint64 now = uploadsNowMs();
    const qint64 lifetime = options_.uploadLifetime.count();
    const ChunkRange chunk = *range;
    const QByteArray bytes = request.body;
    // Looks up, checks the owner and appends in one job. None stands for an upload that is missing
    // or someone else's; an unwritten result carries the upload's present state, from which the
    // answers below are made.
    auto write = [id, uid, chunk, bytes, now, lifetime](PgObjectStore& store) -> std::optional<PgObjectStore::Appended> {
        const auto upload = store.pendingUpload(id, now);
        if (!uploadIsTheirs(upload, uid)) return std::nullopt;
        // Returned unwritten, so a chunk that disagrees about the total leaves the upload as it
        // was. The same comparison after the job turns this into the 400.
        if (chunk.total != upload->totalSize) return PgObjectStore::Appended{false, *upload};
        if (chunk.empty) return PgObjectStore::Appended{false, *upload};
        return store.appendToUpload(id, chunk.first, bytes, now, lifetime);
    };
    const std::optional<PgObjectStore::Appended> appended = co_await options_.store->run(std::move(write));
    if (!appended) co_return fileError(404, storage::codes::kObjectNotFound, "No such upload.");
    // Has to come before the test for an empty chunk, which would otherwise answer 200 to a query
    // naming the wrong total.
    if (chunk.total != appended->upload.totalSize) {
        co_return fileError(400, storage::codes::kInvalidArgument, "The chunk names another size than the upload's.");
    }
    // An empty chunk writes nothing, yet it is a successful question about progress, so it shares
    // the 200.
    if (appended->written || chunk.empty) co_return HttpResponse::json(200, uploadProgressJson(appended->upload));
    // Not where the upload got to (a chunk sent again, or one that skips ahead): the client goes
    // on from "received".
    co_return HttpResponse::json(409, uploadProgressJson(appended->upload));
}

QCoro::Task<HttpResponse> FileUploads::status(QString uid, QString id)
{
    const qint64 now = uploadsNowMs();
    auto look = [id, now](PgObjectStore& store) { return store.pendingUpload(id, now); };
    const std::optional<PendingUpload> upload = co_await options_.store->run(std::move(look));
    if (!uploadIsTheirs(upload, uid)) co_return fileError(404, storage::codes::kObjectNotFound, "No such upload.");
    QJsonObject answer = uploadProgressJson(*upload);
    answer.insert(QStringLiteral("path"), upload->path);
    // Repeated from begin's answer, so a client that resumes with nothing but the id knows how
    // long a chunk may be.
    answer.insert(QStringLiteral("maxChunkBytes"), options_.maxChunkBytes);
    co_return HttpResponse::json(200, answer);
}

QCoro::Task<HttpResponse> FileUploads::cancel(QString uid, QString id)
{
    const qint64 now = uploadsNowMs();
    auto drop = [id, uid, now](PgObjectStore& store) {
        // The ownership test comes first and short-circuits, so cancelUpload is not reached for
        // another user's id. An unknown id, a foreign one and a failed cancel share one 404.
        return uploadIsTheirs(store.pendingUpload(id, now), uid) && store.cancelUpload(id);
    };
    const bool dropped = co_await options_.store->run(std::move(drop));
    if (!dropped) co_return fileError(404, storage::codes::kObjectNotFound, "No such upload.");
    co_return HttpResponse{204, {}, {}};
}

// Each attempt reads the upload and the object at its path, asks the rules about that pair, then
// has the store commit on condition that the object is still the one they judged.
QCoro::Task<HttpResponse> FileUploads::finish(QString uid, QString id)
{
    // The rules are asked about the object the path holds; when another upload replaces it before
    // this one commits, they are asked again about the new one.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const qint64 now = uploadsNowMs();
        using Found = std::pair<std::optional<PendingUpload>, std::optional<storage::ObjectRecord>>;
        // Fetches both records in one job. The object is looked up by the upload's own path, so it
        // stays none when there is no upload.
        auto look = [id, now](PgObjectStore& store) {
            Found found{store.upload(id, now), std::nullopt};
            if (found.first) found.second = store.find(found.first->path);
            return found;
        };
        const Found found = co_await options_.store->run(std::move(look));
        if (!uploadIsTheirs(found.first, uid)) co_return fileError(404, storage::codes::kObjectNotFound, "No such upload.");
        // Refers into `found`, which lives until the end of this attempt, so it stays valid across
        // the awaits below.
        const PendingUpload& upload = *found.first;
        // A set token marks an upload that was already stored. Answering from the object makes a
        // repeated finish harmless: it gets the same kind of 200 without storing again. When the
        // path holds another token, that object is not this upload's and the answer is 404.
        if (upload.finishedToken) {
            // Asked again (the first answer was lost): what it stored, if the path still holds it.
            if (!found.second || found.second->token != *upload.finishedToken) {
                co_return fileError(404, storage::codes::kObjectNotFound, "No such upload.");
            }
            co_return HttpResponse::json(200, storedObjectJson(*found.second, options_.bucket));
        }
        // With 600 of 1000 bytes received, the 409 carries received 600 and size 1000 beside the
        // error, so the client can send the rest and finish again.
        if (upload.received != upload.totalSize) {
            QJsonObject answer = uploadProgressJson(upload);
            answer.insert(QStringLiteral("error"), fileErrorJson(409, "incomplete", "The upload is not complete."));
            co_return HttpResponse::json(409, answer);
        }
        const auto path = storage::StoragePath::parse(upload.path);
        bool mayWrite = false;
        // A recorded path that no longer parses leaves mayWrite false and is handled as a refusal.
        if (path) {
            mayWrite = co_await allowed(*path, uid, upload.totalSize, upload.metadata.contentType.value_or(QString()),
                                        found.second);
        }
        if (!mayWrite) {
            // Nothing is stored, and the bytes that came for it go too.
            auto drop = [id](PgObjectStore& store) { return store.cancelUpload(id); };
            co_await options_.store->run(std::move(drop));
            logRefusedFileRequest(uid, "write", upload.path);
            co_return fileError(403, storage::codes::kUnauthorized, "The rules do not allow this upload.");
        }
        // The object the rules judged, or none if the path was empty. The store gets it to compare
        // with what the path holds at the commit.
        const std::optional<storage::ObjectRecord> expected = found.second;
        // Taken anew, because the rules check may have waited since `now` was read.
        const qint64 storedAt = uploadsNowMs();
        const qint64 quota = options_.quotaBytes;
        auto store = [id, expected, storedAt, quota](PgObjectStore& objects) {
            return objects.finishUpload(id, expected, storedAt, quota);
        };
        const PgObjectStore::Finished finished = co_await options_.store->run(std::move(store));
        switch (finished.status) {
        case PgObjectStore::Finished::Status::Stored:
            co_return HttpResponse::json(200, storedObjectJson(finished.record, options_.bucket));
        case PgObjectStore::Finished::Status::Missing:
            co_return fileError(404, storage::codes::kObjectNotFound, "No such upload.");
        // Possible despite the test above, as the store decides on its own at the commit.
        case PgObjectStore::Finished::Status::Incomplete:
            co_return fileError(409, "incomplete", "The upload is not complete.");
        case PgObjectStore::Finished::Status::OverQuota:
            co_return fileError(507, storage::codes::kQuotaExceeded, "The store's quota would be exceeded.");
        case PgObjectStore::Finished::Status::Changed:
            // Leaves the switch, not the loop: Changed is the one status that leads to another
            // attempt, with both records read afresh.
            break;
        }
    }
    // Three attempts each found the object changed. The upload is not cancelled on this way out,
    // so the client may ask to finish again.
    co_return fileError(409, "aborted", "The object kept changing; try again.");
}

}  // namespace vrex::server::files
