#pragma once

#include "platform/firestore/wire/WireCodec.h"

#include <QByteArray>

#include <cstdint>
#include <cstring>
#include <vector>

// The channel's hot messages written straight to bytes, with no QCborValue tree and no stream
// writer in between. The bytes are exactly those of the tree encoders in WireCodec (same items,
// same order, same forms: the shortest head for every integer, length and tag, doubles as 8-byte
// floats), so either side may use either.
namespace vrex::firestore::wire {

class WireDataCache;

class WireWriter {
public:
    // `reserve`: the bytes expected, so a large message grows its buffer seldom.
    // `cache`: where documents' data are taken from once written (null: written every time).
    explicit WireWriter(qsizetype reserve = 0, WireDataCache* cache = nullptr);
    WireWriter(const WireWriter&) = delete;
    WireWriter& operator=(const WireWriter&) = delete;

    // Definite-length containers: exactly `count` items (a map: `count` key and value pairs) follow.
    void startMap(std::uint64_t count) { head(kMajorMap, count); }
    void startArray(std::uint64_t count) { head(kMajorArray, count); }
    void tag(std::uint64_t number) { head(kMajorTag, number); }
    void integer(std::int64_t n)
    {
        // A negative n travels as -1 - n under its own major type.
        if (n >= 0) head(kMajorUnsigned, static_cast<std::uint64_t>(n));
        else head(kMajorNegative, ~static_cast<std::uint64_t>(n));
    }
    void boolean(bool b) { byte(b ? 0xf5 : 0xf4); }
    void null() { byte(0xf6); }
    void float64(double d);
    void text(const QString& text);
    void bytes(const QByteArray& bytes);
    // A field name or a message key.
    void key(const QString& name) { text(name); }

    void value(const Value& value);
    void map(const ValueMap& map);
    void fieldPath(const FieldPath& path);
    void document(const WireDocument& document);
    void snapshot(const WireSnapshot& snapshot);
    // Any value the tree encoders built (the cold answers).
    void tree(const QCborValue& value);
    // One whole item written before (encodeDocumentBytes), as it was.
    void encoded(const QByteArray& item) { raw(item.constData(), item.size()); }

    QByteArray take();

private:
    static constexpr unsigned kMajorUnsigned = 0;
    static constexpr unsigned kMajorNegative = 1;
    static constexpr unsigned kMajorBytes = 2;
    static constexpr unsigned kMajorText = 3;
    static constexpr unsigned kMajorArray = 4;
    static constexpr unsigned kMajorMap = 5;
    static constexpr unsigned kMajorTag = 6;

    // Room for `n` more bytes at out_.
    void room(qsizetype n)
    {
        if (end_ - out_ < n) grow(n);
    }
    void grow(qsizetype n);
    void byte(unsigned b)
    {
        room(1);
        *out_++ = static_cast<char>(b);
    }
    // A head of at most 9 bytes: the major type and its number in the shortest form.
    void head(unsigned major, std::uint64_t n)
    {
        room(9);
        out_ = headAt(out_, major, n);
    }
    static char* headAt(char* at, unsigned major, std::uint64_t n);
    void raw(const char* data, qsizetype size)
    {
        room(size);
        if (size > 0) std::memcpy(out_, data, static_cast<std::size_t>(size));
        out_ += size;
    }

    // The buffer holds bytes_.size() bytes of room, of which [data, out_) are written.
    QByteArray bytes_;
    char* out_ = nullptr;
    char* end_ = nullptr;
    WireDataCache* cache_ = nullptr;
};

// {"snap": snapshot}
QByteArray encodeSnapshotFrame(const WireSnapshot& snapshot, WireDataCache* cache = nullptr);
// {"re": id, "ok": document}
QByteArray encodeDocumentReplyFrame(std::int64_t requestId, const WireDocument& document, WireDataCache* cache = nullptr);
// {"re": id, "ok": [documents]}
QByteArray encodeDocumentsReplyFrame(std::int64_t requestId, const std::vector<WireDocument>& documents,
                                     WireDataCache* cache = nullptr);
// A document's bytes alone, to be sent again in replies as they are.
QByteArray encodeDocumentBytes(const WireDocument& document, WireDataCache* cache = nullptr);
// {"re": id, "ok": item}, the item's bytes written before.
QByteArray encodeEncodedReplyFrame(std::int64_t requestId, const QByteArray& item);

}  // namespace vrex::firestore::wire
