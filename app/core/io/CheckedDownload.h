#pragma once

// The one download of a file whose size and SHA-256 are known beforehand (a release archive, the
// hold-detection model): streamed to disk chunk by chunk (never held whole in memory), hashed on
// the way, stopped as soon as more bytes arrive than expected, and finished only when the file
// holds exactly the expected bytes. Time-outs run on the app's clock.
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class QNetworkAccessManager;

namespace vrex {

// Why a checked download failed. Failures of the file itself (it cannot be made or written) are
// passed on as they are.
class CheckedDownloadFailure : public std::runtime_error {
public:
    enum class Kind {
        noAnswer,      // no answer within the answer time-out
        offline,       // no network at all
        noConnection,  // no connection to the server, or a redirect that is not allowed
        status,        // an answer other than 200 (or 206 to a resuming request); see status()
        badRange,      // a 206 answer that does not start where the partial file ends
        tooBig,        // more bytes than expected, announced or sent
        interrupted,   // the body broke off, or stalled for the stall time-out
        tooShort,      // fewer bytes than expected
        digest,        // all the bytes, but another SHA-256
        cancelled,     // stopped by its owner
    };
    CheckedDownloadFailure(Kind kind, int status = 0);
    Kind kind() const { return kind_; }
    int status() const { return status_; }

private:
    Kind kind_;
    int status_;
};

// Lets the owner of a running download stop it at once; the download then fails as cancelled.
class DownloadStopper {
public:
    void stop();
    bool stopped() const { return stopped_; }

private:
    friend class CheckedTransfer;
    bool stopped_ = false;
    std::function<void()> closeLive_;
};

struct CheckedDownloadRequest {
    QUrl url;
    QString filePath;
    qint64 expectedSize = 0;
    QString expectedSha256;  // hexadecimal, any case
    // A partial file: the bytes already in filePath. The rest is asked for with a Range request (the
    // stored bytes, no decoded form of them); a server that answers with the whole file starts it
    // again from empty. The partial file is the owner's: a chunk that overflows is still written
    // (the owner drops a partial file longer than expected), and a complete one is only checked.
    // Without it filePath must be a new file, and an overflowing chunk or an announced length above
    // the expected size is refused before it is written.
    std::optional<qint64> resumeFrom;
    std::chrono::milliseconds answerTimeout{30'000};
    std::chrono::milliseconds stallTimeout{60'000};  // between two chunks, once the answer is there
    // When set, a redirect is followed only to an address it allows.
    std::function<bool(const QUrl&)> allowRedirect;
    // Every chunk written: the file's length in bytes.
    std::function<void(qint64 received)> onBytes;
    std::shared_ptr<DownloadStopper> stopper;
};

// Downloads and checks; the failures above (CheckedDownloadFailure) or a failure of the file. The
// file is closed in every case; removing it is the caller's.
QCoro::Task<> downloadChecked(QNetworkAccessManager& network, CheckedDownloadRequest request);

}  // namespace vrex
