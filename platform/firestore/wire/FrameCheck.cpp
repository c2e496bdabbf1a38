/*
 * Converts between frame bytes and CBOR maps. Decoding first walks the bytes with a streaming
 * reader that refuses malformed or oversized content, then lets Qt build the tree, and finally
 * mends texts in frames that contain the bytes of a UTF-8 byte-order mark. The order matters,
 * because building and mending work on content whose nesting and lengths the first walk has
 * already bounded. Encoding passes the map to WireWriter.
 */
#include "platform/firestore/wire/FrameCheck.h"

#include "platform/firestore/wire/WireWriter.h"

#include <QCborArray>
#include <QCborStreamReader>
#include <QCborStreamWriter>
#include <QCborValue>
#include <QStringDecoder>

#include <cstdint>
#include <limits>
#include <optional>

namespace vrex::firestore::wire {

namespace {

// Walks the frame by recursion and keeps no values, only the reader's place and a running cost of
// the maps seen.
class WireFrameChecker {
public:
    WireFrameChecker(const QByteArray& frame, const FrameLimits& limits)
        : reader_(frame), total_(frame.size()), limits_(limits)
    {
    }

    void checkWhole()
    {
        // The outer map is level 1, so with a depth limit of 64 it may have 63 levels of
        // containers or tags inside it.
        if (reader_.type() != QCborStreamReader::Map) fail(QStringLiteral("a message is a map"));
        item(0);
        if (reader_.lastError() != QCborError::NoError) fail(reader_.lastError().toString());
        // The reader stops after one complete item, so an offset short of the size means that
        // something follows it.
        if (reader_.currentOffset() != total_) fail(QStringLiteral("bytes after the message"));
    }

private:
    [[noreturn]] static void fail(const QString& why) { throw DecodeError(QStringLiteral("malformed frame: ") + why); }

    qsizetype remaining() const { return total_ - static_cast<qsizetype>(reader_.currentOffset()); }

    void checkReader()
    {
        if (reader_.lastError() != QCborError::NoError) fail(reader_.lastError().toString());
    }

    // Consumes exactly one item with its content and leaves the reader on the one after it; the
    // container loop below depends on that.
    void item(int depth)
    {
        checkReader();
        switch (reader_.type()) {
        case QCborStreamReader::UnsignedInteger:
            // CBOR's unsigned integers reach 2^64 - 1, but values are held as signed 64-bit
            // integers, which end at 2^63 - 1.
            if (reader_.toUnsignedInteger() > static_cast<quint64>(std::numeric_limits<std::int64_t>::max()))
                fail(QStringLiteral("integer out of range"));
            reader_.next();
            break;
        case QCborStreamReader::NegativeInteger:
        {
            // Qt hands over the magnitude (0 standing for 2^64): below the smallest 64-bit
            // integer past 2^63.
            const auto magnitude = static_cast<quint64>(reader_.toNegativeInteger());
            // For example, -1 arrives as 1 and -2^63 as exactly 2^63, which both pass; one further
            // down is refused.
            if (magnitude == 0 || magnitude > (quint64(1) << 63)) fail(QStringLiteral("integer out of range"));
        }
            reader_.next();
            break;
        case QCborStreamReader::ByteArray:
        case QCborStreamReader::String: {
            const bool text = reader_.isString();
            // Must come before the read, which would make room for the declared length. A text
            // sent in chunks declares no total and is bounded by the frame itself.
            if (reader_.isLengthKnown() && reader_.length() > static_cast<quint64>(remaining()))
                fail(QStringLiteral("a length past the frame's end"));
            // Qt wants strings read until EndOfString, which also moves the reader past them, so
            // there is no next() here. Reading text also finds invalid UTF-8.
            for (;;) {
                if (text) {
                    auto chunk = reader_.readString();
                    if (chunk.status == QCborStreamReader::EndOfString) break;
                    if (chunk.status != QCborStreamReader::Ok) fail(QStringLiteral("bad text"));
                } else {
                    auto chunk = reader_.readByteArray();
                    if (chunk.status == QCborStreamReader::EndOfString) break;
                    if (chunk.status != QCborStreamReader::Ok) fail(QStringLiteral("bad bytes"));
                }
            }
            break;
        }
        case QCborStreamReader::Array:
        case QCborStreamReader::Map: {
            // Checked before going down, so the limit bounds the recursion as well.
            if (depth + 1 > limits_.maxDepth) fail(QStringLiteral("nested too deeply"));
            const bool map = reader_.isMap();
            // Every element takes at least one byte (a map entry two).
            if (reader_.isLengthKnown() && reader_.length() > static_cast<quint64>(remaining()) / (map ? 2 : 1))
                fail(QStringLiteral("a length past the frame's end"));
            if (!reader_.enterContainer()) fail(QStringLiteral("bad container"));
            // Stays 0 for arrays, which therefore add nothing to the map cost.
            qsizetype entries = 0;
            while (reader_.hasNext()) {
                item(depth + 1);
                if (map) {
                    if (!reader_.hasNext()) fail(QStringLiteral("a key without a value"));
                    item(depth + 1);
                    // Counting during the walk also covers maps that declare no length.
                    if (++entries > limits_.maxMapFields) fail(QStringLiteral("a map of too many fields"));
                }
                checkReader();
            }
            // A map of 5,000 fields adds 25,000,000, half of the default limit. Inner maps are
            // added before the map that holds them.
            mapWork_ += double(entries) * double(entries);
            if (mapWork_ > limits_.maxMapWork) fail(QStringLiteral("maps too large together"));
            checkReader();
            if (!reader_.leaveContainer()) fail(QStringLiteral("bad container end"));
            break;
        }
        case QCborStreamReader::Tag:
            if (depth + 1 > limits_.maxDepth) fail(QStringLiteral("nested too deeply"));
            // A tag is no container to enter: next() steps onto its content, which is then read as
            // one item, a level deeper.
            reader_.next();
            if (!reader_.hasNext() && reader_.type() == QCborStreamReader::Invalid) fail(QStringLiteral("a tag without content"));
            item(depth + 1);
            break;
        case QCborStreamReader::SimpleType:
            // CBOR's "undefined" is refused here too.
            if (!reader_.isFalse() && !reader_.isTrue() && !reader_.isNull()) fail(QStringLiteral("unknown simple value"));
            reader_.next();
            break;
        case QCborStreamReader::Float16:
        case QCborStreamReader::Float:
        case QCborStreamReader::Double:
            reader_.next();
            break;
        case QCborStreamReader::Invalid:
        default:
            fail(reader_.lastError() != QCborError::NoError ? reader_.lastError().toString()
                                                            : QStringLiteral("unexpected item"));
        }
        // The reader reports a failed next() only through its last error.
        checkReader();
    }

    QCborStreamReader reader_;
    qsizetype total_;
    FrameLimits limits_;
    double mapWork_ = 0;
};

// Qt's CBOR tree hands its texts out through a UTF-8 decoder that drops a leading byte-order
// mark, so "\uFEFFx" would arrive as "x". Only frames that hold the mark's bytes somewhere pay:
// each text's bytes are written again (by one writer, into one buffer) and the texts that begin
// with the mark, and the containers above them, are rebuilt; the rest of the tree is kept.
class FrameMarkKeeper {
public:
    FrameMarkKeeper() : writer_(&bytes_) {}

    // The value with its texts as sent, or nothing when it holds no text that begins with the mark.
    std::optional<QCborValue> repaired(const QCborValue& value)
    {
        switch (value.type()) {
        case QCborValue::String:
            return repairedText(value);
        case QCborValue::Array: {
            const QCborArray in = value.toArray();
            std::optional<QCborArray> out;
            for (qsizetype i = 0; i < in.size(); ++i) {
                std::optional<QCborValue> element = repaired(in.at(i));
                // The array is copied at its first mended element; one without any is kept as it
                // is.
                if (element && !out) out = in;
                if (element) (*out)[i] = *element;
            }
            if (!out) return std::nullopt;
            return QCborValue(*out);
        }
        case QCborValue::Map: {
            const QCborMap in = value.toMap();
            bool changed = false;
            // Built anew rather than edited, since a mended key changes the key itself.
            QCborMap out;
            for (auto it = in.constBegin(); it != in.constEnd(); ++it) {
                std::optional<QCborValue> key = repaired(it.key());
                std::optional<QCborValue> element = repaired(it.value());
                changed = changed || key || element;
                const QCborValue k = key ? *key : it.key();
                // A map holding a key twice keeps its form, for its reader to refuse.
                if (out.contains(k)) return std::nullopt;
                out.insert(k, element ? *element : it.value());
            }
            if (!changed) return std::nullopt;
            return QCborValue(out);
        }
        case QCborValue::Tag: {
            std::optional<QCborValue> content = repaired(value.taggedValue());
            if (!content) return std::nullopt;
            return QCborValue(value.tag(), *content);
        }
        default:
            return std::nullopt;
        }
    }

private:
    std::optional<QCborValue> repairedText(const QCborValue& value)
    {
        // The buffer grows from text to text, so this text's encoding starts where the last one
        // ended.
        const qsizetype from = bytes_.size();
        value.toCbor(writer_);
        const QByteArrayView cbor = QByteArrayView(bytes_).sliced(from);
        // The low five bits of a CBOR head give the length itself below 24; 24 to 27 say that 1,
        // 2, 4 or 8 length bytes follow. A text of 300 bytes has 25, so its head takes 1 + 2 = 3
        // bytes.
        const int info = static_cast<unsigned char>(cbor.front()) & 0x1f;
        const QByteArrayView utf8 = cbor.sliced(info < 24 ? 1 : 1 + (qsizetype(1) << (info - 24)));
        if (!utf8.startsWith("\xef\xbb\xbf")) return std::nullopt;
        // ConvertInitialBom makes the decoder keep the mark as a character instead of dropping it.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        return QCborValue(QString(decoder.decode(utf8)));
    }

    // Declared before `writer_`, which holds its address, so the buffer is built first and
    // destroyed last.
    QByteArray bytes_;
    QCborStreamWriter writer_;
};

}  // namespace

QCborMap decodeFrame(const QByteArray& frame, const FrameLimits& limits)
{
    if (frame.isEmpty()) throw DecodeError(QStringLiteral("malformed frame: empty"));
    if (frame.size() > limits.maxBytes) throw DecodeError(QStringLiteral("malformed frame: too large"));
    // Must precede fromCbor, which builds the tree without knowing these limits.
    WireFrameChecker(frame, limits).checkWhole();
    QCborParserError error;
    const QCborValue value = QCborValue::fromCbor(frame, &error);
    if (error.error != QCborError::NoError || !value.isMap())
        throw DecodeError(QStringLiteral("malformed frame: ") + error.errorString());
    // The search may also hit inside a byte string or in the middle of a text; then nothing is
    // mended and the tree is used as parsed.
    if (frame.contains("\xef\xbb\xbf")) {
        if (std::optional<QCborValue> repaired = FrameMarkKeeper().repaired(value)) return repaired->toMap();
    }
    return value.toMap();
}

QByteArray encodeFrame(const QCborMap& message)
{
    WireWriter writer(64);
    writer.tree(QCborValue(message));
    return writer.take();
}

}  // namespace vrex::firestore::wire
