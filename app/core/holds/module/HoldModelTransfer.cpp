/*
 * Streams one HTTP GET into a partial file, resuming where that file ends. start() ties three
 * reply signals to steps: onHead checks the status and opens the file, onChunks drains the reply's
 * buffer into it, and onFinished drains the rest and completes `done`. Each step runs under a
 * guard that turns an exception into a failed `done`, and a stall timer covers silence. Apart from
 * destruction, an ending runs shutdown() before it completes `done`, so a listener finds the file
 * closed. The object must be owned by a shared_ptr, because the callbacks reach it through a weak
 * one.
 */
#include "core/holds/module/HoldModelTransfer.h"

#include "platform/clock/Clock.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>

#include <array>

namespace vrex {

namespace holdModelTransferLimits {
constexpr qint64 kChunkBytes = 256 * 1024;
constexpr qint64 kReplyBuffer = 2 * 1024 * 1024;
// A server that says nothing, or stops sending, for this long has failed.
constexpr std::chrono::milliseconds kStallTimeout{30'000};
}  // namespace holdModelTransferLimits

struct HoldModelTransfer::State {
    Request request;
    // Cleared by shutdown(), so code that has called out to the owner must test it again.
    QPointer<QNetworkReply> reply;
    QFile file;
    // Set once the status is accepted and the file is open; nothing is written before that.
    bool headSeen = false;
    // True while a step runs; shutdown() reads it to decide whether the reply may be aborted.
    bool inReplySignal = false;
    std::array<QMetaObject::Connection, 3> connections;
    clock::TimerHandle stallTimer;
};

HoldModelTransfer::HoldModelTransfer(Request request) : s_(std::make_unique<State>())
{
    s_->request = std::move(request);
}

HoldModelTransfer::~HoldModelTransfer()
{
    // A reply is left here only when the transfer is dropped midway. The signals are cut first
    // because abort() emits finished() itself. `done` stays uncompleted on this path.
    if (s_->reply) {
        for (const auto& connection : s_->connections) QObject::disconnect(connection);
        if (!s_->reply->isFinished()) s_->reply->abort();
        s_->reply->deleteLater();
    }
}

qint64 HoldModelTransfer::have() const
{
    return s_->request.have;
}

namespace {

// Runs one step of a reply signal; what it throws ends the transfer with that error.
template <typename Step>
void holdModelTransferGuarded(const std::shared_ptr<HoldModelTransfer>& self, bool& inSignal, Step step,
                              const std::function<void(std::exception_ptr)>& fail)
{
    // A signal that arrives after the ending must not touch the reply or the file again.
    if (self->done.isCompleted()) return;
    inSignal = true;
    try {
        step();
    } catch (...) {
        fail(std::current_exception());
    }
    // Cleared only after fail(), whose shutdown() still has to see that a reply signal is running.
    inSignal = false;
}

// The first byte of a "Content-Range: bytes a-b/c" answer, or -1.
qint64 holdModelRangeStart(const QByteArray& header)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*bytes\\s+(\\d+)-"));
    const auto match = pattern.match(QString::fromLatin1(header));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

}  // namespace

void HoldModelTransfer::start(QNetworkAccessManager& network)
{
    QNetworkRequest httpRequest(s_->request.url);
    httpRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // Ranges address the stored bytes, not a decoded form of them.
    httpRequest.setRawHeader("Accept-Encoding", "identity");
    if (s_->request.have > 0) httpRequest.setRawHeader("Range", "bytes=" + QByteArray::number(s_->request.have) + "-");
    s_->reply = network.get(httpRequest);
    // A full buffer makes Qt pause reading from the network, so a slow disk cannot let the body
    // pile up in memory.
    s_->reply->setReadBufferSize(holdModelTransferLimits::kReplyBuffer);

    const std::weak_ptr<HoldModelTransfer> weak = weak_from_this();
    const auto fail = [weak](std::exception_ptr error) {
        const auto self = weak.lock();
        if (!self || self->done.isCompleted()) return;
        // The file is closed before the error goes out, so whoever receives it can reopen or
        // delete the partial file.
        self->shutdown();
        self->done.completeError(error);
    };
    // Whether the file may be written: the status is known and acceptable.
    const auto onHead = [weak] {
        const auto self = weak.lock();
        State& s = *self->s_;
        // All three signals lead here; the first one that finds a status decides.
        if (s.headSeen) return;
        const QVariant status = s.reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // No status yet is no error at this point; onFinished fails the transfer if none ever
        // came.
        if (!status.isValid()) return;
        const int code = status.toInt();
        if (code != 200 && code != 206) throw HoldModuleFailure(QStringLiteral("http"));
        QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Append;
        if (code == 200 && s.request.have > 0) {
            // The server ignored the range: start again from an empty partial file.
            mode = QIODevice::WriteOnly | QIODevice::Truncate;
            s.request.have = 0;
        } else if (code == 206 && holdModelRangeStart(s.reply->rawHeader("Content-Range")) != s.request.have) {
            // Appending is right only when the answer starts at the file's end. With have at 1000,
            // "bytes 1000-4999/5000" passes, while "bytes 0-4999/5000" yields 0 and a missing
            // header yields -1, and both fail.
            throw HoldModuleFailure(QStringLiteral("http"));
        }
        s.file.setFileName(s.request.partPath);
        if (!s.file.open(mode, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            throw std::runtime_error("cannot write the partial model file");
        }
        s.headSeen = true;
    };
    const auto armStall = [weak, fail] {
        const auto self = weak.lock();
        if (!self) return;
        self->s_->stallTimer = clock::Clock::current().singleShot(holdModelTransferLimits::kStallTimeout, [fail] {
            fail(std::make_exception_ptr(std::runtime_error("the model download stalled")));
        });
    };
    const auto onChunks = [weak, onHead, armStall] {
        const auto self = weak.lock();
        State& s = *self->s_;
        onHead();
        if (!s.headSeen) return;
        // onBytes may call close(), which completes `done` and clears the reply, so both are
        // tested before each pass. With 600 KiB waiting, the passes take 256, 256 and 88 KiB.
        while (!self->done.isCompleted() && s.reply && s.reply->bytesAvailable() > 0) {
            if (s.request.cancelled && s.request.cancelled()) throw HoldModuleFailure(QStringLiteral("cancelled"));
            const QByteArray chunk = s.reply->read(qMin(s.reply->bytesAvailable(), holdModelTransferLimits::kChunkBytes));
            if (chunk.isEmpty()) break;
            if (s.file.write(chunk) != chunk.size()) throw std::runtime_error("cannot write the partial model file");
            // Counted only after the whole chunk was accepted, so the total follows what the file
            // holds.
            s.request.have += chunk.size();
            if (s.request.onBytes) s.request.onBytes(s.request.have);
            // More than the manifest announced: no point in taking the rest.
            if (s.request.have > s.request.size) throw HoldModuleFailure(QStringLiteral("size"));
        }
        armStall();
    };
    const auto onFinished = [weak, onHead, onChunks] {
        const auto self = weak.lock();
        State& s = *self->s_;
        onHead();
        if (!s.headSeen) {
            if (s.reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
                throw HoldModuleFailure(QStringLiteral("http"));
            }
            throw std::runtime_error("the model download failed: " + s.reply->errorString().toStdString());
        }
        // The reply can finish with bytes still buffered. They are written before its error is
        // judged, so a broken download keeps them for the next Range request.
        onChunks();
        if (self->done.isCompleted()) return;
        if (s.reply->error() != QNetworkReply::NoError) {
            throw std::runtime_error("the model download broke off: " + s.reply->errorString().toStdString());
        }
        // A late write error must show here: shutdown() flushes too but ignores the result.
        if (!s.file.flush()) throw std::runtime_error("cannot write the partial model file");
        self->shutdown();
        // Success means that the body ended without an error; a total below request.size is not
        // checked here.
        self->done.complete();
    };
    const auto guarded = [weak, fail](auto step) {
        return [weak, fail, step] {
            // The lock is held for the whole step, which is why the steps use their own
            // weak.lock() untested.
            const auto self = weak.lock();
            if (!self) return;
            holdModelTransferGuarded(self, self->s_->inReplySignal, step, fail);
        };
    };
    s_->connections = {
        QObject::connect(s_->reply, &QNetworkReply::metaDataChanged, s_->reply, guarded(onHead)),
        QObject::connect(s_->reply, &QNetworkReply::readyRead, s_->reply, guarded(onChunks)),
        QObject::connect(s_->reply, &QNetworkReply::finished, s_->reply, guarded(onFinished)),
    };
    // Armed before any answer, so a server that never replies also ends the transfer.
    armStall();
}

void HoldModelTransfer::close()
{
    shutdown();
    if (!done.isCompleted()) done.completeError(std::make_exception_ptr(HoldModuleFailure(QStringLiteral("cancelled"))));
}

void HoldModelTransfer::shutdown()
{
    s_->stallTimer.cancel();
    if (s_->reply) {
        QNetworkReply* reply = s_->reply;
        // Cleared before the abort, so nothing called from there can reach the dying reply through
        // the state.
        s_->reply.clear();
        for (const auto& connection : s_->connections) QObject::disconnect(connection);
        // Inside one of its own signals the reply ends with its deletion: aborting it there races
        // with an error Qt may already have queued.
        if (!s_->inReplySignal && !reply->isFinished()) reply->abort();
        reply->deleteLater();
    }
    if (s_->file.isOpen()) {
        s_->file.flush();
        s_->file.close();
    }
}

}  // namespace vrex
