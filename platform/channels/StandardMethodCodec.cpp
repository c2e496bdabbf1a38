/*
 * Turns method calls and replies into byte messages and back, leaving each value to the message
 * codec and adding only the framing around it. The decoders must read in exactly the order the
 * encoders write, since nothing in the bytes names a field. Each decoder uses one reader and one
 * budget for the whole message and requires the reader to be at the end before it returns a
 * result.
 */
#include "platform/channels/StandardMethodCodec.h"

namespace vrex::channels {

namespace {
constexpr std::uint8_t kSuccessEnvelope = 0;
constexpr std::uint8_t kErrorEnvelope = 1;
}  // namespace

MethodResponse MethodResponse::success(EncodableValue value)
{
    MethodResponse r;
    r.kind_ = Kind::Success;
    r.value_ = std::move(value);
    return r;
}

MethodResponse MethodResponse::error(QString code, EncodableValue message, EncodableValue details)
{
    MethodResponse r;
    r.kind_ = Kind::Error;
    r.error_ = MethodError{std::move(code), std::move(message), std::move(details)};
    return r;
}

MethodResponse MethodResponse::notImplemented()
{
    // The default kind is NotImplemented, so a default-constructed response is already the
    // complete answer.
    return MethodResponse{};
}

QString MethodResponse::errorMessage() const
{
    return error_.message.toText().value_or(QString());
}

const StandardMethodCodec& StandardMethodCodec::instance()
{
    static const StandardMethodCodec codec;
    return codec;
}

QByteArray StandardMethodCodec::encodeMethodCall(const MethodCall& call) const
{
    QByteArray out;
    ByteWriter writer(out);
    codec_.writeValue(writer, EncodableValue(call.method));
    codec_.writeValue(writer, call.arguments);
    return out;
}

MethodCall StandardMethodCodec::decodeMethodCall(const QByteArray& message) const
{
    ByteReader reader(message);
    DecodeBudget budget(codec_.decodedByteLimit());
    if (!StandardMessageCodec::nextIsText(reader)) throw CodecError("a method call must start with the method name");
    // The peek above is what allows the dereference: toText() gives an optional, which holds a
    // value only for a text.
    QString method = *codec_.readValue(reader, budget).toText();
    EncodableValue arguments = codec_.readValue(reader, budget);
    if (!reader.atEnd()) throw CodecError("bytes left after the method call");
    return MethodCall{std::move(method), std::move(arguments)};
}

QByteArray StandardMethodCodec::encodeResponse(const MethodResponse& response) const
{
    QByteArray out;
    // Leaves before any byte is written, because zero bytes is how decodeResponse() recognises
    // this kind. A success without a useful value still carries its envelope byte, so the two
    // cannot be confused.
    if (response.isNotImplemented()) return out;
    ByteWriter writer(out);
    if (response.isSuccess()) {
        writer.writeByte(kSuccessEnvelope);
        codec_.writeValue(writer, response.value());
    } else {
        writer.writeByte(kErrorEnvelope);
        codec_.writeValue(writer, EncodableValue(response.error().code));
        codec_.writeValue(writer, response.error().message);
        codec_.writeValue(writer, response.error().details);
    }
    return out;
}

MethodResponse StandardMethodCodec::decodeResponse(const QByteArray& reply) const
{
    // Has to come before readByte(), since an empty reply is a valid answer with no envelope to
    // read.
    if (reply.isEmpty()) return MethodResponse::notImplemented();
    ByteReader reader(reply);
    DecodeBudget budget(codec_.decodedByteLimit());
    const std::uint8_t envelope = reader.readByte();
    MethodResponse response;
    if (envelope == kSuccessEnvelope) {
        response = MethodResponse::success(codec_.readValue(reader, budget));
    } else if (envelope == kErrorEnvelope) {
        // Each field is checked for its kind before it is read.
        if (!StandardMessageCodec::nextIsText(reader)) throw CodecError("an error envelope needs a text code");
        QString code = *codec_.readValue(reader, budget).toText();
        if (!StandardMessageCodec::nextIsText(reader) && !StandardMessageCodec::nextIsNull(reader)) {
            throw CodecError("an error message must be text or null");
        }
        // Message and details are read in separate statements because the evaluation order of
        // function arguments is unspecified; read inside the error() call, they could end up
        // swapped.
        EncodableValue message = codec_.readValue(reader, budget);
        EncodableValue details = codec_.readValue(reader, budget);
        response = MethodResponse::error(std::move(code), std::move(message), std::move(details));
    } else {
        throw CodecError("unknown reply envelope");
    }
    if (!reader.atEnd()) throw CodecError("bytes left after the reply");
    return response;
}

}  // namespace vrex::channels
