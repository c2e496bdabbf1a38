#pragma once

#include "platform/channels/EncodableValue.h"
#include "platform/channels/StandardMessageCodec.h"

namespace vrex::channels {

struct MethodCall {
    QString method;
    EncodableValue arguments;
};

struct MethodError {
    QString code;
    EncodableValue message;  // a text or null
    EncodableValue details;
};

// The answer to a call: a value, an error, or "not implemented" (the empty reply).
class MethodResponse {
public:
    enum class Kind { Success, Error, NotImplemented };

    static MethodResponse success(EncodableValue value = {});
    static MethodResponse error(QString code, EncodableValue message = {}, EncodableValue details = {});
    static MethodResponse notImplemented();

    Kind kind() const { return kind_; }
    bool isSuccess() const { return kind_ == Kind::Success; }
    bool isError() const { return kind_ == Kind::Error; }
    bool isNotImplemented() const { return kind_ == Kind::NotImplemented; }
    const EncodableValue& value() const { return value_; }
    const MethodError& error() const { return error_; }
    // The error's message as text, empty when it has none.
    QString errorMessage() const;

private:
    Kind kind_ = Kind::NotImplemented;
    EncodableValue value_;
    MethodError error_;
};

// A call is the method name followed by its one argument; a success envelope is byte 0 and the value;
// an error envelope is byte 1, code, message and details; not-implemented is the empty reply.
class StandardMethodCodec {
public:
    StandardMethodCodec() = default;
    // Refuses a call or reply that would take more than decodedByteLimit bytes once decoded, all its
    // values together.
    explicit StandardMethodCodec(std::size_t decodedByteLimit) : codec_(decodedByteLimit) {}

    // The codec with the default limit.
    static const StandardMethodCodec& instance();

    std::size_t decodedByteLimit() const { return codec_.decodedByteLimit(); }

    QByteArray encodeMethodCall(const MethodCall& call) const;
    // Throws CodecError; a call that does not start with its name is refused before anything else
    // of it is read.
    MethodCall decodeMethodCall(const QByteArray& message) const;

    QByteArray encodeResponse(const MethodResponse& response) const;
    MethodResponse decodeResponse(const QByteArray& reply) const;  // throws CodecError

private:
    StandardMessageCodec codec_;
};

}  // namespace vrex::channels
