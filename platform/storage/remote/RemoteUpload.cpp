/*
 * Carries one upload through a resumable session on the server. run() checks the path and calls
 * sendAll(), which takes up the journal's session or begins a new one, sends chunks from offset_
 * until the server has the bytes, and asks it to finish. cancel() and abandon() can arrive during
 * a wait: they report the failure at once and set a flag, which the coroutine meets in
 * throwIfEnded() when it resumes. reported_ lets just the first outcome through to the observer.
 */
#include "platform/storage/remote/RemoteUpload.h"

#include "platform/clock/Clock.h"
#include "platform/storage/StoragePath.h"

#include <QCoreApplication>
#include <QJsonDocument>

#include <algorithm>

namespace vrex::storage {

namespace {

const QByteArray kRemoteUploadsRoute("/v1/files/uploads");

StorageException remoteUploadFailure(const char* code, const QString& message)
{
    return StorageException(QString::fromLatin1(code), message);
}

// The wait before the next attempt after `failures` passing failures in a row: none after the
// first (a dropped connection is usually one), then 1 s, 2 s, 4 s … up to 30 s.
std::chrono::milliseconds remoteUploadBackoff(int failures)
{
    if (failures <= 1) return std::chrono::milliseconds(0);
    // The shift is capped so that a large count cannot overflow: 2 failures give 1000 << 0, 1 s; 4
    // give 1000 << 2, 4 s; 7 give 1000 << 5, 32 s, cut to 30 s. With kMaxRetries at 5 the longest
    // wait reached is 8 s.
    return std::chrono::milliseconds(std::min<qint64>(qint64(1000) << std::min(failures - 2, 5), 30'000));
}

// One header, built outside the coroutines: GCC 12 mishandles string literals in a braced list there.
QList<QPair<QByteArray, QByteArray>> remoteUploadHeader(const QByteArray& name, const QByteArray& value)
{
    return {qMakePair(name, value)};
}

// The id is the server's text, so it is encoded to stay a single segment of the route.
QByteArray remoteUploadRoute(const QString& uploadId)
{
    return kRemoteUploadsRoute + '/' + QUrl::toPercentEncoding(uploadId);
}

}  // namespace

// client_ is declared first and so is set first; the members after it must read client_, as the
// parameter has been moved from. A chunk is at least one byte, since with 0 the offset would never
// advance.
RemoteUpload::RemoteUpload(std::shared_ptr<RemoteFileClient> client, QString path, QByteArray data,
                           SettableMetadata metadata, UploadObserver observer)
    : client_(std::move(client)),
      journal_(client_->options().folder),
      path_(std::move(path)),
      data_(std::move(data)),
      metadata_(std::move(metadata)),
      observer_(std::move(observer)),
      chunkBytes_(std::max<qint64>(1, client_->options().chunkBytes)),
      request_(std::make_shared<RemoteFileRequest>())
{
}

// Needs an upload already owned by a shared_ptr, so it cannot be called from the constructor.
// Nobody awaits run(), which is why run() must turn exceptions into fail() itself.
void RemoteUpload::start()
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self = shared_from_this()] {
            // Runs on its own; QCoro frees it when it ends, and it holds this upload until then.
            static_cast<void>(self->run());
        },
        Qt::QueuedConnection);
}

// The order matters: the flag is set and the failure reported before the request is stopped and
// the wait woken, as either may resume the coroutine. It then finds ended() true, and its own
// fail() does nothing. After an outcome has been reported, cancel() has no effect.
void RemoteUpload::cancel()
{
    if (reported_ || ended()) return;
    canceled_ = true;
    fail(std::make_exception_ptr(remoteUploadFailure(codes::kCanceled, QStringLiteral("The upload was canceled."))));
    request_->stop();
    if (wake_) wake_->complete();
}

// Differs from cancel() in the flag and the message. run() cleans up for canceled_ alone, so this
// flag leaves the session and the journal entry in place.
void RemoteUpload::abandon()
{
    if (reported_ || ended()) return;
    abandoned_ = true;
    fail(std::make_exception_ptr(remoteUploadFailure(codes::kCanceled, QStringLiteral("The store was closed."))));
    request_->stop();
    if (wake_) wake_->complete();
}

// Unwinds the coroutine to the catch in run(). The exception is not seen by the observer, who has
// already been told by cancel() or abandon().
void RemoteUpload::throwIfEnded() const
{
    if (ended()) throw remoteUploadFailure(codes::kCanceled, QStringLiteral("The upload was canceled."));
}

// Reports what the server has confirmed, not what was sent, so the number can fall when an upload
// begins again. Silent once the outcome is out.
void RemoteUpload::progress()
{
    if (!reported_ && observer_.onProgress) observer_.onProgress(offset_, data_.size());
}

void RemoteUpload::succeed(const FullMetadata& metadata)
{
    if (reported_) return;
    reported_ = true;
    // The caller may keep the control long after success; the bytes need not stay in memory with
    // it.
    data_.clear();
    if (observer_.onSuccess) observer_.onSuccess(metadata);
}

// Leaves data_ alone: after a cancel or a close the coroutine may still be inside begin(), which
// journals the data's size.
void RemoteUpload::fail(std::exception_ptr error)
{
    if (reported_) return;
    reported_ = true;
    if (observer_.onFailure) observer_.onFailure(error);
}

QCoro::Task<> RemoteUpload::run()
{
    const std::shared_ptr<RemoteUpload> self = shared_from_this();
    // Ended before its first turn: the outcome is already reported and no request has been made.
    if (ended()) co_return;
    try {
        QString why;
        const auto parsed = StoragePath::parse(path_, &why);
        if (!parsed || parsed->isRoot()) {
            throw remoteUploadFailure(codes::kInvalidArgument, QStringLiteral("Invalid storage path: ") + why);
        }
        // From here the parsed form is used for the fingerprint, the journal and the server, so
        // that keep, find and forget agree on the key.
        path_ = parsed->text();
        fingerprint_ = uploadFingerprint(client_->options().baseUrl.toString(), path_, data_, metadata_);
        co_await sendAll();
    } catch (...) {
        fail(std::current_exception());
    }
    // Success, failure and abandon() leave here. canceled_ is never set after an outcome was
    // reported, so a finished upload does not reach the cleanup.
    if (!canceled_) co_return;
    // Cancelled: nothing of it stays, on the server or here.
    const auto kept = journal_.find(path_);
    // The fingerprint guards an entry that a different upload of the same path may have written
    // meanwhile. If the cancel came while the journaled session was still being asked about,
    // uploadId_ is empty and the id is known from the entry alone.
    if (kept && kept->fingerprint == fingerprint_) {
        journal_.forget(path_);
        if (uploadId_.isEmpty()) uploadId_ = kept->uploadId;
    }
    if (!uploadId_.isEmpty()) co_await dropServerUpload(uploadId_);
}

// The inner loop runs until the server has the bytes; the outer one finishes and returns to it if
// some are missing. Empty data skips the inner loop and goes straight from begin() to finish().
QCoro::Task<> RemoteUpload::sendAll()
{
    if (const auto entry = journal_.find(path_)) {
        if (entry->fingerprint == fingerprint_ && entry->size == data_.size()) {
            // uploadId_ is set only once the server confirms the session; with none confirmed it
            // stays empty and begin() runs below.
            const std::optional<qint64> received = co_await resumeJournaled(*entry);
            if (received) {
                uploadId_ = entry->uploadId;
                offset_ = *received;
            } else {
                journal_.forget(path_);
            }
        } else {
            // Another upload of the path, of other bytes, that never finished: of no use now.
            journal_.forget(path_);
            co_await dropServerUpload(entry->uploadId);
        }
    }
    throwIfEnded();
    if (uploadId_.isEmpty()) co_await begin();
    progress();

    // Turns false after a passing failure: the chunk may have arrived or not, so the next request
    // asks instead of sending.
    bool offsetKnown = true;
    for (;;) {
        while (offset_ < data_.size()) {
            throwIfEnded();
            RemoteFileAnswer answer;
            if (offsetKnown) {
                answer = co_await sendChunk(offset_);
            } else {
                answer = co_await ask();
            }
            throwIfEnded();
            if (answer.status == 200 || answer.status == 409) {
                const qint64 received = receivedOf(answer);
                // A 200 that brings no advance leaves the failure count standing. Otherwise a
                // chunk that keeps failing, with an answered question after each try, would reset
                // the count and repeat forever. An advance, as from 0 to 4194304, sets it back to
                // 0.
                if (received > offset_ || answer.status == 200) {
                    if (received > offset_) failuresInRow_ = 0;
                } else {
                    // Sent where the server says it is, and refused again: not something to repeat forever.
                    co_await afterPassingFailure(answer);
                }
                // The server's word replaces ours even when it is lower; the bytes after it are
                // then sent again.
                offset_ = received;
                offsetKnown = true;
                progress();
                continue;
            }
            if (answer.status == 404) {
                // The server's upload is gone (it expired): once, it begins again.
                if (restarted_) throw remoteFileFailure(answer);
                restarted_ = true;
                journal_.forget(path_);
                uploadId_.clear();
                co_await begin();
                offsetKnown = true;
                progress();
                continue;
            }
            if (!answer.passing()) throw remoteFileFailure(answer);
            co_await afterPassingFailure(answer);
            offsetKnown = false;
        }

        throwIfEnded();
        const RemoteFileAnswer done = co_await finish();
        throwIfEnded();
        if (done.status == 200) {
            // Read before the journal entry goes: an unreadable answer throws and leaves the entry
            // for another attempt.
            const RemoteObject stored = remoteObjectFromJson(remoteFileJson(done, 200));
            journal_.forget(path_);
            succeed(stored.metadata);
            co_return;
        }
        // A 409 with "received" means bytes are missing. One without it falls to the next case,
        // where offset_ still equals the size, so just the finish is repeated.
        if (done.status == 409 && QJsonDocument::fromJson(done.body).object().contains(QStringLiteral("received"))) {
            // Some bytes never arrived: on from where the server got to.
            offset_ = receivedOf(done);
            co_await afterPassingFailure(done);
            continue;
        }
        if (done.passing() || done.status == 409) {
            co_await afterPassingFailure(done);
            continue;
        }
        // Refused (the rules, the quota) or gone: nothing more comes of this upload.
        journal_.forget(path_);
        // Emptied before the wait below: a cancel during it would otherwise make run() drop the
        // same session a second time.
        const QString finishedId = std::exchange(uploadId_, QString());
        if (done.status != 403 && done.status != 404) co_await dropServerUpload(finishedId);
        throw remoteFileFailure(done);
    }
}

// Gives none when the session is gone or is for another path or size, and the caller then begins
// anew. Passing failures are retried here; others throw.
QCoro::Task<std::optional<qint64>> RemoteUpload::resumeJournaled(UploadJournalEntry entry)
{
    for (;;) {
        const RemoteFileAnswer answer =
            co_await client_->send("GET", remoteUploadRoute(entry.uploadId), {}, {}, request_);
        throwIfEnded();
        if (answer.status == 404) co_return std::nullopt;
        if (answer.status == 200) {
            const QJsonObject status = remoteFileJson(answer, 200);
            if (status.value(QStringLiteral("path")).toString() != path_ ||
                status.value(QStringLiteral("size")).toInteger(-1) != data_.size()) {
                co_return std::nullopt;
            }
            const qint64 received = receivedOf(answer);
            takeChunkLimit(status);
            failuresInRow_ = 0;
            co_return received;
        }
        if (!answer.passing()) throw remoteFileFailure(answer);
        co_await afterPassingFailure(answer);
    }
}

QCoro::Task<> RemoteUpload::begin()
{
    QJsonObject fields{{QStringLiteral("path"), path_}, {QStringLiteral("size"), data_.size()}};
    if (metadata_.contentType) fields.insert(QStringLiteral("contentType"), *metadata_.contentType);
    if (metadata_.cacheControl) fields.insert(QStringLiteral("cacheControl"), *metadata_.cacheControl);
    QJsonObject custom;
    for (auto it = metadata_.customMetadata.begin(); it != metadata_.customMetadata.end(); ++it) {
        custom.insert(it.key(), it.value());
    }
    if (!custom.isEmpty()) fields.insert(QStringLiteral("customMetadata"), custom);
    const QByteArray body = QJsonDocument(fields).toJson(QJsonDocument::Compact);
    const auto jsonHeader =
        remoteUploadHeader(QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json"));
    for (;;) {
        // Never stopped halfway: an upload the server made and nobody heard of would count against
        // its uploader's limit until it expires. A cancel that came meanwhile drops it after.
        const RemoteFileAnswer answer = co_await client_->send("POST", kRemoteUploadsRoute, body, jsonHeader);
        // Handled before throwIfEnded(), so that an upload ended meanwhile still records the new
        // session.
        if (answer.status == 201) {
            const QJsonObject begun = remoteFileJson(answer, 201);
            const QString id = begun.value(QStringLiteral("uploadId")).toString();
            if (id.isEmpty()) throw remoteUnreadableAnswer(QStringLiteral("an upload without an id"));
            takeChunkLimit(begun);
            // Known and kept before anything else: a cancel that came meanwhile drops it, a
            // closing engine leaves it to the next run.
            uploadId_ = id;
            offset_ = 0;
            failuresInRow_ = 0;
            // The result is not looked at: if the entry cannot be written the upload goes on, but
            // a restart could not continue it.
            journal_.keep(UploadJournalEntry{id, path_, data_.size(), fingerprint_,
                                             clock::Clock::current().now().toMSecsSinceEpoch()});
            throwIfEnded();
            co_return;
        }
        throwIfEnded();
        if (!answer.passing()) throw remoteFileFailure(answer);
        co_await afterPassingFailure(answer);
    }
}

// The same request as a chunk's, but with no body and a range that names just the total.
QCoro::Task<RemoteFileAnswer> RemoteUpload::ask()
{
    const QByteArray range = "bytes */" + QByteArray::number(data_.size());
    const auto rangeHeader = remoteUploadHeader(QByteArrayLiteral("Content-Range"), range);
    const RemoteFileAnswer answer =
        co_await client_->send("PUT", remoteUploadRoute(uploadId_), {}, rangeHeader, request_);
    co_return answer;
}

QCoro::Task<RemoteFileAnswer> RemoteUpload::sendChunk(qint64 offset)
{
    // The header's last position is inclusive, hence end - 1. With 10 bytes, chunks of 4 and
    // offset 8, end is 10 and the range is "bytes 8-9/10". The offset must lie below the size.
    const qint64 end = std::min<qint64>(data_.size(), offset + chunkBytes_);
    const QByteArray range = "bytes " + QByteArray::number(offset) + '-' + QByteArray::number(end - 1) + '/' +
                             QByteArray::number(data_.size());
    const auto rangeHeader = remoteUploadHeader(QByteArrayLiteral("Content-Range"), range);
    const RemoteFileAnswer answer = co_await client_->send("PUT", remoteUploadRoute(uploadId_),
                                                           data_.mid(offset, end - offset), rangeHeader, request_);
    co_return answer;
}

QCoro::Task<RemoteFileAnswer> RemoteUpload::finish()
{
    const RemoteFileAnswer answer =
        co_await client_->send("POST", remoteUploadRoute(uploadId_) + "/finish", {}, {}, request_);
    co_return answer;
}

// JSON numbers are doubles, so the value must be whole and within the data before it is used as an
// offset. For 10 bytes, 10 passes; 11, -1, 2.5 and a missing field throw.
qint64 RemoteUpload::receivedOf(const RemoteFileAnswer& answer) const
{
    const QJsonObject status = QJsonDocument::fromJson(answer.body).object();
    const QJsonValue received = status.value(QStringLiteral("received"));
    const double value = received.toDouble(-1);
    if (!received.isDouble() || value < 0 || value > double(data_.size()) || value != std::floor(value)) {
        throw remoteUnreadableAnswer(QStringLiteral("no offset of the upload in it"));
    }
    return static_cast<qint64>(value);
}

// Only ever lowers the chunk: with 4 MiB set, a server limit of 1 MiB is taken and one of 8 MiB
// changes nothing.
void RemoteUpload::takeChunkLimit(const QJsonObject& status)
{
    const QJsonValue limit = status.value(QStringLiteral("maxChunkBytes"));
    // A server that says nothing (or nonsense) is sent the options' chunks.
    if (limit.isDouble() && limit.toDouble() >= 1) chunkBytes_ = std::min<qint64>(chunkBytes_, limit.toInteger());
}

QCoro::Task<> RemoteUpload::afterPassingFailure(const RemoteFileAnswer& answer)
{
    ++failuresInRow_;
    // Five failures in a row are waited out, for 0, 1, 2, 4 and 8 s; the sixth throws.
    if (failuresInRow_ > kMaxRetries) {
        throw remoteUploadFailure(codes::kRetryLimitExceeded,
                                  QStringLiteral("The upload made no progress in %1 attempts: %2")
                                      .arg(failuresInRow_)
                                      .arg(remoteFileFailure(answer).message()));
    }
    const std::chrono::milliseconds delay = remoteUploadBackoff(failuresInRow_);
    // Returns without suspending, so no cancel can have come in between and no check is needed.
    if (delay.count() == 0) co_return;
    const Completer<void> wake;
    // The copy kept here lets cancel() and abandon() end the wait; the timer's copy ends it
    // otherwise. The check after the wait tells the two apart.
    wake_ = wake;
    clock::TimerHandle timer = clock::Clock::current().singleShot(delay, [wake] { wake.complete(); });
    co_await wake.future();
    wake_.reset();
    throwIfEnded();
}

QCoro::Task<> RemoteUpload::dropServerUpload(QString uploadId)
{
    if (uploadId.isEmpty()) co_return;
    // A courtesy: an upload not dropped expires on the server by itself.
    try {
        // Sent without request_, which a cancel has already stopped. Errors are swallowed because
        // run() calls this outside its try block.
        const RemoteFileAnswer answer = co_await client_->send("DELETE", remoteUploadRoute(uploadId));
        Q_UNUSED(answer);
    } catch (...) {
    }
}

}  // namespace vrex::storage
