#pragma once

#include "platform/channels/EncodableValue.h"
#include "platform/channels/MessageLimit.h"

#include <QByteArray>
#include <QByteArrayView>
#include <stdexcept>

namespace vrex::channels {

// Bytes that do not decode to a value: truncated, an unknown type tag, bad text, trailing bytes,
// nesting deeper than the codec accepts, or more in memory than its limit allows.
class CodecError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ByteReader;
class ByteWriter;

// What decoding one message may still take in memory. Every value is charged what it will occupy
// before it is made, so a small message cannot unpack into a huge one.
class DecodeBudget {
public:
    explicit DecodeBudget(std::size_t limit) : left_(limit) {}

    // Takes the bytes from what is left; throws CodecError when that is less.
    void spend(std::size_t bytes);
    void spendEach(std::size_t count, std::size_t bytesEach);

private:
    std::size_t left_;
};

// The standard binary message codec: one type byte per value, sizes in one, three or five bytes,
// typed data aligned to its element size, little-endian numbers.
class StandardMessageCodec {
public:
    StandardMessageCodec() = default;
    // Refuses a message that would take more than decodedByteLimit bytes in memory once decoded.
    explicit StandardMessageCodec(std::size_t decodedByteLimit) : decodedByteLimit_(decodedByteLimit) {}

    // The codec with the default limit.
    static const StandardMessageCodec& instance();

    std::size_t decodedByteLimit() const { return decodedByteLimit_; }

    QByteArray encodeMessage(const EncodableValue& value) const;
    // Throws CodecError on malformed bytes and on a message over the limit. An empty message decodes
    // to null.
    EncodableValue decodeMessage(const QByteArray& message) const;

    // Used by the method codec, which writes several values one after another and reads them
    // against one budget for the whole message (of this codec's limit).
    void writeValue(ByteWriter& writer, const EncodableValue& value) const;
    EncodableValue readValue(ByteReader& reader, DecodeBudget& budget) const;
    // The kind of the next value, seen without reading it: a caller that expects a text refuses
    // anything else before it costs anything.
    static bool nextIsText(const ByteReader& reader);
    static bool nextIsNull(const ByteReader& reader);

    // Nesting deeper than this is refused, so hostile input cannot exhaust the stack.
    static constexpr int kMaxDepth = 256;

private:
    EncodableValue readValueAtDepth(ByteReader& reader, DecodeBudget& budget, int depth) const;

    std::size_t decodedByteLimit_ = kDefaultDecodedMessageLimit;
};

class ByteWriter {
public:
    explicit ByteWriter(QByteArray& out) : out_(out) {}
    void writeByte(std::uint8_t byte);
    void writeBytes(const void* data, std::size_t length);
    void writeSize(std::size_t size);
    void writeAlignment(std::size_t alignment);
    template <typename T>
    void writeNumber(T value) { writeBytes(&value, sizeof(T)); }

private:
    QByteArray& out_;
};

class ByteReader {
public:
    explicit ByteReader(const QByteArray& in) : in_(in) {}
    std::uint8_t readByte();
    std::uint8_t peekByte() const;
    void readBytes(void* out, std::size_t length);
    // The next bytes where they lie in the message, valid as long as the message.
    QByteArrayView readView(std::size_t length);
    std::size_t readSize();
    void readAlignment(std::size_t alignment);
    template <typename T>
    T readNumber()
    {
        T value;
        readBytes(&value, sizeof(T));
        return value;
    }
    bool atEnd() const { return position_ >= static_cast<std::size_t>(in_.size()); }
    std::size_t remaining() const { return static_cast<std::size_t>(in_.size()) - position_; }

private:
    const QByteArray& in_;
    std::size_t position_ = 0;
};

}  // namespace vrex::channels
