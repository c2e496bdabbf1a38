/*
 * Turns a received CBOR frame into values in one pass over its bytes, then shapes those values
 * into documents, snapshots and errors. The first stage walks the items recursively, holds
 * lengths, depth and map sizes to the frame's limits while it builds, and shares repeated short
 * texts through a table that lives as long as the reading of one frame. The second stage checks
 * that fields have the expected types; for documents and snapshots it moves texts and maps out of
 * its input, which is spent afterwards. Both stages report bad input by throwing DecodeError.
 */
#include "platform/firestore/wire/WireReader.h"

#include <QStringDecoder>
#include <QtEndian>
#include <QtCore/qfloat16.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <vector>

namespace vrex::firestore::wire {

namespace {

// For bytes that break the encoding or its limits; readerMessageFail is for well-formed values of
// the wrong shape. Callers rely on it not returning: they use lengths and pointers right after a
// check.
[[noreturn]] void readerFail(const QString& why)
{
    throw DecodeError(QStringLiteral("malformed frame: ") + why);
}

// Field names and short values repeat through a list of documents: each distinct one is decoded
// (and its UTF-8 checked) once per frame and shares one QString after that. An open table of
// hashes (small, so its probes stay in cache) over the texts, keyed by their bytes, which stay in
// the frame while it is read; sized to the frame.
class WireTextInterner {
public:
    // Longest text, in bytes, that textOf looks up here; longer ones are decoded each time they
    // occur.
    static constexpr qsizetype kLongest = 48;

    // Slots double from 16 until they reach a quarter of the frame's bytes or 16384. A frame of
    // 1000 bytes gets 256 slots, and so room for 64 texts.
    explicit WireTextInterner(qsizetype frameBytes)
    {
        std::size_t slots = 16;
        while (slots < 16384 && qsizetype(slots) < frameBytes / 4) slots *= 2;
        slots_.assign(slots, 0);
        // The slot count is a power of two, so masking a hash with slots - 1 gives its first slot.
        mask_ = slots - 1;
        // A quarter full at most: the texts met once (paths, names) are looked up in vain, and
        // vain probes run to a free slot.
        maxEntries_ = slots / 4;
        entries_.reserve(std::min<std::size_t>(maxEntries_, 256));
    }

    // The text of these bytes if seen before, else null (and `slot` where it would go).
    const QString* find(const unsigned char* bytes, qsizetype size, std::uint32_t hash, std::size_t& slot) const
    {
        // Linear probing with wrap-around. It ends because remember() stops at a quarter of the
        // slots, so there is a free one to meet.
        for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
            const std::uint64_t s = slots_[i];
            if (s == 0) {
                slot = i;
                return nullptr;
            }
            // The stored hash is compared first, so a differing text is mostly passed over without
            // touching its entry or the frame. Equal hashes still need size and bytes to match.
            if (std::uint32_t(s >> 32) != hash) continue;
            const Entry& e = entries_[std::uint32_t(s) - 1];
            if (e.size == size && std::memcmp(e.bytes, bytes, static_cast<std::size_t>(size)) == 0) return &e.text;
        }
    }

    // The slot must come from a find() that returned null, with nothing remembered since;
    // otherwise it could overwrite another text's slot.
    void remember(std::size_t slot, const unsigned char* bytes, qsizetype size, std::uint32_t hash, const QString& text)
    {
        if (entries_.size() >= maxEntries_) return;  // full enough: the table keeps its free slots
        entries_.push_back(Entry{bytes, size, text});
        // Stored after the push, the number is the entry's index plus one, so a used slot is not 0
        // even for a hash of 0.
        slots_[slot] = (std::uint64_t(hash) << 32) | std::uint64_t(entries_.size());
    }

    // Whole words at a time, the last one overlapping the one before: the texts are short, and
    // a byte-by-byte hash is a chain of multiplies.
    static std::uint32_t hashOf(const unsigned char* bytes, qsizetype size)
    {
        std::uint64_t h = 0x9e3779b97f4a7c15ULL ^ std::uint64_t(size);
        const auto mix = [&h](std::uint64_t word) {
            h = (h ^ word) * 0xff51afd7ed558ccdULL;
            h ^= h >> 32;
        };
        if (size >= 8) {
            // Twelve bytes are mixed as bytes 0-7 and then 4-11; exactly eight skip the loop and
            // are mixed once.
            qsizetype i = 0;
            for (; i + 8 < size; i += 8) mix(wordAt(bytes + i));
            mix(wordAt(bytes + size - 8));
        } else if (size >= 4) {
            // Two four-byte reads cover the text and overlap below eight: five bytes give 0-3 and
            // 1-4.
            std::uint32_t low;
            std::uint32_t high;
            std::memcpy(&low, bytes, 4);
            std::memcpy(&high, bytes + size - 4, 4);
            mix(low | (std::uint64_t(high) << 32));
        } else if (size > 0) {
            // First, middle and last byte cover lengths one to three. A single byte is taken three
            // times, and the size in the seed tells it from a longer run of the same byte.
            mix(bytes[0] | (std::uint64_t(bytes[size / 2]) << 8) | (std::uint64_t(bytes[size - 1]) << 16));
        }
        h ^= h >> 29;
        return std::uint32_t(h);
    }

private:
    static std::uint64_t wordAt(const unsigned char* bytes)
    {
        std::uint64_t word;
        // Copied because a text may start at an address not aligned for a 64-bit read. The word
        // follows the machine's byte order, which does not matter as hashes stay within one
        // reader.
        std::memcpy(&word, bytes, 8);
        return word;
    }

    struct Entry {
        const unsigned char* bytes;
        qsizetype size;
        // find() returns a pointer to this, which a later push_back may invalidate; textOf copies
        // it at once.
        QString text;
    };
    // Each slot: the text's hash above its entry's number (0: free).
    std::vector<std::uint64_t> slots_;
    std::size_t mask_ = 0;
    std::size_t maxEntries_ = 0;
    std::vector<Entry> entries_;
};

// One CBOR item's head: its major type and the number after it (a value, a length, a tag, or a
// float's bits), or a length not known ahead.
struct WireHead {
    unsigned major = 0;
    // Kept beside the number because major type 7 uses it to tell false, true, null and the float
    // widths apart.
    unsigned info = 0;
    std::uint64_t number = 0;
    bool indefinite = false;
};

constexpr unsigned kReaderUnsigned = 0;
constexpr unsigned kReaderNegative = 1;
constexpr unsigned kReaderBytes = 2;
constexpr unsigned kReaderText = 3;
constexpr unsigned kReaderArray = 4;
constexpr unsigned kReaderMap = 5;
constexpr unsigned kReaderTag = 6;
constexpr unsigned kReaderSimple = 7;
// Major type 7 with info 31; head() reports it as an indefinite simple item.
constexpr unsigned char kReaderBreak = 0xff;

// Reads the frame's bytes with a cursor, making every check the frame check makes (a length against
// what remains before anything is reserved, the depth, the maps' fields, integers within 64 bits
// signed, only false/true/null among simple values, UTF-8 as Qt's decoder accepts it, chunks of
// their string's own type, breaks only where an indefinite container may end) while the values
// are built.
class WireValueReader {
public:
    // Holds raw pointers into the frame, which must stay alive and unchanged while the reader
    // works. The values built own copies of their texts and bytes and may outlive it.
    WireValueReader(const QByteArray& frame, const FrameLimits& limits)
        : at_(reinterpret_cast<const unsigned char*>(frame.constData())),
          end_(at_ + frame.size()),
          limits_(limits),
          interner_(frame.size())
    {
    }

    // Needs a non-empty frame, as it looks at the first byte before head() checks for the end;
    // decodeFrameValues sees to that. The major type checked here is why the getIf below gives a
    // map and not null.
    ValueMap whole()
    {
        if ((*at_ >> 5) != kReaderMap) readerFail(QStringLiteral("a message is a map"));
        Value top = item(0);
        if (at_ != end_) readerFail(QStringLiteral("bytes after the message"));
        return std::move(*top.getIf<ValueMap>());
    }

private:
    // Upper bound on the elements list() reserves on a declared length alone.
    static constexpr std::uint64_t kReserveAtMost = 1 << 16;

    std::uint64_t remaining() const { return static_cast<std::uint64_t>(end_ - at_); }

    WireHead head()
    {
        if (at_ == end_) readerFail(QStringLiteral("the frame ends inside an item"));
        const unsigned lead = *at_++;
        WireHead h;
        // The top three bits are the major type, the low five the info. The bytes 0x19 0x01 0xf4
        // give major 0 and info 25, so two more bytes are read and the number is 500.
        h.major = lead >> 5;
        h.info = lead & 0x1f;
        if (h.info < 24) {
            h.number = h.info;
        } else if (h.info <= 27) {
            // Info 24, 25, 26 and 27 announce 1, 2, 4 and 8 bytes, high byte first.
            const unsigned size = 1u << (h.info - 24);
            if (remaining() < size) readerFail(QStringLiteral("the frame ends inside an item"));
            switch (size) {
            case 1: h.number = at_[0]; break;
            case 2: h.number = qFromBigEndian<quint16>(at_); break;
            case 4: h.number = qFromBigEndian<quint32>(at_); break;
            default: h.number = qFromBigEndian<quint64>(at_); break;
            }
            at_ += size;
        } else if (h.info == 31) {
            // Strings and containers may leave their length open, and major type 7 uses this info
            // for the break; these three have no such form.
            if (h.major == kReaderUnsigned || h.major == kReaderNegative || h.major == kReaderTag)
                readerFail(QStringLiteral("an integer or tag of no length"));
            h.indefinite = true;
        } else {
            readerFail(QStringLiteral("a reserved item"));
        }
        return h;
    }

    // Looks without consuming: the container that ends here steps over the byte itself.
    bool atBreak() const { return at_ != end_ && *at_ == kReaderBreak; }

    // Divides instead of multiplying, so a huge length cannot overflow: with 9 bytes left and 2
    // per element, 4 pass and 5 fail. A length that passes also fits the casts to qsizetype that
    // follow.
    void checkLength(std::uint64_t length, std::uint64_t perElement)
    {
        // A forged length never makes it reserve or read past what the frame holds.
        if (length > remaining() / perElement) readerFail(QStringLiteral("a length past the frame's end"));
    }

    // The message's own map enters at depth 0, so maxDepth is the number of levels allowed. This
    // also bounds the recursion of item().
    void enter(int depth)
    {
        if (depth + 1 > limits_.maxDepth) readerFail(QStringLiteral("nested too deeply"));
    }

    // The next `size` bytes (already checked to be there).
    const unsigned char* take(std::uint64_t size)
    {
        const unsigned char* out = at_;
        at_ += size;
        return out;
    }

    static QString decodeUtf8(const unsigned char* bytes, qsizetype size)
    {
        // ORing the bytes shows whether one has its top bit set. Without one the text is ASCII,
        // which reads the same as Latin-1 and needs no UTF-8 check.
        unsigned char seen = 0;
        for (qsizetype i = 0; i < size; ++i) seen |= bytes[i];
        if (seen < 0x80) return QString::fromLatin1(reinterpret_cast<const char*>(bytes), size);
        // A leading byte-order mark is text like any other: kept, as the tree decoder keeps it.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        // The conversion runs on assignment to the QString, so hasError() has to be asked after
        // this line. Being stateless, the decoder counts a sequence cut off at the end as an
        // error.
        QString out = decoder.decode(QByteArrayView(reinterpret_cast<const char*>(bytes), size));
        if (decoder.hasError()) readerFail(QStringLiteral("bad text"));
        return out;
    }

    QString textOf(const unsigned char* bytes, qsizetype size)
    {
        if (size == 0) return QString();
        if (size > WireTextInterner::kLongest) return decodeUtf8(bytes, size);
        const std::uint32_t hash = WireTextInterner::hashOf(bytes, size);
        std::size_t slot = 0;
        if (const QString* known = interner_.find(bytes, size, hash, slot)) return *known;
        QString out = decodeUtf8(bytes, size);
        // The slot from find() is still free, since decoding adds nothing to the table. Once the
        // table is full the text is returned unshared.
        interner_.remember(slot, bytes, size, hash, out);
        return out;
    }

    // A text whose head was read. Each chunk of an indefinite text is valid UTF-8 on its own.
    QString text(const WireHead& h)
    {
        if (!h.indefinite) {
            checkLength(h.number, 1);
            return textOf(take(h.number), static_cast<qsizetype>(h.number));
        }
        QString out;
        for (;;) {
            const WireHead chunk = head();
            // A break ends the string. Anything else must be a text of known length, as chunks may
            // not be chunked themselves.
            if (chunk.major == kReaderSimple && chunk.indefinite) break;
            if (chunk.major != kReaderText || chunk.indefinite) readerFail(QStringLiteral("bad text"));
            checkLength(chunk.number, 1);
            // Chunks bypass the table, so a name sent in chunks is not shared and hasField has to
            // compare it by content.
            out += decodeUtf8(take(chunk.number), static_cast<qsizetype>(chunk.number));
        }
        return out;
    }

    // Copies out of the frame in both forms. Chunks must be byte strings of known length; a text
    // chunk is refused.
    QByteArray bytes(const WireHead& h)
    {
        if (!h.indefinite) {
            checkLength(h.number, 1);
            return QByteArray(reinterpret_cast<const char*>(take(h.number)), static_cast<qsizetype>(h.number));
        }
        QByteArray out;
        for (;;) {
            const WireHead chunk = head();
            if (chunk.major == kReaderSimple && chunk.indefinite) break;
            if (chunk.major != kReaderBytes || chunk.indefinite) readerFail(QStringLiteral("bad bytes"));
            checkLength(chunk.number, 1);
            out.append(reinterpret_cast<const char*>(take(chunk.number)), static_cast<qsizetype>(chunk.number));
        }
        return out;
    }

    // An open-ended list cut off by the frame's end stops in head(): atBreak() is false there, and
    // item() finds nothing to read.
    Value list(const WireHead& h, int depth)
    {
        enter(depth);
        ValueList list;
        if (!h.indefinite) {
            checkLength(h.number, 1);
            // Each element takes a byte of the frame but many in memory: a list longer than
            // this grows as it fills, so a forged length costs no more than the elements sent.
            list.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(h.number, kReserveAtMost)));
            for (std::uint64_t i = 0; i < h.number; ++i) list.push_back(item(depth + 1));
            return list;
        }
        while (!atBreak()) list.push_back(item(depth + 1));
        ++at_;  // the break
        return list;
    }

    Value map(const WireHead& h, int depth)
    {
        enter(depth);
        ValueMap map;
        if (!h.indefinite) {
            // An entry takes at least two bytes, one for its name and one for its value.
            checkLength(h.number, 2);
            map.reserve(static_cast<qsizetype>(std::min<std::uint64_t>(h.number, std::uint64_t(limits_.maxMapFields) + 1)));
        }
        qsizetype entries = 0;
        // An open-ended map runs to its break, a counted one to its number. In a counted map a
        // break in a name's place falls through to the stray-break check.
        for (std::uint64_t i = 0; h.indefinite || i < h.number; ++i) {
            if (h.indefinite && atBreak()) {
                ++at_;
                break;
            }
            const WireHead keyHead = head();
            if (keyHead.major != kReaderText) {
                if (keyHead.major == kReaderSimple && keyHead.indefinite) readerFail(QStringLiteral("a stray break"));
                readerFail(QStringLiteral("a field name is not a text"));
            }
            QString name = text(keyHead);
            // Checked before item(), so that a break here is reported as a missing value and not
            // as a stray one.
            if (atBreak() || at_ == end_) readerFail(QStringLiteral("a key without a value"));
            if (++entries > limits_.maxMapFields) readerFail(QStringLiteral("a map of too many fields"));
            // The append below takes the name as absent, so this check has to come first. A
            // duplicate's value is then not decoded either.
            if (hasField(map, name)) readerFail(QStringLiteral("a field twice in one map"));
            map.appendAbsent(std::move(name), item(depth + 1));
        }
        // hasField scans the earlier names, so a map costs about the square of its fields. The sum
        // runs over the frame's maps: ten maps of 100 fields count 100,000, as much as one of
        // about 316.
        mapWork_ += double(entries) * double(entries);
        if (mapWork_ > limits_.maxMapWork) readerFail(QStringLiteral("maps too large together"));
        return map;
    }

    // Field names repeat as one shared QString: the same data is the same name, and most
    // others differ in size.
    static bool hasField(const ValueMap& map, const QString& name)
    {
        for (const auto& [other, value] : map) {
            if (other.size() != name.size()) continue;
            // Interned names share their character data, so equal pointers settle it at once; long
            // or chunked names need the comparison.
            if (other.constData() == name.constData() || other == name) return true;
        }
        return false;
    }

    // Takes the low 16 bits as a half float and widens it through float, which holds a half
    // exactly: 0x3e00 becomes 1.5.
    static double halfToDouble(std::uint64_t bits)
    {
        const auto raw = static_cast<quint16>(bits);
        qfloat16 half;
        static_assert(sizeof(half) == sizeof(raw));
        std::memcpy(&half, &raw, sizeof(raw));
        return double(float(half));
    }

    // Reads one whole item, recursing for containers and tags, and leaves the cursor just after
    // it. The depth is the item's own, 0 for the message.
    Value item(int depth)
    {
        const WireHead h = head();
        switch (h.major) {
        case kReaderUnsigned:
            if (h.number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                readerFail(QStringLiteral("integer out of range"));
            return static_cast<std::int64_t>(h.number);
        case kReaderNegative:
            // The item holds -1 - n.
            if (h.number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                readerFail(QStringLiteral("integer out of range"));
            // The check above keeps this in range: n = 499 gives -500, and the largest n let
            // through gives the smallest 64-bit integer.
            return -1 - static_cast<std::int64_t>(h.number);
        case kReaderBytes:
            return Value::bytes(bytes(h));
        case kReaderText:
            return text(h);
        case kReaderArray:
            return list(h, depth);
        case kReaderMap:
            return map(h, depth);
        case kReaderTag:
            // A tag counts as a level like a container, so a long chain of tags meets the depth
            // limit before it can exhaust the stack.
            enter(depth);
            if (at_ == end_) readerFail(QStringLiteral("a tag without content"));
            return tagged(h.number, item(depth + 1));
        default:
            break;
        }
        // Simple values and floats.
        switch (h.info) {
        // Info 20 to 22 are the values themselves, while 25 to 27 say that the number holds a
        // float's bits. Info 24, with its value in an extra byte, ends in the default below.
        case 20:
            return false;
        case 21:
            return true;
        case 22:
            return Value();
        case 25:
            return halfToDouble(h.number);
        case 26:
            // Floats of the three widths become doubles, so the width sent is not kept and a geo
            // point may use any of them.
            return double(std::bit_cast<float>(static_cast<std::uint32_t>(h.number)));
        case 27:
            return std::bit_cast<double>(h.number);
        case 31:
            readerFail(QStringLiteral("a stray break"));
        default:
            readerFail(QStringLiteral("unknown simple value"));
        }
    }

    // A tag's content read as decodeValue reads it.
    static Value tagged(quint64 tag, Value content)
    {
        if (tag == kReferenceTag) {
            auto* path = content.getIf<QString>();
            if (!path) readerFail(QStringLiteral("a reference is not a text"));
            return DocumentPathValue{std::move(*path)};
        }
        auto* parts = content.getIf<ValueList>();
        if (tag == kTimestampTag) {
            if (!parts || parts->size() != 2) readerFail(QStringLiteral("a timestamp is [seconds, nanoseconds]"));
            const auto* seconds = (*parts)[0].getIf<std::int64_t>();
            const auto* nanos = (*parts)[1].getIf<std::int64_t>();
            // Nanoseconds count forward even before second 0: [-1, 500000000] is half a second
            // before it. The range also makes the cast to 32 bits lossless.
            if (!seconds || !nanos || *nanos < 0 || *nanos > 999'999'999) readerFail(QStringLiteral("a bad timestamp"));
            return Timestamp{*seconds, static_cast<std::int32_t>(*nanos)};
        }
        if (tag == kGeoPointTag) {
            if (!parts || parts->size() != 2) readerFail(QStringLiteral("a geo point is [latitude, longitude]"));
            const auto* latitude = (*parts)[0].getIf<double>();
            const auto* longitude = (*parts)[1].getIf<double>();
            // Integers are refused although they are numbers: [48, 11] fails where [48.0, 11.0]
            // passes.
            if (!latitude || !longitude) readerFail(QStringLiteral("a geo point of numbers not doubles"));
            return GeoPoint{*latitude, *longitude};
        }
        if (tag == kFieldValueTag) {
            // Transforms travel in requests only: the tree decoder's reading of them is the one.
            QCborArray array;
            if (parts)
                for (const Value& part : *parts) array.append(encodeValue(part));
            // The parts go back into a CBOR array under the same tag for decodeValue. Content that
            // is not a list is passed on as it is, which leaves the verdict to decodeValue.
            return decodeValue(QCborValue(QCborTag(kFieldValueTag), parts ? QCborValue(array) : encodeValue(content)));
        }
        readerFail(QStringLiteral("an unknown tag"));
    }

    // Declared before end_, which the constructor computes from it; members are initialised in
    // declaration order.
    const unsigned char* at_;
    const unsigned char* end_;
    FrameLimits limits_;
    // Running sum over the maps finished so far, nested ones before the map that holds them.
    double mapWork_ = 0;
    WireTextInterner interner_;
};

[[noreturn]] void readerMessageFail(const QString& why)
{
    throw DecodeError(QStringLiteral("malformed message: ") + why);
}

// The version and the pending flag are read from both documents and snapshots; pendingAt is a
// snapshot's list of positions, not a flag.
const QString kReaderPath = QStringLiteral("path");
const QString kReaderVersion = QStringLiteral("version");
const QString kReaderKept = QStringLiteral("kept");
const QString kReaderData = QStringLiteral("data");
const QString kReaderPending = QStringLiteral("pending");
const QString kReaderServerTimes = QStringLiteral("serverTimes");
const QString kReaderListen = QStringLiteral("listen");
const QString kReaderWhole = QStringLiteral("whole");
const QString kReaderFromCache = QStringLiteral("fromCache");
const QString kReaderDocuments = QStringLiteral("docs");
const QString kReaderChanges = QStringLiteral("changes");
const QString kReaderPendingAt = QStringLiteral("pendingAt");

// Gives a reference into the value, so that callers can move the contents out; it lasts no longer
// than the value does. The second argument names the part in the error text.
ValueMap& readerMapOf(Value& value, const char* what)
{
    auto* map = value.getIf<ValueMap>();
    if (!map) readerMessageFail(QLatin1String(what) + QStringLiteral(" is not a map"));
    return *map;
}

ValueList& readerListOf(Value& value, const char* what)
{
    auto* list = value.getIf<ValueList>();
    if (!list) readerMessageFail(QLatin1String(what) + QStringLiteral(" is not a list"));
    return *list;
}

// A double is refused even when it is whole: 1.0 is not read as 1.
std::int64_t readerInteger(const Value& value, const char* what)
{
    const auto* n = value.getIf<std::int64_t>();
    if (!n) readerMessageFail(QLatin1String(what) + QStringLiteral(" is not an integer"));
    return *n;
}

bool readerBoolean(const Value& value, const QString& key)
{
    const auto* b = value.getIf<bool>();
    if (!b) readerMessageFail(key + QStringLiteral(" is not a boolean"));
    return *b;
}

// A missing field is false, but one that is present must be a boolean, so null fails.
bool readerOptionalBool(const ValueMap& map, const QString& key)
{
    const Value* v = map.find(key);
    return v ? readerBoolean(*v, key) : false;
}

// Lets -1 through, the value WireChange gives an index that is not set, and bounds the rest to int
// before the cast.
int readerIndex(const Value& value, const char* what)
{
    const std::int64_t n = readerInteger(value, what);
    if (n < -1 || n > std::numeric_limits<int>::max()) readerMessageFail(QLatin1String(what) + QStringLiteral(" out of range"));
    return static_cast<int>(n);
}

// Takes the segments' texts out of the value. Neither the path nor a segment may be empty.
FieldPath readerFieldPath(Value& value)
{
    ValueList& parts = readerListOf(value, "a field path");
    if (parts.empty()) readerMessageFail(QStringLiteral("an empty field path"));
    QStringList segments;
    segments.reserve(static_cast<qsizetype>(parts.size()));
    for (Value& part : parts) {
        auto* segment = part.getIf<QString>();
        if (!segment || segment->isEmpty()) readerMessageFail(QStringLiteral("a field path's segment is not a name"));
        segments << std::move(*segment);
    }
    return FieldPath::of(std::move(segments));
}

}  // namespace

// Both size checks come before the reader is made: whole() needs a first byte, and the reader's
// table is sized by the frame.
ValueMap decodeFrameValues(const QByteArray& frame, const FrameLimits& limits)
{
    if (frame.isEmpty()) readerFail(QStringLiteral("empty"));
    if (frame.size() > limits.maxBytes) readerFail(QStringLiteral("too large"));
    return WireValueReader(frame, limits).whole();
}

// Fields may come in any order and unknown names are passed over, so rules on the document as a
// whole wait until the loop is done. Absent fields keep WireDocument's defaults.
WireDocument documentFromValue(Value&& value)
{
    ValueMap& m = readerMapOf(value, "a document");
    WireDocument document;
    // Tells a path sent as an empty text from one not sent.
    bool withPath = false;
    // One pass over the fields; the sizes first, as most names differ in size.
    const auto named = [](const QString& name, const QString& known) { return name.size() == known.size() && name == known; };
    for (auto& [name, field] : m) {
        if (named(name, kReaderPath)) {
            auto* path = field.getIf<QString>();
            if (!path) readerMessageFail(QStringLiteral("a document's path is not a text"));
            document.path = std::move(*path);
            withPath = true;
        } else if (named(name, kReaderVersion)) {
            document.version = readerInteger(field, "a version");
        } else if (named(name, kReaderData)) {
            // The map moves into shared ownership without copying its fields. A document that does
            // not exist leaves this field out; a null here fails as not a map.
            document.data = std::make_shared<const ValueMap>(std::move(readerMapOf(field, "a document's data")));
        } else if (named(name, kReaderKept)) {
            document.kept = readerBoolean(field, kReaderKept);
        } else if (named(name, kReaderPending)) {
            document.hasPendingWrites = readerBoolean(field, kReaderPending);
        } else if (named(name, kReaderServerTimes)) {
            for (Value& item : readerListOf(field, "server times")) {
                ValueList& part = readerListOf(item, "a server time");
                if (part.size() != 2) readerMessageFail(QStringLiteral("a server time is [field, previous]"));
                FieldPath path = readerFieldPath(part[0]);
                // The previous value may be of any type, so it is taken as it came.
                document.pendingServerTimestamps.push_back(PendingServerTimestamp{std::move(path), std::move(part[1])});
            }
        }
    }
    if (!withPath) readerMessageFail(QStringLiteral("a document without its path"));
    // Neither kept nor with data is accepted: that is a document that does not exist.
    if (document.kept && document.data) readerMessageFail(QStringLiteral("a kept document with data"));
    return document;
}

WireSnapshot snapshotFromValue(Value&& value)
{
    ValueMap& m = readerMapOf(value, "a snapshot");
    WireSnapshot s;
    s.listenId = readerInteger(m.value(kReaderListen), "a listen id");
    s.version = readerInteger(m.value(kReaderVersion), "a version");
    s.whole = readerOptionalBool(m, kReaderWhole);
    s.fromCache = readerOptionalBool(m, kReaderFromCache);
    s.hasPendingWrites = readerOptionalBool(m, kReaderPending);
    Value* documents = m.find(kReaderDocuments);
    Value* changes = m.find(kReaderChanges);
    // Both lists must be there even when empty, unlike the flags and the pending positions, which
    // may be left out.
    if (!documents || !changes) readerMessageFail(QStringLiteral("a snapshot without its documents and changes"));
    ValueList& documentList = readerListOf(*documents, "documents");
    s.documents.reserve(documentList.size());
    for (Value& d : documentList) s.documents.push_back(documentFromValue(std::move(d)));
    ValueList& changeList = readerListOf(*changes, "changes");
    s.changes.reserve(changeList.size());
    for (Value& item : changeList) {
        ValueList& part = readerListOf(item, "a change");
        if (part.size() != 4) readerMessageFail(QStringLiteral("a change is [type, document, old, new]"));
        const std::int64_t type = readerInteger(part[0], "a change's type");
        // The number is cast straight to the enum, so the order of DocumentChange::Type is part of
        // the wire form, with Removed as the highest number accepted.
        if (type < 0 || type > static_cast<int>(DocumentChange::Type::Removed)) readerMessageFail(QStringLiteral("an unknown change"));
        WireDocument document = documentFromValue(std::move(part[1]));
        s.changes.push_back(WireChange{static_cast<DocumentChange::Type>(type), std::move(document),
                                       readerIndex(part[2], "an old index"), readerIndex(part[3], "a new index")});
    }
    if (Value* pending = m.find(kReaderPendingAt)) {
        for (const Value& p : readerListOf(*pending, "pending positions")) {
            // readerIndex admits -1, which is no position in a result, hence the second check.
            const int position = readerIndex(p, "a position");
            if (position < 0) readerMessageFail(QStringLiteral("a negative position"));
            s.pendingPositions.push_back(position);
        }
    }
    return s;
}

// The code must be a text, while a message that is not one becomes empty. The value is left
// intact, unlike in the two functions above.
FirestoreException errorFromValue(const Value& value)
{
    const auto* m = value.getIf<ValueMap>();
    if (!m) readerMessageFail(QStringLiteral("an error is a map"));
    const auto* code = m->value(QStringLiteral("code")).getIf<QString>();
    if (!code) readerMessageFail(QStringLiteral("an error code is not a text"));
    const auto* message = m->value(QStringLiteral("message")).getIf<QString>();
    return FirestoreException(errorCodeFromName(*code), message ? *message : QString());
}

}  // namespace vrex::firestore::wire
