/*
 * Sends HTTP requests to a file server and turns the answers into parsed JSON, object metadata or
 * a StorageException. The send coroutine fetches a token, posts the request and waits for it under
 * an idle limit; what befalls the request on the network is recorded in the RemoteFileAnswer, not
 * thrown. remoteFileJson then checks the status and either parses the body or throws what
 * remoteFileFailure makes of the answer, and remoteObjectFromJson validates the parsed object. A
 * RemoteFileRequest shared with the caller carries the stop flag and the running reply.
 */
#include "platform/storage/remote/RemoteFileClient.h"

#include "platform/async/ReplyFinished.h"
#include "platform/clock/Clock.h"
#include "platform/storage/StoragePath.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkRequest>

#include <array>

namespace vrex::storage {

namespace {

StorageException remoteClientFailure(const char* code, const QString& message)
{
    return StorageException(QString::fromLatin1(code), message);
}

// The codes of the server's refusals that mean the same here; any other is judged by its status.
bool isRemoteStorageCode(const QString& code)
{
    static const std::array known{codes::kObjectNotFound, codes::kUnauthorized, codes::kQuotaExceeded,
                                  codes::kInvalidArgument, codes::kDownloadSizeExceeded};
    return std::any_of(known.begin(), known.end(), [&](const char* k) { return code == QLatin1String(k); });
}

// Aborts the reply on the next turn of the event loop, not inside the caller: the reply's end
// resumes whoever waits for it.
void remoteAbortLater(const QPointer<QNetworkReply>& reply)
{
    // The queued call needs a live context object, and the lambda checks again because the reply
    // may be gone by the time it runs.
    if (!reply) return;
    auto abort = [reply] {
        if (reply) reply->abort();
    };
    QMetaObject::invokeMethod(reply.data(), abort, Qt::QueuedConnection);
}

// State shared by send and its timer callbacks. Only send keeps a lasting strong reference, so
// once it lets go, late signals and timers find nothing to act on.
struct RemoteRequestDeadline {
    clock::TimerHandle timer;
    bool timedOut = false;
};

// Used when the body names no code known here. 507 must be tested before the general range from
// 500 up, or a full store would count as retryable: 507 gives kQuotaExceeded, 503 gives
// kRetryLimitExceeded, and an unfollowed 302 gives kUnknown.
const char* remoteCodeForStatus(int status)
{
    if (status == 401 || status == 403) return codes::kUnauthorized;
    if (status == 404) return codes::kObjectNotFound;
    if (status == 402 || status == 507) return codes::kQuotaExceeded;
    if (status == 400 || status == 413) return codes::kInvalidArgument;
    if (status == 429 || status >= 500) return codes::kRetryLimitExceeded;
    return codes::kUnknown;
}

// Empty for a value that is missing, not a text or not an ISO date. The result is in UTC:
// 2024-01-01T02:00:00+02:00 becomes midnight UTC of that day.
std::optional<QDateTime> remoteTimeOf(const QJsonValue& value)
{
    if (!value.isString()) return std::nullopt;
    QDateTime time = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
    if (!time.isValid()) return std::nullopt;
    return time.toUTC();
}

}  // namespace

void RemoteFileRequest::stop()
{
    if (stopped_) return;
    // Set before the abort, so that send finds the flag when the reply's end resumes it. With no
    // reply yet, the flag alone keeps the request from being sent.
    stopped_ = true;
    remoteAbortLater(reply_);
}

RemoteFileClient::RemoteFileClient(RemoteStorageOptions options) : options_(std::move(options)) {}

QCoro::Task<RemoteFileAnswer> RemoteFileClient::send(QByteArray verb, QByteArray route, QByteArray body,
                                                     QList<QPair<QByteArray, QByteArray>> headers,
                                                     std::shared_ptr<RemoteFileRequest> handle)
{
    RemoteFileAnswer answer;
    std::optional<QString> token;
    if (options_.idToken) {
        try {
            token = co_await options_.idToken();
        } catch (const StorageException&) {
            // Stands before the std::exception handler so that a storage failure keeps its own
            // code and does not become kUnauthorized.
            throw;
        } catch (const std::exception& e) {
            throw remoteClientFailure(codes::kUnauthorized, QStringLiteral("No ID token for the file server: ") +
                                                                QString::fromUtf8(e.what()));
        }
    }
    // A stop during the wait for the token had no reply to abort, so it has to be noticed here.
    if (handle && handle->stopped()) {
        answer.stopped = true;
        co_return answer;
    }

    // Both halves are joined already encoded, so an escaped slash in the route stays escaped: base
    // path /store/ with route /v1/files/objects/a%2Fb gives /store/v1/files/objects/a%2Fb.
    const QByteArray base = options_.baseUrl.adjusted(QUrl::StripTrailingSlash).toEncoded();
    QNetworkRequest request(QUrl::fromEncoded(base + route, QUrl::StrictMode));
    if (options_.tls) request.setSslConfiguration(*options_.tls);
    // The token goes to this server only: a redirect is an answer, never followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    if (token && !token->isEmpty()) request.setRawHeader("Authorization", "Bearer " + token->toLatin1());
    // A Content-Type among these headers keeps the default below from being applied.
    for (const auto& [name, value] : headers) request.setRawHeader(name, value);
    if (!body.isEmpty() && request.header(QNetworkRequest::ContentTypeHeader).isNull()) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
    }
    const QPointer<QNetworkReply> reply = network_.sendCustomRequest(request, verb, body);
    if (handle) handle->reply_ = reply;
    // The time limit is for a request that stops moving: every byte sent or received re-arms it,
    // so a long chunk on a slow line is not cut off while it goes on.
    auto deadline = std::make_shared<RemoteRequestDeadline>();
    const std::chrono::milliseconds limit = options_.requestTimeout;
    // The callbacks hold the deadline weakly: it owns the timer, so a strong capture would make
    // the two keep each other alive.
    const std::function<void()> arm = [weak = std::weak_ptr<RemoteRequestDeadline>(deadline), reply, limit] {
        const auto held = weak.lock();
        if (!held) return;
        held->timer = clock::Clock::current().singleShot(limit, [weak, reply] {
            const auto expired = weak.lock();
            if (!expired || !reply || reply->isFinished()) return;
            // Marked before the abort, so that the resumed send can tell a timeout from a network
            // error.
            expired->timedOut = true;
            remoteAbortLater(reply);
        });
    };
    // Armed once before any progress, so that a connection that never opens is limited too. With a
    // limit of 30 s and progress at second 20, the limit next runs out at second 50.
    arm();
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [arm](qint64, qint64) { arm(); });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [arm](qint64, qint64) { arm(); });
    co_await async::replyFinished(reply);
    const bool timedOut = deadline->timedOut;
    deadline.reset();
    // The reply was destroyed during the wait, as happens when its network manager goes. From the
    // wait on, send uses only its own locals and parameters, not the client's members.
    if (!reply) {
        answer.stopped = true;
        co_return answer;
    }
    reply->deleteLater();
    answer.timedOut = timedOut;
    answer.stopped = handle && handle->stopped();
    // The status stays 0 here, so answered() is false; passing() still allows a retry after a
    // timeout, but not after a stop.
    if (answer.timedOut || answer.stopped) co_return answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    // An HTTP refusal such as 404 also sets an error on the reply, but there the body explains it;
    // the transport's text is kept only when no status came.
    if (!answer.answered()) {
        answer.transportError = reply->errorString();
        answer.tlsRefused = reply->error() == QNetworkReply::SslHandshakeFailedError;
    }
    co_return answer;
}

StorageException remoteUnreadableAnswer(const QString& what)
{
    return remoteClientFailure(codes::kUnknown, QStringLiteral("The file server's answer is unreadable: ") + what);
}

StorageException remoteFileFailure(const RemoteFileAnswer& answer)
{
    // Stopped, timed out and refused certificates all leave the status at 0, so they must be told
    // apart before the general unreachable case.
    if (answer.stopped) return remoteClientFailure(codes::kCanceled, QStringLiteral("The request was canceled."));
    if (answer.timedOut) {
        return remoteClientFailure(codes::kRetryLimitExceeded,
                                   QStringLiteral("The file server gave no answer in time."));
    }
    if (answer.tlsRefused) {
        return remoteClientFailure(codes::kUnknown, QStringLiteral("The file server's certificate was not accepted: ") +
                                                        answer.transportError);
    }
    if (!answer.answered()) {
        return remoteClientFailure(codes::kRetryLimitExceeded,
                                   QStringLiteral("The file server could not be reached: ") + answer.transportError);
    }
    // A body that is not JSON, or has another shape, yields empty objects and texts rather than an
    // error. A 503 with an HTML page thus ends as kRetryLimitExceeded with "The file server
    // answered 503."
    const QJsonObject error = QJsonDocument::fromJson(answer.body).object().value(QStringLiteral("error")).toObject();
    const QString code = error.value(QStringLiteral("status")).toString();
    QString message = error.value(QStringLiteral("message")).toString();
    if (message.isEmpty()) message = QStringLiteral("The file server answered %1.").arg(answer.status);
    if (isRemoteStorageCode(code)) return StorageException(code, message);
    return remoteClientFailure(remoteCodeForStatus(answer.status), message);
}

QJsonObject remoteFileJson(const RemoteFileAnswer& answer, int expected)
{
    // Any other status is a failure, even a successful one: 204 throws when 200 is expected.
    if (answer.status != expected) throw remoteFileFailure(answer);
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(answer.body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        throw remoteUnreadableAnswer(QStringLiteral("not a JSON object"));
    }
    return document.object();
}

QByteArray remoteObjectRoute(const QString& path)
{
    // Slashes are encoded too, which keeps the path one segment: a/b c.png becomes a%2Fb%20c.png.
    return "/v1/files/objects/" + QUrl::toPercentEncoding(path);
}

RemoteObject remoteObjectFromJson(const QJsonObject& json)
{
    const QJsonValue name = json.value(QStringLiteral("name"));
    const QJsonValue bucket = json.value(QStringLiteral("bucket"));
    const QJsonValue size = json.value(QStringLiteral("size"));
    const QJsonValue contentType = json.value(QStringLiteral("contentType"));
    const QJsonValue md5 = json.value(QStringLiteral("md5Hash"));
    const QJsonValue generation = json.value(QStringLiteral("generation"));
    const QJsonValue custom = json.value(QStringLiteral("customMetadata"));
    const QJsonValue cacheControl = json.value(QStringLiteral("cacheControl"));
    const QJsonValue token = json.value(QStringLiteral("downloadTokens"));
    const auto created = remoteTimeOf(json.value(QStringLiteral("timeCreated")));
    const auto updated = remoteTimeOf(json.value(QStringLiteral("updated")));
    bool generationOk = false;
    // The generation has to be sent as a text; a JSON number reads as an empty text here, fails to
    // parse and is refused.
    const qint64 generationNumber = generation.toString().toLongLong(&generationOk);
    // Optional fields may be absent, but an explicit null is not undefined and refuses the object.
    const bool fits = name.isString() && !name.toString().isEmpty() && bucket.isString() && size.isDouble() &&
                      size.toDouble() >= 0 && contentType.isString() && md5.isString() && generationOk && created &&
                      updated && (custom.isUndefined() || custom.isObject()) &&
                      (cacheControl.isUndefined() || cacheControl.isString()) &&
                      (token.isUndefined() || token.isString());
    if (!fits) throw remoteUnreadableAnswer(QStringLiteral("an object's metadata lacks a field"));

    RemoteObject object;
    FullMetadata& m = object.metadata;
    m.bucket = bucket.toString();
    m.fullPath = name.toString();
    // The part after the last slash: images/a/b.png gives b.png, and a path without a slash is its
    // own name.
    m.name = m.fullPath.section(QLatin1Char('/'), -1);
    m.size = size.toInteger();
    m.contentType = contentType.toString();
    if (cacheControl.isString()) m.cacheControl = cacheControl.toString();
    const QJsonObject customFields = custom.toObject();
    // Absent custom metadata gives an empty object and no rounds; a single value that is not a
    // text refuses the whole answer.
    for (auto it = customFields.begin(); it != customFields.end(); ++it) {
        if (!it.value().isString()) throw remoteUnreadableAnswer(QStringLiteral("custom metadata are not texts"));
        m.customMetadata.insert(it.key(), it.value().toString());
    }
    m.md5Hash = md5.toString();
    m.generation = generationNumber;
    m.timeCreated = *created;
    m.updated = *updated;
    // Empty when the server sent no token.
    object.downloadToken = token.toString();
    return object;
}

}  // namespace vrex::storage
