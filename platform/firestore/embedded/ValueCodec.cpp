/*
 * Turns a document's fields into one byte string and back. The put functions append to a single
 * buffer, with putValue and putMap calling each other for nested values, and Reader walks the
 * bytes with one cursor in the same order. There are no separators, so each put function and its
 * reading counterpart must change together. Lengths and counts are checked against the bytes left
 * before they are used, and bytes that do not fit end in an exception, not in a partial document.
 */
#include "platform/firestore/embedded/ValueCodec.h"

#include "platform/firestore/FirestoreException.h"

#include <bit>
#include <cstring>

namespace vrex::firestore::embedded {

namespace {

// The first byte of each encoding. decodeDocument refuses any other number, so raising it makes
// rows already stored unreadable unless the old layout is still handled.
constexpr char kFormatVersion = 1;

// These numbers are stored and follow from position: a new tag belongs at the end, since inserting
// or reordering would make stored values read as other types.
enum Tag : char {
    TagNull = 0,
    TagFalse,
    TagTrue,
    TagInteger,
    TagDouble,
    TagString,
    TagBytes,
    TagTimestamp,
    TagGeoPoint,
    TagReference,
    TagList,
    TagMap,
};

// Seven bits per byte, lowest first, with the high bit set while more bytes follow: 300 becomes
// 0xAC 0x02, and 127 still fits in one byte.
void putVarint(QByteArray& out, std::uint64_t value)
{
    while (value >= 0x80) {
        out.append(static_cast<char>((value & 0x7f) | 0x80));
        value >>= 7;
    }
    out.append(static_cast<char>(value));
}

// The shifts put the lowest byte first whatever the machine's own order, so the file reads the
// same on any processor.
void putFixed64(QByteArray& out, std::uint64_t value)
{
    char bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xff);
    out.append(bytes, 8);
}

// The length counts UTF-8 bytes, not QString's UTF-16 units: "é" is one unit but is written with
// length 2.
void putText(QByteArray& out, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    putVarint(out, static_cast<std::uint64_t>(utf8.size()));
    out.append(utf8);
}

// Seconds may be negative, which as a varint would take ten bytes, so they have a fixed width.
// Nanoseconds must be 0 to 999,999,999: the reader refuses more, and a negative one turns into a
// huge number here.
void putTimestamp(QByteArray& out, const Timestamp& t)
{
    putFixed64(out, static_cast<std::uint64_t>(t.seconds));
    putVarint(out, static_cast<std::uint64_t>(t.nanoseconds));
}

void putMap(QByteArray& out, const ValueMap& map);

void putValue(QByteArray& out, const Value& value)
{
    switch (value.type()) {
    case Value::Type::Null:
        out.append(TagNull);
        break;
    case Value::Type::Boolean:
        out.append(*value.getIf<bool>() ? TagTrue : TagFalse);
        break;
    case Value::Type::Integer:
        out.append(TagInteger);
        putFixed64(out, static_cast<std::uint64_t>(*value.getIf<std::int64_t>()));
        break;
    case Value::Type::Double:
        out.append(TagDouble);
        // The bits are copied, not converted, so negative zero and NaN payloads survive.
        putFixed64(out, std::bit_cast<std::uint64_t>(*value.getIf<double>()));
        break;
    case Value::Type::String:
        out.append(TagString);
        putText(out, *value.getIf<QString>());
        break;
    case Value::Type::Bytes: {
        const QByteArray& bytes = *value.getIf<QByteArray>();
        out.append(TagBytes);
        putVarint(out, static_cast<std::uint64_t>(bytes.size()));
        out.append(bytes);
        break;
    }
    case Value::Type::Timestamp:
        out.append(TagTimestamp);
        putTimestamp(out, *value.getIf<Timestamp>());
        break;
    // Shares the timestamp tag, so a date-time comes back from decodeDocument as a Timestamp.
    case Value::Type::DateTime:
        out.append(TagTimestamp);
        putTimestamp(out, Timestamp::fromDateTime(*value.getIf<QDateTime>()));
        break;
    case Value::Type::GeoPoint: {
        const GeoPoint& point = *value.getIf<GeoPoint>();
        out.append(TagGeoPoint);
        putFixed64(out, std::bit_cast<std::uint64_t>(point.latitude));
        putFixed64(out, std::bit_cast<std::uint64_t>(point.longitude));
        break;
    }
    case Value::Type::Reference:
        out.append(TagReference);
        putText(out, value.getIf<DocumentPathValue>()->path);
        break;
    case Value::Type::List: {
        const ValueList& list = *value.getIf<ValueList>();
        out.append(TagList);
        putVarint(out, list.size());
        for (const Value& element : list) putValue(out, element);
        break;
    }
    case Value::Type::Map:
        out.append(TagMap);
        putMap(out, *value.getIf<ValueMap>());
        break;
    case Value::Type::FieldValue:
        // An instruction has no stored form. The exception leaves encodeDocument too, so the
        // half-filled buffer is dropped with it.
        throw FirestoreException(ErrorCode::Internal, QStringLiteral("A FieldValue instruction reached storage"));
    }
}

void putMap(QByteArray& out, const ValueMap& map)
{
    putVarint(out, static_cast<std::uint64_t>(map.size()));
    for (const auto& [key, value] : map) {
        putText(out, key);
        putValue(out, value);
    }
}

// Borrows the bytes through a raw pointer, so the array must outlive the reader unchanged. The
// cursor stays between 0 and size_ because each read checks the room left before it moves.
class Reader {
public:
    explicit Reader(const QByteArray& bytes) : data_(bytes.constData()), size_(bytes.size()) {}

    bool atEnd() const { return pos_ == size_; }

    char byte()
    {
        need(1);
        return data_[pos_++];
    }

    std::uint64_t varint()
    {
        std::uint64_t result = 0;
        // Ten groups of seven bits cover 64 bits; a tenth byte that still announces another is
        // refused, so damaged input cannot keep the loop going.
        for (int shift = 0; shift < 64; shift += 7) {
            const auto b = static_cast<unsigned char>(byte());
            result |= static_cast<std::uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return result;
        }
        corrupt();
    }

    std::uint64_t fixed64()
    {
        need(8);
        std::uint64_t value = 0;
        // The cast through unsigned char matters: where char is signed, a byte such as 0x80 would
        // widen to a negative number and set all the higher bits.
        for (int i = 0; i < 8; ++i) value |= static_cast<std::uint64_t>(static_cast<unsigned char>(data_[pos_ + i])) << (8 * i);
        pos_ += 8;
        return value;
    }

    QByteArray raw()
    {
        const std::uint64_t length = varint();
        // Compared while still unsigned: a huge length cast to qsizetype first could turn negative
        // and pass.
        if (length > static_cast<std::uint64_t>(size_ - pos_)) corrupt();
        QByteArray result(data_ + pos_, static_cast<qsizetype>(length));
        pos_ += static_cast<qsizetype>(length);
        return result;
    }

    QString text()
    {
        const std::uint64_t length = varint();
        if (length > static_cast<std::uint64_t>(size_ - pos_)) corrupt();
        QString result = QString::fromUtf8(data_ + pos_, static_cast<qsizetype>(length));
        pos_ += static_cast<qsizetype>(length);
        return result;
    }

    Value value()
    {
        switch (byte()) {
        case TagNull:
            return Value();
        case TagFalse:
            return Value(false);
        case TagTrue:
            return Value(true);
        case TagInteger:
            return Value(static_cast<std::int64_t>(fixed64()));
        case TagDouble:
            return Value(std::bit_cast<double>(fixed64()));
        case TagString:
            return Value(text());
        case TagBytes:
            return Value::bytes(raw());
        case TagTimestamp: {
            const auto seconds = static_cast<std::int64_t>(fixed64());
            const auto nanos = varint();
            if (nanos > 999'999'999) corrupt();
            return Value(Timestamp{seconds, static_cast<std::int32_t>(nanos)});
        }
        case TagGeoPoint: {
            const double latitude = std::bit_cast<double>(fixed64());
            const double longitude = std::bit_cast<double>(fixed64());
            return Value(GeoPoint{latitude, longitude});
        }
        case TagReference:
            return Value(DocumentPathValue{text()});
        case TagList: {
            const std::uint64_t count = varint();
            // Each element takes at least its tag byte, so with 10 bytes left a count of 11 must
            // be false. Checking before reserve keeps a damaged count from asking for enormous
            // memory.
            if (count > static_cast<std::uint64_t>(size_ - pos_)) corrupt();
            ValueList list;
            list.reserve(count);
            for (std::uint64_t i = 0; i < count; ++i) list.push_back(value());
            return Value(std::move(list));
        }
        case TagMap:
            return Value(map());
        default:
            corrupt();
        }
    }

    ValueMap map()
    {
        const std::uint64_t count = varint();
        if (count > static_cast<std::uint64_t>(size_ - pos_)) corrupt();
        ValueMap result;
        for (std::uint64_t i = 0; i < count; ++i) {
            // The key is read in its own statement because C++ does not fix the order in which
            // arguments are evaluated; reading both inside the insert call could take the value
            // first.
            QString key = text();
            result.insert(key, value());
        }
        return result;
    }

    [[noreturn]] static void corrupt()
    {
        throw FirestoreException(ErrorCode::DataLoss, QStringLiteral("A stored document cannot be read"));
    }

private:
    void need(qsizetype n) const
    {
        // Subtracting from the size avoids the overflow that adding n to the position could cause.
        if (size_ - pos_ < n) corrupt();
    }

    const char* data_;
    qsizetype size_;
    qsizetype pos_ = 0;
};

}  // namespace

// An empty map gives two bytes, the version and a zero count.
QByteArray encodeDocument(const ValueMap& fields)
{
    QByteArray out;
    out.reserve(64);
    out.append(kFormatVersion);
    putMap(out, fields);
    return out;
}

ValueMap decodeDocument(const QByteArray& bytes)
{
    Reader reader(bytes);
    if (reader.byte() != kFormatVersion) Reader::corrupt();
    ValueMap fields = reader.map();
    // Bytes left after the outermost map mean the counts do not match the data, so the whole
    // document is refused.
    if (!reader.atEnd()) Reader::corrupt();
    return fields;
}

}  // namespace vrex::firestore::embedded
