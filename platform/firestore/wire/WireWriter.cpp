/*
 * Turns snapshots, documents and plain values into CBOR bytes, appended front to back to one
 * growing buffer. The free functions at the end each make a writer, open any outer map, let the
 * writer recurse through documents, maps and values, and finish with take(). Container heads carry
 * their item count and go out before the items, so each count is worked out first and must match
 * what follows exactly. Growing may move the buffer, so pointers into it hold only until more room
 * is asked for.
 */
#include "platform/firestore/wire/WireWriter.h"

#include "platform/firestore/wire/WireDataCache.h"

#include "platform/firestore/wire/WireMessages.h"

#include <QCborArray>
#include <QCborMap>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace vrex::firestore::wire {

namespace {

// The field names of documents and snapshots, as WireCodec writes them.
const QString kWriterPath = QStringLiteral("path");
const QString kWriterVersion = QStringLiteral("version");
const QString kWriterKept = QStringLiteral("kept");
const QString kWriterData = QStringLiteral("data");
const QString kWriterPending = QStringLiteral("pending");
const QString kWriterServerTimes = QStringLiteral("serverTimes");
const QString kWriterListen = QStringLiteral("listen");
const QString kWriterWhole = QStringLiteral("whole");
const QString kWriterFromCache = QStringLiteral("fromCache");
const QString kWriterDocuments = QStringLiteral("docs");
const QString kWriterChanges = QStringLiteral("changes");
const QString kWriterPendingAt = QStringLiteral("pendingAt");

// A guess of a document's bytes on the wire, to reserve a message's buffer once.
constexpr qsizetype kWriterDocumentGuess = 256;

// Stores the low `bytes` bytes of n, most significant first, by filling from the last position
// backwards: n = 300 in 2 bytes gives 01 2c. Returns the position just past them; the caller has
// already made the room.
char* writerBigEndian(char* at, std::uint64_t n, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i) {
        at[i] = static_cast<char>(n & 0xff);
        n >>= 8;
    }
    return at + bytes;
}

// Copies the UTF-16 units narrowed to bytes; whether all of them were ASCII. Four units a word at
// a time (on little-endian machines): a unit at a time, each store waits on the next load.
bool writerNarrowAscii(char* out, const char16_t* units, qsizetype n)
{
    // Gathers the bits of every unit, so one test at the end replaces a branch per unit.
    std::uint64_t seen = 0;
    qsizetype i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 4 <= n; i += 4) {
            std::uint64_t word;
            std::memcpy(&word, units + i, 8);
            seen |= word;
            // Each unit sits in its own 16-bit lane, and the shifts close the gaps between the low
            // bytes. The text "abcd" is the word 0x0064006300620061, which packs to 0x64636261 and
            // is stored as 61 62 63 64.
            const auto packed = static_cast<std::uint32_t>((word & 0xff) | ((word >> 8) & 0xff00) | ((word >> 16) & 0xff0000)
                                                           | ((word >> 24) & 0xff000000));
            std::memcpy(out + i, &packed, 4);
        }
    }
    // The last zero to three units, or all of them on a big-endian machine.
    for (; i < n; ++i) {
        seen |= units[i];
        out[i] = static_cast<char>(units[i]);
    }
    // A lane passes only with bits 7 to 15 clear, that is, for units below 0x80. On false, `out`
    // holds truncated units that the caller must overwrite.
    return (seen & 0xff80ff80ff80ff80ULL) == 0;
}

}  // namespace

WireWriter::WireWriter(qsizetype reserve, WireDataCache* cache) : cache_(cache)
{
    if (reserve > 0) {
        // Resized rather than reserved: bytes are stored through raw pointers, which may only
        // touch what lies within size(). Without a reserve the pointers stay null and the first
        // write allocates through grow().
        bytes_.resize(reserve);
        out_ = bytes_.data();
        end_ = out_ + bytes_.size();
    }
}

void WireWriter::grow(qsizetype n)
{
    const qsizetype used = out_ ? out_ - bytes_.data() : 0;
    // Doubling keeps the copying of a long message linear overall, used + n covers one item larger
    // than that, and 256 gives an empty buffer a start. With 300 of 300 bytes used and 9 wanted,
    // the size becomes 600.
    bytes_.resize(std::max({bytes_.size() * 2, used + n, qsizetype(256)}));
    // resize() may move the bytes, so both pointers are rebuilt from the offset.
    out_ = bytes_.data() + used;
    end_ = bytes_.data() + bytes_.size();
}

QByteArray WireWriter::take()
{
    // Cuts off the unused room, so the array's size is the message's length.
    bytes_.resize(out_ ? out_ - bytes_.data() : 0);
    out_ = end_ = nullptr;
    return std::move(bytes_);
}

// The top three bits of the first byte hold the major type; the low five hold the number itself
// or, as 24 to 27, say that 1, 2, 4 or 8 bytes of it follow. For a text of 300 bytes, 3 << 5 is
// 0x60, with 25 it becomes 0x79, and 01 2c follows.
char* WireWriter::headAt(char* at, unsigned major, std::uint64_t n)
{
    const auto lead = static_cast<char>(major << 5);
    if (n < 24) {
        *at = static_cast<char>(lead | static_cast<char>(n));
        return at + 1;
    }
    if (n <= 0xff) {
        *at = static_cast<char>(lead | 24);
        return writerBigEndian(at + 1, n, 1);
    }
    if (n <= 0xffff) {
        *at = static_cast<char>(lead | 25);
        return writerBigEndian(at + 1, n, 2);
    }
    if (n <= 0xffffffffULL) {
        *at = static_cast<char>(lead | 26);
        return writerBigEndian(at + 1, n, 4);
    }
    *at = static_cast<char>(lead | 27);
    return writerBigEndian(at + 1, n, 8);
}

void WireWriter::float64(double d)
{
    // Every NaN travels as the one quiet NaN, as a QCborValue holds it.
    if (std::isnan(d)) d = std::numeric_limits<double>::quiet_NaN();
    room(9);
    *out_ = static_cast<char>(0xfb);
    out_ = writerBigEndian(out_ + 1, std::bit_cast<std::uint64_t>(d), 8);
}

void WireWriter::text(const QString& text)
{
    // Most texts are ASCII: their UTF-8 is their UTF-16 narrowed, written in the same pass that
    // finds out. Anything else goes through Qt's encoder, as the stream writer's texts do.
    const qsizetype n = text.size();
    // Enough for the longest head and one byte per unit, the most the ASCII attempt stores, so the
    // buffer cannot move while start and body point into it.
    room(9 + n);
    char* const start = out_;
    char* const body = headAt(start, kMajorText, static_cast<std::uint64_t>(n));
    if (writerNarrowAscii(body, reinterpret_cast<const char16_t*>(text.constData()), n)) {
        out_ = body + n;
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    // Starts over at the head, because it counts bytes and not units. For "é" the attempt wrote
    // 0x61 for one unit, while its UTF-8 takes two bytes: 62 c3 a9.
    out_ = start;
    head(kMajorText, static_cast<std::uint64_t>(utf8.size()));
    raw(utf8.constData(), utf8.size());
}

void WireWriter::bytes(const QByteArray& bytes)
{
    head(kMajorBytes, static_cast<std::uint64_t>(bytes.size()));
    raw(bytes.constData(), bytes.size());
}

void WireWriter::tree(const QCborValue& value)
{
    // The common items written here: Qt's own encoder makes a QBuffer and a stream writer for
    // every call, which costs more than the few items of a request.
    switch (value.type()) {
    case QCborValue::Integer:
        integer(value.toInteger());
        return;
    case QCborValue::String:
        text(value.toString());
        return;
    case QCborValue::ByteArray:
        bytes(value.toByteArray());
        return;
    case QCborValue::Double:
        float64(value.toDouble());
        return;
    case QCborValue::False:
    case QCborValue::True:
        boolean(value.isTrue());
        return;
    case QCborValue::Null:
        null();
        return;
    case QCborValue::Map: {
        const QCborMap map = value.toMap();
        startMap(static_cast<std::uint64_t>(map.size()));
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            tree(it.key());
            tree(it.value());
        }
        return;
    }
    case QCborValue::Array: {
        const QCborArray array = value.toArray();
        startArray(static_cast<std::uint64_t>(array.size()));
        for (const QCborValue& element : array) tree(element);
        return;
    }
    case QCborValue::Tag:
        // A tag's head is followed by exactly one item, the value it marks.
        tag(static_cast<std::uint64_t>(value.tag()));
        tree(value.taggedValue());
        return;
    default: {
        // The rest (undefined, simple values, Qt's extended types) as Qt writes them.
        const QByteArray encoded = value.toCbor();
        // toCbor() gives one complete item, so it can stand wherever a container has counted one.
        raw(encoded.constData(), encoded.size());
        return;
    }
    }
}

namespace {

// Serves both Timestamp and DateTime values, so the bytes do not tell which of the two a value
// was.
void writerTimestamp(WireWriter& w, const Timestamp& t)
{
    w.tag(kTimestampTag);
    w.startArray(2);
    w.integer(t.seconds);
    w.integer(t.nanoseconds);
}

}  // namespace

// Each getIf asks for the type its case has just matched, which is why its result can be
// dereferenced at once. Lists and maps recurse, so the call stack grows with the nesting.
void WireWriter::value(const Value& value)
{
    switch (value.type()) {
    case Value::Type::Null:
        null();
        return;
    case Value::Type::Boolean:
        boolean(*value.getIf<bool>());
        return;
    case Value::Type::Integer:
        integer(*value.getIf<std::int64_t>());
        return;
    case Value::Type::Double:
        float64(*value.getIf<double>());
        return;
    case Value::Type::String:
        text(*value.getIf<QString>());
        return;
    case Value::Type::Bytes:
        bytes(*value.getIf<QByteArray>());
        return;
    case Value::Type::Timestamp:
        writerTimestamp(*this, *value.getIf<Timestamp>());
        return;
    case Value::Type::GeoPoint: {
        const GeoPoint& g = *value.getIf<GeoPoint>();
        tag(kGeoPointTag);
        startArray(2);
        float64(g.latitude);
        float64(g.longitude);
        return;
    }
    case Value::Type::Reference:
        tag(kReferenceTag);
        text(value.getIf<DocumentPathValue>()->path);
        return;
    case Value::Type::DateTime:
        writerTimestamp(*this, Timestamp::fromDateTime(*value.getIf<QDateTime>()));
        return;
    case Value::Type::List: {
        const ValueList& list = *value.getIf<ValueList>();
        startArray(list.size());
        // The parameter hides the method of the same name, hence `this->`.
        for (const Value& element : list) this->value(element);
        return;
    }
    case Value::Type::Map:
        map(*value.getIf<ValueMap>());
        return;
    case Value::Type::FieldValue:
        // Only requests carry transforms: the tree form is simple and cold.
        tree(encodeValue(value));
        return;
    }
    // Reached only by a type outside the cases above. A container has already counted this value,
    // so one item must still go out.
    null();
}

void WireWriter::map(const ValueMap& map)
{
    startMap(static_cast<std::uint64_t>(map.size()));
    for (const auto& [name, element] : map) {
        key(name);
        value(element);
    }
}

void WireWriter::fieldPath(const FieldPath& path)
{
    const QStringList& segments = path.segments();
    startArray(static_cast<std::uint64_t>(segments.size()));
    for (const QString& segment : segments) text(segment);
}

void WireWriter::document(const WireDocument& document)
{
    // A kept document goes without its data even when it has some; the two fields exclude each
    // other.
    const bool withData = !document.kept && document.data;
    // Each term must mirror a branch below, because the map's head promises this many pairs. A
    // document with version 7, data and nothing else gives 1 + 1 + 1 = 3. A new optional field
    // needs both a term here and its branch.
    const std::uint64_t fields = 1 + (document.version != 0) + document.kept + withData + document.hasPendingWrites
                                 + !document.pendingServerTimestamps.empty();
    startMap(fields);
    key(kWriterPath);
    text(document.path);
    if (document.version != 0) {
        key(kWriterVersion);
        integer(document.version);
    }
    if (document.kept) {
        key(kWriterKept);
        boolean(true);
    } else if (withData) {
        key(kWriterData);
        if (cache_) {
            // The cache hands over the whole encoded map, pasted in as the one item the key needs.
            // The local array holds the bytes while raw() reads them.
            const QByteArray data = cache_->encodedData(document.data);
            raw(data.constData(), data.size());
        } else {
            map(*document.data);
        }
    }
    if (document.hasPendingWrites) {
        key(kWriterPending);
        boolean(true);
    }
    if (!document.pendingServerTimestamps.empty()) {
        key(kWriterServerTimes);
        startArray(document.pendingServerTimestamps.size());
        for (const auto& t : document.pendingServerTimestamps) {
            // A pair: the field's path as an array of segments, then the previous value.
            startArray(2);
            fieldPath(t.field);
            value(t.previous);
        }
    }
}

void WireWriter::snapshot(const WireSnapshot& snapshot)
{
    const bool withPending = !snapshot.pendingPositions.empty();
    // Listen, version, docs and changes are written even when the lists are empty, hence the 4. A
    // whole snapshot from the cache with nothing pending has 4 + 1 + 1 = 6 fields.
    const std::uint64_t fields = 4 + snapshot.whole + snapshot.fromCache + snapshot.hasPendingWrites + withPending;
    startMap(fields);
    key(kWriterListen);
    integer(snapshot.listenId);
    key(kWriterVersion);
    integer(snapshot.version);
    if (snapshot.whole) {
        key(kWriterWhole);
        boolean(true);
    }
    if (snapshot.fromCache) {
        key(kWriterFromCache);
        boolean(true);
    }
    if (snapshot.hasPendingWrites) {
        key(kWriterPending);
        boolean(true);
    }
    key(kWriterDocuments);
    startArray(snapshot.documents.size());
    for (const auto& d : snapshot.documents) document(d);
    key(kWriterChanges);
    startArray(snapshot.changes.size());
    for (const auto& c : snapshot.changes) {
        // Here position alone gives the meaning, so the order is part of the format. The type
        // travels as its enum's number: renumbering the enum changes the wire.
        startArray(4);
        integer(static_cast<int>(c.type));
        document(c.document);
        integer(c.oldIndex);
        integer(c.newIndex);
    }
    if (withPending) {
        key(kWriterPendingAt);
        startArray(snapshot.pendingPositions.size());
        for (int position : snapshot.pendingPositions) integer(position);
    }
}

QByteArray encodeSnapshotFrame(const WireSnapshot& snapshot, WireDataCache* cache)
{
    // Three documents and one change reserve 64 + 4 * 256 = 1088 bytes. A guess too low only costs
    // a grow(), and take() trims one too high.
    WireWriter w(64 + static_cast<qsizetype>(snapshot.documents.size() + snapshot.changes.size()) * kWriterDocumentGuess,
                 cache);
    w.startMap(1);
    w.key(key::snapshot);
    w.snapshot(snapshot);
    return w.take();
}

QByteArray encodeDocumentReplyFrame(std::int64_t requestId, const WireDocument& document, WireDataCache* cache)
{
    WireWriter w(64 + kWriterDocumentGuess, cache);
    w.startMap(2);
    w.key(key::re);
    w.integer(requestId);
    w.key(key::ok);
    w.document(document);
    return w.take();
}

QByteArray encodeDocumentBytes(const WireDocument& document, WireDataCache* cache)
{
    WireWriter w(kWriterDocumentGuess, cache);
    w.document(document);
    QByteArray bytes = w.take();
    // Gives back the spare capacity that take() leaves behind, as these bytes may be held for
    // later replies.
    bytes.squeeze();
    return bytes;
}

QByteArray encodeEncodedReplyFrame(std::int64_t requestId, const QByteArray& item)
{
    // 16 bytes cover the envelope: 1 for the map's head, 3 for each two-letter key and at most 9
    // for the id.
    WireWriter w(16 + item.size());
    w.startMap(2);
    w.key(key::re);
    w.integer(requestId);
    w.key(key::ok);
    w.encoded(item);
    return w.take();
}

QByteArray encodeDocumentsReplyFrame(std::int64_t requestId, const std::vector<WireDocument>& documents,
                                     WireDataCache* cache)
{
    WireWriter w(64 + static_cast<qsizetype>(documents.size()) * kWriterDocumentGuess, cache);
    w.startMap(2);
    w.key(key::re);
    w.integer(requestId);
    w.key(key::ok);
    // With no documents this is still written, as an empty array, so the second pair is complete.
    w.startArray(documents.size());
    for (const auto& d : documents) w.document(d);
    return w.take();
}

}  // namespace vrex::firestore::wire
