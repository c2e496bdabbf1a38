/*
 * Answers requests for stored objects: metadata, bytes, listings and removal. respond settles who
 * is asking, checks the query and the path, and hands over to one method for the operation. Reads
 * ask the storage rules before they touch the store; a removal looks the object up first, because
 * the rules are told who uploaded it. Store work runs as jobs that own copies of what they need,
 * and since respond awaits them inside its try, a PgError from any of them becomes a 503.
 */
#include "server/files/FileObjects.h"

#include "platform/backend/http/FormData.h"
#include "platform/clock/Clock.h"
#include "platform/storage/StorageException.h"
#include "server/files/FileAnswers.h"

#include <QJsonArray>

namespace vrex::server::files {

using backend::HttpRequest;
using backend::HttpResponse;
using storage::PgObjectStore;

namespace {

const QLatin1String kObjectsPath("/v1/files/objects");

// Whose request this is: no header is a signed-out reader; a header whose token is not valid is
// refused, so that an expired token is never judged as nobody's.
struct ObjectRequester {
    bool refused = false;
    std::optional<QString> uid;
};

// Has three outcomes: no header gives a requester without uid who is not refused, a verified token
// gives its uid, and anything else is refused.
ObjectRequester objectRequesterOf(const HttpRequest& request, const IdTokenVerifier& verify)
{
    const QByteArray header = request.header("Authorization");
    if (header.isEmpty()) return {};
    if (!header.startsWith("Bearer ")) return {true, std::nullopt};
    const QByteArray token = header.mid(7).trimmed();
    // Without a verifier no token can be checked, so a request that carries one is refused instead
    // of passing as signed out.
    std::optional<QString> uid = !token.isEmpty() && verify ? verify(QString::fromLatin1(token)) : std::nullopt;
    if (!uid) return {true, std::nullopt};
    return {false, std::move(uid)};
}

HttpResponse objectRefused()
{
    return fileError(403, storage::codes::kUnauthorized, "The rules do not allow this request.");
}

HttpResponse objectMissing()
{
    return fileError(404, storage::codes::kObjectNotFound, "No object exists at this path.");
}

}  // namespace

FileObjects::FileObjects(FileUploadOptions options) : options_(std::move(options)) {}

bool FileObjects::accepts(const HttpRequest& request) const
{
    // The slash is part of the comparison, so "/v1/files/objectsX" is left to other handlers.
    return request.encodedPath == kObjectsPath || request.encodedPath.startsWith(kObjectsPath + QLatin1Char('/'));
}

QCoro::Task<HttpResponse> FileObjects::respond(HttpRequest request)
{
    const ObjectRequester requester = objectRequesterOf(request, options_.verifyIdToken);
    if (requester.refused) co_return fileError(401, storage::codes::kUnauthorized, "A valid ID token is needed.");
    const auto query = backend::parseFormData(request.encodedQuery);
    if (!query) co_return fileError(400, storage::codes::kInvalidArgument, "A query field appears twice.");

    // The path stays encoded here, which keeps a "%2F" inside an object's name distinct from a
    // separator of the URL.
    const QString rest = request.encodedPath.mid(kObjectsPath.size());
    try {
        if (rest.isEmpty()) {
            if (request.method != "GET")
                co_return fileError(405, storage::codes::kInvalidArgument, "Method not allowed.");
            const auto folder = storage::StoragePath::parse(query->value(QStringLiteral("folder")));
            if (!folder) co_return fileError(400, storage::codes::kInvalidArgument, "Invalid storage path.");
            co_return co_await list(*folder, requester.uid);
        }
        // "/<one encoded segment>": a path with a plain "/" in it is not one of ours.
        const QString encoded = rest.mid(1);
        if (encoded.isEmpty() || encoded.contains(QLatin1Char('/'))) co_return objectMissing();
        // Decoding has to follow the slash check: "a%2Fb.txt" passes it and becomes "a/b.txt",
        // which the check would refuse if it were decoded first.
        const auto path = storage::StoragePath::parse(QUrl::fromPercentEncoding(encoded.toLatin1()));
        // The root can be listed as a folder, but it names no object.
        if (!path || path->isRoot())
            co_return fileError(400, storage::codes::kInvalidArgument, "Invalid storage path.");
        if (request.method == "DELETE") co_return co_await remove(*path, requester.uid);
        if (request.method != "GET") co_return fileError(405, storage::codes::kInvalidArgument, "Method not allowed.");
        if (query->value(QStringLiteral("alt")) != QLatin1String("media"))
            co_return co_await metadata(*path, requester.uid);
        // Without maxSize the server's own object limit is the bound. With maxSize=0 only an empty
        // object gets through; a negative or non-numeric value is a 400.
        qint64 maxSize = options_.maxObjectBytes;
        if (query->contains(QStringLiteral("maxSize"))) {
            bool ok = false;
            maxSize = query->value(QStringLiteral("maxSize")).toLongLong(&ok);
            if (!ok || maxSize < 0)
                co_return fileError(400, storage::codes::kInvalidArgument, "maxSize is a number of bytes.");
        }
        co_return co_await media(*path, requester.uid, maxSize);
    } catch (const postgres::PgError&) {
        co_return fileStoreUnavailable();
    }
}

QCoro::Task<bool> FileObjects::allowed(storage::StorageRequest request) const
{
    return fileRulesAllow(std::move(request), options_.documents);
}

QCoro::Task<HttpResponse> FileObjects::metadata(storage::StoragePath path, std::optional<QString> uid)
{
    storage::StorageRequest read;
    read.path = path;
    read.uid = uid;
    // Asked before the lookup, so a refused reader gets the same 403 whether or not an object
    // exists.
    const bool mayRead = co_await allowed(std::move(read));
    if (!mayRead) {
        logRefusedFileRequest(uid, "read", path.text());
        co_return objectRefused();
    }
    auto look = [text = path.text()](PgObjectStore& store) { return store.find(text); };
    const std::optional<storage::ObjectRecord> found = co_await options_.store->run(std::move(look));
    if (!found) co_return objectMissing();
    co_return HttpResponse::json(200, storedObjectJson(*found, options_.bucket));
}

QCoro::Task<HttpResponse> FileObjects::media(storage::StoragePath path, std::optional<QString> uid, qint64 maxSize)
{
    storage::StorageRequest read;
    read.path = path;
    read.uid = uid;
    const bool mayRead = co_await allowed(std::move(read));
    if (!mayRead) {
        logRefusedFileRequest(uid, "read", path.text());
        co_return objectRefused();
    }
    // The size is judged on the version whose bytes are read: a larger one is not read at all.
    storage::SliceChoice whole = [maxSize](const storage::ObjectRecord& record) {
        storage::SliceWanted wanted;
        wanted.read = record.size <= maxSize;
        wanted.length = record.size;
        return wanted;
    };
    auto readBytes = [text = path.text(), whole](PgObjectStore& store) { return store.read(text, whole); };
    const std::optional<storage::ObjectSlice> slice = co_await options_.store->run(std::move(readBytes));
    // No slice means no object; a slice whose `read` is false means the object is there but over
    // the limit. The order matters, as the second test dereferences the slice.
    if (!slice) co_return objectMissing();
    if (!slice->read) {
        co_return fileError(413, storage::codes::kDownloadSizeExceeded,
                            "The object is larger than the size asked for.");
    }
    HttpResponse response;
    // Bytes for a program, never a page a browser would show as this server's.
    response.setHeader("Content-Type", "application/octet-stream");
    response.setHeader("X-Content-Type-Options", "nosniff");
    response.setHeader("Cache-Control", "private, no-store");
    // HTTP wants an entity tag in double quotes, so they are added around the hash.
    response.setHeader("ETag", '"' + slice->record.md5Hash.toLatin1() + '"');
    response.body = slice->bytes;
    co_return response;
}

// Splits the paths under a folder into direct objects and immediate subfolders. For folder "a"
// holding "a/x", "a/b/y" and "a/b/z", the items are ["a/x"] and the prefixes ["a/b"].
QCoro::Task<HttpResponse> FileObjects::list(storage::StoragePath folder, std::optional<QString> uid)
{
    storage::StorageRequest read;
    read.path = folder;
    read.uid = uid;
    const bool mayRead = co_await allowed(std::move(read));
    if (!mayRead) {
        logRefusedFileRequest(uid, "list", folder.text());
        co_return objectRefused();
    }
    auto under = [text = folder.text()](PgObjectStore& store) { return store.pathsUnder(text); };
    const QStringList paths = co_await options_.store->run(std::move(under));
    // The part to cut off includes the slash: for "a" it is "a/", so "a/x" leaves "x". For the
    // root nothing is cut.
    const QString prefix = folder.isRoot() ? QString() : folder.text() + QLatin1Char('/');
    QJsonArray items;
    QJsonArray prefixes;
    QString lastPrefix;
    for (const QString& objectPath : paths) {
        const QString inside = objectPath.mid(prefix.size());
        const qsizetype slash = inside.indexOf(QLatin1Char('/'));
        if (slash < 0) {
            items.append(objectPath);
            continue;
        }
        const QString sub = prefix + inside.left(slash);
        // Compares with the previous subfolder only, so this relies on paths of one subfolder
        // arriving next to each other; in a scattered order a prefix would be listed twice.
        if (sub != lastPrefix) prefixes.append(sub);
        lastPrefix = sub;
    }
    co_return HttpResponse::json(200,
                                 QJsonObject{{QStringLiteral("items"), items}, {QStringLiteral("prefixes"), prefixes}});
}

QCoro::Task<HttpResponse> FileObjects::remove(storage::StoragePath path, std::optional<QString> uid)
{
    // The rules are asked about the object the path holds; the removal happens only while the
    // path still holds that very version, else they are asked again about the new one.
    for (int attempt = 0; attempt < 3; ++attempt) {
        auto look = [text = path.text()](PgObjectStore& store) { return store.find(text); };
        const std::optional<storage::ObjectRecord> found = co_await options_.store->run(std::move(look));
        storage::StorageRequest removal;
        removal.access = storage::StorageAccess::Write;
        removal.removes = true;
        removal.path = path;
        removal.uid = uid;
        // The rules are asked even when the path is empty, with objectExists false, so a caller
        // they refuse gets 403 and not a 404 that tells what is stored.
        removal.objectExists = found.has_value();
        if (found) removal.existingUploader = found->uploader;
        const bool mayRemove = co_await allowed(std::move(removal));
        if (!mayRemove) {
            logRefusedFileRequest(uid, "delete", path.text());
            co_return objectRefused();
        }
        if (!found) co_return objectMissing();
        // Checks and removes in one job and reports 0 when nothing is there, 1 when the token
        // differs from the one the rules judged, 2 when the object was removed.
        auto drop = [text = path.text(), token = found->token](PgObjectStore& store) {
            const auto now = store.find(text);
            if (!now) return 0;
            if (now->token != token) return 1;  // replaced meanwhile
            return store.remove(text) ? 2 : 0;
        };
        const int dropped = co_await options_.store->run(std::move(drop));
        // A result of 1 matches neither test and goes round the loop, where the new record is read
        // and the rules judge again with its uploader.
        if (dropped == 2) co_return HttpResponse{204, {}, {}};
        if (dropped == 0) co_return objectMissing();
    }
    // Reached when the object was replaced during three attempts in a row; nothing has been
    // removed.
    co_return fileError(409, "aborted", "The object kept changing; try again.");
}

}  // namespace vrex::server::files
