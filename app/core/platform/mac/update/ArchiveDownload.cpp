#include "core/platform/mac/update/ArchiveDownload.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/AppStrings.h"
#include "core/platform/mac/update/MacUpdateException.h"
#include "core/platform/mac/update/UpdateAddress.h"
#include "core/platform/mac/update/UpdateMessages.h"
#include "platform/async/Completer.h"
#include "platform/clock/Clock.h"

#include <QCryptographicHash>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <array>
#include <memory>

namespace vrex {

namespace {

// Bytes taken from the reply at a time, and what Qt may buffer for us: the archive never sits in
// memory whole.
constexpr qint64 kArchiveChunkBytes = 256 * 1024;
constexpr qint64 kArchiveReplyBuffer = 4 * 1024 * 1024;

// A failure before the server answered: no network at all, or no connection to this server.
MacUpdateException connectFailure(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return updateFailure(&l10n::AppLocalizations::updErrOffline);
    default:
        return updateFailure(&l10n::AppLocalizations::updErrConnect);
    }
}

// One transfer, driven by the reply's signals and two timers on the app's clock.
class ArchiveTransfer : public std::enable_shared_from_this<ArchiveTransfer> {
public:
    explicit ArchiveTransfer(ArchiveDownloadRequest request) : request_(std::move(request)) {}

    void start(QNetworkAccessManager& network)
    {
        QNetworkRequest httpRequest(request_.url);
        // Redirects are followed only to addresses an update may come from.
        httpRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
        httpRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        reply_ = network.get(httpRequest);
        reply_->setReadBufferSize(kArchiveReplyBuffer);

        const std::weak_ptr<ArchiveTransfer> weak = weak_from_this();
        const auto self = shared_from_this();
        connections_ = {
            QObject::connect(reply_, &QNetworkReply::redirected, reply_,
                             [self](const QUrl& target) { self->guarded([&] { self->onRedirect(target); }); }),
            QObject::connect(reply_, &QNetworkReply::metaDataChanged, reply_, [self] { self->guarded([&] { self->onHead(); }); }),
            QObject::connect(reply_, &QNetworkReply::readyRead, reply_, [self] { self->guarded([&] { self->onChunks(); }); }),
            QObject::connect(reply_, &QNetworkReply::finished, reply_, [self] { self->guarded([&] { self->onFinished(); }); }),
        };
        responseTimer_ = clock::Clock::current().singleShot(kUpdateResponseTimeout, [weak] {
            if (const auto transfer = weak.lock()) transfer->fail(updateFailure(&l10n::AppLocalizations::updErrTimeout));
        });
    }

    Completer<void> done;
    std::int64_t received = 0;
    QCryptographicHash hash{QCryptographicHash::Sha256};

private:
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
        if (!isAllowedUpdateAddress(target)) throw updateFailure(&l10n::AppLocalizations::updErrConnect);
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
        responseTimer_.cancel();
        if (status.toInt() != 200) {
            throw MacUpdateException(AppStrings::current()->updErrDownloadStatus(status.toInt()));
        }
        // An announced length above the expected size needs no bytes to be refused.
        const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > request_.expectedSize) {
            throw updateFailure(&l10n::AppLocalizations::updErrTooBig);
        }
        file_.setFileName(request_.targetPath);
        if (!file_.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            throw std::runtime_error("could not create the update archive: " + file_.errorString().toStdString());
        }
        armChunkTimer();
    }

    void onChunks()
    {
        onHead();
        if (!headSeen_) return;
        while (!done.isCompleted() && reply_->bytesAvailable() > 0) {
            const QByteArray chunk = reply_->read(qMin(reply_->bytesAvailable(), kArchiveChunkBytes));
            if (chunk.isEmpty()) break;
            received += chunk.size();
            if (received > request_.expectedSize) throw updateFailure(&l10n::AppLocalizations::updErrTooBig);
            if (file_.write(chunk) != chunk.size()) {
                throw std::runtime_error("could not write the update archive: " + file_.errorString().toStdString());
            }
            hash.addData(chunk);
            if (request_.progress) {
                MacUpdateProgress progress;
                if (request_.expectedSize > 0)
                    progress.fraction = static_cast<double>(received) / static_cast<double>(request_.expectedSize);
                request_.progress(progress);
            }
        }
        armChunkTimer();
    }

    void onFinished()
    {
        onHead();
        if (!headSeen_) {
            const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            if (status.isValid()) throw MacUpdateException(AppStrings::current()->updErrDownloadStatus(status.toInt()));
            throw connectFailure(reply_->error());
        }
        onChunks();
        if (done.isCompleted()) return;
        if (reply_->error() != QNetworkReply::NoError) throw updateFailure(&l10n::AppLocalizations::updErrInterrupted);
        if (!file_.flush()) {
            throw std::runtime_error("could not write the update archive: " + file_.errorString().toStdString());
        }
        finish();
        done.complete();
    }

    void armChunkTimer()
    {
        const std::weak_ptr<ArchiveTransfer> weak = weak_from_this();
        chunkTimer_ = clock::Clock::current().singleShot(kUpdateChunkTimeout, [weak] {
            if (const auto transfer = weak.lock()) transfer->fail(updateFailure(&l10n::AppLocalizations::updErrInterrupted));
        });
    }

    void fail(const MacUpdateException& error) { failWith(std::make_exception_ptr(error)); }

    void failWith(std::exception_ptr error)
    {
        if (done.isCompleted()) return;
        finish();
        done.completeError(error);
    }

    // Stops timers and signals, drops the connection and closes the file.
    void finish()
    {
        responseTimer_.cancel();
        chunkTimer_.cancel();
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
        file_.close();
    }

    ArchiveDownloadRequest request_;
    QPointer<QNetworkReply> reply_;
    QFile file_;
    bool headSeen_ = false;
    bool inReplySignal_ = false;
    std::array<QMetaObject::Connection, 4> connections_;
    clock::TimerHandle responseTimer_;
    clock::TimerHandle chunkTimer_;
};

}  // namespace

QCoro::Task<> downloadUpdateArchive(QNetworkAccessManager& network, ArchiveDownloadRequest request)
{
    const std::int64_t expectedSize = request.expectedSize;
    const QString expectedSha256 = request.expectedSha256.toLower();
    const auto transfer = std::make_shared<ArchiveTransfer>(std::move(request));
    transfer->start(network);
    co_await transfer->done.future();

    if (transfer->received != expectedSize) throw updateFailure(&l10n::AppLocalizations::updErrIncomplete);
    const QString digest = QString::fromLatin1(transfer->hash.result().toHex());
    if (digest != expectedSha256) throw updateFailure(&l10n::AppLocalizations::updErrHashMismatch);
}

}  // namespace vrex
