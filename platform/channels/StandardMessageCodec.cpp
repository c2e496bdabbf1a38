/*
 * Writes channel values as tagged bytes and reads them back. A value starts with a one-byte tag,
 * followed, depending on its kind, by a size, padding and the content; lists and maps nest by
 * recursion. When reading, a size is checked against the bytes left and charged to the message's
 * DecodeBudget before memory is taken for it, and a breach throws CodecError. Writer and reader
 * must agree on tags, sizes and padding, which is counted from the start of the message.
 */
#include "platform/channels/StandardMessageCodec.h"

#include <QStringDecoder>

#include <cstring>

namespace vrex::channels {

namespace {

// Typed lists are copied between memory and message without swapping bytes, so the machine's order
// has to be that of the wire.
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the wire format is little-endian");

// These numbers are the wire format, so changing one breaks exchange with a side that uses the old
// one. kLargeInt is known only to be refused with a message of its own.
enum Tag : std::uint8_t {
    kNull = 0,
    kTrue = 1,
    kFalse = 2,
    kInt32 = 3,
    kInt64 = 4,
    kLargeInt = 5,
    kFloat64 = 6,
    kString = 7,
    kUInt8List = 8,
    kInt32List = 9,
    kInt64List = 10,
    kFloat64List = 11,
    kList = 12,
    kMap = 13,
    kFloat32List = 14,
};

// The padding follows the size because the size itself varies in length. Two 32-bit integers at
// the start of a message: tag at 0, size at 1, two bytes of padding, data from 4 to 11.
template <typename T>
void writeTypedList(ByteWriter& writer, Tag tag, const std::vector<T>& data)
{
    writer.writeByte(tag);
    writer.writeSize(data.size());
    writer.writeAlignment(sizeof(T));
    writer.writeBytes(data.data(), data.size() * sizeof(T));
}

// What decoded values occupy, charged before each is made. A heap block costs its bytes and the
// allocator's bookkeeping beside them; a value's own slot is charged by whatever holds it.
constexpr std::size_t kHeapBlockOverhead = 2 * sizeof(void*);
constexpr std::size_t kValueSlotBytes = sizeof(EncodableValue);
// A map entry is a tree node of its own: colour and three links, then the key and the value.
constexpr std::size_t kMapEntryBytes = 4 * sizeof(void*) + 2 * kValueSlotBytes + kHeapBlockOverhead;

// An empty container allocates no block and costs nothing; with 8-byte pointers, a payload of 8
// bytes costs 24.
std::size_t heapBlockBytes(std::size_t payload)
{
    return payload == 0 ? 0 : payload + kHeapBlockOverhead;
}

// UTF-8 becomes UTF-16 of at most one unit per byte, with a terminator, behind Qt's array header.
std::size_t decodedTextBytes(std::size_t utf8Length)
{
    return utf8Length == 0 ? 0 : heapBlockBytes(sizeof(QArrayData) + (utf8Length + 1) * sizeof(char16_t));
}

template <typename T>
std::vector<T> readTypedList(ByteReader& reader, DecodeBudget& budget)
{
    const std::size_t count = reader.readSize();
    // Skipped even for a count of 0, since the writer pads empty lists too.
    reader.readAlignment(sizeof(T));
    // Dividing avoids a product that might overflow: with 10 bytes left and 4-byte elements, 10 /
    // 4 = 2, so a count of 3 is refused.
    if (count > reader.remaining() / sizeof(T)) throw CodecError("typed data longer than the message");
    budget.spend(heapBlockBytes(count * sizeof(T)));
    std::vector<T> data(count);
    reader.readBytes(data.data(), count * sizeof(T));
    return data;
}

QString readText(ByteReader& reader, DecodeBudget& budget)
{
    const std::size_t length = reader.readSize();
    if (length > reader.remaining()) throw CodecError("text longer than the message");
    // Charged by the byte length, as the number of UTF-16 units is not known before decoding; text
    // beyond ASCII is charged more than it takes.
    budget.spend(decodedTextBytes(length));
    // Decoded straight from the message, without a copy. Overlong forms, surrogates and code points
    // past U+10FFFF are errors; a leading U+FEFF is part of the text, as it was when encoded.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // The decoder returns a proxy, and the conversion to QString does the work. With auto the text
    // would stay undecoded, and hasError below would have nothing to report.
    QString text = decoder.decode(reader.readView(length));
    if (decoder.hasError()) throw CodecError("text is not valid UTF-8");
    return text;
}

}  // namespace

void DecodeBudget::spend(std::size_t bytes)
{
    // Checked before subtracting, because the unsigned remainder would wrap round to a huge
    // budget.
    if (bytes > left_) throw CodecError("the message would take more memory than its limit allows once decoded");
    left_ -= bytes;
}

void DecodeBudget::spendEach(std::size_t count, std::size_t bytesEach)
{
    // Division again keeps the product from overflowing: with 100 bytes left at 48 each, 100 / 48
    // = 2, so two pass and three are refused.
    if (bytesEach != 0 && count > left_ / bytesEach) {
        throw CodecError("the message would take more memory than its limit allows once decoded");
    }
    left_ -= count * bytesEach;
}

void ByteWriter::writeByte(std::uint8_t byte)
{
    out_.append(static_cast<char>(byte));
}

void ByteWriter::writeBytes(const void* data, std::size_t length)
{
    out_.append(static_cast<const char*>(data), static_cast<qsizetype>(length));
}

// Sizes up to 253 fit in one byte; 254 and 255 are markers for a 16-bit or 32-bit size. So 253
// takes one byte, 254 takes three (the marker, then the number) and 70000 takes five.
void ByteWriter::writeSize(std::size_t size)
{
    if (size < 254) {
        writeByte(static_cast<std::uint8_t>(size));
    } else if (size <= 0xffff) {
        writeByte(254);
        writeNumber(static_cast<std::uint16_t>(size));
    } else {
        if (size > 0xffffffffu) throw CodecError("value too large for the message format");
        writeByte(255);
        writeNumber(static_cast<std::uint32_t>(size));
    }
}

void ByteWriter::writeAlignment(std::size_t alignment)
{
    // Counted from the start of the buffer: at 13 bytes with an alignment of 8, 13 % 8 = 5, so 3
    // zeros bring it to 16.
    const std::size_t mod = static_cast<std::size_t>(out_.size()) % alignment;
    if (mod != 0) out_.append(static_cast<qsizetype>(alignment - mod), '\0');
}

std::uint8_t ByteReader::readByte()
{
    if (atEnd()) throw CodecError("message ended early");
    return static_cast<std::uint8_t>(in_.at(static_cast<qsizetype>(position_++)));
}

std::uint8_t ByteReader::peekByte() const
{
    if (atEnd()) throw CodecError("message ended early");
    return static_cast<std::uint8_t>(in_.at(static_cast<qsizetype>(position_)));
}

// The view points into the message and is valid only as long as those bytes are.
QByteArrayView ByteReader::readView(std::size_t length)
{
    if (length > remaining()) throw CodecError("message ended early");
    const QByteArrayView view(in_.constData() + position_, static_cast<qsizetype>(length));
    position_ += length;
    return view;
}

void ByteReader::readBytes(void* out, std::size_t length)
{
    if (length > remaining()) throw CodecError("message ended early");
    // An empty vector may hand over a null pointer, which memcpy does not allow even for a length
    // of 0.
    if (length > 0) std::memcpy(out, in_.constData() + position_, length);
    position_ += length;
}

std::size_t ByteReader::readSize()
{
    const std::uint8_t first = readByte();
    // A small size in one of the longer forms is accepted as well.
    if (first < 254) return first;
    if (first == 254) return readNumber<std::uint16_t>();
    return readNumber<std::uint32_t>();
}

void ByteReader::readAlignment(std::size_t alignment)
{
    const std::size_t mod = position_ % alignment;
    if (mod == 0) return;
    const std::size_t skip = alignment - mod;
    if (skip > remaining()) throw CodecError("message ended early");
    position_ += skip;
}

const StandardMessageCodec& StandardMessageCodec::instance()
{
    static const StandardMessageCodec codec;
    return codec;
}

QByteArray StandardMessageCodec::encodeMessage(const EncodableValue& value) const
{
    // Starts empty, so that padding is counted from the first byte of the message, as the reader
    // counts it.
    QByteArray out;
    ByteWriter writer(out);
    writeValue(writer, value);
    return out;
}

EncodableValue StandardMessageCodec::decodeMessage(const QByteArray& message) const
{
    // Empty bytes read as null, although an encoded null is one byte, its tag.
    if (message.isEmpty()) return {};
    ByteReader reader(message);
    // One budget serves the whole message, so many small nested values add up against the same
    // limit.
    DecodeBudget budget(decodedByteLimit_);
    EncodableValue value = readValue(reader, budget);
    if (!reader.atEnd()) throw CodecError("bytes left after the value");
    return value;
}

void StandardMessageCodec::writeValue(ByteWriter& writer, const EncodableValue& value) const
{
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                writer.writeByte(kNull);
            } else if constexpr (std::is_same_v<T, bool>) {
                writer.writeByte(v ? kTrue : kFalse);
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                // Integers in the 32-bit range take 5 bytes instead of 9; the reader widens them
                // again, so the receiver sees no difference.
                if (v >= INT32_MIN && v <= INT32_MAX) {
                    writer.writeByte(kInt32);
                    writer.writeNumber(static_cast<std::int32_t>(v));
                } else {
                    writer.writeByte(kInt64);
                    writer.writeNumber(v);
                }
            } else if constexpr (std::is_same_v<T, double>) {
                writer.writeByte(kFloat64);
                // Unlike a 64-bit integer, a double is aligned: at the start of a message it takes
                // the tag, 7 bytes of padding and 8 of data.
                writer.writeAlignment(8);
                writer.writeNumber(v);
            } else if constexpr (std::is_same_v<T, QString>) {
                const QByteArray utf8 = v.toUtf8();
                writer.writeByte(kString);
                writer.writeSize(static_cast<std::size_t>(utf8.size()));
                writer.writeBytes(utf8.constData(), static_cast<std::size_t>(utf8.size()));
            } else if constexpr (std::is_same_v<T, std::vector<std::uint8_t>>) {
                writeTypedList(writer, kUInt8List, v);
            } else if constexpr (std::is_same_v<T, std::vector<std::int32_t>>) {
                writeTypedList(writer, kInt32List, v);
            } else if constexpr (std::is_same_v<T, std::vector<std::int64_t>>) {
                writeTypedList(writer, kInt64List, v);
            } else if constexpr (std::is_same_v<T, std::vector<float>>) {
                writeTypedList(writer, kFloat32List, v);
            } else if constexpr (std::is_same_v<T, std::vector<double>>) {
                writeTypedList(writer, kFloat64List, v);
            } else if constexpr (std::is_same_v<T, EncodableList>) {
                writer.writeByte(kList);
                writer.writeSize(v.size());
                for (const auto& item : v) writeValue(writer, item);
            } else {
                writer.writeByte(kMap);
                // Counts entries, not values: a map of size 2 is followed by four values, each key
                // before its item.
                writer.writeSize(v.size());
                for (const auto& [key, item] : v) {
                    writeValue(writer, key);
                    writeValue(writer, item);
                }
            }
        },
        static_cast<const EncodableVariant&>(value));
}

EncodableValue StandardMessageCodec::readValue(ByteReader& reader, DecodeBudget& budget) const
{
    // No list or map has paid for the outermost value's slot, so it is charged here.
    budget.spend(kValueSlotBytes);
    return readValueAtDepth(reader, budget, 0);
}

// Looks at the tag without consuming it, so the value can still be read afterwards; throws at the
// end of the message.
bool StandardMessageCodec::nextIsText(const ByteReader& reader)
{
    return reader.peekByte() == kString;
}

bool StandardMessageCodec::nextIsNull(const ByteReader& reader)
{
    return reader.peekByte() == kNull;
}

// Charges what the value holds beyond its own slot (texts, typed data, elements, entries).
EncodableValue StandardMessageCodec::readValueAtDepth(ByteReader& reader, DecodeBudget& budget, int depth) const
{
    // Bounds the recursion: a list within a list costs only two bytes a level, so a short message
    // could otherwise use up the stack.
    if (depth > kMaxDepth) throw CodecError("values nested too deeply");
    const std::uint8_t tag = reader.readByte();
    switch (tag) {
    case kNull:
        return {};
    case kTrue:
        return true;
    case kFalse:
        return false;
    case kInt32:
        return std::int64_t{reader.readNumber<std::int32_t>()};
    case kInt64:
        return reader.readNumber<std::int64_t>();
    case kFloat64:
        reader.readAlignment(8);
        return reader.readNumber<double>();
    case kString:
        return readText(reader, budget);
    case kUInt8List:
        return readTypedList<std::uint8_t>(reader, budget);
    case kInt32List:
        return readTypedList<std::int32_t>(reader, budget);
    case kInt64List:
        return readTypedList<std::int64_t>(reader, budget);
    case kFloat32List:
        return readTypedList<float>(reader, budget);
    case kFloat64List:
        return readTypedList<double>(reader, budget);
    case kList: {
        const std::size_t count = reader.readSize();
        // Every element takes at least one byte: a larger count cannot be honest.
        if (count > reader.remaining()) throw CodecError("list longer than the message");
        // Pays for all the slots before the reserve below; the elements then charge only what they
        // hold beyond them.
        budget.spendEach(count, kValueSlotBytes);
        if (count != 0) budget.spend(kHeapBlockOverhead);
        EncodableList list;
        list.reserve(count);
        for (std::size_t i = 0; i < count; ++i) list.push_back(readValueAtDepth(reader, budget, depth + 1));
        return list;
    }
    case kMap: {
        const std::size_t count = reader.readSize();
        // A key and an item take at least one byte each, so 9 bytes left allow 4 entries at most.
        if (count > reader.remaining() / 2) throw CodecError("map longer than the message");
        budget.spendEach(count, kMapEntryBytes);
        EncodableMap map;
        for (std::size_t i = 0; i < count; ++i) {
            // Read in separate statements, since C++ does not fix the order in which function
            // arguments are evaluated and the key comes first in the message.
            EncodableValue key = readValueAtDepth(reader, budget, depth + 1);
            EncodableValue item = readValueAtDepth(reader, budget, depth + 1);
            // For a repeated key the last item wins; the charge for the earlier entry is not given
            // back.
            map.insert_or_assign(std::move(key), std::move(item));
        }
        return map;
    }
    case kLargeInt:
        throw CodecError("arbitrary-precision integers are not supported");
    // An unknown tag cannot be skipped, because the length of what follows is not known.
    default:
        throw CodecError("unknown type tag " + std::to_string(tag));
    }
}

}  // namespace vrex::channels
