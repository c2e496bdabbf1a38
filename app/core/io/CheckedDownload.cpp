#include "core/io/CheckedDownload.h"

#include "platform/async/Completer.h"
#include "platform/async/Worker.h"
#include "platform/clock/Clock.h"

#include <QCryptographicHash>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>

#include <array>

namespace vrex {

namespace checkedDownloadLimits {
// Bytes taken from the reply at a time, and what Qt may buffer for us.
constexpr qint64 kChunkBytes = 256 * 1024;
constexpr qint64 kReplyBuffer = 4 * 1024 * 1024;
constexpr qint64 kHashReadBytes = 1024 * 1024;
}  // namespace checkedDownloadLimits

CheckedDownloadFailure::CheckedDownloadFailure(Kind kind, int status)
    : std::runtime_error("checked download failed"), kind_(kind), status_(status)
{
}

void DownloadStopper::stop()
{
    stopped_ = true;
    if (closeLive_) closeLive_();
}

namespace {

using Failure = CheckedDownloadFailure;

// A failure before the server answered: no network at all, or no connection to this server.
Failure checkedDownloadConnectFailure(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return Failure(Failure::Kind::offline);
    default:
        return Failure(Failure::Kind::noConnection);
    }
}

// The first byte of a "Content-Range: bytes a-b/c" answer, or -1.
qint64 checkedDownloadRangeStart(const QByteArray& header)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*bytes\\s+(\\d+)-"));
    const auto match = pattern.match(QString::fromLatin1(header));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

}  // namespace

// One transfer, driven by the reply's signals and two timers on the app's clock.
class CheckedTransfer : public std::enable_shared_from_this<CheckedTransfer> {
public:
    CheckedTransfer(CheckedDownloadRequest request, qint64 have)
        : received(have), request_(std::move(request))
    {
    }

    void start(QNetworkAccessManager& network)
    {
        QNetworkRequest httpRequest(request_.url);
        // Redirects are followed only to addresses the owner allows.
        if (request_.allowRedirect)
            httpRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
        httpRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        if (resuming()) {
            // Ranges address the stored bytes, not a decoded form of them.
            httpRequest.setRawHeader("Accept-Encoding", "identity");
            if (received > 0) httpRequest.setRawHeader("Range", "bytes=" + QByteArray::number(received) + "-");
        }
        reply_ = network.get(httpRequest);
        reply_->setReadBufferSize(checkedDownloadLimits::kReplyBuffer);

        const std::weak_ptr<CheckedTransfer> weak = weak_from_this();
        const auto self = shared_from_this();
        connections_ = {
            QObject::connect(reply_, &QNetworkReply::redirected, reply_,
                             [self](const QUrl& target) { self->guarded([&] { self->onRedirect(target); }); }),
            QObject::connect(reply_, &QNetworkReply::metaDataChanged, reply_, [self] { self->guarded([&] { self->onHead(); }); }),
            QObject::connect(reply_, &QNetworkReply::readyRead, reply_, [self] { self->guarded([&] { self->onChunks(); }); }),
            QObject::connect(reply_, &QNetworkReply::finished, reply_, [self] { self->guarded([&] { self->onFinished(); }); }),
        };
        if (request_.stopper) {
            request_.stopper->closeLive_ = [weak] {
                if (const auto transfer = weak.lock()) transfer->fail(Failure(Failure::Kind::cancelled));
            };
        }
        answerTimer_ = clock::Clock::current().singleShot(request_.answerTimeout, [weak] {
            if (const auto transfer = weak.lock()) transfer->fail(Failure(Failure::Kind::noAnswer));
        });
        if (request_.stopper && request_.stopper->stopped()) fail(Failure(Failure::Kind::cancelled));
    }

    Completer<void> done;
    qint64 received = 0;
    QCryptographicHash hash{QCryptographicHash::Sha256};

private:
    bool resuming() const { return request_.resumeFrom.has_value(); }

    // Runs a step of one of the reply's signals; what it throws ends the transfer with that error.
    template <typename Step>
    void guarded(Step step)
    {
        if (done.isCompleted()) return;
        inReplySignal_ = true;
        try {
            step();
        } catch (...) {
            failWith(std::current_exception());
        }
        inReplySignal_ = false;
    }

    void onRedirect(const QUrl& target)
    {
        if (!request_.allowRedirect(target)) throw Failure(Failure::Kind::noConnection);
        Q_EMIT reply_->redirectAllowed();
    }

    void onHead()
    {
        if (headSeen_) return;
        const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid()) return;
        // A redirect's own head (Qt names its target only after this signal): the next one counts,
        // and should the redirect not be followed, finished() reports its status.
        const int code = status.toInt();
        const bool redirect = code == 301 || code == 302 || code == 303 || code == 307 || code == 308;
        if (redirect && reply_->hasRawHeader("Location") && !reply_->isFinished()) return;
        headSeen_ = true;
        answerTimer_.cancel();
        QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::NewOnly;
        if (resuming()) {
            if (code != 200 && code != 206) throw Failure(Failure::Kind::status, code);
            mode = QIODevice::WriteOnly | QIODevice::Append;
            if (code == 200 && received > 0) {
                // The server ignored the range: start again from an empty partial file.
                mode = QIODevice::WriteOnly | QIODevice::Truncate;
                received = 0;
            } else if (code == 206 && checkedDownloadRangeStart(reply_->rawHeader("Content-Range")) != received) {
                throw Failure(Failure::Kind::badRange, code);
            }
        } else {
            if (code != 200) throw Failure(Failure::Kind::status, code);
            // An announced length above the expected size needs no bytes to be refused.
            const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid() && length.toLongLong() > request_.expectedSize) throw Failure(Failure::Kind::tooBig);
        }
        file_.setFileName(request_.filePath);
        if (!file_.open(mode, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            throw std::runtime_error("could not write the downloaded file: " + file_.errorString().toStdString());
        }
        armStallTimer();
    }

    void onChunks()
    {
        onHead();
        if (!headSeen_) return;
        while (!done.isCompleted() && reply_ && reply_->bytesAvailable() > 0) {
            if (request_.stopper && request_.stopper->stopped()) throw Failure(Failure::Kind::cancelled);
            const QByteArray chunk = reply_->read(qMin(reply_->bytesAvailable(), checkedDownloadLimits::kChunkBytes));
            if (chunk.isEmpty()) break;
            const bool overflow = received + chunk.size() > request_.expectedSize;
            // A new file never holds more than expected; a partial file keeps what came (see the header).
            if (overflow && !resuming()) throw Failure(Failure::Kind::tooBig);
            if (file_.write(chunk) != chunk.size()) {
                throw std::runtime_error("could not write the downloaded file: " + file_.errorString().toStdString());
            }
            received += chunk.size();
            if (!resuming()) hash.addData(chunk);
            if (request_.onBytes) request_.onBytes(received);
            if (overflow) throw Failure(Failure::Kind::tooBig);
        }
        armStallTimer();
    }

    void onFinished()
    {
        onHead();
        if (!headSeen_) {
            const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            if (status.isValid()) throw Failure(Failure::Kind::status, status.toInt());
            throw checkedDownloadConnectFailure(reply_->error());
        }
        onChunks();
        if (done.isCompleted()) return;
        if (reply_->error() != QNetworkReply::NoError) throw Failure(Failure::Kind::interrupted);
        if (!file_.flush()) {
            throw std::runtime_error("could not write the downloaded file: " + file_.errorString().toStdString());
        }
        finish();
        done.complete();
    }

    void armStallTimer()
    {
        const std::weak_ptr<CheckedTransfer> weak = weak_from_this();
        stallTimer_ = clock::Clock::current().singleShot(request_.stallTimeout, [weak] {
            if (const auto transfer = weak.lock()) transfer->fail(Failure(Failure::Kind::interrupted));
        });
    }

    void fail(const Failure& error) { failWith(std::make_exception_ptr(error)); }

    void failWith(std::exception_ptr error)
    {
        if (done.isCompleted()) return;
        finish();
        done.completeError(error);
    }

    // Stops timers and signals, drops the connection and closes the file.
    void finish()
    {
        answerTimer_.cancel();
        stallTimer_.cancel();
        if (request_.stopper) request_.stopper->closeLive_ = {};
        if (reply_) {
            QNetworkReply* reply = reply_;
            reply_.clear();
            // Only our own connections: Qt's own (the abort reaching the transfer) must stay.
            for (const QMetaObject::Connection& connection : connections_) QObject::disconnect(connection);
            // Inside one of its own signals the reply is left to end with its deletion: aborting it
            // there races with an error Qt may already have queued for it.
            if (!inReplySignal_ && !reply->isFinished()) reply->abort();
            reply->deleteLater();
        }
        if (file_.isOpen()) {
            file_.flush();
            file_.close();
        }
    }

    CheckedDownloadRequest request_;
    QPointer<QNetworkReply> reply_;
    QFile file_;
    bool headSeen_ = false;
    bool inReplySignal_ = false;
    std::array<QMetaObject::Connection, 4> connections_;
    clock::TimerHandle answerTimer_;
    clock::TimerHandle stallTimer_;
};

namespace {

// The SHA-256 of a file and its length, read on a worker a block at a time.
struct CheckedDownloadFileDigest {
    QString sha256;
    qint64 length = -1;
};

QCoro::Task<CheckedDownloadFileDigest> checkedDownloadDigestOf(QString path)
{
    auto job = [path] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return CheckedDownloadFileDigest{};
        QCryptographicHash hash(QCryptographicHash::Sha256);
        qint64 length = 0;
        while (true) {
            const QByteArray block = file.read(checkedDownloadLimits::kHashReadBytes);
            if (block.isEmpty()) break;
            hash.addData(block);
            length += block.size();
        }
        return CheckedDownloadFileDigest{QString::fromLatin1(hash.result().toHex()), length};
    };
    co_return co_await runOnWorker(std::move(job));
}

}  // namespace

QCoro::Task<> downloadChecked(QNetworkAccessManager& network, CheckedDownloadRequest request)
{
    const qint64 expectedSize = request.expectedSize;
    const QString expectedSha256 = request.expectedSha256.toLower();
    const QString path = request.filePath;
    const std::optional<qint64> resumeFrom = request.resumeFrom;
    qint64 received = resumeFrom.value_or(0);
    QString digest;
    // A complete partial file is only checked.
    if (!resumeFrom || *resumeFrom < expectedSize) {
        const auto transfer = std::make_shared<CheckedTransfer>(std::move(request), received);
        transfer->start(network);
        co_await transfer->done.future();
        received = transfer->received;
        if (!resumeFrom) digest = QString::fromLatin1(transfer->hash.result().toHex());
    }
    if (received < expectedSize) throw Failure(Failure::Kind::tooShort);
    if (received > expectedSize) throw Failure(Failure::Kind::tooBig);
    if (resumeFrom) {
        // A partial file's earlier bytes were never seen by this transfer: the whole file is hashed.
        const CheckedDownloadFileDigest whole = co_await checkedDownloadDigestOf(path);
        if (whole.length != expectedSize) throw Failure(Failure::Kind::tooShort);
        digest = whole.sha256;
    }
    if (digest != expectedSha256) throw Failure(Failure::Kind::digest);
}

}  // namespace vrex
