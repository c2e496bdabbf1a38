/*
 * Builds the JSON errors and object descriptions that the file routes answer with, and puts a
 * request to the storage rules. The errors nest: one function makes the inner object, the next
 * wraps it in a response, and the 503 adds a retry hint to that. Nothing here keeps state; a rules
 * check owns its copy of the request and completes it before the verdict.
 */
#include "server/files/FileAnswers.h"

#include "platform/clock/Clock.h"
#include "server/log/ServerLog.h"

#include <QJsonValue>

namespace vrex::server::files {

QJsonObject fileErrorJson(int status, const char* code, const char* message)
{
    return QJsonObject{{QStringLiteral("code"), status},
                       {QStringLiteral("status"), QString::fromLatin1(code)},
                       {QStringLiteral("message"), QString::fromLatin1(message)}};
}

backend::HttpResponse fileError(int status, const char* code, const char* message)
{
    return backend::HttpResponse::json(status, QJsonObject{{QStringLiteral("error"), fileErrorJson(status, code, message)}});
}

backend::HttpResponse fileStoreUnavailable()
{
    backend::HttpResponse response = fileError(503, "unavailable", "The file store is unavailable; try again.");
    response.setHeader("Retry-After", "1");
    return response;
}

QJsonObject storedObjectJson(const storage::ObjectRecord& record, const QString& bucket)
{
    const storage::FullMetadata metadata = storage::fullMetadataOf(record, bucket);
    QJsonObject custom;
    for (auto it = metadata.customMetadata.begin(); it != metadata.customMetadata.end(); ++it) {
        custom.insert(it.key(), it.value());
    }
    // The generation goes out as text, which keeps all its digits; a JSON number read as a double
    // is exact only up to 2^53. The token is taken from the record, not from the metadata.
    QJsonObject answer{{QStringLiteral("bucket"), metadata.bucket},
                       {QStringLiteral("name"), metadata.fullPath},
                       {QStringLiteral("size"), metadata.size},
                       {QStringLiteral("contentType"), metadata.contentType},
                       {QStringLiteral("md5Hash"), metadata.md5Hash},
                       {QStringLiteral("generation"), QString::number(metadata.generation)},
                       {QStringLiteral("timeCreated"), metadata.timeCreated.toString(Qt::ISODateWithMs)},
                       {QStringLiteral("updated"), metadata.updated.toString(Qt::ISODateWithMs)},
                       {QStringLiteral("customMetadata"), custom},
                       {QStringLiteral("downloadTokens"), record.token}};
    // The key is left out when no value is set, so a client can tell "not set" from a set text.
    if (metadata.cacheControl) answer.insert(QStringLiteral("cacheControl"), *metadata.cacheControl);
    return answer;
}

// Takes both arguments by value: the coroutine may suspend in the lookup, and references to a
// caller's temporaries could dangle by then.
QCoro::Task<bool> fileRulesAllow(storage::StorageRequest request, storage::StorageDocumentLookup documents)
{
    // Replaces whatever time the caller set, and does so before the lookup, so waiting for
    // documents does not move the time the rules judge by.
    request.time = clock::Clock::current().now();
    if (documents) {
        const QStringList paths = storage::storageRuleDocumentPaths(request);
        storage::StorageDocuments read;
        if (!paths.isEmpty()) read = co_await documents(paths);
        request.documents = std::move(read);
    }
    co_return storage::storageAllows(request);
}

void logRefusedFileRequest(const std::optional<QString>& uid, const char* what, const QString& path)
{
    // A missing uid and an empty one are logged alike.
    const QString who = uid && !uid->isEmpty() ? logText(*uid) : QStringLiteral("signed out");
    ServerLog::instance().note(ServerEvent::requestRefused, lcServerAccess(), QtInfoMsg,
                               QStringLiteral("files of %1: refused %2 %3 (the storage rules)")
                                   .arg(who, QLatin1String(what), logText(path)));
}

}  // namespace vrex::server::files
