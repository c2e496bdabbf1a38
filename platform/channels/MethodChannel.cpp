/*
 * Turns method calls and their answers into bytes on one named channel, and back. Both the reply
 * callback and the call handler are wrapped, so that they receive decoded objects. Encoding uses
 * the shared codec, decoding the channel's own, which carries the messenger's limit. The wrappers
 * copy what they need, so they keep working after the MethodChannel itself is gone.
 */
#include "platform/channels/MethodChannel.h"

#include "platform/channels/ChannelsLogging.h"

namespace vrex::channels {

struct MethodResult::State {
    BinaryMessenger::Reply reply;
    bool answered = false;

    void send(const MethodResponse& response)
    {
        if (answered) return;
        // Set before the reply runs, so an answer given from inside it is dropped as well.
        answered = true;
        if (reply) reply(StandardMethodCodec::instance().encodeResponse(response));
    }

    ~State()
    {
        if (!answered) send(MethodResponse::success());
    }
};

MethodResult::MethodResult(BinaryMessenger::Reply reply) : state_(std::make_shared<State>())
{
    state_->reply = std::move(reply);
}

void MethodResult::success(EncodableValue value) const
{
    state_->send(MethodResponse::success(std::move(value)));
}

void MethodResult::error(const QString& code, const QString& message, EncodableValue details) const
{
    state_->send(MethodResponse::error(code, EncodableValue(message), std::move(details)));
}

void MethodResult::notImplemented() const
{
    state_->send(MethodResponse::notImplemented());
}

void MethodResult::respond(const MethodResponse& response) const
{
    state_->send(response);
}

bool MethodResult::answered() const
{
    return state_->answered;
}

// Keeps a reference, so the messenger must outlive the channel; its limit is read once, here.
MethodChannel::MethodChannel(BinaryMessenger& messenger, QString name)
    : messenger_(messenger), name_(std::move(name)), codec_(messenger.decodedMessageLimit())
{
}

void MethodChannel::invokeMethod(const QString& method, const EncodableValue& arguments,
                                 ResponseCallback onResponse) const
{
    const QByteArray message = StandardMethodCodec::instance().encodeMethodCall({method, arguments});
    if (!onResponse) {
        messenger_.send(name_, message);
        return;
    }
    messenger_.send(name_, message, [codec = codec_, onResponse = std::move(onResponse)](const QByteArray& reply) {
        MethodResponse response;
        try {
            response = codec.decodeResponse(reply);
        } catch (const CodecError& e) {
            response = MethodResponse::error(QStringLiteral("malformed-reply"),
                                             EncodableValue(QString::fromUtf8(e.what())));
        }
        // Outside the try block, so a CodecError thrown by the callback is not mistaken for a
        // malformed reply.
        onResponse(response);
    });
}

void MethodChannel::setMethodCallHandler(Handler handler) const
{
    if (!handler) {
        // The empty handler is passed on unwrapped: a wrapper would count as a handler, and
        // callers would no longer get the empty reply that means not implemented.
        messenger_.setMessageHandler(name_, {});
        return;
    }
    messenger_.setMessageHandler(
        name_, [codec = codec_, name = name_, handler = std::move(handler)](const QByteArray& message,
                                                                          BinaryMessenger::Reply reply) {
            // Made before decoding, so that a refused call can be answered through it.
            MethodResult result(std::move(reply));
            MethodCall call;
            try {
                call = codec.decodeMethodCall(message);
            } catch (const CodecError& e) {
                qCWarning(lcChannels) << "refused a call on" << name << "of" << message.size() << "bytes:" << e.what();
                result.error(QStringLiteral("malformed-call"), QString::fromUtf8(e.what()));
                return;
            }
            handler(call, std::move(result));
        });
}

}  // namespace vrex::channels
