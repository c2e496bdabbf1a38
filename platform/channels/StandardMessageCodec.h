#pragma once

#include "platform/channels/EncodableValue.h"

#include <QByteArray>
#include <stdexcept>

namespace vrex::channels {

// Bytes that do not decode to a value: truncated, an unknown type tag, bad text, trailing bytes,
// or nesting deeper than the codec accepts.
class CodecError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ByteReader;
class ByteWriter;

// The standard binary message codec: one type byte per value, sizes in one, three or five bytes,
// typed data aligned to its element size, little-endian numbers.
class StandardMessageCodec {
public:
    static const StandardMessageCodec& instance();

    QByteArray encodeMessage(const EncodableValue& value) const;
    // Throws CodecError on malformed bytes. An empty message decodes to null.
    EncodableValue decodeMessage(const QByteArray& message) const;

    // Used by the method codec, which writes several values one after another.
    void writeValue(ByteWriter& writer, const EncodableValue& value) const;
    EncodableValue readValue(ByteReader& reader) const;

    // Nesting deeper than this is refused, so hostile input cannot exhaust the stack.
    static constexpr int kMaxDepth = 256;

private:
    EncodableValue readValueAtDepth(ByteReader& reader, int depth) const;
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
    void readBytes(void* out, std::size_t length);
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
