#include "core/holds/detect/HoldDetectNative.h"

#include "core/holds/detect/HoldDetectErrors.h"
#include "platform/async/Completer.h"
#include "platform/channels/BinaryMessenger.h"
#include "platform/channels/StandardMethodCodec.h"

namespace vrex {

namespace {

const QString kHoldDetectChannelName = QStringLiteral("com.vrex.sk/holddetect");

// The app side's messenger while attached. The app only calls the host on this channel, so no
// handler is set.
channels::BinaryMessenger*& holdDetectNativeMessenger()
{
    static channels::BinaryMessenger* messenger = nullptr;
    return messenger;
}

}  // namespace

void HoldDetectNative::init(channels::BinaryMessenger& messenger)
{
    auto& attached = holdDetectNativeMessenger();
    if (!attached) attached = &messenger;
}

void HoldDetectNative::detach() { holdDetectNativeMessenger() = nullptr; }

bool HoldDetectNative::isInitialised() { return holdDetectNativeMessenger() != nullptr; }

namespace {

// Sends the call; the task gives the host's reply. Only the reply handler keeps the completer, not
// the coroutine that waits: a call the host drops unanswered fails with BrokenPromise instead of
// waiting for good.
QCoro::Task<channels::EncodableValue> holdDetectAsk(const QByteArray& encodedCall)
{
    Completer<channels::EncodableValue> reply;
    if (channels::BinaryMessenger* messenger = holdDetectNativeMessenger()) {
        messenger->send(kHoldDetectChannelName, encodedCall, [reply](const QByteArray& bytes) {
            channels::MethodResponse response;
            try {
                response = channels::StandardMethodCodec::instance().decodeResponse(bytes);
            } catch (const channels::CodecError& e) {
                reply.completeError(std::make_exception_ptr(HoldDetectReplyError(QString::fromUtf8(e.what()))));
                return;
            }
            if (response.isSuccess()) {
                reply.complete(response.value());
            } else if (response.isError()) {
                reply.completeError(
                    std::make_exception_ptr(HoldDetectChannelError(response.error().code, response.errorMessage())));
            } else {
                reply.completeError(std::make_exception_ptr(HoldDetectChannelMissing()));
            }
        });
    } else {
        reply.completeError(std::make_exception_ptr(HoldDetectChannelMissing()));
    }
    return reply.future();
}

}  // namespace

QCoro::Task<channels::EncodableValue> HoldDetectNative::detect(QByteArray encodedCall)
{
    auto answer = holdDetectAsk(encodedCall);
    encodedCall = QByteArray();
    bool dropped = false;
    channels::EncodableValue value;
    try {
        value = co_await answer;
    } catch (const BrokenPromise&) {
        dropped = true;
    }
    // A host that went without answering has no channel any more.
    if (dropped) throw HoldDetectChannelMissing();
    co_return value;
}

}  // namespace vrex
