#pragma once

#include "platform/async/Completer.h"
#include "platform/storage/StorageEngine.h"
#include "platform/storage/remote/RemoteFileClient.h"
#include "platform/storage/remote/UploadJournal.h"

#include <memory>
#include <optional>

namespace vrex::storage {

// One upload to the server's resumable uploads: begins one (or continues the journal's), sends
// the bytes by chunks from where the server got to, and finishes it. A chunk without an answer,
// or one the server could not take for now, is followed by a question of how far the server got,
// and the upload goes on from there; after several such in a row without progress (waiting longer
// after each, on the app's clock) it fails "retry-limit-exceeded", its journal kept for another
// attempt.
class RemoteUpload final : public UploadControl, public std::enable_shared_from_this<RemoteUpload> {
public:
    // How many passing failures in a row an upload survives.
    static constexpr int kMaxRetries = 5;

    RemoteUpload(std::shared_ptr<RemoteFileClient> client, QString path, QByteArray data, SettableMetadata metadata,
                 UploadObserver observer);

    // Starts on the next turn of the event loop: the outcome never arrives inside startUpload.
    void start();
    // Fails "canceled" at once; the server's upload is then dropped and the journal entry forgotten.
    void cancel() override;
    // The engine closes: fails "canceled" at once, stops sending, and keeps both the server's
    // upload and the journal entry, so a later run goes on with it.
    void abandon();

private:
    QCoro::Task<> run();
    QCoro::Task<> sendAll();
    // Where the server's upload stands: its received offset, or none when it is gone.
    QCoro::Task<std::optional<qint64>> resumeJournaled(UploadJournalEntry entry);
    QCoro::Task<> begin();
    // Asks the server how far it got ("bytes */<size>").
    QCoro::Task<RemoteFileAnswer> ask();
    QCoro::Task<RemoteFileAnswer> sendChunk(qint64 offset);
    QCoro::Task<RemoteFileAnswer> finish();
    // A failure that passes (no answer, or a busy server): waits, longer each time in a row, or
    // throws "retry-limit-exceeded" with what went wrong once too many came in a row.
    QCoro::Task<> afterPassingFailure(const RemoteFileAnswer& answer);
    // Drops the server's upload, as far as it can, and the journal entry.
    QCoro::Task<> dropServerUpload(QString uploadId);
    // The received offset an answer carries, checked against the upload's size.
    qint64 receivedOf(const RemoteFileAnswer& answer) const;
    // Takes the longest chunk the server says it takes, when it says so.
    void takeChunkLimit(const QJsonObject& status);
    bool ended() const { return canceled_ || abandoned_; }
    void throwIfEnded() const;
    void progress();
    void succeed(const FullMetadata& metadata);
    void fail(std::exception_ptr error);

    std::shared_ptr<RemoteFileClient> client_;
    UploadJournal journal_;
    QString path_;
    QByteArray data_;
    SettableMetadata metadata_;
    UploadObserver observer_;
    QString fingerprint_;
    QString uploadId_;
    qint64 offset_ = 0;
    qint64 chunkBytes_ = 0;  // the options', or less when the server takes no longer chunk
    int failuresInRow_ = 0;
    bool restarted_ = false;  // the server's upload was found gone once and begun again
    bool canceled_ = false;
    bool abandoned_ = false;
    bool reported_ = false;
    std::shared_ptr<RemoteFileRequest> request_;
    // Wakes a wait between attempts early when the upload ends.
    std::optional<Completer<void>> wake_;
};

}  // namespace vrex::storage
